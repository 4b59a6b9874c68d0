// platform/ui/QtMessageBoxHandler.cpp — maps the style bits to QMessageBox buttons and icons, and
// finds each box a window that outlives it.
#include "QtMessageBoxHandler.h"

#include "ActiveWindowKeeper.h"
#include "UiApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <utility>
#include <vector>

namespace {

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & Msg::IconMask) {
        case Msg::IconError:
            return QMessageBox::Critical;
        case Msg::IconQuestion:
            return QMessageBox::Question;
        case Msg::IconWarning:
            return QMessageBox::Warning;
        case Msg::IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(unsigned style)
{
    using B = QMessageBox;
    switch (style & Msg::ButtonsMask) {
        case Msg::OkCancel:
            return {{B::Ok, Msg::IdOk}, {B::Cancel, Msg::IdCancel}};
        case Msg::AbortRetryIgnore:
            return {{B::Abort, Msg::IdAbort}, {B::Retry, Msg::IdRetry}, {B::Ignore, Msg::IdIgnore}};
        case Msg::YesNoCancel:
            return {{B::Yes, Msg::IdYes}, {B::No, Msg::IdNo}, {B::Cancel, Msg::IdCancel}};
        case Msg::YesNo:
            return {{B::Yes, Msg::IdYes}, {B::No, Msg::IdNo}};
        case Msg::RetryCancel:
            return {{B::Retry, Msg::IdRetry}, {B::Cancel, Msg::IdCancel}};
        default:
            return {{B::Ok, Msg::IdOk}};
    }
}

QPointer<QWidget> g_owner;  // MessageBoxOwner's window

// The owner named by MessageBoxOwner while it is shown, else null.
QWidget* ShownOwner()
{
    return g_owner && g_owner->isVisible() ? g_owner->window() : nullptr;
}

// A window that ends by itself, whatever waits over it: a splash screen when its time is up, a
// progress window when its work is done, another message box, a pop-up.
bool EndsByItself(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::SplashScreen || type == Qt::Popup || type == Qt::ToolTip ||
           qobject_cast<const QMessageBox*>(window) || qobject_cast<const QProgressDialog*>(window);
}

QWidget* ShownMainWindow()
{
    const UiApp* app = UiApp::Instance();
    QWidget* frame = app ? app->MainFrame() : nullptr;
    return frame && frame->isVisible() ? frame : nullptr;
}

// The window a box belongs to, one that outlives the box (a window closed while the box waits
// takes the box with it): the owner named; else the modal window on top, which waits in its own
// loop for the answer (it asked, or the one that asked is beneath it); else the main window. A
// modeless window that is merely active (a progress window, a splash screen) may end at any
// turn of the box's loop. Without a main window, the active window or the nearest of its
// parents that does not end by itself.
QWidget* MessageBoxParent()
{
    if (QWidget* owner = ShownOwner()) return owner;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !EndsByItself(modal))
        return modal;
    if (QWidget* frame = ShownMainWindow()) return frame;
    QWidget* window = QApplication::activeWindow();
    while (window && EndsByItself(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window;
}

}  // namespace

int QtMessageBoxHandler::Show(const MessageRequest& request)
{
    // OK gives the keys back to the window the box came over.
    const ActiveWindowKeeper keep(ShownOwner());
    // On the heap: a parent window closed while the box waits deletes the box with it.
    QPointer<QMessageBox> box =
        new QMessageBox(IconOf(request.style), request.caption, request.text, QMessageBox::NoButton,
                        MessageBoxParent());
    // A file name or tag may hold markup: it is shown as it is written, never as rich text.
    box->setTextFormat(Qt::PlainText);
    const auto buttons = ButtonsOf(request.style);
    const int defaultAnswer = DefaultAnswer(request.style);
    for (const auto& [button, answer] : buttons) {
        box->addButton(button);
        if (answer == defaultAnswer) box->setDefaultButton(button);
    }
    box->exec();
    // Escape and the close box press the box's Cancel or No button themselves; a box gone with
    // its window, or closed some other way, pressed none.
    if (!box) return ClosedAnswer(request.style);
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    delete box.data();
    for (const auto& [button, answer] : buttons)
        if (button == pressed) return answer;
    return ClosedAnswer(request.style);
}

MessageBoxOwner::MessageBoxOwner(QWidget* window) : m_previous(g_owner)
{
    g_owner = window;
}

MessageBoxOwner::~MessageBoxOwner()
{
    g_owner = m_previous;
}
