// tests/layers/MessageTextCheck.cpp — reads each product source for the calls that show a text
// to the user and reports a sentence written in place of a string-table id.
#include "MessageTextCheck.h"
#include "TreeChecks.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <cctype>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

// The calls whose every text argument a user reads: message boxes and questions (the program's
// own, the plug-in editor's and Qt's), a burn's message box, the status bar.
const char* const kShowingCalls[] = {
    "ShowMessage",
    "ShowMessageId",
    "DxShowMessage",
    "DxAskYesNo",
    "DxInputBox",
    "ShowBox",
    "ShellSetStatusText",
    "SetStatusText",
    "SetMessage",
    "QMessageBox::information",
    "QMessageBox::warning",
    "QMessageBox::critical",
    "QMessageBox::question",
    "QMessageBox::about",
};

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The offsets just past the '(' of each call of `name` in the code, where `name` is not the end
// of a longer name (nor, with `member` false, a member or a qualified name).
std::vector<std::size_t> CallsOf(const std::string& code, const std::string& name, bool member)
{
    std::vector<std::size_t> opens;
    for (std::size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const char before = at > 0 ? code[at - 1] : ' ';
        if (IsWordChar(before) || before == ':') continue;
        if (!member && (before == '.' || before == '>')) continue;
        std::size_t i = at + name.size();
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
        if (i < code.size() && code[i] == '(') opens.push_back(i + 1);
    }
    return opens;
}

bool IsCheckedSource(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp";
}

int LineAt(const std::string& text, std::size_t offset)
{
    return 1 + int(std::count(text.begin(), text.begin() + long(offset), '\n'));
}

// The offset just past a literal that opens at `at` with `quote`.
std::size_t PastLiteral(const std::string& text, std::size_t at, char quote)
{
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
    return i + 1;
}

// The offset just past a comment opening at `at`, or `at` when none opens there.
std::size_t PastComment(const std::string& text, std::size_t at)
{
    if (text.compare(at, 2, "//") == 0) return std::min(text.find('\n', at), text.size());
    if (text.compare(at, 2, "/*") == 0) return std::min(text.find("*/", at) + 2, text.size());
    return at;
}

// A text a user reads: a word of two letters or more once escapes and %1-style places are out.
bool HoldsAWord(const std::string& literal)
{
    int letters = 0;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '\\') {  // an escape: \n, \", \\ ...
            ++i;
            letters = 0;
        } else if (c == '%') {  // a place the caller fills: %1, %2 ...
            while (i + 1 < literal.size() &&
                   std::isdigit(static_cast<unsigned char>(literal[i + 1])))
                ++i;
            letters = 0;
        } else {
            letters = std::isalpha(static_cast<unsigned char>(c)) ? letters + 1 : 0;
            if (letters == 2) return true;
        }
    }
    return false;
}

// The string literals of a call's arguments (the text from `open`, just past its '(', to the
// matching ')'), each with its offset; comments are passed over.
std::vector<std::pair<std::size_t, std::string>> ArgumentLiterals(const std::string& text,
                                                                  std::size_t open)
{
    std::vector<std::pair<std::size_t, std::string>> literals;
    int depth = 1;
    for (std::size_t i = open; i < text.size() && depth > 0;) {
        if (const std::size_t past = PastComment(text, i); past != i) {
            i = past;
        } else if (text[i] == '"' || text[i] == '\'') {
            const std::size_t end = PastLiteral(text, i, text[i]);
            if (text[i] == '"') literals.emplace_back(i, text.substr(i + 1, end - i - 2));
            i = end;
        } else {
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
            ++i;
        }
    }
    return literals;
}

// The source with comments and literals blanked out (same length, same lines), for finding
// calls only in code.
std::string CodeOnly(const std::string& text)
{
    std::string code = text;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = PastComment(text, i);
        if (end == i && (text[i] == '"' || text[i] == '\''))
            end = std::min(PastLiteral(text, i, text[i]), text.size());
        if (end == i) {
            ++i;
            continue;
        }
        for (std::size_t j = i; j < end; ++j)
            if (code[j] != '\n') code[j] = ' ';
        i = end;
    }
    return code;
}

