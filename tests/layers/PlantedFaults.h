// tests/layers/PlantedFaults.h — what the tree checks' tests share: writing a file of a small
// tree, and planting one fault at a time in a fresh tree to see it reported, alone.
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace layers {

struct PlantedFault {
    const char* name;
    const char* file;   // relative to the tree's root
    const char* text;   // the file's whole new text
    const char* fault;  // a part of the one fault reported
};

inline void WriteTreeFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Each plant in a tree of its own (makeTree), then the checks: exactly one fault, naming it.
inline void ExpectEachPlantReported(
    std::span<const PlantedFault> plants,
    const std::function<std::filesystem::path(const QTemporaryDir&)>& makeTree,
    const std::function<std::vector<std::string>(const std::filesystem::path&)>& check)
{
    for (const PlantedFault& c : plants) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::filesystem::path root = makeTree(dir);
        WriteTreeFile(root / c.file, c.text);
        const std::vector<std::string> faults = check(root);
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        ASSERT_EQ(faults.size(), 1u) << all;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}

}  // namespace layers
