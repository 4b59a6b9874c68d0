// dxadapter/Registry.cpp — the key store over QSettings. Names are percent-escaped before they
// reach QSettings (which would read '/' as a level and drop an empty name), and values carry
// their type in front: "b:" base64 bytes, "s:" text, "i:" a decimal integer (C locale).
#include "Registry.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

QMutex g_registryLock;  // one file operation at a time
QMutex g_folderLock;    // the two folders; taken inside g_registryLock, never around it
QString g_registryFolder;
QString g_dataFolder;

constexpr const char* kRegistryDefaultName = "@";  // the key's default (empty) value name

QString RegistryEscape(const QString& name)
{
    if (name.isEmpty()) return QLatin1String(kRegistryDefaultName);
    return QString::fromLatin1(QUrl::toPercentEncoding(name, " {}()-_.~:"));
}

QString RegistryUnescape(const QString& stored)
{
    if (stored == QLatin1String(kRegistryDefaultName)) return QString();
    return QUrl::fromPercentEncoding(stored.toLatin1());
}

const char* RegistryHiveGroup(RegistryHive hive)
{
    return hive == RegistryHive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// The stored spelling among `stored` of an unescaped name, ignoring case; else its escape.
QString RegistryMatch(const QStringList& stored, const QString& name)
{
    for (const QString& s : stored)
        if (RegistryUnescape(s).compare(name, Qt::CaseInsensitive) == 0) return s;
    return RegistryEscape(name);
}

QStringList RegistryLevels(const QString& path)
{
    QString p = path;
    return p.replace('/', '\\').split('\\', Qt::SkipEmptyParts);
}

// Enters the hive and every level of the path; false when a level is missing and !create.
bool RegistryEnter(QSettings& s, RegistryHive hive, const QString& path, bool create, int* depth)
{
    s.beginGroup(QLatin1String(RegistryHiveGroup(hive)));
    *depth = 1;
    for (const QString& level : RegistryLevels(path)) {
        const QString group = RegistryMatch(s.childGroups(), level);
        if (!create && !s.childGroups().contains(group)) return false;
        s.beginGroup(group);
        ++*depth;
    }
    return true;
}

void RegistryLeave(QSettings& s, int depth)
{
    while (depth-- > 0) s.endGroup();
}

RegistryValue RegistryDecode(const QString& stored)
{
    RegistryValue v;
    const QString body = stored.mid(2);
    if (stored.startsWith(QLatin1String("b:"))) {
        v.type = RegistryValue::Binary;
        v.bytes = QByteArray::fromBase64(body.toLatin1());
    } else if (stored.startsWith(QLatin1String("s:"))) {
        v.type = RegistryValue::Text;
        v.text = body;
    } else if (stored.startsWith(QLatin1String("i:"))) {
        bool ok = false;
        v.integer = body.toInt(&ok);
        v.type = ok ? RegistryValue::Integer : RegistryValue::Missing;
    }
    return v;
}

QSettings RegistryOpen()
{
    return QSettings(RegistryFilePath(), QSettings::IniFormat);
}

}  // namespace

TRegistryKey::TRegistryKey(RegistryHive hive, QString path) : m_hive(hive), m_path(std::move(path))
{
}

bool TRegistryKey::Exists() const
{
    QMutexLocker hold(&g_registryLock);
    QSettings s = RegistryOpen();
    int depth = 0;
    const bool found = RegistryEnter(s, m_hive, m_path, false, &depth) &&
                       !(s.childKeys().isEmpty() && s.childGroups().isEmpty());
    RegistryLeave(s, depth);
    return found;
}

QStringList TRegistryKey::ValueNames() const
{
    QMutexLocker hold(&g_registryLock);
    QSettings s = RegistryOpen();
    int depth = 0;
    QStringList names;
    if (RegistryEnter(s, m_hive, m_path, false, &depth))
        for (const QString& key : s.childKeys()) names << RegistryUnescape(key);
    RegistryLeave(s, depth);
    return names;
}

RegistryValue TRegistryKey::Read(const QString& name) const
{
    QMutexLocker hold(&g_registryLock);
    QSettings s = RegistryOpen();
    int depth = 0;
    RegistryValue v;
    if (RegistryEnter(s, m_hive, m_path, false, &depth)) {
        const QString key = RegistryMatch(s.childKeys(), name);
        if (s.contains(key)) v = RegistryDecode(s.value(key).toString());
    }
    RegistryLeave(s, depth);
    return v;
}

bool TRegistryKey::Write(const QString& name, const QString& encoded)
{
    QMutexLocker hold(&g_registryLock);
    QSettings s = RegistryOpen();
    int depth = 0;
    RegistryEnter(s, m_hive, m_path, true, &depth);
    s.setValue(RegistryMatch(s.childKeys(), name), encoded);
    RegistryLeave(s, depth);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool TRegistryKey::WriteBinary(const QString& name, const QByteArray& bytes)
{
    return Write(name, QLatin1String("b:") + QString::fromLatin1(bytes.toBase64()));
}

bool TRegistryKey::WriteText(const QString& name, const QString& text)
{
    return Write(name, QLatin1String("s:") + text);
}

bool TRegistryKey::WriteInteger(const QString& name, int value)
{
    return Write(name, QLatin1String("i:") + QString::number(value));
}

bool TRegistryKey::DeleteValue(const QString& name)
{
    QMutexLocker hold(&g_registryLock);
    QSettings s = RegistryOpen();
    int depth = 0;
    bool existed = false;
    if (RegistryEnter(s, m_hive, m_path, false, &depth)) {
        const QString key = RegistryMatch(s.childKeys(), name);
        existed = s.contains(key);
        s.remove(key);
    }
    RegistryLeave(s, depth);
    if (!existed) return true;
    s.sync();
    return s.status() == QSettings::NoError;
}

bool TRegistryKey::DeleteKey()
{
    QMutexLocker hold(&g_registryLock);
    QSettings s = RegistryOpen();
    QStringList levels = RegistryLevels(m_path);
    if (levels.isEmpty()) return false;
    const QString last = levels.takeLast();
    int depth = 0;
    bool existed = false;
    if (RegistryEnter(s, m_hive, levels.join('\\'), false, &depth)) {
        const QString group = RegistryMatch(s.childGroups(), last);
        existed = s.childGroups().contains(group);
        if (existed) s.remove(group);
    }
    RegistryLeave(s, depth);
    if (!existed) return true;
    s.sync();
    return s.status() == QSettings::NoError;
}

QString RegistryFilePath()
{
    QMutexLocker hold(&g_folderLock);
    const QString folder =
        !g_registryFolder.isEmpty()
            ? g_registryFolder
            : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QLatin1String("/Orvane Studios");
    return folder + QLatin1String("/DirectShow.ini");
}

void SetRegistryFolder(const QString& folder)
{
    QMutexLocker hold(&g_folderLock);
    g_registryFolder = folder;
}

QString LibraryDataFolder()
{
    QMutexLocker hold(&g_folderLock);
    if (!g_dataFolder.isEmpty()) return g_dataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String("/Orvane Studios/Tarsel75");
}

void SetLibraryDataFolder(const QString& folder)
{
    QMutexLocker hold(&g_folderLock);
    g_dataFolder = folder;
}
