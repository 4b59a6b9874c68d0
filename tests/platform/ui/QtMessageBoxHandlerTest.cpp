// tests/platform/ui/QtMessageBoxHandlerTest.cpp — the message-box handler over windows that go away
// while a box waits: a box belongs to a window that outlives it (never a splash screen or a
// progress window), and a box closed without a button (Escape, its close box, hidden, its window
// gone) answers Cancel or No, for every question whose Yes writes, replaces, converts or deletes.
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/QtMessageBoxHandler.h"
#include "tests/platform/ui/UiTestDoubles.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

namespace {

// Once the box is up: what its parent is, then `act` on the box.
template <typename Act>
void WhenTheBoxShows(QWidget*& parentSeen, Act act)
{
    QTimer::singleShot(0, [&parentSeen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parentSeen = box->parentWidget();
        act(box);
    });
}

}  // namespace

TEST(QtMessageBox, ASplashScreenGoingAwayDoesNotTakeTheBoxWithIt)
{
    QWidget frame;
    frame.show();
    auto* splash = new QWidget(&frame, Qt::SplashScreen);
    splash->show();
    QApplication::setActiveWindow(splash);
    ASSERT_EQ(QApplication::activeWindow(), splash);

    QWidget* parentSeen = splash;
    QPointer<QWidget> splashGuard = splash;
    WhenTheBoxShows(parentSeen, [splash](QMessageBox* box) {
        delete splash;  // the splash ends by itself while the box waits
        box->button(QMessageBox::Yes)->click();
    });
    QtMessageBoxHandler handler;
    EXPECT_EQ(handler.Show({QStringLiteral("Open anyway?"), QStringLiteral("Test"), Msg::YesNo}),
              Msg::IdYes);
    EXPECT_EQ(parentSeen, &frame);
    EXPECT_TRUE(splashGuard.isNull());
}

TEST(QtMessageBox, AParentClosedUnderTheBoxAnswersAsAClosedBox)
{
    struct Case {
        unsigned style;
        int answer;
    };
    // clang-format off
    const Case cases[] = {{Msg::OkCancel, Msg::IdCancel},  {Msg::YesNo, Msg::IdNo},
                          {Msg::YesNoCancel, Msg::IdCancel}, {Msg::RetryCancel, Msg::IdCancel},
                          {Msg::AbortRetryIgnore, Msg::IdAbort}, {Msg::Ok, Msg::IdOk},
                          {Msg::YesNo | Msg::IconQuestion, Msg::IdNo}};
    // clang-format on
    for (const Case c : cases) {
        SCOPED_TRACE(c.style);
        auto* window = new QWidget;
        window->show();
        QApplication::setActiveWindow(window);
        QWidget* parentSeen = nullptr;
        WhenTheBoxShows(parentSeen, [window](QMessageBox*) { delete window; });
        QtMessageBoxHandler handler;
        EXPECT_EQ(handler.Show({QStringLiteral("Go on?"), QStringLiteral("Test"), c.style}),
                  c.answer);
        EXPECT_EQ(parentSeen, window);
    }
}

TEST(QtMessageBox, MarkupInTheTextIsShownAsWritten)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    const QString text = QStringLiteral("Cannot open <b>Song</b> <img src=\"/x.png\"> & more.wav");
    QWidget* parentSeen = nullptr;
    QString shown;
    WhenTheBoxShows(parentSeen, [&shown](QMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->text()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                shown = label->text();
            }
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxHandler handler;
    EXPECT_EQ(handler.Show({text, QStringLiteral("Test"), Msg::Ok}), Msg::IdOk);
    EXPECT_EQ(shown, text);
}

