// tests/dialogs/batch/BatchEditTest.cpp — the batch editor window: the preset combo by operation
// (not refilled by a second click on the same one), batch files and wave lists through the window,
// the operation's own window (never the Filter menu's, replaced on the next opening), and a run of
// a filter preset over three files, with the refusals before a run.
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/batch/BatchOperations.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "filters/effects/FileConversionFilter.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowFit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

namespace {

std::unique_ptr<CBatchEdit> OpenEditor()
{
    auto editor = std::make_unique<CBatchEdit>();
    EXPECT_TRUE(editor->InitDialog());
    return editor;
}

QStringList ComboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

bool ShowedId(int id)
{
    for (const QString& text : TestMessages().Texts())
        if (text == LoadStringId(id)) return true;
    return false;
}

}  // namespace

TEST(BatchEdit, TheOperationListIsTheTypeTable)
{
    auto editor = OpenEditor();
    const QListWidget* list = editor->Operations();
    const std::span<const FILTERTYPEINFO> rows = BatchOperationTypes();
    ASSERT_EQ(list->count(), int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(list->item(int(i))->text(), QString::fromLatin1(rows[i].name));
        editor->SelectOperation(rows[i].type);
        EXPECT_EQ(list->currentRow(), int(i));
    }
}

TEST(BatchEdit, ThePresetComboFollowsTheOperation)
{
    CFileConversionFilter gain;
    gain.SavePreset("Half");
    auto editor = OpenEditor();
    QComboBox* combo = editor->PresetCombo();
    editor->SelectOperation(FilterType::kConvertWaveToMp3);
    EXPECT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->currentText(), "128kBps");
    editor->SelectOperation(FilterType::kConvertAiffToWave);  // a conversion keeps the combo
    EXPECT_EQ(combo->count(), 15);
    editor->SelectOperation(FilterType::kChangeFormat);
    EXPECT_EQ(combo->currentText(), "16bits, 44kHz, No Dither");
    editor->SelectOperation(0);
    EXPECT_EQ(ComboItems(combo), QStringList{"Half"});
    combo->setEditText("typed");
    editor->SelectOperation(0);  // the same operation again: not refilled
    EXPECT_EQ(combo->currentText(), "typed");
    editor->SelectOperation(FilterType::kAutoLevel);
    EXPECT_EQ(combo->currentIndex(), -1);
    editor->SelectOperation(FilterType::kNormalise);  // no filter object: empty
    EXPECT_EQ(combo->count(), 0);
}

TEST(BatchEdit, BatchFilesAndWaveListsLoadThroughTheWindow)
{
    auto editor = OpenEditor();
    editor->SelectOperation(19);
    editor->PresetCombo()->setEditText("Gentle");
    editor->AddFiles({TestFolder() + "/a.wav", TestFolder() + "/b.wav"});
    const QString path = TestFolder() + "/set.fbt";
    ASSERT_TRUE(editor->SaveBatchTo(path));
    auto other = OpenEditor();
    ASSERT_TRUE(other->LoadBatchFrom(path));
    EXPECT_EQ(other->Settings().type, 19);
    EXPECT_EQ(other->Settings().preset, "Gentle");
    EXPECT_EQ(other->Settings().files, editor->Settings().files);

    // A damaged file: string 140, the list unchanged; another header: silently ignored.
    QFile cut(TestFolder() + "/cut.fbt");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(WriteBatchFile(editor->Settings()).left(60));
    cut.close();
    TestMessages().Clear();
    EXPECT_FALSE(other->LoadBatchFrom(TestFolder() + "/cut.fbt"));
    EXPECT_TRUE(ShowedId(kStringCannotOpenInUse));
    EXPECT_EQ(other->Files()->count(), 2);
    TestMessages().Clear();
    QFile wav(TestFolder() + "/other.fbt");
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF....WAVE");
    wav.close();
    EXPECT_FALSE(other->LoadBatchFrom(TestFolder() + "/other.fbt"));
    EXPECT_TRUE(TestMessages().Texts().empty());

    QByteArray list("Wavor WaveList Ver 1.00 1997", 29);
    list.resize(192, '\0');
    QByteArray record("c.wav");
    record.resize(524, '\0');
    QFile wls(TestFolder() + "/list.wls");
    ASSERT_TRUE(wls.open(QIODevice::WriteOnly));
    wls.write(list + record);
    wls.close();
    ASSERT_TRUE(other->LoadBatchFrom(TestFolder() + "/list.wls"));
    EXPECT_EQ(other->Settings().files, QStringList{TestFolder() + "/c.wav"});
}

