// tests/filters/framework/OvFilterTest.cpp — the tests of OvFilter.
#include "ProbeFilter.h"
#include "engine/ShellServices.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/MemoryPresetList.h"
#include "platform/profile/Profile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Params = COvFilter::FilterParams;
// The ends that out-of-range results are held to in the sample table: 1e12 gives kIntMax and -1e12
// gives kIntMin.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// ---- per-sample conventions --------------------------------------------------------------------

// Sets the program-wide channel switches for one case and restores them afterwards.
class ChannelSwitches {
public:
    // The initialiser list copies the old switches before the body overwrites them, so the order
    // matters.
    ChannelSwitches(bool left, bool right) : m_left(g_bLeftOnly), m_right(g_bRightOnly)
    {
        g_bLeftOnly = left;
        g_bRightOnly = right;
    }
    // Runs at the end of each case's scope, also when a fatal check leaves the test early, so no
    // case inherits another's switches.
    ~ChannelSwitches()
    {
        g_bLeftOnly = m_left;
        g_bRightOnly = m_right;
    }

private:
    bool m_left, m_right;
};

// One call of OutputSample with the modes it runs under: the input sample, the filter's unrounded
// result for it and the sample that must come out.
struct SampleCase {
    const char* name;
    bool bypass, leftOnly, rightOnly, keepResidue;
    int channel;
    int32_t input;
    double filtered;
    int32_t expected;
};

constexpr int L = COvFilter::kLeftChannel;
constexpr int R = COvFilter::kRightChannel;
constexpr int M = COvFilter::kMonoChannel;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// clang-format off
const SampleCase kSampleCases[] = {
    // name                               byp    left   right  resid  ch  input     filtered  expected
    {"positive result truncates down",    false, false, false, false, L,  100,      3.99,     3},
    {"negative result truncates up",      false, false, false, false, R,  100,      -3.99,    -3},
    {"mono result",                       false, false, false, false, M,  0,        -0.5,     0},
    {"bypass writes the input",           true,  false, false, false, L,  1234,     -77.0,    1234},
    {"bypass wins over keep-residue",     true,  false, false, true,  R,  1234,     -77.0,    1234},
    {"left-only: left is processed",      false, true,  false, false, L,  500,      20.5,     20},
    {"left-only: right passes",           false, true,  false, false, R,  500,      20.5,     500},
    {"right-only: left passes",           false, false, true,  false, L,  -500,     20.5,     -500},
    {"right-only: right is processed",    false, false, true,  false, R,  -500,     20.5,     20},
    {"both flags: left passes",           false, true,  true,  false, L,  7,        1.0,      7},
    {"both flags: right passes",          false, true,  true,  false, R,  8,        1.0,      8},
    {"mono ignores left-only",            false, true,  false, false, M,  9,        2.5,      2},
    {"mono ignores right-only",           false, false, true,  false, M,  9,        2.5,      2},
    {"residue: input minus truncated",    false, false, false, true,  L,  10,       3.5,      7},
    {"residue of a negative result",      false, false, false, true,  L,  10,       -3.5,     13},
    {"residue on a passed channel",       false, true,  false, true,  R,  10,       3.5,      10},
    {"residue on the processed channel",  false, true,  false, true,  L,  10,       3.5,      7},
    {"beyond 24 bits left to WriteSample",false, false, false, false, L,  0,        9e6,      9000000},
    {"huge result saturates",             false, false, false, false, L,  0,        1e12,     kIntMax},
    {"huge negative result saturates",    false, false, false, false, L,  0,        -1e12,    kIntMin},
    {"residue saturates",                 false, false, false, true,  L,  kIntMin,  1e12,     kIntMin},
    {"NaN result gives 0",                false, false, false, false, L,  55,       kNaN,     0},
};
// clang-format on

