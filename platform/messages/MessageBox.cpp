// platform/messages/MessageBox.cpp — routes message boxes to the installed handler.
#include "MessageBox.h"

#include "StringTable.h"

#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The atomic protects the pointer, not the object: a handler that has been replaced must stay
// alive until Show calls already running on it return.
std::atomic<IMessageBoxHandler*> g_handler{nullptr};

// The order is the button position that DefaultAnswer indexes. An unknown button set falls back to
// OK, so the list is never empty, which both callers rely on when they take its first element.
std::vector<int> ButtonsOf(unsigned style)
{
    switch (style & Msg::ButtonsMask) {
        case Msg::OkCancel:
            return {Msg::IdOk, Msg::IdCancel};
        case Msg::AbortRetryIgnore:
            return {Msg::IdAbort, Msg::IdRetry, Msg::IdIgnore};
        case Msg::YesNoCancel:
            return {Msg::IdYes, Msg::IdNo, Msg::IdCancel};
        case Msg::YesNo:
            return {Msg::IdYes, Msg::IdNo};
        case Msg::RetryCancel:
            return {Msg::IdRetry, Msg::IdCancel};
        default:
            return {Msg::IdOk};
    }
}

}  // namespace

IMessageBoxHandler* SetMessageBoxHandler(IMessageBoxHandler* handler)
{
    return g_handler.exchange(handler);
}

QString DefaultMessageCaption()
{
    return QLatin1String(kProgramName);
}

int DefaultAnswer(unsigned style)
{
    const std::vector<int> buttons = ButtonsOf(style);
    std::size_t index = 0;
    if ((style & Msg::DefButtonMask) == Msg::DefButton2) index = 1;
    if ((style & Msg::DefButtonMask) == Msg::DefButton3) index = 2;
    // A default button the set does not have falls back to the first: YesNo with DefButton3 gives
    // index 2 of two buttons, so the answer is IdYes.
    return buttons[index < buttons.size() ? index : 0];
}

int ClosedAnswer(unsigned style)
{
    const std::vector<int> buttons = ButtonsOf(style);
    // The order of this list decides the result: YesNoCancel contains both IdNo and IdCancel and
    // must give IdCancel.
    for (const int refusal : {Msg::IdCancel, Msg::IdNo, Msg::IdAbort})
        if (std::find(buttons.begin(), buttons.end(), refusal) != buttons.end()) return refusal;
    // Reached just for the OK-only set, as the other sets each hold one of the refusals.
    return buttons.front();
}

int ShowMessage(const QString& text, unsigned style, const QString& caption)
{
    MessageRequest request{text, caption.isEmpty() ? DefaultMessageCaption() : caption, style};
    // One load serves both the test and the call, so a handler removed in between cannot turn the
    // pointer null.
    if (IMessageBoxHandler* handler = g_handler.load()) return handler->Show(request);
    QTextStream(stderr) << request.caption << ": " << request.text << Qt::endl;
    return DefaultAnswer(style);
}

int ShowMessageId(int id, unsigned style, const QString& fill)
{
    return ShowMessage(FormatString1(LoadStringId(id), fill), style);
}
