// Opens fuzzed bytes as a WAV and reads every block of it: whatever opens must report a data
// length inside the file, and every sample read lies in the 24-bit range; no more frames come
// back than the data holds.
#include "FuzzSupport.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    const QString path = WriteFuzzInput(data, size, "in.wav");
    CWaveBuffer buffer(1024, 1024);
    if (buffer.OpenForRead(path, true) != 0) return 0;
    const uint32_t length = buffer.GetDataLength();
    FuzzCheck(length <= uint64_t(QFileInfo(path).size()), "data length lies inside the file");
    const int align = buffer.GetBlockAlign();
    FuzzCheck(align > 0 && align == buffer.GetChannels() * buffer.GetBytesPerSample(),
              "block align is channels times sample bytes");

    buffer.SetBlockRange(0, length);
    g_bAbort = 0;
    int32_t* history = nullptr;
    int32_t* source = nullptr;
    uint64_t samples = 0;
    // Integer samples read as 24-bit values; a float file may hold overs past full scale, which
    // are kept (held to the int32 range) rather than clipped.
    const bool isFloat = buffer.GetWaveFormat().wFormatTag == kWaveFormatFloat;
    for (int blocks = 0; blocks < 100000 && buffer.ReadNextBlock(history, source) == 0; ++blocks) {
        const int32_t* start = buffer.GetBlockStart();
        const int32_t* end = buffer.GetWritePointer();
        FuzzCheck(end >= start, "block end follows block start");
        for (const int32_t* p = start; p < end; ++p)
            FuzzCheck(isFloat || (*p >= kSampleMin && *p <= kSampleMax), "samples are 24-bit");
        samples += uint64_t(end - start);
        if (buffer.IsFinalBlock()) break;
    }
    FuzzCheck(samples * uint64_t(buffer.GetBytesPerSample()) <= uint64_t(length) + uint64_t(align),
              "no more samples than the data holds");
    buffer.Close();
    return 0;
}
