// shell/OvGlobals.cpp — loading and saving the settings object. Plain integer and flag settings are
// rows of one table (the setting's key, its field); the few values with a conversion of their own
// (paths, patterns, reals, device ids, the burn mode) have helpers.
#include "OvGlobals.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using namespace settings;

enum RowFlags : unsigned {
    kSaved = 1,           // COvGlobals::Save writes it
    kCurrentDefault = 2,  // a missing or refused value keeps the field's current value
};

// One integer or flag setting of the object: its key and its field.
template <typename Key, typename Field>
struct NumberRow {
    const Key* key;
    Field COvGlobals::*field;
    unsigned flags;
};

// clang-format off
const NumberRow<IntKey, int> kIntRows[] = {
    {&kMMERecDev,         &COvGlobals::m_nMMERecDev,         kSaved},
    {&kMMEPlayDev,        &COvGlobals::m_nMMEPlayDev,        kSaved},
    {&kWMACodecIdx,       &COvGlobals::m_nWMACodecIdx,       kSaved},
    {&kWMAFormatIdx,      &COvGlobals::m_nWMAFormatIdx,      kSaved},
    {&kWMAVbr,            &COvGlobals::m_nWMAVbr,            kSaved},
    {&kRipLimitFactor,    &COvGlobals::m_nRipLimitFactor,    kSaved},
    {&kUseDirTagInfo,     &COvGlobals::m_nUseDirTagInfo,     kSaved | kCurrentDefault},
    {&kSpectroLinear,     &COvGlobals::m_nSpectroLinear,     0},
    {&kSpectroLogAmp,     &COvGlobals::m_nSpectroLogAmp,     0},
    {&kSpectroDecimation, &COvGlobals::m_nSpectroDecimation, 0},
    {&kSpectroPalette,    &COvGlobals::m_nSpectroPalette,    0},
    {&kSpectroScale,      &COvGlobals::m_nSpectroScale,      0},
    {&kSpectroFFTSize,    &COvGlobals::m_nSpectroFFTSize,    0},
    {&kSpectroWindow,     &COvGlobals::m_nSpectroWindow,     0},
    {&kSpectroHiResFFT,   &COvGlobals::m_nSpectroHiResFFT,   0},
    {&kBurnSpeed,         &COvGlobals::m_nBurnSpeed,         kSaved},
    {&kBurnConnectType,   &COvGlobals::m_nBurnConnectType,   kSaved},
};

const NumberRow<BoolKey, bool> kBoolRows[] = {
    {&kUseSounds,          &COvGlobals::m_bUseSounds,         kSaved},
    {&kAutoCDDB,           &COvGlobals::m_bAutoCDDB,          kSaved},
    {&kReInitDSPlay,       &COvGlobals::m_bReInitOnPlay,      0},
    {&kOpenLastEdited,     &COvGlobals::m_bOpenLastEdited,    kSaved},
    {&kTrackPlayback,      &COvGlobals::m_bTrackPlayback,     kSaved},
    {&kCleanDisp,          &COvGlobals::m_bCleanDisp,         kSaved},
    {&kRipCreatePlaylist,  &COvGlobals::m_bRipCreatePlaylist, kSaved | kCurrentDefault},
    {&kRipOpenFiles,       &COvGlobals::m_bRipOpenFiles,      kSaved | kCurrentDefault},
    {&kRipJitter,          &COvGlobals::m_bRipJitter,         kSaved | kCurrentDefault},
    {&kRipLimitSpeed,      &COvGlobals::m_bRipLimitSpeed,     kSaved | kCurrentDefault},
    {&kRipOverwriteFiles,  &COvGlobals::m_bRipOverwriteFiles, kSaved},
    {&kUseTagInfo,         &COvGlobals::m_bUseTagInfo,        kSaved | kCurrentDefault},
    {&kCheckForDupes,      &COvGlobals::m_bCheckForDupes,     kSaved},
    {&kViewPlaylist,       &COvGlobals::m_bViewPlaylist,      kSaved},
    {&kSpectroFDef,        &COvGlobals::m_bSpectroFDef,       0},
    {&kBurnOPC,            &COvGlobals::m_bBurnOPC,           kSaved},
    {&kBurnBUP,            &COvGlobals::m_bBurnBUP,           kSaved},
    {&kBurnWriteCDText,    &COvGlobals::m_bBurnWriteCDText,   kSaved},
};
// clang-format on

