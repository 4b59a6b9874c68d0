// tests/layers/TreeChecks.h — more checks over a source tree, beside the folder order:
// libraries that hold no window stay without window headers, each file's opening comment names
// the file it opens, files are named after the classes they hold, and no type is defined twice.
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

// One line per fault, over the files directly in the listed folders:
// - "<header>: holds <class>, not named after it, and the glossary does not list it there":
//   a header none of whose classes is named after it (Notch.h holds CNotch or Notch, an
//   interface IPin lives in Pin.h, a window CNotch may live in NotchDlg.h) must have each of its
//   classes in backticks on a line of docs/glossary.md that names the header's path in backticks;
// - "<source>: builds no class of its name, and the glossary does not name it": a source file
//   is named after a header of its folder, whole (Notch.cpp) or as a part (NotchDraw.cpp), or a
//   glossary line names it (main.cpp aside).
std::vector<std::string> CheckFileNames(const std::filesystem::path& root,
                                        const std::vector<std::string>& order);

// One line per fault: "<type>: defined in <file>, <file>": a class, struct, union or enum of
// one name (with its namespaces) defined at namespace level in two files of the listed folders,
// outside anonymous namespaces. Two such definitions are linked into one program without a
// word from the linker, and if their layouts differ the program reads one as the other.
std::vector<std::string> CheckOneDefinition(const std::filesystem::path& root,
                                            const std::vector<std::string>& order);

// The text with its ASCII letters in lower case (names and words compared ignoring case).
std::string AsciiLower(std::string text);

}  // namespace layers
