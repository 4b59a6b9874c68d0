// tests/platform/StringIdsTest.cpp — the named string ids: every name in StringIds.h stands for
// an id the string table has, no id has two names, and the text quoted above a name is the
// table's text (or, where the comment cuts it short with " ...", the table text's beginning).
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

struct NamedId {
    QString name;
    int id = 0;
    QString quoted;  // the comment's text with its C escapes undone
    bool cut = false;
};

QString Unescaped(QString text)
{
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

QString CatalogText()
{
    QFile file(QStringLiteral(WAVOR_SOURCE_DIR "/platform/messages/StringIds.h"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The header's entries: a line `// "text"` followed by `constexpr int kStringName = id;`, which
// may carry a comment of its own after the semicolon.
std::vector<NamedId> ReadCatalog()
{
    const QStringList lines = CatalogText().split(QLatin1Char('\n'));
    static const QRegularExpression kConstant(
        QStringLiteral(R"re(^constexpr int (kString\w+) = (\d+);\s*(//.*)?$)re"));
    static const QRegularExpression kQuote(QStringLiteral(R"re(^// "(.*)"$)re"));
    std::vector<NamedId> entries;
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch constant = kConstant.match(lines[i]);
        if (!constant.hasMatch()) continue;
        NamedId entry{constant.captured(1), constant.captured(2).toInt(), {}, false};
        const QRegularExpressionMatch quote = kQuote.match(lines[i - 1]);
        if (quote.hasMatch()) {
            QString text = quote.captured(1);
            entry.cut = text.endsWith(QStringLiteral(" ..."));
            if (entry.cut) text.chop(4);
            entry.quoted = Unescaped(text);
        }
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

TEST(StringIds, EveryNamedIdIsInTheTableOnceWithTheQuotedText)
{
    const std::vector<NamedId> entries = ReadCatalog();
    ASSERT_GT(entries.size(), 200u) << "the catalog was not read";
    std::map<int, QString> names;
    for (const NamedId& entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_TRUE(HasStringId(entry.id)) << entry.id;
        const auto [previous, first] = names.emplace(entry.id, entry.name);
        EXPECT_TRUE(first) << entry.id << " is also " << previous->second.toStdString();
        ASSERT_FALSE(entry.quoted.isEmpty()) << "no quoted text above the name";
        const QString text = LoadStringId(entry.id);
        if (entry.cut)
            EXPECT_TRUE(text.startsWith(entry.quoted)) << text.toStdString();
        else
            EXPECT_EQ(text.toStdString(), entry.quoted.toStdString());
    }
}

// Every name the header defines, however its line is laid out, is one the entries above hold:
// a definition the line pattern cannot read would otherwise go unchecked.
TEST(StringIds, EveryDefinedNameIsRead)
{
    static const QRegularExpression kDefinition(QStringLiteral(R"re(\b(kString\w+)\s*=)re"));
    std::set<QString> defined;
    for (auto it = kDefinition.globalMatch(CatalogText()); it.hasNext();)
        defined.insert(it.next().captured(1));
    std::set<QString> read;
    for (const NamedId& entry : ReadCatalog()) read.insert(entry.name);
    ASSERT_FALSE(defined.empty());
    for (const QString& name : defined)
        EXPECT_TRUE(read.count(name)) << name.toStdString() << " is defined on a line not read";
}

// The parsed file is the one the program is built with.
TEST(StringIds, TheReadCatalogMatchesTheCompiledNames)
{
    std::map<QString, int> ids;
    for (const NamedId& entry : ReadCatalog()) ids[entry.name] = entry.id;
    EXPECT_EQ(ids[QStringLiteral("kStringReady")], kStringReady);
    EXPECT_EQ(ids[QStringLiteral("kStringSameAsSource")], kStringSameAsSource);
    EXPECT_EQ(ids[QStringLiteral("kStringReadOnlyMedium")], kStringReadOnlyMedium);
}
