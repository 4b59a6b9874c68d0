// tests/platform/ui/DocumentTest.cpp — document templates: opening by extension, failed opens,
// IsDocumentOpen, closing through the frame with SaveModified, the recent-file list fed by opens.
#include "UiTestDoubles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMdiArea>

namespace {

// Makes an empty file in the test folder and returns its path. An existing file of that name is
// emptied, and the handle closes on return, before the program opens the file.
QString MakeFile(const QString& name)
{
    const QString path = TestFolder() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

}  // namespace

TEST(DocTemplate, ParsesItsStringsAndMatchesFilesByExtension)
{
    TestProgram program;
    // These fields were taken out of the template's single newline-separated string.
    const DocTemplateStrings& s = program.waves->Strings();
    EXPECT_EQ(s.docName, "Wavor");
    EXPECT_EQ(s.filterExt, ".wav");
    EXPECT_EQ(s.fileTypeName, "Wavor Wavefile");
    EXPECT_EQ(program.waves->Extensions(), (QStringList{"wav", "mp3", "wma"}));
    EXPECT_EQ(program.waves->DialogFilter(), "Audio wave files (*.wav *.mp3 *.wma)");
    // Extensions match whatever their case, and they need a dot: a file just called "wav" is not a
    // match.
    EXPECT_TRUE(program.waves->MatchesFile("/x/Take.WAV"));
    EXPECT_TRUE(program.waves->MatchesFile("/x/take.mp3"));
    EXPECT_FALSE(program.waves->MatchesFile("/x/take.xml"));
    EXPECT_FALSE(program.waves->MatchesFile("/x/wav"));
}

TEST(DocTemplate, OpenPicksTheMatchingTemplateAndRefusesFilesNoneClaims)
{
    TestProgram program;
    // The filter field "(*.xml)" and the extension ".xml" tie the second template to its files.
    // The three factories supply its document, child frame and view.
    DocTemplate* library = program.app.AddDocTemplate(std::make_unique<DocTemplate>(
        26, "\"\nOVTuneLibrary\nOVTuneLibrary\nOV Audio Tune Library (*.xml)\n.xml\nOVMusicLibrary",
        [] { return new TestDoc; }, [] { return new TestChildFrame; },
        [](UiDocument* d) { return new TestView(d); }));
    UiDocument* xml = program.app.OpenDocumentFile(MakeFile("OvTuneDb.xml"));
    UiDocument* wav = program.app.OpenDocumentFile(MakeFile("take.wav"));
    ASSERT_TRUE(xml && wav);
    EXPECT_EQ(xml->Template(), library);
    EXPECT_EQ(wav->Template(), program.waves);
    EXPECT_EQ(wav->Title(), "take.wav");
    // A file of no known kind is not handed to whichever template came first.
    EXPECT_EQ(program.app.OpenDocumentFile(MakeFile("notes.txt")), nullptr);
    // The refused text file has left no third frame and has not taken the activation from the wave
    // file.
    EXPECT_EQ(program.frame->ChildFrames().size(), 2);
    EXPECT_EQ(program.frame->ActiveChildFrame()->ActiveDocument(), wav);
}

TEST(UiMainFrame, ActivationTellsTheViewThatLostItThenTheViewThatGainedIt)
{
    TestProgram program;
    QStringList& log = TestView::ActivationLog();
    // The log is static and outlives a single program, so entries from earlier tests are removed
    // first.
    log.clear();
    UiDocument* first = program.app.OpenDocumentFile(MakeFile("first.wav"));
    UiDocument* second = program.app.OpenDocumentFile(MakeFile("second.wav"));
    ASSERT_TRUE(first && second);
    // A plus marks the view that gained activation, a minus the one that lost it. The first open
    // has no predecessor, hence no minus; the second reports the loss before the gain.
    EXPECT_EQ(log, QStringList({"+first.wav", "-first.wav", "+second.wav"}));
    log.clear();
    program.frame->MdiArea()->setActiveSubWindow(first->Frames().first());
    EXPECT_EQ(log, QStringList({"-second.wav", "+first.wav"}));
    log.clear();
    program.frame->MdiArea()->setActiveSubWindow(first->Frames().first());
    EXPECT_TRUE(log.isEmpty()) << "activating the active window again tells nobody";
}

TEST(DocTemplate, AFailedOpenLeavesNoDocumentFrameOrRecentEntry)
{
    TestProgram program;
    EXPECT_EQ(program.app.OpenDocumentFile(TestFolder() + "/missing.wav"), nullptr);
    // Lets pending deletions happen first, so that a frame merely waiting for its deletion is not
    // counted as left over.
    TestProgram::Flush();
    EXPECT_TRUE(program.app.Documents().isEmpty());
    EXPECT_TRUE(program.frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(program.app.RecentFiles().Count(), 0);
}

TEST(IsDocumentOpen, FollowsOpeningAndClosing)
{
    TestProgram program;
    const QString path = MakeFile("take.wav");
    QDir(TestFolder()).mkdir("sub");
    // The same file by a detour through "sub", which is created so that the path really resolves.
    // Recognising it means comparing cleaned paths, not the strings as given.
    const QString otherSpelling = TestFolder() + "/sub/../take.wav";
    EXPECT_FALSE(program.app.IsDocumentOpen(path));

    UiDocument* doc = program.app.OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(program.app.IsDocumentOpen(path));
    EXPECT_TRUE(program.app.IsDocumentOpen(otherSpelling));
    EXPECT_FALSE(program.app.IsDocumentOpen(TestFolder() + "/TAKE.wav")) << "names are exact";
    EXPECT_FALSE(program.app.IsDocumentOpen(MakeFile("take2.wav")));
    EXPECT_FALSE(program.app.IsDocumentOpen(QString()));

    // Opening the same path again brings back the open document instead of a second one.
    EXPECT_EQ(program.app.OpenDocumentFile(otherSpelling), doc);
    // Returning the old document is not enough; the list must not have grown either.
    EXPECT_EQ(program.app.Documents().size(), 1);

    doc->OnCloseDocument();
    EXPECT_FALSE(program.app.IsDocumentOpen(path)) << "closed at once, deleted later";
    TestProgram::Flush();
    EXPECT_TRUE(program.frame->ChildFrames().isEmpty());
}

// Closing a child frame first puts the question to its document. A refusal makes close() return
// false and keeps the document; a consent takes it off the list at once, while the frame goes with
// the flush. The counter shows one question per attempt.
TEST(UiDocument, ClosingTheFrameAsksSaveModifiedWhichMayRefuse)
{
    TestProgram program;
    auto* doc = static_cast<TestDoc*>(program.app.OpenDocumentFile(MakeFile("take.wav")));
    ASSERT_NE(doc, nullptr);
    UiChildFrame* frame = doc->Frames().first();

    doc->saveAnswer = false;
    EXPECT_FALSE(frame->close());
    TestProgram::Flush();
    EXPECT_EQ(doc->saveAsked, 1);
    EXPECT_EQ(program.app.Documents().size(), 1);

    doc->saveAnswer = true;
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(doc->saveAsked, 2);
    EXPECT_TRUE(program.app.Documents().isEmpty());
    TestProgram::Flush();
    EXPECT_TRUE(program.frame->ChildFrames().isEmpty());
}

TEST(UiDocument, ClosingTheMainFrameStopsAtTheFirstDocumentThatRefuses)
{
    TestProgram program;
    auto* first = static_cast<TestDoc*>(program.app.OpenDocumentFile(MakeFile("a.wav")));
    auto* second = static_cast<TestDoc*>(program.app.OpenDocumentFile(MakeFile("b.wav")));
    ASSERT_TRUE(first && second);
    // The first document consents and the second refuses. Both are still open afterwards, so no
    // document may be closed before the refusal is known.
    second->saveAnswer = false;
    EXPECT_FALSE(program.frame->close());
    EXPECT_EQ(program.app.Documents().size(), 2);

    second->saveAnswer = true;
    EXPECT_TRUE(program.frame->close());
    EXPECT_TRUE(program.app.Documents().isEmpty());
}

TEST(UiDocument, UpdateAllViewsSkipsTheSender)
{
    // Records the hints it receives, so an empty list proves that the view was not called.
    struct CountingView : TestView {
        using TestView::TestView;
        void OnUpdate(UiView*, qintptr hint) override { hints.append(hint); }
        QList<qintptr> hints;
    };
    TestDoc doc;
    auto* a = new CountingView(&doc);
    auto* b = new CountingView(&doc);
    // The first argument is the sender, which has already brought itself up to date; the hint 7
    // must reach the other view unchanged.
    doc.UpdateAllViews(a, 7);
    EXPECT_TRUE(a->hints.isEmpty());
    EXPECT_EQ(b->hints, QList<qintptr>{7});
    // The views are deleted by hand while the document they were built on still exists.
    delete a;
    delete b;
}

TEST(RecentFiles, OpeningFeedsTheListAndItsCommandsOpenEntries)
{
    const QString a = MakeFile("a.wav"), b = MakeFile("b.wav");
    {
        // This scope ends the first program before the second starts, so the list can reach the
        // second through the stored settings alone.
        TestProgram program;
        program.app.OpenDocumentFile(a);
        program.app.OpenDocumentFile(b);
        EXPECT_EQ(program.app.RecentFiles().Paths(), (QStringList{b, a}));
    }
    TestProgram program;  // a new run reads the list back from the settings
    ASSERT_EQ(program.app.RecentFiles().Paths(), (QStringList{b, a}));
    // The newest file comes first, so the command after the first one stands for the second entry,
    // a. Opening it moves a to the front and b to second place.
    EXPECT_TRUE(RouteCommand(*program.frame, Cmd::kRecentFileFirst + 1));
    ASSERT_EQ(program.app.Documents().size(), 1);
    EXPECT_EQ(program.app.Documents().first()->PathName(), a);
    EXPECT_EQ(program.app.RecentFiles().Paths(), (QStringList{a, b}));

    // An entry whose file went away is dropped when chosen.
    program.app.CloseAllDocuments();
    TestProgram::Flush();
    QFile::remove(b);
    // b is now the second entry, so the same command id reaches it. Its file is gone, and the
    // failed open has to take the entry off the list and leave a.
    RouteCommand(*program.frame, Cmd::kRecentFileFirst + 1);
    EXPECT_EQ(program.app.RecentFiles().Paths(), QStringList{a});
}
