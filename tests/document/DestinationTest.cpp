// tests/document/DestinationTest.cpp — the destination's life: opened by the user (a failed open
// keeps the old one), closed, cloned from the source, made the source, and the spectrogram switch
// that shows the source in its place.
#include "DocumentTestProgram.h"

#include "document/DocumentCommandIds.h"
#include "document/EditDialogServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QLabel>

namespace {

// Drives the destination wave of a document through user commands and checks the name, the temp
// flag, the buffer, the view and the files on disk together. Each test builds its own
// DocumentTestProgram, queues file dialog answers in its shell and message answers in the
// recorder, then runs a command either by routing it through the frame or by calling the handler.
// Sources and destinations are often given different formats, so the sample rate tells which file
// the buffer describes. Names are compared as std::string, which a failing check prints as
// readable text.
std::string S(const QString& text)
{
    return text.toStdString();
}

// Takes the second label found under the view, so it depends on the order in which the view
// creates its labels, and on there being at least two. A new label placed before it would break
// these checks.
QString DestLabelText(const CWavorDoc* doc)
{
    return doc->GetView()->findChildren<QLabel*>().at(1)->text();
}

}  // namespace

TEST(Destination, OpenDestinationNamesTheChosenWave)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    const QString dest = WriteWave("other.wav", 1, 8000);
    // The temp flag is passed as true here so that the later check shows the open command clearing
    // it for a file the user chose.
    doc->SetDestination(QString(), true);
    program.shell.fileAnswers = {dest};
    TestMessages().Clear();

    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kOpenDestination));
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_EQ(S(doc->GetDestFileName()), S(dest));
    EXPECT_FALSE(doc->IsDestTemp());
    // The source runs at 44100 Hz, so 8000 can only come from the chosen file. Its header has been
    // read, yet the file is not held open afterwards.
    EXPECT_EQ(doc->Dest().GetSampleRate(), 8000);
    EXPECT_FALSE(doc->Dest().IsFileOpen());
    EXPECT_EQ(S(GetProfileString("Wavor", "LastPath", "")), S(dest));
    EXPECT_TRUE(DestLabelText(doc).contains("other.wav")) << "the view was told";
}

TEST(Destination, AFailedOpenIsReportedAndKeepsTheOldDestination)
{
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: the file is missing
        unsigned code;
    };
    // The missing case has to come first: the next one writes bad.wav into the test folder and
    // does not remove it.
    const Case cases[] = {
        {"missing", {}, kWaveErrAccessDenied},
        {"not a wave", QByteArray("plain text, no RIFF header here"), kWaveErrFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentTestProgram program;
        CWavorDoc* doc = program.Open(WriteWave("take.wav"));
        ASSERT_NE(doc, nullptr);
        // Mono at 22050 Hz differs from the stereo source at 44100 Hz, so the format checks below
        // can tell the old destination from the source.
        const QString old = WriteWave("old.wav", 1, 22050);
        program.shell.fileAnswers = {old};
        doc->OnOpenDestination();
        ASSERT_EQ(S(doc->GetDestFileName()), S(old));

        const QString bad = TestPath("bad.wav");
        if (!c.bytes.isEmpty()) {
            // The block closes the file, and so flushes it, before the document tries to read it.
            QFile file(bad);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        program.shell.fileAnswers = {bad};
        TestMessages().Clear();
        doc->OnOpenDestination();

        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        EXPECT_EQ(S(TestMessages().Texts().front()),
                  S(FormatString1(LoadStringId(CWaveUtils::ErrorStringId(c.code)), bad)));
        EXPECT_EQ(S(doc->GetDestFileName()), S(old));
        // The document and its buffer each hold a name. A failed open must leave both as they
        // were, or the buffer would describe a file that is not the destination.
        EXPECT_EQ(S(doc->Dest().GetFileName()), S(old));
        EXPECT_EQ(doc->Dest().GetSampleRate(), 22050) << "the old destination's format";
        EXPECT_EQ(doc->Dest().GetChannels(), 1);
        EXPECT_TRUE(DestLabelText(doc).contains("old.wav"));
    }
}

TEST(Destination, CancellingTheOpenDialogChangesNothing)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    // keep.wav is never written; only the name matters here.
    doc->SetDestination(TestPath("keep.wav"), false);
    // An empty answer makes the scripted dialog return false without touching the path, just as a
    // cancelled one would.
    program.shell.fileAnswers = {""};
    doc->OnOpenDestination();
    EXPECT_EQ(S(doc->GetDestFileName()), S(TestPath("keep.wav")));
}

