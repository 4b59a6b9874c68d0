// tests/library/XmlDocEditTest.cpp — CXmlDoc writing: the exact bytes of the writing pattern,
// attributes set in place, and random edit sequences whose records match a fresh parse.
#include "library/XmlDoc.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace {

// Every element in document order: name, offsets, tag lengths, depth, empty.
using Shape = std::tuple<std::string, int64_t, int64_t, int64_t, int64_t, int, bool>;

// Depth-first walk with an explicit stack instead of recursion. Offsets and tag lengths are part
// of the result, so comparing two trees also catches a record whose position was not moved along
// with the text, even when names and nesting still agree.
std::vector<Shape> TreeOf(const CXmlDoc& doc)
{
    std::vector<Shape> out;
    std::vector<int32_t> top;
    // Record 0 only anchors the top-level elements and is not listed itself; as a link, 0 ends a
    // sibling chain.
    for (int32_t c = doc.Record(0).firstChild; c; c = doc.Record(c).nextSibling) top.push_back(c);
    std::vector<int32_t> stack(top.rbegin(), top.rend());
    while (!stack.empty()) {
        const int32_t p = stack.back();
        stack.pop_back();
        const XMLELEMENT& e = doc.Record(p);
        out.emplace_back(std::string(doc.NameAt(p)), e.start, e.length, e.startTagLength,
                         e.endTagLength, doc.Level(p), (e.flags & XMLELEMENT::kEmpty) != 0);
        std::vector<int32_t> kids;
        for (int32_t c = e.firstChild; c; c = doc.Record(c).nextSibling) kids.push_back(c);
        // Children go on the stack last first, so the first child is popped next and the output
        // stays in document order.
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

// An ASSERT in a helper returns from the helper alone, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void WritePlaylistPattern(CXmlDoc& doc, const std::vector<QString>& items)
{
    // The result is left unchecked because a text with only a declaration has no root yet and
    // SetDocument returns false for it.
    doc.SetDocument("<?xml version=\"1.0\"?>");
    ASSERT_TRUE(doc.AddElement("OVPlaylist", QString(), 0));
    ASSERT_TRUE(doc.SetAttribute("v", QStringLiteral("1")));
    ASSERT_TRUE(doc.AddElement("Name", QStringLiteral("n & <m>"), CXmlDoc::kAddChild));
    ASSERT_TRUE(doc.AddElement("List", QString(), CXmlDoc::kAddChild));
    // Children are added under the current element, which is still OVPlaylist here. Entering List
    // makes it current, so the Tune elements land inside it; without this step they would become
    // siblings of List.
    ASSERT_TRUE(doc.EnterElement());
    for (const QString& item : items) ASSERT_TRUE(doc.AddElement("Tune", item, CXmlDoc::kAddChild));
    ASSERT_TRUE(doc.LeaveElement());
}

}  // namespace

TEST(XmlDocEdit, TheWritingPatternGivesTheseBytes)
{
    CXmlDoc doc;
    ASSERT_NO_FATAL_FAILURE(WritePlaylistPattern(doc, {"/a", QString::fromUtf8("/東京 & b")}));
    EXPECT_EQ(doc.Text(),
              "<?xml version=\"1.0\"?><OVPlaylist v=\"1\">\r\n"
              "<Name>n &amp; &lt;m&gt;</Name>\r\n"
              "<List>\r\n"
              "<Tune>/a</Tune>\r\n"
              "<Tune>/東京 &amp; b</Tune>\r\n"
              "</List>\r\n"
              "</OVPlaylist>\r\n");
    CXmlDoc empty;
    ASSERT_NO_FATAL_FAILURE(WritePlaylistPattern(empty, {}));
    // With no items List keeps the short form it was created in; the first child added is what
    // opens it into a start and an end tag.
    EXPECT_EQ(empty.Text(),
              "<?xml version=\"1.0\"?><OVPlaylist v=\"1\">\r\n"
              "<Name>n &amp; &lt;m&gt;</Name>\r\n"
              "<List/>\r\n"
              "</OVPlaylist>\r\n");
    // The records written match a fresh parse of the text.
    CXmlDoc fresh;
    ASSERT_TRUE(fresh.SetDocument(doc.Text()));
    EXPECT_EQ(TreeOf(doc), TreeOf(fresh));
}

// A written value comes out in double quotes whatever stood there before. In the first case '1'
// becomes "x&quot;y": the inner quote has to be escaped or it would end the value early.
TEST(XmlDocEdit, AttributesAreReplacedInPlaceOrAppended)
{
    struct Case {
        const char* before;
        const char* name;
        const char* value;
        const char* after;
    };
    // clang-format off
    const Case cases[] = {
        {"<r a='1' b=2></r>", "a", "x\"y", "<r a=\"x&quot;y\" b=2></r>"},
        {"<r a='1' b=2></r>", "b", "3",    "<r a='1' b=\"3\"></r>"},
        {"<r a='1' b=2></r>", "c", "<&>",  "<r a='1' b=2 c=\"&lt;&amp;&gt;\"></r>"},
        {"<r a='1'/>",        "c", "",     "<r a='1' c=\"\"/>"},
        {"<r/>",              "c", "2",    "<r c=\"2\"/>"},
        {"<r flag></r>",     "flag", "1", "<r flag=\"1\"></r>"},
        {"<r><k/></r>",      "n", "'",    "<r n=\"&apos;\"><k/></r>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CXmlDoc doc;
        ASSERT_TRUE(doc.SetDocument(c.before));
        ASSERT_TRUE(doc.FindElement("r"));
        ASSERT_TRUE(doc.SetAttribute(c.name, QString::fromUtf8(c.value)));
        EXPECT_EQ(doc.Text(), c.after);
        // Reading back undoes the escaping, so the caller gets the value it passed in and not the
        // entity text.
        EXPECT_EQ(doc.GetAttribute(c.name), QString::fromUtf8(c.value));
        CXmlDoc fresh;
        ASSERT_TRUE(fresh.SetDocument(doc.Text()));
        // A longer start tag shifts what follows it. In the last case k starts at offset 3 before
        // the edit and at 14 after n="&apos;" and its blank are inserted.
        EXPECT_EQ(TreeOf(doc), TreeOf(fresh));
    }
    CXmlDoc none;
    // Without an element there is nothing to carry an attribute and no parent for a child, so both
    // calls report failure.
    EXPECT_FALSE(none.SetAttribute("a", QStringLiteral("1")));
    EXPECT_FALSE(none.AddElement("x", QString(), CXmlDoc::kAddChild));
}

TEST(XmlDocEdit, ARootAddedAfterTheDeclarationFollowsItDirectly)
{
    CXmlDoc doc;
    // The parse fails for want of a root, yet the declaration is kept as the text, which is what
    // lets AddElement build on it.
    EXPECT_FALSE(doc.SetDocument("<?xml version=\"1.0\"?>"));
    ASSERT_TRUE(doc.AddElement("r", QString(), 0));
    EXPECT_EQ(doc.Text(), "<?xml version=\"1.0\"?><r/>\r\n");
    ASSERT_TRUE(doc.AddElementInt("n", -42, CXmlDoc::kAddChild));
    EXPECT_EQ(doc.Text(), "<?xml version=\"1.0\"?><r>\r\n<n>-42</n>\r\n</r>\r\n");
}

// Each seed replays the same sequence of 60 steps on every run, so the seed in the trace is enough
// to reproduce a failure.
TEST(XmlDocEdit, RandomEditsMatchAFreshParse)
{
    const char* names[] = {"a", "bb", "ccc"};
    const QString texts[] = {QString(), QStringLiteral("x"), QStringLiteral("<&>\"'"),
                             QString::fromUtf8("東京 🎺")};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        CXmlDoc doc;
        ASSERT_TRUE(
            doc.SetDocument("<?xml version=\"1.0\"?>\n<r x=1>\n  <a>text</a>\n  "
                            "<!-- note --><bb/>\n  <ccc q='2'>\n<a/></ccc>\n</r>\n"));
        for (int step = 0; step < 60; ++step) {
            const char* name = names[random() % 3];
            // Results are ignored on purpose: a move or edit that is impossible at the current
            // position simply counts as a step, and the records must still match afterwards.
            switch (random() % 7) {
                case 0:
                    doc.FindElement(nullptr);
                    break;
                case 1:
                    doc.FindChildElement(nullptr);
                    break;
                case 2:
                    doc.EnterElement();
                    break;
                case 3:
                    doc.LeaveElement();
                    break;
                case 4:
                    doc.SetAttribute(name, texts[random() % 4]);
                    break;
                case 5:
                    doc.AddElement(name, texts[random() % 4], CXmlDoc::kAddChild);
                    break;
                default:
                    // Without a parent this would add a second top-level element. The text would
                    // then be ill-formed and the closing parse would fail for a reason unrelated
                    // to the records.
                    if (doc.ParentPosition() != 0) doc.AddElement(name, texts[random() % 4], 0);
            }
        }
        CXmlDoc fresh;
        ASSERT_TRUE(fresh.SetDocument(doc.Text())) << doc.Text();
        EXPECT_EQ(TreeOf(doc), TreeOf(fresh)) << doc.Text();
    }
}

// A stray quote inside an unquoted value makes the tag's quotes pair up differently for the tag
// and for its attributes: writing a value can then move where the tag ends. Such an edit is
// refused and leaves the text as it was; one that keeps the tag whole goes through.
TEST(XmlDocEdit, AnEditThatWouldMoveWhereADamagedTagEndsIsRefused)
{
    // Pairing quotes from the left, the one after 1 closes at the one after c=, so the tag ends at
    // the first >. Replacing the value of a by "v" would leave the apostrophe after f= opening a
    // quote that nothing closes. Appending g="v" adds a complete pair and changes nothing before
    // it.
    const std::string text = "<?xml version=\"1.0\"?>\n<r a=1\" f='t c=\"t>\n<s/></r>\n";
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"f", false}, {"a", false}, {"g", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlDoc doc;
        ASSERT_TRUE(doc.SetDocument(text));
        ASSERT_TRUE(doc.FindElement("r"));
        EXPECT_EQ(doc.SetAttribute(c.name, QStringLiteral("v")), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(doc.Text(), text);
        }
        // The comparison runs for refused edits too, so a refusal must leave the records as
        // consistent as the text.
        CXmlDoc fresh;
        ASSERT_TRUE(fresh.SetDocument(doc.Text())) << doc.Text();
        EXPECT_EQ(TreeOf(doc), TreeOf(fresh)) << doc.Text();
    }
}
