// platform/ui/QtMessageBoxHandler.cpp — maps the style bits to QMessageBox buttons and icons.
#include "QtMessageBoxHandler.h"

#include "ActiveWindowKeeper.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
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

// The window a box belongs to: the owner named, else the active one, unless that is a splash
// screen, which goes away by itself while the box waits for its answer.
QWidget* MessageBoxParent()
{
    if (QWidget* owner = ShownOwner()) return owner;
    QWidget* active = QApplication::activeWindow();
    if (!active || active->windowType() != Qt::SplashScreen) return active;
    return active->parentWidget() ? active->parentWidget()->window() : nullptr;
}

}  // namespace

int QtMessageBoxHandler::Show(const MessageRequest& request)
{
    // OK gives the keys back to the window the box came over.
    const ActiveWindowKeeper keep(ShownOwner());
    // On the heap: a parent window closed while the box waits deletes the box with it, and the
    // box then answers as if it had been closed.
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
    auto pressed = static_cast<QMessageBox::StandardButton>(box->exec());
    if (box)
        delete box.data();
    else
        pressed = QMessageBox::NoButton;
    for (const auto& [button, answer] : buttons)
        if (button == pressed) return answer;
    // Closed by Escape or the window's close box: the Cancel or No answer, else the default.
    for (const auto& [button, answer] : buttons)
        if (answer == Msg::IdCancel) return answer;
    return defaultAnswer;
}

MessageBoxOwner::MessageBoxOwner(QWidget* window) : m_previous(g_owner)
{
    g_owner = window;
}

MessageBoxOwner::~MessageBoxOwner()
{
    g_owner = m_previous;
}
