// platform/messages/SystemErrorText.h — the system's reason for a failed file call, as messages
// show it: its text for an errno value, and a file named with that reason.
#pragma once
#include <QString>

// The system's text of an errno value ("No space left on device").
QString SystemErrorText(int error);
// "<file>: <the system's text of error>"; the file alone when the cause is unknown (0).
QString FileAndCause(const QString& file, int error);
