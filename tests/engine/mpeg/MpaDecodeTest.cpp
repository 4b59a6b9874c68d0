// tests/engine/mpeg/MpaDecodeTest.cpp — tests of whole-stream decoding against the real decoders:
// MP3 files made by lame (MPEG-1, MPEG-2, MPEG 2.5; CBR and VBR; mono, stereo, joint and forced
// mid/side) and Layer II files made by FFmpeg, decoded by our decoder and by mpg123 (and FFmpeg),
// compared by SNR; Layer I streams built here; the channel handlings, 8-bit output and reduced
// rates; the reservoir and side-information checks of Layer III.
#include "MpegFixtures.h"

#include "engine/mpeg/MpaDecoder.h"
#include "engine/mpeg/MpaWide.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

// 80 dB means an error 10000 times smaller than the signal in amplitude. For 16-bit audio with an
// RMS of 10000 that is an error of about one step, so rounding differences pass while a wrong
// table or band does not.
constexpr double kMinSnrDb = 80.0;

// A missing tool is a failure, not a skip. ASSERT only returns from this function, so callers wrap
// it in ASSERT_NO_FATAL_FAILURE to leave the test as well.
void RequireTools()
{
    for (const char* tool : {"lame", "mpg123", "ffmpeg", "sox"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << tool << " must be on PATH (scripts/packages.txt)";
}

// Takes the channel count from our own decoding, so a wrong count there also spoils the
// comparison.
double Snr(const OurDecoding& ours, const std::vector<int16_t>& reference)
{
    return SnrDb(ours.Samples16(), reference, ours.info.channels);
}

}  // namespace

TEST(MpaDecode, Layer3FromLameMatchesMpg123)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    struct Case {
        const char* name;
        int rate, channels;
        QStringList lame;
    };
    // The option -t keeps lame from writing its information frame. The VBR cases leave it out, so
    // their files start with such a header frame, which the comparison below has to allow for.
    const Case cases[] = {
        {"MPEG-1 joint 128k", 44100, 2, {"-t", "-b", "128", "-m", "j"}},
        {"MPEG-1 stereo 320k", 44100, 2, {"-t", "-b", "320", "-m", "s"}},
        {"MPEG-1 forced mid/side 96k 32 kHz", 32000, 2, {"-t", "-b", "96", "-m", "f"}},
        {"MPEG-1 mono 64k", 44100, 1, {"-t", "-b", "64", "-m", "m"}},
        {"MPEG-1 VBR V2 48 kHz", 48000, 2, {"-V", "2"}},
        {"MPEG-2 joint 64k 22.05 kHz", 22050, 2, {"-t", "-b", "64"}},
        {"MPEG-2 mono 32k 16 kHz", 16000, 1, {"-t", "-b", "32", "-m", "m"}},
        {"MPEG-2 VBR V5 24 kHz", 24000, 2, {"-V", "5"}},
        {"MPEG 2.5 stereo 32k 11.025 kHz", 11025, 2, {"-t", "-b", "32"}},
        {"MPEG 2.5 mono 16k 8 kHz", 8000, 1, {"-t", "-b", "16", "-m", "m"}},
        {"MPEG 2.5 VBR 12 kHz", 12000, 2, {"-V", "7"}},
    };
    for (const Case& c : cases) {
        // The name holds rate and channels, so cases with the same format share one source file
        // name. The source already has the target rate, and lame has nothing to resample.
        const QString wav = MakeSourceWav(QString("src%1_%2.wav").arg(c.rate).arg(c.channels),
                                          c.rate, c.channels, 4.0);
        QStringList options = c.lame;
        // lame expects the rate in kHz, so 22050 becomes 22.05. Stating it keeps lame from
        // choosing a lower output rate by itself at small bitrates.
        options << "--resample" << QString::number(c.rate / 1000.0);
        // Characters other than letters, digits and dots become underscores, so "MPEG-1 mono 64k"
        // gives MPEG_1_mono_64k.mp3.
        const QString mp3 =
            MakeMp3(QString(c.name).replace(QRegularExpression("[^A-Za-z0-9.]"), "_") + ".mp3", wav,
                    options);
        ASSERT_FALSE(mp3.isEmpty()) << c.name;
        const OurDecoding ours = DecodeWithOurs(ReadFileBytes(mp3));
        ASSERT_TRUE(ours.ok) << c.name;
        EXPECT_EQ(ours.info.sampleRate, c.rate) << c.name;
        EXPECT_EQ(ours.info.channels, c.channels) << c.name;
        const std::vector<int16_t> reference = DecodeWithMpg123(mp3);
        ASSERT_FALSE(reference.empty()) << c.name;
        // mpg123 leaves out a leading VBR header frame; ours decodes it as one frame of silence.
        const double snr = SnrDb(ours.Samples16(), reference, c.channels, 1152);
        EXPECT_GT(snr, kMinSnrDb) << c.name;
        // Stores the measured value in the test report, where a loss of accuracy shows even while
        // it is still above the limit.
        RecordProperty(c.name, QString::number(snr, 'f', 1).toStdString());
    }
}

