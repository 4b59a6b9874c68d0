// tests/support/VideoFixtures.cpp — the media fixtures, made with ffmpeg's lavfi sources.
#include "VideoFixtures.h"

#include "FileHelpers.h"
#include "FormatFixtures.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString kPicture = QStringLiteral(
    "color=c=black:s=320x240:r=25:d=2,format=rgb24,geq=r='5*N+10':g='5*N+10':b='5*N+10'");
const QString kSound = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=2");

bool Make(const QStringList& inputs, const QStringList& codecs, const QString& path)
{
    QStringList args{"-y", "-v", "error"};
    for (const QString& input : inputs)
        args << "-f"
             << "lavfi"
             << "-i" << input;
    return RunFormatTool("ffmpeg", args + codecs + QStringList{path});
}

QString Build(VideoFixture kind)
{
    const QStringList both{kPicture, kSound};
    const QStringList stereo{"-ac", "2"};
    switch (kind) {
        case VideoFixture::Avi: {
            const QString path = FormatTestPath("clip.avi");
            return Make(both,
                        QStringList{"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p", "-c:a",
                                    "pcm_s16le"} +
                            stereo,
                        path)
                       ? path
                       : QString();
        }
        case VideoFixture::Mpeg: {
            const QString path = FormatTestPath("clip.mpg");
            return Make(both,
                        QStringList{"-c:v", "mpeg2video", "-q:v", "2", "-c:a", "mp2", "-b:a",
                                    "192k", "-f", "mpeg"} +
                            stereo,
                        path)
                       ? path
                       : QString();
        }
        case VideoFixture::Asf: {
            const QString path = FormatTestPath("clip.asf");
            return Make(both,
                        QStringList{"-c:v", "wmv2", "-q:v", "2", "-c:a", "wmav2", "-b:a", "128k"} +
                            stereo,
                        path)
                       ? path
                       : QString();
        }
        case VideoFixture::SilentAvi: {
            const QString path = FormatTestPath("silent.avi");
            return Make({kPicture}, {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"}, path)
                       ? path
                       : QString();
        }
        case VideoFixture::SoundOnly: {
            const QString path = FormatTestPath("sound.wav");
            return Make({kSound}, stereo + QStringList{"-c:a", "pcm_s16le"}, path) ? path
                                                                                   : QString();
        }
        case VideoFixture::Truncated: {
            const QString whole = MakeVideoFixture(VideoFixture::Avi);
            if (whole.isEmpty()) return {};
            const QString path = FormatTestPath("truncated.avi");
            WriteFileBytes(path, ReadFileBytes(whole).left(int(QFileInfo(whole).size() / 3)));
            return path;
        }
        case VideoFixture::Damaged: {
            const QString path = FormatTestPath("damaged.avi");
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i) bytes.append(char((i * 7919) % 251));
            WriteFileBytes(path, bytes);
            return path;
        }
    }
    return {};
}

}  // namespace

QString MakeVideoFixture(VideoFixture kind)
{
    static const char* const names[] = {"clip.avi",  "clip.mpg",      "clip.asf",   "silent.avi",
                                        "sound.wav", "truncated.avi", "damaged.avi"};
    const QString existing = FormatTestPath(QString::fromLatin1(names[int(kind)]));
    if (QFileInfo::exists(existing)) return existing;
    return Build(kind);
}

int FrameOfGrey(int grey)
{
    return std::clamp(int(std::lround((grey - 10) / 5.0)), 0, kFixtureFrames - 1);
}

double PictureStartOffset(const QString& path)
{
    const auto probe = [&](const QStringList& what) {
        QString out;
        if (!RunFormatTool(
                "ffprobe",
                QStringList{"-v", "error"} + what + QStringList{"-of", "default=nw=1:nk=1", path},
                &out))
            return 0.0;
        return out.trimmed().toDouble();
    };
    return probe({"-select_streams", "v:0", "-show_entries", "stream=start_time"}) -
           probe({"-show_entries", "format=start_time"});
}

int FrameAt(double seconds, double offset)
{
    const int frame = int(std::floor((seconds - offset) * 25 + 1e-6));
    return std::clamp(frame, 0, kFixtureFrames - 1);
}
