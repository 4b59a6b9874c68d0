// fuzz/FuzzSupport.cpp — see FuzzSupport.h.
#include "FuzzSupport.h"

#include "platform/messages/MessageBox.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

QString FuzzFolder()
{
    static const QString folder = [] {
        const QString path =
            QDir::tempPath() + QStringLiteral("/wavor-fuzz-%1").arg(qint64(::getpid()));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

QString WriteFuzzInput(const uint8_t* data, size_t size, const char* name)
{
    const QString path = FuzzFolder() + "/" + QString::fromLatin1(name);
    QFile file(path);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    FuzzCheck(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
              "scratch file is written");
    return path;
}

void WriteFuzzSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    FuzzCheck(
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
        "a seed is written");
}

namespace {

class SilentMessages final : public IMessageBoxHandler {
public:
    int Show(const MessageRequest&) override { return Msg::IdNo; }
};

}  // namespace

void SilenceMessageBoxes()
{
    static SilentMessages handler;
    SetMessageBoxHandler(&handler);
}

void FuzzCheck(bool holds, const char* property)
{
    if (holds) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", property);
    std::abort();
}
