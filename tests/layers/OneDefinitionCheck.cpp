// tests/layers/OneDefinitionCheck.cpp — no type is defined in two files of the program: two
// definitions of one name with different layouts link without a word from the linker and break
// the one-definition rule. Each file is read as code, not line by line: comments, literals and
// preprocessor lines are blanked, then the declarations at namespace level are followed from
// brace to brace, so a definition is seen however its head is laid out.
#include "TreeChecks.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The offset of the raw string's closing quote, for the raw string whose opening quote is at
// `quote` (R"delim( ... )delim").
std::size_t RawStringEnd(const std::string& text, std::size_t quote)
{
    const std::size_t paren = text.find('(', quote);
    if (paren == std::string::npos) return text.size() - 1;
    const std::string close = ")" + text.substr(quote + 1, paren - quote - 1) + "\"";
    const std::size_t end = text.find(close, paren);
    return end == std::string::npos ? text.size() - 1 : end + close.size() - 1;
}

// The offset of the quote that closes the literal opening with `quote` at `at`.
std::size_t LiteralEnd(const std::string& text, std::size_t at)
{
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != text[at] && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
    return std::min(i, text.size() - 1);
}

// A quote at `at` separates digits (1'000) rather than opening a character literal.
bool IsDigitSeparator(const std::string& text, std::size_t at)
{
    std::size_t start = at;
    while (start > 0 && (IsNameChar(text[start - 1]) || text[start - 1] == '\'')) --start;
    return start < at && std::isdigit(static_cast<unsigned char>(text[start]));
}

// A raw string's opening quote at `at`: R, LR, uR, UR or u8R just before it.
bool IsRawStringQuote(const std::string& text, std::size_t at)
{
    if (at == 0 || text[at - 1] != 'R') return false;
    std::size_t start = at - 1;
    while (start > 0 && IsNameChar(text[start - 1])) --start;
    const std::string prefix = text.substr(start, at - start);
    return prefix == "R" || prefix == "LR" || prefix == "uR" || prefix == "UR" || prefix == "u8R";
}

// Blanks text[from..to] (inclusive), keeping line breaks.
void Blank(std::string& code, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i <= to && i < code.size(); ++i)
        if (code[i] != '\n') code[i] = ' ';
}

// The offset of the last character of the preprocessor line starting at `at`, its continued
// lines included.
std::size_t DirectiveEnd(const std::string& text, std::size_t at)
{
    std::size_t end = text.find('\n', at);
    while (end != std::string::npos && end > 0 && text[end - 1] == '\\')
        end = text.find('\n', end + 1);
    return end == std::string::npos ? text.size() - 1 : end - 1;
}

// The source with comments, the insides of literals and preprocessor lines turned to spaces.
std::string WithoutCommentsAndLiterals(const std::string& text)
{
    std::string code = text;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        std::size_t end = std::string::npos;
        if (c == '\n') {
            lineStart = true;
        } else if (lineStart && c == '#') {
            end = DirectiveEnd(text, i);
        } else if (c == '/' && next == '/') {
            end = text.find('\n', i);
            end = end == std::string::npos ? text.size() - 1 : end - 1;
        } else if (c == '/' && next == '*') {
            end = text.find("*/", i + 2);
            end = end == std::string::npos ? text.size() - 1 : end + 1;
        } else if (c == '"' || (c == '\'' && !IsDigitSeparator(text, i))) {
            lineStart = false;
            const std::size_t close =
                c == '"' && IsRawStringQuote(text, i) ? RawStringEnd(text, i) : LiteralEnd(text, i);
            Blank(code, i + 1, close - 1);
            i = close;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            lineStart = false;
        }
        if (end == std::string::npos) continue;
        Blank(code, i, end);
        i = end;
    }
    return code;
}

QString Simplified(const std::string& head)
{
    return QString::fromStdString(head).simplified();
}

// A block's head: what stands between the last ';', '{' or '}' and the '{' that opens it.
enum class Scope { kNamespace, kAnonymous, kLinkage, kType, kTypedefType, kOther };

struct OpenScope {
    Scope kind;
    std::string name;  // a namespace's name
};

// What a head opens, and the name it gives (a namespace's, a type's).
OpenScope Classify(const QString& head)
{
    static const QRegularExpression kNamespace(
        QStringLiteral(R"(^(?:inline\s+)?namespace(?:\s+([\w:]+))?$)"));
    static const QRegularExpression kLinkage(QStringLiteral(R"(^extern\s*"\s*"$)"));
    // The head's end: the type key, attributes and alignment, the name, final, a base list.
    static const QRegularExpression kType(
        QStringLiteral(R"((?:^|[\s>)\]])(?:class|struct|union|enum(?:\s+(?:class|struct))?)\b\s*)"
                       R"((?:(?:\[\[[^\]]*\]\]|alignas\s*\([^()]*(?:\([^()]*\)[^()]*)*\))\s*)*)"
                       R"((\w+)?(?:\s+final)?\s*(?::(?!:)[^;{}]*)?$)"));
    static const QRegularExpression kTypedef(QStringLiteral(R"(^typedef\b)"));
    if (const auto match = kNamespace.match(head); match.hasMatch()) {
        const QString name = match.captured(1);
        return {name.isEmpty() ? Scope::kAnonymous : Scope::kNamespace, name.toStdString()};
    }
    if (kLinkage.match(head).hasMatch()) return {Scope::kLinkage, {}};
    if (const auto match = kType.match(head); match.hasMatch()) {
        const Scope kind = kTypedef.match(head).hasMatch() ? Scope::kTypedefType : Scope::kType;
        return {kind, match.captured(1).toStdString()};
    }
    return {Scope::kOther, {}};
}

