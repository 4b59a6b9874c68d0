// filters/effects/PluginFilter.h — the LADSPA plug-in filter (type 45): a chain of installed
// plug-ins that its window runs through the plug-in library. It has no processing of its own:
// every operation goes to the window bound to it (IDxPluginWindow), so the filter works only
// while its window exists; without one Begin, Process, End and SavePreset answer 0. Its presets
// are the library's saved chains.
#pragma once
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/OvFilter.h"

#include <QStringList>

class CWaveBuffer;

// What the filter asks of its window (CDirectXEnum implements it beside IFilterDialogLink).
class IDxPluginWindow {
public:
    virtual ~IDxPluginWindow() = default;
    virtual int BeginPlugins(CWaveBuffer& input, CWaveBuffer& output) = 0;  // 1 ready, 0 failed
    virtual int ProcessBlock(CWaveBuffer& input, CWaveBuffer& output) = 0;  // 1 done, 0 failed
    virtual int EndPlugins(CWaveBuffer& input, CWaveBuffer& output) = 0;    // 1
    // The library's answers as truths: the chain loaded, saved, deleted.
    virtual bool LoadChainByName(const QString& name) = 0;
    virtual bool SaveChain(const QString& name) = 0;
    virtual bool DeleteChain(const QString& name) = 0;
    virtual QStringList ChainNames() = 0;
    virtual void SetEngineBypass(bool bypass) = 0;
};

class CDxPluginFilter final : public COvFilter {
public:
    CDxPluginFilter();

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;
    // 0 when the chain loaded, 1 when not (the preset convention); without a window it only
    // marks the filter changed and answers 1.
    int LoadPreset(const QString& name) override;
    // 1 when the chain was saved, 0 when not or without a window.
    int SavePreset(const QString& name) override;
    // Deletes the library chain of that name (and a preset file of it, if any): 1 when gone.
    int DeletePreset(const QString& name) override;
    void SetBypass(bool bypass) override;
    // CSaveParms: the library's saved chains.
    void FillPresetCombo(IPresetList& combo) override;

private:
    IDxPluginWindow* Window() const;
};
