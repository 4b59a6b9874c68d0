// tests/dxadapter/DxPlgEditorTest.cpp — the editor object: its page methods on an engine, the
// control properties by name, events to the host's sink, and the owner-thread rule.
#include "EditorFixture.h"
#include "dxadapter/editor/DxPlgEditor.h"

#include <QToolButton>
#include <thread>

namespace {

// The host's page site, also its editor sink; counts nothing, records the events.
class HostSite final : public IPropertyPageSite, public IPluginEngineEditorSink {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        *object = nullptr;
        if (iid == IPluginEngineEditorSink::kIid)
            *object = static_cast<IPluginEngineEditorSink*>(this);
        else if (iid == IUnknown::kIid || iid == IPropertyPageSite::kIid)
            *object = static_cast<IPropertyPageSite*>(this);
        return *object ? S_OK : E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT OnStatusChange(uint32_t) override { return E_NOTIMPL; }
    HRESULT GetLocaleID(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(void*) override { return E_NOTIMPL; }
    HRESULT OnEditorEvent(int32_t code) override
    {
        events.push_back(code);
        return S_OK;
    }
    std::vector<int32_t> events;
};

VARIANT Int(int32_t v)
{
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = v;
    return value;
}

VARIANT Bool(bool v)
{
    VARIANT value;
    value.vt = VT_BOOL;
    value.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

using DxPlgEditor = EditorFixture;

}  // namespace

TEST_F(DxPlgEditor, ObjectsMustBeOneEngine)
{
    auto editor = ComPtr<TDxPlgEditor>::Adopt(new TDxPlgEditor(false));
    IUnknown* engineObject = static_cast<IDxPluginEngine*>(engine.Get());
    ComPtr<IDxPresets> notAnEngine = Chains();
    IUnknown* two[] = {engineObject, engineObject};
    IUnknown* wrong[] = {notAnEngine.Get()};
    IUnknown* none[] = {nullptr};
    // clang-format off
    struct Case { const char* what; uint32_t count; IUnknown** objects; HRESULT hr; bool attached; };
    const Case cases[] = {
        {"the engine",        1, &engineObject, S_OK,         true},
        {"not an engine",     1, wrong,         E_UNEXPECTED, false},
        {"the engine again",  1, &engineObject, S_OK,         true},
        {"two objects",       2, two,           E_UNEXPECTED, false},
        {"a nil object",      1, none,          E_POINTER,    false},
        {"no objects",        0, nullptr,       S_OK,         false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->Form()->show();
        EXPECT_EQ(editor->SetObjects(c.count, c.objects), c.hr);
        EXPECT_EQ(editor->Form()->Engine() != nullptr, c.attached);
        EXPECT_TRUE(editor->Form()->isHidden());
    }
}

TEST_F(DxPlgEditor, ControlPropertiesByName)
{
    auto editor = ComPtr<TDxPlgEditor>::Adopt(new TDxPlgEditor(false));
    VARIANT value;
    ASSERT_EQ(editor->GetProperty("ChainSaveButton", "Width", &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, editor->Form()->findChild<QToolButton*>("ChainSaveButton")->width());
    EXPECT_EQ(editor->SetProperty("ChainSaveButton", "Visible", Bool(false)), S_OK);
    EXPECT_TRUE(editor->Form()->findChild<QToolButton*>("ChainSaveButton")->isHidden());
    ASSERT_EQ(editor->GetProperty("chainsavebutton", "Visible", &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 0);
    EXPECT_EQ(editor->SetProperty("PlgPanel", "Width", Int(120)), S_OK);
    EXPECT_EQ(editor->Form()->PlgPanel()->width(), 120);

    ASSERT_EQ(editor->GetProperty("WINDOW", "Caption", &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(value.bstrVal), u"DX Plug-Ins");
    VariantClear(&value);
    // clang-format off
    struct Case { const char* component; const char* property; HRESULT get, set; };
    const Case cases[] = {
        {"NoSuchButton",    "Width",   E_INVALIDARG, E_INVALIDARG},
        {"ChainSaveButton", "width",   E_UNEXPECTED, E_UNEXPECTED},  // names are exact
        {"ChainSaveButton", "OnClick", S_OK,         E_UNEXPECTED},  // a handler
        {"window",          "Font",    S_OK,         E_UNEXPECTED},  // an object
        {"window",          "AddModal", S_OK,        S_OK},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.property);
        EXPECT_EQ(editor->GetProperty(c.component, c.property, &value), c.get);
        VariantClear(&value);
        EXPECT_EQ(editor->SetProperty(c.component, c.property, Int(1)), c.set);
    }
    EXPECT_TRUE(editor->Form()->property("AddModal").toBool());
}

TEST_F(DxPlgEditor, EventsReachTheHostsSink)
{
    HostSite host;
    auto editor = ComPtr<TDxPlgEditor>::Adopt(new TDxPlgEditor(false));
    EXPECT_EQ(editor->SetPageSite(&host), S_OK);
    QWidget window;
    window.resize(800, 600);
    window.show();
    RECT rect{0, 30, 700, 400};
    EXPECT_EQ(editor->Activate(&window, &rect, kComFalse), S_OK);
    IUnknown* objects[] = {static_cast<IDxPluginEngine*>(engine.Get())};
    EXPECT_EQ(editor->SetObjects(1, objects), S_OK);
    EXPECT_EQ(editor->Show(SW_SHOW), S_OK);
    EXPECT_EQ(editor->Form()->pos(), QPoint(0, 30));
    host.events.clear();
    editor->Form()->resize(600, 200);
    EXPECT_EQ(host.events, std::vector<int32_t>({kEditorResized}));
    PROPPAGEINFO info;
    ASSERT_EQ(editor->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"DX Plug-Ins");
    EXPECT_EQ(info.size.cx, 600);
    EXPECT_EQ(info.size.cy, 200);
    SysFreeString(info.pszTitle);

    VARIANT on = Int(1);
    EXPECT_EQ(editor->SetProperty("window", "CustomAddButton", on), S_OK);
    host.events.clear();
    editor->Form()->findChild<QToolButton*>("AddButton")->click();
    EXPECT_EQ(host.events, std::vector<int32_t>({kEditorCustomAdd}));

    EXPECT_EQ(editor->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(editor->Show(SW_HIDE), S_OK);
    EXPECT_EQ(editor->Deactivate(), S_OK);
    EXPECT_EQ(editor->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(editor->Form()->parentWidget(), nullptr);
}

TEST_F(DxPlgEditor, AnotherThreadIsRefused)
{
    auto editor = ComPtr<TDxPlgEditor>::Adopt(new TDxPlgEditor(false));
    IUnknown* objects[] = {static_cast<IDxPluginEngine*>(engine.Get())};
    RECT rect{1, 2, 3, 4};
    PROPPAGEINFO info;
    VARIANT value;
    std::vector<HRESULT> results;
    std::thread other([&] {
        results = {editor->Activate(nullptr, &rect, kComFalse),
                   editor->Deactivate(),
                   editor->GetPageInfo(&info),
                   editor->SetObjects(1, objects),
                   editor->Show(SW_SHOW),
                   editor->Move(&rect),
                   editor->GetProperty("window", "Caption", &value),
                   editor->SetProperty("window", "Caption", Int(1))};
        // The four fixed answers and SetPageSite hold on any thread.
        results.push_back(editor->IsPageDirty());
        results.push_back(editor->Help(nullptr));
    });
    other.join();
    const std::vector<HRESULT> expected(8, E_UNEXPECTED);
    EXPECT_EQ(std::vector<HRESULT>(results.begin(), results.begin() + 8), expected);
    EXPECT_EQ(results[8], S_FALSE);
    EXPECT_EQ(results[9], E_NOTIMPL);
    EXPECT_EQ(editor->Form()->Engine(), nullptr);
    EXPECT_FALSE(editor->IsActive());
}
