// tests/discs/burn/RedBookConvertTest.cpp — real files made CD-ready: a mono 22,050 Hz wave,
// MP3 and AIFF ("aif" and "aiff") become 44,100 Hz 16-bit stereo waves in the temp folder; a
// file that does not decode gives nothing.
#include "discs/burn/RedBookConvert.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class RedBookConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bAbort = 0;
        m_temp = TestFolder() + "/temp";
        QDir().mkpath(m_temp);
        settings::kTempPath.Write(m_temp);
    }
    void TearDown() override { settings::kTempPath.Write(QString()); }
    // A one-second tone made by sox at a rate and channel count.
    QString Tone(const QString& name, int rate, int channels)
    {
        const QString path = TestFolder() + "/" + name;
        EXPECT_TRUE(RunFormatTool(
            "sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16",
                    path, "synth", "1", "sine", "440"}));
        return path;
    }
    static void ExpectCdReady(const QString& path)
    {
        EXPECT_EQ(SoxInfo(path, "r"), "44100");
        EXPECT_EQ(SoxInfo(path, "c"), "2");
        EXPECT_EQ(SoxInfo(path, "b"), "16");
    }
    QString m_temp;
};

TEST_F(RedBookConvertTest, CdReadyWaveIsUsedAsItIs)
{
    const QString wav = Tone("cd.wav", 44100, 2);
    QStringList temps;
    EXPECT_EQ(ConvertToRedBook(wav, 1, temps), wav);
    EXPECT_TRUE(temps.isEmpty());
}

TEST_F(RedBookConvertTest, MonoHalfRateBecomesTwoTemps)
{
    const QString wav = Tone("mono.wav", 22050, 1);
    QStringList temps;
    const QString out = ConvertToRedBook(wav, 1, temps);
    ASSERT_FALSE(out.isEmpty());
    ExpectCdReady(out);
    ASSERT_EQ(temps.size(), 2);
    EXPECT_EQ(temps.last(), out);
    EXPECT_EQ(SoxInfo(temps.first(), "c"), "2");
    EXPECT_EQ(SoxInfo(temps.first(), "r"), "22050");
}

TEST_F(RedBookConvertTest, DecodesMp3AndAiff)
{
    const QString wav = Tone("src.wav", 44100, 2);
    const QString mp3 = TestFolder() + "/Song.mp3";
    ASSERT_TRUE(RunFormatTool("lame", {"--quiet", wav, mp3}));
    const QString aif = TestFolder() + "/Other.aif";
    ASSERT_TRUE(RunFormatTool("sox", {wav, aif}));
    const QString aiff = TestFolder() + "/Third.aiff";
    ASSERT_TRUE(RunFormatTool("sox", {Tone("mono22.wav", 22050, 1), "-t", "aiff", aiff}));
    struct Case {
        QString source, firstTemp;
        int temps;
    };
    const Case cases[] = {{mp3, m_temp + "/Song1.wav", 1},
                          {aif, m_temp + "/Other1.wav", 1},
                          {aiff, m_temp + "/Third1.wav", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        QStringList temps;
        const QString out = ConvertToRedBook(c.source, 1, temps);
        ASSERT_FALSE(out.isEmpty());
        ExpectCdReady(out);
        ASSERT_EQ(temps.size(), c.temps);
        EXPECT_EQ(temps.first(), c.firstTemp);
        for (const QString& t : temps) QFile::remove(t);
    }
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
}

TEST_F(RedBookConvertTest, UndecodableFileGivesNothing)
{
    const QString bad = TestFolder() + "/Broken.aif";
    WriteFileBytes(bad, QByteArray("FORM\0\0\0\4AIFF", 12));
    QStringList temps;
    EXPECT_TRUE(ConvertToRedBook(bad, 1, temps).isEmpty());
    for (const QString& t : temps) EXPECT_TRUE(t.startsWith(m_temp));
}

}  // namespace
