// tests/layers/TreeChecksTest.cpp — the window-header and opening-comment checks, on the real
// tree and on small planted trees.
#include "LayerCheck.h"
#include "PlantedFaults.h"
#include "TreeChecks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string FaultLines(const std::vector<std::string>& faults)
{
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
}

// Three libraries: core (Qt Core), gui (Qt Widgets) and above (Core, but linking gui).
fs::path CoreAndWindowTree(const QTemporaryDir& dir)
{
    const fs::path root = dir.path().toStdString();
    layers::WriteTreeFile(
        root / "CMakeLists.txt",
        "add_subdirectory(core)\nadd_subdirectory(gui)\nadd_subdirectory(above)\n");
    layers::WriteTreeFile(root / "core/CMakeLists.txt",
                          "# the engine\nadd_library(core STATIC\n    Core.cpp Core.h)\n"
                          "target_link_libraries(core PUBLIC Qt6::Core)\n");
    layers::WriteTreeFile(root / "gui/CMakeLists.txt",
                          "add_library(gui STATIC Gui.cpp)\n"
                          "target_link_libraries(gui PUBLIC core Qt6::Widgets)\n");
    layers::WriteTreeFile(root / "above/CMakeLists.txt",
                          "add_library(above STATIC Above.cpp)\n"
                          "target_link_libraries(above PRIVATE gui Qt6::Core)\n");
    layers::WriteTreeFile(root / "core/Core.h", "// core/Core.h — the core.\n#include <QString>\n");
    layers::WriteTreeFile(root / "core/Core.cpp",
                          "// core/Core.cpp — the core.\n#include \"Core.h\"\n");
    layers::WriteTreeFile(root / "gui/Gui.cpp",
                          "// gui/Gui.cpp — a window.\n#include <QtWidgets/QWidget>\n");
    layers::WriteTreeFile(root / "above/Above.cpp",
                          "// above/Above.cpp — a window.\n#include <QtGui/QImage>\n");
    layers::WriteTreeFile(root / "tests/Test.cpp",
                          "// tests/Test.cpp — a test.\n#include <QtWidgets/QWidget>\n");
    layers::WriteTreeFile(root / "gui/Gui.h", "// gui/Gui.h — a window.\n");
    layers::WriteTreeFile(root / "above/Above.h", "// above/Above.h — a window.\n");
    // Names: a window in its Dlg header, a part of a class, a historical name the glossary lists.
    layers::WriteTreeFile(root / "gui/NotchDlg.h",
                          "// gui/NotchDlg.h — a window.\nclass CNotch;\nclass CNotch final : "
                          "public QDialog {\n};\n");
    layers::WriteTreeFile(root / "gui/NotchDlgDraw.cpp", "// gui/NotchDlgDraw.cpp — drawing.\n");
    layers::WriteTreeFile(
        root / "gui/Old.h",
        "// gui/Old.h — old.\nclass CHistoric {\n    class Inner {\n    };\n};\n");
    layers::WriteTreeFile(root / "docs/glossary.md",
                          "| `gui/Old.h` | `CHistoric` | an old name |\n");
    // A name in other letter case; types of one name in other namespaces, in an anonymous one,
    // declared again or nested.
    layers::WriteTreeFile(root / "gui/XmlList.h",
                          "// gui/XmlList.h — a list.\nclass CXMLList {\n};\n");
    layers::WriteTreeFile(root / "core/CoreRow.h",
                          "// core/CoreRow.h — a row.\nstruct CoreRow {\n    int a;\n};\n"
                          "namespace tables {\nenum class Kind { kA };\n}  // namespace tables\n");
    layers::WriteTreeFile(root / "gui/Gui.cpp",
                          "// gui/Gui.cpp — a window.\n#include <QtWidgets/QWidget>\n"
                          "namespace {\nstruct CoreRow {\n    char c;\n};\n}  // namespace\n"
                          "enum class Kind { kB };\nstruct CoreRow;\n"
                          "struct CHistoric::Inner {\n};\n"
                          // Definitions that are only text: in a raw string, comments, a macro.
                          "const char* kText = R\"x(\"struct CoreRow {\")x\";\n"
                          "const char kBrace = '{', kQuote = '\"';\nconst int kMany = 1'000;\n"
                          "// struct CoreRow {\n/* struct CoreRow {\n */\n"
                          "#define ROW_OF(name) \\\n    struct CoreRow {\n");
    return root;
}

std::vector<std::string> TreeFaults(const fs::path& root)
{
    const auto order = layers::FolderOrder(root);
    auto faults = layers::CheckCoreTargets(root, order);
    const auto comments = layers::CheckOpeningComments(root, order);
    faults.insert(faults.end(), comments.begin(), comments.end());
    const auto names = layers::CheckFileNames(root, order);
    faults.insert(faults.end(), names.begin(), names.end());
    const auto twice = layers::CheckOneDefinition(root, order);
    faults.insert(faults.end(), twice.begin(), twice.end());
    return faults;
}

}  // namespace

