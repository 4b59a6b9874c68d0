// library/WmaTagFile.cpp — WMA attributes over TagLib's ASF file. A number stored as text or as
// a 32-bit value reads the same; names are compared ignoring case.
#include "WmaTagFile.h"

#include "TuneDb.h"

#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/tfilestream.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

QString ToQString(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

TagLib::String ToTagLib(const QString& text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// The leading decimal number of a text ("7", "7/12"), 0 for none.
int64_t DecimalValue(const QString& text)
{
    qsizetype end = 0;
    const QString trimmed = text.trimmed();
    while (end < trimmed.size() &&
           (trimmed[end].isDigit() || (end == 0 && trimmed[end] == QLatin1Char('-'))))
        ++end;
    return trimmed.left(end).toLongLong();
}

int64_t NumberOf(const TagLib::ASF::Attribute& a)
{
    switch (a.type()) {
        case TagLib::ASF::Attribute::UnicodeType:
            return DecimalValue(ToQString(a.toString()));
        case TagLib::ASF::Attribute::DWordType:
            return a.toUInt();
        case TagLib::ASF::Attribute::QWordType:
            return int64_t(a.toULongLong());
        case TagLib::ASF::Attribute::WordType:
            return a.toUShort();
        default:
            return 0;
    }
}

void ReadAttribute(const TagLib::String& name, const TagLib::ASF::Attribute& a, TUNERECORD& r)
{
    const QString key = ToQString(name);
    const auto is = [&key](const char* wanted) {
        return key.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
    };
    const bool text = a.type() == TagLib::ASF::Attribute::UnicodeType;
    if (is("Title") && text)
        r.Title = ToQString(a.toString());
    else if (is("Author") && text)
        r.Artist = ToQString(a.toString());
    else if (is("WM/AlbumTitle") && text)
        r.Album = ToQString(a.toString());
    else if (is("WM/Genre") && text)
        r.Genre = ToQString(a.toString());
    else if (is("WM/TrackNumber"))
        r.TrackNum = int32_t(NumberOf(a));
    else if (is("WM/Year") && text)
        r.Year = int32_t(DecimalValue(ToQString(a.toString())));
    else if (is("WM/AlbumSortOrder"))
        r.AlbumNum = int32_t(NumberOf(a));
}

// Some writers store the title and author a second time as attributes in the extended list
// (with names in other letter case); those copies get the new text too, so that every reader
// sees one title.
void SetExtendedCopies(TagLib::ASF::Tag& tag, const char* name, const QString& value)
{
    std::vector<TagLib::String> names;
    const TagLib::ASF::AttributeListMap& map = tag.attributeListMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (ToQString(it->first).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            names.push_back(it->first);
    for (const TagLib::String& n : names)
        tag.setAttribute(n, TagLib::ASF::Attribute(ToTagLib(value)));
}

// TagLib believes the record counts of the objects that list attributes (up to 65,535 in the
// extended content description, more in the metadata objects inside the header extension) and
// parses that many records off the end of the object: a few hundred crafted bytes kept a library
// scan busy for seconds and took hundreds of megabytes. A header whose objects do not fit it, or
// an object that cannot hold its count (six bytes at least an extended content attribute, twelve
// a metadata record), is no WMA file.
quint64 AsfU64(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// TagLib walks as many objects as the header's count says, from the end of the header's own
// fields on, whatever size the header claims: a 59-byte file whose header claimed 30 bytes and
// counted one object had it parse an extended content description of 65,535 records out of the
// bytes after the header, for seconds. Every object counted lies whole inside the header.
bool HeaderHoldsItsObjectCount(const QByteArray& header)
{
    qsizetype at = 30;
    for (quint32 count = qFromLittleEndian<quint32>(header.constData() + 24); count > 0; --count) {
        if (at + 24 > header.size()) return false;
        const quint64 size = AsfU64(header, at + 16);
        if (size < 24 || size > quint64(header.size() - at)) return false;
        at += qsizetype(size);
    }
    return true;
}

bool AsfObjectsFit(const QByteArray& header, qsizetype from, qsizetype to, int depth)
{
    if (depth == 0 && !HeaderHoldsItsObjectCount(header)) return false;
    static const QByteArray kExtendedContent =
        QByteArray::fromHex("40a4d0d207e3d21197f000a0c95ea850");
    static const QByteArray kHeaderExtension =
        QByteArray::fromHex("b503bf5f2ea9cf118ee300c00c205365");
    static const QByteArray kMetadata = QByteArray::fromHex("eacbf8c5af5b77488467aa8c44fa4cca");
    static const QByteArray kMetadataLibrary =
        QByteArray::fromHex("941c23449894d149a1411d134e457054");
    for (qsizetype at = from; at + 24 <= to;) {
        const quint64 size = AsfU64(header, at + 16);
        if (size < 24 || size > quint64(to - at)) return false;
        const QByteArray guid = header.mid(at, 16);
        if (guid == kExtendedContent) {
            if (size < 26) return false;
            const quint16 count = qFromLittleEndian<quint16>(header.constData() + at + 24);
            if (quint64(count) * 6 > size - 26) return false;
        } else if (guid == kMetadata || guid == kMetadataLibrary) {
            if (size < 26) return false;
            const quint16 count = qFromLittleEndian<quint16>(header.constData() + at + 24);
            if (quint64(count) * 12 > size - 26) return false;
        } else if (guid == kHeaderExtension && depth == 0) {
            // GUID, size, a reserved GUID and 16-bit field, then the nested objects' length.
            if (size < 46) return false;
            const quint32 length = qFromLittleEndian<quint32>(header.constData() + at + 42);
            if (quint64(length) > size - 46) return false;
            if (!AsfObjectsFit(header, at + 46, at + 46 + qsizetype(length), 1)) return false;
        }
        at += qsizetype(size);
    }
    return true;
}

// TagLib's stream over the regular file at path, opened by the one opener of outside files (a
// pipe named *.wma would hold TagLib's own open); null when refused.
std::unique_ptr<TagLib::FileStream> AsfStream(const QString& path, riff::Access access)
{
    const int fd = riff::OpenRegularFile(path, 0, nullptr, access);
    if (fd < 0) return nullptr;
    return std::make_unique<TagLib::FileStream>(fd, access == riff::Access::Read);  // owns fd
}

bool HeaderIsPlausible(const QString& path)
{
    static const QByteArray kHeader = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
    QFile file;
    if (!riff::OpenRegularFile(file, path)) return false;
    const QByteArray head = file.read(30);
    if (head.size() < 30 || !head.startsWith(kHeader)) return false;
    const quint64 headerSize = AsfU64(head, 16);
    if (headerSize < 30 || headerSize > quint64(file.size()) || headerSize > (quint64(1) << 26))
        return false;
    const QByteArray header = head + file.read(qint64(headerSize) - 30);
    return AsfObjectsFit(header, 30, header.size(), 0);
}

}  // namespace

bool ReadWmaAttributes(const QString& path, TUNERECORD& record)
{
    if (!HeaderIsPlausible(path)) return false;
    const std::unique_ptr<TagLib::FileStream> stream = AsfStream(path, riff::Access::Read);
    if (!stream) return false;
    TagLib::ASF::File file(stream.get());
    if (!file.isValid() || !file.tag()) return false;
    TagLib::ASF::Tag* tag = file.tag();
    if (!tag->title().isEmpty()) record.Title = ToQString(tag->title());
    if (!tag->artist().isEmpty()) record.Artist = ToQString(tag->artist());
    const TagLib::ASF::AttributeListMap& map = tag->attributeListMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!it->second.isEmpty()) ReadAttribute(it->first, it->second.front(), record);
    if (const TagLib::ASF::Properties* properties = file.audioProperties()) {
        // TagLib takes the preroll off the play time: a crafted preroll makes it negative.
        record.Length = std::max(0, properties->lengthInSeconds());
        // kbit/s from the file: a crafted one overflows an int when made bit/s.
        record.SampleRate = int32_t(std::clamp<int64_t>(int64_t(properties->bitrate()) * 1000, 0,
                                                        std::numeric_limits<int32_t>::max()));
    }
    record.FileSize = QFileInfo(path).size();
    return true;
}

bool WriteWmaAttributes(const QString& path, const TUNERECORD& record, unsigned keepTags)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isWritable()) return false;
    if (!HeaderIsPlausible(path)) return false;
    const std::unique_ptr<TagLib::FileStream> stream = AsfStream(path, riff::Access::ReadWrite);
    if (!stream) return false;
    TagLib::ASF::File file(stream.get());
    if (!file.isValid() || !file.tag() || file.readOnly()) return false;
    TagLib::ASF::Tag* tag = file.tag();
    const auto written = [keepTags](unsigned field) { return (keepTags & field) == 0; };
    if (written(CTuneDb::kTagArtist)) {
        tag->setArtist(ToTagLib(record.Artist));
        SetExtendedCopies(*tag, "Author", record.Artist);
    }
    if (written(CTuneDb::kTagTitle)) {
        tag->setTitle(ToTagLib(record.Title));
        SetExtendedCopies(*tag, "Title", record.Title);
    }
    if (written(CTuneDb::kTagAlbum))
        tag->setAttribute("WM/AlbumTitle", TagLib::ASF::Attribute(ToTagLib(record.Album)));
    if (written(CTuneDb::kTagDisc))
        tag->setAttribute("WM/AlbumSortOrder", TagLib::ASF::Attribute(unsigned(record.AlbumNum)));
    if (written(CTuneDb::kTagGenre))
        tag->setAttribute("WM/Genre", TagLib::ASF::Attribute(ToTagLib(record.Genre)));
    if (written(CTuneDb::kTagTrack))
        tag->setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(unsigned(record.TrackNum)));
    if (written(CTuneDb::kTagYear))
        tag->setAttribute("WM/Year",
                          TagLib::ASF::Attribute(ToTagLib(QString::number(record.Year))));
    return file.save();
}
