// shell/OvGlobals.cpp — loading and saving the settings object. Plain integer and flag settings are
// rows of one table (section, name, field, default, accepted range); the few values with a
// conversion of their own (paths, patterns, reals, device ids, the burn mode) have helpers.
#include "OvGlobals.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "platform/text/LeadingNumber.h"
#include "platform/ui/ColorRef.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>


namespace {

// Accepts every value.
bool AnyValue(int)
{
    return true;
}

template <int Lo, int Hi> bool InRange(int value)
{
    return value >= Lo && value <= Hi;
}

bool NotNegative(int value)
{
    return value >= 0;
}

// A spectrogram transform length: a power of two from 32 to 131072.
bool IsFftSize(int value)
{
    return InRange<32, 131072>(value) && (value & (value - 1)) == 0;
}

enum RowFlags : unsigned {
    kSaved = 1,           // COvGlobals::Save writes it
    kCurrentDefault = 2,  // a missing value keeps the field's current value
};

// One integer or flag setting. A stored value the check refuses loads as the default.
template <typename Field> struct NumberRow {
    const char* section;
    const char* name;
    Field COvGlobals::*field;
    int defaultValue;
    bool (*accept)(int);
    unsigned flags;
};

// clang-format off
const NumberRow<int> kIntRows[] = {
    {kSectionWavor,  "MMERecDev",         &COvGlobals::m_nMMERecDev,         0,   NotNegative,      kSaved},
    {kSectionWavor,  "MMEPlayDev",        &COvGlobals::m_nMMEPlayDev,        0,   NotNegative,      kSaved},
    {kSectionWavor,  "WMACodecIdx",       &COvGlobals::m_nWMACodecIdx,       0,   NotNegative,      kSaved},
    {kSectionWavor,  "WMAFormatIdx",      &COvGlobals::m_nWMAFormatIdx,      0,   NotNegative,      kSaved},
    {kSectionWavor,  "WMAVbr",            &COvGlobals::m_nWMAVbr,            0,   AnyValue,         kSaved},
    {kSectionCDRip,  "LimitFactor",       &COvGlobals::m_nRipLimitFactor,    4,   InRange<1, 12>,   kSaved},
    {kSectionTuneDB, "UseDirTagInfo",     &COvGlobals::m_nUseDirTagInfo,     0,   AnyValue,         kSaved | kCurrentDefault},
    {kSectionWavor,  "SpectroLinear",     &COvGlobals::m_nSpectroLinear,     0,   InRange<0, 1>,    0},
    {kSectionWavor,  "SpectroLogAmp",     &COvGlobals::m_nSpectroLogAmp,     0,   InRange<0, 1>,    0},
    {kSectionWavor,  "SpectroDecimation", &COvGlobals::m_nSpectroDecimation, 0,   InRange<-6, 6>,   0},
    {kSectionWavor,  "SpectroPalette",    &COvGlobals::m_nSpectroPalette,    2,   InRange<0, 9>,    0},
    {kSectionWavor,  "SpectroScale",      &COvGlobals::m_nSpectroScale,      0,   AnyValue,         0},
    {kSectionWavor,  "SpectroFFTSize",    &COvGlobals::m_nSpectroFFTSize,    512, IsFftSize,        0},
    {kSectionWavor,  "SpectroWindow",     &COvGlobals::m_nSpectroWindow,     1,   InRange<0, 9>,    0},
    {kSectionWavor,  "SpectroHiResFFT",   &COvGlobals::m_nSpectroHiResFFT,   0,   AnyValue,         0},
    {kSectionCDBurn, "BurnSpeed",         &COvGlobals::m_nBurnSpeed,         2,   NotNegative,      kSaved},
    {kSectionCDBurn, "ConnectType",       &COvGlobals::m_nBurnConnectType,   1,   AnyValue,         kSaved},
};

const NumberRow<bool> kBoolRows[] = {
    {kSectionWavor,  "UseSounds",         &COvGlobals::m_bUseSounds,         1, AnyValue, kSaved},
    {kSectionWavor,  "AutoCDDB",          &COvGlobals::m_bAutoCDDB,          1, AnyValue, kSaved},
    {kSectionWavor,  "ReInitDSPlay",      &COvGlobals::m_bReInitOnPlay,      0, AnyValue, 0},
    {kSectionWavor,  "OpenLastEdited",    &COvGlobals::m_bOpenLastEdited,    0, AnyValue, kSaved},
    {kSectionWavor,  "TrackPlayback",     &COvGlobals::m_bTrackPlayback,     0, AnyValue, kSaved},
    {kSectionWavor,  "CleanDisp",         &COvGlobals::m_bCleanDisp,         1, AnyValue, kSaved},
    {kSectionCDRip,  "CreatePlaylist",    &COvGlobals::m_bRipCreatePlaylist, 1, AnyValue, kSaved | kCurrentDefault},
    {kSectionCDRip,  "OpenFiles",         &COvGlobals::m_bRipOpenFiles,      0, AnyValue, kSaved | kCurrentDefault},
    {kSectionCDRip,  "Jitter",            &COvGlobals::m_bRipJitter,         0, AnyValue, kSaved | kCurrentDefault},
    {kSectionCDRip,  "LimitSpeed",        &COvGlobals::m_bRipLimitSpeed,     0, AnyValue, kSaved | kCurrentDefault},
    {kSectionCDRip,  "OverwriteFiles",    &COvGlobals::m_bRipOverwriteFiles, 0, AnyValue, kSaved},
    {kSectionTuneDB, "UseTagInfo",        &COvGlobals::m_bUseTagInfo,        1, AnyValue, kSaved | kCurrentDefault},
    {kSectionTuneDB, "CheckForDupes",     &COvGlobals::m_bCheckForDupes,     1, AnyValue, kSaved},
    {kSectionTuneDB, "ViewPlaylist",      &COvGlobals::m_bViewPlaylist,      0, AnyValue, kSaved},
    {kSectionWavor,  "SpectroFDef",       &COvGlobals::m_bSpectroFDef,       1, AnyValue, 0},
    {kSectionCDBurn, "OPC",               &COvGlobals::m_bBurnOPC,           1, AnyValue, kSaved},
    {kSectionCDBurn, "BUP",               &COvGlobals::m_bBurnBUP,           1, AnyValue, kSaved},
    {kSectionCDBurn, "WriteCDText",       &COvGlobals::m_bBurnWriteCDText,   0, AnyValue, kSaved},
};
// clang-format on

template <typename Field>
void LoadRows(COvGlobals& globals, const NumberRow<Field>* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const NumberRow<Field>& row = rows[i];
        const int fallback =
            (row.flags & kCurrentDefault) ? static_cast<int>(globals.*row.field) : row.defaultValue;
        const int value = GetProfileInt(row.section, row.name, fallback);
        const int accepted = row.accept(value) ? value : fallback;
        globals.*row.field = static_cast<Field>(accepted);  // a bool becomes true when nonzero
    }
}

