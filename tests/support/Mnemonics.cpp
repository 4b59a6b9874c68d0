// tests/support/Mnemonics.cpp — a mnemonic is the character after a single '&' ("&&" shows one
// '&'), compared ignoring case, as Qt matches Alt keys.
#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <optional>
#include <vector>

namespace {

// The mnemonic character of a text, lower case; none when the text has no single '&'.
std::optional<QChar> MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return std::nullopt;
}

// The text as shown, without its shortcut column.
QString Shown(const QString& text)
{
    return text.section(u'\t', 0, 0);
}

bool HasLetterOrDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

// The faults among the texts of one menu or window, named by `where`.
QStringList ProblemsAmong(const QString& where, const QStringList& texts,
                          Missing missing = Missing::Fault)
{
    QStringList problems;
    std::map<QChar, QString> owners;
    for (const QString& text : texts) {
        const std::optional<QChar> key = MnemonicOf(text);
        if (!key) {
            if (missing == Missing::Fault)
                problems << QStringLiteral("%1: \"%2\" has no mnemonic").arg(where, text);
            continue;
        }
        const auto [it, first] = owners.emplace(*key, text);
        if (!first)
            problems << QStringLiteral("%1: \"%2\" and \"%3\" share Alt+%4")
                            .arg(where, it->second, text, key->toUpper());
    }
    return problems;
}

QString Plain(const QString& title)
{
    QString text = title;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

QStringList ItemTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
            texts << Shown(action->text());
    return texts;
}

}  // namespace

QStringList MenuMnemonicProblems(const QMenu& menu)
{
    QStringList problems = ProblemsAmong(Plain(menu.title()), ItemTexts(menu.actions()));
    for (const QAction* action : menu.actions())
        if (action->menu() && action->isVisible()) problems << MenuMnemonicProblems(*action->menu());
    return problems;
}

QStringList MenuBarMnemonicProblems(const QMenuBar& bar)
{
    QStringList problems = ProblemsAmong(QStringLiteral("menu bar"), ItemTexts(bar.actions()));
    for (const QAction* action : bar.actions())
        if (action->menu() && action->isVisible()) problems << MenuMnemonicProblems(*action->menu());
    return problems;
}

QStringList WindowMnemonicProblems(const QWidget& window, Missing missing)
{
    QStringList texts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisibleTo(&window)) continue;
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
            text = label->text();
        if (HasLetterOrDigit(Shown(text))) texts << Shown(text);
    }
    return ProblemsAmong(window.windowTitle(), texts, missing);
}