TEST(MpaDecode, ShortBlocksAtEveryRateMatchMpg123)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    // Noise bursts after silence: lame switches to short blocks at every attack.
    const QString wav = TestFolder() + "/bursts.wav";
    // One cycle is 0.04 s of noise and 0.25 s of silence. The pause is long enough for the encoder
    // to return to long blocks, so the next burst is a new attack.
    ASSERT_TRUE(RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.04",
                                "pinknoise", "gain", "-2", "pad", "0", "0.25", "repeat", "8"}));
    // The rates reach all three versions of the format: 44.1 is MPEG-1, 22.05 and 16 are MPEG-2,
    // 11.025 and 8 are MPEG 2.5. Short-block band limits depend on the rate, so an error in one
    // table shows only at its own rate.
    for (const char* rate : {"44.1", "22.05", "16", "11.025", "8"}) {
        const QString mp3 = MakeMp3(QString("bursts_%1.mp3").arg(rate), wav,
                                    {"-t", "-b", "64", "--resample", rate});
        ASSERT_FALSE(mp3.isEmpty()) << rate;
        const OurDecoding ours = DecodeWithOurs(ReadFileBytes(mp3));
        EXPECT_GT(Snr(ours, DecodeWithMpg123(mp3)), kMinSnrDb) << rate << " kHz";
    }
}

TEST(MpaDecode, FullBandIsDecodedAbove16kHz)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    const QString wav = TestFolder() + "/tone19k.wav";
    ASSERT_TRUE(RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "2",
                                "sine", "19000", "gain", "-6"}));
    // lame's low-pass is moved to 21 kHz, above the tone; otherwise the encoder itself might
    // remove what the test looks for.
    const QString mp3 = MakeMp3("tone19k.mp3", wav, {"-t", "-b", "320", "--lowpass", "21"});
    const OurDecoding ours = DecodeWithOurs(ReadFileBytes(mp3));
    const std::vector<int16_t> pcm = ours.Samples16();
    double energy = 0;
    // The first quarter is left out, so the quiet start caused by encoder and decoder delay does
    // not lower the mean.
    for (size_t i = pcm.size() / 4; i < pcm.size(); ++i) energy += double(pcm[i]) * pcm[i];
    const double rms = std::sqrt(energy / double(pcm.size() - pcm.size() / 4));
    // A sine at -6 dBFS peaks near 16400 and has an RMS near 11600. The limit of 5000 lies about 7
    // dB below, while a tone filtered away would be close to zero.
    EXPECT_GT(rms, 5000.0) << "a 19 kHz tone (above long band 21) must not be low-passed away";
    EXPECT_GT(Snr(ours, DecodeWithMpg123(mp3)), kMinSnrDb);
}

