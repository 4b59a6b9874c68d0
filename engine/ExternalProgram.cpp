// engine/ExternalProgram.cpp — starting another program over QProcess.
#include "ExternalProgram.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QDir>
#include <QProcess>

namespace {

bool StartAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) return false;
    process.waitForFinished(-1);
    return true;
}

}  // namespace

int RunExternalProgram(const QString& program, const QStringList& arguments, bool wait)
{
    const bool started = wait ? StartAndWait(program, arguments)
                              : QProcess::startDetached(program, arguments, QDir::currentPath());
    if (started) return 0;
    ShowMessageId(kStringCannotStartProgram, Msg::Ok | Msg::IconInformation, program);
    return 1;
}
