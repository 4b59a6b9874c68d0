// shell/OvGlobalsTable.h — the settings COvGlobals holds, one entry each: the setting's key (its
// section, value name, default and rule: engine/SettingKeys.h), the field that holds it, when its
// stored value is written, and, where the field's form differs from the stored one, the conversion.
// The constructor's defaults, Load, Save and COvGlobals::Set all walk this one list; a field with
// no entry cannot be passed to Set. The entries are in load order.
#pragma once
#include "OvGlobals.h"
#include "engine/SettingKeys.h"
#include "platform/profile/Profile.h"
#include "platform/text/LeadingNumber.h"

#include <QByteArray>
#include <concepts>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <variant>

namespace ovglobals_table {

// A device id: bytes stored under a value name of "Wavor" as they are; a missing value reads as a
// null array.
struct DeviceIdKey {
    const char* name;

    QByteArray Read() const { return GetProfileBinary(kSectionWavor, name, QByteArray()); }
    bool Write(const QByteArray& bytes) const
    {
        return WriteProfileBinary(kSectionWavor, name, bytes);
    }
};

inline constexpr DeviceIdKey kGuidDevIn{kValueGuidDevIn};  // 16 bytes
inline constexpr DeviceIdKey kGuidDevOut{kValueGuidDevOut};

// What a missing value reads as, in the form the key reads: the default each key holds.
inline int DefaultOf(const IntKey& key)
{
    return key.defaultValue;
}
inline bool DefaultOf(const BoolKey& key)
{
    return key.defaultValue;
}
inline QByteArray DefaultOf(const DeviceIdKey&)
{
    return {};
}
inline QString DefaultOf(const StringKey& key)
{
    return key.defaultValue ? QString::fromUtf8(key.defaultValue) : QString();
}
inline unsigned DefaultOf(const UnsignedTextKey& key)
{
    return unsigned(std::strtoul(key.defaultText, nullptr, 0));
}

// When a setting's stored value is written is a rule of the setting, as its default is: some are
// stored as soon as they change, some only when the program ends (and some both). Set and Save
// follow these flags, so a writer names the setting once and the table does the rest.
enum EntryFlags : unsigned {
    kOnSet = 1,   // COvGlobals::Set writes the store with the field
    kAtExit = 2,  // COvGlobals::Save writes it
};

template <typename Key, typename Field>
struct SettingEntry {
    using Stored = decltype(DefaultOf(std::declval<const Key&>()));

    const Key* key;
    ReadOnlyField<Field> COvGlobals::*field;
    unsigned flags = 0;
    // Stored form to field; null: the stored value as it is.
    void (*assign)(Field& field, const Stored& stored) = nullptr;
    // Field to stored form; null: the field as it is.
    Stored (*toStored)(const Field& field) = nullptr;
    // Reads the stored value in place of the key's own read (run-time defaults, older names).
    Stored (*read)(const COvGlobals& globals) = nullptr;

