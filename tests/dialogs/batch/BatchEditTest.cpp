// The batch editor window: the preset combo by operation (not refilled by a second click on the
// same one), batch files and wave lists through the window, the operation's own window (never
// the Filter menu's, replaced on the next opening), and a run of a filter preset over three
// files, with the refusals before a run.
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/batch/BatchOperations.h"
#include "filters/effects/FileConversionFilter.h"
#include "platform/messages/StringTable.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>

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

TEST(BatchEdit, ThePresetComboFollowsTheOperation)
{
    CFileConversionFilter gain;
    gain.SavePreset("Half");
    auto editor = OpenEditor();
    QComboBox* combo = editor->PresetCombo();
    editor->SelectOperation(kBatchWaveToMp3);
    EXPECT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->currentText(), "128kBps");
    editor->SelectOperation(kBatchAiffToWave);  // a conversion keeps the combo
    EXPECT_EQ(combo->count(), 15);
    editor->SelectOperation(kBatchResample);
    EXPECT_EQ(combo->currentText(), "16bits, 44kHz, No Dither");
    editor->SelectOperation(0);
    EXPECT_EQ(ComboItems(combo), QStringList{"Half"});
    combo->setEditText("typed");
    editor->SelectOperation(0);  // the same operation again: not refilled
    EXPECT_EQ(combo->currentText(), "typed");
    editor->SelectOperation(kBatchAutoLevel);
    EXPECT_EQ(combo->currentIndex(), -1);
    editor->SelectOperation(kBatchNormalise);  // no filter object: empty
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
    EXPECT_TRUE(ShowedId(CBatchEdit::kIdCannotOpen));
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
    editor->SelectOperation(kBatchConcatenate);
    editor->OnOperationSettings();
    EXPECT_TRUE(ShowedId(CBatchEdit::kIdNoSettings));
}

TEST(BatchEdit, RunsAFilterPresetOverTheList)
{
    CFileConversionFilter half;
    half.SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(half.SavePreset("Half gain"), 1);
    auto editor = OpenEditor();
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(ShowedId(CBatchEdit::kIdNoOperation));
    editor->SelectOperation(0);
    TestMessages().Clear();
    editor->OnRunBatch();
    EXPECT_TRUE(ShowedId(CBatchEdit::kIdEmptyList));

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
    EXPECT_TRUE(ShowedId(CBatchEdit::kIdComplete));
    for (size_t i = 0; i < 3; ++i) {
        const QString result = TestFolder() + "/in/" + QString("abc"[i]) + "1.wav";
        const TestAudio out = ReadTestWav(result);
        ASSERT_EQ(out.samples.size(), originals[i].samples.size()) << result.toStdString();
        EXPECT_NEAR(RmsOf(out.Channel(0)) / RmsOf(originals[i].Channel(0)), 0.501, 0.01);
        EXPECT_EQ(ReadTestWav(paths[int(i)]).samples, originals[i].samples);
    }
    EXPECT_EQ(editor->BatchFilter(), nullptr);  // the run's filter went with the run
}
