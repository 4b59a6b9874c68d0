// tests/dxadapter/PlugSiteTest.cpp — the property-page host with pages of the test's own and
// the page generated for a LADSPA plug-in: sizes, page-change reports, reloads, help.
#include "EditorFixture.h"
#include "dxadapter/editor/DxPlugSite.h"
#include "dxadapter/ladspa/LadspaObject.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/TaskMemory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <map>

namespace {

constexpr GUID kWidePage = MakeGuid("{7E570000-0000-4000-8000-0000000000B1}");
constexpr GUID kTallPage = MakeGuid("{7E570000-0000-4000-8000-0000000000B2}");

int g_pagesMade = 0;
std::map<std::string, RECT> g_activatedAt;

// A page of a fixed size that shows nothing; it counts how often it is made.
class SizedPage final : public CComObjectCount, public IPropertyPage {
public:
    SizedPage(int w, int h, std::string name) : m_w(w), m_h(h), m_name(std::move(name))
    {
        ++g_pagesMade;
    }
    COM_OBJECT_IUNKNOWN(SizedPage, IPropertyPage)
    HRESULT SetPageSite(IPropertyPageSite* site) override
    {
        m_site = ComPtr<IPropertyPageSite>::Share(site);
        return S_OK;
    }
    HRESULT Activate(HWND, const RECT* rect, ComBool) override
    {
        g_activatedAt[m_name] = *rect;
        return S_OK;
    }
    HRESULT Deactivate() override { return S_OK; }
    HRESULT GetPageInfo(PROPPAGEINFO* info) override
    {
        info->pszTitle = SysAllocString(ToWide(m_name));
        info->size = {m_w, m_h};
        return S_OK;
    }
    HRESULT SetObjects(uint32_t, IUnknown**) override { return S_OK; }
    HRESULT Show(uint32_t) override { return S_OK; }
    HRESULT Move(const RECT*) override { return S_OK; }
    HRESULT IsPageDirty() override { return S_FALSE; }
    HRESULT Apply() override { return S_OK; }
    HRESULT Help(const char16_t*) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(void*) override { return S_FALSE; }
    ComPtr<IPropertyPageSite> m_site;

private:
    int m_w, m_h;
    std::string m_name;
};

SizedPage* g_lastWide = nullptr;

class TwoPages final : public CComObjectCount, public ISpecifyPropertyPages {
public:
    COM_OBJECT_IUNKNOWN(TwoPages, ISpecifyPropertyPages)
    HRESULT GetPages(CAUUID* pages) override
    {
        pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(2 * sizeof(GUID)));
        pages->pElems[0] = kWidePage;
        pages->pElems[1] = kTallPage;
        pages->cElems = 2;
        return S_OK;
    }
};

class PlugSite : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterComClass(kWidePage, ClassKind::PropertyPage, "wide", [] {
            g_lastWide = new SizedPage(300, 200, "Wide");
            return static_cast<IPropertyPage*>(g_lastWide);
        });
        RegisterComClass(kTallPage, ClassKind::PropertyPage, "tall", [] {
            return static_cast<IPropertyPage*>(new SizedPage(250, 260, "Tall"));
        });
    }
    void TearDown() override
    {
        UnregisterComClass(kWidePage);
        UnregisterComClass(kTallPage);
        EditorFixture::TearDown();
    }
};

