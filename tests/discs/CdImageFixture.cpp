// tests/discs/CdImageFixture.cpp
#include "CdImageFixture.h"

#include "discs/CdAccess.h"
#include "tests/support/FileHelpers.h"

#include <QtEndian>

int CdImageLayout::StartFrame(int track)
{
    switch (track) {
        case 1:
            return 0;
        case 2:
            return kTrack1Frames;
        case 3:
            return kTrack1Frames + kTrack2Frames;
        default:
            return kTrack1Frames + kTrack2Frames + kTrack3Frames;
    }
}

int CdImageLayout::Frames(int track)
{
    return StartFrame(track + 1) - StartFrame(track);
}

QByteArray CdImage::TrackBytes(int track) const
{
    return bin.mid(qsizetype(CdImageLayout::StartFrame(track)) * kCdFrameBytes,
                   qsizetype(CdImageLayout::Frames(track)) * kCdFrameBytes);
}

namespace {

// Each 4-byte stereo sample holds its own number plus a base per track: every frame differs.
QByteArray CounterFrames(int frames, quint32 base)
{
    QByteArray bytes(qsizetype(frames) * kCdFrameBytes, '\0');
    for (qsizetype i = 0; i < bytes.size() / 4; ++i)
        qToLittleEndian<quint32>(base + quint32(i), bytes.data() + i * 4);
    return bytes;
}

QByteArray DataFrames(int frames)
{
    QByteArray bytes(qsizetype(frames) * kCdFrameBytes, '\0');
    for (int f = 0; f < frames; ++f) {
        char* frame = bytes.data() + qsizetype(f) * kCdFrameBytes;
        std::fill(frame + 1, frame + 11, char(0xFF));  // the sync pattern of a data sector
        frame[15] = 1;                                 // mode 1
        for (int i = 16; i < kCdFrameBytes; ++i) frame[i] = char((f * 7 + i) & 0xFF);
    }
    return bytes;
}

QString CueText(const QString& binName)
{
    return QStringLiteral(
               "FILE \"%1\" BINARY\n"
               "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n"
               "  TRACK 03 MODE1/2352\n    INDEX 01 00:01:45\n")
        .arg(binName);
}

}  // namespace

CdImage MakeCdImage(const QString& folder)
{
    CdImage image;
    image.bin = CounterFrames(CdImageLayout::kTrack1Frames, 0x01000000) +
                CounterFrames(CdImageLayout::kTrack2Frames, 0x02000000) +
                DataFrames(CdImageLayout::kTrack3Frames);
    image.cue = folder + QStringLiteral("/disc.cue");
    image.cutCue = folder + QStringLiteral("/cut.cue");
    WriteFileBytes(folder + QStringLiteral("/disc.bin"), image.bin);
    WriteFileBytes(image.cue, CueText(QStringLiteral("disc.bin")).toUtf8());
    WriteFileBytes(folder + QStringLiteral("/cut.bin"),
                   image.bin.left(qsizetype(CdImageLayout::kCutFrames) * kCdFrameBytes + 100));
    WriteFileBytes(image.cutCue, CueText(QStringLiteral("cut.bin")).toUtf8());
    return image;
}
