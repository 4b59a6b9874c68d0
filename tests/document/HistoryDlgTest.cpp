// tests/document/HistoryDlgTest.cpp — the fast-edit history window offscreen: its lines follow the
// active document's cut list, a click chooses the level heard and shown, a discard from the first
// line keeps the recording, a click with no audio window empties it, an edit made on an earlier
// line replaces the lines after it, and closing it is remembered. It opens wide enough for its
// title and its lines, lists only the active document's edits and nothing of a closed one.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "document/HistoryDlg.h"
#include "engine/SettingKeys.h"
#include "platform/controls/ListBoxEBX.h"
#include "platform/ui/ToolWindow.h"
#include "tests/support/EventWait.h"

#include <QMdiArea>
#include <QStyle>

#include <gtest/gtest.h>

#include <thread>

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
    doc->Source().Edits().ShowEditHistory(false);
    doc->Source().Edits().ShowEditHistory(true);
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_TRUE(dialog->List()->item(0)->text().startsWith("Open: take.ses, "));
    program.Run(DocCmd::kCut);   // Cut
    program.Run(DocCmd::kMute);  // Mute
    ASSERT_EQ(dialog->List()->count(), 3);
    EXPECT_TRUE(dialog->List()->item(1)->text().startsWith("Cut, 00:00.0"));
    EXPECT_EQ(dialog->List()->currentRow(), 2);

    const uint32_t edited = doc->GetView()->SourcePane().GetLength();
    dialog->List()->setCurrentRow(0);  // the unedited recording
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 0);
    EXPECT_EQ(doc->GetView()->SourcePane().GetLength(), edited + 400);
    EXPECT_EQ(dialog->List()->GetItemRecord(2)->backColor, 0xC0C0C0);  // light grey
    EXPECT_NE(dialog->List()->GetItemRecord(0)->backColor, 0xC0C0C0);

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

namespace {

// The history window, open on the document's edits.
CHistoryDlg* ShowHistoryOf(EditProgram& program, CWavorDoc& doc)
{
    auto* dialog = new CHistoryDlg(program.frame);
    HoldToolWindow(dialog, g_pHistoryDlg);
    dialog->show();
    doc.Source().Edits().ShowEditHistory(false);
    doc.Source().Edits().ShowEditHistory(true);
    return dialog;
}

}  // namespace

// The lines take the waveform display's colours: those stored before the window opens, and new
// ones written while it is open (by Preferences or any window, on whatever thread).
TEST(HistoryDlg, LinesTakeTheWaveformDisplaysColours)
{
    const auto storeColour = [](const char* prefix, int r, int g, int b) {
        WriteProfileInt("Wavor", QString::fromLatin1(prefix) + "R", r);
        WriteProfileInt("Wavor", QString::fromLatin1(prefix) + "G", g);
        WriteProfileInt("Wavor", QString::fromLatin1(prefix) + "B", b);
    };
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "written while the window is open" : "stored before");
        if (!whileOpen) {
            storeColour("WfmColor", 10, 20, 30);  // as the display preferences store them
            storeColour("FgColor", 40, 50, 60);
        }
        EditProgram program;
        program.shell.singleFile = true;
        CWavorDoc* doc = program.OpenSelecting(WriteKindWave("tint.wav", kWaveKinds[1]), 400, 800);
        ASSERT_NE(doc, nullptr);
        CHistoryDlg* dialog = ShowHistoryOf(program, *doc);
        program.Run(DocCmd::kCut);
        dialog->List()->setCurrentRow(0);
        ASSERT_EQ(dialog->List()->count(), 2);
        const LBEBXITEMINFO* current = dialog->List()->GetItemRecord(0);
        const LBEBXITEMINFO* later = dialog->List()->GetItemRecord(1);
        if (whileOpen) {
            ASSERT_NE(current->backColor, 0x3C3228);
            std::thread([] {
                settings::kWfmColor.Write(0x1E140A);
                settings::kFgColor.Write(0x3C3228);
            }).join();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(current->textColor, 0x1E140A);  // 0x00BBGGRR
        EXPECT_EQ(current->backColor, 0x3C3228);
        EXPECT_EQ(later->textColor, 0x1E140A);
        EXPECT_EQ(later->backColor, 0xC0C0C0);
        EXPECT_EQ(dialog->List()->currentRow(), 0);
        dialog->close();
        DocumentTestProgram::Flush();
        for (const char* prefix : {"WfmColor", "FgColor"})
            for (const char* part : {"R", "G", "B"})
                DeleteProfileValue("Wavor", QString::fromLatin1(prefix) + part);
    }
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
    doc->Source().Edits().ShowEditHistory(false);
    doc->Source().Edits().ShowEditHistory(true);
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