// A batch file an earlier version saved for its "DirectX Filters" operation: the file keeps the
// operation's type id, so it loads into the operation now shown as the LADSPA plug-ins.
TEST(BatchEdit, AnOldPlugInBatchLoadsAsTheLadspaOperation)
{
    const auto text = [](const QByteArray& bytes) { return char(bytes.size()) + bytes; };
    const auto number = [](auto value) {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);  // little-endian
    };
    QByteArray old =
        text("WAVOR32 BATCH FILE VER 1.00 1999") + number(int32_t(45)) + number(int32_t(0));
    for (double seconds : {3.0, 3.0, 0.0, 999.0}) old += number(seconds);
    old +=
        text("Echo chain") + number(int32_t(1)) + text(QFile::encodeName(TestFolder() + "/a.wav"));
    QFile file(TestFolder() + "/old.fbt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    auto editor = OpenEditor();
    ASSERT_TRUE(editor->LoadBatchFrom(file.fileName()));
    EXPECT_EQ(editor->Settings().type, 45);
    EXPECT_EQ(editor->Settings().preset, "Echo chain");
    ASSERT_NE(editor->Operations()->currentItem(), nullptr);
    EXPECT_EQ(editor->Operations()->currentItem()->text(), "LADSPA Plugins");
}

TEST(BatchEdit, TheOperationsWindowIsTheEditorsOwn)
{
    auto editor = OpenEditor();
    editor->OpenFilterDialog(19, "Low Pass Filter");
    QPointer<QWidget> first = editor->BatchFilterWindow();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->windowTitle(), "Low Pass Filter");
    editor->OpenFilterDialog(12, "High Pass Filter");  // the previous one goes with its filter
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(editor->BatchFilterWindow(), nullptr);
    EXPECT_EQ(editor->BatchFilter()->GetType(), 12);
    TestMessages().Clear();
    editor->SelectOperation(FilterType::kConcatenate);
    editor->OnOperationSettings();
    EXPECT_TRUE(ShowedId(kStringNoFilterSettings));
}

TEST(BatchEdit, RunsAFilterPresetOverTheList)
{
    CFileConversionFilter half;
    half.SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(half.SavePreset("Half gain"), 1);
    auto editor = OpenEditor();
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(ShowedId(kStringBatchNoOperation));
    editor->SelectOperation(0);
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(ShowedId(kStringBatchListEmpty));

    QDir().mkpath(TestFolder() + "/in");
    QStringList paths;
    std::vector<TestAudio> originals;
    for (const char* name : {"a", "b", "c"}) {
        const QString path = TestFolder() + "/in/" + name + ".wav";
        originals.push_back(
            MakeTestAudio({SumOfTones({{440, 0.4}}, 3000), SumOfTones({{550, 0.4}}, 3000)}));
        ASSERT_TRUE(WriteTestWav(path, originals.back()));
        paths << path;
    }
    editor->AddFiles(paths);
    editor->PresetCombo()->setEditText("half");
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(ShowedId(kStringBatchComplete));
    for (size_t i = 0; i < 3; ++i) {
        const QString result = TestFolder() + "/in/" + QString("abc"[i]) + "1.wav";
        const TestAudio out = ReadTestWav(result);
        ASSERT_EQ(out.samples.size(), originals[i].samples.size()) << result.toStdString();
        EXPECT_NEAR(RmsOf(out.Channel(0)) / RmsOf(originals[i].Channel(0)), 0.501, 0.01);
        EXPECT_EQ(ReadTestWav(paths[int(i)]).samples, originals[i].samples);
    }
    EXPECT_EQ(editor->BatchFilter(), nullptr);  // the run's filter went with the run
}

namespace {

// Stereo 16-bit tone files at a rate, in <test>/in.
QString ToneFile(const QString& name, int rate, int frames = 6000)
{
    QDir().mkpath(TestFolder() + "/in");
    const QString path = TestFolder() + "/in/" + name;
    EXPECT_TRUE(WriteTestWav(
        path, MakeTestAudio({SumOfTones({{440, 0.4}}, frames), SumOfTones({{550, 0.4}}, frames)},
                            16, rate)));
    return path;
}

// A file named as a wave that holds none.
QString UnreadableFile(const QString& name)
{
    const QString path = TestFolder() + "/in/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(400, 'x'));
    return path;
}

QString ProbeSampleRate(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                            "stream=sample_rate,codec_name", "-of", "csv=p=0", path});
    probe.waitForFinished(-1);
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
}

}  // namespace

