// Parses fuzzed bytes as an AIFF and reads all its samples: whatever parses must have a usable
// format, every sample lies in the 24-bit range, and no more samples come back than the file
// holds bytes for. The information call must agree with the parse.
#include "FuzzSupport.h"

#include "engine/WaveBuffer.h"
#include "engine/codecs/AiffFile.h"
#include "engine/codecs/WaveBufferCodecs.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    const QString path = WriteFuzzInput(data, size, "in.aiff");
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) return 0;
    SOUNDSTREAM stream;
    stream.file = file;
    stream.seekable = true;
    const int parsed = AiffReadHeader(stream);
    uint32_t bytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0;
    const int info = codecs::GetAiffInfo(path, bytes, channels, rate, &bits, &seconds);
    FuzzCheck((parsed == 0) == (info == 0), "the information call agrees with the parse");
    if (parsed != 0) {
        std::fclose(file);
        return 0;
    }
    FuzzCheck(stream.channels >= 1 && stream.channels <= kAiffMaxChannels, "channels in range");
    FuzzCheck(stream.size >= 1 && stream.size <= 3, "sample size 1 to 3 bytes");
    FuzzCheck(stream.rate >= 1, "a positive rate");
    FuzzCheck(stream.remaining % uint32_t(stream.channels) == 0, "whole frames");
    FuzzCheck(uint64_t(stream.remaining) * uint64_t(stream.size) <= size, "data inside the file");
    int32_t samples[1000];
    uint64_t total = 0;
    int got;
    while ((got = AiffReadSamples(stream, samples, 1000)) > 0) {
        for (int i = 0; i < got; ++i)
            FuzzCheck(samples[i] >= kSampleMin && samples[i] <= kSampleMax, "samples are 24-bit");
        total += uint64_t(got);
    }
    FuzzCheck(total * uint64_t(stream.size) <= size, "no more samples than the file holds");
    AiffEndRead(stream);
    std::fclose(file);
    return 0;
}
