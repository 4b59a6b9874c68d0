// tests/layers/LayerCheck.cpp — the include, link and link-block checks over a source tree.
#include "LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

const std::vector<std::string> kNotLayers = {"tests", "fuzz", "bench"};

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without "# ..." comments, so that a commented call does not count.
std::string WithoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool comment = false;
    for (char c : text) {
        if (c == '#') comment = true;
        if (c == '\n') comment = false;
        if (!comment) out += c;
    }
    return out;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The whitespace-separated words of text.
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The words between the parentheses of every call of command in a CMakeLists text (a call
// without arguments gives no words). Plain scanning: the lists hold no parentheses inside a
// call of the commands checked here.
std::vector<std::vector<std::string>> CallsOf(const std::string& text, const std::string& command)
{
    std::vector<std::vector<std::string>> calls;
    for (size_t at = text.find(command); at != std::string::npos;
         at = text.find(command, at + command.size())) {
        size_t open = at + command.size();
        while (open < text.size() && IsBlank(text[open])) ++open;
        if (open == text.size() || text[open] != '(') continue;
        const size_t close = text.find(')', open);
        if (close == std::string::npos) break;
        calls.push_back(WordsOf(text.substr(open + 1, close - open - 1)));
    }
    return calls;
}

// The first argument of every call of command (the target or folder it names).
std::vector<std::string> FirstArgumentsOf(const std::string& text, const std::string& command)
{
    std::vector<std::string> names;
    for (const auto& words : CallsOf(text, command))
        if (!words.empty()) names.push_back(words.front());
    return names;
}

void AddFolders(const fs::path& root, const std::string& folder, std::vector<std::string>& out)
{
    const fs::path lists = root / folder / "CMakeLists.txt";
    if (!fs::exists(lists)) return;
    const std::string text = WithoutComments(ReadText(lists));
    for (const std::string& sub : FirstArgumentsOf(text, "add_subdirectory")) {
        const std::string path = folder.empty() ? sub : folder + "/" + sub;
        if (std::find(kNotLayers.begin(), kNotLayers.end(), path) != kNotLayers.end()) continue;
        out.push_back(path);
        AddFolders(root, path, out);
    }
}

// Index of the deepest listed folder holding file (a path relative to root), or -1.
int LayerOf(const std::vector<std::string>& order, const std::string& file)
{
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string prefix = order[i] + "/";
        if (file.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
            best = int(i);
            bestLength = prefix.size();
        }
    }
    return best;
}

bool IsSource(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

// One include line's name and form: `#include "a/b.h"` (quoted) or `#include <a/b.h>`.
struct Include {
    std::string name;
    bool quoted = false;
};

// The file an include names, relative to root: a quoted name beside the includer first, then
// either form from the root (the source root is an include path, so `<engine/X.h>` reaches it).
std::string Resolve(const fs::path& root, const std::string& includer, const Include& include)
{
    if (include.quoted) {
        const fs::path beside = fs::path(includer).parent_path() / include.name;
        if (fs::exists(root / beside)) return beside.lexically_normal().generic_string();
    }
    if (fs::exists(root / include.name))
        return fs::path(include.name).lexically_normal().generic_string();
    return {};
}

// The include on a line ("#  include \"a/b.h\"" or "#include <a/b.h>"), else an empty name.
Include IncludeOn(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
    const bool quoted = line[at] == '"';
    const size_t end = line.find(quoted ? '"' : '>', at + 1);
    if (end == std::string::npos) return {};
    return {line.substr(at + 1, end - at - 1), quoted};
}

// For each listed folder, the other listed folders it includes or links.
using Needs = std::vector<std::set<int>>;

std::vector<Include> IncludesOf(const fs::path& file)
{
    std::vector<Include> includes;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (Include include = IncludeOn(line); !include.name.empty()) includes.push_back(include);
    return includes;
}

void CheckIncludes(const fs::path& root, const std::vector<std::string>& order,
                   const std::vector<std::string>& families, Needs& needs,
                   std::vector<std::string>& faults)
{
    const auto familyOf = [&](int layer) -> std::string {
        if (layer < 0) return {};
        const auto it = std::find(families.begin(), families.end(), order[size_t(layer)]);
        return it == families.end() ? std::string() : *it;
    };
    // Every file under a listed folder, also in sub-folders that are not listed themselves
    // (they belong to it); a listed sub-folder's files are checked as its own.
    for (const auto& folder : order) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const int own = LayerOf(order, file);
            if (own < 0 || order[size_t(own)] != folder) continue;
            for (const Include& include : IncludesOf(entry.path())) {
                const std::string target = Resolve(root, file, include);
                const int layer = target.empty() ? -1 : LayerOf(order, target);
                if (layer < 0 || layer == own) continue;
                needs[size_t(own)].insert(layer);
                if (layer > own)
                    faults.push_back(file + ": includes " + target + " of " + order[size_t(layer)] +
                                     ", listed after " + folder);
                const std::string from = familyOf(own), to = familyOf(layer);
                if (!from.empty() && !to.empty())
                    faults.push_back(file + ": filter family " + from + " includes family " + to);
            }
        }
    }
}