template <typename Key, typename Field>
void LoadRows(COvGlobals& globals, const NumberRow<Key, Field>* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const NumberRow<Key, Field>& row = rows[i];
        globals.*row.field =
            (row.flags & kCurrentDefault) ? row.key->ReadOr(globals.*row.field) : row.key->Read();
    }
}

template <typename Key, typename Field>
void SaveRows(const COvGlobals& globals, const NumberRow<Key, Field>* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const NumberRow<Key, Field>& row = rows[i];
        if (row.flags & kSaved) row.key->Write(globals.*row.field);
    }
}

// Bytes of a stored device id copied over the field; a missing value clears it.
void LoadGuid(const QString& name, COvGlobals::DeviceGuid& guid)
{
    const QByteArray missing;
    const QByteArray bytes = GetProfileBinary(kSectionWavor, name, missing);
    if (bytes.isNull()) {
        guid.fill(0);
        return;
    }
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), guid.size());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), count, guid.begin());
}

}  // namespace

COvGlobals::COvGlobals()
{
    SetFmtField(m_szFmtList, QStringLiteral("3210"));
    SetFmtField(m_szFmtCheck, QStringLiteral("0111"));
}

COvGlobals::~COvGlobals() = default;

int COvGlobals::Load()
{
    LoadStrings();
    LoadDeviceSettings();
    g_bLoopPreview = kLoopPreview.Read() ? 1 : 0;
    LoadNumbers();
    LoadSpectroReals();
    LoadBurnSettings();
    g_strTempPath = TempFolderInUse(m_strTempPath);
    return 0;
}

int COvGlobals::Save()
{
    SaveStrings();
    WriteGuid(kValueGuidDevIn, m_guidDevIn);
    WriteGuid(kValueGuidDevOut, m_guidDevOut);
    kLoopPreview.Write(g_bLoopPreview != 0);
    SaveNumbers();
    SaveBurnSettings();
    return 0;
}

void COvGlobals::LoadDeviceSettings()
{
    LoadGuid(kValueGuidDevIn, m_guidDevIn);
    LoadGuid(kValueGuidDevOut, m_guidDevOut);
    m_nMMERecDev = kMMERecDev.Read();
    m_nMMEPlayDev = kMMEPlayDev.Read();
}

void COvGlobals::LoadNumbers()
{
    LoadRows(*this, kIntRows, std::size(kIntRows));
    LoadRows(*this, kBoolRows, std::size(kBoolRows));
}

void COvGlobals::SaveNumbers() const
{
    SaveRows(*this, kIntRows, std::size(kIntRows));
    SaveRows(*this, kBoolRows, std::size(kBoolRows));
}

void COvGlobals::LoadStrings()
{
    m_strProgramFolder = ProgramFolder();
    m_strPresetPath = GetPresetFolder();
    m_strTempPath = TempFolderSetting();
    m_strChimePath = m_strProgramFolder + QStringLiteral("/Chime.wav");
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    m_strTuneLibraryRoot = kTuneLibraryRoot.ReadOr(DefaultTuneLibraryRoot(music, m_strTempPath));
    m_strRipFormat = kRipFormat.Read();
    SetFmtField(m_szFmtList, kFmtList.Read());
    SetFmtField(m_szFmtCheck, kFmtCheck.Read());
}

