// tests/filters/factory/FilterFactoryTest.cpp — the tests of FilterFactory.
#include "tests/filters/framework/ProbeFilter.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/FilterTypeTables.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Asks the factory for a filter under every id the program lists, plus ids that have no filter,
// and checks both the answer and the object built. IdsToAsk gathers the ids, and each becomes a
// test of its own. The factory's table decides through IsBuilt which answer is expected, while
// kFilterKinds holds a separate record of what the built object must report. A kind the factory
// builds therefore needs a row in both tables. Two more tests check the order of the factory's
// table and the global stop request.
constexpr int kDerived = -1;  // history or look-ahead derived from the parameters in Begin

// The filter kinds the factory builds, as each one's constructor must leave it: the type id
// asked for, then section, title, the type GetType reports, history, look-ahead, priming.
struct FilterKind {
    // Unique within the table, because FindKind returns the first match.
    int type;
    const char* section;
    const char* title;
    // The reported type can differ from the one asked for: 7 reports 6, while 21 and 27 report 0.
    // A history or look-ahead of kDerived is not compared.
    int typeKept, history, lookahead;
    bool primes;
};
// clang-format off
const FilterKind kFilterKinds[] = {
    { 0, "FileConversions", "File Conversion",    0,  4096,     0,        false},
    { 2, "Averaging",       "Average",            2,  512,      0,        false},
    { 6, "Median",          "Median",             6,  1000,     0,        false},
    { 7, "Median",          "Median",             6,  1000,     0,        false},
    { 8, "ContinuousNoise", "Continuous Noise",   8,  kDerived, 0,        false},
    { 9, "None",            "None",               0,  0,        0,        false},
    {11, "BandPass",        "BandPass",           11, 0,        0,        false},
    {12, "HiPass",          "Hi Pass",            12, 0,        0,        false},
    {13, "Notch",           "Notch",              13, 32,       0,        false},
    {15, "Impulse",         "Impulse",            15, 1600,     1024,     false},
    {18, "DynamicNoise",    "Dynamic Noise",      18, 0,        0,        false},
    {19, "LowPass",         "LowPass",            19, 0,        0,        false},
    {20, "GraphicEq",       "Graphic Equalizer",  20, 32,       0,        false},
    {21, "Pitch",           "Pitch",              0,  64,       0,        false},
    {22, "HarmReject",      "Harmonic Reject",    22, kDerived, 0,        false},
    {23, "Reverb",          "Reverb",             23, kDerived, 0,        false},
    {24, "VirtualValve",    "Virtual Valve",      24, 0,        0,        false},
    {25, "Dynamics",        "Dynamics",           25, kDerived, 0,        false},
    {26, "Paragraphic",     "Paragraphic",        26, 64,       0,        true},
    {27, "None",            "MarkSilence",        0,  0,        0,        false},
    {29, "Blender",         "Channel Blender",    29, 0,        0,        false},
    {30, "Adaptive",        "Adaptive Speech",    30, 4095,     0,        false},
    {31, "Forensic",        "Brick Wall",         31, 4095,     0,        false},
    {33, "PunchAndCrunch",  "Punch and Crunch",   33, 0,        0,        false},
    {34, "Polynomial",      "Polynomial",         34, 0,        0,        false},
    {35, "Stretch",         "Stretch",            35, 0,        0,        false},
    {36, "Spectral",        "Spectral Filter",    36, kDerived, 0,        false},
    {37, "DeClipper",       "DeClipper",          37, kDerived, 1024,     false},
    {43, "EzImpulse",       "EzImpulse",          43, 1024,     1024,     false},
    {44, "Sweeper",         "Sweeper",            44, 64,       0,        false},
    {45, "DxPlugin",        "LADSPA PlugIn",      45, 0,        0,        false},
    {46, "GraphicEQ20",     "20 Band Graphic EQ", 46, 64,       0,        true},
    {47, "DSS",             "DSS",                47, kDerived, 0,        false},
    {49, "EzClean",         "EzClean",            49, 1024,     1024,     false},
    {50, "AutoHum",         "AutoHum",            50, 32,       0,        false},
    {51, "GraphicEQ30",     "30 Band Graphic EQ", 51, 64,       0,        true},
    {53, "Echo",            "Echo",               53, 0,        0,        false},
    {54, "NarrowCrackle",   "Narrow Crackle",     54, 800,      800,      false},
    {55, "EzEnhance",       "EzEnhancer",         55, 1024,     1024,     false},
    {57, "Phono",           "Phono Preamp",       57, 0,        0,        false},
    {58, "EzForensics",     "EzForensics",        58, kDerived, kDerived, false},
};
// clang-format on

const FilterKind* FindKind(int type)
{
    for (const FilterKind& kind : kFilterKinds)
        if (kind.type == type) return &kind;
    // Null tells the caller that the id has no row. Any other result points into the constant
    // table and stays valid throughout the run.
    return nullptr;
}

bool IsBuilt(int type)
{
    const FilterEntry* row = FindFilterEntry(type);
    // A row alone is not enough: an id can have a row with another outcome, and then the test
    // expects one of the answers without a new filter.
    return row != nullptr && row->outcome == FilterOutcome::kBuild;
}

