// dialogs/filter/PlugInsWindow.h — CDirectXEnum, the "LADSPA Plugins" window (filter type 45): it
// owns a plug-in engine of the adapter library, embeds the library's chain editor as a property
// page, keeps its presets as the library's saved chains, and moves the program's sample blocks
// to and from the bytes the engine processes. With the library absent it opens with no editor,
// an empty preset box, and its filter fails to run. Closing it while its filter runs stops the
// run and keeps the window; closing it otherwise writes the engine's state to "ax_state.stg" in
// the program's temp folder (a new file renamed into place).
//
// A window showing a chain node's filter (handed to it, chain-owned) holds that node's plug-ins:
// closing it only hides it, so the node keeps its chain; it closes when the node's filter goes.
#pragma once
#include "FilterDialog.h"
#include "dxadapter/DxPlgEngineIntf.h"
#include "filters/effects/PluginFilter.h"
#include "filters/framework/FilterTypes.h"
#include "platform/com/ComPtr.h"

#include <QPointer>

#include <vector>

class CWaveBuffer;
class CDirectXEnum;

extern QPointer<CDirectXEnum> g_pDirectXEnum;

class CDirectXEnum final : public CFilterDialog, public IDxPluginWindow {
public:
    static constexpr int kType = FilterType::kPlugIns;
    static constexpr int kOutputBytes = 0x40000;
    static constexpr int kInputBytes = 0x10000;
    static constexpr int kOutputCapacityUnits = 8192;  // four-byte units per engine call
    static constexpr int kEngineBufferBytes = 0x4000;

    explicit CDirectXEnum(QWidget* parent = nullptr);
    ~CDirectXEnum() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override { return true; }
    void FilterToControls() override {}
    void Run() override;
    // Delete of the preset row: the base's deletion, then the library's chain of that name.
    void OnDeleteChainPreset();
    // Replaces the plug-in list by the one installed plug-in of that display name, enabled.
    // False without an engine, for a name no installed plug-in has, or when it cannot run.
    bool UsePlugin(const QString& displayName);
    // IFilterDialogLink: the window exists until its close is accepted (a node's may be hidden).
    bool IsWindowOpen() const override { return !m_closed; }

    // IDxPluginWindow
    int BeginPlugins(CWaveBuffer& input, CWaveBuffer& output) override;
    int ProcessBlock(CWaveBuffer& input, CWaveBuffer& output) override;
    int EndPlugins(CWaveBuffer& input, CWaveBuffer& output) override;
    bool LoadChainByName(const QString& name) override;
    bool SaveChain(const QString& name) override;
    bool DeleteChain(const QString& name) override;
    QStringList ChainNames() override;
    void SetEngineBypass(bool bypass) override;

    IDxPluginEngine* Engine() const { return m_engine.Get(); }
    IPropertyPage* Editor() const { return m_editor.Get(); }
    QWidget* PageArea() const { return m_pageArea; }
    // The file the engine's state is written to as the window closes.
    static QString StateFilePath();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class PageSite;
    void BuildLayout();
    void SetUpEditor();
    void ActivateEditor();
    void DeactivateEditor();
    void OnEditorResized();
    void SaveEngineState();
    ComPtr<IDxPresets> Chains() const;
    int EngineFormatOf(const CWaveBuffer& input, int* bits) const;
    int TakeOutput(const uint8_t* bytes, int count, CWaveBuffer& output) const;
    void ReleaseLibraryObjects();

    std::unique_ptr<PageSite> m_site;
    ComPtr<IPropertyPage> m_editor;
    ComPtr<IDxPluginEngine> m_engine;
    ComPtr<IDxPluginEngine> m_engineBase;
    ComPtr<IDxPluginEnumerator> m_enumerator;
    QWidget* m_pageArea = nullptr;
    std::vector<uint8_t> m_outputBytes, m_inputBytes;
    int m_outputCapacity = 0;           // four-byte units
    CWaveBuffer* m_runInput = nullptr;  // the current run's buffers
    CWaveBuffer* m_runOutput = nullptr;
    bool m_runFloat = false;  // the run hands the engine 32-bit floats
    int m_runBits = 16;
    bool m_inRun = false;
    bool m_closed = false;  // the close was accepted: the window is going
};
