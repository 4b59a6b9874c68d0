// filters/effects/PluginFilter.cpp — forwarding to the plug-in window.
#include "PluginFilter.h"

#include "dxadapter/PluginNodeChainName.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/PresetServices.h"

CDxPluginFilter::CDxPluginFilter()
{
    SetIdentity(FilterType::kPlugIns, "DxPlugin", "LADSPA PlugIn");
}

IDxPluginWindow* CDxPluginFilter::Window() const
{
    return dynamic_cast<IDxPluginWindow*>(m_pDialog);
}

int CDxPluginFilter::Begin(CWaveBuffer& input, CWaveBuffer& output)
{
    IDxPluginWindow* window = Window();
    return window ? window->BeginPlugins(input, output) : 0;
}

int CDxPluginFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    IDxPluginWindow* window = Window();
    return window ? window->ProcessBlock(input, output) : 0;
}

int CDxPluginFilter::End(CWaveBuffer& input, CWaveBuffer& output)
{
    IDxPluginWindow* window = Window();
    return window ? window->EndPlugins(input, output) : 0;
}

int CDxPluginFilter::LoadPreset(const QString& name)
{
    IDxPluginWindow* window = Window();
    if (!window) {
        m_bChanged = true;
        return 1;
    }
    return window->LoadChainByName(name) ? 0 : 1;
}

int CDxPluginFilter::SavePreset(const QString& name)
{
    IDxPluginWindow* window = Window();
    return window && !name.isEmpty() && window->SaveChain(name) ? 1 : 0;
}

int CDxPluginFilter::DeletePreset(const QString& name)
{
    IDxPluginWindow* window = Window();
    if (name.isEmpty() || !window) return 0;
    DeletePresetFile(name);  // a file of that name from elsewhere goes too
    return window->DeleteChain(name) ? 1 : 0;
}

void CDxPluginFilter::SetBypass(bool bypass)
{
    COvFilter::SetBypass(bypass);
    if (IDxPluginWindow* window = Window()) window->SetEngineBypass(bypass);
}

void CDxPluginFilter::FillPresetCombo(IPresetList& combo)
{
    combo.Clear();
    if (IDxPluginWindow* window = Window())
        for (const QString& name : window->ChainNames())
            if (!IsPluginNodeChainName(name)) combo.AddName(name);  // the multi-filter's own
}
