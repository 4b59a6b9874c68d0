// engine/codecs/Mp3CommandText.cpp — quoting and splitting share IsWordBreak, so whatever the
// split takes for a separator the quoting protects.
#include "Mp3CommandText.h"

#include <algorithm>

namespace {

constexpr QChar kQuote = u'"';

bool IsWordBreak(QChar c)
{
    return c.isSpace();
}

QString Quoted(const QString& argument)
{
    // An empty argument is not plain either and comes out as "", so it stays visible in the line.
    const bool plain = !argument.isEmpty() && !argument.contains(kQuote) &&
                       std::none_of(argument.begin(), argument.end(), IsWordBreak);
    if (plain) return argument;
    QString inner = argument;
    // The argument a"b becomes "a"""b": the split reads the outer quotes as grouping and the inner
    // three as one literal quote.
    inner.replace(kQuote, QStringLiteral("\"\"\""));
    return kQuote + inner + kQuote;
}

// The words of a command text.
QStringList SplitCommandText(const QString& text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    int quoteRun = 0;  // double quotes seen in a row and not yet acted on
    for (const QChar c : text) {
        if (c == kQuote) {
            if (++quoteRun == 3) {
                word += kQuote;
                quoteRun = 0;
            }
            continue;
        }
        // A run is judged only once another character follows, since it may still grow to three.
        // One quote opens or closes a group; two cancel out.
        if (quoteRun == 1) quoted = !quoted;
        quoteRun = 0;
        if (!quoted && IsWordBreak(c)) {
            if (!word.isEmpty()) words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    // No separator follows the last word. Quotes still pending here need no action, and an
    // unclosed group simply ends with the text.
    if (!word.isEmpty()) words << word;
    return words;
}

}  // namespace

QString EncoderCommandText(const EncoderCommand& command)
{
    // Without this check the split would drop the empty program's "" and take the first argument
    // for the program.
    if (command.program.isEmpty()) return {};
    QStringList words{Quoted(command.program)};
    for (const QString& argument : command.arguments) words << Quoted(argument);
    return words.join(u' ');
}

EncoderCommand EncoderCommandFromText(const QString& text, const QString& destination)
{
    EncoderCommand command;
    command.destination = destination;
    QStringList words = SplitCommandText(text);
    // takeFirst needs a non-empty list.
    if (words.isEmpty()) return command;
    command.program = words.takeFirst();
    command.arguments = words;
    return command;
}
