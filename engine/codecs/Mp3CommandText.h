// engine/codecs/Mp3CommandText.h — an outside encoder's argument vector as one line of text that
// the user can read and edit, and back. One rule serves both directions: every character that
// QChar::isSpace() calls a space (the blank and tab, but also the no-break space, line breaks
// and the other Unicode spaces) separates words outside double quotes; double quotes group;
// three double quotes in a row make one literal quote (the convention of
// QProcess::splitCommand). The text is never handed to a shell, so nothing in it is expanded
// or run.
#pragma once
#include "Mp3EncoderProgram.h"

#include <QString>

// The program and its arguments as one line; an argument that holds a separating space or a
// double quote is quoted so that EncoderCommandFromText gives it back unchanged. An empty
// argument does not survive (the split drops empty words). Empty when no program is set.
QString EncoderCommandText(const EncoderCommand& command);

// The first word is the program, the rest its arguments; destination is kept as given (the
// file the run is expected to write). An empty or blank text gives an empty program.
EncoderCommand EncoderCommandFromText(const QString& text, const QString& destination);
