// tests/layers/FileNameCheck.cpp — each header is named after a class it holds and each source
// file builds one (or a part of one), or the glossary lists it with what it holds.
#include "TreeChecks.h"

#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

std::string TextOf(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The classes a header defines at namespace level (forward declarations and nested classes do
// not count: a definition opens at the start of a line and reaches its brace before any ';').
std::vector<std::string> ClassesDefinedIn(const std::string& text)
{
    static const QRegularExpression kDefinition(
        QStringLiteral(R"(^class\s+(?:\[\[\w+\]\]\s+)?(\w+)(?:\s+final)?\s*(?::[^{;]*)?\{)"),
        QRegularExpression::MultilineOption);
    std::vector<std::string> names;
    for (auto it = kDefinition.globalMatch(QString::fromStdString(text)); it.hasNext();)
        names.push_back(it.next().captured(1).toStdString());
    return names;
}

// A class named after its file, letter case aside: "CNotch" or "Notch" in Notch.h, an interface
// "IPin" in Pin.h, a window "CNotch" in NotchDlg.h, "CXMLPlayList" in XmlPlayList.h.
bool NamedAfter(const std::string& className, const std::string& fileStem)
{
    const std::string name = AsciiLower(className), stem = AsciiLower(fileStem);
    const bool prefixed = name.size() > 1 && std::string("cite").find(name[0]) != std::string::npos;
    const std::string bare = prefixed ? name.substr(1) : name;
    const std::string window = stem.size() > 3 && stem.compare(stem.size() - 3, 3, "dlg") == 0
                                   ? stem.substr(0, stem.size() - 3)
                                   : stem;
    return name == stem || bare == stem || name == window || bare == window;
}

// The glossary's lines that name file (its path from the root).
std::vector<std::string> LinesNaming(const std::vector<std::string>& glossary,
                                     const std::string& file)
{
    std::vector<std::string> lines;
    for (const std::string& line : glossary)
        if (line.find("`" + file + "`") != std::string::npos) lines.push_back(line);
    return lines;
}

bool ListsClass(const std::vector<std::string>& lines, const std::string& name)
{
    for (const std::string& line : lines)
        if (line.find("`" + name + "`") != std::string::npos) return true;
    return false;
}

void CheckHeader(const std::string& file, const std::string& text,
                 const std::vector<std::string>& glossary, std::vector<std::string>& faults)
{
    const std::string stem = fs::path(file).stem().string();
    const std::vector<std::string> classes = ClassesDefinedIn(text);
    for (const std::string& name : classes)
        if (NamedAfter(name, stem)) return;
    const std::vector<std::string> lines = LinesNaming(glossary, file);
    for (const std::string& name : classes)
        if (!ListsClass(lines, name))
            faults.push_back(file + ": holds " + name +
                             ", not named after it, and the glossary does not list it there");
}

// A source file builds the class of its own header (Notch.cpp), or a part of one
// (WavorDocTransport.cpp beside WavorDoc.h).
void CheckSource(const std::string& file, const std::set<std::string>& headerStems,
                 const std::vector<std::string>& glossary, std::vector<std::string>& faults)
{
    const std::string stem = fs::path(file).stem().string();
    if (stem == "main") return;
    for (const std::string& header : headerStems)
        if (stem.compare(0, header.size(), header) == 0) return;
    if (LinesNaming(glossary, file).empty())
        faults.push_back(file + ": builds no class of its name, and the glossary does not name it");
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The headers and sources of one directory.
struct Folder {
    std::set<std::string> headerStems;
    std::vector<fs::path> headers, sources;
};

// Every directory of the listed folders with its files; an unlisted sub-folder counts as a
// directory of its own (the files of a listed sub-folder are seen under it).
std::map<fs::path, Folder> FoldersOf(const fs::path& root, const std::vector<std::string>& order)
{
    const std::set<std::string> listed(order.begin(), order.end());
    std::map<fs::path, Folder> folders;
    for (const std::string& top : order) {
        for (auto it = fs::recursive_directory_iterator(root / top);
             it != fs::recursive_directory_iterator(); ++it) {
            const std::string rel = fs::relative(it->path(), root).generic_string();
            if (it->is_directory() && listed.count(rel)) it.disable_recursion_pending();
            if (!it->is_regular_file()) continue;
            Folder& folder = folders[it->path().parent_path()];
            const std::string ext = it->path().extension().string();
            if (ext == ".h") {
                folder.headerStems.insert(it->path().stem().string());
                folder.headers.push_back(it->path());
            } else if (ext == ".cpp") {
                folder.sources.push_back(it->path());
            }
        }
    }
    return folders;
}

}  // namespace

std::vector<std::string> CheckFileNames(const fs::path& root, const std::vector<std::string>& order)
{
    const std::vector<std::string> glossary = LinesOf(TextOf(root / "docs/glossary.md"));
    std::vector<std::string> faults;
    for (const auto& [dir, folder] : FoldersOf(root, order)) {
        for (const fs::path& header : folder.headers)
            CheckHeader(fs::relative(header, root).generic_string(), TextOf(header), glossary,
                        faults);
        for (const fs::path& source : folder.sources)
            CheckSource(fs::relative(source, root).generic_string(), folder.headerStems, glossary,
                        faults);
    }
    return faults;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace layers
