// tests/dialogs/filter/PlugInsWindowRunTest.cpp — the DirectX plug-in window end to end on real
// program objects and the real libFxlink30.so: the window opened by its menu command, LADSPA
// plug-ins added through the library's insert dialog and set on their generated pages, runs over
// 8-, 16-, 24-bit and float WAVs compared with the input and with sox's ladspa effect, effect
// tails, chains kept as presets, closing during a run, and the window without the library.
#include "engine/RunGlobals.h"
#include "tests/dialogs/filter/PlugInsWindowDriver.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>

#include <cmath>

namespace {

struct DirectXFormatCase {
    const char* name;
    QStringList soxFormat;
};
const DirectXFormatCase kDirectXFormats[] = {
    {"8-bit", {"-b", "8", "-e", "unsigned-integer"}},
    {"16-bit", {"-b", "16", "-e", "signed-integer"}},
    {"24-bit", {"-b", "24", "-e", "signed-integer"}},
    {"float", {"-b", "32", "-e", "floating-point"}},
};

}  // namespace

TEST(DirectXRun, TheChainRunsOverEveryFormatLikeSoxsLadspaEffect)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Engine(), nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier", "Simple Delay Line"});
    ASSERT_EQ(DirectXPart<QListWidget>(window, "ChainCheckList")->count(), 2);
    DirectXPart<QListWidget>(window, "ChainCheckList")->item(1)->setCheckState(Qt::Unchecked);
    DirectXSetPlugin(window, 0, {});  // the amplifier at unity gain, the delay off

    for (const DirectXFormatCase& c : kDirectXFormats) {
        SCOPED_TRACE(c.name);
        const QString in = DirectXNoiseWav(QString("in-%1.wav").arg(c.name), c.soxFormat, 2);
        ASSERT_FALSE(in.isEmpty());
        const DirectXWavData input = ReadDirectXWavData(in);
        const DirectXWavData output = DirectXRunOver(program, window, in);
        ASSERT_EQ(output.samples.size(), input.samples.size());
        // A unity chain changes nothing (a float file to within the program's 24-bit form).
        double worst = 0;
        for (size_t i = 0; i < input.samples.size(); ++i)
            worst = std::max(worst, std::fabs(output.samples[i] - input.samples[i]));
        EXPECT_LE(worst, input.isFloat ? 0.5 : 0.0);
    }

    DirectXSetPlugin(window, 0, {"0.5"});
    for (const DirectXFormatCase& c : kDirectXFormats) {
        SCOPED_TRACE(c.name);
        const QString in = DirectXNoiseWav(QString("mono-%1.wav").arg(c.name), c.soxFormat, 1);
        const QString ref = TestFolder() + QString("/ref-%1.wav").arg(c.name);
        ASSERT_EQ(QProcess::execute("sox", {"-D", in, ref, "ladspa", "amp.so", "amp_mono", "0.5"}),
                  0);
        const DirectXWavData expected = ReadDirectXWavData(ref);
        const DirectXWavData output = DirectXRunOver(program, window, in);
        ASSERT_EQ(output.samples.size(), expected.samples.size());
        double worst = 0;
        for (size_t i = 0; i < expected.samples.size(); ++i)
            worst = std::max(worst, std::fabs(output.samples[i] - expected.samples[i]));
        EXPECT_LE(worst, 1.0);
    }
}

TEST(DirectXRun, ADelaysTailComesOutWholeAndALongOneStopsAfterTwoDrains)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Simple Delay Line"});
    DirectXSetPlugin(window, 0, {"0.1", "1"});  // 0.1 s, fully wet
    const QString in = DirectXNoiseWav("in.wav", {"-b", "16"}, 1, 0.5);
    const DirectXWavData input = ReadDirectXWavData(in);
    DirectXWavData output = DirectXRunOver(program, window, in);
    ASSERT_EQ(output.samples.size(), input.samples.size() + 4410);
    EXPECT_TRUE(
        std::equal(input.samples.begin(), input.samples.end(), output.samples.begin() + 4410));

    // A 1 s delay after 2 s of noise: a 1 s tail, more than the two engine outputs of 32,768
    // bytes (16,384 mono 16-bit samples each) that finishing a run drains.
    DirectXSetPlugin(window, 0, {"1", "1"});
    const QString longer = DirectXNoiseWav("longer.wav", {"-b", "16"}, 1, 2.0);
    const DirectXWavData longInput = ReadDirectXWavData(longer);
    output = DirectXRunOver(program, window, longer);
    ASSERT_EQ(output.samples.size(), longInput.samples.size() + 2 * 16384);
    EXPECT_TRUE(std::equal(longInput.samples.begin(), longInput.samples.begin() + 2 * 16384 + 44100,
                           output.samples.begin() + 44100));
}

TEST(DirectXRun, AStereoPluginOnAMonoFileFailsTheRun)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Stereo Amplifier"});
    DirectXSetPlugin(window, 0, {});
    const QString in = DirectXNoiseWav("mono.wav", {"-b", "16"}, 1);
    const DirectXWavData output = DirectXRunOver(program, window, in);
    EXPECT_TRUE(output.samples.empty());
    // The chain is as it was: the plug-in is still enabled.
    EXPECT_EQ(DirectXPart<QListWidget>(window, "ChainCheckList")->item(0)->checkState(),
              Qt::Checked);
}

