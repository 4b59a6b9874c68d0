// tests/layers/LayerCheckTest.cpp — the tests of LayerCheck.
#include "LayerCheck.h"
#include "PlantedFaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs CheckTree over the project's own sources, which must give no fault, and over a small tree
// written into a temporary directory. The small tree must pass untouched before the planted faults
// mean anything: each entry of kPlants pairs a file to plant with the line CheckTree should then
// report. The same family list serves both trees, though the small one holds only two of its
// folders.
const std::vector<std::string> kFamilies = {"filters/basic", "filters/clicks", "filters/frequency",
                                            "filters/hum",   "filters/noise",  "filters/effects",
                                            "filters/tempo"};

// A tree of five layers: low, a side folder and mid, which need only low, and two families
// above mid.
fs::path SmallTree(const QTemporaryDir& dir)
{
    // The path is valid only while the caller's QTemporaryDir lives, as its destructor removes the
    // directory.
    const fs::path root = dir.path().toStdString();
    // The '#' line and the tests folder must both stay out of the order. The if() is not
    // evaluated: the tests call is read like the others and dropped by its name.
    layers::WriteTreeFile(root / "CMakeLists.txt",
                          "add_subdirectory(low)\nadd_subdirectory(side)\nadd_subdirectory(mid)\n"
                          "# add_subdirectory(ignored)\n"
                          "add_subdirectory(filters/basic)\nadd_subdirectory(filters/hum)\n"
                          "if(T)\nadd_subdirectory(tests)\nendif()\n");
    layers::WriteTreeFile(root / "low/CMakeLists.txt", "add_library(low STATIC Low.h)\n");
    layers::WriteTreeFile(
        root / "mid/CMakeLists.txt",
        "add_library(mid STATIC Mid.h)\ntarget_link_libraries(mid PUBLIC low Qt6::Core)\n");
    // No add_library defines x, but only the words after the first are looked up as targets, so
    // mid still counts as a need. Link blocks are counted per file, so x in both folders is no
    // duplicate.
    for (const char* folder : {"filters/basic", "filters/hum"})
        layers::WriteTreeFile(root / folder / "CMakeLists.txt",
                              "target_link_libraries(x PUBLIC mid)\n");
    layers::WriteTreeFile(root / "low/Low.h", "#pragma once\n");
    // This include is side's only need, as it has no CMakeLists.txt. Side and mid both need
    // nothing above low (index 0), and such a tie lets them stand in either order.
    layers::WriteTreeFile(root / "side/Side.h", "#include \"low/Low.h\"\n");
    // Mid2.h is found beside the includer and lies in the same layer, so it adds neither a need
    // nor a fault.
    layers::WriteTreeFile(root / "mid/Mid.h", "#include \"low/Low.h\"\n#include \"Mid2.h\"\n");
    layers::WriteTreeFile(root / "mid/Mid2.h", "#pragma once\n");
    layers::WriteTreeFile(root / "filters/basic/Basic.h", "#include \"mid/Mid.h\"\n");
    layers::WriteTreeFile(root / "filters/hum/Hum.h", "#include \"mid/Mid.h\"\n");
    // Includes a filter folder freely, because files outside the listed folders are not scanned
    // for includes.
    layers::WriteTreeFile(root / "tests/Test.cpp", "#include \"filters/hum/Hum.h\"\n");
    return root;
}

}  // namespace

TEST(LayerCheck, TheSourceTreeKeepsItsOrder)
{
    const auto faults = layers::CheckTree(WAVOR_SOURCE_DIR, kFamilies);
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    // Families are real folders of the tree, so the family rule is not checking nothing.
    const auto order = layers::FolderOrder(WAVOR_SOURCE_DIR);
    for (const auto& family : kFamilies)
        EXPECT_NE(std::find(order.begin(), order.end(), family), order.end()) << family;
}

TEST(LayerCheck, OrderFollowsTheCallsAndSkipsTestsAndComments)
{
    QTemporaryDir dir;
    const auto order = layers::FolderOrder(SmallTree(dir));
    EXPECT_EQ(order,
              (std::vector<std::string>{"low", "side", "mid", "filters/basic", "filters/hum"}));
    // With no fault in the untouched tree, a line reported after planting can be put down to the
    // plant.
    EXPECT_TRUE(layers::CheckTree(SmallTree(dir), kFamilies).empty());
}

// clang-format off
const layers::PlantedFault kPlants[] = {
    {"upward include",        "low/Up.cpp",            "#include \"mid/Mid.h\"\n",
     "low/Up.cpp: includes mid/Mid.h of mid, listed after low"},
    {"upward include, angle form", "low/Angle.cpp",      "#include <mid/Mid.h>\n",
     "low/Angle.cpp: includes mid/Mid.h of mid, listed after low"},
    {"upward include from an unlisted sub-folder", "low/deep/er/Up.h", "#include \"mid/Mid.h\"\n",
     "low/deep/er/Up.h: includes mid/Mid.h of mid, listed after low"},
    {"family includes family", "filters/hum/Cross.cpp", "#include \"filters/basic/Basic.h\"\n",
     "filters/hum/Cross.cpp: filter family filters/hum includes family filters/basic"},
    {"second link block",      "mid/CMakeLists.txt",
     "target_link_libraries(m PUBLIC a)\ntarget_link_libraries(m PRIVATE b)\n",
     "mid/CMakeLists.txt: target m has 2 link blocks"},
    {"upward link",            "low/CMakeLists.txt",
     "add_library(low STATIC Low.h)\n"
     "target_link_libraries(low\n    PUBLIC Qt6::Core\n    PRIVATE mid)\n",
     "low/CMakeLists.txt: target low links mid of mid, listed after low"},
    {"folder listed above what it could sit below", "CMakeLists.txt",
     "add_subdirectory(low)\nadd_subdirectory(mid)\nadd_subdirectory(filters/basic)\n"
     "add_subdirectory(filters/hum)\nadd_subdirectory(side)\n",
     "side: listed after filters/basic, which it does not need; its place is just after low"},
    {"sub-folder away from its group, listed too high", "CMakeLists.txt",
     "add_subdirectory(low)\nadd_subdirectory(mid)\nadd_subdirectory(filters/basic)\n"
     "add_subdirectory(side)\nadd_subdirectory(filters/hum)\n",
     "side: listed after filters/basic, which it does not need; its place is just after low"},
};
// clang-format on

TEST(LayerCheck, APlantedFaultIsReported)
{
    // In the plant that lists side last, the order is low 0, mid 1, filters/basic 2, filters/hum
    // 3, side 4. Side needs at most 0; mid also needs 0 and is passed over, but the filters run
    // starts at 2 and needs 1, so side is reported as listed after filters/basic with its place
    // just after low.
    layers::ExpectEachPlantReported(kPlants, SmallTree, [](const fs::path& root) {
        return layers::CheckTree(root, kFamilies);
    });
}
