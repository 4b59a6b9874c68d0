// dxadapter/editor/ControlProperties.h — reads and writes a control's published properties by
// name (exact case): Left, Top, Width, Height, Visible, Enabled, Caption, Hint, Name and the
// component's own dynamic properties (AddModal, CustomAddButton of the editor form), as
// variants. Font (an object) and OnClick (a handler) are published but of kinds that cannot be
// moved as variants: reading gives an empty value, writing "Property type not supported".
#pragma once
#include "platform/com/Moniker.h"

#include <QVariant>

#include <stdexcept>

class QWidget;

class EPropertyInspectorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPropertyInspector {
public:
    explicit TPropertyInspector(QWidget* component);
    int Find(const QString& name) const;  // -1 when not published
    // Throw EPropertyInspectorError: "Property not found", "Property type not supported".
    QVariant Read(const QString& name) const;
    void Write(const QString& name, const QVariant& value);

private:
    QWidget* m_component;
    QStringList m_names;
};

// A variant to and from its OLE form (text becomes a system string).
void ToOleVariant(const QVariant& value, VARIANT* out);
QVariant FromOleVariant(const VARIANT& value);