void CheckMessageFile(const std::string& name, const std::string& text,
                      std::vector<std::string>& faults)
{
    const std::string code = CodeOnly(text);
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const char* name : kShowingCalls)
        for (const std::size_t open : CallsOf(code, name, true))
            for (const auto& [at, literal] : ArgumentLiterals(text, open))
                if (HoldsAWord(literal))
                    found.emplace_back(
                        at, std::string(name) + " is given the text \"" + literal + "\"");
    for (const std::size_t open : CallsOf(code, "tr", false))
        found.emplace_back(open - 1, "tr() is used");
    std::sort(found.begin(), found.end());
    for (const auto& [at, what] : found)
        faults.push_back(name + ":" + std::to_string(LineAt(text, at)) + ": " + what);
}

bool StartsWithAny(const std::string& file, const std::vector<std::string>& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
        return file.compare(0, prefix.size(), prefix) == 0;
    });
}

// The plug-in adapter is a library of its own (libFxlink30.so), loaded at run time and linking
// none of the program's libraries, the string table included: it keeps its few texts in place.
const char* const kOwnTexts = "dxadapter/";

// Hands `read` each file under the folders that `take` accepts (by its path, and by its name
// relative to root), with its name and text; a file under two listed folders (a sub-folder
// listed of its own is also under its parent) is read once.
void ReadEachFile(const fs::path& root, const std::vector<std::string>& folders,
                  const std::function<bool(const fs::path&, const std::string&)>& take,
                  const std::function<void(const std::string&, const std::string&)>& read)
{
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (!take(entry.path(), file) || !seen.insert(file).second) continue;
            std::ostringstream text;
            text << std::ifstream(entry.path()).rdbuf();
            read(file, text.str());
        }
    }
}

// The files a user's words come from: the product's sources, and under resources/ the string
// table, tips and help pages.
bool HoldsUserWords(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return IsCheckedSource(file) || ext == ".inc" || ext == ".txt" || ext == ".html" ||
           ext == ".htm";
}

// Each whole-word occurrence of one of `words` (lower case) in the text.
void CheckWordsOfFile(const std::string& name, const std::string& text,
                      const std::vector<std::string>& words, std::vector<std::string>& faults)
{
    const std::string lower = AsciiLower(text);
    for (const std::string& word : words)
        for (std::size_t at = lower.find(word); at != std::string::npos;
             at = lower.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            if ((at > 0 && IsWordChar(lower[at - 1])) ||
                (end < lower.size() && IsWordChar(lower[end])))
                continue;
            faults.push_back(name + ":" + std::to_string(LineAt(text, at)) + ": \"" + word + "\"");
        }
}

}  // namespace

std::vector<std::string> CheckMessageTexts(const fs::path& root,
                                           const std::vector<std::string>& order,
                                           const std::vector<std::string>& exceptions)
{
    std::vector<std::string> faults;
    ReadEachFile(
        root, order,
        [&exceptions](const fs::path& path, const std::string& file) {
            return IsCheckedSource(path) && !StartsWithAny(file, exceptions) &&
                   file.compare(0, std::strlen(kOwnTexts), kOwnTexts) != 0;
        },
        [&faults](const std::string& file, const std::string& text) {
            CheckMessageFile(file, text, faults);
        });
    return faults;
}

std::vector<std::string> CheckMisspellings(const fs::path& root,
                                           const std::vector<std::string>& order,
                                           const std::vector<std::string>& words)
{
    std::vector<std::string> faults;
    std::vector<std::string> folders = order;
    folders.emplace_back("resources");
    ReadEachFile(
        root, folders,
        [](const fs::path& path, const std::string&) { return HoldsUserWords(path); },
        [&](const std::string& file, const std::string& text) {
            CheckWordsOfFile(file, text, words, faults);
        });
    return faults;
}

}  // namespace layers
