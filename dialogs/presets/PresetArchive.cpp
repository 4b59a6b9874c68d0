// dialogs/presets/PresetArchive.cpp — preset archives over libzip.
#include "PresetArchive.h"
#include "PluginNodeChains.h"

#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// An archive from outside is read from a descriptor of the one opener of outside files (a pipe
// named *.zip would hold libzip's open). One to be changed is opened by libzip by name, as it
// writes the new archive beside it; an existing one must then be a regular file.
ArchivePtr ArchiveOpen(const QString& path, int flags)
{
    int error = 0;
    if ((flags & ZIP_RDONLY) != 0) {
        const int fd = riff::OpenRegularFile(path);
        if (fd < 0) return nullptr;
        zip_t* archive = zip_fdopen(fd, flags, &error);  // closes fd when it opens
        if (!archive) ::close(fd);
        return ArchivePtr(archive);
    }
    riff::OpenRefusal refusal = riff::OpenRefusal::Opened;
    const int fd = riff::OpenRegularFile(path, 0, &refusal);
    if (fd >= 0) ::close(fd);
    if (refusal != riff::OpenRefusal::Opened && refusal != riff::OpenRefusal::Missing)
        return nullptr;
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

// A folder or a link is no preset, whatever its name says. A mode without a file type (Python's
// zipfile writes permissions alone) is a plain file.
bool ArchiveIsPlainFile(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX) return true;
    const mode_t mode = mode_t(attributes >> 16);
    return (mode & S_IFMT) == 0 || S_ISREG(mode);
}

// Adds (or replaces) an entry holding the bytes, marked as a plain file readable by all; the
// bytes are copied by libzip, so they may go before the commit.
bool ArchiveAddBytes(zip_t* archive, const QString& entry, const QByteArray& bytes)
{
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    if (!source) return false;
    if (zip_source_begin_write(source) != 0 ||
        zip_source_write(source, bytes.constData(), zip_uint64_t(bytes.size())) != bytes.size() ||
        zip_source_commit_write(source) != 0) {
        zip_source_free(source);
        return false;
    }
    const zip_int64_t index = zip_file_add(archive, entry.toUtf8().constData(), source,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(S_IFREG | 0644) << 16) == 0;
}

// The plain file of the first name found (either separator may have been written); -1 if none.
zip_int64_t ArchiveLocate(zip_t* archive, const QStringList& names)
{
    for (const QString& entry : names) {
        const zip_int64_t index =
            zip_name_locate(archive, entry.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        if (index >= 0 && ArchiveIsPlainFile(archive, zip_uint64_t(index))) return index;
    }
    return -1;
}

// An entry's bytes, at most CPresetArchive::kMaxPresetBytes (a larger one, a bomb or no preset,
// is refused while inflating); false when it cannot be read whole.
bool ArchiveRead(zip_t* archive, zip_int64_t index, QByteArray& bytes)
{
    zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!entry) return false;
    char piece[8192];
    bool ok = true;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, piece, sizeof piece);
        if (read < 0) ok = false;
        if (read <= 0) break;
        bytes.append(piece, qsizetype(read));
        if (bytes.size() > CPresetArchive::kMaxPresetBytes) {
            ok = false;
            break;
        }
    }
    zip_fclose(entry);
    return ok;
}

// Whether an entry is a plug-in node chain of the preset (any preset of the section, name empty).
bool ArchiveIsNodeChainOf(const QString& entry, const QString& section, const QString& name)
{
    QString preset;
    int node = 0;
    return section == PluginNodeChains::kSection &&
           PluginNodeChains::ParseEntryName(entry, preset, node) &&
           (name.isEmpty() || preset == name);
}

// Deletes the node chain entries of the preset (of every preset of the section, name empty).
bool ArchiveDeleteNodeChains(zip_t* archive, const QString& section, const QString& name)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (raw && ArchiveIsNodeChainOf(QString::fromUtf8(raw), section, name) &&
            zip_delete(archive, zip_uint64_t(i)) != 0)
            return false;
    }
    return true;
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
    return section + u'/' + name + QStringLiteral(".pst");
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
    static const QByteArray kMarker("[Wavor]\nPresetArchive=1\n");
    if (!ArchiveAddBytes(archive.get(), QString::fromLatin1(kMarkerEntry), kMarker)) return false;
    return ArchiveCommit(archive);
}

bool CPresetArchive::AddPreset(const QString& path, const QString& root, const QString& section,
                               const QString& name)
{
    if (!ArchivePlainComponent(section) || !ArchivePlainComponent(name)) return false;
    const QString preset = QDir(root).filePath(section + u'/' + name + QStringLiteral(".pst"));
    QFile file;
    if (!riff::OpenRegularFile(file, preset, kMaxPresetBytes)) return false;
    const QByteArray bytes = riff::ReadAtMost(file, kMaxPresetBytes);
    ArchivePtr archive = ArchiveOpen(path, 0);
    if (!archive) return false;
    // The preset, written as "section/name.pst", replaces both spellings of its entry.
    const zip_int64_t old =
        ArchiveLocate(archive.get(), {section + u'\\' + name + QStringLiteral(".pst")});
    if (old >= 0 && zip_delete(archive.get(), zip_uint64_t(old)) != 0) return false;
    if (!ArchiveAddBytes(archive.get(), EntryName(section, name), bytes)) return false;
    // A multi-filter preset takes its plug-in nodes' chains along, as they are now.
    if (section == PluginNodeChains::kSection) {
        if (!ArchiveDeleteNodeChains(archive.get(), section, name)) return false;
        for (const PluginNodeChains::Image& chain : PluginNodeChains::Read(name))
            if (!ArchiveAddBytes(archive.get(), PluginNodeChains::EntryName(name, chain.node),
                                 chain.bytes))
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
    if (!ArchiveDeleteNodeChains(archive.get(), section, name)) return false;
    return ArchiveCommit(archive);
}

bool CPresetArchive::Extract(const QString& path, const QString& root, const QString& section,
                             const QString& name)
{
    if (!ArchivePlainComponent(section) || !ArchivePlainComponent(name)) return false;
    ArchivePtr archive = ArchiveOpen(path, ZIP_RDONLY);
    if (!archive) return false;
    const zip_int64_t index = ArchiveLocate(
        archive.get(), {EntryName(section, name), section + u'\\' + name + QStringLiteral(".pst")});
    QByteArray bytes;
    if (index < 0 || !ArchiveRead(archive.get(), index, bytes)) return false;
    // The plug-in nodes' chains go into the library's store before the preset that names them.
    if (section == PluginNodeChains::kSection) {
        for (int node = 1; node <= PluginNodeChains::kMaxNode; ++node) {
            const QString entry = PluginNodeChains::EntryName(name, node);
            const zip_int64_t at =
                ArchiveLocate(archive.get(), {entry, QString(entry).replace(u'/', u'\\')});
            PluginNodeChains::Image chain{node, {}};
            if (at < 0) continue;
            if (!ArchiveRead(archive.get(), at, chain.bytes) ||
                !PluginNodeChains::Write(name, chain))
                return false;
        }
    }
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
