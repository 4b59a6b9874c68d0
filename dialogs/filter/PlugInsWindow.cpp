// dialogs/filter/PlugInsWindow.cpp — the plug-in window: its engine and embedded editor, chain
// presets, and the conversion of sample blocks to the engine's bytes and back.
#include "PlugInsWindow.h"

#include "engine/RunGlobals.h"
#include "engine/SampleBytes.h"
#include "engine/ShellServices.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterFactory.h"
#include "filters/shared/BlockSamples.h"
#include "platform/com/Moniker.h"
#include "platform/com/Stream.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QPointer<CDirectXEnum> g_pDirectXEnum;

namespace {

// One internal (24-bit scale) sample as the engine's bytes: floats for 24-bit and float runs,
// else integer PCM of the run's width.
void DirectXStoreSample(int32_t s, bool isFloat, int bytes, uint8_t* p)
{
    if (isFloat) {
        const float f = float(double(s) / kInternalFloatScale);
        WriteLittleEndian(p, std::bit_cast<uint32_t>(f), 4);
        return;
    }
    switch (bytes) {
        case 1:
            WriteLittleEndian(p, uint32_t((s >> 16) + 128), 1);
            return;
        case 2:
            WriteLittleEndian(p, uint32_t(s >> 8), 2);
            return;
        case 3:
            WriteLittleEndian(p, uint32_t(s), 3);
            return;
        default:
            WriteLittleEndian(p, uint32_t(s) << 8, 4);
            return;
    }
}

// The plug-ins of the list that are switched on.
std::vector<ComPtr<IDxPlugin>> EnabledPlugins(IDxPluginList* list)
{
    std::vector<ComPtr<IDxPlugin>> enabled;
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        ComPtr<IDxPlugin> entry;
        list->GetPlugin(entry.Receive(), i);
        if (FromComBool(entry->GetEnabled())) enabled.push_back(entry);
    }
    return enabled;
}

// With every plug-in off a run would only copy its input: the user is told instead. True when
// told.
bool ToldNothingToRun(IDxPluginList* list, size_t enabledCount)
{
    if (enabledCount > 0) return false;
    ShowMessage(list && list->GetCount() > 0 ? LoadStringId(kStringAllPluginsOff)
                                             : LoadStringId(kStringPluginListEmpty),
                Msg::Ok | Msg::IconWarning);
    return true;
}

}  // namespace

// The window's page site for the editor, and its editor sink. Not counted: the window outlives
// the editor's hold on it (the editor is given nil before the window goes).
class CDirectXEnum::PageSite final : public IPropertyPageSite, public IPluginEngineEditorSink {
public:
    explicit PageSite(CDirectXEnum* window) : m_window(window) {}
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::kIid || iid == IPropertyPageSite::kIid)
            *object = static_cast<IPropertyPageSite*>(this);
        else if (iid == IPluginEngineEditorSink::kIid)
            *object = static_cast<IPluginEngineEditorSink*>(this);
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
        if (code == kEditorResized) m_window->OnEditorResized();
        return S_OK;
    }

private:
    CDirectXEnum* m_window;
};

CDirectXEnum::CDirectXEnum(QWidget* parent)
    : CFilterDialog(kType, parent), m_site(std::make_unique<PageSite>(this))
{
}

CDirectXEnum::~CDirectXEnum()
{
    ReleaseLibraryObjects();
}

void CDirectXEnum::ReleaseLibraryObjects()
{
    DeactivateEditor();
    m_editor.Reset();
    m_engineBase.Reset();
    m_engine.Reset();
    m_enumerator.Reset();
}

bool CDirectXEnum::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    BuildLayout();
    SetUpEditor();
    if (GetFilter() && !GetFilter()->IsChainOwned() && !HasHandedFilter()) g_pDirectXEnum = this;
    return true;
}

void CDirectXEnum::BuildLayout()
{
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    m_pageArea->setMinimumSize(400, 120);
    auto* row = new QHBoxLayout;
    AddSharedButtons(row);
    // The row's Delete also deletes the library's chain, so that it does not come back.
    for (int i = 0; i < row->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
            button && button->text() == QStringLiteral("&Delete")) {
            disconnect(button, &QPushButton::clicked, this, nullptr);
            connect(button, &QPushButton::clicked, this, [this] { OnDeleteChainPreset(); });
        }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pageArea, 1);
    layout->addLayout(row);
}

