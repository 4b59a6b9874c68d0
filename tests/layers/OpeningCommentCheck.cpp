// tests/layers/OpeningCommentCheck.cpp — each source file's first line names the file itself.
#include "TreeChecks.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

bool IsSourceFile(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

// The path a "// path — ..." first line names, or empty when it names none.
std::string NamedPath(const std::string& firstLine)
{
    if (firstLine.compare(0, 3, "// ") != 0) return {};
    const std::string word = firstLine.substr(3, firstLine.find(' ', 3) - 3);
    const bool isPath = word.find('/') != std::string::npos && IsSourceFile(word);
    return isPath ? word : std::string();
}

bool InListedFolder(const std::string& file, const std::vector<std::string>& order)
{
    return std::any_of(order.begin(), order.end(), [&](const std::string& folder) {
        return file.compare(0, folder.size() + 1, folder + "/") == 0;
    });
}

// The tests open as the product files do: a reader finds what a test file holds from its top.
bool InTests(const std::string& file)
{
    return file.compare(0, 6, "tests/") == 0;
}

}  // namespace

std::vector<std::string> CheckOpeningComments(const fs::path& root,
                                              const std::vector<std::string>& order)
{
    std::vector<std::string> faults;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name.front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsSourceFile(it->path())) continue;
        const std::string file = fs::relative(it->path(), root).generic_string();
        std::string first;
        std::getline(std::ifstream(it->path()), first);
        const std::string named = NamedPath(first);
        if (!named.empty() && named != file)
            faults.push_back(file + ": opening comment names " + named);
        else if (named.empty() && (InListedFolder(file, order) || InTests(file)))
            faults.push_back(file + ": opening comment names no path");
    }
    return faults;
}

}  // namespace layers