TEST(Destination, CloseDestinationAsksOnlyAboutAModifiedTempWave)
{
    struct Case {
        const char* name;
        bool temp, modified;
        std::vector<int> answers;
        bool closed, fileLeft;
        size_t messages;
    };
    // clang-format off
    const Case cases[] = {
        {"user's file, modified",  false, true,  {},               true,  true,  0},
        {"temp, unmodified",       true,  false, {},               true,  true,  0},
        {"temp, modified, No",     true,  true,  {Msg::IdNo},      true,  false, 1},
        {"temp, modified, Cancel", true,  true,  {Msg::IdCancel},  false, true,  1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentTestProgram program;
        CWavorDoc* doc = program.Open(WriteWave("take.wav"));
        ASSERT_NE(doc, nullptr);
        // The name is the same in each case, even for the user's own file, so the flag and not the
        // name must decide whether the wave is temporary.
        const QString dest = WriteWave("ovtmp1.wav");
        doc->SetDestination(dest, c.temp);
        doc->SetModifiedFlag(c.modified);
        // Starting with the destination pane active makes the check below meaningful: closing must
        // move to the source pane, and Cancel must not.
        doc->GetView()->SetSourcePaneActive(false);
        TestMessages().Clear();
        for (int a : c.answers) TestMessages().Answer({a});

        doc->OnCloseDestination();

        EXPECT_EQ(TestMessages().Shown().size(), c.messages);
        EXPECT_EQ(doc->GetDestFileName().isEmpty(), c.closed);
        EXPECT_EQ(doc->GetView()->IsSourcePaneActive(), c.closed);
        EXPECT_EQ(QFile::exists(dest), c.fileLeft);
    }
}

TEST(Destination, CloneSourceCopiesItIntoANewDestinationOnce)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    TestMessages().Clear();

    doc->OnCloneSource();
    // The clone is placed beside the source, with a number added to its name: take.wav gives
    // take1.wav.
    const QString clone = TestPath("take1.wav");
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_EQ(S(doc->GetDestFileName()), S(clone));
    EXPECT_FALSE(doc->IsDestTemp());
    // The flag was set before cloning, so this shows that a fresh copy counts as unmodified.
    EXPECT_FALSE(doc->IsModified());
    QFile a(doc->PathName()), b(clone);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // With a destination already open the command must stop before it picks a name, or take2.wav
    // would appear on disk.
    doc->OnCloneSource();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(S(TestMessages().Texts().front()), S(LoadStringId(kStringDestinationAlreadyOpen)));
    EXPECT_FALSE(QFile::exists(TestPath("take2.wav")));
}

TEST(Destination, CloneSourceRefusesANameOpenInAnotherWindow)
{
    DocumentTestProgram program;
    CWavorDoc* other = program.Open(WriteWave("take1.wav"));
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_TRUE(other && doc);
    // A check of the disk alone would now accept take1.wav, and the clone would be written under a
    // name that the other window still uses.
    QFile::remove(TestPath("take1.wav"));  // free on disk, still open in a window
    TestMessages().Clear();
    doc->OnCloneSource();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(S(TestMessages().Texts().front()), S(LoadStringId(kStringOpenElsewhere)));
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());
    EXPECT_FALSE(QFile::exists(TestPath("take1.wav")));
}

TEST(Destination, SpectrogramShowsTheSourceAndNeverOffersItForDeletion)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    const QString temp = SetTempDestination(*doc);

    // The temp destination is replaced by the recording itself, and from here on the destination
    // name and the source name are the same.
    doc->OnViewSpectrogram();  // unmodified: nothing asked
    EXPECT_TRUE(doc->GetView()->IsSpectrogramMode());
    EXPECT_EQ(S(doc->GetDestFileName()), S(doc->PathName()));

    // A later run marks the document modified; closing must not offer the recording as a
    // temp wave to delete.
    doc->SetModifiedFlag(true);
    TestMessages().Clear();
    // This answer should remain unused. If the question were asked, No would be the reply that
    // deletes the wave, and the recording would be lost.
    TestMessages().Answer({Msg::IdNo});
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_TRUE(QFile::exists(doc->PathName()));

    // Switching back leaves no destination at all; the temp wave shown earlier does not return.
    doc->OnViewSpectrogram();
    EXPECT_FALSE(doc->GetView()->IsSpectrogramMode());
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());
}

