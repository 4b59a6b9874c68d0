// tests/filters/composite/CompositePresetTest.cpp — what the composites hand their stages: the
// stage values of SetParams and LoadPreset, the stage sections of their preset files, EZ Forensics'
// file-type prefix, the middle stage its presets bring back and its multi-filter fallback, and EZ
// Enhancer's answer when no stage section loads.
#include "filters/basic/AdaptiveFilter.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/clicks/CrackleFilter.h"
#include "filters/composite/EzCleanFilter.h"
#include "filters/composite/EzClickFilter.h"
#include "filters/composite/EzEnhanceFilter.h"
#include "filters/composite/EzForensicFilter.h"
#include "filters/effects/CompressorFilter.h"
#include "filters/effects/EnhancerFilter.h"
#include "filters/effects/TubeFilter.h"
#include "filters/hum/AutoHumFilter.h"
#include "filters/noise/ContNoiseFilter.h"
#include "filters/frequency/FftGainFilter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace {

using Params = COvFilter::FilterParams;

// Saves a composite's own "Set" and loads it into a fresh one: what LoadPreset sets.
template <class Composite>
void LoadFromSaved(Composite& loaded, const Params& own)
{
    // The qualified calls below go to the base class and skip whatever the composite overrides, so
    // the file is written from the values as given, not from what the composite's own SetParams
    // would make of them.
    Composite saver;
    saver.COvFilter::SetParams(own);
    // The return codes run opposite ways: SavePreset answers 1 on success, LoadPreset answers 0. A
    // failing ASSERT leaves only this helper, so the check that called it still goes on to its
    // EXPECT lines.
    ASSERT_EQ(saver.COvFilter::SavePreset("Stage values"), 1);
    ASSERT_EQ(loaded.LoadPreset("Stage values"), 0);
}

struct StageCase {
    const char* name;
    // Builds its own filter and does its own expecting, so no filter state passes from one row to
    // the next.
    std::function<void()> check;
};

