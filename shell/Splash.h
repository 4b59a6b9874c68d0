// shell/Splash.h — CSplashWnd, the start-up splash: a borderless topmost window centred on the
// screen showing the program's picture (bitmap 185, 522 x 522, drawn by the program) with the
// product title (string 114) and the maker's notice (string 115) painted on it. It goes after
// five seconds, or at the first key or mouse-button press anywhere in the program, which it
// consumes. One exists at a time (g_pSplashWnd); it deletes itself when it goes.
#pragma once
#include "SplashPicture.h"

#include <QImage>
#include <QWidget>

class QTimer;

class CSplashWnd final : public QWidget {
public:
    static constexpr int kBitmapId = 185;
    static constexpr int kSize = kSplashPictureSize;  // pixels, square
    static constexpr int kDisplayMs = 5000;           // timer 1

    // May the splash show at all (the command line's splash flag).
    static void EnableSplash(bool enable);
    // Shows the splash unless it is disabled or already shown.
    static void ShowSplashScreen(QWidget* parent = nullptr);
    // Ends the splash at once (as its timer does); nothing when none is shown.
    static void HideSplashScreen();

    // The picture: the program's own drawing, without the texts (as built into the program).
    static QImage DrawPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    ~CSplashWnd() override;
    // The program-wide filter: a key or button press ends the splash and is consumed.
    bool PreTranslateAppMessage(QEvent* event);
    void EndSplash();

    QImage m_bitmap;
    QTimer* m_timer;
};

extern bool g_bSplashEnabled;
extern CSplashWnd* g_pSplashWnd;
