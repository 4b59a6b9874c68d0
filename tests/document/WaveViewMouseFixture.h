// tests/document/WaveViewMouseFixture.h — what the mouse tests share: mouse events sent to a
// pane's display area as a hand gives them, and an offscreen view on a 4000-frame stereo wave.
#pragma once
#include "EditFixture.h"

#include "document/WavePane.h"
#include "engine/WaveUtils.h"

#include <QMouseEvent>

inline constexpr int kViewWidth = 900, kViewHeight = 600;

struct Mouse {
    QWidget* display;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    void Send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons,
              int y = -1)
    {
        const QPointF at(x, y < 0 ? display->height() / 2 : y);
        QMouseEvent event(type, at, display->mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(display, &event);
    }
    void Press(int x, int y = -1)
    {
        Send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton, y);
    }
    void DragTo(int x, int y = -1) { Send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton, y); }
    void Release(int x, int y = -1)
    {
        Send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton, y);
    }
    void Hover(int x) { Send(QEvent::MouseMove, x, Qt::NoButton, Qt::NoButton); }
    // A drag as a hand makes it: press, moves one pixel apart, release.
    void Drag(int from, int to)
    {
        Press(from);
        const int step = to >= from ? 1 : -1;
        for (int x = from; x != to; x += step) DragTo(x);
        DragTo(to);
        Release(to);
    }
};

struct MouseProgram : EditProgram {
    CWavorDoc* doc = nullptr;
    CWavorView* view = nullptr;
    QString path;
    QByteArray original;

    // Opens `file`, by default a 16-bit stereo take of 4000 frames written here.
    bool OpenView(const QString& file = QString())
    {
        path = file.isEmpty() ? WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]) : file;
        QFile::remove(CWaveUtils::PeakFileNameOf(path));
        original = DataBytes(path);
        doc = Open(path);
        if (!doc || !doc->GetView()) return false;
        view = doc->GetView();
        view->resize(kViewWidth, kViewHeight);
        QCoreApplication::processEvents();
        return view->SourcePane().GetDisplayRect().Width() > 100;
    }
    CWaveDisp& Pane() { return view->SourcePane(); }
    Mouse SourceMouse() { return {view->SourceWidgets().Display()}; }
    uint32_t At(int x) { return std::min(Pane().XToPosition(x), Pane().GetLength()); }
};