// The names a typedef gives after its body's closing brace ("} X, *PX;" gives X).
std::vector<std::string> TypedefNames(const std::string& tail)
{
    static const QRegularExpression kName(QStringLiteral(R"((?:^|,)\s*(\w+)\s*(?=,|$))"));
    std::vector<std::string> names;
    auto it = kName.globalMatch(Simplified(tail));
    while (it.hasNext()) names.push_back(it.next().captured(1).toStdString());
    return names;
}

// Follows the blocks of one file and collects the types it defines at namespace level outside
// an anonymous namespace, qualified by their namespaces. Nested types and members defined
// outside their class ("struct CWaveBuffer::Impl {") do not count.
class DefinitionReader {
public:
    explicit DefinitionReader(std::string code) : m_code(std::move(code)) {}

    std::set<std::string> Types()
    {
        std::size_t headStart = 0;
        for (std::size_t i = 0; i < m_code.size(); ++i) {
            const char c = m_code[i];
            if (c != '{' && c != '}' && c != ';') continue;
            if (c == '{') Open(headStart, i);
            if (c == '}') i = Close(i);
            headStart = i + 1;
        }
        return m_types;
    }

private:
    bool AtNamespaceLevel() const
    {
        return std::all_of(m_open.begin(), m_open.end(), [](const OpenScope& block) {
            return block.kind == Scope::kNamespace || block.kind == Scope::kAnonymous ||
                   block.kind == Scope::kLinkage;
        });
    }
    bool InAnonymous() const
    {
        return std::any_of(m_open.begin(), m_open.end(),
                           [](const OpenScope& block) { return block.kind == Scope::kAnonymous; });
    }
    std::string Qualified(const std::string& name) const
    {
        std::string full;
        for (const OpenScope& block : m_open)
            if (block.kind == Scope::kNamespace) full += block.name + "::";
        return full + name;
    }
    void Record(const std::string& name)
    {
        if (!name.empty() && !InAnonymous()) m_types.insert(Qualified(name));
    }

    // Opens the block whose '{' is at `brace`, its head starting at `head`.
    void Open(std::size_t head, std::size_t brace)
    {
        if (!AtNamespaceLevel()) {
            m_open.push_back({Scope::kOther, {}});
            return;
        }
        OpenScope block = Classify(Simplified(m_code.substr(head, brace - head)));
        if (block.kind == Scope::kType || block.kind == Scope::kTypedefType) Record(block.name);
        m_open.push_back(block);
    }

    // Closes the block whose '}' is at `at`; returns the offset reading goes on after. A
    // typedef's names stand between its body and the ';'.
    std::size_t Close(std::size_t at)
    {
        if (m_open.empty()) return at;
        const Scope kind = m_open.back().kind;
        m_open.pop_back();
        if (kind != Scope::kTypedefType) return at;
        const std::size_t end = m_code.find(';', at);
        if (end == std::string::npos) return at;
        for (const std::string& name : TypedefNames(m_code.substr(at + 1, end - at - 1)))
            Record(name);
        return end;
    }

    std::string m_code;
    std::vector<OpenScope> m_open;
    std::set<std::string> m_types;
};

std::set<std::string> TypesDefinedIn(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return DefinitionReader(WithoutCommentsAndLiterals(text.str())).Types();
}

}  // namespace

std::vector<std::string> CheckOneDefinition(const fs::path& root,
                                            const std::vector<std::string>& order)
{
    std::map<std::string, std::vector<std::string>> filesOf;
    std::set<fs::path> seen;
    for (const std::string& top : order) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            if (!seen.insert(entry.path()).second) continue;  // a listed sub-folder seen twice
            const std::string file = fs::relative(entry.path(), root).generic_string();
            for (const std::string& type : TypesDefinedIn(entry.path()))
                filesOf[type].push_back(file);
        }
    }
    std::vector<std::string> faults;
    for (auto& [type, files] : filesOf) {
        if (files.size() < 2) continue;
        std::sort(files.begin(), files.end());
        std::string list;
        for (const std::string& file : files) list += (list.empty() ? "" : ", ") + file;
        faults.push_back(type + ": defined in " + list);
    }
    return faults;
}

}  // namespace layers