TEST(Destination, MakeTempDestinationTheSourceOpensItInANewWindow)
{
    struct Case {
        const char* name;
        bool deleteOriginal;
        bool oldWindowStays;
    };
    const Case cases[] = {{"keep original", false, true}, {"delete original", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentTestProgram program;
        const QString source = WriteWave("take.wav");
        // The peak file shares the fate of its wave, so it must go when the original is deleted
        // and stay when it is kept.
        const QString sourcePeaks = WritePeakFileFor(source);
        CWavorDoc* doc = program.Open(source);
        ASSERT_NE(doc, nullptr);
        const QString temp = SetTempDestination(*doc, 1, 8000);
        doc->SetModifiedFlag(true);
        const QString chosen = TestPath("final.wav");
        program.shell.fileAnswers = {chosen};
        program.shell.deleteOriginal = c.deleteOriginal;

        EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kMakeDestSource));
        // Closed windows are destroyed through deferred deletion, which takes effect only when the
        // posted events are delivered.
        DocumentTestProgram::Flush();

        // The shell records the proposed path before it takes an answer, so this is what the
        // document suggested, not the name finally chosen.
        EXPECT_EQ(S(program.shell.proposals.at(0)), S(TestPath("take1.wav")));
        // The temp wave does not remain as a second copy; its sound is now found only under the
        // chosen name.
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_TRUE(QFile::exists(chosen));
        EXPECT_TRUE(program.app.IsDocumentOpen(chosen));
        EXPECT_EQ(program.app.IsDocumentOpen(source), c.oldWindowStays);
        EXPECT_EQ(QFile::exists(source), !c.deleteOriginal);
        EXPECT_EQ(QFile::exists(sourcePeaks), !c.deleteOriginal);
        // When the original is deleted its window closes and the document may be destroyed by the
        // flush, so doc can be used only if the old window stays.
        if (c.oldWindowStays) {
            EXPECT_TRUE(doc->GetDestFileName().isEmpty());
            EXPECT_FALSE(doc->IsModified());
        }
    }
}

TEST(Destination, MakeTempDestinationOntoTheSourceReopensIt)
{
    DocumentTestProgram program;
    const QString source = WriteWave("take.wav", 2, 44100);
    CWavorDoc* doc = program.Open(source);
    ASSERT_NE(doc, nullptr);
    SetTempDestination(*doc, 1, 8000);
    // Choosing the source's own name means its file is replaced while its window is open, so the
    // document has to be closed and opened again.
    program.shell.fileAnswers = {source};

    doc->OnMakeDestSource();
    DocumentTestProgram::Flush();

    ASSERT_EQ(program.app.Documents().size(), 1);
    // The document is fetched anew from the program because the earlier pointer may no longer be
    // valid after the reopening.
    auto* reopened = dynamic_cast<CWavorDoc*>(program.app.Documents().first());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(S(reopened->PathName()), S(source));
    // The source was written at 44100 Hz and the destination at 8000 Hz, so the rate shows whose
    // data the file holds now.
    EXPECT_EQ(reopened->Source().GetSampleRate(), 8000) << "the destination became the source";
}

TEST(Destination, SaveDestinationAsCopiesItButNeverOverTheSource)
{
    DocumentTestProgram program;
    const QString source = WriteWave("take.wav");
    CWavorDoc* doc = program.Open(source);
    ASSERT_NE(doc, nullptr);
    const QString dest = WriteWave("filtered.wav", 1, 8000);
    doc->SetDestination(dest, false);
    const QByteArray sourceBytes = ReadFileBytes(source);
    TestMessages().Clear();

    program.shell.fileAnswers = {source};
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kSaveDestinationAs));
    // Refusing with a message is not enough: the bytes are compared to show that nothing was
    // written before the refusal.
    EXPECT_EQ(ReadFileBytes(source), sourceBytes);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("same as the source file"));

    const QString copy = TestFolder() + "/kept.wav";
    program.shell.fileAnswers = {copy};
    EXPECT_TRUE(RouteCommand(*program.frame,
                             DocCmd::kSaveDestinationKey));  // the Ctrl+S key runs the same command
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(dest));
    EXPECT_EQ(S(doc->GetDestFileName()), S(copy)) << "the saved file is the destination now";
    EXPECT_TRUE(DestLabelText(doc).contains("kept.wav")) << "the view shows it";
    EXPECT_FALSE(doc->IsModified());
}

