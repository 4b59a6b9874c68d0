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

#include <concepts>
#include <iterator>
#include <type_traits>
#include <variant>

namespace ovglobals_table {

// What a missing value reads as, in the form the key reads: the default each key holds.
inline int DefaultOf(const IntKey& key)
{
    return key.defaultValue;
}
inline bool DefaultOf(const BoolKey& key)
{
    return key.defaultValue;
}
inline QString DefaultOf(const StringKey& key)
{
    return key.defaultValue ? QString::fromUtf8(key.defaultValue) : QString();
}

// When a setting's stored value is written is a rule of the setting, as its default is: some are
// stored as soon as they change, some only when the program ends (and some both). Set and Save
// follow these flags, so a writer names the setting once and the table does the rest.
enum EntryFlags : unsigned {
    kOnSet = 1,         // COvGlobals::Set writes the store with the field
    kAtExit = 2,        // COvGlobals::Save writes it
    kKeepsCurrent = 4,  // a missing or refused stored value keeps the field's value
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

using AnySettingEntry = std::variant<SettingEntry<IntKey, int>, SettingEntry<IntKey, double>,
                                     SettingEntry<BoolKey, bool>, SettingEntry<StringKey, QString>,
                                     SettingEntry<StringKey, COvGlobals::FmtField>>;

// Conversions and readers of the entries below (shell/OvGlobals.cpp).
void SecondsFromHundredths(double& seconds, const int& hundredths);
int HundredthsFromSeconds(const double& seconds);
void FmtFromText(COvGlobals::FmtField& field, const QString& text);
QString TextFromFmt(const COvGlobals::FmtField& field);
QString ReadTuneLibraryRoot(const COvGlobals& globals);  // its default follows the temp folder
int ReadBurnMode(const COvGlobals&);                     // "DAO" when "Mode" is missing

using namespace settings;
using G = COvGlobals;

// clang-format off
inline constexpr AnySettingEntry kSettingTable[] = {
    // Folders and texts.
    Row(kTuneLibraryRoot,   &G::m_strTuneLibraryRoot,   kAtExit).ReadBy(ReadTuneLibraryRoot),
    Row(kRipFormat,         &G::m_strRipFormat,         kAtExit),
    Row(kFmtList,           &G::m_szFmtList,            kAtExit).Converted(FmtFromText, TextFromFmt),
    Row(kFmtCheck,          &G::m_szFmtCheck,           kAtExit).Converted(FmtFromText, TextFromFmt),
    // Encoders.
    Row(kWMACodecIdx,       &G::m_nWMACodecIdx,         kAtExit),
    Row(kWMAFormatIdx,      &G::m_nWMAFormatIdx,        kAtExit),
    Row(kWMAVbr,            &G::m_nWMAVbr,              kAtExit),
    // Disc ripping.
    Row(kAutoCDDB,          &G::m_bAutoCDDB,            kAtExit),
    Row(kRipLimitFactor,    &G::m_nRipLimitFactor,      kAtExit),
    Row(kRipCreatePlaylist, &G::m_bRipCreatePlaylist,   kAtExit | kKeepsCurrent),
    Row(kRipOpenFiles,      &G::m_bRipOpenFiles,        kAtExit | kKeepsCurrent),
    Row(kRipJitter,         &G::m_bRipJitter,           kAtExit | kKeepsCurrent),
    Row(kRipLimitSpeed,     &G::m_bRipLimitSpeed,       kAtExit | kKeepsCurrent),
    Row(kRipOverwriteFiles, &G::m_bRipOverwriteFiles,   kAtExit),
    // The tune library.
    Row(kUseTagInfo,        &G::m_bUseTagInfo,          kAtExit | kKeepsCurrent),
    Row(kUseDirTagInfo,     &G::m_nUseDirTagInfo,       kAtExit | kKeepsCurrent),
    Row(kCheckForDupes,     &G::m_bCheckForDupes,       kAtExit),
    Row(kViewPlaylist,      &G::m_bViewPlaylist,        kAtExit),
    // Disc burning.
    Row(kBurnSpeed,         &G::m_nBurnSpeed,           kAtExit),
    Row(kBurnConnectType,   &G::m_nBurnConnectType,     kAtExit),
    Row(kBurnOPC,           &G::m_bBurnOPC,             kAtExit),
    Row(kBurnBUP,           &G::m_bBurnBUP,             kAtExit),
    Row(kBurnWriteCDText,   &G::m_bBurnWriteCDText,     kAtExit),
    Row(kBurnMode,          &G::m_nBurnMode,            kAtExit).ReadBy(ReadBurnMode),
    Row(kBurnGap,           &G::m_dBurnGapSec,          kAtExit).Converted(SecondsFromHundredths, HundredthsFromSeconds),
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
