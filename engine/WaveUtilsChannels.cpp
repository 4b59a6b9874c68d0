// engine/WaveUtilsChannels.cpp — channel layout changes (mono to stereo, stereo to mono, split
// and join) and synthetic test signals. Outputs are written into a work file beside their name
// and renamed over it only when complete, so a failure never leaves a half-written file in
// place of one the user had. Channel changes work on the file's own sample values (8-bit
// unsigned, 16/24/32-bit integer, 32-bit float), so they are exact at every resolution.
#include "WaveUtils.h"

#include "PathHelpers.h"
#include "RunGlobals.h"
#include "SampleBytes.h"
#include "ShellServices.h"
#include "ShellStatus.h"
#include "WaveBuffer.h"
#include "WaveEditWork.h"
#include "WaveFormat.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Buffer length handed to each CWaveBuffer that reads a source here; the loops below use their own
// piece sizes.
constexpr int kConvertBlockLength = 24576;
// Counts samples of all channels. It must stay even, because SplitStereo sizes its read buffer
// from it and needs whole stereo frames: 24-bit data gives 12288 bytes, or 2048 frames of 6 bytes.
constexpr int kConvertPieceSamples = 4096;
constexpr int kCombinePieceSamples = 2048;
// Two to the 23rd, the magnitude of a signed 24-bit sample; a level of 0 dB maps to it.
constexpr double kChannelsFullScale = 8388608.0;

