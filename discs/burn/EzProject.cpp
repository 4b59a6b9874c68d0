// discs/burn/EzProject.cpp — the burn project and its archive format.
#include "EzProject.h"

#include "engine/PathHelpers.h"
#include "platform/riff/RegularFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

void WriteArchiveString(QDataStream& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const qsizetype n = bytes.size();
    if (n < 0xFF) {
        out << quint8(n);
    } else if (n < 0xFFFE) {
        out << quint8(0xFF) << quint16(n);
    } else {
        out << quint8(0xFF) << quint16(0xFFFF) << quint32(n);
    }
    out.writeRawData(bytes.constData(), int(n));
}

QString ReadArchiveString(QDataStream& in)
{
    quint8 b = 0;
    in >> b;
    quint32 n = b;
    if (b == 0xFF) {
        quint16 w = 0;
        in >> w;
        n = w;
        if (w == 0xFFFF) in >> n;
    }
    if (in.status() != QDataStream::Ok) return {};
    QByteArray bytes;
    // Read in slices so that a forged length cannot ask for gigabytes at once.
    while (bytes.size() < qsizetype(n) && in.status() == QDataStream::Ok) {
        const int want = int(std::min<quint32>(n - quint32(bytes.size()), 65536));
        QByteArray part(want, '\0');
        if (in.readRawData(part.data(), want) != want)
            in.setStatus(QDataStream::ReadPastEnd);
        else
            bytes += part;
    }
    return QString::fromUtf8(bytes);
}

CProjectFileEntry::CProjectFileEntry(const QString& path)
    : m_title(FileTitleOf(path)), m_path(CollapseDoubleBackslashes(path))
{
}

void CProjectFileEntry::Serialize(QDataStream& archive, bool storing)
{
    if (storing) {
        for (const QString* s : {&m_title, &m_secondText, &m_path, &m_fourthText})
            WriteArchiveString(archive, *s);
        archive << qint32(m_number);
        for (bool f : m_flags) archive << quint8(f ? 1 : 0);
        return;
    }
    for (QString* s : {&m_title, &m_secondText, &m_path, &m_fourthText})
        *s = ReadArchiveString(archive);
    qint32 number = 0;
    archive >> number;
    m_number = number;
    for (bool& f : m_flags) {
        quint8 b = 0;
        archive >> b;
        f = b != 0;
    }
}

int CEzProject::Clear()
{
    m_entries.clear();
    m_title.clear();
    return 0;
}

int CEzProject::AddFile(const QString& path)
{
    m_entries.push_back(std::make_unique<CProjectFileEntry>(path));
    return int(m_entries.size()) - 1;
}

void CEzProject::Serialize(QDataStream& archive, bool storing)
{
    if (storing) {
        WriteArchiveString(archive, m_title);
        archive << quint32(m_entries.size());
        for (const auto& e : m_entries) e->Serialize(archive, true);
        return;
    }
    m_entries.clear();
    m_title = ReadArchiveString(archive);
    quint32 count = 0;
    archive >> count;
    for (quint32 i = 0; i < count && archive.status() == QDataStream::Ok; ++i) {
        auto entry = std::make_unique<CProjectFileEntry>();
        entry->Serialize(archive, false);
        if (archive.status() == QDataStream::Ok) m_entries.push_back(std::move(entry));
    }
}

int CEzProject::Save(const QString& path) const
{
    if (path.isEmpty()) return 1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    WriteArchiveString(out, QString::fromLatin1(kSignature));
    const_cast<CEzProject*>(this)->Serialize(out, true);
    if (out.status() != QDataStream::Ok || !file.commit()) return 1;
    return 0;
}

bool CEzProject::Load(const QString& path)
{
    // A project names a few hundred files at most; a larger file is no project of ours.
    constexpr qint64 kMaxProjectBytes = qint64(16) << 20;
    QFile file;
    if (!riff::OpenRegularFile(file, path, kMaxProjectBytes)) return false;
    const QByteArray bytes = riff::ReadAtMost(file, kMaxProjectBytes);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    if (ReadArchiveString(in) != QLatin1String(kSignature)) return false;
    // Read into a fresh project: a file cut short leaves this one as it was, not half replaced.
    CEzProject read;
    read.Serialize(in, false);
    if (in.status() != QDataStream::Ok) return false;
    m_title = std::move(read.m_title);
    m_entries = std::move(read.m_entries);
    return true;
}
