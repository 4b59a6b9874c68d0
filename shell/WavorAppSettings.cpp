// shell/WavorAppSettings.cpp — the settings the application object loads itself at start-up
// (after COvGlobals::Load, into the same object; where both read a field this load wins) and the
// device settings it writes at exit. Plain integer and flag settings are rows of one table.
#include "WavorApp.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <iterator>

namespace {

template <typename Field>
struct SettingRow {
    const char* name;  // in section Wavor
    Field COvGlobals::*field;
    int defaultValue;
};

// clang-format off
const SettingRow<int> kIntSettings[] = {
    {"AskSaveCutList",   &COvGlobals::m_nAskSaveCutList,  0},
    {"PreRollBuffs",     &COvGlobals::m_nPreRollBuffs,    7},
    {"AutoSaveDefault",  &COvGlobals::m_nAutoSaveDefault, 1},
    {"DontUsePeakFile",  &COvGlobals::m_nDontUsePeakFile, 0},
    {"TimeFormat",       &COvGlobals::m_nTimeFormat,      0},
    {"DriverTechnology", &COvGlobals::m_nDriverTechnology, 1},
    {"DispTimeAxis",     &COvGlobals::m_nDispTimeAxis,    1},
    {"DispFontSize",     &COvGlobals::m_nDispFontSize,    90},
    {"DispAmpFormat",    &COvGlobals::m_nDispAmpFormat,   0},
    {"PrintInfoFlags",   &COvGlobals::m_nPrintInfoFlags,  7},
    {"MinMousePixels",   &COvGlobals::m_nMinMousePixels,  5},
    {"ReactionTime",     &COvGlobals::m_nReactionTime,    100},
    {"VuScale",          &COvGlobals::m_nVuScale,         0},
    {"PlayFromCursor",   &COvGlobals::m_nPlayFromCursor,  0},
};
const SettingRow<bool> kBoolSettings[] = {
    {"DispAmpLabels",     &COvGlobals::m_bDispAmpLabels,     1},
    {"RecallLastPreset",  &COvGlobals::m_bRecallLastPreset,  0},
    {"DefaultColors",     &COvGlobals::m_bDefaultColors,     0},
    {"UseStatusProgress", &COvGlobals::m_bUseStatusProgress, 0},
    {"LockMarkers",       &COvGlobals::m_bLockMarkers,       0},
};
const SettingRow<COLORREF> kColorSettings[] = {
    {"SpecAnalWfColor", &COvGlobals::m_crSpecAnalWf, 0xFFFF},
    {"SpecAnalBkColor", &COvGlobals::m_crSpecAnalBk, 0},
};
// clang-format on

constexpr int kMaxPreRollBuffs = 18;
constexpr int kMinDispFontSize = 20;
constexpr int kDispLimitUnit = 1'000'000;
constexpr int kMaxDispLimit = 2147;  // millions of bytes; more would overflow the held value

template <typename Field, std::size_t N>
void LoadRows(COvGlobals& globals, const SettingRow<Field> (&rows)[N])
{
    for (const SettingRow<Field>& row : rows)
        globals.*row.field = static_cast<Field>(
            GetProfileInt(kSectionWavor, row.name, static_cast<int>(row.defaultValue)));
}

int Setting(const char* name, int defaultValue)
{
    return GetProfileInt(kSectionWavor, name, defaultValue);
}

void LoadMargins(COvGlobals& g)
{
    const QString half = QStringLiteral("0.5");
    g.m_dLeftMargin = COvGlobals::ReadReal(kSectionWavor, "LeftMargin", half);
    g.m_dRightMargin = COvGlobals::ReadReal(kSectionWavor, "RightMargin", half);
    g.m_dTopMargin = COvGlobals::ReadReal(kSectionWavor, "TopMargin", half);
    g.m_dBottomMargin = COvGlobals::ReadReal(kSectionWavor, "BottomMargin", half);
}

// Limits of the loaded values: pre-roll at most 18 blocks (a count below 1 takes the default),
// font size at least 20, the display limit held in bytes without overflow.
void ApplyLimits(COvGlobals& g)
{
    if (g.m_nPreRollBuffs > kMaxPreRollBuffs) g.m_nPreRollBuffs = kMaxPreRollBuffs;
    if (g.m_nPreRollBuffs < 1) g.m_nPreRollBuffs = 7;
    if (g.m_nDispFontSize < kMinDispFontSize) g.m_nDispFontSize = kMinDispFontSize;
    int limit = Setting("DispLimit", 3);
    if (limit < 0 || limit > kMaxDispLimit) limit = 3;
    g.m_nDispLimit = limit * kDispLimitUnit;
}

}  // namespace

void CWavorApp::LoadSettings()
{
    COvGlobals& g = m_Globals;
    g.m_strPresetPath = ::GetPresetFolder();
    g_strTempPath = TempFolderInUse(TempFolderSetting());
    g.m_bSingleFileMode = Setting("SingleFileMode", 0) != 0;
    g.m_bCutListMode = g.m_bSingleFileMode;
    LoadRows(g, kIntSettings);
    LoadRows(g, kBoolSettings);
    LoadRows(g, kColorSettings);
    g_bLoopPreview = Setting("LoopPreview", 1) != 0 ? 1 : 0;
    g_bSyncHScroll = Setting("SyncHScroll", 1) != 0 ? 1 : 0;
    g_nNudge = Setting("Nudge", 100);
    LoadMargins(g);
    g.m_crBkColor = COvGlobals::ReadColor(kSectionWavor, "BkColor", 0xD0FFFF);
    g.m_crFgColor = COvGlobals::ReadColor(kSectionWavor, "FgColor", 0x44FFFF);
    g.m_crWfmColor = COvGlobals::ReadColor(kSectionWavor, "WfmColor", 0x800000);
    g.m_nWarningFlags =
        COvGlobals::ReadUnsignedText(kSectionWavor, "WarningFlags", QStringLiteral("0xFFFFFFFF"));
    g.LoadDeviceSettings();
    ApplyLimits(g);
}

void CWavorApp::SaveDeviceSettings()
{
    const COvGlobals& g = m_Globals;
    WriteProfileInt(kSectionWavor, "PreRollBuffs", g.m_nPreRollBuffs);
    WriteProfileInt(kSectionWavor, "DriverTechnology", g.m_nDriverTechnology);
    if (g.m_nDriverTechnology == 1) {
        COvGlobals::WriteGuid("GuidDevIn", g.m_guidDevIn);
        COvGlobals::WriteGuid("GuidDevOut", g.m_guidDevOut);
    } else {
        WriteProfileInt(kSectionWavor, "MMERecDev", g.m_nMMERecDev);
        WriteProfileInt(kSectionWavor, "MMEPlayDev", g.m_nMMEPlayDev);
    }
}
