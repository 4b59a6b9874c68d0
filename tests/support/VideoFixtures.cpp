// tests/support/VideoFixtures.cpp — the media fixtures, made with ffmpeg's lavfi sources.
#include "VideoFixtures.h"

#include "FileHelpers.h"
#include "FormatFixtures.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const QString kPicture = QStringLiteral(
    "color=c=black:s=320x240:r=25:d=2,format=rgb24,geq=r='5*N+10':g='5*N+10':b='5*N+10'");
const QString kSound = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=2");

const char* const kVideoFixtureNames[] = {"clip.avi",    "clip.mpg",         "clip.asf",
                                          "silent.avi",  "sound.wav",        "truncated.avi",
                                          "damaged.avi", "absurd-length.asf"};
constexpr VideoFixture kVideoFixtureKinds[] = {VideoFixture::Avi,       VideoFixture::Mpeg,
                                               VideoFixture::Asf,       VideoFixture::SilentAvi,
                                               VideoFixture::SoundOnly, VideoFixture::Truncated,
                                               VideoFixture::Damaged,   VideoFixture::AbsurdLength};

// The ASF file properties object's id, as stored.
const QByteArray kAsfFileProperties(
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20"
    "\x53\x65",
    16);

QString VideoFixtureName(VideoFixture kind)
{
    return QString::fromLatin1(kVideoFixtureNames[int(kind)]);
}

// Where a fixture keeps the start of its first picture.
QString VideoFixtureStartFile(const QString& path)
{
    return path + QStringLiteral(".start");
}

bool VideoFixtureRun(const QStringList& inputs, const QStringList& codecs, const QString& path)
{
    QStringList args{"-y", "-v", "error"};
    for (const QString& input : inputs)
        args << "-f"
             << "lavfi"
             << "-i" << input;
    return RunFormatTool("ffmpeg", args + codecs + QStringList{path});
}

// The ffmpeg arguments after the inputs of a fixture made by ffmpeg; empty for the others.
QStringList VideoFixtureCodecs(VideoFixture kind)
{
    const QStringList stereo{"-ac", "2"};
    const QStringList mjpeg{"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"};
    switch (kind) {
        case VideoFixture::Avi:
            return mjpeg + QStringList{"-c:a", "pcm_s16le"} + stereo;
        case VideoFixture::Mpeg:
            return QStringList{"-c:v", "mpeg2video", "-q:v", "2",  "-c:a",
                               "mp2",  "-b:a",       "192k", "-f", "mpeg"} +
                   stereo;
        case VideoFixture::Asf:
            return QStringList{"-c:v", "wmv2", "-q:v", "2", "-c:a", "wmav2", "-b:a", "128k"} +
                   stereo;
        case VideoFixture::SilentAvi:
            return mjpeg;
        case VideoFixture::SoundOnly:
            return stereo + QStringList{"-c:a", "pcm_s16le"};
        case VideoFixture::Truncated:
        case VideoFixture::Damaged:
        case VideoFixture::AbsurdLength:
            break;
    }
    return {};
}

// Seconds from the file's start to its first picture, as ffprobe reads them.
bool VideoFixtureProbeStart(const QString& path, double& seconds)
{
    const auto probe = [&](const QStringList& what, double& value) {
        QString out;
        if (!RunFormatTool(
                "ffprobe",
                QStringList{"-v", "error"} + what + QStringList{"-of", "default=nw=1:nk=1", path},
                &out))
            return false;
        value = out.trimmed().toDouble();  // "N/A" reads as 0
        return true;
    };
    double stream = 0, format = 0;
    if (!probe({"-select_streams", "v:0", "-show_entries", "stream=start_time"}, stream) ||
        !probe({"-show_entries", "format=start_time"}, format))
        return false;
    seconds = stream - format;
    return true;
}

bool VideoFixtureWriteStart(const QString& path)
{
    double seconds = 0;
    if (!VideoFixtureProbeStart(path, seconds)) return false;
    QFile file(VideoFixtureStartFile(path));
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(seconds, 'g', 17)) > 0;
}