TEST(OvFilter, OutputSampleAppliesThePerSampleConventions)
{
    for (const SampleCase& c : kSampleCases) {
        SCOPED_TRACE(c.name);
        // The globals must be set before SetChannelFlags reads them below. The object lives to the
        // end of the loop body and then puts the old values back.
        ChannelSwitches switches(c.leftOnly, c.rightOnly);
        CProbeFilter filter;
        filter.SetBypass(c.bypass);
        filter.SetChannelFlags(g_bLeftOnly, g_bRightOnly);
        filter.SetKeepResidue(c.keepResidue);
        // The result is cut toward zero before the residue is taken: with input 10, a result of
        // 3.5 becomes 3 and leaves 7, while -3.5 becomes -3 and leaves 13. On a passed or bypassed
        // channel the input comes out even when the residue is asked for.
        EXPECT_EQ(filter.OutputSample(c.input, c.filtered, c.channel), c.expected);
    }
}

// Feeds the same input and result to a plain probe and a residue probe. One gives the truncated
// result and the other the input minus that same value, so the sum is exact: for 10 and 3.5 it is
// 3 + 7.
TEST(OvFilter, ResidueAndFilteredOutputAddUpToTheInput)
{
    CProbeFilter filtered;
    CProbeFilter residue;
    residue.SetKeepResidue(true);
    // A fixed seed starts the generator at the same point in each run.
    std::mt19937 random(1234);
    // The range of a signed 24-bit sample. With a gain of at most 1.5 the result stays near 12.6
    // million and the residue near 21 million, far inside 32 bits, so saturation never spoils the
    // sum.
    std::uniform_int_distribution<int32_t> sample(-8388608, 8388607);
    std::uniform_real_distribution<double> gain(-1.5, 1.5);
    for (int i = 0; i < 10'000; ++i) {
        const int32_t in = sample(random);
        const double result = in * gain(random);
        // The index alternates between left and right, so both channels are covered.
        const int channel = COvFilter::ChannelOfSample(i, 2);
        // A fatal check stops at the first mismatch instead of reporting up to ten thousand of
        // them.
        ASSERT_EQ(
            filtered.OutputSample(in, result, channel) + residue.OutputSample(in, result, channel),
            in)
            << "input " << in << " result " << result;
    }
}

// In interleaved stereo the even indexes are left and the odd ones right, so 7 is right. With one
// channel the index does not matter.
TEST(OvFilter, ChannelOfSampleFollowsTheInterleaving)
{
    EXPECT_EQ(COvFilter::ChannelOfSample(0, 1), COvFilter::kMonoChannel);
    EXPECT_EQ(COvFilter::ChannelOfSample(5, 1), COvFilter::kMonoChannel);
    EXPECT_EQ(COvFilter::ChannelOfSample(0, 2), COvFilter::kLeftChannel);
    EXPECT_EQ(COvFilter::ChannelOfSample(7, 2), COvFilter::kRightChannel);
}

// ---- construction and parameters ----------------------------------------------------------

TEST(OvFilter, NewFilterHasNoHistoryLookaheadOrPrimingAndPlaceholderNames)
{
    // Without an identity the probe never calls SetIdentity, so the values seen are the base's
    // own.
    CProbeFilter bare(false);
    EXPECT_EQ(bare.GetType(), 0);
    EXPECT_EQ(bare.GetSectionName(), "None");
    EXPECT_EQ(bare.GetTitle(), "None");
    EXPECT_EQ(bare.GetHistoryLength(), 0);
    EXPECT_EQ(bare.GetLookahead(), 0);
    EXPECT_EQ(bare.PrimeWithSilence(), 0);
    EXPECT_EQ(bare.GetParams(), Params{});
    EXPECT_FALSE(bare.Changed());
    EXPECT_EQ(bare.GetDialog(), nullptr);

    CProbeFilter named;
    EXPECT_EQ(named.GetType(), CProbeFilter::kType);
    EXPECT_EQ(named.GetSectionName(), "Probe");
    EXPECT_EQ(named.GetTitle(), "Probe Filter");
    // Until something redirects it, the folder is named after the section.
    EXPECT_TRUE(named.GetFolderPath().endsWith("/Probe"));
}

