// tests/platform/IniSettingsTest.cpp — the settings file's text against QSettings itself: the
// text we write for a set of values is the very text QSettings writes for them, and every value
// of a file QSettings wrote (or a user edited) reads as QSettings reads it.
#include "platform/profile/IniSettings.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes += char(b);
    return bytes;
}

// Values of every kind the program stores, and of the kinds a file may hold besides.
std::vector<std::pair<QString, QVariant>> Table()
{
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC);
    return {
        {"Wavor/LastPath", QString::fromUtf8("/home/ü/Aufnahmen, alt")},
        {"Wavor/UseWDM", QString::number(-42)},
        {"Wavor/Empty", QString("")},
        {"Wavor/Spaces", QString("  both ends  ")},
        {"Wavor/Tabs", QString("\ttab\t")},
        {"Wavor/Quotes", QString("say \"hi\"; a=b \\ back")},
        {"Wavor/At", QString("@ByteArray(only text)")},
        {"Wavor/Nul", QString::fromUtf8("a\0b1\0", 5)},
        {"Wavor/Control", QString::fromUtf8("\x01\x1f\x7f\n\r\a\b\f\v end")},
        {"Wavor/Wide", QString::fromUtf8("日本語 😀 Œuvre")},
        {"Settings/Toolbar", AllBytes()},
        {"Settings/Short", QByteArray("\x00\x01\xFF\x7F=\n", 6)},
        {"MixedCase/MP3UseVBR", QString("1")},
        {"mixedcase/mp3usevbr", QString("2")},
        {"MixedCase/mp3usevbr", QString("3")},
        {"Top", QString("no section")},
        {"General/Inside", QString("a section named general")},
        {QString::fromUtf8("Sect ion/ké y%"), QString("escaped names")},
        {"Software/DirectShow/Presets/Echo/Slot", QString("levels")},
        {"Lists/Two", QStringList{"a", "b, c"}},
        {"Lists/Empty", QStringList{}},
        {"Lists/AtItems", QStringList{"@x", "y"}},
        {"Geometry/Rect", QRect(1, -2, 30, 40)},
        {"Geometry/Size", QSize(640, 480)},
        {"Geometry/Point", QPoint(-5, 7)},
        {"Geometry/When", when},
        {"Geometry/Map", QVariantMap{{"k", 1}}},
    };
}

QString FilePath(const char* name)
{
    return TestFolder() + '/' + name;
}

// The file QSettings writes for the values.
QByteArray QSettingsText(const std::vector<std::pair<QString, QVariant>>& values)
{
    const QString path = FilePath("qsettings.ini");
    QFile::remove(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const auto& [name, value] : values) settings.setValue(name, value);
    }
    return ReadFileBytes(path);
}

// Every name and value QSettings reads from a text (in a file of a new name each time:
// QSettings keeps what it read of a file by its name, its size and its time).
std::map<QString, QVariant> QSettingsValues(const QByteArray& text)
{
    static int serial = 0;
    const QString path = TestFolder() + QStringLiteral("/read-%1.ini").arg(++serial);
    WriteFileBytes(path, text);
    QSettings settings(path, QSettings::IniFormat);
    std::map<QString, QVariant> values;
    // A name QSettings keeps as written (a slash around or doubled in it) is one that none of
    // its own lookups finds; we read such a value under the name the lookups use instead
    // (IniSettings, ValuesUnderNamesThatNoLookupFindsAreReadUnderTheirLookupNames).
    for (const QString& name : settings.allKeys())
        if (NormalizedSettingName(name) == name) values[name] = settings.value(name);
    return values;
}

// Every name and value IniSettings reads from a text.
std::map<QString, QVariant> OurValues(const QByteArray& text)
{
    const IniSettings settings = IniSettings::Parse(text);
    std::map<QString, QVariant> values;
    std::vector<QString> groups{QString()};
    while (!groups.empty()) {
        const QString group = groups.back();
        groups.pop_back();
        const QString prefix = group.isEmpty() ? group : group + '/';
        for (const QString& key : settings.ChildKeys(group))
            values[prefix + key] = settings.Value(prefix + key);
        for (const QString& child : settings.ChildGroups(group)) groups.push_back(prefix + child);
    }
    return values;
}

}  // namespace

