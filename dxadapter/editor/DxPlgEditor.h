// dxadapter/editor/DxPlgEditor.h — the editor object CreatePluginEngineEditor returns: a
// property page that a host embeds in one of its windows and gives an engine, with the chain
// editor form behind it, and control properties the host reads and sets by name. The host hears
// of size changes (event 1) and of a custom Add button (event 100) through the
// IPluginEngineEditorSink of its page site. The editor belongs to the thread that made it: its
// thread-bound methods answer E_UNEXPECTED on any other and do nothing.
#pragma once
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

#include <QPointer>

#include <thread>

#include "DxPlugForm.h"
class QWidget;

class TDxPlgEditor final : public CComObjectCount,
                           public IPropertyPage,
                           public IEditorControlProperties {
public:
    explicit TDxPlgEditor(bool addModal);
    ~TDxPlgEditor() override;
    COM_OBJECT_IUNKNOWN(TDxPlgEditor, IPropertyPage, IEditorControlProperties)

    // IPropertyPage
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, const RECT* rect, ComBool modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(uint32_t count, IUnknown** objects) override;
    HRESULT Show(uint32_t command) override;
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override { return S_FALSE; }
    // Hands the values the shown page's boxes hold to its plug-in.
    HRESULT Apply() override;
    HRESULT Help(const char16_t*) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(void*) override { return S_FALSE; }

    // IEditorControlProperties
    HRESULT GetProperty(const char* component, const char* property, VARIANT* value) override;
    HRESULT SetProperty(const char* component, const char* property, VARIANT value) override;

    TDxPlugForm* Form() const { return m_form.data(); }
    bool IsActive() const { return m_active; }

private:
    // Runs `body` on the owner thread only, turning failures into results.
    template <class Body>
    HRESULT OnOwnerThread(Body body);
    QWidget* FindComponent(const char* name) const;
    void RaiseEditorEvent(int32_t code);

    ComPtr<IPropertyPageSite> m_site;
    bool m_active = false;
    QPointer<TDxPlugForm> m_form;
    std::thread::id m_owner;
};
