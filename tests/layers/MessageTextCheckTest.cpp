// tests/layers/MessageTextCheckTest.cpp — the message-text check: on the real tree (with the
// places not yet moved to the string table named), and on a small tree with one fault planted
// at a time; and the misspellings once found in the texts, kept out of the tree.
#include "LayerCheck.h"
#include "MessageTextCheck.h"
#include "PlantedFaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace fs = std::filesystem;

namespace {

// Places whose texts are still written in place. Each is moved to the string table on its own
// branch; once it is, its line here is deleted (the test below fails while a listed place has
// nothing left to except).
const std::vector<std::string> kKnownExceptions = {};

std::string MessageFaultLines(const std::vector<std::string>& faults)
{
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
}

// One library whose file shows texts the accepted ways: by id, by a text read from the table,
// with a fill that holds no word, and a file name written in place outside any message.
fs::path CatalogedTree(const QTemporaryDir& dir)
{
    const fs::path root = dir.path().toStdString();
    layers::WriteTreeFile(root / "CMakeLists.txt", "add_subdirectory(core)\n");
    layers::WriteTreeFile(root / "core/CMakeLists.txt", "add_library(core STATIC Core.cpp)\n");
    layers::WriteTreeFile(
        root / "core/Core.cpp",
        "// core/Core.cpp — the core.\n"
        "void Run(const QString& path)\n{\n"
        "    QFile settings(QStringLiteral(\"settings.ini\"));\n"
        "    ShowMessageId(kStringNoMarkers, Msg::Ok);\n"
        "    ShowMessage(LoadStringId(kStringCannotOpenFile).arg(path), Msg::Ok,\n"
        "                LoadStringId(kStringErrorCaption));  // \"a comment\" is no text\n"
        "    ShellSetStatusText(QStringLiteral(\"%1 (%2)\").arg(path) + QStringLiteral(\"\\n\"));\n"
        "    ShowMessage(QString(QLatin1Char(')')) + LoadStringId(kStringDone));\n"
        "    const QString note = \"ShowMessage(\\\"not a call\\\")\";  // ShowMessage(\"nor "
        "this\")\n"
        "    Filter(str(\"x\"), attr(\"y\"));\n"
        "}\n");
    return root;
}

std::vector<std::string> MessageTextFaults(const fs::path& root)
{
    return layers::CheckMessageTexts(root, layers::FolderOrder(root), {});
}

// Each plant replaces core/Core.cpp or adds a file beside it.
// clang-format off
const layers::PlantedFault kMessagePlants[] = {
    {"a message written in place", "core/Core.cpp",
     "// core/Core.cpp — the core.\nvoid F() { ShowMessage(QStringLiteral(\"Error saving playlist\")); }\n",
     "core/Core.cpp:2: ShowMessage is given the text \"Error saving playlist\""},
    {"a caption on a later line of the call", "core/Core.cpp",
     "// core/Core.cpp — the core.\nvoid F()\n{\n    ShowMessage(LoadStringId(kStringA), Msg::Ok,\n"
     "                QStringLiteral(\"File exists\"));\n}\n",
     "core/Core.cpp:5: ShowMessage is given the text \"File exists\""},
    {"a status text as a plain literal", "core/Status.cpp",
     "// core/Status.cpp — the status.\nvoid F() { ShellSetStatusText(\"Ready\"); }\n",
     "core/Status.cpp:2: ShellSetStatusText is given the text \"Ready\""},
    {"a text joined to a fill", "core/Status.cpp",
     "// core/Status.cpp — the status.\nvoid F(Frame& f) { f.SetStatusText(name + \" is done\"); }\n",
     "core/Status.cpp:2: SetStatusText is given the text \" is done\""},
    {"a Qt message box", "core/Box.cpp",
     "// core/Box.cpp — a box.\nvoid F(QWidget* w) { QMessageBox::warning(w, QStringLiteral(\"Title\"), text); }\n",
     "core/Box.cpp:2: QMessageBox::warning is given the text \"Title\""},
    {"a plug-in editor question", "core/Box.cpp",
     "// core/Box.cpp — a box.\nbool F() { return DxAskYesNo(this, caption, QStringLiteral(\"Delete it?\")); }\n",
     "core/Box.cpp:2: DxAskYesNo is given the text \"Delete it?\""},
    {"a label through tr()", "core/Label.cpp",
     "// core/Label.cpp — a label.\nvoid F() { new QLabel(tr(\"&Close\")); }\n",
     "core/Label.cpp:2: tr() is used"},
};
// clang-format on

}  // namespace

