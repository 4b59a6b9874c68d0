// tests/library/XmlDocTest.cpp — CXmlDoc parsing: the messages and their offsets, navigation,
// element texts and entities, and the encodings of loaded and saved files.
#include "library/XmlDoc.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One text with the outcome of parsing it. Offsets in the messages count from zero at the start of
// the text: in <r><a></r> the start tag of a is at 3 and the end tag of r at 6.
struct ParseCase {
    const char* name;
    const char* text;
    bool wellFormed;
    // Expected message, empty when the text is well-formed.
    const char* result;
};

// clang-format off
const ParseCase kParseCases[] = {
    {"empty text",            "",                                  false, "Empty document"},
    {"lone declaration",      "<?xml version=\"1.0\"?>",           false, "No root element"},
    {"root sibling",          "<a/><b/>",                          false, "Root element has sibling"},
    {"crossed end tags",      "<r><a></r>",                        false,
     "End tag 'r' at offset 6 does not match start tag 'a' at offset 3"},
    {"unknown end tag",       "<r></x></r>",                       false, "No start tag for end tag 'x' at offset 3"},
    {"root not ended",        "<r>text",                           false, "Element 'r' at offset 0 not ended"},
    {"its child becomes a sibling", "<r><a></a>",                  false, "Root element has sibling"},
    {"unquoted value ends /", "<r><a x=b/></r>",                   false,
     "End tag 'r' at offset 11 does not match start tag 'a' at offset 3"},
    {"quoted value then />",  "<r><a x=\"b\"/></r>",               true,  ""},
    {"blank then />",         "<r><a /></r>",                      true,  ""},
    {"DOCTYPE with inner >",  "<!DOCTYPE r [<!ELEMENT r ANY><!-- > -->]><r/>", true, ""},
    {"bad name character",    "<r><1/></r>",                       false, "Incorrect tag name character at offset 3"},
    {"one hyphen comment",    "<r><!-x></r>",                      false, "Incorrect comment tag at offset 3"},
    {"bad bang",              "<r><!x></r>",                       false, "Incorrect ! tag at offset 3"},
    {"unterminated comment",  "<r/><!-- x",                        false, "Comment at offset 4 unterminated"},
    {"unterminated tag",      "<r><a x=\"1",                       false, "Element tag at offset 3 unterminated"},
    {"comment, PI, CDATA",    "<?xml version=\"1.0\"?><!-- c --><r><![CDATA[<x>]]><?p q?></r>", true, ""},
    {"non-ASCII names",       "<東京><ü/></東京>",                  true,  ""},
    {"end tag takes the innermost of its name", "<r><a><a></a></r>", false,
     "End tag 'r' at offset 13 does not match start tag 'a' at offset 3"},
    {"unmatched end tags under nesting", "<r><a><b></x></y></b></a></r>", false,
     "No start tag for end tag 'x' at offset 9"},
    {"a closed name matches no more", "<r><a></a></a></r>",         false, "No start tag for end tag 'a' at offset 10"},
    {"crossing closes what it passes", "<r><a><b></a></b></r>",     false,
     "End tag 'a' at offset 9 does not match start tag 'b' at offset 6"},
};
// clang-format on

}  // namespace

// Some messages follow from how the parser recovers. In <r><a></a> the unended r becomes empty, a
// moves up beside it, and the fault reported is the root's sibling. With two stray end tags, as in
// <r><a><b></x></y></b></a></r>, the message names x at 9 and not y.
TEST(XmlDoc, ParseMessagesNameTheFaultAndItsOffset)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        CXmlDoc doc;
        EXPECT_EQ(doc.SetDocument(c.text), c.wellFormed);
        EXPECT_EQ(doc.Result(), QString::fromUtf8(c.result));
        // The text is kept exactly as given even when the parse fails.
        EXPECT_EQ(doc.Text(), c.text);
    }
}