    constexpr SettingEntry Converted(void (*in)(Field&, const Stored&),
                                     Stored (*out)(const Field&)) const
    {
        SettingEntry entry = *this;
        entry.assign = in;
        entry.toStored = out;
        return entry;
    }
    constexpr SettingEntry ReadBy(Stored (*reader)(const COvGlobals&)) const
    {
        SettingEntry entry = *this;
        entry.read = reader;
        return entry;
    }
};

template <typename Key, typename Field>
constexpr SettingEntry<Key, Field> Row(const Key& key, ReadOnlyField<Field> COvGlobals::*field,
                                       unsigned flags = 0)
{
    return {&key, field, flags};
}

// True when Set may write the entry: its key has a Write for the stored form.
template <typename Key, typename Field>
constexpr bool kWritable = requires(const Key& key,
                                    const typename SettingEntry<Key, Field>::Stored& v)
{
    {
        key.Write(v)
        } -> std::same_as<bool>;
};

using AnySettingEntry =
    std::variant<SettingEntry<IntKey, int>, SettingEntry<BoolKey, bool>,
                 SettingEntry<UnsignedTextKey, unsigned>, SettingEntry<StringKey, QString>,
                 SettingEntry<DeviceIdKey, COvGlobals::DeviceGuid>>;

// Conversions and readers of the entries below (shell/OvGlobals.cpp).
void GuidFromBytes(COvGlobals::DeviceGuid& guid, const QByteArray& bytes);
QByteArray BytesFromGuid(const COvGlobals::DeviceGuid& guid);
QString ReadTempPath(const COvGlobals&);
QString ReadPresetPath(const COvGlobals&);

using namespace settings;
using G = COvGlobals;

// clang-format off
inline constexpr AnySettingEntry kSettingTable[] = {
    // Folders and texts.
    Row(kTempPath,          &G::m_strTempPath,          kOnSet | kAtExit).ReadBy(ReadTempPath),
    Row(kPresetPath,        &G::m_strPresetPath,        kOnSet | kAtExit).ReadBy(ReadPresetPath),
    // Sound devices.
    Row(kGuidDevIn,         &G::m_guidDevIn,            kAtExit).Converted(GuidFromBytes, BytesFromGuid),
    Row(kGuidDevOut,        &G::m_guidDevOut,           kAtExit).Converted(GuidFromBytes, BytesFromGuid),
    Row(kMMERecDev,         &G::m_nMMERecDev,           kAtExit),
    Row(kMMEPlayDev,        &G::m_nMMEPlayDev,          kAtExit),
    Row(kDriverTechnology,  &G::m_nDriverTechnology),  // stored with the ids by SaveDeviceSettings
    Row(kPreRollBuffs,      &G::m_nPreRollBuffs,        kOnSet),
    Row(kReInitDSPlay,      &G::m_bReInitOnPlay,        kOnSet),
    Row(kUseSounds,         &G::m_bUseSounds,           kOnSet | kAtExit),
    // Editing and the general page.
    Row(kSingleFileMode,    &G::m_bSingleFileMode,      kOnSet),
    Row(kAskSaveCutList,    &G::m_nAskSaveCutList,      kOnSet),
    Row(kAutoSaveDefault,   &G::m_nAutoSaveDefault,     kOnSet),
    Row(kReactionTime,      &G::m_nReactionTime,        kOnSet),
    Row(kVuScale,           &G::m_nVuScale,             kOnSet),
    Row(kPlayFromCursor,    &G::m_nPlayFromCursor,      kOnSet),
    Row(kRecallLastPreset,  &G::m_bRecallLastPreset,    kOnSet),
    Row(kUseStatusProgress, &G::m_bUseStatusProgress,   kOnSet),
    Row(kOpenLastEdited,    &G::m_bOpenLastEdited,      kAtExit),
    Row(kTrackPlayback,     &G::m_bTrackPlayback,       kAtExit),
    Row(kWarningFlags,      &G::m_nWarningFlags),
};
// clang-format on

// The entry whose field is `field`, while compiling; with `writable`, only one Set may write.
template <typename T>
consteval std::size_t IndexOf(ReadOnlyField<T> COvGlobals::*field, bool writable)
{
    for (std::size_t i = 0; i < std::size(kSettingTable); ++i) {
        const bool found = std::visit(
            [&]<typename Key, typename Field>(const SettingEntry<Key, Field>& entry) {
                if constexpr (std::is_same_v<Field, T>)
                    return entry.field == field && (kWritable<Key, Field> || !writable);
                else
                    return false;
            },
            kSettingTable[i]);
        if (found) return i;
    }
    throw "this field has no entry in kSettingTable (or its entry cannot be written)";
}

}  // namespace ovglobals_table

template <typename T>
consteval SettingRef::SettingRef(ReadOnlyField<T> COvGlobals::*field)
    : m_index(ovglobals_table::IndexOf<T>(field, false))
{
}

template <typename T>
consteval SettingField<T>::SettingField(ReadOnlyField<T> COvGlobals::*field)
    : SettingRef(Checked{}, ovglobals_table::IndexOf(field, true))
{
}
