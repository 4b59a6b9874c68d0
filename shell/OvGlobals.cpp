// shell/OvGlobals.cpp — the settings object: the table's conversions, and the walks over the
// table (shell/OvGlobalsTable.h) that set the defaults, load, save and change one setting.
#include "OvGlobals.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace ovglobals_table {

// Bytes of a stored device id copied over the field (a short value fills only its length); a
// missing value clears it.
void GuidFromBytes(COvGlobals::DeviceGuid& guid, const QByteArray& bytes)
{
    if (bytes.isNull()) {
        guid.fill(0);
        return;
    }
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), guid.size());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), count, guid.begin());
}

QByteArray BytesFromGuid(const COvGlobals::DeviceGuid& guid)
{
    return QByteArray(reinterpret_cast<const char*>(guid.data()),
                      static_cast<qsizetype>(guid.size()));
}

QString ReadTempPath(const COvGlobals&)
{
    return TempFolderSetting();
}

QString ReadPresetPath(const COvGlobals&)
{
    return GetPresetFolder();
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
    m_strProgramFolder = ProgramFolder();
    m_strChimePath = m_strProgramFolder + QStringLiteral("/Chime.wav");
    LoadAllSettings();
    for (std::size_t i = 0; i < std::size(kSettingTable); ++i) LoadEntryAt(i);
    m_bCutListMode = m_bSingleFileMode;
    g_bLoopPreview = kLoopPreview.Read() ? 1 : 0;
    g_strTempPath = TempFolderInUse(m_strTempPath);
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
    kLoopPreview.Write(g_bLoopPreview != 0);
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
                Writable(this->*entry.field) = value;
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

void COvGlobals::Set(SettingField<QString> field, const QString& value)
{
    SetEntry<QString>(field.Index(), value);
}

void COvGlobals::Set(SettingField<DeviceGuid> field, const DeviceGuid& value)
{
    SetEntry<DeviceGuid>(field.Index(), value);
}

void COvGlobals::SetSingleFileMode(bool on)
{
    Set(&COvGlobals::m_bSingleFileMode, on);
    m_bCutListMode = on;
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
    m_bCutListMode = m_bSingleFileMode;
}

void COvGlobals::LoadEntryAt(std::size_t index)
{
    std::visit([this](const auto& entry) { LoadEntry(entry, *this, Writable(this->*entry.field)); },
               kSettingTable[index]);
}

void COvGlobals::LoadDeviceSettings()
{
    LoadSetting(&COvGlobals::m_guidDevIn);
    LoadSetting(&COvGlobals::m_guidDevOut);
    LoadSetting(&COvGlobals::m_nMMERecDev);
    LoadSetting(&COvGlobals::m_nMMEPlayDev);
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
    return WriteProfileBinary(kSectionWavor, name, BytesFromGuid(guid));
}

QString COvGlobals::ProgramFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}
