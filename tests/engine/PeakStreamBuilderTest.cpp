// Tests of CPeakStreamBuilder: the peak file built from a wave's bytes as they are written is
// byte for byte the one CPeakFile::BuildFromWave makes of the finished wave, over every sample
// width, mono and stereo, tails on and off the half-block rule, markers, and pieces that split
// frames; an abandoned or failed build leaves the old peak file (or none) and no other file.
#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"
#include "engine/PeakStreamBuilder.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Streams a wave's bytes through CPeakStreamBuilder and compares the peak file with the one a
// whole build makes of the same wave. A layout supplies the format twice: as numbers for
// WavBuilder, which writes the wave, and as the WAVEFORMATEX that Begin takes. The reference build
// and the streamed one use the same peak file name, so the reference is read into memory before a
// builder starts. The wave must be on disk before WholeBuild runs.
struct StreamLayout {
    const char* name;
    uint16_t tag;
    uint16_t channels;
    uint16_t bits;
    int FrameBytes() const { return channels * (bits + 7) / 8; }
    // The rate has to stay the 44100 that the tests give to WavBuilder, so that both builds work
    // from the same one.
    WAVEFORMATEX Wave() const
    {
        WAVEFORMATEX f;
        f.wFormatTag = tag;
        f.nChannels = channels;
        f.nSamplesPerSec = 44100;
        f.nBlockAlign = uint16_t(FrameBytes());
        f.nAvgBytesPerSec = 44100u * f.nBlockAlign;
        f.wBitsPerSample = bits;
        return f;
    }
};

// clang-format off
const StreamLayout kStreamLayouts[] = {
    {"8-bit mono", 1, 1, 8},    {"8-bit stereo", 1, 2, 8},
    {"16-bit mono", 1, 1, 16},  {"16-bit stereo", 1, 2, 16},
    {"24-bit mono", 1, 1, 24},  {"24-bit stereo", 1, 2, 24},
    {"32-bit stereo", 1, 2, 32}, {"float stereo", 3, 2, 32},
};
// Frame counts: whole blocks, and tails just under, at and over half a block.
const int kStreamFrames[] = {204 * 20, 204 * 20 + 101, 204 * 20 + 102, 204 * 3 + 203, 50};
// clang-format on

QString StreamWavePath()
{
    return TestFolder() + "/take.wav";
}

// Random data with loud and quiet stretches; float samples stay finite, some beyond full scale.
QByteArray StreamData(const StreamLayout& f, int frames, unsigned seed)
{
    // A fixed seed repeats the same bytes on each run, so a failing case can be run again.
    std::mt19937 rng(seed);
    QByteArray data(frames * f.FrameBytes(), '\0');
    // Tag 3 is IEEE float. Its samples are made as values, because random bytes with all exponent
    // bits set would be infinities or NaNs.
    if (f.tag == 3) {
        std::uniform_real_distribution<float> d(-1.5f, 1.5f);
        for (int i = 0; i + 4 <= data.size(); i += 4) {
            // The gain steps through 0, 0.5 and 1 every 4000 bytes: silence first, then values
            // within 0.75, then within 1.5, and round again.
            const float v = d(rng) * float((i / 4000) % 3) / 2.0f;
            std::memcpy(data.data() + i, &v, 4);
        }
        return data;
    }
    // Runs of 3000 bytes alternate between values 0 to 15 and 0 to 255, so a 16-bit sample in the
    // first run is at most 0x0F0F, or 3855.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i / 3000) % 2 ? rng() & 0xFF : rng() & 0x0F);
    return data;
}

std::vector<WAVEMARKER> StreamMarkers()
{
    std::vector<WAVEMARKER> markers(3);
    for (int i = 0; i < 3; ++i) {
        // The positions are 7, 1007 and 2007, so for the frame counts 50 and 815 the last two lie
        // beyond the count.
        markers[size_t(i)].position = 1000 * i + 7;
        std::snprintf(markers[size_t(i)].label, sizeof markers[size_t(i)].label, "mark %d", i);
    }
    return markers;
}

// The peak file of the wave as BuildFromWave makes it.
QByteArray WholeBuild(const QString& wave, const std::vector<WAVEMARKER>& markers)
{
    // Without this, a build that wrote nothing could pass off an earlier peak file as its result.
    QFile::remove(CWaveUtils::PeakFileNameOf(wave));
    const int count = int(markers.size());
    EXPECT_EQ(CPeakFile().BuildFromWave(wave, 0, 0, markers.data(), &count), 0);
    return ReadFileBytes(CWaveUtils::PeakFileNameOf(wave));
}

