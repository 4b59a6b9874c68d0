// dxadapter/editor/DxPlgEditor.cpp — the editor's page methods and control properties.
#include "DxPlgEditor.h"

#include "DxPlugForm.h"
#include "ControlProperties.h"

template <class Body>
HRESULT TDxPlgEditor::OnOwnerThread(Body body)
{
    if (std::this_thread::get_id() != m_owner) return E_UNEXPECTED;
    try {
        return body();
    } catch (...) {
        return E_UNEXPECTED;
    }
}

TDxPlgEditor::TDxPlgEditor(bool addModal)
    : m_form(new TDxPlugForm(nullptr)), m_owner(std::this_thread::get_id())
{
    m_form->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_form->setProperty("AddModal", addModal);
    m_form->onEditorEvent = [this](int32_t code) { RaiseEditorEvent(code); };
}

TDxPlgEditor::~TDxPlgEditor()
{
    if (m_form) {
        m_form->onEditorEvent = nullptr;
        delete m_form.data();
    }
}

void TDxPlgEditor::RaiseEditorEvent(int32_t code)
{
    ComPtr<IPluginEngineEditorSink> sink = m_site.As<IPluginEngineEditorSink>();
    if (sink) sink->OnEditorEvent(code);
}

HRESULT TDxPlgEditor::SetPageSite(IPropertyPageSite* site)
{
    m_site = ComPtr<IPropertyPageSite>::Share(site);
    return S_OK;
}

HRESULT TDxPlgEditor::Activate(HWND parent, const RECT* rect, ComBool)
{
    return OnOwnerThread([&] {
        if (!m_form) return E_UNEXPECTED;
        const bool visible = !m_form->isHidden();
        m_form->setParent(parent, parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint);
        if (rect) m_form->move(rect->left, rect->top);
        m_form->setVisible(visible && parent);
        m_active = true;
        return S_OK;
    });
}

HRESULT TDxPlgEditor::Deactivate()
{
    return OnOwnerThread([&] {
        m_active = false;
        if (m_form) {
            m_form->hide();
            m_form->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        }
        return S_OK;
    });
}

HRESULT TDxPlgEditor::GetPageInfo(PROPPAGEINFO* info)
{
    return OnOwnerThread([&] {
        if (!info) return E_POINTER;
        if (!m_form) return E_UNEXPECTED;
        info->pszTitle = SysAllocString(m_form->windowTitle().toStdU16String());
        info->size = {m_form->width(), m_form->height()};
        info->pszDocString = nullptr;
        info->pszHelpFile = nullptr;
        info->dwHelpContext = 0;
        return S_OK;
    });
}

HRESULT TDxPlgEditor::SetObjects(uint32_t count, IUnknown** objects)
{
    return OnOwnerThread([&] {
        if (!m_form) return E_UNEXPECTED;
        m_form->hide();
        m_form->SetEngine(nullptr);
        if (count == 0) return S_OK;
        if (count > 1) return E_UNEXPECTED;
        if (!objects || !objects[0]) return E_POINTER;
        ComPtr<IDxPluginEngine> engine;
        objects[0]->QueryInterface(IDxPluginEngine::kIid,
                                   reinterpret_cast<void**>(engine.Receive()));
        if (!engine) return E_UNEXPECTED;
        m_form->SetEngine(engine.Get());
        return S_OK;
    });
}

HRESULT TDxPlgEditor::Apply()
{
    return OnOwnerThread([&] {
        if (m_form) m_form->ApplyButtonClick();
        return S_OK;
    });
}

HRESULT TDxPlgEditor::Show(uint32_t command)
{
    return OnOwnerThread([&] {
        if (m_form) m_form->setVisible(command != SW_HIDE);
        return S_OK;
    });
}

HRESULT TDxPlgEditor::Move(const RECT* rect)
{
    return OnOwnerThread([&] {
        if (!rect) return E_POINTER;
        if (m_form) m_form->move(rect->left, rect->top);
        return S_OK;
    });
}

QWidget* TDxPlgEditor::FindComponent(const char* name) const
{
    if (!m_form || !name) return nullptr;
    const QString wanted = QString::fromUtf8(name);
    if (wanted.compare(QLatin1String("window"), Qt::CaseInsensitive) == 0) return m_form;
    for (QWidget* child : m_form->findChildren<QWidget*>())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

HRESULT TDxPlgEditor::GetProperty(const char* component, const char* property, VARIANT* value)
{
    return OnOwnerThread([&] {
        if (!value) return E_POINTER;
        VariantClear(value);
        QWidget* found = FindComponent(component);
        if (!found) return E_INVALIDARG;
        ToOleVariant(TPropertyInspector(found).Read(QString::fromUtf8(property)), value);
        return S_OK;
    });
}

HRESULT TDxPlgEditor::SetProperty(const char* component, const char* property, VARIANT value)
{
    return OnOwnerThread([&] {
        QWidget* found = FindComponent(component);
        if (!found) return E_INVALIDARG;
        TPropertyInspector(found).Write(QString::fromUtf8(property), FromOleVariant(value));
        return S_OK;
    });
}
