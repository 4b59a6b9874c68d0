// platform/ui/QtMessageBoxHandler.cpp — maps the style bits to QMessageBox buttons and icons.
#include "QtMessageBoxHandler.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>
#include <vector>

namespace {

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & Msg::IconMask) {
    case Msg::IconError: return QMessageBox::Critical;
    case Msg::IconQuestion: return QMessageBox::Question;
    case Msg::IconWarning: return QMessageBox::Warning;
    case Msg::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(unsigned style)
{
    using B = QMessageBox;
    switch (style & Msg::ButtonsMask) {
    case Msg::OkCancel: return {{B::Ok, Msg::IdOk}, {B::Cancel, Msg::IdCancel}};
    case Msg::AbortRetryIgnore:
        return {{B::Abort, Msg::IdAbort}, {B::Retry, Msg::IdRetry}, {B::Ignore, Msg::IdIgnore}};
    case Msg::YesNoCancel: return {{B::Yes, Msg::IdYes}, {B::No, Msg::IdNo}, {B::Cancel, Msg::IdCancel}};
    case Msg::YesNo: return {{B::Yes, Msg::IdYes}, {B::No, Msg::IdNo}};
    case Msg::RetryCancel: return {{B::Retry, Msg::IdRetry}, {B::Cancel, Msg::IdCancel}};
    default: return {{B::Ok, Msg::IdOk}};
    }
}

}  // namespace

int QtMessageBoxHandler::Show(const MessageRequest& request)
{
    QMessageBox box(IconOf(request.style), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const auto buttons = ButtonsOf(request.style);
    const int defaultAnswer = DefaultAnswer(request.style);
    for (const auto& [button, answer] : buttons) {
        box.addButton(button);
        if (answer == defaultAnswer) box.setDefaultButton(button);
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons)
        if (button == pressed) return answer;
    // Closed by Escape or the window's close box: the Cancel or No answer, else the default.
    for (const auto& [button, answer] : buttons)
        if (answer == Msg::IdCancel) return answer;
    return defaultAnswer;
}
