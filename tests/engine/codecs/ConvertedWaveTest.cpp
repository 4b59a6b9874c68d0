// tests/engine/codecs/ConvertedWaveTest.cpp — opening an MP3, AIFF or WMA file decodes it into a
// wave beside it: the wave is always a new file, never written through a link planted under its
// name, and goes to the temp folder when the source's folder takes no new file (read-only media).
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/profile/Profile.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second of tone in the format of that extension, made by the ffmpeg program.
QString MakeSource(const QString& path)
{
    const QString tone =
        MakeToneWave(QFileInfo(path).completeBaseName() + "-tone.wav", 44100, 2, 1.0);
    return !tone.isEmpty() && FfmpegConvert(tone, {}, path) ? path : QString();
}

// The converter the program runs for a file of that extension.
int Convert(const QString& source, QString& wave)
{
    CWaveBuffer buffer(4096, 4096);
    const QString extension = QFileInfo(source).suffix();
    if (extension == "mp3") return codecs::ConvertMp3ToWave(buffer, source, wave, 0);
    if (extension == "aiff") return codecs::ConvertAiffToWave(buffer, source, wave, 0);
    return codecs::ConvertWmaToWave(buffer, source, wave, 0);
}

QStringList Entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace

TEST(ConvertedWave, ADanglingLinkUnderTheWavesNameIsLeftAlone)
{
    for (const char* extension : {"mp3", "aiff", "wma"}) {
        SCOPED_TRACE(extension);
        const QString folder = TestFolder() + "/dangling-" + extension;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = MakeSource(folder + "/song." + extension);
        ASSERT_FALSE(source.isEmpty());
        const QString link = folder + "/song.wav";
        const QString elsewhere = TestFolder() + "/elsewhere-" + extension + ".wav";
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                            QFile::encodeName(link).constData()),
                  0);
        QString wave = link;
        ASSERT_EQ(Convert(source, wave), 0);
        EXPECT_EQ(wave, folder + "/song1.wav");
        EXPECT_EQ(QFile::symLinkTarget(link), elsewhere);
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
        EXPECT_EQ(SoxInfo(wave, "c"), "2");
        QStringList expected{"song." + QString(extension), "song.wav", "song1.wav"};
        expected.sort();
        EXPECT_EQ(Entries(folder), expected);
    }
}

TEST(ConvertedWave, AReadOnlyFolderSendsTheWaveToTheTempFolder)
{
    // A folder of its own that the unprivileged child may enter: the recording's folder is
    // read-only, the temp folder open to all (as /tmp is).
    QByteArray base = QFile::encodeName(QDir::tempPath() + "/wavor-readonly-XXXXXX");
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    const QString root = QFile::decodeName(base);
    ASSERT_EQ(::chmod(base.constData(), 0755), 0);
    const QString media = root + "/media";
    const QString temp = root + "/temp";
    ASSERT_TRUE(QDir().mkpath(media));
    ASSERT_TRUE(QDir().mkpath(temp));
    ASSERT_EQ(::chmod(QFile::encodeName(temp).constData(), 01777), 0);
    const QString source = MakeSource(media + "/song.mp3");
    ASSERT_FALSE(source.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(media).constData(), 0555), 0);
    // In a temp folder open to all, temp files go to the user's own folder inside it. The
    // unprivileged user has settings of their own.
    const int code = RunUnprivileged([&] {
        SetProfileFolder(temp + "/settings-of-the-child");
        settings::kTempPath.Write(temp);
        QString wave = media + "/song.wav";
        if (Convert(source, wave) != 0) return 1;
        return wave == temp + QStringLiteral("/wavor-%1/song.wav").arg(::geteuid()) ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    const QStringList own = QDir(temp).entryList({"wavor-*"}, QDir::Dirs);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(SoxInfo(temp + "/" + own[0] + "/song.wav", "c"), "2");
    EXPECT_EQ(Entries(media), QStringList{"song.mp3"});
    ::chmod(QFile::encodeName(media).constData(), 0755);
    QDir(root).removeRecursively();
}