TEST(OvFilter, SetParamsStoresTheElevenValuesInOrderAndMarksTheDesignStale)
{
    CProbeFilter filter;
    // The eleven values differ and include both ends of the 32-bit range, so a swapped, lost or
    // narrowed one shows up.
    const Params values{-1, 2, -3, 4, 0x7fffffff, 6, 7, 8, 9, 10, int32_t(0x80000000)};
    EXPECT_EQ(filter.SetParams(values), 0);
    EXPECT_EQ(filter.GetParams(), values);
    EXPECT_TRUE(filter.Changed());

    // The flag is still set from the first call, so it is cleared to prove that the second call
    // sets it again.
    filter.ClearChanged();
    filter.SetParams(values);  // the same values again still count as a change
    EXPECT_TRUE(filter.Changed());
}

TEST(OvFilter, SectionAndFolderRedirectsLeaveTheSectionNameAlone)
{
    CProbeFilter filter;
    // Only the place where presets are kept moves; the name given by the identity still answers
    // GetSectionName.
    filter.SetSectionName("Chain_1");
    EXPECT_EQ(filter.GetSectionName(), "Probe");
    EXPECT_TRUE(filter.GetFolderPath().endsWith("/Chain_1"));
    // The preset folder wins over the redirected section name. Resetting it falls back to
    // "Chain_1", not to the original "Probe".
    filter.SetPresetFolder("Chain");
    EXPECT_TRUE(filter.GetFolderPath().endsWith("/Chain"));
    filter.ResetPresetFolder();
    EXPECT_TRUE(filter.GetFolderPath().endsWith("/Chain_1"));
}

// ---- dialog binding ---------------------------------------------------------------------------

class FakeDialog final : public IFilterDialogLink {
public:
    // Keeps the pointer for comparison only; the tests never read through it, so it may outlive
    // the filter.
    void SetFilter(COvFilter* filter) override { boundFilter = filter; }
    void EnableEdits(bool) override {}
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    bool IsWindowOpen() const override { return windowOpen; }
    // Counts the calls and reports the window as closed from then on, so a repeated close would
    // show as a count of 2.
    void DestroyWindow() override
    {
        ++destroyCalls;
        windowOpen = false;
    }

    COvFilter* boundFilter = nullptr;
    bool windowOpen = true;
    int destroyCalls = 0;
};

// Binding works both ways: the filter stores the dialog and hands itself to it through SetFilter.
TEST(OvFilter, BindingADialogHandsItTheFilter)
{
    FakeDialog dialog;
    CProbeFilter filter;
    filter.SetDialog(&dialog);
    EXPECT_EQ(filter.GetDialog(), &dialog);
    EXPECT_EQ(dialog.boundFilter, &filter);

    filter.SetDialog(nullptr);
    EXPECT_EQ(filter.GetDialog(), nullptr);
    EXPECT_EQ(dialog.boundFilter, &filter);  // unbinding does not reach the dialog
}

// One way a filter can end. The window is closed just when the filter is chain-owned, still bound
// and the window is open; each other row of the table breaks one of these conditions.
struct OwnerCase {
    const char* name;
    bool chainOwned, windowOpen, bound;
    int destroyCalls;
};
// clang-format off
const OwnerCase kOwnerCases[] = {
    {"chain-owned with open dialog closes it",   true,  true,  true,  1},
    {"dialog-owned leaves the window alone",     false, true,  true,  0},
    {"chain-owned with closed window",           true,  false, true,  0},
    {"chain-owned after unbinding",              true,  true,  false, 0},
};
// clang-format on

TEST(OvFilter, DestroyingAChainOwnedFilterClosesItsOpenDialog)
{
    for (const OwnerCase& c : kOwnerCases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block so that it outlives the filter, whose destructor may
        // call it, and so that the count can be read afterwards.
        FakeDialog dialog;
        dialog.windowOpen = c.windowOpen;
        {
            CProbeFilter filter;
            filter.SetDialog(&dialog);
            filter.SetChainOwned(c.chainOwned);
            // The dialog was bound first, so this row tests that a dropped dialog is forgotten,
            // not one that was never set.
            if (!c.bound) filter.SetDialog(nullptr);
        }
        EXPECT_EQ(dialog.destroyCalls, c.destroyCalls);
    }
}

