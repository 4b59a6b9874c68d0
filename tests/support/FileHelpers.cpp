// tests/support/FileHelpers.cpp — whole-file reads and writes for test fixtures and checks.
#include "FileHelpers.h"

#include <gtest/gtest.h>
#include <QFile>

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadFileText(const QString& path)
{
    return QString::fromUtf8(ReadFileBytes(path));
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}