TEST(IniSettings, WritesTheTextQSettingsWritesForTheSameValues)
{
    IniSettings ours;
    for (const auto& [name, value] : Table()) ours.SetValue(name, value);
    EXPECT_EQ(ours.Text(), QSettingsText(Table()));
}

// A file QSettings wrote reads with the same values, and our rewrite of it is the same bytes.
TEST(IniSettings, AFileQSettingsWroteReadsTheSameAndIsRewrittenUnchanged)
{
    const QByteArray text = QSettingsText(Table());
    const std::map<QString, QVariant> expected = QSettingsValues(text);
    ASSERT_EQ(expected.size(), Table().size());
    EXPECT_EQ(OurValues(text), expected);
    EXPECT_EQ(IniSettings::Parse(text).Text(), text);
}

// Texts a user or another program may have left: each reads as QSettings reads it.
TEST(IniSettings, HandWrittenTextsReadAsQSettingsReadsThem)
{
    const char* const texts[] = {
        "\xef\xbb\xbf[Wavor]\nA=1\n",
        "; comment\n[Wavor]\r\nA = spaced value  \r\nB=\"quoted ; value\"  ; trailing\n",
        "[Wavor]\nList=a , b,\"c, d\" ,e\nEsc=\\x41\\101\\t\\q\\\\ x\\\n next\n",
        "[Wavor]\nHex=\\x4142z\nOct=\\0\nTail=ab\\\nEnd=\\x\n",
        "[general]\nA=top\n[%general]\nB=section\n[GENERAL]\nC=top again\n",
        "[Wavor]\nA=1\n[Other]\nX=2\n[Wavor]\nB=2\nA=3\n",
        "[Wavor]\nno equals sign\n=empty name\nName%20With%U00e9=v\nsub\\key=w\n",
        "[Sect%20ion]\nK=\"multi\nline\"\n[Unclosed\nL=1\n",
        "[Wavor]\nAt=@@x\nBin=@ByteArray(a\\0b)\nBad=@Rect(1 2)\nInv=@Invalid()\nU=\xc3\xbc\n",
        "[Wavor]\nQ=\"a\" \"b\"\nT=  \"  \"  \nM=x\\ty  \n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(OurValues(text), QSettingsValues(text));
    }
}

TEST(IniSettings, NamesAreExactAndGroupsListTheirContents)
{
    IniSettings settings;
    settings.SetValue("/A//b/", "1");
    settings.SetValue("A/c/d", "2");
    settings.SetValue("A/C/e", "3");
    EXPECT_EQ(settings.Value("A/b"), QVariant("1"));
    EXPECT_FALSE(settings.Contains("a/b"));
    EXPECT_EQ(settings.ChildKeys("A"), QStringList{"b"});
    EXPECT_EQ(settings.ChildGroups("A"), (QStringList{"C", "c"}));
    EXPECT_TRUE(settings.Remove("A/c"));
    EXPECT_FALSE(settings.Contains("A/c/d"));
    EXPECT_TRUE(settings.Contains("A/C/e"));
    EXPECT_FALSE(settings.Remove("A/c"));
}