TEST(MpaDecode, Layer2FromFfmpegMatchesMpg123AndFfmpeg)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    struct Case {
        const char* name;
        int rate, channels, kbps;
    };
    // Layer II picks its allocation table by sample rate and bitrate per channel: 192k stereo is
    // 96k a channel, 64k stereo only 32k. The cases are chosen so that the different tables are
    // used, with MPEG-2 having one of its own.
    const Case cases[] = {
        {"44.1 kHz stereo 192k (table b)", 44100, 2, 192},
        {"48 kHz stereo 128k (table a)", 48000, 2, 128},
        {"32 kHz mono 48k (table d)", 32000, 1, 48},
        {"44.1 kHz stereo 64k (table c)", 44100, 2, 64},
        {"22.05 kHz stereo 64k (MPEG-2)", 22050, 2, 64},
        {"16 kHz mono 32k (MPEG-2)", 16000, 1, 32},
    };
    const QString wav = MakeSourceWav("mp2src.wav", 48000, 2, 3.0);
    for (const Case& c : cases) {
        const QString mp2 =
            MakeMp2(QString("l2_%1_%2_%3.mp2").arg(c.rate).arg(c.channels).arg(c.kbps), wav, c.rate,
                    c.channels, c.kbps);
        ASSERT_FALSE(mp2.isEmpty()) << c.name;
        const OurDecoding ours = DecodeWithOurs(ReadFileBytes(mp2));
        ASSERT_TRUE(ours.ok) << c.name;
        // The field compares with the two layer bits of the header, where Layer II is binary 10.
        // The number agrees with the layer's name only in this case; Layer III is 01.
        EXPECT_EQ(ours.first.layer, 2) << c.name;
        EXPECT_GT(Snr(ours, DecodeWithMpg123(mp2)), kMinSnrDb) << c.name << " against mpg123";
        EXPECT_GT(Snr(ours, DecodeWithFfmpeg(mp2)), kMinSnrDb) << c.name << " against FFmpeg";
    }
}

namespace {

// Layer I stream builder: 48 kHz, 384 kbit/s (384-byte frames, never padded), allocations for
// chosen subbands, pseudo-random sample codes.
class Layer1Builder {
public:
    // The arguments are the raw header fields: mode 0 is stereo, 1 joint stereo, 2 dual channel
    // and 3 mono. The extension matters only in joint stereo.
    Layer1Builder(int mode, int modeExtension) : m_mode(mode), m_ext(modeExtension) {}
    // The generator has a fixed seed, so the same mode and frame count give the same bytes in each
    // run. A frame is written in the order of the format: header, allocations, scale factors, then
    // twelve rounds of samples.
    QByteArray Build(int frames)
    {
        std::mt19937 rng(11);
        QByteArray stream;
        const int channels = m_mode == 3 ? 1 : 2;
        // From the bound upwards, joint stereo sends one set of samples for both channels.
        // Extension 0 gives 4 and extension 2 gives 12; a bound of 32 means no subband is shared.
        const int bound = m_mode == 1 ? 4 * (m_ext + 1) : 32;
        for (int f = 0; f < frames; ++f) {
            // The frame is zeroed at full length because Put only sets bits and does not check the
            // end. The fullest frame, plain stereo, uses 1356 of the 3072 bits: 32 header, 256
            // allocation, 96 scale factor and 972 sample bits. The rest stays zero.
            m_bytes.assign(384, 0);
            m_bit = 0;
            Put(0xFFF, 12);
            Put(0b1111, 4);  // MPEG-1, Layer I, no CRC
            Put(12, 4);      // 384 kbit/s
            Put(1, 2);       // 48 kHz
            Put(0, 2);
            Put(uint32_t(m_mode), 2);
            Put(uint32_t(m_ext), 2);
            Put(0, 4);
            int alloc[32][2] = {};
            for (int sb = 0; sb < 32; ++sb)
                for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
                    // Subbands 0, 5, 10 up to 30 and also 31 carry sound, the last to test the top
                    // edge. The codes run from 1 to 7, which keeps clear of 15, a value the format
                    // forbids.
                    alloc[sb][ch] = (sb % 5 == 0 || sb == 31) ? 1 + (sb + ch) % 7 : 0;
                    Put(uint32_t(alloc[sb][ch]), 4);
                    // A shared subband has one allocation in the stream but a scale factor for
                    // each channel. Copying it to channel 1 makes the scale factor loop below
                    // write both.
                    if (sb >= bound) alloc[sb][1] = alloc[sb][0];
                }
            // Only subbands with an allocation get a scale factor. The index runs from 8 to 27,
            // moderate levels away from the loudest steps and from the forbidden value 63.
            for (int sb = 0; sb < 32; ++sb)
                for (int ch = 0; ch < channels; ++ch)
                    if (alloc[sb][ch]) Put(uint32_t(8 + (f + sb + ch) % 20), 6);
            for (int s = 0; s < 12; ++s)
                for (int sb = 0; sb < 32; ++sb)
                    for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
                        const int bits = alloc[sb][ch] + 1;
                        if (alloc[sb][ch]) Put(uint32_t(rng()) % ((1u << bits) - 1), bits);
                    }
            stream.append(reinterpret_cast<const char*>(m_bytes.data()), int(m_bytes.size()));
        }
        return stream;
    }

