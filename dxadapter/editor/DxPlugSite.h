// dxadapter/editor/DxPlugSite.h — the property-page host of the chain editor: given an object
// that names property pages, it creates every page (each given the object and a page site),
// shows one at a time at the size of the largest, forwards help and apply, and reports when a
// page says it changed. TPageInfoObj holds one created page; TInternalSite is the site the
// pages report to.
#pragma once
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/PluginIntf.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TDxPlugSite;

// One created page (used inside the library only).
class IPageInfo : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{7F57981E-67C2-473C-A0B2-74887BD789EF}");
    virtual QString GetClassIdText() = 0;
    virtual IPropertyPage* GetPage() = 0;
    virtual QString GetTitle() = 0;
    virtual QString GetHelpFile() = 0;
    virtual uint32_t GetHelpContext() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void Close() = 0;
    virtual void Open(QWidget* parent, const RECT& rect) = 0;
    virtual void MoveTo(const RECT& rect) = 0;
    virtual bool IsChanged() = 0;
    virtual void ShowHelp() = 0;
};

class TPageInfoObj final : public CComObjectCount, public IPageInfo {
public:
    // Creates the page of `clsid`, gives it the site and the object, reads its information;
    // throws when any step fails.
    TPageInfoObj(const CLSID& clsid, IPropertyPageSite* site, IUnknown* object);
    ~TPageInfoObj() override;
    COM_OBJECT_IUNKNOWN(TPageInfoObj, IPageInfo)

    QString GetClassIdText() override { return m_classId; }
    IPropertyPage* GetPage() override { return m_page.Get(); }
    QString GetTitle() override { return m_title; }
    QString GetHelpFile() override { return m_helpFile; }
    uint32_t GetHelpContext() override { return m_info.dwHelpContext; }
    int GetWidth() override { return m_info.size.cx; }
    int GetHeight() override { return m_info.size.cy; }
    void Close() override;
    void Open(QWidget* parent, const RECT& rect) override;
    void MoveTo(const RECT& rect) override;
    bool IsChanged() override;
    void ShowHelp() override;

private:
    QString m_classId;
    ComPtr<IPropertyPage> m_page;
    PROPPAGEINFO m_info;
    QString m_title, m_helpFile;
};

// The page site: not counted, it lives as long as its host.
class TInternalSite final : public IPropertyPageSite {
public:
    explicit TInternalSite(TDxPlugSite* host) : m_host(host) {}
    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT OnStatusChange(uint32_t flags) override;
    HRESULT GetLocaleID(uint32_t* locale) override;
    HRESULT GetPageContainer(IUnknown** container) override;
    HRESULT TranslateAccelerator(void*) override { return S_OK; }

private:
    TDxPlugSite* m_host;
};

class TDxPlugSite final : public QWidget {
public:
    explicit TDxPlugSite(QWidget* parent = nullptr);
    ~TDxPlugSite() override;

    // Shows the pages of `object` (its ISpecifyPropertyPages), nothing for nil. A page that
    // cannot be made makes the whole object show none; it then throws.
    void SetObject(IUnknown* object);
    IUnknown* Object() const { return m_object.Get(); }
    void SelectPage(int index);  // none for an index outside the pages
    QStringList GetPageTitles() const;
    void ShowPageHelp();
    void ApplyPage();
    void ReloadPages();
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }
    int PageCount() const { return int(m_pages.size()); }
    IPageInfo* CurrentPage() const { return m_current; }

    // Raised when a page is shown and when a page reports a change: (site, dirty).
    std::function<void(TDxPlugSite*, bool)> onPageChange;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TInternalSite;
    void ClearPages();
    void ShowPage(IPageInfo* page);
    RECT PageRect() const;

    ComPtr<IUnknown> m_object;
    std::vector<ComPtr<IPageInfo>> m_pages;
    TInternalSite m_site{this};
    IPageInfo* m_current = nullptr;
    int m_pageWidth = 0, m_pageHeight = 0;
};