// The format with another channel count; rate, bits and tag stay.
WAVEFORMATEX WithChannels(WAVEFORMATEX format, int channels)
{
    // Rounds up to whole bytes, so 24 bits give (24 + 7) / 8 = 3.
    const int bytes = (format.wBitsPerSample + 7) / 8;
    format.nChannels = uint16_t(channels);
    // The byte rate below is computed from this field, so it has to be set first. For 16-bit
    // stereo at 44100 Hz the block is 4 bytes and the rate 176400.
    format.nBlockAlign = uint16_t(bytes * channels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// A number on the file's own scale written back in its encoding (8-bit data around 128).
void WriteNative(uint8_t* p, int bytes, bool isFloat, double value)
{
    // A 32-bit float keeps its bit pattern. Integers lose any fraction, and 8-bit ones are shifted
    // back to unsigned: -3 is stored as 125.
    const uint32_t bits = bytes == 4 && isFloat ? std::bit_cast<uint32_t>(float(value))
                                                : uint32_t(int32_t(value) + (bytes == 1 ? 128 : 0));
    WriteLittleEndian(p, bits, bytes);
}

// The mean of two samples, truncated toward zero for integer data.
void AverageSample(uint8_t* out, const uint8_t* left, const uint8_t* right, int bytes, bool isFloat)
{
    // Summing in double leaves room for two 32-bit integers: their sum needs 33 bits, and a double
    // holds 53 exactly.
    const double sum =
        ReadNativeSample(left, bytes, isFloat) + ReadNativeSample(right, bytes, isFloat);
    // Integers -3 and -4 average to -3.5 and are stored as -3; float samples keep the plain half.
    WriteNative(out, bytes, isFloat, isFloat ? sum / 2 : std::trunc(sum / 2));
}

// Builds one output piece from `frames` input frames of `bytes`-byte samples.
void ConvertPiece(int mode, const uint8_t* in, uint8_t* out, int frames, int bytes, bool isFloat)
{
    // Reads and writes through separate buffers. For mode 1 `out` needs twice the bytes of `in`;
    // the other modes fill half as many.
    for (int f = 0; f < frames; ++f) {
        if (mode == 1) {
            // Each mono sample is written twice in a row. With 16-bit data, frame 3 is read at
            // byte 6 and lands at bytes 12 and 14.
            std::memcpy(out + 2 * f * bytes, in + f * bytes, size_t(bytes));
            std::memcpy(out + (2 * f + 1) * bytes, in + f * bytes, size_t(bytes));
            continue;
        }
        const uint8_t* left = in + 2 * f * bytes;
        const uint8_t* right = left + bytes;
        uint8_t* target = out + f * bytes;
        // Mode 4 keeps the left channel and 5 the right. Whatever else arrives is averaged, which
        // for ConvertChannelCount means modes 2 and 8.
        if (mode == 4)
            std::memcpy(target, left, size_t(bytes));
        else if (mode == 5)
            std::memcpy(target, right, size_t(bytes));
        else
            AverageSample(target, left, right, bytes, isFloat);
    }
}

// An output written into a work file: opened anew with `format`, renamed over its name by
// Finish. Destroying it unfinished removes the work file.
class NewWaveOutput {
public:
    // m_buffer is declared after m_work, so it is also destroyed first.
    explicit NewWaveOutput(const QString& path) : m_path(path), m_work(path), m_buffer(4096, 4096)
    {
    }
    // The work file has to be closed before m_work's destructor runs, since that is what removes
    // an uncommitted file.
    ~NewWaveOutput() { m_buffer.Close(); }

    bool Open(WAVEFORMATEX format)
    {
        if (!m_work.Prepare(nullptr, false)) return false;
        // The data goes to the work path, while errors name m_path, the file the user asked for.
        if (m_buffer.OpenForWrite(m_work.Path(), format, kWriteCreate | kWriteUnbuffered) ==
            kWaveOk)
            return true;
        CWaveUtils().ReportError(kWaveErrWrite, m_path);
        return false;
    }
    bool Write(const uint8_t* bytes, int count)
    {
        // A short write counts as a failure; nothing tries to write the rest.
        if (m_buffer.WriteRaw(bytes, count) == count) return true;
        CWaveUtils().ReportError(kWaveErrWrite, m_path);
        return false;
    }
    bool Finish()
    {
        // The result is held back so that the buffer gets closed whether or not the chunks could
        // be completed. Commit comes last, once the file is closed, and is skipped when the chunks
        // failed, so the user's file stays as it was.
        const bool closed = m_buffer.CloseChunks(riff::kDirty) == kWaveOk;
        m_buffer.Close();
        if (!closed) {
            CWaveUtils().ReportError(kWaveErrWrite, m_path);
            return false;
        }
        return m_work.Commit();
    }

private:
    QString m_path;
    WaveEditWork m_work;
    CWaveBuffer m_buffer;
};

// Reads exactly `count` bytes or reports the source.
bool ReadExactly(CWaveBuffer& source, uint8_t* bytes, int count, const QString& shownName)
{
    // Callers limit `count` to what remains of the range, so a short read means an error and not
    // the normal end of the data.
    if (source.ReadRaw(bytes, count) == count) return true;
    CWaveUtils().ReportError(kWaveErrRead, shownName);
    return false;
}

// The test signal's value at frame n: kind 0 sine, 1 square, 2 triangle, 3 white noise. The
// square and the triangle keep their phase between calls.
class SignalGenerator {
public:
    // The frequency must be above zero because the half period divides by it; 1000 Hz gives 0.0005
    // seconds. GenerateWaveform checks this first. The noise is seeded from the clock, so it
    // differs from run to run.
    SignalGenerator(int kind, double frequency, double rate, double amplitude)
        : m_kind(kind),
          m_frequency(frequency),
          m_rate(rate),
          m_amplitude(amplitude),
          m_halfPeriod(1.0 / (2.0 * frequency)),
          m_random(uint32_t(QDateTime::currentMSecsSinceEpoch()))
    {
    }

    // Only the sine uses `n`. The other kinds advance stored state, so this must be called exactly
    // once per frame and in order.
    double Next(int64_t n)
    {
        switch (m_kind) {
            case 1:
                return Square();
            case 2:
                return Triangle();
            case 3:
                // The remainder runs from 0 to 32767, so the quotient covers 0 to 1 and the result
                // spans minus to plus the amplitude.
                return (double(m_random() % 32768) / 32767.0 - 0.5) * 2.0 * m_amplitude;
            default:
                // The phase comes from the frame number and not from a running sum, so rounding
                // errors don't build up over a long signal.
                return m_amplitude * std::sin(2.0 * M_PI * m_frequency * double(n) / m_rate);
        }
    }

private:
    double Square()
    {
        // The phase is in seconds. After a flip the excess is carried over instead of being
        // cleared, so edges stay right on average when the half period isn't a whole number of
        // samples. At 10000 Hz and 48000 frames a second it is 2.4 samples: the third call reaches
        // 3, flips and keeps 0.6. One flip per call is enough because the frequency is below half
        // the rate.
        m_phase += 1.0 / m_rate;
        if (m_phase > m_halfPeriod) {
            m_sign = -m_sign;
            m_phase -= m_halfPeriod;
        }
        return m_sign * m_amplitude;
    }
    double Triangle()
    {
        // Start and direction change sign together, so the next ramp begins at the end the last
        // one was heading for.
        if (m_phase >= m_halfPeriod) {
            m_start = -m_start;
            m_direction = -m_direction;
            m_phase = 0.0;
        }
        // The ramp covers twice the amplitude in one half period. At 1000 Hz and 48000 frames a
        // second that is 24 samples: the first value is the negative peak and the one 12 samples
        // later is about zero.
        const double value = (m_start + m_phase * m_direction * 2.0 / m_halfPeriod) * m_amplitude;
        m_phase += 1.0 / m_rate;
        return value;
    }

    int m_kind;
    double m_frequency, m_rate, m_amplitude, m_halfPeriod;
    double m_phase = 0.0, m_sign = 1.0, m_start = -1.0, m_direction = 1.0;
    std::minstd_rand m_random;
};

}  // namespace

// Returns 1 on success and 0 otherwise. `start` and `end` are byte offsets into the sample data.
int CWaveUtils::ConvertChannelCount(const QString& source, const QString& destination,
                                    uint32_t start, uint32_t end, WAVEFORMATEX& format, int mode,
                                    int progressBase) const
{
    CWaveBuffer input(kConvertBlockLength, kConvertBlockLength);
    if (input.OpenForRead(source, true) != kWaveOk) return 0;
    // The source decides: a mono source becomes stereo (mode 1), a stereo source mono (2, 4, 5,
    // 8). Anything else would interleave the frames wrongly, so it is refused.
    const bool toStereo = mode == 1;
    const bool toMono = mode == 2 || mode == 4 || mode == 5 || mode == 8;
    const int channels = input.GetChannels();
    if (!(toStereo && channels == 1) && !(toMono && channels == 2)) return 0;
    if (AbsoluteFilePath(source) == AbsoluteFilePath(destination)) {
        ShowMessageId(kStringSameAsSource, Msg::Ok | Msg::IconError);
        return 0;
    }
    const WAVEFORMATEX out = WithChannels(input.GetWaveFormat(), toStereo ? 2 : 1);
    NewWaveOutput output(destination);
    if (!output.Open(out)) return 0;

    const uint32_t length = input.GetDataLength();
    // An end of 0 means the end of the data. A start past the end gives an empty range, which
    // still produces a valid output with no samples.
    if (end == 0 || end > length) end = length;
    start = std::min(start, end);
    // Without whole frames, a stereo range could begin on a right sample and swap the channels
    // throughout.
    input.AlignToBlock(start, &end);
    const int bytes = input.GetBytesPerSample();
    const bool isFloat = input.GetFormatTag() == kWaveFormatFloat;
    // Counts samples over all channels, so a stereo frame counts as two.
    const uint32_t samples = (end - start) / uint32_t(bytes);
    ShellSetProgressDlgPos(int64_t(progressBase) * 100);
    if (input.Seek(start, 0) < 0) {
        ReportError(kWaveErrRead, source);
        return 0;
    }
    // Pieces of whole frames: the stereo side reads two samples a frame.
    const int piece = kConvertPieceSamples - kConvertPieceSamples % channels;
    // The output buffer is sized for mono to stereo, which doubles the bytes; the other direction
    // fills only part of it.
    std::vector<uint8_t> in(size_t(piece) * size_t(bytes)), converted(2 * in.size());
    for (uint32_t done = 0; done < samples;) {
        const int count = int(std::min<uint32_t>(uint32_t(piece), samples - done));
        if (!ReadExactly(input, in.data(), count * bytes, source)) return 0;
        const int frames = count / channels;
        ConvertPiece(mode, in.data(), converted.data(), frames, bytes, isFloat);
        if (!output.Write(converted.data(), frames * out.nChannels * bytes)) return 0;
        // Each step of progressBase is worth 100 units, so base 2 with a quarter done shows 225.
        // The 64-bit product keeps long files from overflowing, and `samples` can't be zero inside
        // the loop.
        ShellSetProgressDlgPos(int64_t(progressBase) * 100 + int64_t(done) * 100 / samples);
        done += uint32_t(count);
    }
    input.Close();
    if (!output.Finish()) return 0;
    // The caller's format is changed only after the new file is in place; on failure it keeps its
    // old value.
    format = out;
    return 1;
}

// Returns 0 on success and 1 on failure. An empty name means that side isn't wanted. The source is
// closed on success, but several failure paths leave it open for the caller.
int CWaveUtils::SplitStereo(CWaveBuffer& source, const QString& leftName, const QString& rightName,
                            uint32_t start, uint32_t end) const
{
    if (!source.IsFileOpen() && source.Reopen(true) != kWaveOk) return 1;
    if (source.GetChannels() != 2) {
        source.Close();
        return 1;
    }
    // Absolute paths are compared so that a relative spelling of the source is recognised too.
    const QString sourceName = AbsoluteFilePath(source.GetFileName());
    for (const QString& name : {leftName, rightName})
        if (!name.isEmpty() && AbsoluteFilePath(name) == sourceName) {
            ShowMessageId(kStringSameAsSource, Msg::Ok | Msg::IconError);
            return 1;
        }
    const WAVEFORMATEX mono = WithChannels(source.GetWaveFormat(), 1);
    // A null pointer marks a side that wasn't requested. Any early return destroys these objects,
    // which discards their unfinished work files.
    std::unique_ptr<NewWaveOutput> left, right;
    if (!leftName.isEmpty()) {
        left = std::make_unique<NewWaveOutput>(leftName);
        if (!left->Open(mono)) return 1;
    }
    if (!rightName.isEmpty()) {
        right = std::make_unique<NewWaveOutput>(rightName);
        if (!right->Open(mono)) return 1;
    }
    const uint32_t length = source.GetDataLength();
    if (end == 0 || end > length) end = length;
    start = std::min(start, end);
    source.AlignToBlock(start, &end);
    if (source.Seek(start, 0) < 0) {
        ReportError(kWaveErrSeek, source.GetFileName());
        return 1;
    }
    const int bytes = source.GetBytesPerSample();
    const uint32_t frameBytes = uint32_t(2 * bytes);
    std::vector<uint8_t> in(size_t(kConvertPieceSamples) * size_t(bytes));
    std::vector<uint8_t> leftPiece(in.size() / 2), rightPiece(in.size() / 2);
    // `at` counts bytes, unlike the sample counter in ConvertChannelCount.
    for (uint32_t at = start; at < end;) {
        const int count = int(std::min<uint32_t>(uint32_t(in.size()), end - at));
        if (!ReadExactly(source, in.data(), count, source.GetFileName())) return 1;
        const int frames = count / int(frameBytes);
        for (int f = 0; f < frames; ++f) {
            // Both sides are always separated, and only the writes depend on what was requested.
            // For 24-bit data, frame 1 has its left sample at byte 6 and its right at byte 9; both
            // go to byte 3 of their piece.
            std::memcpy(&leftPiece[size_t(f * bytes)], &in[size_t(2 * f * bytes)], size_t(bytes));
            std::memcpy(&rightPiece[size_t(f * bytes)], &in[size_t((2 * f + 1) * bytes)],
                        size_t(bytes));
        }
        if (left && !left->Write(leftPiece.data(), frames * bytes)) return 1;
        if (right && !right->Write(rightPiece.data(), frames * bytes)) return 1;
        at += uint32_t(count);
    }
    source.Close();
    // Both outputs are complete before either replaces a file of the user's.
    if (left && !left->Finish()) return 1;
    if (right && !right->Finish()) return 1;
    return 0;
}

// Returns -1 when the source can't be opened, otherwise SplitStereo's 0 or 1. The Close here
// covers the failures on which SplitStereo leaves the buffer open.
int CWaveUtils::SplitStereoFile(const QString& source, const QString& leftName,
                                const QString& rightName, uint32_t start, uint32_t end) const
{
    CWaveBuffer buffer(kConvertBlockLength, kConvertBlockLength);
    if (buffer.OpenForRead(source, true) != kWaveOk) return -1;
    const int result = SplitStereo(buffer, leftName, rightName, start, end);
    buffer.Close();
    return result;
}

// Returns 0 on success and -1 on every failure.
int CWaveUtils::CombineMonoFiles(const QString& leftName, const QString& rightName,
                                 const QString& outputName) const
{
    CWaveBuffer left(kConvertBlockLength, kConvertBlockLength);
    CWaveBuffer right(kConvertBlockLength, kConvertBlockLength);
    if (left.OpenForRead(leftName, true) != kWaveOk ||
        right.OpenForRead(rightName, true) != kWaveOk)
        return -1;
    if (left.GetChannels() != 1 || right.GetChannels() != 1) return -1;
    // Interleaving samples of two rates or encodings would make a file that plays wrongly.
    const WAVEFORMATEX& l = left.GetWaveFormat();
    const WAVEFORMATEX& r = right.GetWaveFormat();
    if (!SameSampleFormat(l, r)) {  // extensible and plain headers of one encoding may meet
        ShowMessageId(kStringFormatsDiffer, Msg::Ok | Msg::IconWarning);
        return -1;
    }
    const QString output = AbsoluteFilePath(outputName);
    if (output == AbsoluteFilePath(leftName) || output == AbsoluteFilePath(rightName)) {
        ShowMessageId(kStringSameAsSource, Msg::Ok | Msg::IconError);
        return -1;
    }
    NewWaveOutput out(outputName);
    if (!out.Open(WithChannels(l, 2))) return -1;
    const int bytes = left.GetBytesPerSample();
    // The shorter file sets the length and the rest of the longer one is dropped. With 16-bit data
    // of 1000 and 800 bytes, 400 frames are written.
    const uint32_t samples =
        std::min(left.GetDataLength(), right.GetDataLength()) / uint32_t(bytes);
    if (left.Seek(0, 0) < 0 || right.Seek(0, 0) < 0) {
        ReportError(kWaveErrRead, leftName);
        return -1;
    }
    std::vector<uint8_t> a(size_t(kCombinePieceSamples) * size_t(bytes)), b(a.size()),
        both(2 * a.size());
    for (uint32_t done = 0; done < samples;) {
        const int count = int(std::min<uint32_t>(kCombinePieceSamples, samples - done));
        if (!ReadExactly(left, a.data(), count * bytes, leftName) ||
            !ReadExactly(right, b.data(), count * bytes, rightName))
            return -1;
        for (int i = 0; i < count; ++i) {
            // Left goes to the even sample slots and right to the odd ones: 16-bit sample 3 of
            // each file lands at bytes 12 and 14.
            std::memcpy(&both[size_t(2 * i * bytes)], &a[size_t(i * bytes)], size_t(bytes));
            std::memcpy(&both[size_t((2 * i + 1) * bytes)], &b[size_t(i * bytes)], size_t(bytes));
        }
        if (!out.Write(both.data(), 2 * count * bytes)) return -1;
        done += uint32_t(count);
    }
    left.Close();
    right.Close();
    return out.Finish() ? 0 : -1;
}

int CWaveUtils::GenerateWaveform(const QString& fileName, double frequency, double seconds,
                                 double levelDb, int kind, WAVEFORMATEX format) const
{
    // Clears an earlier stop request, which would otherwise end the loop before its first frame.
    g_bAbort = 0;
    // Half the sample rate, with the rate capped at 192000: 44100 gives 22050, and no rate allows
    // more than 96000.
    const int half = int(std::min<uint32_t>(format.nSamplesPerSec, 192000) / 2);
    // Written as a negated comparison so that a NaN frequency is refused as well.
    if (!(frequency > 0.0) || frequency >= half) {
        ShowMessageId(kStringFrequencyOutOfRange, Msg::Ok | Msg::IconWarning);
        return 0;
    }
    // A level of -20 dB gives a tenth of full scale, 838860.8. Levels above 0 dB go past full
    // scale and are clipped by the clamp in the loop.
    const double amplitude = std::pow(10.0, levelDb / 20.0) * kChannelsFullScale;
    WaveEditWork work(fileName);
    CWaveBuffer buffer(4096, 4096);
    // The steps depend on this order and stop at the first failure. The comma expression sets the
    // output mode after the file is open and before buffered writing begins.
    if (!work.Prepare(nullptr, false) ||
        buffer.OpenForWrite(work.Path(), format, kWriteCreate) != kWaveOk ||
        (buffer.SetOutputMode(2), buffer.BeginBufferedWrite() != kWaveOk)) {
        buffer.Close();
        ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconError);
        return 0;
    }
    const double rate = double(format.nSamplesPerSec);
    // A negative duration counts as zero. A fractional frame count rounds up, because the loop
    // runs while n is below it: 10.5 gives 11 frames.
    const double frames = rate * std::max(seconds, 0.0);
    SignalGenerator signal(kind, frequency, rate, amplitude);
    bool refused = false;
    for (int64_t n = 0; double(n) < frames && !refused && g_bAbort == 0; ++n) {
        // Clamping comes before the cast, since converting a double outside the int32_t range is
        // undefined. The value is computed once per frame and repeated on every channel, so the
        // generator advances only once.
        const auto value =
            int32_t(std::clamp(signal.Next(n), -kChannelsFullScale, kChannelsFullScale));
        for (int c = 0; c < buffer.GetChannels() && !refused; ++c)
            refused = buffer.WriteSample(value) == 0;
    }
    // A stop request ends the signal early; the shorter file is still a whole one.
    const bool failed = refused && g_bAbort == 0;
    if (failed || buffer.FinishWrite(riff::kDirty, riff::kDirty) != kWaveOk) {
        buffer.Close();
        ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconError);
        return 0;
    }
    buffer.Close();
    return work.Commit() ? 1 : 0;
}
