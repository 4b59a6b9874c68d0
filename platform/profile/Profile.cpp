// platform/profile/Profile.cpp — the settings file's values held in memory (IniSettings) with
// section and value names found ignoring case; each change, or each batch of changes, written
// as a whole new file that replaces the old one only when on the disk (SettingsFile).
#include "Profile.h"

#include "IniSettings.h"
#include "SettingsFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <functional>
#include <utility>

namespace {

QMutex g_profileMutex;
QString g_profileFolder;  // empty: the user's config folder
ProfileSaveFailureHandler g_saveFailureHandler;
bool g_saveFailing = false;  // the last save failed (and was told)
std::atomic<unsigned long long> g_changeCount{0};

// The settings as the file holds them, with the changes an open batch holds back. Under
// g_profileMutex.
struct Store {
    IniSettings values;
    SettingsFileStamp stamp;  // of the file `values` were read from or written to
    bool loaded = false;
    int readError = 0;  // why the file could not be read: nothing is written over it
    int batchDepth = 0;
    bool batchChanged = false;  // values holds changes the file does not
};

Store& TheStore()
{
    static Store store;
    return store;
}

// After a save: a failure is told once, with its cause, until a save goes through again.
// True when the save went through.
bool NoteSave(int failure)
{
    const bool tell = failure != 0 && !g_saveFailing && g_saveFailureHandler;
    g_saveFailing = failure != 0;
    if (tell) g_saveFailureHandler(ProfileFilePath(), failure);
    return failure == 0;
}

QString DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           kProfileOrganisation;
}

// The values as the file holds them now: read again when it changed (or was never read),
// unless a batch holds changes of its own. 0, or why the file cannot be read.
int Refresh()
{
    Store& store = TheStore();
    if (store.batchChanged) return 0;
    const QString path = ProfileFilePath();
    if (store.loaded && StampOfSettingsFile(path) == store.stamp) return 0;
    QByteArray bytes;
    ++g_changeCount;
    store.readError = ReadSettingsFile(path, bytes, store.stamp);
    store.loaded = store.readError == 0;
    store.values = IniSettings::Parse(bytes);
    return store.readError;
}

// Writes the values as the new file. On failure the changes are dropped: the values are read
// from the file again. True when they are on the disk; a failure is told.
bool WriteOut()
{
    Store& store = TheStore();
    store.batchChanged = false;
    const QByteArray text = store.values.Text();
    const int error = ReplaceSettingsFile(ProfileFilePath(), text, store.stamp);
    if (error == 0)
        store.values = IniSettings::Parse(text);  // exactly what a reader of the file gets
    else
        store.loaded = false;
    return NoteSave(error);
}

// Applies `change` (which says whether it changed anything) and writes the file, or leaves
// it to the open batch. False when the file could not be read or written (told).
bool Change(const std::function<bool(IniSettings&)>& change)
{
    Store& store = TheStore();
    if (const int error = Refresh()) return NoteSave(error);
    if (!change(store.values)) return true;  // the file holds it already
    ++g_changeCount;
    if (store.batchDepth > 0) {
        store.batchChanged = true;
        return true;
    }
    return WriteOut();
}

// Finds a name among stored ones ignoring case; the stored spelling, or the name itself.
QString MatchName(const QStringList& stored, const QString& name)
{
    for (const QString& s : stored)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return s;
    return name;
}

// The full name of a section (a key path, '\' or '/' between levels), each level matched
// ignoring case among the stored ones.
QString SectionPath(const IniSettings& values, const QString& section)
{
    QString path = section;
    path.replace('\\', '/');
    QString full;
    for (const QString& level : path.split('/', Qt::SkipEmptyParts)) {
        const QString stored = MatchName(values.ChildGroups(full), level);
        full = full.isEmpty() ? stored : full + '/' + stored;
    }
    return full;
}

// The full name of a value, section and name matched ignoring case.
QString ValuePath(const IniSettings& values, const QString& section, const QString& entry)
{
    const QString path = SectionPath(values, section);
    const QString name = MatchName(values.ChildKeys(path), entry);
    return path.isEmpty() ? name : path + '/' + name;
}

// Reads one value; an invalid QVariant when missing.
QVariant ReadValue(const QString& section, const QString& entry)
{
    QMutexLocker lock(&g_profileMutex);
    Refresh();
    const IniSettings& values = TheStore().values;
    return values.Value(ValuePath(values, section, entry));
}

bool WriteValue(const QString& section, const QString& entry, const QVariant& value)
{
    QMutexLocker lock(&g_profileMutex);
    return Change([&](IniSettings& values) {
        const QString path = ValuePath(values, section, entry);
        const QVariant stored = values.Value(path);
        if (stored.userType() == value.userType() && stored == value) return false;
        values.SetValue(path, value);
        return true;
    });
}

}  // namespace

int GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    const QVariant value = ReadValue(section, entry);
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    const QVariant value = ReadValue(section, entry);
    return value.isValid() ? value.toString() : defaultValue;
}

QByteArray GetProfileBinary(const QString& section, const QString& entry,
                            const QByteArray& defaultValue)
{
    const QVariant value = ReadValue(section, entry);
    return value.isValid() ? value.toByteArray() : defaultValue;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return WriteValue(section, entry, QString::number(value));
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return WriteValue(section, entry, value);
}

bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    return WriteValue(section, entry, value);
}

bool DeleteProfileValue(const QString& section, const QString& entry)
{
    QMutexLocker lock(&g_profileMutex);
    bool existed = false;
    Change([&](IniSettings& values) {
        existed = values.Remove(ValuePath(values, section, entry));
        return existed;
    });
    return existed;
}

bool DeleteProfileSection(const QString& section)
{
    QMutexLocker lock(&g_profileMutex);
    bool existed = false;
    Change([&](IniSettings& values) {
        const QString path = SectionPath(values, section);
        existed = !path.isEmpty() && values.Remove(path);
        return existed;
    });
    return existed;
}

QStringList GetProfileEntries(const QString& section)
{
    QMutexLocker lock(&g_profileMutex);
    Refresh();
    const IniSettings& values = TheStore().values;
    return values.ChildKeys(SectionPath(values, section));
}

unsigned long long ProfileChangeCount()
{
    QMutexLocker lock(&g_profileMutex);
    Refresh();
    return g_changeCount;
}

QString ProfileFilePath()
{
    const QString folder = g_profileFolder.isEmpty() ? DefaultFolder() : g_profileFolder;
    return folder + '/' + kProfileApplication + ".ini";
}

void SetProfileFolder(const QString& folder)
{
    QMutexLocker lock(&g_profileMutex);
    g_profileFolder = folder;
    ++g_changeCount;
    TheStore().loaded = false;
    TheStore().batchChanged = false;
}

ProfileSaveFailureHandler SetProfileSaveFailureHandler(ProfileSaveFailureHandler handler)
{
    QMutexLocker lock(&g_profileMutex);
    g_saveFailing = false;
    return std::exchange(g_saveFailureHandler, std::move(handler));
}

void BeginProfileWriteBatch()
{
    QMutexLocker lock(&g_profileMutex);
    ++TheStore().batchDepth;
}

bool EndProfileWriteBatch()
{
    QMutexLocker lock(&g_profileMutex);
    Store& store = TheStore();
    if (--store.batchDepth > 0 || !store.batchChanged) return true;
    return WriteOut();
}