void COvGlobals::SaveStrings() const
{
    kPresetPath.Write(m_strPresetPath);
    kTempPath.Write(m_strTempPath);
    kTuneLibraryRoot.Write(m_strTuneLibraryRoot);
    kRipFormat.Write(m_strRipFormat);
    kFmtList.Write(FmtFieldText(m_szFmtList));
    kFmtCheck.Write(FmtFieldText(m_szFmtCheck));
}

void COvGlobals::LoadSpectroReals()
{
    m_dSpectroFMin = kSpectroFMin.Read();
    m_dSpectroFMax = kSpectroFMax.Read();
}

// The write mode lives under "Mode"; "DAO" is an older name for it, read when "Mode" is absent.
void COvGlobals::LoadBurnSettings()
{
    const int legacyMode = kBurnLegacyMode.Read();
    // A refused mode, stored under either name, reads as the default.
    m_nBurnMode = kBurnMode.rule(kBurnMode.ReadOr(legacyMode), kBurnMode.defaultValue);
    m_dBurnGapSec = kBurnGap.Read() / 100.0;
}

void COvGlobals::SaveBurnSettings() const
{
    kBurnMode.Write(m_nBurnMode);
    kBurnGap.Write(GapToHundredths(m_dBurnGapSec));
}

double COvGlobals::ReadReal(const QString& section, const QString& name, const QString& defaultText)
{
    return ReadProfileReal(section, name, defaultText);
}

bool COvGlobals::WriteReal(const QString& section, const QString& name, double value)
{
    return WriteProfileReal(section, name, value);
}

unsigned COvGlobals::ReadUnsignedText(const QString& section, const QString& name,
                                      const QString& defaultText)
{
    return ReadProfileUnsignedText(section, name, defaultText);
}

COLORREF COvGlobals::ReadColor(const QString& section, const QString& prefix, COLORREF defaultColor)
{
    return ReadProfileColor(section, prefix, defaultColor);
}

bool COvGlobals::WriteColor(const QString& section, const QString& prefix, COLORREF color)
{
    return WriteProfileColor(section, prefix, color);
}

bool COvGlobals::WriteGuid(const QString& name, const DeviceGuid& guid)
{
    const QByteArray bytes(reinterpret_cast<const char*>(guid.data()),
                           static_cast<qsizetype>(guid.size()));
    return WriteProfileBinary(kSectionWavor, name, bytes);
}

QString COvGlobals::ProgramFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString COvGlobals::DefaultTuneLibraryRoot(const QString& musicFolder, const QString& tempPath)
{
    return (musicFolder.isEmpty() ? tempPath : musicFolder) + QStringLiteral("/ZA7/");
}

void COvGlobals::SetFmtField(FmtField& field, const QString& text)
{
    qsizetype length = std::min<qsizetype>(text.size(), kFmtFieldSize - 1);
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate()) --length;
    field.fill(QChar());
    std::copy_n(text.constData(), length, field.begin());
}

QString COvGlobals::FmtFieldText(const FmtField& field)
{
    const auto end = std::find(field.begin(), field.end(), QChar());
    return QString(field.data(), end - field.begin());
}

TuneDbSettings COvGlobals::TuneLibrarySettings() const
{
    TuneDbSettings settings;
    settings.rootPath = m_strTuneLibraryRoot;
    settings.useTagInfo = m_bUseTagInfo;
    settings.useDirTagInfo = m_nUseDirTagInfo;
    settings.checkForDupes = m_bCheckForDupes;
    settings.fmtList = FmtFieldText(m_szFmtList);
    settings.fmtCheck = FmtFieldText(m_szFmtCheck);
    return settings;
}

int COvGlobals::GapToHundredths(double seconds)
{
    const double hundredths = seconds * 100.0;
    if (!std::isfinite(hundredths)) return 0;
    const double nudged = hundredths + (hundredths < 0 ? -1e-6 : 1e-6);
    return static_cast<int>(std::clamp(std::trunc(nudged), double(INT_MIN), double(INT_MAX)));
}