TEST(HistoryDlg, OpensWideEnoughForItsTitleAndItsLines)
{
    EditProgram program;
    auto* dialog = new CHistoryDlg(program.frame);
    HoldToolWindow(dialog, g_pHistoryDlg);
    dialog->show();
    const QString line = QStringLiteral("Paste Over, 01:02:03.0000-01:02:04.5000");
    dialog->AddEntry(line);
    const int lineWidth = dialog->List()->fontMetrics().horizontalAdvance(line);
    EXPECT_GE(dialog->List()->visualItemRect(dialog->List()->item(0)).width(), lineWidth + 6);
    EXPECT_GE(dialog->List()->viewport()->width(), lineWidth + 6);
    const int titleWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) +
                           3 * dialog->style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
    EXPECT_GE(dialog->width(), titleWidth);
    EXPECT_GE(dialog->List()->height(), 8 * dialog->List()->MeasuredItemHeight());

    // A size the user gives it is the size it opens at the next time.
    dialog->resize(dialog->width() + 60, dialog->height() + 40);
    const QSize chosen = dialog->size();
    dialog->close();
    DocumentTestProgram::Flush();
    auto* again = new CHistoryDlg(program.frame);
    HoldToolWindow(again, g_pHistoryDlg);
    again->show();
    EXPECT_EQ(again->size(), chosen);
    again->close();
    DocumentTestProgram::Flush();
}

namespace {

// Makes the document's window the active one, as a click on it does.
void Activate(EditProgram& program, CWavorDoc& doc)
{
    program.frame->MdiArea()->setActiveSubWindow(doc.Frames().constFirst());
    WaitUntil([&doc] { return GetActiveWaveDoc() == &doc; });
}

}  // namespace

TEST(HistoryDlg, ListsOnlyTheActiveDocumentsEditsAndNothingOfAClosedOne)
{
    EditProgram program;
    program.shell.singleFile = true;
    CWavorDoc* first = program.OpenSelecting(WriteKindWave("first.wav", kWaveKinds[1]), 400, 800);
    ASSERT_NE(first, nullptr);
    auto* dialog = new CHistoryDlg(program.frame);
    HoldToolWindow(dialog, g_pHistoryDlg);
    dialog->show();
    Activate(program, *first);
    program.Run(DocCmd::kCut);  // in the first document
    ASSERT_EQ(dialog->List()->count(), 2);

    CWavorDoc* second = program.OpenSelecting(WriteKindWave("second.wav", kWaveKinds[1]), 400, 800);
    ASSERT_NE(second, nullptr);
    Activate(program, *second);
    ASSERT_EQ(GetActiveWaveDoc(), second);
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_TRUE(dialog->List()->item(0)->text().startsWith("Open: second.ses, "));

    // The first document's cut list rebuilds (its level is chosen elsewhere): the window keeps
    // the active document's lines, where its clicks act.
    first->FastEdit().SelectEditLevel(0);
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_TRUE(dialog->List()->item(0)->text().startsWith("Open: second.ses, "));

    // The second document closes and an ordinary one becomes active: nothing of the closed
    // document is left to click on.
    program.shell.singleFile = false;
    CWavorDoc* plain = program.Open(WriteKindWave("plain.wav", kWaveKinds[1]));
    ASSERT_NE(plain, nullptr);
    Activate(program, *second);
    second->OnCloseDocument();
    DocumentTestProgram::Flush();
    Activate(program, *plain);
    EXPECT_EQ(dialog->List()->count(), 0);
    dialog->close();
    DocumentTestProgram::Flush();
}
