// tests/layers/LayerCheck.h — reads a source tree the way its CMakeLists order it and reports
// every include and every link that reaches upward. The order is the sequence of add_subdirectory
// calls, followed recursively from the top-level CMakeLists (tests, fuzz and bench are not
// layers). A file belongs to the deepest listed folder that holds it; an include "a/b.h" (or a
// name beside the includer) may name only a file of its own folder or of a folder listed before
// it, and a target may link only targets defined in its own folder or in one listed before it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// Folders, relative to root, in the order the CMakeLists add them.
std::vector<std::string> FolderOrder(const std::filesystem::path& root);

// One line per fault, empty when the tree keeps its order:
// - "<file>: includes <header> of <folder>, listed after <own folder>"
// - "<file>: filter family <a> includes family <b>" (families: the folders listed in
//   `families`; each may include the others' neighbours but never another family)
// - "<CMakeLists>: target <name> links <target> of <folder>, listed after <own folder>"
// - "<CMakeLists>: target <name> has <n> link blocks"
// - "<folder>: listed after <other>, which it does not need; its place is just after <need>"
//   (a run of folders of one top-level folder listed above a run it does not need that needs
//   something higher than all it needs itself: it belongs lower)
std::vector<std::string> CheckTree(const std::filesystem::path& root,
                                   const std::vector<std::string>& families);

}  // namespace layers
