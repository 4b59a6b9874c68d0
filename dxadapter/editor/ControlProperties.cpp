// dxadapter/editor/ControlProperties.cpp — the published properties of the editor's controls.
#include "ControlProperties.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace {

enum class InspectorKind { Integer, Boolean, Text, Class, Method, Dynamic };

struct InspectorProperty {
    const char* name;
    InspectorKind kind;
};

// clang-format off
constexpr InspectorProperty kPublished[] = {
    {"Left", InspectorKind::Integer}, {"Top", InspectorKind::Integer},
    {"Width", InspectorKind::Integer}, {"Height", InspectorKind::Integer},
    {"Visible", InspectorKind::Boolean}, {"Enabled", InspectorKind::Boolean},
    {"Caption", InspectorKind::Text}, {"Hint", InspectorKind::Text}, {"Name", InspectorKind::Text},
    {"Font", InspectorKind::Class}, {"OnClick", InspectorKind::Method},
};
// clang-format on

const InspectorProperty* InspectorFind(const QString& name)
{
    for (const InspectorProperty& p : kPublished)
        if (name == QLatin1String(p.name)) return &p;
    return nullptr;
}

QString InspectorCaption(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return w->windowTitle();
}

void InspectorSetCaption(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else
        w->setWindowTitle(text);
}

}  // namespace

TPropertyInspector::TPropertyInspector(QWidget* component) : m_component(component)
{
    for (const InspectorProperty& p : kPublished) m_names << QLatin1String(p.name);
    for (const QByteArray& dynamic : component->dynamicPropertyNames())
        if (!dynamic.isEmpty() && QChar(dynamic[0]).isUpper())
            m_names << QString::fromLatin1(dynamic);
}

int TPropertyInspector::Find(const QString& name) const
{
    return int(m_names.indexOf(name));
}

QVariant TPropertyInspector::Read(const QString& name) const
{
    if (Find(name) < 0) throw EPropertyInspectorError("Property not found");
    QWidget* w = m_component;
    const InspectorProperty* p = InspectorFind(name);
    if (!p) return w->property(name.toLatin1().constData());
    if (name == QLatin1String("Left")) return w->x();
    if (name == QLatin1String("Top")) return w->y();
    if (name == QLatin1String("Width")) return w->width();
    if (name == QLatin1String("Height")) return w->height();
    if (name == QLatin1String("Visible")) return !w->isHidden();
    if (name == QLatin1String("Enabled")) return w->isEnabled();
    if (name == QLatin1String("Caption")) return InspectorCaption(w);
    if (name == QLatin1String("Hint")) return w->toolTip();
    if (name == QLatin1String("Name")) return w->objectName();
    return QVariant();  // an object or a handler: no variant form
}

void TPropertyInspector::Write(const QString& name, const QVariant& value)
{
    if (Find(name) < 0) throw EPropertyInspectorError("Property not found");
    QWidget* w = m_component;
    const InspectorProperty* p = InspectorFind(name);
    if (!p) {
        w->setProperty(name.toLatin1().constData(), value.toBool());
        return;
    }
    if (p->kind == InspectorKind::Class || p->kind == InspectorKind::Method)
        throw EPropertyInspectorError("Property type not supported");
    if (name == QLatin1String("Left")) w->move(value.toInt(), w->y());
    if (name == QLatin1String("Top")) w->move(w->x(), value.toInt());
    if (name == QLatin1String("Width")) w->resize(value.toInt(), w->height());
    if (name == QLatin1String("Height")) w->resize(w->width(), value.toInt());
    if (name == QLatin1String("Visible")) {
        w->setVisible(value.toInt() != 0);
        // A tool bar's button is shown and hidden through its action.
        if (w->parentWidget())
            for (QAction* a : w->parentWidget()->actions())
                if (a->objectName() == w->objectName()) a->setVisible(value.toInt() != 0);
    }
    if (name == QLatin1String("Enabled")) w->setEnabled(value.toInt() != 0);
    if (name == QLatin1String("Caption")) InspectorSetCaption(w, value.toString());
    if (name == QLatin1String("Hint")) w->setToolTip(value.toString());
    if (name == QLatin1String("Name")) w->setObjectName(value.toString());
}

void ToOleVariant(const QVariant& value, VARIANT* out)
{
    VariantClear(out);
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
            out->vt = VT_I4;
            out->lVal = value.toInt();  // truth values as their ordinal, 0 or 1
            break;
        case QMetaType::Double:
            out->vt = VT_R8;
            out->dblVal = value.toDouble();
            break;
        case QMetaType::QString:
            out->vt = VT_BSTR;
            out->bstrVal = SysAllocString(value.toString().toStdU16String());
            break;
        default:
            break;
    }
}

QVariant FromOleVariant(const VARIANT& value)
{
    switch (value.vt) {
        case VT_I4:
            return value.lVal;
        case VT_BOOL:
            return value.boolVal != VARIANT_FALSE ? 1 : 0;
        case VT_R8:
            return value.dblVal;
        case VT_BSTR:
            return value.bstrVal ? QString::fromStdU16String(std::u16string(value.bstrVal))
                                 : QString();
        default:
            return QVariant();
    }
}