private:
    // Appends the low `bits` bits of the value, highest first, at the running position. Put(12, 4)
    // at bit 16 sets the upper half of byte 2 to 1100. Zero bits only move the position, so the
    // buffer must be cleared beforehand.
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i, ++m_bit)
            if ((value >> i) & 1) m_bytes[size_t(m_bit / 8)] |= uint8_t(0x80 >> (m_bit % 8));
    }
    int m_mode, m_ext;
    std::vector<uint8_t> m_bytes;
    // Write position in bits within the current frame; Build sets it back to zero for each one.
    int m_bit = 0;
};

}  // namespace

TEST(MpaDecode, Layer1FramesBuiltHereMatchMpg123)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    struct Case {
        const char* name;
        int mode, ext;
    };
    const Case cases[] = {{"stereo", 0, 0},
                          {"joint stereo, bound 4", 1, 0},
                          {"joint stereo, bound 12", 1, 2},
                          {"dual channel", 2, 0},
                          {"mono", 3, 0}};
    for (const Case& c : cases) {
        const QByteArray stream = Layer1Builder(c.mode, c.ext).Build(40);
        const QString path =
            TestFolder() + "/layer1_" + QString::number(c.mode) + QString::number(c.ext) + ".mp1";
        WriteFileBytes(path, stream);
        const OurDecoding ours = DecodeWithOurs(stream);
        ASSERT_TRUE(ours.ok) << c.name;
        // The frames follow each other without gaps or padding, so the decoder must find all 40
        // and skip nothing. A wrong frame length would show here before any sound is compared.
        EXPECT_EQ(ours.frames, 40) << c.name;
        EXPECT_EQ(ours.skippedBytes, 0) << c.name;
        const std::vector<int16_t> reference = DecodeWithMpg123(path);
        ASSERT_FALSE(reference.empty()) << c.name;
        EXPECT_GT(Snr(ours, reference), kMinSnrDb) << c.name << " (subband 31 included)";
    }
}

