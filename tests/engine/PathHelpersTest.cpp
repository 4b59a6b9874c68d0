// tests/engine/PathHelpersTest.cpp — the tests of PathHelpers.
#include "engine/PathHelpers.h"
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

struct PathCase {
    const char* function;
    QString (*apply)(const QString&);
    const char* input;
    const char* expected;
};

QString JoinXWav(const QString& path)
{
    return JoinPath(path, "x.wav");
}

// clang-format off
const PathCase kPathCases[] = {
    {"StripTrailingBackslash", StripTrailingBackslash,    "/a/b/",       "/a/b"},
    {"StripTrailingBackslash", StripTrailingBackslash,    "/a/b//",      "/a/b/"},
    {"StripTrailingBackslash", StripTrailingBackslash,    "/a/b",        "/a/b"},
    {"StripTrailingBackslash", StripTrailingBackslash,    "/",           "/"},
    {"CollapseDoubleBackslashes", CollapseDoubleBackslashes, "/a///b//c", "/a/b/c"},
    {"CollapseDoubleBackslashes", CollapseDoubleBackslashes, "//srv/x",  "/srv/x"},
    {"CollapseDoubleBackslashes", CollapseDoubleBackslashes, "a/b",      "a/b"},
    {"JoinPath",               JoinXWav,          "/tmp",        "/tmp/x.wav"},
    {"JoinPath",               JoinXWav,          "/tmp/",       "/tmp/x.wav"},
    {"JoinPath",               JoinXWav,          "",            "x.wav"},
    {"LastPathComponent",      LastPathComponent,         "/a/b/c.wav",  "c.wav"},
    {"LastPathComponent",      LastPathComponent,         "c.wav",       "c.wav"},
    {"LastPathComponent",      LastPathComponent,         "/c.wav",      "c.wav"},
    {"LastPathComponent",      LastPathComponent,         "/a/b/",       ""},
    {"FileNameOf",             FileNameOf,                "/a/b/c.wav",  "c.wav"},
    {"FileNameOf",             FileNameOf,                "c.wav",       ""},
    {"ParentFolderOf",         ParentFolderOf,            "/a/b/",       "/a"},
    {"ParentFolderOf",         ParentFolderOf,            "/a/b",        "/a"},
    {"ParentFolderOf",         ParentFolderOf,            "/a",          "/"},
    {"ParentFolderOf",         ParentFolderOf,            "/",           "/"},
    {"ParentFolderOf",         ParentFolderOf,            "a/b",         "a"},
    {"ParentFolderOf",         ParentFolderOf,            "name/",       "name"},
    {"UpperFolderOf",          UpperFolderOf,             "/a/b/c.wav",  "/a/b"},
    {"LastFolderOf",           LastFolderOf,              "/a/b/",       "b"},
    {"LastFolderOf",           LastFolderOf,              "/a/b",        "b"},
    {"LastFolderOf",           LastFolderOf,              "name/",       "name"},
    {"LastFolderOf",           LastFolderOf,              "/",           "/"},
    {"FileTitleOf",            FileTitleOf,               "/a.d/take.1.wav", "take.1"},
    {"FileTitleOf",            FileTitleOf,               "/a.d/take",   "take"},
    {"FileExtensionOf",        FileExtensionOf,           "take.WAV",    "WAV"},
    {"FileExtensionOf",        FileExtensionOf,           "/a.d/take",   ""},
    {"FileExtensionOf",        FileExtensionOf,           "take.",       ""},
    {"StripExtension",         StripExtension,            "/x/take.tar.gz", "/x/take.tar"},
    {"StripExtension",         StripExtension,            "/a.d/take",   "/a.d/take"},
};
// clang-format on

}  // namespace

TEST(PathHelpers, TableOfCases)
{
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(std::string(c.function) + "(\"" + c.input + "\")");
        EXPECT_EQ(c.apply(c.input), QString(c.expected));
    }
}

class RestoreLastFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QDir::currentPath();
        m_folder = QDir(TestFolder()).canonicalPath() + "/last folder";
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    void TearDown() override { EXPECT_EQ(QDir::currentPath(), m_saved) << "never changed"; }

    QString m_saved;
    QString m_folder;
};

TEST_F(RestoreLastFolderTest, TheFolderOfAPathOrOfTheLastPathSetting)
{
    EXPECT_EQ(RestoreLastFolder(m_folder + "/take.wav"), m_folder);
    EXPECT_EQ(RestoreLastFolder("/take.wav"), "/");
    ASSERT_TRUE(settings::kLastPath.Write(m_folder + "/"));
    EXPECT_EQ(RestoreLastFolder(), m_folder);
}

TEST_F(RestoreLastFolderTest, EmptyRelativeOrMissingFoldersGiveNone)
{
    for (const QString& path : {QString(), QString("take.wav"), m_folder + "/gone/take.wav"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(RestoreLastFolder(path).isEmpty());
    }
}