// ---- presets ----------------------------------------------------------------------------------

// Answers the preset-name question from a script; without answers it cancels.
class OvScriptedPrompt final : public IPresetNamePrompt {
public:
    // Installs itself as the prompt and keeps the one it replaces, so the script applies for as
    // long as the object lives.
    explicit OvScriptedPrompt(std::vector<QString> answers) : m_answers(std::move(answers))
    {
        m_previous = SetPresetNamePrompt(this);
    }
    // Puts the earlier prompt back so that no pointer to this object remains. Nested prompts must
    // end in reverse order, which block scopes ensure.
    ~OvScriptedPrompt() override { SetPresetNamePrompt(m_previous); }
    // Uses up one answer per call, first one first. When none is left it returns false and leaves
    // the name as it was.
    bool AskPresetName(QString& name) override
    {
        if (m_answers.empty()) return false;
        name = m_answers.front();
        m_answers.erase(m_answers.begin());
        return true;
    }

private:
    std::vector<QString> m_answers;
    IPresetNamePrompt* m_previous = nullptr;
};

// Gives each preset test a preset root inside the test folder, so files are written and listed
// there.
class OvFilterPresets : public testing::Test {
protected:
    // The path setting must be written before a filter looks for its presets. The folder is made
    // here so that listing it works before the first save; if that fails, the test body is
    // skipped.
    void SetUp() override
    {
        const QString root = TestFolder() + "/presets";
        settings::kPresetPath.Write(root);
        ASSERT_TRUE(QDir().mkpath(root + "/Probe"));
    }
    // Builds the path by hand from root, section name and extension, which checks the filter's own
    // path against an independent one.
    QString PresetFile(const QString& name) const
    {
        return TestFolder() + "/presets/Probe/" + name + ".pst";
    }
    QStringList PresetFiles() const
    {
        return QDir(TestFolder() + "/presets/Probe").entryList(QDir::Files);
    }
    static const Params kValues;
};
// Distinct values with negatives and a zero, so a lost sign or a shifted position is noticed.
const Params OvFilterPresets::kValues{11, -22, 33, 0, 55, 66, 77, 88, 99, 1000, -2000};

TEST_F(OvFilterPresets, SavedParametersLoadIntoAnotherFilterOfTheKind)
{
    CProbeFilter saver;
    saver.SetParams(kValues);
    // Mind the opposite conventions: saving returns 1 for success, loading returns 0.
    EXPECT_EQ(saver.SavePreset("Warm"), 1);
    ASSERT_TRUE(QFile::exists(PresetFile("Warm")));

    CProbeFilter loader;
    EXPECT_EQ(loader.LoadPreset("Warm"), 0);
    EXPECT_EQ(loader.GetParams(), kValues);
    // A load marks the design stale, as SetParams does.
    EXPECT_TRUE(loader.Changed());
    EXPECT_EQ(loader.GetLastPreset(), "Warm");
}

TEST_F(OvFilterPresets, AShortSetGivesOnlyTheLeadingParameters)
{
    CProbeFilter filter;
    // Written directly, since SavePreset would store all eleven values and this case needs six.
    ASSERT_TRUE(filter.WriteParm("Short", "Set", "7,8,9,10,11,12"));
    filter.SetParams(kValues);
    ASSERT_EQ(filter.LoadPreset("Short"), 0);
    // The first six come from the file; the last five, from 77 on, are still those of kValues.
    const Params expected{7, 8, 9, 10, 11, 12, 77, 88, 99, 1000, -2000};
    EXPECT_EQ(filter.GetParams(), expected);
}

