// filters/framework/OvFilter.cpp — the filter base: construction, dialog binding, presets of the
// eleven parameters and the per-sample output conventions.
#include "OvFilter.h"

#include "FilterDialogLink.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives filters their shared handling of identity, dialog link and parameters. Presets picked in a
// combo are resolved to a name and go through the virtual LoadPreset and SavePreset, so a filter
// overriding those two changes the combo operations too. New parameter values raise m_bChanged,
// which the running filter picks up later.
const QString kDefaultPreset = QStringLiteral("Default");
const QString kPlaceholderName = QStringLiteral("None");

}  // namespace

COvFilter::COvFilter() : m_strSection(kPlaceholderName), m_strTitle(kPlaceholderName) {}

COvFilter::~COvFilter()
{
    // The link is cleared before the window is destroyed, so anything that asks this filter for
    // its dialog meanwhile gets null.
    IFilterDialogLink* dialog = m_pDialog;
    m_pDialog = nullptr;
    if (dialog != nullptr && m_bChainOwned && dialog->IsWindowOpen()) dialog->DestroyWindow();
}

void COvFilter::SetIdentity(int type, const QString& section, const QString& title)
{
    m_nType = type;
    m_strSection = section;
    m_strTitle = title;
    SetParmsName(m_strSection);
}

void COvFilter::SetDialog(IFilterDialogLink* dialog)
{
    m_pDialog = dialog;
    if (dialog != nullptr) dialog->SetFilter(this);
}

void COvFilter::SetCurves(const double*, const double*, const double*, const double*, int) {}

void COvFilter::GetCurves(double*, double*, double*, double*, int*) {}

int COvFilter::DeletePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    DeletePresetFile(name);
    return 1;
}

int COvFilter::SavePresetAs(IPresetList& combo)
{
    QString name;
    if (!AskSaveAsName(combo, name)) return 0;
    return SavePreset(name);
}

int COvFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    return SavePresetInts(name, m_nParam.data(), kParamCount);
}

int COvFilter::LoadSelectedPreset(IPresetList& combo)
{
    const int index = combo.CurrentIndex();
    if (index < 0) return 1;
    const QString name = combo.TextAt(index);
    if (name.isEmpty()) return 1;
    return LoadPreset(name);
}

int COvFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) != 0) return 1;
    // The values arrive in a scratch array, so a failed load leaves the parameters alone. A count
    // of 4 replaces the first four and keeps the other seven; the clamp keeps the copy inside both
    // arrays.
    std::copy_n(values.begin(), std::clamp(count, 0, kParamCount), m_nParam.begin());
    m_bChanged = true;
    return 0;
}

int COvFilter::LoadDefaultPreset(IPresetList& combo)
{
    // The selection must come first, because LoadSelectedPreset reads the combo's current entry;
    // with none current it returns 1.
    SelectPresetName(combo, kDefaultPreset);
    return LoadSelectedPreset(combo);
}

int COvFilter::SaveDefaultPreset(IPresetList& combo)
{
    SelectPresetName(combo, kDefaultPreset);
    return SavePreset(kDefaultPreset);
}

void COvFilter::SetChannelFlags(bool leftOnly, bool rightOnly)
{
    m_bLeftOnly = leftOnly;
    m_bRightOnly = rightOnly;
}

int COvFilter::SetParams(const FilterParams& params)
{
    m_nParam = params;
    m_bChanged = true;
    return 0;
}
