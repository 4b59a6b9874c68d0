// engine/Mp3CommandText.cpp
#include "Mp3CommandText.h"

#include <QProcess>

namespace {

QString Quoted(const QString& argument)
{
    const bool plain = !argument.isEmpty() && !argument.contains(u' ') &&
                       !argument.contains(u'\t') && !argument.contains(u'"');
    if (plain) return argument;
    QString inner = argument;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
    return u'"' + inner + u'"';
}

}  // namespace

QString EncoderCommandText(const EncoderCommand& command)
{
    if (command.program.isEmpty()) return {};
    QStringList words{Quoted(command.program)};
    for (const QString& argument : command.arguments) words << Quoted(argument);
    return words.join(u' ');
}

EncoderCommand EncoderCommandFromText(const QString& text, const QString& destination)
{
    EncoderCommand command;
    command.destination = destination;
    QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty()) return command;
    command.program = words.takeFirst();
    command.arguments = words;
    return command;
}