TEST(MpaDecode, ChannelHandlingsEightBitAndReducedRates)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    const QString wav = MakeSourceWav("handling.wav", 44100, 2, 2.0);
    for (const char* kind : {"mp3", "mp2"}) {
        const QString file = QString(kind) == "mp3"
                                 ? MakeMp3("handling.mp3", wav, {"-t", "-b", "192", "-m", "s"})
                                 : MakeMp2("handling.mp2", wav, 44100, 2, 192);
        const QByteArray bytes = ReadFileBytes(file);
        const std::vector<int16_t> both = DecodeWithOurs(bytes).Samples16();
        const std::vector<int16_t> left = DecodeWithOurs(bytes, 0, kMpaLeftOnly).Samples16();
        const std::vector<int16_t> right = DecodeWithOurs(bytes, 0, kMpaRightOnly).Samples16();
        const std::vector<int16_t> mixed = DecodeWithOurs(bytes, 0, kMpaMixChannels).Samples16();
        const OurDecoding eight = DecodeWithOurs(bytes, 0, kMpaEightBit);
        ASSERT_EQ(left.size() * 2, both.size()) << kind;
        // In 8-bit output one byte is one sample, so its byte count equals the number of 16-bit
        // samples.
        ASSERT_EQ(eight.pcm.size(), both.size()) << kind;
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(left[i], both[2 * i]) << kind << " left " << i;
            ASSERT_EQ(right[i], both[2 * i + 1]) << kind << " right " << i;
            // The separate channels are each rounded before this test averages them, while the
            // decoder rounds once after mixing. Two roundings of up to a half can add up to 1; the
            // extra 0.01 is slack.
            ASSERT_NEAR(mixed[i], (both[2 * i] + both[2 * i + 1]) / 2.0, 1.01)
                << kind << " mixed " << i;
        }
        // The 8-bit form is the high byte moved to unsigned: -32768 gives 0, silence gives 128 and
        // 32767 gives 255. The shift rounds down, so -1 gives 127.
        for (size_t i = 0; i < both.size(); ++i)
            ASSERT_EQ(eight.pcm[i], uint8_t((both[i] >> 8) + 128)) << kind << " 8-bit " << i;
        // Reduced rates: half and quarter the samples, the same level of the low band.
        for (int reduction : {1, 2}) {
            const OurDecoding reduced = DecodeWithOurs(bytes, reduction, 0);
            EXPECT_EQ(reduced.info.sampleRate, 44100 >> reduction) << kind;
            // `pcm` counts bytes and `both` counts 16-bit samples, hence the factor 2. At
            // reduction 2 the output is a quarter as long, and multiplying by 4 must restore the
            // full size exactly.
            EXPECT_EQ(reduced.pcm.size() * (1u << reduction), both.size() * 2) << kind;
        }
    }
}

TEST(MpaDecode, WideRoutinesGiveTheBaselineBytes)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    // Without wide vectors both decodings would run the same routines and the comparison would
    // prove nothing.
    if (!mpa::WideVectors()) GTEST_SKIP() << "this processor runs the baseline routines only";
    // Loud wide-band noise and sweeps, with bursts for short and mixed blocks: every synthesis
    // routine (Layers I/II and III, each output form) and both IMDCTs reach their clipping too.
    const QString wav = MakeSourceWav("wide.wav", 44100, 2, 3.0);
    const QString bursts = TestFolder() + "/wide_bursts.wav";
    ASSERT_TRUE(RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", bursts, "synth", "0.04",
                                "pinknoise", "gain", "-1", "pad", "0", "0.2", "repeat", "6"}));
    const QString files[] = {
        MakeMp3("wide_joint.mp3", wav, {"-t", "-b", "128", "-m", "j"}),
        MakeMp3("wide_bursts.mp3", bursts, {"-t", "-b", "64"}),
        MakeMp3("wide_mono.mp3", wav, {"-t", "-b", "64", "-m", "m"}),
        MakeMp3("wide_lsf.mp3", wav, {"-t", "-b", "64", "--resample", "22.05"}),
        MakeMp2("wide.mp2", wav, 44100, 2, 192),
    };
    // With three reductions, these five codes give 15 comparisons for each of the five files, so
    // the output forms are tried at the full and at both reduced rates.
    const int convertCodes[] = {0, kMpaMixChannels, kMpaLeftOnly, kMpaRightOnly, kMpaEightBit};
    for (const QString& file : files) {
        ASSERT_FALSE(file.isEmpty());
        const QByteArray bytes = ReadFileBytes(file);
        for (int reduction : {0, 1, 2})
            for (int convert : convertCodes) {
                const OurDecoding wide = DecodeWithOurs(bytes, reduction, convert);
                const OurDecoding baseline = DecodeWithOurs(bytes, reduction, convert, true);
                // Confirms that the two decodings really took different routines; otherwise equal
                // bytes would mean nothing.
                ASSERT_TRUE(wide.wide && !baseline.wide);
                // The sizes must match before std::mismatch runs, because the form used here does
                // not know where the second range ends.
                ASSERT_EQ(wide.pcm.size(), baseline.pcm.size()) << file.toStdString();
                ASSERT_GT(wide.pcm.size(), 1000u) << file.toStdString();
                const auto differ =
                    std::mismatch(wide.pcm.begin(), wide.pcm.end(), baseline.pcm.begin());
                EXPECT_EQ(differ.first, wide.pcm.end())
                    << file.toStdString() << " reduction " << reduction << " convert " << convert
                    << ": first different byte " << (differ.first - wide.pcm.begin());
            }
    }
}