// EZ Forensics takes its preset in its own window: the box only says so, and the run uses the
// window the user set up instead of looking the instruction up as a preset name.
TEST(BatchEdit, EzForensicsRunsAsItsWindowWasSetUp)
{
    const QString path = ToneFile("a.wav", 44100);
    auto editor = OpenEditor();
    editor->AddFiles({path});
    editor->SelectOperation(FilterType::kEzForensics);
    EXPECT_EQ(editor->PresetCombo()->currentText(),
              "Double Click EzForensics Filter to select preset");
    editor->OnOperationSettings();  // the user opens the filter's window and sets it up
    ASSERT_NE(editor->BatchFilterWindow(), nullptr);
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{LoadStringId(kStringBatchComplete)});
    const TestAudio out = ReadTestWav(TestFolder() + "/in/a1.wav");
    EXPECT_EQ(out.samples.size(), ReadTestWav(path).samples.size());
}

// A file that cannot be read ends the batch with one message naming it and its cause, after the
// files before it were done (a 48 kHz wave among them, encoded at its own rate by the lame
// program the preferences choose by default); no "complete" follows.
TEST(BatchEdit, AnUnreadableFileEndsTheBatchNamedOnceAfterA48kHzFile)
{
    struct Case {
        const char* name;
        int type;
        QString preset;
        QString firstOutput;  // relative to <test>/in
    };
    const Case cases[] = {
        {"filter", 0, "half", "a1.wav"},
        {"wave to MP3", FilterType::kConvertWaveToMp3, QString(), "a1.mp3"},
    };
    CFileConversionFilter half;
    half.SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(half.SavePreset("Half gain"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder() + "/in").removeRecursively();
        const QString first = ToneFile("a.wav", 48000);
        const QString bad = UnreadableFile("bad.wav");
        auto editor = OpenEditor();
        editor->AddFiles({first, bad});
        editor->SelectOperation(c.type);
        if (!c.preset.isEmpty()) editor->PresetCombo()->setEditText(c.preset);
        TestMessages().Clear();
        editor->OnRunBatch();
        const std::vector<QString> shown = TestMessages().Texts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].startsWith(LoadStringId(kStringBatchError).trimmed()))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(bad));
        CWaveBuffer reader(4096, 4096);
        const int code = reader.OpenForRead(bad, true);
        ASSERT_NE(code, kWaveOk);
        const QString cause = FormatString1(LoadStringId(CWaveUtils::ErrorStringId(code)), bad);
        EXPECT_TRUE(shown[0].contains(cause)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("1 of 2 files were done"));
        EXPECT_FALSE(shown[0].contains("free disk space"));
        const QString output = TestFolder() + "/in/" + c.firstOutput;
        ASSERT_TRUE(QFileInfo::exists(output));
        if (c.type == FilterType::kConvertWaveToMp3) {
            EXPECT_TRUE(ProbeSampleRate(output).startsWith("mp3,48000"))
                << ProbeSampleRate(output).toStdString();
        }
    }
}

// A filter batch shows the file being processed and the count; its Cancel stops the run.
TEST(BatchEdit, AFilterBatchShowsItsProgressWithCancel)
{
    CFileConversionFilter half;
    half.SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(half.SavePreset("Half gain"), 1);
    QStringList paths;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) paths << ToneFile(name, 44100, 200000);
    auto editor = OpenEditor();
    editor->AddFiles(paths);
    editor->SelectOperation(0);
    editor->PresetCombo()->setEditText("half");
    QString label;
    QStringList fit;
    QTimer::singleShot(0, editor.get(), [&] {
        auto* progress = editor->findChild<QProgressDialog*>();
        if (!progress) return;
        label = progress->labelText();
        fit = WindowFitProblems(*progress);  // its title too, beside the frame's buttons
        progress->cancel();
    });
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_EQ(label, "Processing file 1 of 3:\na.wav");
    EXPECT_EQ(fit, QStringList());
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/in/b1.wav"));  // stopped in the first
    EXPECT_EQ(editor->findChild<QProgressDialog*>(), nullptr);
}