TEST_F(PlugSite, PagesShareTheLargestSizeAndReportChanges)
{
    QWidget parent;
    auto* site = new TDxPlugSite(&parent);
    std::vector<bool> reports;
    site->onPageChange = [&](TDxPlugSite*, bool dirty) { reports.push_back(dirty); };
    auto object = ComPtr<TwoPages>::Adopt(new TwoPages);
    site->SetObject(object.Get());
    EXPECT_EQ(site->size(), QSize(300, 260));
    EXPECT_EQ(site->GetPageTitles(), QStringList({"Wide", "Tall"}));
    site->SelectPage(1);
    for (const char* name : {"Wide", "Tall"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(g_activatedAt[name].right, 300);
        EXPECT_EQ(g_activatedAt[name].bottom, 260);
    }
    reports.clear();
    // clang-format off
    struct Case { uint32_t flags; bool dirty; };
    for (const Case& c : {Case{PROPPAGESTATUS_DIRTY, true}, Case{PROPPAGESTATUS_CLEAN, false},
                          Case{PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE, true}})
        g_lastWide->m_site->OnStatusChange(c.flags);
    // clang-format on
    EXPECT_EQ(reports, std::vector<bool>({true, false, true}));

    const int made = g_pagesMade;
    site->ReloadPages();
    EXPECT_EQ(g_pagesMade, made + 2);
    site->SetObject(nullptr);
    EXPECT_EQ(site->PageCount(), 0);
}

TEST_F(PlugSite, TheGeneratedPageShowsAppliesAndTellsWhatThePluginIs)
{
    ComPtr<TLadspaObject> delay =
        ComPtr<TLadspaObject>::Adopt(TLadspaObject::Create("ladspa:delay.so:delay_5s"));
    ASSERT_TRUE(delay);
    delay->Filter().Runner().Values() = {0.1f, 1.0f};
    QWidget parent;
    auto* site = new TDxPlugSite(&parent);
    bool dirty = false;
    site->onPageChange = [&](TDxPlugSite*, bool d) { dirty = d; };
    ComPtr<IUnknown> unknown;
    delay->QueryInterface(IUnknown::kIid, reinterpret_cast<void**>(unknown.Receive()));
    site->SetObject(unknown.Get());
    ASSERT_EQ(site->PageCount(), 1);
    EXPECT_EQ(site->GetPageTitles(), QStringList({"Simple Delay Line"}));
    auto* edit = site->findChild<QLineEdit*>("Edit0");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "0.1");
    edit->setText("2.5");
    emit edit->editingFinished();
    EXPECT_TRUE(dirty);
    EXPECT_EQ(site->findChild<QSlider*>("Slider0")->value(), 5000);  // 0..5 s
    EXPECT_EQ(delay->Filter().Runner().Values()[0], 0.1f);           // not before Apply
    site->ApplyPage();
    EXPECT_EQ(delay->Filter().Runner().Values()[0], 2.5f);
    site->ShowPageHelp();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Simple Delay Line"));
    EXPECT_TRUE(messages[0].contains("ID: 1043"));
    site->SetObject(nullptr);
}

// A value typed with a decimal comma, key by key as a user types it, is that number: finished
// with Enter, or taken as it stands when the page is applied.
TEST_F(PlugSite, TheGeneratedPageTakesACommaAsTheDecimalPoint)
{
    ComPtr<TLadspaObject> delay =
        ComPtr<TLadspaObject>::Adopt(TLadspaObject::Create("ladspa:delay.so:delay_5s"));
    ASSERT_TRUE(delay);
    QWidget parent;
    auto* site = new TDxPlugSite(&parent);
    ComPtr<IUnknown> unknown;
    delay->QueryInterface(IUnknown::kIid, reinterpret_cast<void**>(unknown.Receive()));
    site->SetObject(unknown.Get());
    auto* edit = site->findChild<QLineEdit*>("Edit0");
    ASSERT_NE(edit, nullptr);
    const auto press = [edit](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &event);
    };
    const auto retype = [edit, press](const char* keys) {
        edit->clear();
        for (const char* ch = keys; *ch; ++ch)
            press(*ch, QString(QChar(*ch)));  // Qt's key codes are ASCII
    };
    retype("1,5");
    EXPECT_EQ(edit->text(), "1.5") << "the page writes its numbers with '.'";
    press(Qt::Key_Return, QStringLiteral("\r"));
    site->ApplyPage();
    EXPECT_EQ(delay->Filter().Runner().Values()[0], 1.5f);
    retype("0,75");
    site->ApplyPage();
    EXPECT_EQ(delay->Filter().Runner().Values()[0], 0.75f);
    site->SetObject(nullptr);
}

}  // namespace