TEST(TreeChecks, TheSourceTreeKeepsWindowsOutOfCoreLibrariesAndNamesEachFile)
{
    const fs::path root = WAVOR_SOURCE_DIR;
    EXPECT_TRUE(TreeFaults(root).empty()) << FaultLines(TreeFaults(root));
    // The rule reaches the libraries it is for.
    const auto core = layers::CoreOnlyTargets(root, layers::FolderOrder(root));
    for (const char* name : {"engine", "analysis_engine", "filters_noise", "platform_riff"})
        EXPECT_NE(std::find(core.begin(), core.end(), name), core.end()) << name;
    for (const char* name : {"analysis", "document", "platform_ui"})
        EXPECT_EQ(std::find(core.begin(), core.end(), name), core.end()) << name;
}

TEST(TreeChecks, ATreeWithWindowsOnlyWhereTheyAreLinkedPasses)
{
    QTemporaryDir dir;
    const fs::path root = CoreAndWindowTree(dir);
    EXPECT_TRUE(TreeFaults(root).empty()) << FaultLines(TreeFaults(root));
    EXPECT_EQ(layers::CoreOnlyTargets(root, layers::FolderOrder(root)),
              std::vector<std::string>{"core"});
}

// clang-format off
const layers::PlantedFault kTreePlants[] = {
    {"widgets header in a core library", "core/Core.cpp",
     "// core/Core.cpp — the core.\n#include <QtWidgets/QWidget>\n",
     "core/Core.cpp: includes <QtWidgets/QWidget> in core, which links no window library"},
    {"gui header in a core library's header", "core/Core.h",
     "// core/Core.h — the core.\n  #  include <QtGui/QColor>\n",
     "core/Core.h: includes <QtGui/QColor> in core, which links no window library"},
    {"comment naming another folder", "gui/Gui.cpp",
     "// dialogs/Gui.cpp — a window.\n",
     "gui/Gui.cpp: opening comment names dialogs/Gui.cpp"},
    {"test comment naming another file", "tests/Test.cpp",
     "// tests/Other.cpp — a test.\n",
     "tests/Test.cpp: opening comment names tests/Other.cpp"},
    {"test file without its comment", "tests/Test.cpp",
     "#include <QtWidgets/QWidget>\n",
     "tests/Test.cpp: opening comment names no path"},
    {"product file without its comment", "above/Above.cpp",
     "#include <QString>\n",
     "above/Above.cpp: opening comment names no path"},
    {"header named after none of its classes", "core/Engine.h",
     "// core/Engine.h — the engine.\nclass CMotor;\nclass CMotor {\n};\n",
     "core/Engine.h: holds CMotor, not named after it, and the glossary does not list it there"},
    {"glossary line for another file", "docs/glossary.md",
     "| `gui/Older.h` | `CHistoric` | an old name |\n",
     "gui/Old.h: holds CHistoric, not named after it, and the glossary does not list it there"},
    {"source of no header's name", "gui/Helpers.cpp",
     "// gui/Helpers.cpp — helpers.\n",
     "gui/Helpers.cpp: builds no class of its name, and the glossary does not name it"},
    {"a type defined in two headers", "gui/GuiRow.h",
     "// gui/GuiRow.h — a row.\nclass CGuiRow {\n};\nstruct CoreRow {\n    int a, b;\n};\n",
     "CoreRow: defined in core/CoreRow.h, gui/GuiRow.h"},
    {"a class template defined twice", "gui/GuiRow.h",
     "// gui/GuiRow.h — a row.\nclass CGuiRow {\n};\ntemplate <typename T> struct CoreRow {\n    T a;\n};\n",
     "CoreRow: defined in core/CoreRow.h, gui/GuiRow.h"},
    {"a struct named by a typedef", "gui/GuiRow.h",
     "// gui/GuiRow.h — a row.\nclass CGuiRow {\n};\ntypedef struct {\n    int a, b;\n} CoreRow, *PCoreRow;\n",
     "CoreRow: defined in core/CoreRow.h, gui/GuiRow.h"},
    {"an aligned struct", "gui/GuiRow.h",
     "// gui/GuiRow.h — a row.\nclass CGuiRow {\n};\nstruct alignas(8) CoreRow {\n    int a;\n};\n",
     "CoreRow: defined in core/CoreRow.h, gui/GuiRow.h"},
    {"a base list that wraps", "gui/GuiRow.h",
     "// gui/GuiRow.h — a row.\nclass CGuiRow {\n};\nclass CoreRow final : public CGuiRow,\n"
     "                      public CHistoric {\n};\n",
     "CoreRow: defined in core/CoreRow.h, gui/GuiRow.h"},
    {"a brace on the next line, in a linkage block", "gui/GuiRow.h",
     "// gui/GuiRow.h — a row.\nclass CGuiRow {\n};\nextern \"C\" {\nstruct CoreRow\n{\n    int a;\n};\n}\n",
     "CoreRow: defined in core/CoreRow.h, gui/GuiRow.h"},
    {"a type defined in a header and a source", "above/Above.cpp",
     "// above/Above.cpp — a window.\nnamespace tables {\nenum class Kind { kA };\n}  // namespace tables\n",
     "tables::Kind: defined in above/Above.cpp, core/CoreRow.h"},
};
// clang-format on

TEST(TreeChecks, APlantedFaultIsReported)
{
    layers::ExpectEachPlantReported(kTreePlants, CoreAndWindowTree, TreeFaults);
}