TEST(MessageTexts, TheSourceTreeShowsOnlyCataloguedTexts)
{
    const fs::path root = WAVOR_SOURCE_DIR;
    const auto faults =
        layers::CheckMessageTexts(root, layers::FolderOrder(root), kKnownExceptions);
    EXPECT_TRUE(faults.empty()) << MessageFaultLines(faults);
}

// An exception that holds no fault any more is deleted from the list, so it cannot hide one
// written there later.
TEST(MessageTexts, EveryKnownExceptionStillHoldsAWrittenInText)
{
    const fs::path root = WAVOR_SOURCE_DIR;
    const auto faults = layers::CheckMessageTexts(root, layers::FolderOrder(root), {});
    for (const std::string& place : kKnownExceptions) {
        const bool held = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.compare(0, place.size(), place) == 0;
        });
        EXPECT_TRUE(held) << place << " holds no written-in text: delete it from the exceptions";
    }
}

TEST(MessageTexts, CataloguedTextsPass)
{
    QTemporaryDir dir;
    const fs::path root = CatalogedTree(dir);
    EXPECT_TRUE(MessageTextFaults(root).empty()) << MessageFaultLines(MessageTextFaults(root));
}

TEST(MessageTexts, APlantedTextIsReportedWithItsLine)
{
    layers::ExpectEachPlantReported(kMessagePlants, CatalogedTree, MessageTextFaults);
}

TEST(MessageTexts, AnExceptedPlaceIsNotRead)
{
    QTemporaryDir dir;
    const fs::path root = CatalogedTree(dir);
    layers::WriteTreeFile(root / "core/old/Old.cpp",
                          "// core/old/Old.cpp — old.\nvoid F() { ShowMessage(\"Old text\"); }\n");
    EXPECT_EQ(MessageTextFaults(root).size(), 1u);
    EXPECT_TRUE(layers::CheckMessageTexts(root, layers::FolderOrder(root), {"core/old/"}).empty());
}

// Misspellings the texts once carried: none comes back, in code or in the string table.
const std::vector<std::string> kMisspellings = {
    "upsupported", "formated", "corupt",       "sesion",    "canot", "caclulating",
    "ovewrite",    "alreadys", "spectrograpm", "playslist", "wanna", "up to an including"};

TEST(MessageTexts, NoKnownMisspellingIsInTheTexts)
{
    const fs::path root = WAVOR_SOURCE_DIR;
    const auto faults = layers::CheckMisspellings(root, layers::FolderOrder(root), kMisspellings);
    EXPECT_TRUE(faults.empty()) << MessageFaultLines(faults);
}

// Found whole and in any case, in a source and in the string table; inside a longer word
// ("Canothing") it is not the misspelling.
TEST(MessageTexts, APlantedMisspellingIsReportedWithItsLine)
{
    QTemporaryDir dir;
    const fs::path root = CatalogedTree(dir);
    layers::WriteTreeFile(root / "core/Typo.cpp",
                          "// core/Typo.cpp — a typo.\nconst char* k = \"Canot open\";\n"
                          "const char* j = \"Canothing\";\n");
    layers::WriteTreeFile(root / "resources/StringTable.inc",
                          "{1, \"Ready\"},\n{2, \"The file alreadys exists\"},\n");
    const std::vector<std::string> expected = {"core/Typo.cpp:2: \"canot\"",
                                               "resources/StringTable.inc:2: \"alreadys\""};
    EXPECT_EQ(layers::CheckMisspellings(root, layers::FolderOrder(root), kMisspellings), expected);
}
