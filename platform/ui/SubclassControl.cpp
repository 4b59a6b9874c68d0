// platform/ui/SubclassControl.cpp — finding numbered controls and replacing them in place.
#include "SubclassControl.h"

#include <QAbstractButton>
#include <QLayout>
#include <QPushButton>
#include <QVariant>

namespace {

// Finds dialog controls by a number stored as a dynamic property and swaps one widget for another
// in place. ReplaceControl reparents the new widget, has CopyWidgetState and CopyButtonState
// transfer the settings, then takes over layout slot, stacking, tab position and focus before
// deleting the old one. The old widget must stay alive until then, since each of those steps reads
// from it or refers to it.
void CopyButtonState(const QWidget* old, QWidget* replacement)
{
    const auto* from = qobject_cast<const QAbstractButton*>(old);
    auto* to = qobject_cast<QAbstractButton*>(replacement);
    if (from == nullptr || to == nullptr) return;
    to->setText(from->text());
    to->setIcon(from->icon());
    to->setIconSize(from->iconSize());
    to->setCheckable(from->isCheckable());
    to->setChecked(from->isChecked());
    const auto* fromPush = qobject_cast<const QPushButton*>(old);
    auto* toPush = qobject_cast<QPushButton*>(replacement);
    if (fromPush != nullptr && toPush != nullptr) {
        toPush->setAutoDefault(fromPush->autoDefault());
        toPush->setDefault(fromPush->isDefault());
    }
}

void CopyWidgetState(const QWidget* old, QWidget* replacement)
{
    replacement->setObjectName(old->objectName());
    // The controlId property travels here, so FindControl finds the replacement under the same
    // number.
    for (const QByteArray& name : old->dynamicPropertyNames())
        replacement->setProperty(name.constData(), old->property(name.constData()));
    replacement->setGeometry(old->geometry());
    replacement->setMinimumSize(old->minimumSize());
    replacement->setMaximumSize(old->maximumSize());
    replacement->setSizePolicy(old->sizePolicy());
    replacement->setToolTip(old->toolTip());
    replacement->setFont(old->font());
    replacement->setEnabled(old->isEnabled());
    replacement->setFocusPolicy(old->focusPolicy());
    CopyButtonState(old, replacement);
}

}  // namespace

void SetControlId(QWidget* control, int controlId)
{
    control->setProperty(kControlIdProperty, controlId);
}

int ControlId(const QWidget* control)
{
    const QVariant id = control->property(kControlIdProperty);
    bool ok = false;
    // A property that does not convert to an integer counts as no id.
    const int value = id.toInt(&ok);
    return id.isValid() && ok ? value : -1;
}

QWidget* FindControl(const QWidget* parent, int controlId)
{
    if (parent == nullptr) return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        if (ControlId(child) == controlId) return child;
    }
    return nullptr;
}

void ReplaceControl(QWidget* old, QWidget* replacement)
{
    if (old == nullptr || replacement == nullptr || old == replacement) return;
    QWidget* parent = old->parentWidget();
    // setParent also hides the widget, so visibility is set further down.
    if (replacement->parentWidget() != parent) replacement->setParent(parent);
    CopyWidgetState(old, replacement);
    if (parent != nullptr && parent->layout() != nullptr)
        delete parent->layout()->replaceWidget(old, replacement);  // the old layout item
    replacement->stackUnder(old);
    QWidget::setTabOrder(old, replacement);  // right after old, which then leaves the chain
    // Read before the deletion, and given back only once the replacement has its final visibility.
    const bool hadFocus = old->hasFocus();
    // isHidden, not isVisible: in a dialog not yet shown, children are invisible without being
    // hidden, and the replacement must still appear with it.
    replacement->setVisible(!old->isHidden());
    // The caller's pointer to old dangles from here on.
    delete old;
    if (hadFocus) replacement->setFocus();
}
