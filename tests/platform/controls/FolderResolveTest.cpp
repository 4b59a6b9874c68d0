// tests/platform/controls/FolderResolveTest.cpp — the tests of FolderResolve.
#include "platform/controls/FolderResolve.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

// root/ Music/ Windows/ work/ Mu.txt notes.txt  Music/Albums/
struct FolderTree : testing::Test {
    // GoogleTest builds a new fixture object for each TEST_F, so this tree is set up before each
    // test body runs. mkpath creates parent folders as needed and accepts existing ones; root must
    // exist before the two files are written into it.
    FolderTree()
    {
        root = TestFolder() + "/tree";
        QDir().mkpath(root + "/Music/Albums");
        QDir().mkpath(root + "/Windows");
        QDir().mkpath(root + "/work");
        // Shares its first two letters with the folder Music, so completing "Mu" shows that files
        // are not candidates.
        WriteFileBytes(root + "/Mu.txt", "x");
        WriteFileBytes(root + "/notes.txt", "x");
    }
    // Expected paths are made by appending to this string and are compared character for
    // character, so it must stay absolute and clean, with no trailing slash.
    QString root;
};

using A = FolderAction;

// A row's expected action holds the kind, the absolute path and the message text. The path is made
// absolute against root, while the message repeats the name as typed: "New/Deeper" gives root +
// "/New/Deeper" as the path but keeps "New/Deeper" in the question.
TEST_F(FolderTree, OpenDecisions)
{
    // clang-format off
    struct Case { const char* name; QString typed; A expected; };
    const Case cases[] = {
        {"empty: the folder shown",  "",                 {A::NavigateAndClose, root, {}}},
        {"root",                     "/",                {A::NavigateAndClose, "/", {}}},
        {"relative folder",          "Music",            {A::NavigateAndClose, root + "/Music", {}}},
        {"trailing slash dropped",   "Music/Albums/",    {A::NavigateAndClose, root + "/Music/Albums", {}}},
        {"absolute, not clean",      root + "/work/../Windows", {A::NavigateAndClose, root + "/Windows", {}}},
        {"a file",                   "notes.txt",        {A::Message, root + "/notes.txt", "notes.txt\nThis is a file not a directory."}},
        {"missing: offer to create", "New/Deeper",       {A::AskCreate, root + "/New/Deeper", "New/Deeper\nThis folder does not exist.\n\nDo you want to create it?"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveOpen(c.typed, root), c.expected);
    }
}

// Uses the same inputs as opening, with two differences: a folder gives Navigate without the
// close, and a file gives the default action instead of a message. A missing folder still leads to
// the offer to create it, and "gone/" loses its slash in both the path and the text.
TEST_F(FolderTree, EnterNavigatesButNeverCloses)
{
    // clang-format off
    struct Case { const char* name; QString typed; A expected; };
    // ".." is resolved against root, which is TestFolder() + "/tree", so the parent is
    // TestFolder() itself.
    const Case cases[] = {
        {"empty",           "",          {A::Navigate, root, {}}},
        {"root",            "/",         {A::Navigate, "/", {}}},
        {"folder",          "Music/",    {A::Navigate, root + "/Music", {}}},
        {"parent",          "..",        {A::Navigate, TestFolder(), {}}},
        {"a file: nothing", "notes.txt", {}},
        {"missing",         "gone/",     {A::AskCreate, root + "/gone", "gone\nThis folder does not exist.\n\nDo you want to create it?"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveEnter(c.typed, root), c.expected);
    }
}

// Only "~" alone or followed by a slash means home. Dots are resolved in the text after the
// expansion: "~/x/../y" becomes home + "/y" although no folder x is set up there.
TEST_F(FolderTree, TildeIsTheHomeFolder)
{
    EXPECT_EQ(AbsoluteFolderPath("~", root), QDir::homePath());
    EXPECT_EQ(AbsoluteFolderPath("~/x/../y", root), QDir::homePath() + "/y");
    EXPECT_EQ(AbsoluteFolderPath("~x", root), root + "/~x");  // a name that starts with ~
}

// The trailing slash is the trigger: "Music/" navigates, "Music" does nothing yet. A missing
// folder or a file with a slash gives the default action, so half-typed text raises neither a
// message nor an offer to create.
TEST_F(FolderTree, TypingATrailingSlashShowsAnExistingFolder)
{
    EXPECT_EQ(ResolveTyped("/", root), (A{A::Navigate, "/", {}}));
    EXPECT_EQ(ResolveTyped("Music/", root), (A{A::Navigate, root + "/Music", {}}));
    EXPECT_EQ(ResolveTyped("Music", root), A{});
    EXPECT_EQ(ResolveTyped("gone/", root), A{});
    EXPECT_EQ(ResolveTyped("notes.txt/", root), A{});
}

// Matching respects case, so "W" finds just Windows and "w" just work. Only the last path element
// is completed, and the part before it is kept: "Music/A" becomes "Music/Albums".
TEST_F(FolderTree, CompletesTheOnlyMatchingFolder)
{
    // clang-format off
    struct Case { const char* name; QString typed; std::optional<QString> completed; };
    const Case cases[] = {
        {"folder beside a file of the same start", "Mu",     QString("Music")},
        {"exact case only",                        "mu",     std::nullopt},
        {"two folders match",                      "W",      QString("Windows")},
        {"deeper element",                         "Music/A", QString("Music/Albums")},
        {"two candidates",                         "w",      QString("work")},
        {"only files match",                       "no",     std::nullopt},
        {"complete already",                       "work",   std::nullopt},
        {"ends with slash",                        "Music/", std::nullopt},
        {"wildcards stand for themselves",         "*",      std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = CompleteFolderName(c.typed, root);
        // Must be an ASSERT: it ends the test on a mismatch, before either optional is
        // dereferenced below. When both are empty the row has passed and the loop goes on.
        ASSERT_EQ(got.has_value(), c.completed.has_value());
        if (!got) continue;
        EXPECT_EQ(got->text, *c.completed);
        // The added part is what gets selected, so further typing can replace it. For "Mu"
        // completed to "Music" the selection starts at 2 and is 3 long.
        EXPECT_EQ(got->selectionStart, c.typed.size());
        EXPECT_EQ(got->selectionLength, c.completed->size() - c.typed.size());
    }
}

// Three levels are created in one call. The failing path runs through notes.txt, which is a
// regular file and so cannot hold a folder.
TEST_F(FolderTree, CreatesEveryMissingLevelOrFails)
{
    EXPECT_TRUE(CreateFolderPath(root + "/a/b/c"));
    EXPECT_TRUE(QFileInfo(root + "/a/b/c").isDir());
    EXPECT_FALSE(CreateFolderPath(root + "/notes.txt/sub"));  // below a file: fails even as root
}

TEST(FolderResolve, MountKindsAndTheirMessages)
{
    // clang-format off
    struct Case { const char* type; const char* root; MountKind kind; };
    // The file system type alone does not decide: vfat is Removable under /media/u but Fixed at
    // /boot/efi, so the mount point counts too. The disc types give ReadOnlyDisc both under /media
    // and under /mnt.
    const Case cases[] = {
        {"ext4", "/", MountKind::Fixed},           {"nfs4", "/srv/share", MountKind::Network},
        {"cifs", "/mnt/nas", MountKind::Network},  {"fuse.sshfs", "/home/u/remote", MountKind::Network},
        {"iso9660", "/media/u/DISC", MountKind::ReadOnlyDisc}, {"udf", "/mnt/dvd", MountKind::ReadOnlyDisc},
        {"vfat", "/media/u/STICK", MountKind::Removable},      {"exfat", "/run/media/u/CARD", MountKind::Removable},
        {"vfat", "/boot/efi", MountKind::Fixed},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyMount(c.type, c.root), c.kind) << c.type << " " << c.root;
    // The line breaks are part of the expected text. For a Fixed mount the flag changes the
    // wording: false blames permission alone, true adds that the folder cannot be created for
    // another reason.
    EXPECT_EQ(CreateFailureMessage(MountKind::Network, false),
              "You do not have permission to create\nthis folder on the network.");
    EXPECT_EQ(CreateFailureMessage(MountKind::Fixed, false),
              "You do not have permission\nto create this folder.");
    EXPECT_EQ(CreateFailureMessage(MountKind::Fixed, true),
              "You do not have permission or\notherwise cannot create this folder.");
    EXPECT_EQ(CreateFailureMessage(MountKind::ReadOnlyDisc, true),
              "You cannot create this folder\nas the CD ROM medium is read-only.");
    EXPECT_EQ(CreateFailureMessage(MountKind::Removable, false),
              "You cannot create this folder.\nThe medium may be write-protected.");
}

TEST(FolderResolve, FileTypeList)
{
    // With no filter string the list still has two entries. The size check is an ASSERT because
    // the entries are indexed right after it.
    const auto none = FolderPickerFileTypes(QString());
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0], (std::pair<QString, QString>{"Show Folders Only", "."}));
    EXPECT_EQ(none[1], (std::pair<QString, QString>{"All Files (*.*)", "*.*"}));
    // The filter string alternates label and pattern, split by "|" and ended by "||". Its two
    // pairs give three entries, not four, so the two default entries are not both kept when types
    // are supplied.
    const auto wav = FolderPickerFileTypes("Wave Files (*.wav)|*.wav|MP3 (*.mp3)|*.mp3;*.MP3||");
    ASSERT_EQ(wav.size(), 3u);
    EXPECT_EQ(wav[2].second, "*.mp3;*.MP3");
    // Patterns are split at the semicolon. "*.*" turns into "*", since a wildcard with a dot in it
    // would miss names without one, and the folders-only pattern "." gives no name filter at all.
    EXPECT_EQ(NameFiltersOf("*.mp3;*.MP3"), (QStringList{"*.mp3", "*.MP3"}));
    EXPECT_EQ(NameFiltersOf("*.*"), QStringList{"*"});
    EXPECT_TRUE(NameFiltersOf(".").isEmpty());
}

}  // namespace
