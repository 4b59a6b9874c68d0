// tests/support/WindowFit.cpp — a control is clipped when it is smaller than the size its
// contents need (for a label or a button its size hint, for an edit the text it shows, for a
// tab bar every tab, for a toolbar no "more" button, for a list's value columns the rows they
// show), or when it reaches past its parent. A group box with two radio buttons checked is a
// fault too.
// Contents of scrolled areas are left out: scrolling them is their purpose.
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>

namespace {

QString Describe(const QWidget& widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) text = button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) text = edit->displayText();
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) name += QLatin1Char('#') + widget.objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Inside a scrolled area's viewport (or the area's own scroll bars and corner).
bool IsScrolledContent(const QWidget& widget, const QWidget& window)
{
    for (const QWidget* p = widget.parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// The width an edit needs to show its whole value (the spaces a number is padded with are not
// seen).
int EditTextWidth(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margins = edit.textMargins();
    constexpr int kTextSideSpace = 2 * 2;  // the edit's own space beside its text
    const int text = edit.fontMetrics().horizontalAdvance(edit.displayText().trimmed());
    return text + 2 * option.lineWidth + margins.left() + margins.right() + kTextSideSpace + 1;
}

// The size a control needs, or an empty size when its kind is not measured.
QSize NeededSize(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() && !label->pixmap().isNull()) return {};
        if (label->wordWrap())
            return {label->minimumSizeHint().width(), label->heightForWidth(label->width())};
        return label->sizeHint();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        // A box's or a spin box's edit is measured with its owner.
        if (qobject_cast<const QComboBox*>(edit->parentWidget()) ||
            qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()))
            return {};
        // A path scrolls in its box, as paths do everywhere.
        if (edit->displayText().contains(QLatin1Char('/'))) return {};
        return {EditTextWidth(*edit), edit->minimumSizeHint().height()};
    }
    if (qobject_cast<const QTabBar*>(&widget)) return widget.sizeHint();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        // A button that shows only an icon or an arrow may be drawn smaller than the style's.
        return button->text().isEmpty() ? QSize() : button->minimumSizeHint();
    if (qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget))
        return widget.minimumSizeHint();
    return {};
}

// A list's value columns (all but the first, whose names may elide) as wide as the rows shown.
void CheckColumns(const QTreeView& view, QStringList& problems)
{
    for (int column = 1; column < view.header()->count(); ++column) {
        if (view.isColumnHidden(column)) continue;
        const int needed = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
        if (view.columnWidth(column) < needed)
            problems << QStringLiteral("%1 column %2: width %3 < %4")
                            .arg(Describe(view))
                            .arg(column)
                            .arg(view.columnWidth(column))
                            .arg(needed);
    }
}

void CheckControl(const QWidget& widget, const QWidget& window, QStringList& problems)
{
    if (const auto* view = qobject_cast<const QTreeView*>(&widget)) CheckColumns(*view, problems);
    const QSize needed = NeededSize(widget);
    const QSize has = widget.size();
    if (needed.isValid() && (has.width() < needed.width() || has.height() < needed.height()))
        problems
            << QStringLiteral("%1: %2 < %3").arg(Describe(widget), SizeText(has), SizeText(needed));
    if (qobject_cast<const QToolBar*>(widget.parentWidget()) &&
        widget.objectName() == QLatin1String("qt_toolbar_ext_button"))
        problems << QStringLiteral("%1: toolbar collapsed behind its extension button")
                        .arg(Describe(*widget.parentWidget()));
    // An empty control (a page host with no page yet) shows nothing that could be cut off;
    // whether it is too small for its contents is the size check's.
    const QWidget* parent = widget.parentWidget();
    if (widget.geometry().isEmpty()) return;
    if (parent && parent != &window && !parent->rect().contains(widget.geometry()))
        problems << QStringLiteral("%1 at %2,%3 %4 reaches past %5 (%6)")
                        .arg(Describe(widget))
                        .arg(widget.x())
                        .arg(widget.y())
                        .arg(SizeText(has), Describe(*parent), SizeText(parent->size()));
    else if (parent == &window && !window.rect().contains(widget.geometry()))
        problems << QStringLiteral("%1 at %2,%3 %4 reaches past the window (%5)")
                        .arg(Describe(widget))
                        .arg(widget.x())
                        .arg(widget.y())
                        .arg(SizeText(has), SizeText(window.size()));
}

// A frame shows one choice: two radio buttons checked in one group box read as a fault, whatever
// button groups make them independent.
void CheckRadioFrame(const QWidget& widget, const QWidget& window, QStringList& problems)
{
    if (!qobject_cast<const QGroupBox*>(&widget)) return;
    QStringList checked;
    for (const QRadioButton* radio : widget.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (radio->isChecked() && radio->isVisibleTo(&window)) checked << radio->text();
    if (checked.size() > 1)
        problems << QStringLiteral("%1: %2 radio buttons checked in one frame (%3)")
                        .arg(Describe(widget))
                        .arg(checked.size())
                        .arg(checked.join(QStringLiteral(", ")));
}

// The width a window manager's title bar needs: the title in bold, as title bars draw it, with
// some padding, beside the window's icon and its minimise, maximise and close buttons (measured
// under openbox: icon and buttons take some 70 pixels, the text's padding some 15).
int TitleWidth(const QWidget& window)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    constexpr int kFrameButtons = 4, kButton = 22, kPadding = 16;
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kPadding +
           kFrameButtons * kButton;
}

}  // namespace

QStringList WindowFitProblems(const QWidget& window)
{
    QStringList problems;
    const QScreen* screen = window.screen();
    if (screen && !screen->availableGeometry().contains(window.frameGeometry()))
        problems << QStringLiteral("frame %1,%2 %3 is off the screen %4")
                        .arg(window.frameGeometry().x())
                        .arg(window.frameGeometry().y())
                        .arg(SizeText(window.frameGeometry().size()),
                             SizeText(screen->availableGeometry().size()));
    if (!window.windowTitle().isEmpty() && window.width() < TitleWidth(window))
        problems << QStringLiteral("title \"%1\" cut: width %2 < %3")
                        .arg(window.windowTitle())
                        .arg(window.width())
                        .arg(TitleWidth(window));
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (child->window() != &window || !child->isVisibleTo(&window) ||
            IsScrolledContent(*child, window))
            continue;
        CheckControl(*child, window, problems);
        CheckRadioFrame(*child, window, problems);
    }
    return problems;
}