// Hand-edited names: each value is read under the name every lookup uses, as QSettings makes
// lookup names (slashes around and doubled dropped, escapes resolved), and reads the same after
// each write: none is lost or renamed on the way.
TEST(IniSettings, ValuesUnderNamesThatNoLookupFindsAreReadUnderTheirLookupNames)
{
    struct Case {
        const char* name;
        QByteArray text;
        QString lookup;
    };
    const Case cases[] = {
        {"escaped slash and a blank before '='", "k\\ =v\n", "k"},
        {"the same inside a section", "[S]\nk\\ =v\n", "S/k"},
        {"leading slash", "/lead=v\n", "lead"},
        {"leading slash inside a section", "[S]\n/lead=v\n", "S/lead"},
        {"doubled slash", "a//b=v\n", "a/b"},
        {"escaped slash", "%2Fa=v\n", "a"},
        {"escaped slash inside", "[S]\na%2F%2Fb=v\n", "S/a/b"},
        {"slashes around a section", "[/S/]\nk=v\n", "S/k"},
        {"blanks in names", "[S%20T]\nk%20x=v\nk y = v\n", "S T/k x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniSettings first = IniSettings::Parse(c.text);
        EXPECT_EQ(first.Value(c.lookup), QVariant("v"));
        const QByteArray written = first.Text();
        const IniSettings second = IniSettings::Parse(written);
        EXPECT_EQ(second.Value(c.lookup), QVariant("v")) << written.toStdString();
        EXPECT_EQ(OurValues(written), OurValues(c.text));
        EXPECT_EQ(second.Text(), written) << "the next write changes nothing";
        EXPECT_EQ(QSettingsValues(written).at(c.lookup), QVariant("v"))
            << "QSettings finds it in what we wrote";
    }
}

// Lines that are no value (a user's note, a comment, a half-edited line, a value without a
// name) stay where they stand through every write, whatever values change around them.
TEST(IniSettings, LinesThatAreNoValueStayWhereTheyStand)
{
    const QByteArray text =
        "; my settings, edited by hand\n"
        "[Other]\n"
        "# a note under a header\n"
        "X=1\n"
        "\n"
        "[Wavor]\n"
        "A=1\n"
        "remember: B was 7 \"before\n"
        "B=2\n"
        "  half edited line\\\n"
        "=no name\n"
        "C=3\n";
    IniSettings settings = IniSettings::Parse(text);
    EXPECT_EQ(settings.Value("Wavor/B"), QVariant("2")) << "a note never swallows the next line";
    EXPECT_EQ(settings.Text(), QByteArray(text).replace("  half", "half"));
    settings.SetValue("Wavor/B", "5");
    settings.SetValue("Wavor/AA", "new");
    settings.Remove("Other/X");
    const QByteArray expected =
        "; my settings, edited by hand\n"
        "[Other]\n"
        "# a note under a header\n"
        "\n"
        "[Wavor]\n"
        "A=1\n"
        "remember: B was 7 \"before\n"
        "AA=new\n"
        "B=5\n"
        "half edited line\\\n"
        "=no name\n"
        "C=3\n";
    EXPECT_EQ(settings.Text(), expected);
    EXPECT_EQ(IniSettings::Parse(expected).Text(), expected);
}

// Texts whose rewrite once changed on the next write (found by fuzzing): a kept line with a
// quoted '=' in it, one after a header with slashes around, one that starts with a byte-order
// mark, a byte-order mark inside a value after an escape, and a section "general" in small
// letters.
TEST(IniSettings, ARewrittenTextReadsAndWritesTheSameAgain)
{
    const QByteArray texts[] = {
        "[A]\nnote \"a=b\nK=\"x\"\n[B]\nL=1\n",
        "[/S/]\n\x0b =1\nk=v\n",
        "\xef\xbb\xbf\xef\xbb\xbf; a note\n[S]\nk=v\n",
        "k=\x02\xef\xbb\xbfmid\n",
        "[general/\nG=1\n",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray written = IniSettings::Parse(text).Text();
        EXPECT_EQ(OurValues(written), OurValues(text));
        EXPECT_EQ(IniSettings::Parse(written).Text(), written);
    }
    EXPECT_EQ(IniSettings::Parse(texts[3]).Value("k"), QString::fromUtf8("\x02\xef\xbb\xbfmid"));
    EXPECT_EQ(IniSettings::Parse(IniSettings::Parse(texts[4]).Text()).Value("general/G"),
              QVariant("1"));
}