TEST(XmlDoc, TheConstructorParsesAnEmptyText)
{
    CXmlDoc doc;
    EXPECT_EQ(doc.Result(), QStringLiteral("Empty document"));
    // A null name matches an element of whatever name, so false here means that there is none at
    // all.
    EXPECT_FALSE(doc.FindElement(nullptr));
}

TEST(XmlDoc, IllFormedDocumentsKeepWhatWasRecognised)
{
    CXmlDoc doc;
    // The return value judges the document, not whether it can be used: the second root is still
    // recorded and can be selected.
    ASSERT_FALSE(doc.SetDocument("<a/><b/>"));
    ASSERT_TRUE(doc.FindElement("b"));
    // The unended inner element becomes empty; what it held follows it.
    ASSERT_FALSE(doc.SetDocument("<r><a><b/></r>"));
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.FindChildElement("a"));
    EXPECT_TRUE(doc.Record(doc.ChildPosition()).flags & XMLELEMENT::kEmpty);
    ASSERT_TRUE(doc.FindChildElement("b"));
    // Read by nesting alone, b would sit at level 2 inside a. Since a was never ended, b is
    // attached to r and has level 1.
    EXPECT_EQ(doc.Level(doc.ChildPosition()), 1);
}

TEST(XmlDoc, WalksTheTreeAndReadsTextsAndAttributes)
{
    CXmlDoc doc;
    ASSERT_TRUE(
        doc.SetDocument("<?xml version=\"1.0\"?><root a='1' b=\"x &amp; &quot;y&quot;\" c=plain d>"
                        "<x>  padded  </x><x>a<!-- no --><![CDATA[<raw>&amp;]]>&lt;b&gt;<?pi?></x>"
                        "<kids><k/></kids><e/></root>"));
    ASSERT_TRUE(doc.FindElement("root"));
    EXPECT_EQ(doc.GetAttribute("a"), QStringLiteral("1"));
    EXPECT_EQ(doc.GetAttribute("b"), QStringLiteral("x & \"y\""));
    EXPECT_EQ(doc.GetAttribute("c"), QStringLiteral("plain"));
    // An attribute without a value yields its own name, which tells it apart from a missing one,
    // whose result is empty.
    EXPECT_EQ(doc.GetAttribute("d"), QStringLiteral("d"));
    EXPECT_EQ(doc.GetAttribute("missing"), QString());
    EXPECT_EQ(doc.GetAttribute("A"), QString());  // names are case-sensitive

    ASSERT_TRUE(doc.FindChildElement("x"));
    EXPECT_EQ(doc.GetData(), QStringLiteral("  padded  "));
    // A repeated search goes on from the current child, so this call selects the second x and not
    // the first again.
    ASSERT_TRUE(doc.FindChildElement("x"));
    // The pieces are joined in order: "a", then the CDATA content verbatim with its &amp; left
    // undecoded, then &lt;b&gt; decoded to <b>. The comment and the processing instruction
    // contribute nothing.
    EXPECT_EQ(doc.GetData(), QStringLiteral("a<raw>&amp;<b>"));
    ASSERT_TRUE(doc.FindChildElement("kids"));
    EXPECT_EQ(doc.GetData(), QString());  // an element with children has no text
    // Both x elements lie before kids, and the search only runs forward.
    EXPECT_FALSE(doc.FindChildElement("x"));
    // The failed search left kids selected, so the next child is e, which has no text. Had the
    // position been reset, this would select the first x and its padded text.
    ASSERT_TRUE(doc.FindChildElement(nullptr));
    EXPECT_EQ(doc.GetData(), QString());
}