const StageCase kStageCases[] = {
    {"EZ Clean SetParams (10, 60, 1, 0)",
     [] {
         CEzCleanFilter f;
         // The third value, 1, shows up in all three click and noise stages: slot 5 of scratch and
         // crackle, slot 2 of noise. The fourth, 0, goes to slot 0 of the hum stage.
         f.SetParams({10, 60, 1, 0, 0, 0, 0, 0, 0, 0, 0});
         EXPECT_EQ(f.ScratchStage().GetParams(), (Params{10150, 7, 3, 0, 0, 1, 0, 0, 0, 0, 0}));
         EXPECT_EQ(f.CrackleStage().GetParams(), (Params{0, 13, 1, 0, 104, 1, 0, 0, 0, 0, 0}));
         EXPECT_EQ(f.NoiseStage().GetParams(), (Params{10, 250, 1, 4096, 50, 12, 2, 0, 0, 0, 0}));
         EXPECT_EQ(f.HumStage().GetParams()[0], 0);
     }},
    {"EZ Clean LoadPreset (10, 60, 7, 2)",
     [] {
         CEzCleanFilter f;
         LoadFromSaved(f, {10, 60, 7, 2, 9, 9, 9, 9, 9, 9, 9});
         EXPECT_EQ(f.ScratchStage().GetParams(), (Params{10150, 7, 3, 0, 0, 7, 0, 0, 0, 0, 0}));
         EXPECT_EQ(f.CrackleStage().GetParams(), (Params{0, 13, 1, 0, 104, 7, 0, 0, 0, 0, 0}));
         // The two ways in are not interchangeable: with the same leading 10 and 60, slot 1 of the
         // noise stage is 10 after a load, where the SetParams row above expects 250.
         EXPECT_EQ(f.NoiseStage().GetParams(), (Params{10, 10, 7, 4096, 50, 12, 2, 0, 0, 0, 0}));
         EXPECT_EQ(f.HumStage().GetParams()[0], 2);
         // The seven trailing 9s were saved but must come back as 0, since only the first four
         // values belong to this composite.
         EXPECT_EQ(f.GetParams(), (Params{10, 60, 7, 2, 0, 0, 0, 0, 0, 0, 0}));
     }},
    {"EZ Impulse SetParams, narrow crackle 500",
     [] {
         CEzClickFilter f;
         // The narrow crackle value is scaled differently on the two paths: 500 reaches slot 0 of
         // the narrow stage as 100 here, and as 50 in the LoadPreset row below.
         f.SetParams({400, 600, 0, 500, 0, 0, 0, 0, 0, 0, 0});
         EXPECT_EQ(f.ScratchStage().GetParams(), (Params{6050, 7, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
         EXPECT_EQ(f.CrackleStage().GetParams(), (Params{0, 13, 1, 0, 40, 0, 0, 0, 0, 0, 0}));
         EXPECT_EQ(f.NarrowStage().GetParams(), (Params{100, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
     }},
    {"EZ Impulse LoadPreset, narrow crackle 500",
     [] {
         CEzClickFilter f;
         LoadFromSaved(f, {400, 600, 1, 500, 0, 0, 0, 0, 0, 0, 0});
         EXPECT_EQ(f.NarrowStage().GetParams(), (Params{50, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
         EXPECT_EQ(f.ScratchStage().GetParams()[CClickFilter::kPredictAlways], 1);
     }},
    {"EZ Enhancer SetParams: exciter to the valve's mix, level to the input trim",
     [] {
         CEzEnhanceFilter f;
         // Snapshots taken before SetParams serve as the base of the expected blocks. Only the
         // slots the composite should write are replaced in them, so a change to another slot
         // fails the comparison too.
         const Params punchBefore = f.PunchStage().GetParams();
         const Params valveBefore = f.ValveStage().GetParams();
         f.SetParams({40, 7, -300, 200, -100, 5, 6, 7, 8, 9, 10});
         // The composite keeps its first seven values; the 7, 8, 9 and 10 in the last four slots
         // are dropped to 0.
         EXPECT_EQ(f.GetParams(), (Params{40, 7, -300, 200, -100, 5, 6, 0, 0, 0, 0}));
         Params valve = valveBefore;
         valve[CTubeFilter::kMix] = 40;
         valve[CTubeFilter::kLowCut] = -300;
         valve[CTubeFilter::kMidCut] = 200;
         valve[CTubeFilter::kHighCut] = -100;
         // The last two slots are expected at 0 whatever the snapshot held.
         valve[9] = valve[10] = 0;
         EXPECT_EQ(f.ValveStage().GetParams(), valve);
         Params punch = punchBefore;
         // This switch is expected at 1 even if the snapshot had it at 0, so SetParams has to set
         // it along with the trim.
         punch[CEnhancerFilter::kVariableFreq] = 1;
         punch[CEnhancerFilter::kInputTrim] = 7;
         EXPECT_EQ(f.PunchStage().GetParams(), punch);
     }},
    {"EZ Forensics SetParams: selector, output level, equaliser",
     [] {
         CEzForensicFilter f;
         // Unlike EZ Enhancer, this composite passes the values on to its stages and leaves its
         // own block as it was, so the block read here must still match after SetParams.
         const Params own = f.GetParams();
         f.SetParams({1, -35, 4096, 2000, 1500, 50, 0, 0, 0, 0, 0});
         EXPECT_TRUE(f.UsesContNoise());
         EXPECT_EQ(f.DynamicsStage().GetParams()[CCompressorFilter::kOutputLevel], -35);
         EXPECT_EQ(f.GetParams(), own);
     }},
};

TEST(CompositeStages, TakeTheValuesTheirCompositesGive)
{
    // An ASSERT failing inside a check ends that lambda only, so the remaining rows still run; the
    // trace tells which row a failure came from.
    for (const StageCase& c : kStageCases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(EzEnhanceFilter, PresetsLiveInTheStageSections)
{
    CEzEnhanceFilter saved;
    saved.SetParams({33, 12, -250, 150, 50, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(saved.SavePreset("Bright"), 1);
    // ReadParm looks in the section the filter currently points to, so the composite itself is
    // pointed at each section in turn to prove that one save wrote all three.
    for (const char* section : {"EzEnhance", "VirtualValve_2", "PunchAndCrunch_1"}) {
        saved.SetSectionName(section);
        saved.SetPresetFolder("EzEnhance");
        EXPECT_FALSE(saved.ReadParm("Bright", "Set").isEmpty()) << section;
    }
    saved.SetSectionName("EzEnhance");
    // Without the composite's own section the stage sections still give every control.
    CTubeFilter valve;
    // Stand-alone stage filters, given the composite's folder and its stage section names, build a
    // file that has no [EzEnhance] section. Both save under one preset name, so the second save
    // must leave the first one's section in place.
    valve.SetParams(saved.ValveStage().GetParams());
    valve.SetSectionName("VirtualValve_2");
    valve.SetPresetFolder("EzEnhance");
    ASSERT_EQ(valve.SavePreset("Stages only"), 1);
    CEnhancerFilter punch;
    punch.SetParams(saved.PunchStage().GetParams());
    punch.SetSectionName("PunchAndCrunch_1");
    punch.SetPresetFolder("EzEnhance");
    ASSERT_EQ(punch.SavePreset("Stages only"), 1);
    CEzEnhanceFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Stages only"), 0);
    // These values can only come from the stages: 33 is read back from the valve's mix, 12 from
    // the punch stage's input trim, and -250, 150 and 50 from the valve's three cuts.
    EXPECT_EQ(loaded.GetParams(), (Params{33, 12, -250, 150, 50, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(loaded.ValveStage().GetParams(), saved.ValveStage().GetParams());
    EXPECT_EQ(loaded.PunchStage().GetParams(), saved.PunchStage().GetParams());
    // Nothing of it in the file: not loaded.
    CEzEnhanceFilter none;
    EXPECT_EQ(none.LoadPreset("Never saved"), 1);
}

TEST(EzForensicFilter, PresetsCarryThePrefixAndTheThreeStages)
{
    CEzForensicFilter saved;
    // The prefix becomes part of the file name, so it has to be set before saving, and set again
    // on the filter that loads.
    saved.SetPrefix("~C4_");
    saved.SetParams({1, -45, 0, 60, 500, 50, 0, 0, 0, 0, 0});
    // SetParams takes the whole block, so the current values are read first and one slot is
    // changed. Selector 1 above made the noise stage the one in use, and so the one the preset
    // carries.
    Params noise = saved.NoiseStage().GetParams();
    noise[CContNoiseFilter::kAttenuation] = 77;
    saved.NoiseStage().SetParams(noise);
    ASSERT_EQ(saved.SavePreset("Hum call"), 1);
    EXPECT_TRUE(saved.GetPresetPath("Hum call").endsWith("/EzForensics/~C4_Hum call.pst"))
        << saved.GetPresetPath("Hum call").toStdString();
    EXPECT_TRUE(QFile::exists(saved.GetPresetPath("Hum call")));

    CEzForensicFilter loaded;
    loaded.SetPrefix("~C4_");
    ASSERT_EQ(loaded.LoadPreset("Hum call"), 0);
    EXPECT_EQ(loaded.NoiseStage().GetParams()[CContNoiseFilter::kAttenuation], 77);
    EXPECT_EQ(loaded.GetParams()[CEzForensicFilter::kOutputLevel], -45);
    // The spectrum count is a power of two derived from the spectral stage's size code: a code of
    // 4 gives 1 << 12, or 4096. The two must agree after a load.
    const int sizeCode = loaded.SpectralStage().GetParams()[CSpectralFilter::kSizeCode];
    EXPECT_EQ(loaded.GetParams()[CEzForensicFilter::kSpectrumCount], 1 << (sizeCode + 8));
    CEzForensicFilter otherType;  // another file type's list does not hold it
    otherType.SetPrefix("~A1_");
    EXPECT_EQ(otherType.LoadPreset("Hum call"), 1);
}

// The middle stage saved is the one a load picks and fills, however it was chosen: a fresh
// filter (adaptive, its own first value 10), a selector handed to SetParams, or a selector
// changed after a preset of the other kind was loaded.
TEST(EzForensicFilter, APresetBringsBackItsMiddleStage)
{
    struct Case {
        const char* name;
        int loadedFirst;  // -1: none; else the selector of a preset loaded before
        int selector;     // -1: SetParams is not called
    };
    const Case cases[] = {
        {"fresh filter", -1, -1},
        {"adaptive by SetParams", -1, 0},
        {"noise by SetParams", -1, 1},
        {"adaptive after a noise preset", 1, 0},
        {"noise after an adaptive preset", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEzForensicFilter saved;
        if (c.loadedFirst >= 0) {
            CEzForensicFilter writer;
            writer.SetParams({c.loadedFirst, 0, 0, 1000, 1000, 50, 0, 0, 0, 0, 0});
            // The composite's SetParams picks the stage but leaves its own block alone, so the
            // base call is needed to put the selector into that block as well before the save.
            writer.COvFilter::SetParams({c.loadedFirst, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            ASSERT_EQ(writer.SavePreset("Earlier"), 1);
            ASSERT_EQ(saved.LoadPreset("Earlier"), 0);
        }
        if (c.selector >= 0) saved.SetParams({c.selector, 0, 0, 1000, 1000, 50, 0, 0, 0, 0, 0});
        // Both middle stages get a recognisable value, 333 in one and 77 in the other, whichever
        // is in use, so the check at the end can tell that the right one was saved and filled.
        Params adaptive = saved.AdaptiveStage().GetParams();
        adaptive[CAdaptiveFilter::kLength] = 333;
        saved.AdaptiveStage().SetParams(adaptive);
        Params noise = saved.NoiseStage().GetParams();
        noise[CContNoiseFilter::kAttenuation] = 77;
        saved.NoiseStage().SetParams(noise);
        // The rows share this preset name, so a later row also relies on its save overriding what
        // the earlier row left in the file.
        ASSERT_EQ(saved.SavePreset("Middle"), 1);

        CEzForensicFilter loaded;
        // The loading filter starts on the opposite stage: if the saved one uses noise, this one
        // is set to adaptive. Without that, a load that never switched stages could still pass.
        loaded.SetParams({saved.UsesContNoise() ? 0 : 1, 0, 0, 1000, 1000, 50, 0, 0, 0, 0, 0});
        ASSERT_EQ(loaded.LoadPreset("Middle"), 0);
        EXPECT_EQ(loaded.UsesContNoise(), saved.UsesContNoise());
        if (saved.UsesContNoise())
            EXPECT_EQ(loaded.NoiseStage().GetParams()[CContNoiseFilter::kAttenuation], 77);
        else
            EXPECT_EQ(loaded.AdaptiveStage().GetParams()[CAdaptiveFilter::kLength], 333);
    }
}

TEST(EzForensicFilter, AMultiFilterChainPicksTheMiddleStage)
{
    struct Case {
        const char* chain;
        bool contNoise;
    };
    // The middle number of the chain decides: 30 selects the adaptive stage, 8 and 22 the noise
    // stage. The outer 36 and 25 stay the same.
    for (const Case c : {Case{"36,30,25", false}, Case{"36,8,25", true}, Case{"36,22,25", true}}) {
        SCOPED_TRACE(c.chain);
        CEzForensicFilter writer;
        // With the section redirected, the file holds a chain and no [EzForensics] section, which
        // is what makes LoadPreset fall back to the chain.
        writer.SetSectionName("Multifilter");
        writer.SetPresetFolder("EzForensics");
        const QString name = QStringLiteral("Chain %1").arg(c.chain);
        ASSERT_TRUE(writer.WriteParm(name, "Set", c.chain));
        CEzForensicFilter loaded;
        // Starts on the stage the chain does not ask for, so only a real switch passes.
        loaded.SetParams({c.contNoise ? 0 : 1, 0, 0, 1000, 1000, 50, 0, 0, 0, 0, 0});
        ASSERT_EQ(loaded.LoadPreset(name), 0);
        EXPECT_EQ(loaded.UsesContNoise(), c.contNoise);
        // Its own section is its own again: a save writes [EzForensics] beside the chain.
        ASSERT_EQ(loaded.SavePreset(name), 1);
        // The raw text is read because a filter sees just the section it points to. Had the load
        // left the section name on Multifilter, the save would have gone there and [EzForensics]
        // would be missing.
        QFile file(loaded.GetPresetPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("[EzForensics]"));
        EXPECT_TRUE(text.contains("[Multifilter]"));
    }
    CEzForensicFilter none;
    // With neither its own section nor a chain to fall back on, the load answers 1.
    EXPECT_EQ(none.LoadPreset("No such chain"), 1);
}

}  // namespace
