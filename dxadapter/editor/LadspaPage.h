// dxadapter/editor/LadspaPage.h — the property page generated for a LADSPA plug-in's control
// inputs: one row per control with its name, a slider following the port's hints (bounds,
// logarithmic, integer; a check box for a toggle) and an edit. Activating shows the filter's
// values; Apply writes the rows into the filter; an edit reports itself to the page site as a
// dirty, to-be-validated page. Help shows the plug-in's name, maker, copyright and ID.
#pragma once
#include "dxadapter/ladspa/LadspaObject.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/PluginIntf.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLineEdit;
class QSlider;
class QCheckBox;

class TLadspaPage final : public CComObjectCount, public IPropertyPage {
public:
    TLadspaPage() = default;
    ~TLadspaPage() override;
    COM_OBJECT_IUNKNOWN(TLadspaPage, IPropertyPage)

    // IPropertyPage
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, const RECT* rect, ComBool modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(uint32_t count, IUnknown** objects) override;
    HRESULT Show(uint32_t command) override;
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Apply() override;
    HRESULT Help(const char16_t* helpDir) override;
    HRESULT TranslateAccelerator(void*) override { return S_FALSE; }

    // The page registered under kLadspaPageClsid.
    static void Register();

private:
    struct Row {
        LadspaControl control;
        float low = 0, high = 1;
        bool logarithmic = false, integer = false, toggled = false;
        QSlider* slider = nullptr;
        QCheckBox* check = nullptr;
        QLineEdit* edit = nullptr;
        float value = 0;
    };
    void BuildRows();
    void ShowValue(Row& row);
    void Edited(Row& row, float value);
    void TakeTypedValues();
    int SliderPosition(const Row& row, float value) const;
    float SliderValue(const Row& row, int position) const;

    ComPtr<IPropertyPageSite> m_site;
    ComPtr<ILadspaControls> m_object;
    QPointer<QWidget> m_widget;
    std::vector<Row> m_rows;
    bool m_dirty = false;
    bool m_showing = false;  // values being shown: no edit is reported
};
