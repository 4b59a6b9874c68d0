// tests/platform/ui/QtMessageBoxHandlerTest.cpp — the message-box handler over windows that go away
// while a box waits: a splash screen is never a box's parent, and a parent window closed under a
// box answers as if the box were closed.
#include "platform/ui/QtMessageBoxHandler.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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
    for (const Case c : {Case{Msg::OkCancel, Msg::IdCancel}, Case{Msg::YesNo, Msg::IdYes},
                         Case{Msg::Ok, Msg::IdOk}}) {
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
