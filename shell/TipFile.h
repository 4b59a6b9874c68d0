// shell/TipFile.h — the tips text file read one tip at a time. Every line whose first character
// is a blank, a tab, a line end or ';' is skipped; every other line is one tip, kept as read
// (its line end included; CR LF reads as LF). A line longer than kPieceChars characters is read in
// pieces, each a line of its own. At the end of the file reading starts again at the first tip; a
// file without any tip line gives an empty tip after one pass instead of searching for ever.
#pragma once
#include <QFile>
#include <QString>

#include <cstdint>

class CTipFile {
public:
    static constexpr int kPieceChars = 999;
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;  // a larger file is no tips file
    enum class Read { kTip, kNoTip, kSeekFailed };

    // Opens the file for reading; false when it cannot be opened, is no regular file or is larger
    // than kMaxFileBytes.
    bool Open(const QString& path);
    bool IsOpen() const { return m_file.isOpen(); }

    // The file's creation time (its modification time where the file system keeps none) in the
    // C library's ctime layout, trailing white space removed: "Tue Dec 15 11:07:39 2026".
    QString TimeStamp() const;

    // Moves to a byte offset from the start; false when the file cannot be positioned there.
    bool Seek(int64_t offset);
    int64_t Offset() const { return m_file.pos(); }

    // Reads the next tip into `tip` (empty unless kTip).
    Read Next(QString& tip);

private:
    // One line or piece of at most kPieceChars characters; false at the end of the file.
    bool ReadPiece(QByteArray& piece);
    static bool IsTipLine(const QByteArray& piece);

    QFile m_file;
    QString m_path;  // the file's name, as opened
};