// Every id worth asking: both type lists, the filter kinds, the answered ids without a filter,
// and ids nothing knows.
std::vector<int> IdsToAsk()
{
    // A set, because the lists overlap and a repeated id would produce two tests with the same
    // name, which GoogleTest does not accept.
    std::set<int> ids{1, 3, 4, 5, 10, 14, 16, 17, 32, 56, -3, 59, 1000};
    for (const FILTERTYPEINFO& row : BatchOperationTypes()) ids.insert(row.type);
    for (const FILTERTYPEINFO& row : MultiFilterTypes()) ids.insert(row.type);
    for (const FilterKind& kind : kFilterKinds) ids.insert(kind.type);
    return {ids.begin(), ids.end()};
}

std::string IdName(const testing::TestParamInfo<int>& info)
{
    // GoogleTest does not allow a minus sign in a test name, so -3 becomes "minus3".
    return info.param < 0 ? "minus" + std::to_string(-info.param) : std::to_string(info.param);
}

class CreateFilterById : public testing::TestWithParam<int> {};

TEST_P(CreateFilterById, BuildsItsKindOrAnswersAsTheFactoryTableSays)
{
    const int type = GetParam();
    CProbeFilter callersValue;
    // Starts at a real object and not at null, so the test can tell three answers apart: pointer
    // untouched, pointer set to null, and pointer set to a new filter.
    COvFilter* filter = &callersValue;
    const int result = CreateFilter(type, &filter);
    // Takes ownership only if the factory replaced the pointer. callersValue lives on the stack
    // and must never be deleted; a null pointer is harmless here.
    std::unique_ptr<COvFilter> owned(filter != &callersValue ? filter : nullptr);

    if (IsBuilt(type)) {
        const FilterKind* kind = FindKind(type);
        // Must come before the kind is used below, as an id the factory builds may lack a row in
        // kFilterKinds.
        ASSERT_NE(kind, nullptr) << "a factory row for a kind the lists do not know";
        ASSERT_EQ(result, 1);
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->GetType(), kind->typeKept);
        EXPECT_EQ(owned->GetSectionName(), kind->section);
        EXPECT_EQ(owned->GetTitle(), kind->title);
        // A derived length depends on the parameters and is worked out in Begin, which this test
        // does not call.
        if (kind->history != kDerived) {
            EXPECT_EQ(owned->GetHistoryLength(), kind->history);
        }
        if (kind->lookahead != kDerived) {
            EXPECT_EQ(owned->GetLookahead(), kind->lookahead);
        }
        EXPECT_EQ(owned->PrimeWithSilence() != 0, kind->primes);
        // A successful build must not show the user a message.
        EXPECT_TRUE(TestMessages().Shown().empty());
    } else if (type == 3 || type == 5 || type == 16) {
        // Success without a filter: the result is 1, but the caller's pointer is left alone. A
        // result of 1 therefore does not prove that a new object exists.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(filter, &callersValue);
        EXPECT_TRUE(TestMessages().Shown().empty());
    } else if (type == 32) {  // normalising belongs to the document
        EXPECT_EQ(result, 1);
        // Unlike the ids above, this one clears the caller's pointer.
        EXPECT_EQ(filter, nullptr);
        EXPECT_TRUE(TestMessages().Shown().empty());
    } else {  // unknown, an operation without a filter, or a filter not built yet
        EXPECT_EQ(result, 0);
        EXPECT_EQ(filter, &callersValue);
        // An ASSERT, because the next lines read element 0. Exactly one message may appear for a
        // failed request.
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        EXPECT_EQ(TestMessages().Texts()[0], "Error: No filter is selected to run. Try Again");
        // The mask leaves only the button bits, so other style bits, such as an icon, do not
        // affect the check.
        EXPECT_EQ(TestMessages().Shown()[0].style & Msg::ButtonsMask, unsigned(Msg::Ok));
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypeIds, CreateFilterById, testing::ValuesIn(IdsToAsk()), IdName);

TEST(FilterFactory, RowsAreAscendingKnownKindsWithMakers)
{
    // Starts below zero so that type 0 is accepted as the first row.
    int previous = -1;
    for (const FilterEntry& row : FilterTable()) {
        SCOPED_TRACE(row.type);
        // Strictly greater, which rules out duplicates as well as a wrong order.
        EXPECT_GT(row.type, previous);
        previous = row.type;
        // Compares addresses: the lookup must return the row in the table itself, not a copy or
        // another row with equal values.
        EXPECT_EQ(FindFilterEntry(row.type), &row);
        // Only rows that build need a maker and a known kind; the other outcomes create no object.
        if (row.outcome == FilterOutcome::kBuild) {
            EXPECT_NE(row.make, nullptr);
            EXPECT_NE(FindKind(row.type), nullptr);
        }
    }
    EXPECT_EQ(FindFilterEntry(28), nullptr);  // the multi-filter has no filter object
}

TEST(FilterFactory, StopProcessingRaisesTheStopRequestOnly)
{
    // The flag is global and could still be set by an earlier test. Cleared first, a 1 afterwards
    // can only come from the call.
    g_bAbort = 0;
    // Compared with its own earlier value, so the test does not depend on whether a run counts as
    // active.
    const int running = g_bRunActive;
    StopProcessing();
    EXPECT_EQ(g_bAbort.load(), 1);
    EXPECT_EQ(g_bRunActive, running);
    // Cleared again so that later tests in the same process do not start with a pending stop
    // request.
    g_bAbort = 0;
}

}  // namespace