void CDirectXEnum::SetUpEditor()
{
    CallCreatePluginEngine(m_engine.Receive());
    CallCreatePluginEngineEditor(m_editor.Receive(), 0);
    ComPtr<IStreamingParams> params;
    CallCreateStdStreamingParams(params.Receive(), 1, 44100, 16, 2, 4096);
    if (!m_engine || !m_editor) {  // the library is absent: no editor, no presets
        m_editor.Reset();
        m_engine.Reset();
        return;
    }
    // The window saves chains itself: the editor's own button goes, its list narrows.
    if (auto properties = m_editor.As<IEditorControlProperties>()) {
        VARIANT width, panel, hidden;
        hidden.vt = VT_BOOL;
        hidden.boolVal = VARIANT_FALSE;
        properties->GetProperty("ChainSaveButton", "Width", &width);
        properties->SetProperty("ChainSaveButton", "Visible", hidden);
        properties->GetProperty("PlgPanel", "Width", &panel);
        VARIANT narrower;
        narrower.vt = VT_I4;
        narrower.lVal = panel.lVal - width.lVal;
        if (width.vt == VT_I4 && panel.vt == VT_I4 && narrower.lVal > 0)
            properties->SetProperty("PlgPanel", "Width", narrower);
    }
    m_engine->QueryInterface(IDxPluginEngine::kBaseIid,
                             reinterpret_cast<void**>(m_engineBase.Receive()));
    if (params) m_engine->SetStreamingParams(params.Get());
    ActivateEditor();
    InitFilterParams();                                           // the chains, then "Default"
    CallCreatePluginEnumerator(m_enumerator.Receive(), nullptr);  // fills the library's cache
    m_enumerator.Reset();
}

void CDirectXEnum::ActivateEditor()
{
    m_editor->SetPageSite(m_site.get());
    const RECT rect{0, 0, m_pageArea->width(), m_pageArea->height()};
    m_editor->Activate(m_pageArea, &rect, kComFalse);
    IUnknown* objects[] = {static_cast<IDxPluginEngine*>(m_engine.Get())};
    m_editor->SetObjects(1, objects);
    m_editor->Show(SW_SHOW);
    m_editor->Move(&rect);
}

void CDirectXEnum::DeactivateEditor()
{
    if (!m_editor) return;
    m_editor->SetObjects(0, nullptr);
    m_editor->Show(SW_HIDE);
    m_editor->Deactivate();
    m_editor->SetPageSite(nullptr);
}

void CDirectXEnum::OnEditorResized()
{
    if (!m_editor || !m_pageArea) return;
    PROPPAGEINFO info;
    if (!Succeeded(m_editor->GetPageInfo(&info))) return;
    m_pageArea->setMinimumSize(info.size.cx, info.size.cy);
    SysFreeString(info.pszTitle);
    SysFreeString(info.pszDocString);
    SysFreeString(info.pszHelpFile);
    adjustSize();
}

void CDirectXEnum::Run()
{
    if (StopInsteadOfRun()) return;
    if (m_editor) m_editor->Apply();  // the run takes what the page's boxes show
    // Told before the run starts, so that no progress window stands behind the message.
    if (m_engine) {
        ComPtr<IDxPluginList> list;
        m_engine->GetPluginList(list.Receive());
        if (ToldNothingToRun(list.Get(), EnabledPlugins(list.Get()).size())) return;
    }
    m_inRun = true;
    StartRun(kType, GetFilter());
    m_inRun = false;
}

void CDirectXEnum::OnDeleteChainPreset()
{
    const QString name = PresetCombo() ? PresetCombo()->currentText() : QString();
    CFilterDialog::OnDeletePreset();
    // Gone from the box: the library's chain goes too, so it does not come back.
    if (!name.isEmpty() && PresetCombo() && PresetCombo()->findText(name) < 0) DeleteChain(name);
}

