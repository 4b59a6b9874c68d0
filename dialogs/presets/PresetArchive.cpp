// dialogs/presets/PresetArchive.cpp — preset archives over libzip.
#include "PresetArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

ArchivePtr ArchiveOpen(const QString& path, int flags)
{
    int error = 0;
    return ArchivePtr(zip_open(QFile::encodeName(path).constData(), flags, &error));
}

// Closes with the changes written in one go; false when writing failed (nothing changed).
bool ArchiveCommit(ArchivePtr& archive)
{
    zip_t* raw = archive.get();
    if (zip_close(raw) != 0) return false;
    (void)archive.release();
    return true;
}

bool ArchivePlainComponent(const QString& part)
{
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    for (const QChar c : part)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// A folder or a link is no preset, whatever its name says.
bool ArchiveIsPlainFile(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX) return true;
    const mode_t mode = mode_t(attributes >> 16);
    return mode == 0 || S_ISREG(mode);
}

bool ArchiveHidden(const QString& name)
{
    return name.startsWith(QLatin1String(CPresetArchive::kHiddenPrefix));
}

void ArchiveSortNames(CPresetArchive::Contents& contents)
{
    for (QStringList& names : contents) {
        names.removeDuplicates();
        names.sort(Qt::CaseInsensitive);
    }
}

}  // namespace

bool CPresetArchive::ParseEntryName(const QString& entry, QString& section, QString& name)
{
    QString text = entry;
    text.replace(u'/', u'\\');
    const QStringList parts = text.split(u'\\');
    if (parts.size() != 2) return false;
    const QString& file = parts[1];
    if (!file.endsWith(QLatin1String(".pst"), Qt::CaseInsensitive) || file.size() <= 4)
        return false;
    const QString stem = file.left(file.size() - 4);
    if (!ArchivePlainComponent(parts[0]) || !ArchivePlainComponent(stem)) return false;
    section = parts[0];
    name = stem;
    return true;
}

QString CPresetArchive::EntryName(const QString& section, const QString& name)
{
    return section + u'\\' + name + QStringLiteral(".pst");
}

bool CPresetArchive::List(const QString& path, Contents& contents)
{
    ArchivePtr archive = ArchiveOpen(path, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive) return false;
    contents.clear();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw || !ArchiveIsPlainFile(archive.get(), zip_uint64_t(i))) continue;
        QString section, name;
        if (!ParseEntryName(QString::fromUtf8(raw), section, name) || ArchiveHidden(name)) continue;
        contents[section] << name;
    }
    ArchiveSortNames(contents);
    return true;
}

bool CPresetArchive::Create(const QString& path)
{
    ArchivePtr archive = ArchiveOpen(path, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive) return false;
    static const char kMarker[] = "[Wavor]\nPresetArchive=1\n";
    zip_source_t* source = zip_source_buffer(archive.get(), kMarker, sizeof kMarker - 1, 0);
    if (!source || zip_file_add(archive.get(), kMarkerEntry, source, ZIP_FL_ENC_UTF_8) < 0) {
        if (source) zip_source_free(source);
        return false;
    }
    return ArchiveCommit(archive);
}

bool CPresetArchive::AddPreset(const QString& path, const QString& root, const QString& section,
                               const QString& name)
{
    if (!ArchivePlainComponent(section) || !ArchivePlainComponent(name)) return false;
    QFile file(QDir(root).filePath(section + u'/' + name + QStringLiteral(".pst")));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPresetBytes) return false;
    const QByteArray bytes = file.readAll();
    ArchivePtr archive = ArchiveOpen(path, 0);
    if (!archive) return false;
    // The bytes are copied by libzip: the buffer may go before the commit.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    if (!source) return false;
    if (zip_source_begin_write(source) != 0 ||
        zip_source_write(source, bytes.constData(), zip_uint64_t(bytes.size())) != bytes.size() ||
        zip_source_commit_write(source) != 0) {
        zip_source_free(source);
        return false;
    }
    const QByteArray entry = EntryName(section, name).toUtf8();
    if (zip_file_add(archive.get(), entry.constData(), source,
                     ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return ArchiveCommit(archive);
}

bool CPresetArchive::Remove(const QString& path, const QString& section, const QString& name)
{
    ArchivePtr archive = ArchiveOpen(path, 0);
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        QString entrySection, entryName;
        if (!raw || !ParseEntryName(QString::fromUtf8(raw), entrySection, entryName)) continue;
        if (entrySection != section || (!name.isEmpty() && entryName != name)) continue;
        if (zip_delete(archive.get(), zip_uint64_t(i)) != 0) return false;
    }
    return ArchiveCommit(archive);
}

bool CPresetArchive::Extract(const QString& path, const QString& root, const QString& section,
                             const QString& name)
{
    if (!ArchivePlainComponent(section) || !ArchivePlainComponent(name)) return false;
    ArchivePtr archive = ArchiveOpen(path, ZIP_RDONLY);
    if (!archive) return false;
    // Either separator may have been written; the first matching plain file is taken.
    zip_int64_t index = -1;
    for (const QString& entry :
         {EntryName(section, name), section + u'/' + name + QStringLiteral(".pst")}) {
        index = zip_name_locate(archive.get(), entry.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        if (index >= 0 && ArchiveIsPlainFile(archive.get(), zip_uint64_t(index))) break;
        index = -1;
    }
    if (index < 0) return false;
    zip_file_t* entry = zip_fopen_index(archive.get(), zip_uint64_t(index), 0);
    if (!entry) return false;
    QByteArray bytes;
    char piece[8192];
    bool ok = true;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, piece, sizeof piece);
        if (read < 0) ok = false;
        if (read <= 0) break;
        bytes.append(piece, qsizetype(read));
        if (bytes.size() > kMaxPresetBytes) {  // a bomb or no preset: refused while inflating
            ok = false;
            break;
        }
    }
    zip_fclose(entry);
    if (!ok) return false;
    const QString folder = QDir(root).filePath(section);
    if (!QDir().mkpath(folder)) return false;
    QSaveFile out(QDir(folder).filePath(name + QStringLiteral(".pst")));
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

CPresetArchive::Contents ListInstalledPresets(const QString& root)
{
    CPresetArchive::Contents contents;
    const QDir dir(root);
    for (const QString& section : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QStringList& names = contents[section];
        const QDir folder(dir.filePath(section));
        for (const QString& file : folder.entryList({QStringLiteral("*.pst")}, QDir::Files)) {
            const QString stem = file.left(file.lastIndexOf(u'.'));
            if (!ArchiveHidden(stem)) names << stem;
        }
    }
    ArchiveSortNames(contents);
    return contents;
}
