// platform/ui/CommandTable.cpp
#include "CommandTable.h"

#include <QAction>
#include <QRegularExpression>
#include <map>

namespace {

std::map<unsigned, const CommandText*>& Rows()
{
    static std::map<unsigned, const CommandText*> rows;
    return rows;
}

// Every row's own keys, parsed once: each command dressed asks whether any other row claims its
// shown key, so parsing them anew would cost a pass over the whole table per command.
std::map<unsigned, QList<QKeySequence>>& ParsedKeys()
{
    static std::map<unsigned, QList<QKeySequence>> keys;
    return keys;
}

}  // namespace

namespace CommandTable {

void Register(std::span<const CommandText> rows)
{
    for (const CommandText& row : rows) {
        Rows()[row.id] = &row;
        ParsedKeys().erase(row.id);
    }
}

void Clear()
{
    Rows().clear();
    ParsedKeys().clear();
}

const CommandText* Find(unsigned id)
{
    const auto it = Rows().find(id);
    return it == Rows().end() ? nullptr : it->second;
}

QString StripShortcut(const QString& menuText)
{
    const qsizetype tab = menuText.indexOf(u'\t');
    return (tab < 0 ? menuText : menuText.left(tab)).trimmed();
}

QKeySequence ParseShortcut(const QString& menuText)
{
    const qsizetype tab = menuText.indexOf(u'\t');
    if (tab < 0) return {};
    QString keys = menuText.mid(tab + 1).simplified();
    // "Num +" / "Num -": the keypad keys, which the portable form writes "Num++" / "Num+-".
    static const QRegularExpression keypad(QStringLiteral("^Num\\s*([+-])$"));
    keys.replace(keypad, QStringLiteral("Num+\\1"));
    return QKeySequence(keys, QKeySequence::PortableText);
}

QString TooltipFromMenuText(const QString& menuText)
{
    QString text = StripShortcut(menuText);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    while (text.endsWith(u'.')) text.chop(1);
    return text.trimmed();
}

QString MenuText(unsigned id)
{
    const CommandText* row = Find(id);
    return row && row->menuText ? StripShortcut(QString::fromUtf8(row->menuText)) : QString();
}

QKeySequence ShownShortcut(unsigned id)
{
    const CommandText* row = Find(id);
    return row && row->menuText ? ParseShortcut(QString::fromUtf8(row->menuText)) : QKeySequence();
}

namespace {

QList<QKeySequence> ParseOwnKeys(const CommandText& row)
{
    QList<QKeySequence> keys;
    if (!row.keys) return keys;
    for (const QString& key : QString::fromUtf8(row.keys).split(u';', Qt::SkipEmptyParts))
        keys << ParseShortcut(QStringLiteral("\t") + key);
    return keys;
}

const QList<QKeySequence>& OwnKeys(const CommandText& row)
{
    auto& parsed = ParsedKeys();
    auto it = parsed.find(row.id);
    if (it == parsed.end()) it = parsed.emplace(row.id, ParseOwnKeys(row)).first;
    return it->second;
}

bool ClaimedByAnAcceleratorRow(const QKeySequence& key, unsigned exceptId)
{
    for (const auto& [id, row] : Rows())
        if (id != exceptId && OwnKeys(*row).contains(key)) return true;
    return false;
}

}  // namespace

QList<QKeySequence> Shortcuts(unsigned id)
{
    const CommandText* row = Find(id);
    if (!row) return {};
    QList<QKeySequence> keys = OwnKeys(*row);
    const QKeySequence shown = ShownShortcut(id);
    if (!shown.isEmpty() && !keys.contains(shown) && !ClaimedByAnAcceleratorRow(shown, id))
        keys.prepend(shown);
    return keys;
}

QString Tooltip(unsigned id)
{
    const CommandText* row = Find(id);
    if (!row) return {};
    if (row->tooltip) return QString::fromUtf8(row->tooltip);
    return row->menuText ? TooltipFromMenuText(QString::fromUtf8(row->menuText)) : QString();
}

QString Prompt(unsigned id)
{
    const CommandText* row = Find(id);
    return row && row->prompt ? QString::fromUtf8(row->prompt) : QString();
}

QString KeyLabel(const QKeySequence& key)
{
    QString text = key.toString(QKeySequence::NativeText);
    static const QRegularExpression keypad(QStringLiteral("^Num\\+(.)$"));
    return text.replace(keypad, QStringLiteral("Num \\1"));
}

void Dress(QAction* action, unsigned id)
{
    const CommandText* row = Find(id);
    if (!row) return;
    const QList<QKeySequence> keys = Shortcuts(id);
    QString text = MenuText(id);
    const QKeySequence shown = ShownShortcut(id);
    // A key shown but bound to another command goes into the text, where menus show it too; so
    // does a keypad key, whose own name ("Num++") reads as a typing slip.
    const bool labelInText =
        !shown.isEmpty() &&
        (!keys.contains(shown) || KeyLabel(shown) != shown.toString(QKeySequence::NativeText));
    // A menu text ending in a bare tab shows none of its keys: another item of the same menu
    // (such as a popup's title) already names them, and a key gets one label.
    const bool unlabelled = row->menuText && QByteArray(row->menuText).endsWith('\t');
    if (!text.isEmpty() && labelInText)
        text += u'\t' + KeyLabel(shown);
    else if (!text.isEmpty() && unlabelled)
        text += u'\t';
    if (!text.isEmpty()) action->setText(text);
    action->setShortcuts(keys);
    action->setToolTip(Tooltip(id));
    action->setStatusTip(Prompt(id));
}

}  // namespace CommandTable
