// tests/layers/OneDefinitionCheck.cpp — no type is defined in two files of the program: two
// definitions of one name with different layouts link without a word from the linker and break
// the one-definition rule.
#include "TreeChecks.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace layers {
namespace {

// The namespaces open at a line ("" for an anonymous one), followed from line to line: a
// namespace opens on a line of its own at the start of the line and closes with a brace there.
class NamespaceTrail {
public:
    void Follow(const QString& line)
    {
        static const QRegularExpression kOpen(
            QStringLiteral(R"(^(?:inline\s+)?namespace\s*([\w:]*)\s*\{\s*(?://.*)?$)"));
        static const QRegularExpression kClose(QStringLiteral(R"(^\}\s*(?://.*)?$)"));
        if (const auto open = kOpen.match(line); open.hasMatch()) {
            m_open.push_back(open.captured(1).toStdString());
        } else if (!m_open.empty() && kClose.match(line).hasMatch() &&
                   line.contains(QStringLiteral("namespace"))) {
            m_open.pop_back();
        }
    }
    bool InAnonymous() const
    {
        for (const std::string& name : m_open)
            if (name.empty()) return true;
        return false;
    }
    std::string Qualified(const std::string& name) const
    {
        std::string full;
        for (const std::string& space : m_open) full += space + "::";
        return full + name;
    }

private:
    std::vector<std::string> m_open;
};

// The types a file defines at namespace level outside an anonymous namespace, qualified by
// their namespaces. A definition opens at the start of a line and reaches its brace before any
// ';' (forward declarations, nested types and members defined outside their class,
// "struct CWaveBuffer::Impl {", do not count).
std::set<std::string> TypesDefinedIn(const fs::path& file)
{
    static const QRegularExpression kDefinition(QStringLiteral(
        R"(^(?:class|struct|union|enum\s+class|enum\s+struct|enum)\s+(?:\[\[\w+\]\]\s+)?(\w+)(?:\s+final)?\s*(?::(?!:)[^{;]*)?\{)"));
    std::ifstream in(file);
    NamespaceTrail trail;
    std::set<std::string> types;
    for (std::string text; std::getline(in, text);) {
        const QString line = QString::fromStdString(text);
        trail.Follow(line);
        if (trail.InAnonymous()) continue;
        if (const auto match = kDefinition.match(line); match.hasMatch())
            types.insert(trail.Qualified(match.captured(1).toStdString()));
    }
    return types;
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
