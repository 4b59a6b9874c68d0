// filters/framework/OvFilter.cpp — the filter base: construction, dialog binding, presets of the
// eleven parameters and the per-sample output conventions.
#include "OvFilter.h"

#include "FilterDialogLink.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kDefaultPreset = QStringLiteral("Default");
const QString kPlaceholderName = QStringLiteral("None");

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// A floating-point result truncated toward zero, held inside the int32 range (NaN gives 0).
int64_t TruncateToInt32Range(double value)
{
    if (std::isnan(value)) return 0;
    const double clamped = std::clamp(value, double(kInt32Min), double(kInt32Max));
    return int64_t(std::trunc(clamped));
}

int32_t SaturateInt32(int64_t value)
{
    return int32_t(std::clamp(value, kInt32Min, kInt32Max));
}

}  // namespace

COvFilter::COvFilter() : m_strSection(kPlaceholderName), m_strTitle(kPlaceholderName) {}

COvFilter::~COvFilter()
{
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
    std::copy_n(values.begin(), std::clamp(count, 0, kParamCount), m_nParam.begin());
    m_bChanged = true;
    return 0;
}

int COvFilter::LoadDefaultPreset(IPresetList& combo)
{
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

int32_t COvFilter::OutputSample(int32_t input, double filtered, int channel) const
{
    const bool channelSkipped =
        (channel == kRightChannel && m_bLeftOnly) || (channel == kLeftChannel && m_bRightOnly);
    if (m_bBypass || channelSkipped) return input;
    const int64_t result = TruncateToInt32Range(filtered);
    return SaturateInt32(m_bKeepResidue ? int64_t(input) - result : result);
}
