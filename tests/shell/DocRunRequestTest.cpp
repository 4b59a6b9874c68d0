// tests/shell/DocRunRequestTest.cpp — what the audio document hands the run driver for a filter
// run (CWavorDoc::MakeRunRequest) on real documents of generated WAVs: the range (the whole file
// or the selection, on frame starts), the channel mode (the source's own, the one asked for, the
// multi-filter chain's) and the switches of the two modes.
#include "document/WavorDoc.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterBlockLoop.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A chain that says which mode its last stage needs; it runs nothing.
class ModeChain final : public IFilterChainRun {
public:
    explicit ModeChain(ChannelMode mono, ChannelMode stereo) : m_mono(mono), m_stereo(stereo) {}
    bool CreateBuffers(CWaveBuffer&, CWaveBuffer&) override { return false; }
    void SetChannelFlags(bool, bool) override {}
    void SetRunContext(const FilterRunContext&) override {}
    bool BeginFilters() override { return false; }
    bool ProcessChain() override { return false; }
    bool EndFilters() override { return false; }
    void DeleteBuffers() override {}
    ChannelMode RunChannelMode(int sourceChannels) const override
    {
        return sourceChannels == 2 ? m_stereo : m_mono;
    }

private:
    ChannelMode m_mono, m_stereo;
};

using M = ChannelMode;
constexpr uint32_t kEnd = kRunToDataEnd;  // nothing selected: the whole file
const ModeChain kWideningChain(M::kMonoToStereo, M::kLeftOnly);

struct RequestCase {
    const char* name;
    int channels;
    bool singleFile, sync;
    uint32_t selStart, selEnd;  // bytes the view's selection gives
    ChannelMode asked;
    const ModeChain* chain;
    uint32_t start, end;  // bytes the request runs over (end exclusive; kEnd: to the data's end)
    ChannelMode mode;
    bool selective;
};
constexpr uint32_t kRequestFrames = 12000;
// clang-format off
const RequestCase kRequestCases[] = {
    // the range: 16-bit frames of 2 bytes (mono) or 4 bytes (stereo)
    {"stereo, whole file",                 2, false, false, 0,     0,     M::kBySource, nullptr, 0,     kEnd,  M::kStereo,     false},
    {"stereo, selection on frames",        2, false, false, 4000,  20000, M::kBySource, nullptr, 4000,  20000, M::kStereo,     false},
    {"stereo, selection to the last sample", 2, false, false, 4000,  48000, M::kBySource, nullptr, 4000,  48000, M::kStereo,     false},
    {"stereo, empty selection inside",     2, false, false, 4000,  4000,  M::kBySource, nullptr, 4000,  4000,  M::kStereo,     false},
    {"stereo, selection inside frames",    2, false, false, 4003,  20002, M::kBySource, nullptr, 4000,  20000, M::kStereo,     false},
    {"mono, whole file",                   1, false, false, 0,     0,     M::kBySource, nullptr, 0,     kEnd,  M::kMonoToMono, false},
    {"mono, selection inside frames",      1, false, false, 4003,  20001, M::kBySource, nullptr, 4002,  20000, M::kMonoToMono, false},
    // the channel mode: the source's own, the one asked for, the chain's over either
    {"stereo, asked L+R",                  2, false, false, 0,     0,     M::kSum,      nullptr, 0,     kEnd,  M::kSum,        false},
    {"stereo, asked stereo (left only)",   2, false, false, 0,     0,     M::kStereoLeft, nullptr, 0,   kEnd,  M::kStereoLeft, false},
    {"mono, asked mono to stereo",         1, false, false, 0,     0,     M::kMonoToStereo, nullptr, 0, kEnd,  M::kMonoToStereo, false},
    {"stereo, the chain narrows",          2, false, false, 0,     0,     M::kBySource, &kWideningChain, 0, kEnd, M::kLeftOnly,   false},
    {"mono, the chain widens",             1, false, false, 0,     0,     M::kBySource, &kWideningChain, 0, kEnd, M::kMonoToStereo, false},
    {"the chain over an asked mode",       2, false, false, 0,     0,     M::kSum,      &kWideningChain, 0, kEnd, M::kLeftOnly,   false},
    // the switches: a selective run only with two files in sync
    {"two files in sync",                  2, false, true,  4000,  20000, M::kBySource, nullptr, 4000,  20000, M::kStereo,     true},
    {"single file in sync",                2, true,  true,  4000,  20000, M::kBySource, nullptr, 4000,  20000, M::kStereo,     false},
    {"single file, whole file",            2, true,  false, 0,     0,     M::kBySource, nullptr, 0,     kEnd,  M::kStereo,     false},
};
// clang-format on

TEST(DocRunRequest, RangeChannelModeAndSwitchesAsTheDocumentHasThem)
{
    for (const RequestCase& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        const int index = int(&c - kRequestCases);
        const QString folder = TestFolder() + QString("/request_%1").arg(index);
        ASSERT_TRUE(QDir().mkpath(folder));
        ProgramFrame program(ProgramFrame::Views::Selection, QString("temp_%1").arg(index));
        program.shell.singleFile = c.singleFile;
        const QString path = folder + "/take.wav";
        const std::vector<double> tone(kRequestFrames, 0.25);
        const TestAudio in =
            MakeTestAudio(std::vector<std::vector<double>>(size_t(c.channels), tone));
        ASSERT_TRUE(WriteTestWav(path, in));
        auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        doc->SetSyncMode(c.sync);
        auto* view = dynamic_cast<SelectionView*>(doc->GetView());
        ASSERT_NE(view, nullptr);
        view->pane.selStart = c.selStart;
        view->pane.selEnd = c.selEnd;

        const DocRunRequest request = doc->MakeRunRequest(c.asked, c.chain);
        EXPECT_EQ(request.source, &doc->Source());
        EXPECT_EQ(request.source->GetChannels(), c.channels) << "the format is read";
        EXPECT_EQ(request.source->GetDataLength(), kRequestFrames * 2 * uint32_t(c.channels));
        EXPECT_EQ(request.start, c.start);
        EXPECT_EQ(request.end, c.end);
        EXPECT_EQ(request.channelMode, c.mode);
        EXPECT_EQ(request.singleFile, c.singleFile);
        EXPECT_EQ(request.selective, c.selective);
        EXPECT_TRUE(request.destination.isEmpty());

        // The block loop runs over what the document said, not over program-wide state.
        const QString output = folder + "/out.wav";
        const FilterRunRequest loop = request.BlockLoopRequest(output, c.sync);
        EXPECT_EQ(loop.source, request.source);
        EXPECT_EQ(loop.destination, output);
        EXPECT_EQ(loop.preview, c.sync);
        EXPECT_EQ(loop.rangeStart, c.start);
        EXPECT_EQ(loop.rangeEnd, c.end);
        EXPECT_EQ(loop.channelMode, c.mode);
        EXPECT_EQ(loop.selective, c.selective);
    }
}

// The request names the destination the document already has; the driver makes one otherwise.
TEST(DocRunRequest, NamesTheDocumentsDestination)
{
    ProgramFrame program(ProgramFrame::Views::Selection, "temp_destination");
    const QString path = TestFolder() + "/take.wav";
    ASSERT_TRUE(WriteTestWav(path, MakeTestAudio({std::vector<double>(1000, 0.1)})));
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    const QString destination = TestFolder() + "/dest.wav";
    doc->SetDestination(destination, false);
    EXPECT_EQ(doc->MakeRunRequest(ChannelMode::kBySource, nullptr).destination, destination);
}

}  // namespace