namespace {

// A question whose Yes (or OK) writes, replaces, converts or deletes, as its caller asks it.
struct Question {
    const char* asker;  // who asks, and what its Yes does
    int id;             // its text, 0 when the caller writes it out itself
    unsigned style;
};

// clang-format off
const Question kDestructiveQuestions[] = {
    {"open: convert the compressed wave beside it",        kStringAskConvertCompressed,    Msg::YesNo | Msg::IconQuestion},
    {"delete files: delete them",                           kStringAskDeleteFiles,          Msg::YesNo | Msg::IconQuestion | Msg::DefButton2},
    {"delete files: delete the one file",                   kStringAskDeleteFile,           Msg::YesNo | Msg::IconQuestion | Msg::DefButton2},
    {"delete all temp files",                               kStringAskDeleteTempFiles,      Msg::YesNo | Msg::IconQuestion},
    {"delete all temp files: recordings and results too",   kStringAskDeleteUserTempFiles,  Msg::YesNo | Msg::IconQuestion | Msg::DefButton2},
    {"recovery window: discard the unsaved audio",          kStringAskDiscardRecovered,     Msg::YesNo | Msg::IconQuestion | Msg::DefButton2},
    {"close: save the modified file",                       kStringAskSaveModified,         Msg::YesNoCancel},
    {"close: save the temp destination (No deletes it)",    kStringAskSaveTempDestination,  Msg::YesNoCancel},
    {"close: save the file the program made",               kStringAskSaveMadeFile,         Msg::YesNoCancel},
    {"close in fast edit: keep the editing session",        kStringAskSaveSession,          Msg::YesNo},
    {"open a session: recover the corrupt one",             0,                              Msg::YesNoCancel | Msg::IconError},
    {"open a session: open as is, removing the session",    kStringSessionNotRecoverable,   Msg::OkCancel | Msg::IconWarning},
    {"fast-edit save: rename the recording aside again",    kStringAskTryAgain,             Msg::YesNo},
    {"history: discard the recent edits",                   kStringAskDeleteRecentEdits,    Msg::YesNo},
    {"mute the selection",                                  kStringAskMute,                 Msg::YesNo},
    {"normalise the source",                                kStringAskNormalizeSource,      Msg::YesNo},
    {"normalise the destination",                           kStringAskNormalizeDestination, Msg::YesNo},
    {"normalise: keep undo (No normalises without)",        kStringAskUndoForLarge,         Msg::YesNoCancel},
    {"normalise: apply a gain below 0.2 dB",                kStringAskSmallGain,            Msg::YesNo},
    {"edit although undo could not be saved",               kStringUndoSaveFailedAsk,       Msg::YesNo},
    {"chop: create the folder",                             kStringAskCreateFolder,         Msg::YesNo},
    {"folder picker: create the folder typed",              kStringAskCreateMissingFolder,  Msg::YesNo | Msg::IconQuestion},
    {"text export: write more than 1000 lines",             kStringAskLongTextExport,       Msg::YesNo | Msg::IconQuestion},
    {"save as / move: overwrite the file",                  kStringAlreadyExistsOverwrite,  Msg::YesNo},
    {"move: overwrite, No picks another name",              kStringAskOverwriteOrRename,    Msg::YesNo},
    {"rip: overwrite the track file",                       kStringAskOverwriteOrRename,    Msg::YesNoCancel | Msg::IconQuestion},
    {"filter run: create a destination file",               kStringAskCreateDestination,    Msg::YesNo | Msg::IconQuestion},
    {"filter run: overwrite the destination",               kStringAskOverwriteDestination, Msg::YesNo | Msg::IconQuestion},
    {"hiss filter: run with a small FFT",                   kStringSmallFftArtifacts,       Msg::YesNo},
    {"mark silence: remove the markers",                    kStringAskRemoveMarkers,        Msg::YesNo | Msg::IconQuestion},
    {"presets: delete the preset",                          kStringAskDeletePreset,         Msg::YesNo | Msg::IconQuestion},
    {"presets: overwrite the setting",                      kStringAskOverwriteSetting,     Msg::YesNo},
    {"manage presets: overwrite the preset",                kStringAskOverwritePreset,      Msg::YesNo | Msg::IconQuestion},
    {"record: change the format, erasing the take",         kStringAskFormatChange,         Msg::YesNo | Msg::IconQuestion},
    {"record: overwrite the file",                          kStringAlreadyExistsOverwrite,  Msg::YesNo | Msg::IconQuestion},
    {"record: discard the recording",                       kStringAskDiscardRecording,     Msg::YesNo | Msg::IconQuestion},
    {"batch: create the destination folder",                kStringAskCreateFolder,         Msg::YesNo | Msg::IconQuestion},
    {"batch: overwrite the originals",                      kStringBatchOverwriteWarning,   Msg::YesNo | Msg::IconWarning},
    {"batch: normalise the sources in place",               kStringBatchNormaliseWarning,   Msg::OkCancel | Msg::IconInformation},
    {"batch: overwrite the destination",                    kStringAskOverwriteDestination, Msg::YesNo | Msg::IconQuestion},
    {"rip: create the folder",                              kStringAskCreateFolder,         Msg::YesNo | Msg::IconQuestion},
    {"audio disc: overwrite the temp wave",                 kStringAskOverwriteTemp,        Msg::YesNo | Msg::IconQuestion},
    {"burn: replace the image file",                        kStringAskReplaceFile,          Msg::YesNo | Msg::IconWarning},
    {"burn: burn on a drive that is not exclusive",         kStringDriveNotExclusive,       Msg::YesNo | Msg::IconWarning},
    {"data disc: burn without room enough",                 kStringDiscSpaceShort,          Msg::YesNo | Msg::IconQuestion},
    {"data disc: burn over the data on the disc",           kStringAskBurnOverData,         Msg::YesNo | Msg::IconWarning},
    {"burn: stop the burn and close",                       kStringAskStopBurnToClose,      Msg::YesNo | Msg::IconWarning},
    {"data disc: remove the selected files",                kStringAskRemoveLayoutFiles,    Msg::YesNo | Msg::IconQuestion},
    {"data disc: remove the item",                          kStringAskRemoveLayoutItem,     Msg::YesNo | Msg::IconQuestion},
    {"data disc: remove the whole layout",                  kStringAskRemoveLayout,         Msg::YesNo | Msg::IconQuestion},
    {"tune library: delete the playlist",                   kStringAskDeletePlaylist,       Msg::YesNo | Msg::IconQuestion},
    {"tune library: remove the tracks",                     kStringAskRemoveTracks,         Msg::YesNo | Msg::IconQuestion},
    {"tune library: import the playlists found",            kStringAskSearchPlaylists,      Msg::YesNo | Msg::IconQuestion},
};
// clang-format on

// Ways a box closes without one of its buttons.
enum class Closing { Escape, CloseBox, Hidden, WindowGone };

void Close(QMessageBox& box, Closing how, QPointer<QDialog>& asker)
{
    switch (how) {
        case Closing::Escape: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &press);
            break;
        }
        case Closing::CloseBox:
            box.close();
            break;
        case Closing::Hidden:
            box.hide();
            break;
        case Closing::WindowGone: {
            const QPointer<QMessageBox> guard = &box;
            delete asker.data();  // the box with it
            if (!guard) break;
            ADD_FAILURE() << "the box outlived the window it belonged to";
            box.hide();
            break;
        }
    }
}

}  // namespace

