// The fast-edit history window offscreen: its lines follow the active document's cut list, a
// click chooses the level heard and shown, a discard from the first line keeps the recording,
// a click with no audio window empties it, an edit made on an earlier line replaces the lines
// after it, and closing it is remembered.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "document/HistoryDlg.h"
#include "platform/ui/ToolWindow.h"

#include <QListWidget>

#include <gtest/gtest.h>

TEST(HistoryDlg, LinesFollowTheCutListAndClicksChooseLevels)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("take.wav", kWaveKinds[1]);
    CWavorDoc* doc = program.OpenSelecting(path, 400, 800);
    ASSERT_NE(doc, nullptr);
    auto* dialog = new CHistoryDlg(program.frame);
    HoldToolWindow(dialog, g_pHistoryDlg);
    dialog->show();
    doc->m_source.ShowEditHistory(false);
    doc->m_source.ShowEditHistory(true);
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_TRUE(dialog->List()->item(0)->text().startsWith("Open: take.ses, "));
    program.Run(DocCmd::kCut);   // Cut
    program.Run(DocCmd::kMute);  // Mute
    ASSERT_EQ(dialog->List()->count(), 3);
    EXPECT_TRUE(dialog->List()->item(1)->text().startsWith("Cut, 00:00.0"));
    EXPECT_EQ(dialog->List()->currentRow(), 2);

    const uint32_t edited = doc->GetView()->SourcePane().GetLength();
    dialog->List()->setCurrentRow(0);  // the unedited recording
    EXPECT_EQ(doc->m_source.GetEditIndex(), 0);
    EXPECT_EQ(doc->GetView()->SourcePane().GetLength(), edited + 400);
    EXPECT_EQ(dialog->List()->item(2)->background().color(), QColor(192, 192, 192));
    EXPECT_NE(dialog->List()->item(0)->background().color(), QColor(192, 192, 192));

    TestMessages().Answer({Msg::IdYes});
    dialog->OnDoubleClick(0);  // discards from line 1: the "Open" entry stays
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(TestMessages().Texts().back().startsWith("Are You Sure?  Click Yes"));

    dialog->close();
    DocumentTestProgram::Flush();
    EXPECT_EQ(g_pHistoryDlg, nullptr);
    EXPECT_EQ(GetProfileInt("HistoryDlg", "LastState", 1), 0);
}

TEST(HistoryDlg, AClickWithNoAudioWindowEmptiesTheList)
{
    EditProgram program;
    CHistoryDlg dialog(program.frame);
    dialog.AddEntry("Open: a.ses, 10");
    dialog.AddEntry("Cut, 00:00.0000-00:01.0000");
    dialog.OnSelectionChange(1);
    EXPECT_EQ(dialog.List()->count(), 0);
}

TEST(HistoryDlg, AnEditAfterChoosingAnEarlierLineReplacesTheLinesAfterIt)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("earlier.wav", kWaveKinds[1]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 400, 800);
    ASSERT_NE(doc, nullptr);
    auto* dialog = new CHistoryDlg(program.frame);
    HoldToolWindow(dialog, g_pHistoryDlg);
    dialog->show();
    doc->m_source.ShowEditHistory(false);
    doc->m_source.ShowEditHistory(true);
    program.Run(DocCmd::kCut);  // Cut
    ASSERT_EQ(dialog->List()->count(), 2);
    dialog->List()->setCurrentRow(0);  // "Open": the recording as it was
    EditProgram::Select(*doc, 2000, 2400);
    program.Run(DocCmd::kCut);  // a cut of the recording shown
    ASSERT_EQ(dialog->List()->count(), 2);
    EXPECT_EQ(dialog->List()->currentRow(), 1);
    EXPECT_TRUE(dialog->List()->item(1)->text().startsWith("Cut, 00:00.0"));
    program.Run(DocCmd::kSaveSource);  // Save Source
    EXPECT_TRUE(DataBytes(path) == QByteArray(original).remove(2000, 400));
    dialog->close();
    DocumentTestProgram::Flush();
}
