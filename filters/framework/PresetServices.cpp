// filters/framework/PresetServices.cpp — see PresetServices.h.
#include "PresetServices.h"

namespace {
IPresetNamePrompt* g_presetNamePrompt = nullptr;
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
    IPresetNamePrompt* previous = g_presetNamePrompt;
    g_presetNamePrompt = prompt;
    return previous;
}

IPresetNamePrompt* PresetNamePrompt()
{
    return g_presetNamePrompt;
}