TEST(DirectXRun, ChainsArePresetsByNameAndDefaultComesBack)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier"});
    ASSERT_TRUE(window->SaveChain("Zeta"));
    DirectXAddPlugins(window, {"Simple Delay Line"});
    ASSERT_TRUE(window->SaveChain("Alpha"));
    window->close();  // "Default" is saved as the window closes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFile::exists(CDirectXEnum::StateFilePath()));

    window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    auto* list = DirectXPart<QListWidget>(window, "ChainCheckList");
    EXPECT_EQ(list->count(), 2);  // "Default" came back
    // The box is sorted; choosing "Zeta" loads that chain, whatever its place in the store.
    QComboBox* combo = window->PresetCombo();
    const int zeta = combo->findText("Zeta");
    ASSERT_GE(zeta, 0);
    combo->setCurrentIndex(zeta);
    emit combo->activated(zeta);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Mono Amplifier");

    TestMessages().Answer({Msg::IdYes});
    combo->setCurrentIndex(combo->findText("Alpha"));
    window->OnDeleteChainPreset();
    EXPECT_LT(combo->findText("Alpha"), 0);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_LT(window->PresetCombo()->findText("Alpha"), 0);  // stays gone
}

TEST(DirectXRun, WithoutTheLibraryTheWindowOpensAndClosesWritingNothing)
{
    DirectXProgram program(false);
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Engine(), nullptr);
    EXPECT_EQ(window->PresetCombo()->count(), 0);
    const QString in = DirectXNoiseWav("in.wav", {"-b", "16"}, 1);
    EXPECT_TRUE(DirectXRunOver(program, window, in).samples.empty());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(CDirectXEnum::StateFilePath()));
}

TEST(DirectXRun, QuittingWithTheWindowOpenReleasesEverything)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier"});
    DirectXSetPlugin(window, 0, {"0.5"});
    // The frame goes with the window open; the library is freed after it (ASan checks the rest).
}

// A plug-in added in the window is switched on: a -6 dB amplifier added and run gives the input
// times 0.501 within one step, with no tick set. With every plug-in off the run says so and
// writes nothing.
TEST(DirectXRun, AnAddedPluginRunsAndARunWithEveryPluginOffSaysSo)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier"});
    auto* list = DirectXPart<QListWidget>(window, "ChainCheckList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->setCurrentRow(0);
    DirectXTicks(window);
    auto* gain = DirectXPart<QLineEdit>(window, "Edit0");
    ASSERT_NE(gain, nullptr);
    const double factor = std::pow(10.0, -6.0 / 20.0);  // 0.501187
    gain->setText(QString::number(factor, 'f', 6));
    emit gain->editingFinished();
    DirectXTicks(window);

    const QString in = DirectXNoiseWav("mono.wav", {"-b", "16"}, 1);
    const DirectXWavData input = ReadDirectXWavData(in);
    TestMessages().Clear();
    const DirectXWavData output = DirectXRunOver(program, window, in);
    ASSERT_EQ(output.samples.size(), input.samples.size());
    double worst = 0;
    for (size_t i = 0; i < input.samples.size(); ++i)
        worst = std::max(worst, std::fabs(output.samples[i] - input.samples[i] * factor));
    EXPECT_LE(worst, 1.0);
    EXPECT_TRUE(TestMessages().Texts().empty());

    list->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(DirectXRunOver(program, window, in).samples.empty());
    bool told = false;
    for (const QString& text : TestMessages().Texts()) told = told || text.contains("switched off");
    EXPECT_TRUE(told);
}

namespace {

// Records each message with whether a run (and so its progress window) was under way.
class RunStateAtMessage final : public IMessageBoxHandler {
public:
    int Show(const MessageRequest& request) override
    {
        texts.push_back(request.text);
        duringRun.push_back(g_bRunActive != 0);
        return Msg::IdOk;
    }
    std::vector<QString> texts;
    std::vector<bool> duringRun;
};

}  // namespace

// Run on an empty list says so before the run starts: no "Filtering 0%" progress window stands
// behind the message, and nothing is written.
TEST(DirectXRun, AnEmptyListIsToldBeforeTheRunStarts)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(DirectXPart<QListWidget>(window, "ChainCheckList")->count(), 0);
    const QString in = DirectXNoiseWav("mono.wav", {"-b", "16"}, 1);
    RunStateAtMessage seen;
    IMessageBoxHandler* previous = SetMessageBoxHandler(&seen);
    const DirectXWavData output = DirectXRunOver(program, window, in);
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(output.samples.empty());
    ASSERT_EQ(seen.texts.size(), 1u);
    EXPECT_TRUE(seen.texts[0].contains("plug-in list is empty")) << seen.texts[0].toStdString();
    EXPECT_FALSE(seen.duringRun[0]) << "the message came from inside the run";
}
