// dxadapter/editor/DxPlugSite.cpp — creating, showing and forwarding property pages.
#include "DxPlugSite.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/TaskMemory.h"

#include <QLocale>
#include <algorithm>
#include <stdexcept>

namespace {

QString SiteText(OleString text)
{
    return text ? QString::fromStdU16String(std::u16string(text)) : QString();
}

}  // namespace

TPageInfoObj::TPageInfoObj(const CLSID& clsid, IPropertyPageSite* site, IUnknown* object)
    : m_classId(QString::fromStdString(GuidToString(clsid)))
{
    if (!Succeeded(CoCreateInstance(clsid, nullptr, 0, IPropertyPage::kIid,
                                    reinterpret_cast<void**>(m_page.Receive()))) ||
        !m_page)
        throw std::runtime_error("the page cannot be made");
    IUnknown* objects[] = {object};
    if (!Succeeded(m_page->SetPageSite(site)) || !Succeeded(m_page->SetObjects(1, objects)) ||
        !Succeeded(m_page->GetPageInfo(&m_info))) {
        m_page->SetObjects(0, nullptr);
        m_page->SetPageSite(nullptr);
        throw std::runtime_error("the page refused its object");
    }
    m_title = SiteText(m_info.pszTitle);
    m_helpFile = SiteText(m_info.pszHelpFile);
}

TPageInfoObj::~TPageInfoObj()
{
    m_page->SetObjects(0, nullptr);
    m_page->SetPageSite(nullptr);
    SysFreeString(m_info.pszTitle);
    SysFreeString(m_info.pszDocString);
    SysFreeString(m_info.pszHelpFile);
}

void TPageInfoObj::Close()
{
    m_page->Deactivate();
    m_page->Show(SW_HIDE);
}

void TPageInfoObj::Open(QWidget* parent, const RECT& rect)
{
    m_page->Activate(parent, &rect, kComFalse);
    m_page->Show(SW_SHOW);
    m_page->Move(&rect);
}

void TPageInfoObj::MoveTo(const RECT& rect)
{
    m_page->Move(&rect);
}

bool TPageInfoObj::IsChanged()
{
    return m_page->IsPageDirty() == S_OK;
}

// No help folders here: the page's own Help, which for a generated page tells what the
// plug-in is.
void TPageInfoObj::ShowHelp()
{
    m_page->Help(u"");
}

HRESULT TInternalSite::QueryInterface(const IID& iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IUnknown::kIid) && !(iid == IPropertyPageSite::kIid)) return E_NOINTERFACE;
    *object = static_cast<IPropertyPageSite*>(this);
    return S_OK;
}

HRESULT TInternalSite::OnStatusChange(uint32_t flags)
{
    if (m_host->onPageChange) m_host->onPageChange(m_host, (flags & PROPPAGESTATUS_DIRTY) != 0);
    return S_OK;
}

HRESULT TInternalSite::GetLocaleID(uint32_t* locale)
{
    if (!locale) return E_POINTER;
    *locale = uint32_t(QLocale().language());
    return S_OK;
}

HRESULT TInternalSite::GetPageContainer(IUnknown** container)
{
    if (container) *container = nullptr;
    return E_NOTIMPL;
}

TDxPlugSite::TDxPlugSite(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlugSite"));
}

TDxPlugSite::~TDxPlugSite()
{
    onPageChange = nullptr;
    ClearPages();
    m_object.Reset();
}

void TDxPlugSite::ClearPages()
{
    ShowPage(nullptr);
    m_pages.clear();
    m_pageWidth = m_pageHeight = 0;
}

void TDxPlugSite::SetObject(IUnknown* object)
{
    if (object && object == m_object.Get()) return;
    m_object = ComPtr<IUnknown>::Share(object);
    ClearPages();
    ComPtr<ISpecifyPropertyPages> specify;
    if (object)
        object->QueryInterface(ISpecifyPropertyPages::kIid,
                               reinterpret_cast<void**>(specify.Receive()));
    CAUUID pages;
    if (specify && Succeeded(specify->GetPages(&pages))) {
        try {
            for (uint32_t i = 0; i < pages.cElems; ++i) {
                auto info = ComPtr<IPageInfo>::Adopt(
                    new TPageInfoObj(pages.pElems[i], &m_site, m_object.Get()));
                m_pageWidth = std::max(m_pageWidth, info->GetWidth());
                m_pageHeight = std::max(m_pageHeight, info->GetHeight());
                m_pages.push_back(info);
            }
        } catch (...) {
            CoTaskMemFree(pages.pElems);
            m_pages.clear();
            m_pageWidth = m_pageHeight = 0;
            m_object.Reset();
            throw;
        }
        CoTaskMemFree(pages.pElems);
    }
    SelectPage(0);
}

void TDxPlugSite::SelectPage(int index)
{
    ShowPage(index >= 0 && index < PageCount() ? m_pages[size_t(index)].Get() : nullptr);
}

RECT TDxPlugSite::PageRect() const
{
    return RECT{0, 0, m_pageWidth, m_pageHeight};
}

void TDxPlugSite::ShowPage(IPageInfo* page)
{
    if (page != m_current) {
        if (m_current) m_current->Close();
        m_current = page;
        if (page) {
            page->Open(this, PageRect());
            if (onPageChange) onPageChange(this, page->IsChanged());
        } else if (onPageChange) {
            onPageChange(this, false);
        }
    }
    if (parentWidget()) resize(m_pageWidth, m_pageHeight);
}

QStringList TDxPlugSite::GetPageTitles() const
{
    QStringList titles;
    for (const ComPtr<IPageInfo>& p : m_pages) titles << p->GetTitle();
    return titles;
}

void TDxPlugSite::ShowPageHelp()
{
    if (m_current) m_current->ShowHelp();
}

void TDxPlugSite::ApplyPage()
{
    if (m_current) m_current->GetPage()->Apply();
}

void TDxPlugSite::ReloadPages()
{
    ComPtr<IUnknown> former = m_object;
    SetObject(nullptr);
    SetObject(former.Get());
}

void TDxPlugSite::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_current) m_current->MoveTo(PageRect());
}
