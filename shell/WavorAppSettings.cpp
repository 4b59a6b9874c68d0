// shell/WavorAppSettings.cpp — the settings the application object loads itself at start-up
// (after COvGlobals::Load, into the same object; where both read a field this load wins) and the
// device settings it writes at exit. Plain integer and flag settings are rows of one table.
#include "WavorApp.h"

#include "engine/ShellServices.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace settings;

template <typename Key, typename Field>
struct SettingRow {
    const Key* key;
    Field COvGlobals::*field;
};

// clang-format off
const SettingRow<IntKey, int> kIntSettings[] = {
    {&kAskSaveCutList,   &COvGlobals::m_nAskSaveCutList},
    {&kPreRollBuffs,     &COvGlobals::m_nPreRollBuffs},
    {&kAutoSaveDefault,  &COvGlobals::m_nAutoSaveDefault},
    {&kDontUsePeakFile,  &COvGlobals::m_nDontUsePeakFile},
    {&kTimeFormat,       &COvGlobals::m_nTimeFormat},
    {&kDriverTechnology, &COvGlobals::m_nDriverTechnology},
    {&kDispTimeAxis,     &COvGlobals::m_nDispTimeAxis},
    {&kDispFontSize,     &COvGlobals::m_nDispFontSize},
    {&kDispAmpFormat,    &COvGlobals::m_nDispAmpFormat},
    {&kPrintInfoFlags,   &COvGlobals::m_nPrintInfoFlags},
    {&kMinMousePixels,   &COvGlobals::m_nMinMousePixels},
    {&kReactionTime,     &COvGlobals::m_nReactionTime},
    {&kVuScale,          &COvGlobals::m_nVuScale},
    {&kPlayFromCursor,   &COvGlobals::m_nPlayFromCursor},
};
const SettingRow<BoolKey, bool> kBoolSettings[] = {
    {&kDispAmpLabels,     &COvGlobals::m_bDispAmpLabels},
    {&kRecallLastPreset,  &COvGlobals::m_bRecallLastPreset},
    {&kDefaultColors,     &COvGlobals::m_bDefaultColors},
    {&kUseStatusProgress, &COvGlobals::m_bUseStatusProgress},
    {&kLockMarkers,       &COvGlobals::m_bLockMarkers},
};
const SettingRow<IntKey, COLORREF> kColorSettings[] = {
    {&kSpecAnalWfColor, &COvGlobals::m_crSpecAnalWf},
    {&kSpecAnalBkColor, &COvGlobals::m_crSpecAnalBk},
};
const SettingRow<RealKey, double> kMarginSettings[] = {
    {&kLeftMargin,   &COvGlobals::m_dLeftMargin},
    {&kRightMargin,  &COvGlobals::m_dRightMargin},
    {&kTopMargin,    &COvGlobals::m_dTopMargin},
    {&kBottomMargin, &COvGlobals::m_dBottomMargin},
};
// clang-format on

constexpr int kDispLimitUnit = 1'000'000;

template <typename Key, typename Field, std::size_t N>
void LoadRows(COvGlobals& globals, const SettingRow<Key, Field> (&rows)[N])
{
    for (const SettingRow<Key, Field>& row : rows)
        globals.*row.field = static_cast<Field>(row.key->Read());
}

}  // namespace

void CWavorApp::LoadSettings()
{
    COvGlobals& g = m_Globals;
    g.m_strPresetPath = ::GetPresetFolder();
    g_strTempPath = ChosenTempFolderInUse(TempFolderSetting());
    g.m_bSingleFileMode = kSingleFileMode.Read();
    g.m_bCutListMode = g.m_bSingleFileMode;
    LoadRows(g, kIntSettings);
    LoadRows(g, kBoolSettings);
    LoadRows(g, kColorSettings);
    LoadRows(g, kMarginSettings);
    g_bLoopPreview = kLoopPreview.Read() ? 1 : 0;
    g_bSyncHScroll = kSyncHScroll.Read() ? 1 : 0;
    g_nNudge = kNudge.Read();
    g.m_crBkColor = kBkColor.Read();
    g.m_crFgColor = kFgColor.Read();
    g.m_crWfmColor = kWfmColor.Read();
    g.m_nWarningFlags = kWarningFlags.Read();
    g.LoadDeviceSettings();
    g.m_nDispLimit = kDispLimit.Read() * kDispLimitUnit;
}

void CWavorApp::SaveDeviceSettings()
{
    const COvGlobals& g = m_Globals;
    kPreRollBuffs.Write(g.m_nPreRollBuffs);
    kDriverTechnology.Write(g.m_nDriverTechnology);
    if (g.m_nDriverTechnology == 1) {
        COvGlobals::WriteGuid(kValueGuidDevIn, g.m_guidDevIn);
        COvGlobals::WriteGuid(kValueGuidDevOut, g.m_guidDevOut);
    } else {
        kMMERecDev.Write(g.m_nMMERecDev);
        kMMEPlayDev.Write(g.m_nMMEPlayDev);
    }
}
