// tests/shell/DesktopEntryTest.cpp — the desktop entry: the MIME types of the templates, the
// Exec quoting of awkward program paths, and writing only when the content changed.
#include "platform/ui/DocTemplate.h"
#include "shell/DesktopEntry.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

std::unique_ptr<DocTemplate> TemplateWithFilter(const QString& filter, const QString& ext)
{
    return std::make_unique<DocTemplate>(
        1, QStringLiteral("\n\n\n%1\n%2\n\n").arg(filter, ext), [] { return nullptr; },
        [] { return nullptr; }, [](UiDocument*) { return nullptr; });
}

ino_t Inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

TEST(DesktopEntry, DeclaresTheMimeTypesOfTheTemplatesInTheirOrder)
{
    const auto video = TemplateWithFilter("Video Files (*.avi;*.asf;*.mpg;*.mpeg)", ".avi");
    const auto audio = TemplateWithFilter("Audio wave files (*.wav;*.mp3;*.wma)", ".wav");
    const QStringList types = TemplateMimeTypes({video.get(), audio.get()});
    ASSERT_GE(types.size(), 5);
    EXPECT_EQ(types.first(), QStringLiteral("video/x-msvideo"));
    EXPECT_TRUE(types.contains(QStringLiteral("audio/x-wav")) ||
                types.contains(QStringLiteral("audio/wav")));
    EXPECT_TRUE(types.contains(QStringLiteral("audio/mpeg")));
    EXPECT_TRUE(types.contains(QStringLiteral("video/mpeg")));
    EXPECT_LT(types.indexOf(QStringLiteral("video/mpeg")),
              types.indexOf(QStringLiteral("audio/mpeg")));
    EXPECT_EQ(types.count(QStringLiteral("video/mpeg")), 1);  // "mpg" and "mpeg" give one type
}

TEST(DesktopEntry, QuotesTheProgramPathAsTheExecFieldRequires)
{
    struct Case {
        const char* name;
        QString path;
        QString quoted;
    };
    // clang-format off
    const Case cases[] = {
        {"plain",        "/opt/wavor/Wavor32",     R"("/opt/wavor/Wavor32")"},
        {"blank",        "/opt/my apps/Wavor32",   R"("/opt/my apps/Wavor32")"},
        {"quote",        "/opt/a\"b/Wavor32",      R"("/opt/a\\"b/Wavor32")"},
        {"dollar",       "/opt/$HOME/Wavor32",     R"("/opt/\\$HOME/Wavor32")"},
        {"backtick",     "/opt/`x`/Wavor32",       R"("/opt/\\`x\\`/Wavor32")"},
        {"backslash",    "/opt/a\\b/Wavor32",      R"("/opt/a\\\\b/Wavor32")"},
        {"percent",      "/opt/100%/Wavor32",      R"("/opt/100%%/Wavor32")"},
        {"line breaks",  "/opt/a\nb\r/Wavor32",    R"("/opt/a\nb\r/Wavor32")"},
        {"tab",          "/opt/a\tb/Wavor32",      R"("/opt/a\tb/Wavor32")"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteExecArgument(c.path), c.quoted);
    }
}

TEST(DesktopEntry, WritesAnApplicationEntryThatTakesOneFileAndClaimsNoDefault)
{
    const QString folder = TestFolder() + "/applications";
    const QStringList types{"audio/x-wav", "audio/mpeg"};
    ASSERT_TRUE(WriteDesktopEntry(folder, "/opt/my apps/Wavor32", types));
    const QString path = folder + '/' + kDesktopEntryFileName;
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
    EXPECT_EQ(entry.value("Name").toString(), "Wavor");
    EXPECT_EQ(ReadFileText(path).section("Exec=", 1).section('\n', 0, 0),
              R"("/opt/my apps/Wavor32" %f)");
    EXPECT_TRUE(ReadFileText(path).contains("\nMimeType=audio/x-wav;audio/mpeg;\n"));
    // Nothing in the folder makes the program a default handler.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{kDesktopEntryFileName});
}

TEST(DesktopEntry, RewritesTheFileOnlyWhenItsContentChanges)
{
    const QString folder = TestFolder() + "/applications";
    const QString path = folder + '/' + kDesktopEntryFileName;
    ASSERT_TRUE(WriteDesktopEntry(folder, "/opt/Wavor32", {"audio/x-wav"}));
    const ino_t first = Inode(path);
    EXPECT_TRUE(WriteDesktopEntry(folder, "/opt/Wavor32", {"audio/x-wav"}));
    EXPECT_EQ(Inode(path), first);  // a rewrite renames a new file over the old one
    ASSERT_TRUE(WriteDesktopEntry(folder, "/usr/bin/Wavor32", {"audio/x-wav"}));
    EXPECT_NE(Inode(path), first);
    EXPECT_TRUE(ReadFileText(path).contains("Exec=\"/usr/bin/Wavor32\" %f"));
}
