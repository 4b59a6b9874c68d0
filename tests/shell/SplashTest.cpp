// tests/shell/SplashTest.cpp — the splash: shown once when allowed, ended by a key or a button
// press anywhere, which it consumes.
#include "shell/Splash.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Counts the key and mouse presses that reach it.
class PressCounter final : public QWidget {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class Splash : public testing::Test {
protected:
    // Other suites of this program start the application, whose command line may have
    // disabled the splash.
    void SetUp() override { CSplashWnd::EnableSplash(true); }
    void TearDown() override
    {
        CSplashWnd::HideSplashScreen();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CSplashWnd::EnableSplash(true);
    }
};

TEST_F(Splash, ShowsOnceOnlyWhenTheCommandLineAllowsIt)
{
    CSplashWnd::EnableSplash(false);
    CSplashWnd::ShowSplashScreen();
    EXPECT_EQ(g_pSplashWnd, nullptr);

    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplashScreen();
    ASSERT_NE(g_pSplashWnd, nullptr);
    const CSplashWnd* first = g_pSplashWnd;
    CSplashWnd::ShowSplashScreen();
    EXPECT_EQ(g_pSplashWnd, first);
    EXPECT_EQ(g_pSplashWnd->size(), QSize(CSplashWnd::kSize, CSplashWnd::kSize));
    EXPECT_TRUE(g_pSplashWnd->isVisible());
}

TEST_F(Splash, AKeyOrButtonPressAnywhereEndsItAndIsNotPassedOn)
{
    PressCounter window;
    window.show();
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "key" : "mouse button");
        CSplashWnd::ShowSplashScreen();
        ASSERT_NE(g_pSplashWnd, nullptr);
        QPointer<CSplashWnd> splash = g_pSplashWnd;
        if (kind == 0) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(&window, &press);
        } else {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &press);
        }
        EXPECT_EQ(g_pSplashWnd, nullptr);
        EXPECT_EQ(window.presses, 0);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull());
    }
    // With the splash gone, presses arrive again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(&window, &press);
    EXPECT_EQ(window.presses, 1);
}

TEST_F(Splash, ThePictureIsTheProgramsOwnSquareDrawing)
{
    const QImage picture = CSplashWnd::DrawPicture();
    EXPECT_EQ(picture.size(), QSize(CSplashWnd::kSize, CSplashWnd::kSize));
    EXPECT_EQ(picture.depth(), 24);
    // Not a blank field: the trace crosses the middle.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        colours.insert(picture.pixel(CSplashWnd::kSize / 3, y));
    EXPECT_GT(colours.size(), 10);
}

// The build draws the picture once into the program; what the splash shows is that drawing,
// pixel for pixel, and not a stale or missing file.
TEST_F(Splash, ThePictureBuiltIntoTheProgramIsTheDrawing)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/splash/SplashPicture.rgb")));
    EXPECT_EQ(CSplashWnd::DrawPicture(), DrawSplashPicture());
}

}  // namespace
