// platform/messages/SystemErrorText.cpp — see SystemErrorText.h.
#include "SystemErrorText.h"

#include <cstring>

// Turns errno values into text through strerror, read in the local 8-bit encoding; FileAndCause
// leaves zero out.
QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FileAndCause(const QString& file, int error)
{
    return error == 0 ? file : file + QStringLiteral(": ") + SystemErrorText(error);
}