TEST(XmlDoc, FindChildAtTopLevelFirstSelectsTheRoot)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetDocument("<r><a>1</a><b>2</b></r>"));
    // Nothing is selected after parsing, so there is no parent to search in; the call makes r
    // current and then looks among its children.
    ASSERT_TRUE(doc.FindChildElement("b"));
    EXPECT_EQ(doc.GetData(), QStringLiteral("2"));
    EXPECT_EQ(doc.NameAt(doc.CurrentPosition()), "r");
    // Entering turns the selected child into the current element. Leaving reverses it: r is
    // current again and b is still the selected child, so a walk can continue after b.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.NameAt(doc.CurrentPosition()), "b");
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.NameAt(doc.CurrentPosition()), "r");
    EXPECT_EQ(doc.NameAt(doc.ChildPosition()), "b");
    // The root has no parent to go back to, so leaving fails.
    EXPECT_FALSE(doc.LeaveElement());
}

// A reference that does not name a valid character stays in the text as written, as do names
// beyond the five predefined in XML and a bare ampersand. 0x1F3BA lies above 0xFFFF and needs two
// UTF-16 units in a QString, while 0x110000 is one past the last code point.
TEST(XmlDoc, EntitiesDecodeToAnyCharacterButZeroAndSurrogates)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // clang-format off
    const Case cases[] = {
        {"&#233;",        "é"},
        {"&#x263A;",      "☺"},
        {"&#x1F3BA;",     "🎺"},
        {"&#0;",          "&#0;"},
        {"&#xD800;",      "&#xD800;"},
        {"&#x110000;",    "&#x110000;"},
        {"&#12345678;",   "&#12345678;"},
        {"&nbsp;",        "&nbsp;"},
        {"a & b",         "a & b"},
        {"&lt;&amp;&gt;&apos;&quot;", "<&>'\""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CXmlDoc doc;
        // The entity sits in a child because FindChildElement looks below the root.
        ASSERT_TRUE(doc.SetDocument("<r><t>" + std::string(c.in) + "</t></r>"));
        ASSERT_TRUE(doc.FindChildElement("t"));
        EXPECT_EQ(doc.GetData(), QString::fromUtf8(c.out));
    }
}

TEST(XmlDoc, Utf8FilesLoadAndSaveUnchanged)
{
    const QString path = TestFolder() + "/utf8.xml";
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>東京 🎺 é</r>\r\n";
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, bytes));
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadFile(path));
    // After a successful load the result holds the size of the file in bytes, not in characters,
    // which differ here because of the non-ASCII text.
    EXPECT_EQ(doc.Result(), QStringLiteral("%1 bytes").arg(bytes.size()));
    const QString copy = TestFolder() + "/copy.xml";
    ASSERT_TRUE(doc.SaveFile(copy));
    EXPECT_EQ(ReadFileBytes(copy), bytes);
}

TEST(XmlDoc, InvalidUtf8ReadsAsWindows1252)
{
    const QString path = TestFolder() + "/cp.xml";
    // 0xE9 followed by a blank is not valid UTF-8. 0x80 distinguishes the two likely fallbacks: it
    // is the euro sign in Windows-1252 but a control character in Latin-1.
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, "<r>caf\xE9 \x80</r>"));
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadFile(path));
    // Record 1 is the first element, here r.
    EXPECT_EQ(QString::fromUtf8(doc.GetDataAt(1)), QString::fromUtf8("café €"));
}

TEST(XmlDoc, DeclaredLatin1IsConvertedOnLoadAndWrittenBack)
{
    const QString path = TestFolder() + "/latin.xml";
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>";
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, bytes));
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadFile(path));
    // In memory the text is UTF-8 whatever the file declared; the declaration decides the encoding
    // again on saving.
    EXPECT_EQ(QString::fromUtf8(doc.GetDataAt(1)), QString::fromUtf8("café"));
    const QString copy = TestFolder() + "/latin-copy.xml";
    ASSERT_TRUE(doc.SaveFile(copy));
    EXPECT_EQ(ReadFileBytes(copy), bytes);

    // A character Latin-1 cannot hold fails the save and leaves the old file.
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.AddElement("t", QString::fromUtf8("東京"), CXmlDoc::kAddChild));
    EXPECT_FALSE(doc.SaveFile(copy));
    EXPECT_FALSE(doc.Result().isEmpty());
    // The earlier copy is compared byte for byte, since a save that emptied the file before
    // finding the unencodable character would lose it.
    EXPECT_EQ(ReadFileBytes(copy), bytes);
}