bool CDirectXEnum::UsePlugin(const QString& displayName)
{
    ComPtr<IDxPluginList> list;
    if (m_engine) m_engine->GetPluginList(list.Receive());
    ComPtr<IDxPluginEnumerator> installed;
    if (list) CallCreatePluginEnumerator(installed.Receive(), nullptr);
    const std::string wanted = displayName.toStdString();
    for (int32_t i = 0; installed && i < installed->GetCount(); ++i) {
        ComPtr<IMoniker> moniker;
        installed->GetMoniker(moniker.Receive(), i);
        if (GetMonikerDisplayName(moniker.Get(), nullptr) != wanted) continue;
        list->Clear();
        const int32_t index = list->Add(moniker.Get());
        ComPtr<IDxPlugin> entry;
        if (index >= 0) list->GetPlugin(entry.Receive(), index);
        if (!entry) return false;
        entry->SetEnabled(kComTrue);
        // Enabling is no change of the list's shape, which is all the editor hears of: it is
        // given the engine again to show the plug-in checked.
        if (m_editor) {
            IUnknown* objects[] = {static_cast<IDxPluginEngine*>(m_engine.Get())};
            m_editor->SetObjects(1, objects);
            m_editor->Show(SW_SHOW);
        }
        return FromComBool(entry->GetEnabled());
    }
    return false;
}

ComPtr<IDxPresets> CDirectXEnum::Chains() const
{
    ComPtr<IDxPluginList> list;
    if (m_engine) m_engine->GetPluginList(list.Receive());
    return list.As<IDxPresets>();
}

bool CDirectXEnum::LoadChainByName(const QString& name)
{
    ComPtr<IDxPluginList> list;
    if (m_engine) m_engine->GetPluginList(list.Receive());
    ComPtr<IDxPresets> chains = list.As<IDxPresets>();
    if (!chains) return false;
    list->Clear();
    return FromComBool(chains->LoadByName(name.toUtf8().constData()));
}

bool CDirectXEnum::SaveChain(const QString& name)
{
    ComPtr<IDxPresets> chains = Chains();
    return chains && FromComBool(chains->Save(name.toUtf8().constData()));
}

bool CDirectXEnum::DeleteChain(const QString& name)
{
    ComPtr<IDxPresets> chains = Chains();
    if (!chains) return false;
    const QStringList names = ChainNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return FromComBool(chains->Delete(i));
    return true;  // no such chain: nothing left to delete
}

QStringList CDirectXEnum::ChainNames()
{
    QStringList names;
    if (ComPtr<IDxPresets> chains = Chains())
        for (int32_t i = 0; i < chains->GetCount(); ++i) {
            char name[257] = {};
            chains->GetName(i, name, 256);
            names << QString::fromUtf8(name);
        }
    return names;
}

void CDirectXEnum::SetEngineBypass(bool bypass)
{
    if (m_engine) m_engine->SetBypass(ToComBool(bypass));
}

int CDirectXEnum::EngineFormatOf(const CWaveBuffer& input, int* bits) const
{
    const bool isFloat = input.GetFormatTag() == 3 && input.GetBitsPerSample() == 32;
    if (isFloat || input.GetBitsPerSample() == 24) {
        *bits = 32;
        return 3;
    }
    *bits = input.GetBitsPerSample();
    return 1;
}

int CDirectXEnum::BeginPlugins(CWaveBuffer& input, CWaveBuffer& output)
{
    if (!m_engine || !m_engineBase) return 0;
    m_runInput = &input;
    m_runOutput = &output;
    m_engine->Flush();
    int bits = 16;
    const int tag = EngineFormatOf(input, &bits);
    ComPtr<IStreamingParams> params;
    CallCreateStdStreamingParams(params.Receive(), tag, input.GetSampleRate(), bits,
                                 input.GetChannels(), kEngineBufferBytes);
    if (!params) return 0;
    // A plug-in that cannot take the run's format fails the run; the chain stays as it was.
    ComPtr<IDxPluginList> list;
    m_engine->GetPluginList(list.Receive());
    const std::vector<ComPtr<IDxPlugin>> enabled = EnabledPlugins(list.Get());
    // A run started elsewhere (a chain, a batch) meets the empty list only here.
    if (ToldNothingToRun(list.Get(), enabled.size())) return 0;
    ComPtr<IStreamingParams> former;
    m_engine->GetStreamingParams(former.Receive());
    m_engine->SetStreamingParams(params.Get());
    for (const ComPtr<IDxPlugin>& entry : enabled)
        if (!FromComBool(entry->GetEnabled())) {
            if (former) m_engine->SetStreamingParams(former.Get());
            return 0;
        }
    m_runFloat = tag == 3;
    m_runBits = bits;
    m_outputBytes.assign(kOutputBytes, 0);
    m_inputBytes.assign(kInputBytes, 0);
    m_outputCapacity = kOutputCapacityUnits;
    return 1;
}

