// platform/com/PluginIntf.h — what a plug-in filter may offer besides being a filter, and the
// property-page contracts between a page, its site and its host. Window handles are QWidget
// pointers (declared only: this layer links no Qt); rectangles are in the parent's pixels.
// Strings in PROPPAGEINFO are system strings (SysAllocString), freed by the receiver.
#pragma once
#include "ComBase.h"
#include "Moniker.h"

class QWidget;
using HWND = QWidget*;

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct SIZE {
    int32_t cx = 0, cy = 0;
};

// A counted array of class identifiers in task memory (CoTaskMemFree).
struct CAUUID {
    uint32_t cElems = 0;
    GUID* pElems = nullptr;
};

struct PROPPAGEINFO {
    uint32_t cb = sizeof(PROPPAGEINFO);
    OleString pszTitle = nullptr;
    SIZE size;
    OleString pszDocString = nullptr;
    OleString pszHelpFile = nullptr;
    uint32_t dwHelpContext = 0;
};

constexpr uint32_t SW_HIDE = 0;
constexpr uint32_t SW_SHOW = 5;
constexpr uint32_t PROPPAGESTATUS_DIRTY = 1;
constexpr uint32_t PROPPAGESTATUS_VALIDATE = 2;
constexpr uint32_t PROPPAGESTATUS_CLEAN = 4;

class IPropertyPageSite : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{B196B28C-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT OnStatusChange(uint32_t flags) = 0;
    virtual HRESULT GetLocaleID(uint32_t* locale) = 0;
    virtual HRESULT GetPageContainer(IUnknown** container) = 0;
    virtual HRESULT TranslateAccelerator(void* message) = 0;
};

class IPropertyPage : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{B196B28D-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    virtual HRESULT Activate(HWND parent, const RECT* rect, ComBool modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    virtual HRESULT SetObjects(uint32_t count, IUnknown** objects) = 0;
    virtual HRESULT Show(uint32_t command) = 0;
    virtual HRESULT Move(const RECT* rect) = 0;
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(const char16_t* helpDir) = 0;
    virtual HRESULT TranslateAccelerator(void* message) = 0;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{B196B28B-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

// Named settings a filter ships with; selecting one sets the filter's values.
class IFactoryPresets : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{36A22460-0CC9-11D0-8574-00A0C9053912}");
    virtual HRESULT GetCount(int32_t* count) = 0;
    virtual HRESULT GetName(int32_t index, char16_t* name, int32_t maxChars) = 0;
    virtual HRESULT Select(int32_t index) = 0;
};

// Marks a plug-in whose filter is a media object: it is taken out of the graph while its state
// is replaced, and its pages are created anew after a preset load. No methods are used here.
class IMediaObject : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{D8AD0F58-5494-4102-97C5-EC798E59BCF4}");
};