void CheckLinkBlocks(const fs::path& root, std::vector<std::string>& faults)
{
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename() != "CMakeLists.txt") continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        if (rel.compare(0, 6, "build/") == 0) continue;
        const std::string text = WithoutComments(ReadText(entry.path()));
        std::map<std::string, int> blocks;
        for (const std::string& target : FirstArgumentsOf(text, "target_link_libraries"))
            ++blocks[target];
        for (const auto& [target, count] : blocks)
            if (count > 1)
                faults.push_back(rel + ": target " + target + " has " + std::to_string(count) +
                                 " link blocks");
    }
}

// The targets a folder's CMakeLists defines (add_library, add_executable), each with the layer
// of its folder.
std::map<std::string, int> TargetLayers(const fs::path& root, const std::vector<std::string>& order)
{
    std::map<std::string, int> layers;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string text = WithoutComments(ReadText(root / order[i] / "CMakeLists.txt"));
        for (const char* command : {"add_library", "add_executable"})
            for (const std::string& target : FirstArgumentsOf(text, command))
                layers.emplace(target, int(i));
    }
    return layers;
}

// Every target of a listed folder links only targets of its own folder or of folders listed
// before it; names that are no target of the tree (Qt6::Core, PkgConfig::...) are outside.
void CheckLinks(const fs::path& root, const std::vector<std::string>& order, Needs& needs,
                std::vector<std::string>& faults)
{
    const std::map<std::string, int> layers = TargetLayers(root, order);
    for (size_t own = 0; own < order.size(); ++own) {
        const std::string lists = order[own] + "/CMakeLists.txt";
        const std::string text = WithoutComments(ReadText(root / lists));
        for (const auto& words : CallsOf(text, "target_link_libraries")) {
            for (size_t w = 1; w < words.size(); ++w) {
                const auto found = layers.find(words[w]);
                if (found == layers.end() || found->second == int(own)) continue;
                needs[own].insert(found->second);
                if (found->second < int(own)) continue;
                faults.push_back(lists + ": target " + words[0] + " links " + words[w] + " of " +
                                 order[size_t(found->second)] + ", listed after " + order[own]);
            }
        }
    }
}

// The top-level folder a listed folder belongs to ("filters" for "filters/basic").
std::string GroupOf(const std::string& folder)
{
    return folder.substr(0, folder.find('/'));
}

// A run of consecutive listed folders of one top-level folder, with the highest folder listed
// before the run that one of its folders needs (-1 when it needs none).
struct Block {
    size_t first = 0, last = 0;
    int lastNeed = -1;
};

std::vector<Block> BlocksOf(const std::vector<std::string>& order, const Needs& needs)
{
    std::vector<Block> blocks;
    for (size_t i = 0; i < order.size(); ++i) {
        if (blocks.empty() || GroupOf(order[i]) != GroupOf(order[blocks.back().first]))
            blocks.push_back({i, i, -1});
        blocks.back().last = i;
    }
    for (Block& block : blocks)
        for (size_t i = block.first; i <= block.last; ++i)
            for (int need : needs[i])
                if (need < int(block.first)) block.lastNeed = std::max(block.lastNeed, need);
    return blocks;
}

// Each run of folders sits as low as what it needs allows, its sub-folders kept together: a
// run listed above another run that it does not need, and that needs something listed higher
// than anything the first one needs, could be listed below it, and meanwhile could start
// including that run unnoticed. Runs that need the same lowest place may stand in any order.
void CheckPlacement(const std::vector<std::string>& order, const Needs& needs,
                    std::vector<std::string>& faults)
{
    const std::vector<Block> blocks = BlocksOf(order, needs);
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        for (size_t h = 0; h < b; ++h) {
            const Block& between = blocks[h];
            if (int(between.first) <= block.lastNeed || between.lastNeed <= block.lastNeed)
                continue;
            const std::string after =
                block.lastNeed < 0 ? std::string("the start") : order[size_t(block.lastNeed)];
            faults.push_back(order[block.first] + ": listed after " + order[between.first] +
                             ", which it does not need; its place is just after " + after);
            break;
        }
    }
}

}  // namespace

std::vector<std::string> FolderOrder(const fs::path& root)
{
    std::vector<std::string> order;
    AddFolders(root, "", order);
    return order;
}

std::vector<std::string> CheckTree(const fs::path& root, const std::vector<std::string>& families)
{
    std::vector<std::string> faults;
    const std::vector<std::string> order = FolderOrder(root);
    Needs needs(order.size());
    CheckIncludes(root, order, families, needs, faults);
    CheckLinks(root, order, needs, faults);
    CheckLinkBlocks(root, faults);
    CheckPlacement(order, needs, faults);
    return faults;
}

}  // namespace layers
