// library/TuneDbFile.cpp — the database file: its XML text written out in one pass (the layout
// an XML document built element by element gives, line ends and all) and written once to a new
// work file beside the database; only when that file is whole does the old database
// (when larger than 400 bytes) become the backup and the new file take its name. A failed
// save therefore leaves both the database and its backup as they were.
#include "TuneDb.h"

#include "XmlDoc.h"
#include "XmlText.h"

#include "engine/FileRangeCopy.h"
#include "engine/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

constexpr qint64 kBackupAbove = 400;  // bytes: smaller databases are simply replaced

// The children of a "Tune", in file order.
enum class Field { Text, Int32, Int64 };
struct TuneField {
    const char* name;
    Field kind;
    QString TUNERECORD::*text;
    int32_t TUNERECORD::*int32;
    int64_t TUNERECORD::*int64;
};
// clang-format off
const TuneField kTuneFields[] = {
    {"Title",      Field::Text,  &TUNERECORD::Title,    nullptr,               nullptr},
    {"Path",       Field::Text,  &TUNERECORD::Path,     nullptr,               nullptr},
    {"FileName",   Field::Text,  &TUNERECORD::FileName, nullptr,               nullptr},
    {"FileSize",   Field::Int64, nullptr,               nullptr,               &TUNERECORD::FileSize},
    {"Type",       Field::Text,  &TUNERECORD::Type,     nullptr,               nullptr},
    {"Album",      Field::Text,  &TUNERECORD::Album,    nullptr,               nullptr},
    {"Artist",     Field::Text,  &TUNERECORD::Artist,   nullptr,               nullptr},
    {"Genre",      Field::Text,  &TUNERECORD::Genre,    nullptr,               nullptr},
    {"Year",       Field::Int32, nullptr,               &TUNERECORD::Year,       nullptr},
    {"TrackNum",   Field::Int32, nullptr,               &TUNERECORD::TrackNum,   nullptr},
    {"AlbumNum",   Field::Int32, nullptr,               &TUNERECORD::AlbumNum,   nullptr},
    {"SampleRate", Field::Int32, nullptr,               &TUNERECORD::SampleRate, nullptr},
    {"Bits",       Field::Int32, nullptr,               &TUNERECORD::Bits,       nullptr},
    {"Length",     Field::Int64, nullptr,               nullptr,               &TUNERECORD::Length},
    {"Modified",   Field::Int64, nullptr,               nullptr,               &TUNERECORD::Modified},
    {"Added",      Field::Int64, nullptr,               nullptr,               &TUNERECORD::Added},
};
// clang-format on

