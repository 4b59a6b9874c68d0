// tests/support/FileHelpers.cpp — whole-file reads and writes for test fixtures and checks.
#include "FileHelpers.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QtEndian>

// Reads and writes whole files in one go, and finds a wave's samples by walking the chunks of such
// a read.
QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadFileText(const QString& path)
{
    return QString::fromUtf8(ReadFileBytes(path));
}

QByteArray DataBytes(const QString& path)
{
    const QByteArray file = ReadFileBytes(path);
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const uint32_t size = qFromLittleEndian<uint32_t>(file.constData() + at + 4);
        if (file.mid(at, 4) == "data") return file.mid(at + 8, qsizetype(size));
        // Chunks start at even offsets: after a 5-byte chunk at 12 the next is at 12 + 8 + 5 + 1 =
        // 26.
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return {};
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}
