// tests/support/Mnemonics.cpp — a mnemonic is the character after a single '&' ("&&" shows one
// '&'), compared ignoring case, as Qt matches Alt keys.
#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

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
QStringList ProblemsAmong(const QString& where, const QStringList& texts)
{
    QStringList problems;
    std::map<QChar, QString> owners;
    for (const QString& text : texts) {
        const std::optional<QChar> key = MnemonicOf(text);
        if (!key) {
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
        if (action->menu() && action->isVisible())
            problems << MenuMnemonicProblems(*action->menu());
    return problems;
}

QStringList MenuBarMnemonicProblems(const QMenuBar& bar)
{
    QStringList problems = ProblemsAmong(QStringLiteral("menu bar"), ItemTexts(bar.actions()));
    for (const QAction* action : bar.actions())
        if (action->menu() && action->isVisible())
            problems << MenuMnemonicProblems(*action->menu());
    return problems;
}

namespace {

// Enter and Escape reach Qt's own OK and Cancel of a button box, whatever their text says.
bool IsStandardOkOrCancel(const QAbstractButton& button)
{
    const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget());
    if (!box) return false;
    const QDialogButtonBox::StandardButton which =
        box->standardButton(const_cast<QAbstractButton*>(&button));
    return which == QDialogButtonBox::Ok || which == QDialogButtonBox::Cancel;
}

// Qt's own panels of its print and page setup dialogs keep Qt's words.
bool InQtPanel(const QWidget& widget)
{
    for (const QObject* o = &widget; o; o = o->parent()) {
        const char* name = o->metaObject()->className();
        if (qstrcmp(name, "QPageSetupWidget") == 0 || qstrcmp(name, "QUnixPrintWidget") == 0)
            return true;
    }
    return false;
}

// The text a control shows and an Alt key would press; empty for a control that has none.
QString ControlText(const QWidget& widget)
{
    if (InQtPanel(widget)) return {};
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (IsStandardOkOrCancel(*button)) return {};
        if (const auto* tool = qobject_cast<const QToolButton*>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        // A plain group's letter is optional (it puts the focus on its first field), but it
        // must not be another control's.
        if (group->isCheckable() || MnemonicOf(group->title())) return group->title();
        return {};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget);
        label && label->buddy() && label->buddy()->focusPolicy() != Qt::NoFocus)
        return label->text();
    return {};
}

// A label's letter that Alt would press in vain: its buddy takes no focus (a read-only value
// beside its caption). Without a buddy a label shows its '&' as it is.
bool LetterReachesNothing(const QWidget& widget)
{
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label && !InQtPanel(widget) && label->buddy() &&
           label->buddy()->focusPolicy() == Qt::NoFocus && MnemonicOf(label->text());
}

}  // namespace

QStringList WindowMnemonicProblems(const QWidget& window)
{
    QStringList texts, idle;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisibleTo(&window)) continue;
        if (LetterReachesNothing(*widget)) {
            idle << QStringLiteral("%1: \"%2\" has a letter that reaches nothing")
                        .arg(window.windowTitle(), static_cast<const QLabel*>(widget)->text());
            continue;
        }
        const QString text = Shown(ControlText(*widget));
        if (HasLetterOrDigit(text)) texts << text;
    }
    return ProblemsAmong(window.windowTitle(), texts) + idle;
}