template <typename Field>
void SaveRows(const COvGlobals& globals, const NumberRow<Field>* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const NumberRow<Field>& row = rows[i];
        if (row.flags & kSaved)
            WriteProfileInt(row.section, row.name, static_cast<int>(globals.*row.field));
    }
}

// The text of a setting as UTF-8 for the C number parsers, leading blanks skipped.
std::string NumberText(const QString& text)
{
    return text.trimmed().toStdString();
}

// The leading unsigned number of a text, base from its prefix, as strtoul reads it.
unsigned LeadingUnsigned(const QString& text)
{
    const std::string s = NumberText(text);
    const unsigned long long value = std::strtoull(s.c_str(), nullptr, 0);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) return static_cast<unsigned>(value);  // wraps as strtoul does
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(value);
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

int ColorComponent(const QString& section, const QString& name, int defaultValue)
{
    return GetProfileInt(section, name, defaultValue) & 0xFF;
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
    g_bLoopPreview = GetProfileInt(kSectionWavor, "LoopPreview", 1) != 0 ? 1 : 0;
    LoadNumbers();
    LoadSpectroReals();
    LoadBurnSettings();
    g_strTempPath = TempFolderInUse(m_strTempPath);
    return 0;
}

int COvGlobals::Save()
{
    SaveStrings();
    WriteGuid("GuidDevIn", m_guidDevIn);
    WriteGuid("GuidDevOut", m_guidDevOut);
    WriteProfileInt(kSectionWavor, "LoopPreview", g_bLoopPreview != 0 ? 1 : 0);
    SaveNumbers();
    SaveBurnSettings();
    return 0;
}