TEST(Destination, SaveDestinationAsInAnotherResolutionConverts)
{
    // The save window offers waves only, proposes a free name beside the source and the
    // destination's resolution; choosing 24 bits converts the destination into the new file.
    DocumentTestProgram program;
    const QString source = WriteWave("take.wav");
    CWavorDoc* doc = program.Open(source);
    ASSERT_NE(doc, nullptr);
    const QString dest = WriteWave("filtered.wav", 1, 8000);
    doc->SetDestination(dest, true);
    const QString target = TestFolder() + "/filtered 24.wav";
    EditDialogServices::SaveChoice asked;
    EditDialogServices hooks;
    // The choice is copied before it is changed, so asked keeps what the document proposed, while
    // choice carries the answer back.
    hooks.saveWave = [&](EditDialogServices::SaveChoice& choice) {
        asked = choice;
        choice.path = target;
        choice.bits = 24;
        return true;
    };
    SetEditDialogServices(hooks);
    const bool ran = RouteCommand(*program.frame, DocCmd::kSaveDestinationAs);
    // The hook holds references to local variables, so it is removed before the first ASSERT,
    // which could leave the test early and let a later test call into dead locals.
    SetEditDialogServices({});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(asked.waveOnly);
    // The proposal is built from the source's name, take.wav, although the destination is called
    // filtered.wav.
    EXPECT_EQ(S(asked.path), S(TestFolder() + "/take1.wav"));
    EXPECT_EQ(asked.bits, 16);

    CWaveBuffer saved(4096, 4096);
    ASSERT_EQ(saved.OpenForRead(target, true), 0);
    EXPECT_EQ(saved.GetBitsPerSample(), 24);
    // Only the resolution changes, from 16 to 24 bits; the destination's rate of 8000 Hz is kept.
    EXPECT_EQ(saved.GetSampleRate(), 8000);
    saved.Close();
    EXPECT_EQ(S(doc->GetDestFileName()), S(target));
    // The destination began as a temp wave, but the file it names now was chosen by the user, so
    // it must not be offered for deletion later.
    EXPECT_FALSE(doc->IsDestTemp());
    EXPECT_TRUE(QFileInfo::exists(dest)) << "a temp destination converted elsewhere stays";
}

TEST(Destination, ClosingATempDestinationDropsItsTempStateAndItsBufferName)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    SetTempDestination(*doc);
    ASSERT_TRUE(doc->IsDestTemp());
    TestMessages().Clear();

    EXPECT_TRUE(
        RouteCommand(*program.frame, DocCmd::kCloseDestination));  // unmodified: no question
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());
    EXPECT_FALSE(doc->IsDestTemp()) << "no destination is no temp wave";
    // The buffer must forget the name as well, or it would go on describing a wave that is no
    // longer the destination.
    EXPECT_TRUE(doc->Dest().GetFileName().isEmpty());

    // A later run marks the document modified: closing has no temp destination to ask about.
    doc->SetModifiedFlag(true);
    // This answer is there only in case the question is wrongly asked; the empty message list
    // shows that it was not needed.
    TestMessages().Answer({Msg::IdNo});
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(Destination, TheBufferReadsTheFileTheDestinationNames)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    const QString temp = SetTempDestination(*doc);
    EXPECT_EQ(S(doc->Dest().GetFileName()), S(temp));

    doc->OnViewSpectrogram();  // the recording in the destination's place
    // The buffer has to follow the name through both switches: the temp wave first, then the
    // recording, then nothing.
    EXPECT_EQ(S(doc->Dest().GetFileName()), S(doc->PathName()));
    doc->OnViewSpectrogram();
    EXPECT_TRUE(doc->Dest().GetFileName().isEmpty());
}
