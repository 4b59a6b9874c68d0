// platform/profile/Profile.h — the program's settings store, in place of the registry profile
// calls. Values live in sections of one INI file per user (organisation "Orvane Studios",
// application "Tarsel75"). Section and value names are compared ignoring case, as registry names
// are; the first spelling written is kept. A section may be a key path with '\' or '/' between
// levels. Numbers are written and read in the C locale. Reads return the caller's default when the
// value is missing or unreadable. Thread-safe: every call is serialised.
//
// The file is written by the store itself, in the INI form QSettings uses (IniSettings.h), through
// a work copy that replaces it only when whole and on the disk (SettingsFile.h): a write that
// fails (a full disk) leaves the file as it was. The values are kept in memory and read again
// only when the file changed under them. A change that leaves a value as it is writes nothing.
#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// Organisation and application names that place the settings file.
inline constexpr const char* kProfileOrganisation = "Orvane Studios";
inline constexpr const char* kProfileApplication = "Tarsel75";

int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue = QString());
QByteArray GetProfileBinary(const QString& section, const QString& entry,
                            const QByteArray& defaultValue = QByteArray());

// Each write returns true when the value was stored and the file holding it is on the disk (it
// already held it, or it was written). Inside a ProfileWriteBatch a write only stores the value
// (every reader sees it at once) and returns true; the batch writes the file when it ends.
bool WriteProfileInt(const QString& section, const QString& entry, int value);
bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);

// Told when a value could not be saved because the settings file could not be written (also
// when the system took only part of it, which QSettings does not notice): the
// file's path and the system's reason (an errno value, never 0). Once for a
// run of failed saves: again only after a save went through. Called on the thread that saved,
// with the settings locked: the handler only passes the news on (to the GUI thread). Null:
// nobody is told. Returns the previous handler.
using ProfileSaveFailureHandler = std::function<void(const QString& file, int error)>;
ProfileSaveFailureHandler SetProfileSaveFailureHandler(ProfileSaveFailureHandler handler);

// Batches of writes (ProfileWriteBatch.h, the way code uses them): between Begin and the matching
// End, writes (on any thread) store their values without writing the file; the outermost End
// writes it once when the values changed. End returns true when the changes are on the disk
// (or there were none, or an enclosing batch holds them), false when they could not be written:
// they are undone then, and the failure told as a single write's.
void BeginProfileWriteBatch();
bool EndProfileWriteBatch();

// Counts the changes of the values in memory: each write or removal that changed one, each time
// the file was read again, each change of folder. A copy of a value read while the count stood
// still is the stored value as long as it does not move.
unsigned long long ProfileChangeCount();

// Removes one value; true when it existed.
bool DeleteProfileValue(const QString& section, const QString& entry);
// Removes a section with every value and sub-section in it; true when it existed.
bool DeleteProfileSection(const QString& section);
// Names of the values (not sub-sections) of a section, as stored.
QStringList GetProfileEntries(const QString& section);

// The settings file in use. By default "<user config folder>/Orvane Studios/Tarsel75.ini";
// SetProfileFolder puts it in another folder (tests use a fresh temporary one).
QString ProfileFilePath();
void SetProfileFolder(const QString& folder);
