// Fuzzed bytes as the recording a fast-edit render keeps the chunks of: reading them never goes
// past the file, the head written for any data length names that length, and the tail is the
// file's own bytes after the data, the same length whichever way its cue points move.
#include "FuzzSupport.h"

#include "document/CutListWaveLayout.h"

#include <QByteArray>
#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (SilenceMessageBoxes(), true);
    (void)silenced;
    const QString path = WriteFuzzInput(data, size, "layout.wav");
    WAVEFORMATEX format;
    CutListWaveLayout layout;
    layout.Read(path, format);
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray tail = layout.Tail([](uint32_t frame) { return frame; });
    FuzzCheck(tail.isEmpty() || file.endsWith(tail), "the tail is the file's end");
    FuzzCheck(layout.Tail([](uint32_t frame) { return frame / 2 + 7; }).size() == tail.size(),
              "moving cue points keeps the tail's length");
    for (const uint32_t length : {0u, 1u, 4097u}) {
        const QByteArray head = layout.Head(length, uint32_t(tail.size()));
        FuzzCheck(head.size() >= 12 && head.startsWith("RIFF"), "the head is a RIFF header");
        FuzzCheck(qFromLittleEndian<quint32>(head.constData() + head.size() - 4) == length,
                  "the head ends with the data length");
        FuzzCheck(
            layout.FileBytes(length) == head.size() + int64_t(length) + (length & 1) + tail.size(),
            "the file's size adds up");
    }
    return 0;
}
