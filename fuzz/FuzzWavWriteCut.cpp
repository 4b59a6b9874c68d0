// Writes fuzzed samples as a WAV (the format picked by the first bytes), reads them back
// exactly, then cuts a fuzzed range out of the file in place: the file that remains holds the
// samples before and after the range, in order, and nothing else.
#include "FuzzSupport.h"

#include "engine/InPlaceCut.h"
#include "engine/WaveBuffer.h"

#include <vector>

namespace {

struct Fuzzed {
    const uint8_t* p;
    size_t left;
    // Takes up to four bytes, lowest first, and moves the cursor past them. When the input runs
    // out the missing high bytes stay zero: 34 12 gives 0x1234, a lone 34 gives 0x34.
    uint32_t Take(int bytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < bytes && left > 0; ++i, --left) v |= uint32_t(*p++) << (8 * i);
        return v;
    }
};

WAVEFORMATEX FormatOf(uint16_t channels, uint16_t bits)
{
    WAVEFORMATEX f;
    f.wFormatTag = kWaveFormatPcm;
    f.nChannels = channels;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

// Samples of the file's width, placed in the 24-bit internal scale so that writing them is exact.
std::vector<int32_t> SamplesOf(Fuzzed& in, int bits)
{
    std::vector<int32_t> samples;
    const int width = bits / 8;
    // A tail shorter than one sample is dropped, and the cap bounds the work on one input.
    while (in.left >= size_t(width) && samples.size() < 65536) {
        const uint32_t raw = in.Take(width);
        // 8-bit samples are unsigned around 128; wider ones are sign-extended by shifting up and
        // back, so 16-bit 0xFFFF becomes -1, then -256 once scaled below.
        int32_t v = bits == 8 ? int32_t(raw) - 128 : int32_t(raw << (32 - bits)) >> (32 - bits);
        // 32-bit input loses its low 8 bits here, before anything is written, so the read-back can
        // still be compared exactly.
        if (bits <= 24)
            v *= 1 << (24 - bits);
        else
            v >>= 8;
        samples.push_back(v);
    }
    return samples;
}

// Every sample of the file (ReadSamplesTo answers in bytes).
std::vector<int32_t> ReadAll(const QString& path, size_t expected)
{
    CWaveBuffer reader(4096, 4096);
    FuzzCheck(reader.OpenForRead(path, true) == 0, "the written file opens");
    // The 16 spare slots let surplus samples in the file show up as a longer result, which then
    // fails the comparison.
    std::vector<int32_t> out(expected + 16);
    const int bytes = expected ? reader.ReadSamplesTo(out.data(), int(out.size())) : 0;
    const int width = reader.GetBytesPerSample();
    reader.Close();
    out.resize(size_t(bytes > 0 ? bytes / width : 0));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    Fuzzed in{data, size};
    static const uint16_t kBits[] = {8, 16, 24, 32};
    const uint32_t shape = in.Take(1);
    const uint16_t channels = uint16_t(1 + (shape & 1));
    // Bit 0 of the shape picks the channels, bits 1 and 2 the width: shape 5 is stereo, 24-bit.
    const uint16_t bits = kBits[(shape >> 1) & 3];
    const uint32_t cutA = in.Take(2), cutB = in.Take(2);
    std::vector<int32_t> samples = SamplesOf(in, bits);
    // Drops an incomplete last frame, so the data length is a multiple of the block align.
    samples.resize(samples.size() - samples.size() % channels);

    const QString path = FuzzFolder() + "/w.wav";
    {
        CWaveBuffer writer(4096, 4096);
        WAVEFORMATEX f = FormatOf(channels, bits);
        FuzzCheck(writer.OpenForWrite(path, f, kWriteCreate) == 0, "a new WAV opens for writing");
        if (!samples.empty())
            FuzzCheck(writer.WriteSamples(samples.data(), int(samples.size())) ==
                          int(samples.size()) * bits / 8,
                      "every sample is written");
        FuzzCheck(writer.CloseChunks(riff::kDirty) == 0, "the chunks close");
        writer.Close();
    }
    FuzzCheck(ReadAll(path, samples.size()) == samples, "samples read back as written");

    const uint32_t align = uint32_t(channels * bits / 8);
    const uint32_t total = uint32_t(samples.size()) * uint32_t(bits / 8);
    // The cut points count frames, so the byte offsets fall on frame boundaries: 3 and 40 in
    // 16-bit stereo give 12 and 160.
    uint32_t start = std::min(cutA, cutB) * align, end = std::max(cutA, cutB) * align;
    if (total == 0 || start >= total) return 0;
    end = std::min(end, total);
    CWaveBuffer cutter(4096, 4096);
    FuzzCheck(cutter.OpenForRead(path, false) == 0, "the file opens for the cut");
    const int cut = CutWaveInPlace(cutter, start, end);
    cutter.Close();
    // An empty range still goes through the cut, but its result is not checked.
    if (start == end) return 0;
    FuzzCheck(cut == 1, "a range inside a file of ours can be cut");
    // Byte offsets become sample indexes: 12 and 160 at two bytes keep samples 0 to 5 and those
    // from 80 on.
    std::vector<int32_t> expected(samples.begin(), samples.begin() + start / (bits / 8));
    expected.insert(expected.end(), samples.begin() + end / (bits / 8), samples.end());
    FuzzCheck(ReadAll(path, expected.size()) == expected, "the cut removes exactly the range");
    return 0;
}