// Makes one fixture in a folder; empty on failure.
QString VideoFixtureBuild(VideoFixture kind, const QString& folder)
{
    const QString path = folder + "/" + VideoFixtureName(kind);
    const QStringList codecs = VideoFixtureCodecs(kind);
    switch (kind) {
        case VideoFixture::Avi:
        case VideoFixture::Mpeg:
        case VideoFixture::Asf:
            return VideoFixtureRun({kPicture, kSound}, codecs, path) && VideoFixtureWriteStart(path)
                       ? path
                       : QString();
        case VideoFixture::SilentAvi:
            return VideoFixtureRun({kPicture}, codecs, path) && VideoFixtureWriteStart(path)
                       ? path
                       : QString();
        case VideoFixture::SoundOnly:
            return VideoFixtureRun({kSound}, codecs, path) ? path : QString();
        case VideoFixture::Truncated: {
            QString whole = folder + "/" + VideoFixtureName(VideoFixture::Avi);
            if (!QFileInfo::exists(whole)) whole = VideoFixtureBuild(VideoFixture::Avi, folder);
            if (whole.isEmpty()) return {};
            WriteFileBytes(path, ReadFileBytes(whole).left(int(QFileInfo(whole).size() / 3)));
            return path;
        }
        case VideoFixture::AbsurdLength: {
            QString whole = folder + "/" + VideoFixtureName(VideoFixture::Asf);
            if (!QFileInfo::exists(whole)) whole = VideoFixtureBuild(VideoFixture::Asf, folder);
            QByteArray bytes = whole.isEmpty() ? QByteArray() : ReadFileBytes(whole);
            const qsizetype at = bytes.indexOf(kAsfFileProperties);
            if (at < 0 || at + 72 > bytes.size()) return {};
            // The play duration (100 ns units), after the id, size, file id, size, date, count.
            qToLittleEndian<quint64>(0xFFFF'FFFF'FFFF'FFF0ULL, bytes.data() + at + 64);
            WriteFileBytes(path, bytes);
            return path;
        }
        case VideoFixture::Damaged: {
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i) bytes.append(char((i * 7919) % 251));
            WriteFileBytes(path, bytes);
            return path;
        }
    }
    return {};
}

// Where CTest's setup step leaves the fixtures: beside the test program.
QString VideoFixturePreparedFolder()
{
    return QCoreApplication::applicationFilePath() + QStringLiteral(".video-fixtures");
}

// Copies a prepared fixture (and its picture start) into the test's folder; false when there
// is none.
bool VideoFixtureCopyPrepared(VideoFixture kind, const QString& target)
{
    const QString folder = VideoFixturePreparedFolder();
    const QString source = folder + "/" + VideoFixtureName(kind);
    if (!QFileInfo::exists(source) || !QFile::copy(source, target)) return false;
    if (QFileInfo::exists(VideoFixtureStartFile(source)))
        QFile::copy(VideoFixtureStartFile(source), VideoFixtureStartFile(target));
    return true;
}

}  // namespace

QString MakeVideoFixture(VideoFixture kind)
{
    const QString path = FormatTestPath(VideoFixtureName(kind));
    if (QFileInfo::exists(path) || VideoFixtureCopyPrepared(kind, path)) return path;
    return VideoFixtureBuild(kind, TestFolder());
}

bool MakeVideoFixturesIn(const QString& folder)
{
    if (!QDir().mkpath(folder)) return false;
    for (VideoFixture kind : kVideoFixtureKinds) {
        const QString path = folder + "/" + VideoFixtureName(kind);
        QFile::remove(path);
        QFile::remove(VideoFixtureStartFile(path));
    }
    for (VideoFixture kind : kVideoFixtureKinds)
        if (VideoFixtureBuild(kind, folder).isEmpty()) return false;
    return true;
}

bool MakeVideoFixturesFromCommandLine(int argc, char** argv, int& exitCode)
{
    if (argc != 2 || std::strcmp(argv[1], "--make-video-fixtures") != 0) return false;
    QCoreApplication app(argc, argv);
    const QString folder = VideoFixturePreparedFolder();
    exitCode = MakeVideoFixturesIn(folder) ? 0 : 1;
    if (exitCode != 0)
        std::fprintf(stderr, "could not make the video fixtures in %s (ffmpeg, ffprobe?)\n",
                     qPrintable(folder));
    return true;
}

int FrameOfGrey(int grey)
{
    return std::clamp(int(std::lround((grey - 10) / 5.0)), 0, kFixtureFrames - 1);
}

double PictureStartOffset(const QString& path)
{
    return ReadFileText(VideoFixtureStartFile(path)).trimmed().toDouble();
}

int FrameAt(double seconds, double offset)
{
    const int frame = int(std::floor((seconds - offset) * 25 + 1e-6));
    return std::clamp(frame, 0, kFixtureFrames - 1);
}