namespace {

// Overwrites `count` bits, highest first, counted from the start of the array. Unlike the
// builder's Put it also clears bits, since it changes a frame that already has contents.
void SetBits(QByteArray& bytes, int64_t bit, int count, uint32_t value)
{
    for (int i = 0; i < count; ++i) {
        const int64_t b = bit + i;
        // data() detaches a shared QByteArray, so changing a copy such as `bad` leaves the
        // original `mp3` as it was.
        auto& byte = reinterpret_cast<uint8_t&>(bytes.data()[b / 8]);
        const uint8_t mask = uint8_t(0x80 >> (b % 8));
        if ((value >> (count - 1 - i)) & 1)
            byte |= mask;
        else
            byte &= uint8_t(~mask);
    }
}

// Reads `count` bits, highest first, with the same numbering as SetBits. The result has 32 bits,
// so more than that would push out the first ones.
uint32_t GetBits(const QByteArray& bytes, int64_t bit, int count)
{
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t b = bit + i;
        v = (v << 1) | ((uint8_t(bytes[int(b / 8)]) >> (7 - b % 8)) & 1);
    }
    return v;
}

}  // namespace

TEST(MpaDecode, ReservoirAndSideInformationChecks)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    const QString wav = MakeSourceWav("reservoir.wav", 44100, 2, 2.0);
    const QByteArray mp3 =
        ReadFileBytes(MakeMp3("reservoir.mp3", wav, {"-t", "-b", "128", "-m", "s"}));
    ASSERT_GT(mp3.size(), 5000);
    // Frames of a 128 kbit/s stream: 417 or 418 bytes; find one whose main data begins in an
    // earlier frame and start decoding there.
    auto dec = std::make_unique<MpaDecoder>();
    uint8_t out[kMpaMaxOutputBytes];
    int pos = 0;
    MpaFrameHeader h;
    for (int frame = 0; frame < 40; ++frame) {
        const auto* p = reinterpret_cast<const uint8_t*>(mp3.constData()) + pos;
        const int size = mpa_header_parse(p, 4, h);
        // The parsed size leaves out padding: 144 * 128000 / 44100 is 417.96, cut to 417. A padded
        // frame is one byte longer, which is why h.padding is added when stepping on.
        ASSERT_EQ(size, 417);
        // The side information follows the 4-byte header and begins with the 9-bit
        // main_data_begin, which says how many bytes back the frame's main data starts.
        const int mainDataBegin = int(GetBits(mp3, int64_t(pos) * 8 + 32, 9));
        if (frame > 2 && mainDataBegin > 0) break;
        pos += size + h.padding;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(mp3.constData()) + pos;
    // The reset empties the reservoir. The chosen frame points back to bytes this decoder has not
    // been given, so it cannot be decoded properly.
    mpa_decoder_reset(*dec, 0);
    ASSERT_EQ(mpa_decoder_setup(*dec, h, 417, 0, 0, 0, 24000), 1);
    MpaDecodeResult r = mpa_decode_frame(*dec, p, mp3.size() - pos, out);
    ASSERT_EQ(r.consumed, 417 + h.padding);
    // A stereo frame of 1152 samples per channel at 2 bytes each is 4608 bytes. The starved frame
    // is still consumed and yields its full length, so the timing of the stream is kept.
    ASSERT_EQ(r.written, 4608);
    for (int i = 0; i < r.written; ++i) ASSERT_EQ(out[i], 0) << "a starved frame is silence";

    // big_values 289 in granule 0, channel 0 makes the frame invalid.
    QByteArray bad = mp3;
    // The sum walks through the fields before big_values: 32 header bits, 9 main_data_begin, 3
    // private bits, 8 scfsi and 12 part2_3_length, 64 in all. The field counts pairs, and a
    // granule has 576 lines, so 288 is the largest valid value.
    SetBits(bad, int64_t(pos) * 8 + 32 + 9 + 3 + 8 + 12, 9, 289);
    mpa_decoder_reset(*dec, 0);
    ASSERT_EQ(mpa_decoder_setup(*dec, h, 417, 0, 0, 0, 24000), 1);
    r = mpa_decode_frame(*dec, reinterpret_cast<const uint8_t*>(bad.constData()) + pos,
                         bad.size() - pos, out);
    // Zero consumed bytes reject the frame as invalid, unlike the starved frame above, which was
    // accepted and played as silence.
    EXPECT_EQ(r.consumed, 0);

    // A frame whose part2_3_length claims far more bits than the reservoir holds decodes
    // without reading past it.
    QByteArray greedy = mp3;
    // This changes the first frame of the file, where the reservoir is still empty. 4095 is the
    // largest value of the 12-bit field and more than the 3336 bits of a whole 417-byte frame.
    SetBits(greedy, 32 + 9 + 3 + 8, 12, 4095);
    mpa_decoder_reset(*dec, 0);
    ASSERT_EQ(mpa_decoder_setup(*dec, h, 417, 0, 0, 0, 24000), 1);
    r = mpa_decode_frame(*dec, reinterpret_cast<const uint8_t*>(greedy.constData()), greedy.size(),
                         out);
    EXPECT_GT(r.consumed, 0);
}

