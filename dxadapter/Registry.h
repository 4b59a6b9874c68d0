// dxadapter/Registry.h — the library's own keys ("Software\DirectShow\...") kept in an INI file of
// their own beside the program's settings: "<config folder>/Orvane Studios/DirectShow.ini", one
// group per hive. Key and value names are compared ignoring case (the first spelling written is
// kept); value names are escaped, so '/', '\' and the empty default name are stored safely. A
// value is binary (a registry binary value), text (a registry string) or an integer. Every call
// opens the file, so all engines of a process share one store; calls are serialised.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

enum class RegistryHive { CurrentUser, LocalMachine };

struct RegistryValue {
    enum Type { Missing, Binary, Text, Integer } type = Missing;
    QByteArray bytes;  // Binary
    QString text;      // Text
    int integer = 0;   // Integer
};

class TRegistryKey {
public:
    // A key path with '\' between levels, such as "Software\DirectShow\Chains".
    TRegistryKey(RegistryHive hive, QString path);

    bool Exists() const;  // has a value or a sub-key
    QStringList ValueNames() const;
    RegistryValue Read(const QString& name) const;
    // Each write is true when the value was stored and the file written.
    bool WriteBinary(const QString& name, const QByteArray& bytes);
    bool WriteText(const QString& name, const QString& text);
    bool WriteInteger(const QString& name, int value);
    bool DeleteValue(const QString& name);
    // Removes the key with every value and sub-key; true when the file was written.
    bool DeleteKey();

private:
    bool Write(const QString& name, const QString& encoded);
    RegistryHive m_hive;
    QString m_path;
};

// The store's file. SetRegistryFolder puts it in another folder (tests); empty restores the
// default.
QString RegistryFilePath();
void SetRegistryFolder(const QString& folder);
// Where preset and chain files and the plug-in cache go: the user's data folder of the program
// ("<data folder>/Orvane Studios/Tarsel75"), unless set.
QString LibraryDataFolder();
void SetLibraryDataFolder(const QString& folder);