TEST_F(OvFilterPresets, FailedLoadsChangeNothing)
{
    CProbeFilter filter;
    filter.SetParams(kValues);
    // SetParams has set the flag, so it must be cleared for the final check to say anything about
    // the loads.
    filter.ClearChanged();
    ASSERT_TRUE(filter.WriteParm("NoSet", "Other", "5,6,7,8,9,10"));  // a file without "Set"
    EXPECT_EQ(filter.LoadPreset("Missing"), 1);
    EXPECT_EQ(filter.LoadPreset("NoSet"), 1);
    EXPECT_EQ(filter.LoadPreset(""), 1);

    MemoryPresetList combo;
    combo.AddName("NoSet");
    combo.SetText("NoSet");  // typed, nothing selected
    EXPECT_EQ(filter.LoadSelectedPreset(combo), 1);

    EXPECT_EQ(filter.GetParams(), kValues);
    EXPECT_FALSE(filter.Changed());
}

TEST_F(OvFilterPresets, EmptyNamesAreRefusedWithoutTouchingFiles)
{
    CProbeFilter filter;
    // One real preset exists, so a wrongly deleted file would change the list just as a wrongly
    // added one would.
    filter.SavePreset("Keep");
    const QStringList before = PresetFiles();
    EXPECT_EQ(filter.SavePreset(""), 0);
    EXPECT_EQ(filter.DeletePreset(QString()), 0);
    EXPECT_EQ(PresetFiles(), before);
}

// Deleting by name asks nothing, so the recorder must hold no message at the end. Asking is left
// to the deletion that goes through a preset list.
TEST_F(OvFilterPresets, DeletePresetRemovesTheFileWithoutAsking)
{
    CProbeFilter filter;
    filter.SavePreset("Default");
    filter.SavePreset("Old");
    EXPECT_EQ(filter.DeletePreset("Old"), 1);
    EXPECT_EQ(filter.DeletePreset("Default"), 1);  // not protected by name
    EXPECT_TRUE(PresetFiles().isEmpty());
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(OvFilterPresets, DefaultPresetRoundTripThroughTheCombo)
{
    CProbeFilter filter;
    MemoryPresetList combo;
    filter.SetParams(kValues);
    // The result 1 means that no values were loaded, so the parameters must stay as set.
    EXPECT_EQ(filter.LoadDefaultPreset(combo), 1);  // adds and selects "Default", no file yet
    ASSERT_EQ(combo.CurrentIndex(), combo.FindName("Default"));
    EXPECT_EQ(filter.GetParams(), kValues);

    EXPECT_EQ(filter.SaveDefaultPreset(combo), 1);
    CProbeFilter other;
    MemoryPresetList otherCombo;
    // The second filter starts with an empty list of its own. The file now exists, so the load
    // returns 0 and "Default" is listed once.
    EXPECT_EQ(other.LoadDefaultPreset(otherCombo), 0);
    EXPECT_EQ(other.GetParams(), kValues);
    EXPECT_EQ(otherCombo.Count(), 1);
}

TEST_F(OvFilterPresets, SavePresetAsSavesUnderTheAnsweredNameOnly)
{
    CProbeFilter filter;
    filter.SetParams(kValues);
    MemoryPresetList combo;
    // This text must not become the file name; only the prompt's answer may.
    combo.SetText("Typed");
    {
        // An empty script acts as Cancel. The block ends before the next prompt is made, so each
        // restores the right predecessor.
        OvScriptedPrompt cancel({});
        EXPECT_EQ(filter.SavePresetAs(combo), 0);
        EXPECT_TRUE(PresetFiles().isEmpty());
    }
    OvScriptedPrompt answer({"Bright"});
    EXPECT_EQ(filter.SavePresetAs(combo), 1);
    EXPECT_TRUE(QFile::exists(PresetFile("Bright")));
    EXPECT_EQ(combo.CurrentText(), "Bright");

    CProbeFilter loader;
    // Loading goes by the selection, so a result of 0 also shows that saving selected "Bright" and
    // did not just display it.
    EXPECT_EQ(loader.LoadSelectedPreset(combo), 0);
    EXPECT_EQ(loader.GetParams(), kValues);
}

}  // namespace