TEST(XmlDoc, AFileThatCannotBeOpenedLeavesTheDocument)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetDocument("<r/>"));
    EXPECT_FALSE(doc.LoadFile(TestFolder() + "/missing.xml"));
    EXPECT_FALSE(doc.Result().isEmpty());
    // The message has to fit on one line.
    EXPECT_FALSE(doc.Result().contains(QLatin1Char('\n')));
    EXPECT_EQ(doc.Text(), "<r/>");
    // Missing folders are not created by a save.
    EXPECT_FALSE(doc.SaveFile(TestFolder() + "/no/such/folder/x.xml"));
}

TEST(XmlDoc, ANulByteIsRefusedAndNoAttributeScanStopsOnIt)
{
    // A NUL inside a declaration once held every load in the encoding scan for ever.
    const QString path = TestFolder() + "/nul.xml";
    // The lengths are given explicitly because a QByteArray built from a plain literal would end
    // at the NUL. The expected offsets are 2 and 4.
    for (const QByteArray& bytes : {QByteArray("<?\0?>", 5), QByteArray("<r a\0=\"1\"/>", 11)}) {
        SCOPED_TRACE(bytes.toHex().constData());
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, bytes));
        CXmlDoc doc;
        ASSERT_TRUE(doc.SetDocument("<r/>"));
        EXPECT_FALSE(doc.LoadFile(path));
        EXPECT_EQ(doc.Result(),
                  QStringLiteral("Incorrect character at offset %1").arg(bytes.indexOf('\0')));
        // The refusal comes before the old document is replaced.
        EXPECT_EQ(doc.Text(), "<r/>");
    }
    // In memory the attribute scans step over it.
    static const char kText[] = "<r a\0b=\"1\" c=\"2\"/>";
    CXmlDoc doc;
    // The view's length leaves out the literal's terminator but keeps the NUL inside, which a
    // plain char pointer would cut off.
    doc.SetDocument(std::string_view(kText, sizeof kText - 1));
    ASSERT_TRUE(doc.FindElement("r"));
    EXPECT_EQ(doc.GetAttribute("c"), QStringLiteral("2"));
    // The b after the NUL is not taken for an attribute of that name, while c further on is still
    // found.
    EXPECT_TRUE(doc.GetAttribute("b").isEmpty());
    EXPECT_TRUE(doc.SetAttribute("d", QStringLiteral("3")));
    EXPECT_EQ(doc.GetAttribute("d"), QStringLiteral("3"));
}

TEST(XmlDoc, OnlyRegularFilesOfASaneSizeAreRead)
{
    const QString fifo = TestFolder() + "/pipe.xml";
    // Opening a pipe for reading blocks until a writer appears, so a load that opened it without
    // checking would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = TestFolder() + "/zero.xml";
    // The link leads to a device that never reaches an end of file; the check must therefore look
    // at what the link points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // Sparse: no disk space is taken.
    const QString huge = TestFolder() + "/huge.xml";
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(huge, "<r>"));
    // One byte above the limit, so the comparison is tested right at its edge.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), CXmlDoc::kMaxFileBytes + 1), 0);
    const struct {
        QString path;
        QString result;
    } cases[] = {
        {fifo, QStringLiteral("Not a regular file")},
        {zero, QStringLiteral("Not a regular file")},
        {TestFolder(), QStringLiteral("Not a regular file")},
        {huge, QStringLiteral("File larger than %1 bytes").arg(CXmlDoc::kMaxFileBytes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CXmlDoc doc;
        ASSERT_TRUE(doc.SetDocument("<r/>"));
        EXPECT_FALSE(doc.LoadFile(c.path));
        EXPECT_EQ(doc.Result(), c.result);
        EXPECT_EQ(doc.Text(), "<r/>");
    }
}