TEST(QtMessageBox, AQuestionClosedWithoutAButtonNeverAnswersYes)
{
    TestProgram program;  // the main window is shown
    QtMessageBoxHandler handler;
    IMessageBoxHandler* previous = SetMessageBoxHandler(&handler);
    const std::pair<Closing, const char*> closings[] = {{Closing::Escape, "Escape"},
                                                        {Closing::CloseBox, "close box"},
                                                        {Closing::Hidden, "hidden"},
                                                        {Closing::WindowGone, "window gone"}};
    for (const Question& question : kDestructiveQuestions) {
        for (const auto& [how, howName] : closings) {
            SCOPED_TRACE(std::string(question.asker) + ", " + howName);
            // The window that asked: a modal dialog waiting for the answer.
            QPointer<QDialog> asker = new QDialog(program.frame);
            asker->setModal(true);
            asker->show();
            const QWidget* askerSeen = asker.data();
            QWidget* parentSeen = nullptr;
            WhenTheBoxShows(parentSeen,
                            [how = how, &asker](QMessageBox* box) { Close(*box, how, asker); });
            const int answer =
                question.id != 0
                    ? ShowMessageId(question.id, question.style, QStringLiteral("/music/take.wav"))
                    : ShowMessage(QStringLiteral("Recover the session?"), question.style);
            EXPECT_EQ(parentSeen, askerSeen);
            EXPECT_EQ(answer, ClosedAnswer(question.style));
            EXPECT_TRUE(answer == Msg::IdNo || answer == Msg::IdCancel) << answer;
            delete asker.data();
        }
    }
    SetMessageBoxHandler(previous);
}

TEST(QtMessageBox, AWindowThatEndsByItselfDoesNotTakeTheBoxWithIt)
{
    TestProgram program;
    struct Case {
        const char* name;
        std::function<QWidget*()> make;  // the window active when the box comes
    };
    const Case cases[] = {
        {"a modeless progress window", [&program] { return new QDialog(program.frame); }},
        {"a modal progress dialog",
         [&program] {
             auto* progress = new QProgressDialog(program.frame);
             progress->setModal(true);
             return progress;
         }},
        {"a modeless window of its own", [] { return new QWidget(nullptr, Qt::Window); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* passing = c.make();
        passing->show();
        QApplication::setActiveWindow(passing);
        QWidget* parentSeen = nullptr;
        bool stayed = false;
        WhenTheBoxShows(parentSeen, [passing, &stayed](QMessageBox* box) {
            QPointer<QMessageBox> guard = box;
            delete passing;  // its work is done while the box waits
            stayed = guard && box->isVisible();
            if (guard) box->button(QMessageBox::Yes)->click();
        });
        QtMessageBoxHandler handler;
        const int answer =
            handler.Show({QStringLiteral("Convert the file?"), QStringLiteral("Test"), Msg::YesNo});
        EXPECT_EQ(parentSeen, program.frame);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(answer, Msg::IdYes) << "the answer given";
    }
}

TEST(QtMessageBox, TheWindowThatAskedOwnsTheBoxAndItsGoingAnswersNo)
{
    TestProgram program;
    auto* asker = new QWidget(nullptr, Qt::Window);  // a modeless window that names itself
    asker->show();
    QWidget* parentSeen = nullptr;
    WhenTheBoxShows(parentSeen, [asker](QMessageBox*) { delete asker; });
    QtMessageBoxHandler handler;
    int answer = 0;
    {
        const MessageBoxOwner owner(asker);
        answer = handler.Show({QStringLiteral("Burn anyway?"), QStringLiteral("Test"),
                               Msg::YesNo | Msg::IconWarning});
    }
    EXPECT_EQ(parentSeen, asker);
    EXPECT_EQ(answer, Msg::IdNo);
}
