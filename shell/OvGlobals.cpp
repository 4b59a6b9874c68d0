// shell/OvGlobals.cpp — the settings object: the table's conversions, and the walks over the
// table (shell/OvGlobalsTable.h) that set the defaults, load, save and change one setting.
#include "OvGlobals.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <cmath>

namespace ovglobals_table {

void SecondsFromHundredths(double& seconds, const int& hundredths)
{
    seconds = hundredths / 100.0;
}

int HundredthsFromSeconds(const double& seconds)
{
    return COvGlobals::GapToHundredths(seconds);
}

void FmtFromText(COvGlobals::FmtField& field, const QString& text)
{
    COvGlobals::SetFmtField(field, text);
}

QString TextFromFmt(const COvGlobals::FmtField& field)
{
    return COvGlobals::FmtFieldText(field);
}

QString ReadTuneLibraryRoot(const COvGlobals&)
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return kTuneLibraryRoot.ReadOr(COvGlobals::DefaultTuneLibraryRoot(music, kTempPath.Read()));
}

// A refused mode, stored under either name, reads as the default.
int ReadBurnMode(const COvGlobals&)
{
    return kBurnMode.rule(kBurnMode.ReadOr(kBurnLegacyMode.Read()), kBurnMode.defaultValue);
}

namespace {

template <typename Key, typename Field>
using Stored = typename SettingEntry<Key, Field>::Stored;

template <typename Key, typename Field>
void Assign(const SettingEntry<Key, Field>& entry, Field& field, const Stored<Key, Field>& stored)
{
    if constexpr (std::is_convertible_v<Stored<Key, Field>, Field>) {
        if (!entry.assign) {
            field = static_cast<Field>(stored);
            return;
        }
    }
    entry.assign(field, stored);
}

template <typename Key, typename Field>
Stored<Key, Field> StoredForm(const SettingEntry<Key, Field>& entry, const Field& field)
{
    if constexpr (std::is_convertible_v<Field, Stored<Key, Field>>) {
        if (!entry.toStored) return static_cast<Stored<Key, Field>>(field);
    }
    return entry.toStored(field);
}

// `field` is the entry's field of `globals`, which a reader of a run-time default reads.
template <typename Key, typename Field>
void LoadEntry(const SettingEntry<Key, Field>& entry, const COvGlobals& globals, Field& field)
{
    if (entry.read) {
        Assign(entry, field, entry.read(globals));
        return;
    }
    if constexpr (requires { entry.key->ReadOr(StoredForm(entry, field)); }) {
        if (entry.flags & kKeepsCurrent) {
            Assign(entry, field, entry.key->ReadOr(StoredForm(entry, field)));
            return;
        }
    }
    Assign(entry, field, entry.key->Read());
}

template <typename Key, typename Field>
bool WriteEntry(const SettingEntry<Key, Field>& entry, const Field& field)
{
    if constexpr (kWritable<Key, Field>)
        return entry.key->Write(StoredForm(entry, field));
    else
        return false;
}

// A value Set gives to a field: as it is, or a pattern's text cut to the field.
template <typename Field, typename Value>
void Take(Field& field, const Value& value)
{
    if constexpr (std::is_same_v<Field, COvGlobals::FmtField>)
        COvGlobals::SetFmtField(field, value);
    else
        field = value;
}

}  // namespace

}  // namespace ovglobals_table

using namespace ovglobals_table;

COvGlobals::COvGlobals()
{
    for (const AnySettingEntry& any : kSettingTable) {
        std::visit(
            [this](const auto& entry) {
                Assign(entry, Writable(this->*entry.field), DefaultOf(*entry.key));
            },
            any);
    }
}

int COvGlobals::Load()
{
    LoadAllSettings();
    for (std::size_t i = 0; i < std::size(kSettingTable); ++i) LoadEntryAt(i);
    return 0;
}

int COvGlobals::Save()
{
    for (const AnySettingEntry& any : kSettingTable) {
        std::visit(
            [this](const auto& entry) {
                if (entry.flags & kAtExit) WriteEntry(entry, (this->*entry.field).get());
            },
            any);
    }
    SaveSettingsAtExit();
    return 0;
}

template <typename Field, typename Value>
void COvGlobals::SetEntry(std::size_t index, const Value& value)
{
    std::visit(
        [&](const auto& entry) {
            using Entry = std::decay_t<decltype(entry)>;
            if constexpr (std::is_same_v<decltype(Entry::field),
                                         ReadOnlyField<Field> COvGlobals::*>) {
                Take(Writable(this->*entry.field), value);
                if (entry.flags & kOnSet) WriteEntry(entry, (this->*entry.field).get());
            }  // else never: SettingField<Field> names only entries of this field type
        },
        kSettingTable[index]);
}

void COvGlobals::Set(SettingField<int> field, int value)
{
    SetEntry<int>(field.Index(), value);
}

void COvGlobals::Set(SettingField<bool> field, bool value)
{
    SetEntry<bool>(field.Index(), value);
}

void COvGlobals::Set(SettingField<double> field, double value)
{
    SetEntry<double>(field.Index(), value);
}

void COvGlobals::Set(SettingField<QString> field, const QString& value)
{
    SetEntry<QString>(field.Index(), value);
}

void COvGlobals::Set(SettingField<FmtField> field, const QString& text)
{
    SetEntry<FmtField>(field.Index(), text);
}

void COvGlobals::LoadSetting(SettingRef field)
{
    LoadEntryAt(field.Index());
}

void COvGlobals::ReloadSettingsStoredOnChange()
{
    for (std::size_t i = 0; i < std::size(kSettingTable); ++i) {
        const unsigned flags =
            std::visit([](const auto& entry) { return entry.flags; }, kSettingTable[i]);
        if (flags & kOnSet) LoadEntryAt(i);
    }
}

void COvGlobals::LoadEntryAt(std::size_t index)
{
    std::visit([this](const auto& entry) { LoadEntry(entry, *this, Writable(this->*entry.field)); },
               kSettingTable[index]);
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

QString COvGlobals::ProgramFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString COvGlobals::ChimePath()
{
    return ProgramFolder() + QStringLiteral("/Chime.wav");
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
