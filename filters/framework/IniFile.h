// filters/framework/IniFile.h — a small INI file editor with the rules of the classic private
// profile files: "[section]" headers and "key=value" lines, names compared ignoring case,
// values read without surrounding blanks (and one pair of surrounding quotes), lines starting
// with ';' are comments. Changing a value rewrites only its line; a new key goes after the last
// line of its section, a new section at the end. Everything else (other sections and keys,
// comments, their order and the file's line ends) stays as it was.
// Files are written as UTF-8 to a new file renamed over the old one; a stored file that is not
// valid UTF-8 is read as Windows-1252.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class IniFile {
public:
    // The largest file read: a preset is a few kilobytes.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;

    // Reads the file; a missing file gives an empty document. False when the file exists but
    // cannot be read, is no regular file or is larger than kMaxFileBytes (the document is then
    // empty).
    bool Load(const QString& path);
    // Writes the document; false when the file cannot be written.
    bool Save(const QString& path) const;

    void SetText(const QString& text);
    QString Text() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // A line break in a value becomes a blank; false (nothing changed) for a section or key
    // name holding a line break.
    bool SetValue(const QString& section, const QString& key, const QString& value);
    QStringList Sections() const;

private:
    struct Span {
        int header = -1;  // line of the section header
        int end = 0;      // one past the section's last line
    };
    std::optional<Span> FindSection(const QString& section) const;
    int FindKey(const Span& span, const QString& key) const;

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
};

// Text of a stored file: UTF-8 when valid (a leading byte-order mark dropped), else
// Windows-1252.
QString DecodeStoredText(const QByteArray& bytes);