void COvGlobals::LoadDeviceSettings()
{
    LoadGuid("GuidDevIn", m_guidDevIn);
    LoadGuid("GuidDevOut", m_guidDevOut);
    m_nMMERecDev = std::max(0, GetProfileInt(kSectionWavor, "MMERecDev", 0));
    m_nMMEPlayDev = std::max(0, GetProfileInt(kSectionWavor, "MMEPlayDev", 0));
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
    m_strTuneLibraryRoot =
        GetProfileString(kSectionTuneDB, "RootPath", DefaultTuneLibraryRoot(music, m_strTempPath));
    m_strRipFormat = GetProfileString(kSectionCDRip, "Format", QStringLiteral("<Track> <Title>"));
    SetFmtField(m_szFmtList, GetProfileString(kSectionTuneDB, "Fmtlist", QStringLiteral("3210")));
    SetFmtField(m_szFmtCheck, GetProfileString(kSectionTuneDB, "FmtCheck", QStringLiteral("0111")));
}

void COvGlobals::SaveStrings() const
{
    WriteProfileString(kSectionWavor, kValuePresetPath, m_strPresetPath);
    WriteProfileString(kSectionWavor, "TempPath", m_strTempPath);
    WriteProfileString(kSectionTuneDB, "RootPath", m_strTuneLibraryRoot);
    WriteProfileString(kSectionCDRip, "Format", m_strRipFormat);
    WriteProfileString(kSectionTuneDB, "Fmtlist", FmtFieldText(m_szFmtList));
    WriteProfileString(kSectionTuneDB, "FmtCheck", FmtFieldText(m_szFmtCheck));
}

void COvGlobals::LoadSpectroReals()
{
    m_dSpectroFMin = ReadReal(kSectionWavor, "SpectroFMinFp", QStringLiteral("10.0"));
    m_dSpectroFMax = ReadReal(kSectionWavor, "SpectroFMaxFp", QStringLiteral("20000.0"));
}

// The write mode lives under "Mode"; "DAO" is an older name for it, read when "Mode" is absent.
void COvGlobals::LoadBurnSettings()
{
    const int legacyMode = GetProfileInt(kSectionCDBurn, "DAO", 2);
    const int mode = GetProfileInt(kSectionCDBurn, "Mode", legacyMode);
    m_nBurnMode = InRange<0, 2>(mode) ? mode : 2;
    const int gap = GetProfileInt(kSectionCDBurn, "GapSec", 200);
    m_dBurnGapSec = (InRange<0, 2000>(gap) ? gap : 200) / 100.0;
}

void COvGlobals::SaveBurnSettings() const
{
    WriteProfileInt(kSectionCDBurn, "Mode", m_nBurnMode);
    WriteProfileInt(kSectionCDBurn, "GapSec", GapToHundredths(m_dBurnGapSec));
}

double COvGlobals::ReadReal(const QString& section, const QString& name, const QString& defaultText)
{
    return LeadingReal(QStringView(GetProfileString(section, name, defaultText).trimmed()));
}

bool COvGlobals::WriteReal(const QString& section, const QString& name, double value)
{
    return WriteProfileString(section, name, QString::number(value, 'g', 6));
}

unsigned COvGlobals::ReadUnsignedText(const QString& section, const QString& name,
                                      const QString& defaultText)
{
    return LeadingUnsigned(GetProfileString(section, name, defaultText));
}

COLORREF COvGlobals::ReadColor(const QString& section, const QString& prefix, COLORREF defaultColor)
{
    const QColor fallback = ColorFromRef(defaultColor);
    const int b = ColorComponent(section, prefix + 'B', fallback.blue());
    const int g = ColorComponent(section, prefix + 'G', fallback.green());
    const int r = ColorComponent(section, prefix + 'R', fallback.red());
    return RefFromRgb(r, g, b);
}

bool COvGlobals::WriteColor(const QString& section, const QString& prefix, COLORREF color)
{
    const QColor parts = ColorFromRef(color);
    bool ok = WriteProfileInt(section, prefix + 'R', parts.red());
    ok = WriteProfileInt(section, prefix + 'G', parts.green()) && ok;
    return WriteProfileInt(section, prefix + 'B', parts.blue()) && ok;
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
