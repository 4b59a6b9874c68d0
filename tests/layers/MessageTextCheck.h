// tests/layers/MessageTextCheck.h — every text a user reads in a message box or the status bar
// comes from the string table: a call that shows one is never handed a written-in sentence, and
// no text goes through tr() (the program's texts are not translated); and misspellings once
// fixed in the texts do not come back.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// One line per fault, in the listed folders (the product), with the file and line:
// - "<file>:<line>: <call> is given the text \"...\"" for a string literal holding a word
//   (two letters in a row, outside escapes and %1-style places) among the arguments of a call
//   that shows a message, a question or a status text;
// - "<file>:<line>: tr() is used" for any call of tr().
// A file whose path starts with one of `exceptions` is not read, nor the plug-in adapter's
// (dxadapter/: a library of its own that does not link the string table).
std::vector<std::string> CheckMessageTexts(const std::filesystem::path& root,
                                           const std::vector<std::string>& order,
                                           const std::vector<std::string>& exceptions);

// One line per misspelling, "<file>:<line>: \"<word>\"": each of `words` (lower case), whole and
// in any case, in the listed folders' sources and in the texts under resources/ (string table,
// tips, help pages).
std::vector<std::string> CheckMisspellings(const std::filesystem::path& root,
                                           const std::vector<std::string>& order,
                                           const std::vector<std::string>& words);

}  // namespace layers