QStringList FilesOf(const QString& folder)
{
    // Sorting by name lets the tests compare the result with a literal list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

TEST(PeakStreamBuilder, GivesTheBytesOfAWholeBuildOfTheFinishedWave)
{
    const std::vector<WAVEMARKER> markers = StreamMarkers();
    const QString peakName = CWaveUtils::PeakFileNameOf(StreamWavePath());
    for (const StreamLayout& f : kStreamLayouts) {
        for (int frames : kStreamFrames) {
            SCOPED_TRACE(std::string(f.name) + ", frames " + std::to_string(frames));
            // The frame count doubles as the seed.
            const QByteArray data = StreamData(f, frames, unsigned(frames));
            ASSERT_TRUE(WavBuilder()
                            .Format(f.tag, f.channels, 44100, f.bits)
                            .Data(data)
                            .WriteTo(StreamWavePath()));
            const QByteArray expected = WholeBuild(StreamWavePath(), markers);
            // With the reference file gone, the comparison below can only be met by a file that
            // Commit put in place.
            QFile::remove(peakName);

            // Pieces of sizes that split frames and samples.
            CPeakStreamBuilder builder;
            ASSERT_TRUE(builder.Begin(peakName, f.Wave(), markers.data(), int(markers.size())));
            const int sizes[] = {1, 7, 4099, 2, 65536, 13};
            for (int at = 0, i = 0; at < data.size(); ++i) {
                // The last piece is cut to what remains. For 4080 frames of 16-bit mono, 8160
                // bytes, the cuts fall at 1, 8, 4107 and 4109, and the 65536 piece shrinks to
                // 4051.
                const int n = std::min<int>(sizes[i % 6], int(data.size()) - at);
                builder.Add(data.constData() + at, size_t(n));
                at += n;
            }
            ASSERT_TRUE(builder.Commit());
            EXPECT_EQ(ReadFileBytes(peakName).toHex(), expected.toHex());
            EXPECT_TRUE(CPeakFile().IsUpToDate(StreamWavePath(), peakName));
        }
    }
    // Checked once after all rounds, so a working file left behind by an earlier one would still
    // show here.
    EXPECT_EQ(FilesOf(TestFolder()), QStringList({"take.pkf", "take.wav"}));
}

TEST(PeakStreamBuilder, AnUnfinishedOrFailedBuildLeavesTheOldPeakFileAndNothingElse)
{
    const StreamLayout f = kStreamLayouts[3];
    const QByteArray data = StreamData(f, 204 * 1200, 3);  // 4800 peak bytes
    ASSERT_TRUE(
        WavBuilder().Format(f.tag, f.channels, 44100, f.bits).Data(data).WriteTo(StreamWavePath()));
    // The old file is made without markers while the first three builds below pass three, so it is
    // not made from the same input as theirs.
    const QByteArray old = WholeBuild(StreamWavePath(), {});
    const QString peakName = CWaveUtils::PeakFileNameOf(StreamWavePath());
    const std::vector<WAVEMARKER> markers = StreamMarkers();
    {
        SCOPED_TRACE("abandoned");
        CPeakStreamBuilder builder;
        ASSERT_TRUE(builder.Begin(peakName, f.Wave(), markers.data(), 3));
        builder.Add(data.constData(), size_t(data.size() / 2));
        builder.Abandon();
        // Commit after Abandon must report failure and must not bring the dropped build back.
        EXPECT_FALSE(builder.Commit());
    }
    {
        SCOPED_TRACE("destroyed unfinished");
        CPeakStreamBuilder builder;
        ASSERT_TRUE(builder.Begin(peakName, f.Wave(), markers.data(), 3));
        // All the data is in, so only the missing Commit separates this build from a finished one
        // when the destructor runs.
        builder.Add(data.constData(), size_t(data.size()));
    }
    {
        SCOPED_TRACE("a write that fails");
        // Declared before the builder, so it is destroyed after it and the limit still holds
        // during the builder's own clean-up.
        FileSizeLimit full(30000);  // the header fits, all the peaks do not
        CPeakStreamBuilder builder;
        // Begin may already fail under the limit, which is accepted too; if it succeeds, the
        // failed write has to surface in Commit.
        if (builder.Begin(peakName, f.Wave(), markers.data(), 3)) {
            builder.Add(data.constData(), size_t(data.size()));
            EXPECT_FALSE(builder.Commit());
        }
    }
    // Compared only after the three scopes have closed, so whatever the destructors do is covered
    // as well.
    EXPECT_EQ(ReadFileBytes(peakName).toHex(), old.toHex());
    EXPECT_EQ(FilesOf(TestFolder()), QStringList({"take.pkf", "take.wav"}));
    {
        SCOPED_TRACE("no file of its own beside a missing peak file");
        QFile::remove(peakName);
        CPeakStreamBuilder builder;
        ASSERT_TRUE(builder.Begin(peakName, f.Wave(), nullptr, 0));
        // 100 bytes are less than one block of 204 frames, so the builder is destroyed before a
        // first block is complete.
        builder.Add(data.constData(), 100);
    }
    EXPECT_EQ(FilesOf(TestFolder()), QStringList({"take.wav"}));
}

TEST(PeakStreamBuilder, AFolderThatRefusesNewFilesRefusesTheBuild)
{
    const QString folder = TestFolder() + "/locked";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder).isWritable()) GTEST_SKIP() << "running as a user that writes anywhere";
    CPeakStreamBuilder builder;
    // The refusal must come from Begin itself, before any data is added, and leave the builder
    // inactive so that Commit fails too.
    EXPECT_FALSE(builder.Begin(folder + "/take.pkf", kStreamLayouts[0].Wave(), nullptr, 0));
    EXPECT_FALSE(builder.IsActive());
    EXPECT_FALSE(builder.Commit());
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(FilesOf(folder).isEmpty());
}
