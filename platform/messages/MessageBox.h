// platform/messages/MessageBox.h — message boxes by string id or by text.
// A box is shown by the installed handler: the program installs the Qt one (platform/ui) at
// start-up; tests install a recorder with scripted answers. Without a handler the request is
// written to standard error and answered with the box's default button.
#pragma once
#include <QString>

namespace Msg {
// Style bits: one button set, optionally one icon and one default button.
enum Style : unsigned {
    Ok = 0x0,
    OkCancel = 0x1,
    AbortRetryIgnore = 0x2,
    YesNoCancel = 0x3,
    YesNo = 0x4,
    RetryCancel = 0x5,
    ButtonsMask = 0xF,
    IconError = 0x10,
    IconQuestion = 0x20,
    IconWarning = 0x30,
    IconInformation = 0x40,
    IconMask = 0xF0,
    DefButton2 = 0x100,
    DefButton3 = 0x200,
    DefButtonMask = 0xF00,
};
// Which button closed the box.
enum Answer : int {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7
};
}  // namespace Msg

struct MessageRequest {
    QString text;
    QString caption;
    unsigned style = Msg::Ok;
};

class IMessageBoxHandler {
public:
    virtual ~IMessageBoxHandler() = default;
    // Shows the box modally and returns the Msg::Answer of the button pressed.
    virtual int Show(const MessageRequest& request) = 0;
};

// Installs a handler (not owned; null restores the fallback). Returns the previous one.
IMessageBoxHandler* SetMessageBoxHandler(IMessageBoxHandler* handler);

// The program's name as the user sees it: every message box's and window's title. The stored
// names (settings file and folder) keep the older name of platform/profile.
inline constexpr const char* kProgramName = "Wavor";

// The caption used when the caller gives none: the program's name.
QString DefaultMessageCaption();

// Shows a text; returns the Msg::Answer.
int ShowMessage(const QString& text, unsigned style = Msg::Ok, const QString& caption = QString());
// Shows the string-table text of an id with "%1" replaced by the fill.
int ShowMessageId(int id, unsigned style = Msg::Ok, const QString& fill = QString());

// The answer of the button that is the default (Enter) of a style.
int DefaultAnswer(unsigned style);
// The answer of a box of this style that closed without a button being pressed (Escape, its
// close box, or the window it belonged to gone): Cancel, else No, else Abort, else OK. Never Yes,
// Retry or the default button: a question nobody answered does nothing.
int ClosedAnswer(unsigned style);
