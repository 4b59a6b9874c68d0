// tests/dialogs/batch/BatchPluginRunTest.cpp — the batch editor's operations that work beside the
// filter block loop, run through the window: the plug-in filter (45) running a saved chain of the
// real adapter library over WAVs made by sox and compared with sox's own LADSPA effect; gain
// normalisation (32) behind its warning; the sample-rate change (48) at the format the combo shows.
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/batch/BatchOperations.h"
#include "dialogs/filter/PlugInsWindow.h"
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/Moniker.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "shell/AdapterLoader.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The adapter library bound as the program binds it, with only the delay plug-ins to find.
struct BatchPluginLibrary {
    QByteArray oldPath = qgetenv("LADSPA_PATH");
    std::unique_ptr<CFxlinkLoader> loader;
    BatchPluginLibrary()
    {
        const QString folder = TestFolder() + "/ladspa";
        QDir().mkpath(folder);
        QFile::link("/usr/lib/ladspa/delay.so", folder + "/delay.so");
        qputenv("LADSPA_PATH", QFile::encodeName(folder));
        loader = std::make_unique<CFxlinkLoader>(QFileInfo(FXLINK_LIBRARY).absolutePath());
    }
    ~BatchPluginLibrary()
    {
        loader.reset();
        qputenv("LADSPA_PATH", oldPath);
    }
};

// Makes the window's chain the library's first plug-in, enabled at its defaults.
bool BatchPluginChainOfFirst(CDirectXEnum& window)
{
    ComPtr<IDxPluginEnumerator> plugins;
    CallCreatePluginEnumerator(plugins.Receive(), nullptr);
    ComPtr<IDxPluginList> list;
    if (window.Engine()) window.Engine()->GetPluginList(list.Receive());
    if (!plugins || !list || plugins->GetCount() < 1) return false;
    ComPtr<IMoniker> first;
    plugins->GetMoniker(first.Receive(), 0);
    list->Clear();
    const int32_t at = list->Add(first.Get());
    ComPtr<IDxPlugin> plugin;
    if (at >= 0) list->GetPlugin(plugin.Receive(), at);
    if (!plugin) return false;
    plugin->SetEnabled(kComTrue);
    return true;
}

// Mono 16-bit noise made by sox.
QString BatchPluginNoise(const QString& name)
{
    const QString path = TestFolder() + "/in/" + name;
    QDir().mkpath(TestFolder() + "/in");
    return QProcess::execute("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", path, "synth",
                                     "0.3", "whitenoise", "vol", "0.5"}) == 0
               ? path
               : QString();
}

bool BatchPluginShowed(int id)
{
    const QString text = LoadStringId(id);
    for (const QString& shown : TestMessages().Texts())
        if (shown == text) return true;
    return false;
}

std::unique_ptr<CBatchEdit> BatchPluginEditor(const QStringList& files)
{
    auto editor = std::make_unique<CBatchEdit>();
    EXPECT_TRUE(editor->InitDialog());
    editor->AddFiles(files);
    return editor;
}

}  // namespace

TEST(BatchPluginRun, ThePluginFilterRunsASavedChainOverEveryFileLikeSox)
{
    BatchPluginLibrary library;
    ASSERT_TRUE(library.loader->IsLoaded());
    QStringList paths;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) paths << BatchPluginNoise(name);
    ASSERT_FALSE(paths.contains(QString()));
    auto editor = BatchPluginEditor(paths);
    // The chain is set up in the editor's own plug-in window and kept under a name.
    editor->OpenFilterDialog(FilterType::kPlugIns, "LADSPA Plugins");
    auto* window = dynamic_cast<CDirectXEnum*>(editor->BatchFilterWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(BatchPluginChainOfFirst(*window));
    ASSERT_TRUE(window->SaveChain("Echo at defaults"));
    window->close();

    editor->SelectOperation(FilterType::kPlugIns);
    editor->PresetCombo()->setEditText("echo");
    ASSERT_FALSE(editor->Destination().useFolder);  // results beside their sources
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(BatchPluginShowed(kStringBatchComplete));
    EXPECT_FALSE(BatchPluginShowed(kStringBatchError));
    for (const QString& in : paths) {
        SCOPED_TRACE(in.toStdString());
        const QString out =
            QFileInfo(in).absolutePath() + "/" + QFileInfo(in).completeBaseName() + "1.wav";
        const QString ref = TestFolder() + "/ref.wav";
        ASSERT_EQ(
            QProcess::execute("sox", {"-D", in, ref, "ladspa", "delay.so", "delay_5s", "1", "0.5"}),
            0);
        const TestAudio expected = ReadTestWav(ref), result = ReadTestWav(out);
        // The file comes out whole, followed by what the delay's tail gave at the end.
        ASSERT_GE(result.samples.size(), expected.samples.size());
        for (size_t i = 0; i < expected.samples.size(); ++i)
            ASSERT_NEAR(result.samples[i], expected.samples[i], 1) << i;
    }
    EXPECT_EQ(editor->BatchFilter(), nullptr);  // the run's filter and window went with it
    // The plug-in windows go before the library does.
    editor.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(BatchPluginRun, NormalisingAsksFirstAndTheRateChangeTakesTheCombosFormat)
{
    QDir().mkpath(TestFolder() + "/in");
    const TestAudio quiet = MakeTestAudio({SumOfTones({{440.0, 0.25}}, 6000)});
    const QString path = TestFolder() + "/in/a.wav";
    ASSERT_TRUE(WriteTestWav(path, quiet));
    auto editor = BatchPluginEditor({path});
    editor->SelectOperation(FilterType::kNormalise);
    TestMessages().Answer({Msg::IdCancel});
    editor->OnRunBatch();
    EXPECT_EQ(ReadTestWav(path).samples, quiet.samples);  // cancelled: untouched
    TestMessages().Answer({Msg::IdOk});
    editor->OnRunBatch();
    int32_t peak = 0;
    for (const int32_t s : ReadTestWav(path).samples) peak = std::max(peak, std::abs(s));
    EXPECT_GE(peak, 32766);

    editor->SelectOperation(FilterType::kChangeFormat);
    editor->PresetCombo()->setCurrentIndex(0);  // 8 bits, 11025 Hz, flat dither
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(BatchPluginShowed(kStringBatchComplete));
    const TestAudio out = ReadTestWav(TestFolder() + "/in/a1.wav");
    EXPECT_EQ(out.rate, 11025);
    EXPECT_EQ(out.bits, 8);
    EXPECT_NEAR(out.Frames(), 1500, 2);
}