TEST(MpaDecode, FrameOfAnotherKindIsAResyncPoint)
{
    ASSERT_NO_FATAL_FAILURE(RequireTools());
    const QString wav = MakeSourceWav("kinds.wav", 44100, 2, 1.0);
    QByteArray stream = ReadFileBytes(MakeMp3("kinds.mp3", wav, {"-t", "-b", "128"}));
    // Rate, channel count and bitrate equal those of the MP3 file, and so does the frame length of
    // 417 bytes. The layer is what tells the spliced frames from the others.
    const QByteArray other = ReadFileBytes(MakeMp2("kinds.mp2", wav, 44100, 2, 128));
    // The splice is placed five unpadded frame lengths in. Padded frames before it put it a few
    // bytes ahead of a frame boundary.
    stream.insert(417 * 5, other.left(2000));  // Layer II frames spliced into Layer III
    const OurDecoding ours = DecodeWithOurs(stream);
    ASSERT_TRUE(ours.ok);
    // The value is the header's two layer bits, and binary 01 stands for Layer III.
    EXPECT_EQ(ours.first.layer, 1);
    EXPECT_GE(ours.skippedBytes, 2000 - 4);
    const OurDecoding clean = DecodeWithOurs(ReadFileBytes(TestFolder() + "/kinds.mp3"));
    // The same number of frames as in the untouched file means that no Layer III frame was lost
    // around the splice and no Layer II frame was counted.
    EXPECT_EQ(ours.frames, clean.frames);
}