int CDirectXEnum::TakeOutput(const uint8_t* bytes, int count, CWaveBuffer& output) const
{
    const int width = m_runFloat ? 4 : (m_runBits + 7) / 8;
    const int samples = count / width;
    thread_local std::vector<int32_t> converted;
    converted.resize(size_t(samples));
    for (int i = 0; i < samples; ++i)
        converted[size_t(i)] = ReadInternalSample(bytes + size_t(i) * width, width, m_runFloat);
    return samples == 0 || output.WriteSampleRun(converted.data(), samples) ? 1 : 0;
}

int CDirectXEnum::ProcessBlock(CWaveBuffer& input, CWaveBuffer& output)
{
    if (!m_engineBase || m_outputCapacity <= 0) return 0;
    const int width = m_runFloat ? 4 : (m_runBits + 7) / 8;
    const auto count = int(BlockSampleCount(input));
    if (size_t(count) * width > m_inputBytes.size()) m_inputBytes.resize(size_t(count) * width);
    const int32_t* samples = input.GetBlockStart();
    for (int i = 0; i < count; ++i)
        DirectXStoreSample(samples[i], m_runFloat, width, m_inputBytes.data() + size_t(i) * width);
    int32_t produced = m_outputCapacity * 4;
    if (m_engineBase->ProcessBuffer(m_inputBytes.data(), count * width, m_outputBytes.data(),
                                    &produced) != S_OK)
        return 0;
    return TakeOutput(m_outputBytes.data(), produced, output);
}

int CDirectXEnum::EndPlugins(CWaveBuffer&, CWaveBuffer& output)
{
    // The plug-ins' tails: at most two engine outputs.
    for (int call = 0; m_engineBase && m_outputCapacity > 0 && call < 2; ++call) {
        int32_t produced = m_outputCapacity * 4;
        if (m_engineBase->ProcessBuffer(nullptr, 0, m_outputBytes.data(), &produced) != S_OK ||
            produced <= 0)
            break;
        TakeOutput(m_outputBytes.data(), produced, output);
        if (g_bAbort) break;
        PumpMessages();
    }
    m_outputBytes.clear();
    m_outputBytes.shrink_to_fit();
    m_inputBytes.clear();
    m_inputBytes.shrink_to_fit();
    m_outputCapacity = 0;
    return 1;
}

QString CDirectXEnum::StateFilePath()
{
    return QDir(TempFolderForFiles()).filePath(QStringLiteral("ax_state.stg"));
}

void CDirectXEnum::SaveEngineState()
{
    ComPtr<IPersistStream> state = m_engine.As<IPersistStream>();
    if (!state) return;
    HRESULT hr = S_OK;
    ComPtr<IStream> file = ComPtr<IStream>::Adopt(
        CreateFileStreamForWrite(QFile::encodeName(StateFilePath()).toStdString(), &hr));
    if (file && Succeeded(state->Save(file.Get(), kComTrue))) file->Commit();
}

void CDirectXEnum::closeEvent(QCloseEvent* event)
{
    // Closing during this window's run stops the run; the window stays.
    if (m_inRun || (g_bRunActive && GetFilter() && m_runInput && m_outputCapacity > 0)) {
        StopProcessing();
        event->ignore();
        return;
    }
    // A node's window holds the node's plug-ins: it hides, and closes with the node's filter
    // (which forgets the window's filter first).
    if (HasHandedFilter() && GetFilter() && GetFilter()->IsChainOwned()) {
        event->ignore();
        hide();
        return;
    }
    SaveEngineState();
    CFilterDialog::closeEvent(event);
    if (!event->isAccepted()) return;
    m_closed = true;
    DeactivateEditor();
}
