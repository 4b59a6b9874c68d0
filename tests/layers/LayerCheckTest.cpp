#include "LayerCheck.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kFamilies = {"filters/basic", "filters/clicks", "filters/frequency",
                                            "filters/hum",   "filters/noise",  "filters/effects",
                                            "filters/tempo"};

void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A tree of four layers: low, mid, and two families above them.
fs::path SmallTree(const QTemporaryDir& dir)
{
    const fs::path root = dir.path().toStdString();
    Write(root / "CMakeLists.txt",
          "add_subdirectory(low)\nadd_subdirectory(mid)\n# add_subdirectory(ignored)\n"
          "add_subdirectory(filters/basic)\nadd_subdirectory(filters/hum)\n"
          "if(T)\nadd_subdirectory(tests)\nendif()\n");
    Write(root / "low/CMakeLists.txt", "add_library(low STATIC Low.h)\n");
    Write(root / "mid/CMakeLists.txt",
          "add_library(mid STATIC Mid.h)\ntarget_link_libraries(mid PUBLIC low Qt6::Core)\n");
    for (const char* folder : {"filters/basic", "filters/hum"})
        Write(root / folder / "CMakeLists.txt", "target_link_libraries(x PUBLIC mid)\n");
    Write(root / "low/Low.h", "#pragma once\n");
    Write(root / "mid/Mid.h", "#include \"low/Low.h\"\n#include \"Mid2.h\"\n");
    Write(root / "mid/Mid2.h", "#pragma once\n");
    Write(root / "filters/basic/Basic.h", "#include \"mid/Mid.h\"\n");
    Write(root / "filters/hum/Hum.h", "#include \"mid/Mid.h\"\n");
    Write(root / "tests/Test.cpp", "#include \"filters/hum/Hum.h\"\n");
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
    EXPECT_EQ(order, (std::vector<std::string>{"low", "mid", "filters/basic", "filters/hum"}));
    EXPECT_TRUE(layers::CheckTree(SmallTree(dir), kFamilies).empty());
}

struct PlantCase {
    const char* name;
    const char* file;
    const char* text;
    const char* fault;  // a part of the one fault reported
};

// clang-format off
const PlantCase kPlants[] = {
    {"upward include",        "low/Up.cpp",            "#include \"mid/Mid.h\"\n",
     "low/Up.cpp: includes mid/Mid.h of mid, listed after low"},
    {"family includes family", "filters/hum/Cross.cpp", "#include \"filters/basic/Basic.h\"\n",
     "filters/hum/Cross.cpp: filter family filters/hum includes family filters/basic"},
    {"second link block",      "mid/CMakeLists.txt",
     "target_link_libraries(m PUBLIC a)\ntarget_link_libraries(m PRIVATE b)\n",
     "mid/CMakeLists.txt: target m has 2 link blocks"},
    {"upward link",            "low/CMakeLists.txt",
     "add_library(low STATIC Low.h)\n"
     "target_link_libraries(low\n    PUBLIC Qt6::Core\n    PRIVATE mid)\n",
     "low/CMakeLists.txt: target low links mid of mid, listed after low"},
};
// clang-format on

TEST(LayerCheck, APlantedFaultIsReported)
{
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const fs::path root = SmallTree(dir);
        Write(root / c.file, c.text);
        const auto faults = layers::CheckTree(root, kFamilies);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}