// One child element and its line end: "<Name>text</Name>", or "<Name/>" when the text is empty.
void AppendElement(std::string& out, std::string_view name, std::string_view text)
{
    out += '<';
    out += name;
    if (text.empty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += ">\r\n";
}

void AppendField(std::string& out, const TUNERECORD& r, const TuneField& f)
{
    switch (f.kind) {
        case Field::Text: {
            const QByteArray utf8 = (r.*f.text).toUtf8();
            const std::string_view text(utf8.constData(), size_t(utf8.size()));
            AppendElement(out, f.name, xml::EscapeXmlText(text));
            return;
        }
        case Field::Int32:
            AppendElement(out, f.name, std::to_string(r.*f.int32));
            return;
        case Field::Int64:
            AppendElement(out, f.name, std::to_string(r.*f.int64));
            return;
    }
}

// A decimal number, 0 when the text is none (the C locale, whatever the user's).
void SetField(TUNERECORD& r, const TuneField& f, const QString& text)
{
    bool ok = false;
    switch (f.kind) {
        case Field::Text:
            r.*f.text = text;
            break;
        case Field::Int32: {
            const int value = text.trimmed().toInt(&ok);
            r.*f.int32 = ok ? value : 0;
            break;
        }
        case Field::Int64: {
            const qlonglong value = text.trimmed().toLongLong(&ok);
            r.*f.int64 = ok ? value : 0;
            break;
        }
    }
}

int ReadInt(CXmlDoc& doc, const char* name)
{
    if (!doc.FindChildElement(name)) return 0;
    bool ok = false;
    const int value = doc.GetData().trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The old database as the backup: a hidden work file beside the backup name (WorkFiles.h: what
// a killed save leaves is removed at the next start) holding a link to it, or a copy where the
// file system has no links, renamed over the backup name, so that the database itself is never
// moved away.
// 0, or the system's reason (errno) why the backup could not be made.
int MakeBackup(const QString& path, const QString& backup)
{
    WorkFile staging;
    const bool staged =
        staging.CreateLinkTo(backup, path) || (staging.Create(backup) && staging.CopyFrom(path));
    if (staged && staging.ReplaceTarget(false)) return 0;
    return staging.Error() != 0 ? staging.Error() : EIO;
}

// The folder with its parents; 0, or the system's reason why it could not be made.
int MakeFolder(const QString& folder)
{
    errno = 0;
    if (QDir().mkpath(folder)) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace

QString CTuneDb::DatabasePathIn(const QString& folder)
{
    return QDir::cleanPath(
        QFileInfo(folder + QLatin1Char('/') + QLatin1String(kFileName)).absoluteFilePath());
}

int CTuneDb::Load(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    m_bLoadRefused = QFileInfo::exists(file);  // until the file has proved loadable
    CXmlDoc doc;
    if (!doc.LoadFile(file)) return 0;
    if (!doc.FindElement("OVTunedb")) return 0;
    m_strPath = file;
    if (doc.GetAttribute("dbVersion") != QLatin1String("1.0")) return 0;
    m_bLoadRefused = false;
    const int32_t root = doc.CurrentPosition();
    doc.EnterElement();
    if (doc.FindElement("Sort")) {
        const int32_t sort = doc.CurrentPosition();
        m_nSortDir = ReadInt(doc, "Dir");
        doc.SetPosition(root, sort, 0);
        m_nSortCol = ReadInt(doc, "Col");
    }
    doc.SetPosition(root, 0, 0);
    TUNERECORD record;
    while (doc.FindElement("Tune")) {
        record.Clear();
        for (const TuneField& f : kTuneFields)
            if (doc.FindChildElement(f.name)) SetField(record, f, doc.GetData());
        Append(record);
    }
    return GetRecordCount();
}

// The declaration, the root with its attributes, the sort and one "Tune" per record (its id the
// record's place), each element on a line of its own ending in CR LF.
std::string CTuneDb::DocumentText() const
{
    std::string out;
    out.reserve(m_Library.size() * 512 + 256);
    out +=
        "<?xml version=\"1.0\"?>"
        "<OVTunedb searchable=\"1\" dbVersion=\"1.0\" ProgramVersion=\"6.5\">\r\n<Sort>\r\n";
    AppendElement(out, "Dir", std::to_string(m_nSortDir));
    AppendElement(out, "Col", std::to_string(m_nSortCol));
    out += "</Sort>\r\n";
    for (size_t i = 0; i < m_Library.size(); ++i) {
        out += "<Tune id=\"" + std::to_string(int32_t(i)) + "\">\r\n";
        for (const TuneField& f : kTuneFields) AppendField(out, m_Library[i], f);
        out += "</Tune>\r\n";
    }
    out += "</OVTunedb>\r\n";
    return out;
}

bool CTuneDb::Save(const QString& path, int* error)
{
    const int failure = WriteFile(path);
    if (error) *error = failure;
    return failure == 0;
}

int CTuneDb::WriteFile(const QString& path)
{
    if (path.isEmpty()) return ENOENT;
    const QString file = QFileInfo(path).absoluteFilePath();
    const std::string text = DocumentText();
    m_strPath = file;

    // A library folder nobody has used yet (a new account's default) is made on the first save.
    if (const int error = MakeFolder(QFileInfo(file).absolutePath())) return error;
    // The new text goes into a hidden work file beside the database, which takes its name only
    // when whole and on the disk.
    WorkFile fresh;
    if (!fresh.Create(file)) return fresh.Error();
    if (const int error =
            FileRangeCopy::Write(fresh.Descriptor(), text.data(), int64_t(text.size())))
        return error;
    const QFileInfo old(file);
    if (old.exists() && old.size() > kBackupAbove) {
        const QString backup =
            QDir(old.absolutePath()).filePath(old.completeBaseName() + QStringLiteral(".bak.xml"));
        if (const int error = MakeBackup(file, backup)) return error;
    }
    if (fresh.ReplaceTarget()) return 0;
    return fresh.Error() != 0 ? fresh.Error() : EIO;
}
