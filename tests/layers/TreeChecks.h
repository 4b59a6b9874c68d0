// tests/layers/TreeChecks.h — two more checks over a source tree, beside the folder order:
// libraries that hold no window stay without window headers, and each file's opening comment
// names the file it opens.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// One line per fault: "<file>: includes <QtWidgets/...> in <target>, which links no window
// library". A Core-only target is a library of the listed folders that neither links a window
// module of Qt (Widgets, Gui, PrintSupport, Svg, ...) nor any target of the tree that does, so
// Qt's top folder on its include path must not let a window header in.
std::vector<std::string> CheckCoreTargets(const std::filesystem::path& root,
                                          const std::vector<std::string>& order);

// The Core-only targets of the listed folders, by name (for the test to see the rule bites).
std::vector<std::string> CoreOnlyTargets(const std::filesystem::path& root,
                                         const std::vector<std::string>& order);

// One line per fault: "<file>: opening comment names <path>". A source file's first line, when
// it is a comment starting with a path, names the file itself; in the listed folders (the
// product) and in tests, every source file opens with that comment.
std::vector<std::string> CheckOpeningComments(const std::filesystem::path& root,
                                              const std::vector<std::string>& order);

}  // namespace layers
