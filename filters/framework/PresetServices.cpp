// filters/framework/PresetServices.cpp — see PresetServices.h.
#include "PresetServices.h"

#include "platform/ServiceSlot.h"

namespace {
ServiceSlot<IPresetNamePrompt> g_presetNamePrompt;
}

int SortedInsertIndex(const IPresetList& list, const QString& name)
{
    int index = 0;
    while (index < list.Count() && list.TextAt(index).compare(name, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

IPresetNamePrompt* SetPresetNamePrompt(IPresetNamePrompt* prompt)
{
    return g_presetNamePrompt.Install(prompt);
}

IPresetNamePrompt* PresetNamePrompt()
{
    return g_presetNamePrompt.Get();
}
