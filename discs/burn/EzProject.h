// discs/burn/EzProject.h — the burn project: a titled list of files, written as a project file
// in the framework's archive form (little-endian integers; strings as a length prefix of one
// byte, or 0xFF and 16 bits, or 0xFF 0xFFFF and 32 bits, then the UTF-8 bytes). The audio CD
// burner rebuilds it from its track list after each edit and saves it.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QDataStream;

// Archive strings and integers, storing and loading. Load failures set the stream's status.
void WriteArchiveString(QDataStream& out, const QString& text);
QString ReadArchiveString(QDataStream& in);

class CProjectFileEntry {
public:
    CProjectFileEntry() = default;
    explicit CProjectFileEntry(const QString& path);  // built from a path
    void Serialize(QDataStream& archive, bool storing);

    QString m_title;       // the file's name without folder and extension
    QString m_secondText;  // always empty
    QString m_path;        // doubled separators collapsed
    QString m_fourthText;  // always empty
    int32_t m_number = 0;
    bool m_flags[5] = {};
};

class CEzProject {
public:
    static constexpr const char* kSignature = "{D2F91903-EA65-48bc-B4E0-6D82DF9D11E8}";

    int Clear();
    int AddFile(const QString& path);  // index of the new entry
    // 0 saved; 1 when the path is empty or the file cannot be created (nothing written). The
    // file is written beside its place and renamed over it.
    int Save(const QString& path) const;
    // Reads a project file (signature first); false when it is none or is cut short, and the
    // project is then left as it was.
    bool Load(const QString& path);
    void Serialize(QDataStream& archive, bool storing);

    QString m_title;
    std::vector<std::unique_ptr<CProjectFileEntry>> m_entries;
};
