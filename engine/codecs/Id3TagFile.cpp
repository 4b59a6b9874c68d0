// engine/codecs/Id3TagFile.cpp — the tags go through TagLib. Reading opens regular files only
// (never a pipe or device) and hands TagLib the open descriptor, or a copy of the tag when it
// holds compressed frames TagLib must not inflate (Id3CompressedFrames). Writing never changes the
// user's file in place: the file is copied beside itself under a new name (created new, never
// through a link), TagLib writes both tags into the copy, and the copy is renamed over the
// original once complete, so a failure at any point leaves the original as it was.
#include "Id3TagFile.h"

#include "Id3CompressedFrames.h"

#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <taglib/commentsframe.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

bool FitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

QString FromTagLib(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

TagLib::String ToTagLib(const QString& text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// Latin-1 when the text fits, else UTF-16 (which every ID3v2 version holds).
TagLib::String::Type EncodingFor(const QString& text)
{
    return FitsLatin1(text) ? TagLib::String::Latin1 : TagLib::String::UTF16;
}

// Opens path for TagLib when it names a regular file (through the one opener of outside files).
// Null for anything else.
std::unique_ptr<TagLib::FileStream> OpenRegularFile(const QString& path, bool writable)
{
    const int fd = riff::OpenRegularFile(path, 0, nullptr,
                                         writable ? riff::Access::ReadWrite : riff::Access::Read);
    if (fd < 0) return nullptr;
    auto stream = std::make_unique<TagLib::FileStream>(fd, !writable);  // owns fd from here
    if (!stream->isOpen() || (writable && stream->readOnly())) return nullptr;
    return stream;
}

// The first ID3v2 tag TagLib would read from the stream and where it lies. TagLib takes a tag
// at the start, else looks for "ID3" up to the first MPEG frame: so its tag is the first "ID3"
// of the file, or there is none. bytes: the tag's header and the bytes its size claims.
struct LocatedTag {
    long offset = -1;
    QByteArray bytes;
};

LocatedTag FindFirstTag(TagLib::IOStream& stream)
{
    constexpr unsigned long kBlock = 64 * 1024;
    LocatedTag tag;
    QByteArray carried;  // the last two bytes of the block before
    stream.seek(0);
    for (long at = 0; tag.offset < 0;) {
        const TagLib::ByteVector block = stream.readBlock(kBlock);
        if (block.isEmpty()) break;
        const QByteArray bytes = carried + QByteArray(block.data(), qsizetype(block.size()));
        const qsizetype hit = bytes.indexOf("ID3");
        if (hit >= 0) tag.offset = at - long(carried.size()) + long(hit);
        carried = bytes.right(2);
        at += long(block.size());
    }
    if (tag.offset >= 0) {
        stream.seek(tag.offset);
        const TagLib::ByteVector header = stream.readBlock(10);
        unsigned long size = 0;  // a sync-safe integer of four 7-bit bytes
        for (unsigned i = 6; i < header.size(); ++i) size = size << 7 | (uint8_t(header[i]) & 0x7F);
        const TagLib::ByteVector body =
            header.size() == 10 ? stream.readBlock(size) : TagLib::ByteVector();
        tag.bytes = QByteArray(header.data(), qsizetype(header.size())) +
                    QByteArray(body.data(), qsizetype(body.size()));
    }
    stream.seek(0);
    return tag;
}

TagLib::ByteVector ToByteVector(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), unsigned(bytes.size()));
}

// ---- reading -----------------------------------------------------------------------------

// The frames of one id (a copy of TagLib's list: removing frames changes TagLib's own).
TagLib::ID3v2::FrameList FramesOf(const TagLib::ID3v2::Tag& tag, const char* id)
{
    const TagLib::ID3v2::FrameListMap& map = tag.frameListMap();
    const auto found = map.find(id);
    return found == map.end() ? TagLib::ID3v2::FrameList() : found->second;
}

QString FrameText(const TagLib::ID3v2::Tag* tag, const char* id)
{
    const TagLib::ID3v2::FrameList frames = tag ? FramesOf(*tag, id) : TagLib::ID3v2::FrameList();
    return frames.isEmpty() ? QString() : FromTagLib(frames.front()->toString());
}

// "(17)" and "17" as the name of ID3v1 genre 17; any other text unchanged.
QString GenreName(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\(?(\\d+)\\)?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch()) return text;
    const TagLib::String name = TagLib::ID3v1::genre(m.captured(1).toInt());
    return name.isEmpty() ? text : FromTagLib(name);
}

int LeadingNumber(const QString& text)
{
    qsizetype end = 0;
    const QString trimmed = text.trimmed();
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toInt();
}

// The first non-empty of the v2 text and the v1 text.
QString Either(const QString& v2, const QString& v1)
{
    return v2.isEmpty() ? v1 : v2;
}

QString NumberText(unsigned number)
{
    return number ? QString::number(number) : QString();
}

void TakeTexts(TagLib::ID3v2::Tag* v2, TagLib::ID3v1::Tag* v1, Id3TagTexts& texts)
{
    const auto v1Text = [v1](TagLib::String (TagLib::ID3v1::Tag::*get)() const) {
        return v1 ? FromTagLib((v1->*get)()) : QString();
    };
    texts.title = Either(FrameText(v2, "TIT2"), v1Text(&TagLib::ID3v1::Tag::title));
    texts.artist = Either(FrameText(v2, "TPE1"), v1Text(&TagLib::ID3v1::Tag::artist));
    texts.album = Either(FrameText(v2, "TALB"), v1Text(&TagLib::ID3v1::Tag::album));
    texts.genre = GenreName(
        Either(v2 ? FromTagLib(v2->genre()) : QString(), v1Text(&TagLib::ID3v1::Tag::genre)));
    texts.comment =
        Either(v2 ? FromTagLib(v2->comment()) : QString(), v1Text(&TagLib::ID3v1::Tag::comment));
    // TagLib reads an ID3v2.3 year (TYER) as the recording time of later versions.
    texts.year = Either(FrameText(v2, "TDRC"), v1 ? NumberText(v1->year()) : QString());
    const int track = LeadingNumber(FrameText(v2, "TRCK"));
    texts.track = track > 0 ? track : (v1 ? int(v1->track()) : 0);
    for (QString* text :
         {&texts.title, &texts.artist, &texts.album, &texts.genre, &texts.comment, &texts.year})
        *text = CapTagText(*text);
}

bool ReadTexts(TagLib::IOStream& stream, Id3TagTexts& texts)
{
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid()) return false;
    TagLib::ID3v2::Tag* v2 = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
    TagLib::ID3v1::Tag* v1 = file.hasID3v1Tag() ? file.ID3v1Tag() : nullptr;
    if (!v2 && !v1) return false;
    TakeTexts(v2, v1, texts);
    return true;
}

// ---- writing -----------------------------------------------------------------------------

void ReplaceTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& text)
{
    tag.removeFrames(id);
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, EncodingFor(text));
    frame->setText(ToTagLib(text));
    tag.addFrame(frame);
}

// Comments without a description (and the "ID3v1 Comment" some taggers keep) are the comment a
// player shows; comments with other descriptions belong to other programs and stay.
void ReplaceComment(TagLib::ID3v2::Tag& tag, const QString& text)
{
    for (TagLib::ID3v2::Frame* frame : FramesOf(tag, "COMM")) {
        const auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
        const QString description = comment ? FromTagLib(comment->description()) : QString();
        if (description.isEmpty() || description == QLatin1String("ID3v1 Comment"))
            tag.removeFrame(frame);
    }
    auto* frame = new TagLib::ID3v2::CommentsFrame(EncodingFor(text));
    frame->setLanguage("eng");
    frame->setText(ToTagLib(text));
    tag.addFrame(frame);
}

void PutVersion2(TagLib::ID3v2::Tag& tag, const Id3TagTexts& texts)
{
    const std::pair<Id3TagTexts::Keep, std::pair<const char*, const QString*>> fields[] = {
        {Id3TagTexts::kKeepTitle, {"TIT2", &texts.title}},
        {Id3TagTexts::kKeepArtist, {"TPE1", &texts.artist}},
        {Id3TagTexts::kKeepAlbum, {"TALB", &texts.album}},
        {Id3TagTexts::kKeepGenre, {"TCON", &texts.genre}},
    };
    for (const auto& [keep, frame] : fields)
        if (!(texts.keep & keep)) ReplaceTextFrame(tag, frame.first, *frame.second);
    if (!texts.year.isEmpty()) {
        tag.removeFrames("TYER");
        ReplaceTextFrame(tag, "TDRC", texts.year);
    }
    if (!texts.comment.isEmpty()) ReplaceComment(tag, texts.comment);
    if (texts.track >= 1) {
        QString track = QString::number(texts.track);
        if (texts.trackTotal >= 1) track += QLatin1Char('/') + QString::number(texts.trackTotal);
        ReplaceTextFrame(tag, "TRCK", track);
    }
}

// ID3v1 holds Latin-1 alone: a wider text leaves its field blank rather than mangled. The
// genre is a number (255 for none), the track a single byte.
void PutVersion1(TagLib::ID3v1::Tag& tag, const Id3TagTexts& texts)
{
    const auto latin1 = [](const QString& text) {
        return FitsLatin1(text)
                   ? TagLib::String(text.toLatin1().constData(), TagLib::String::Latin1)
                   : TagLib::String();
    };
    if (!(texts.keep & Id3TagTexts::kKeepTitle)) tag.setTitle(latin1(texts.title));
    if (!(texts.keep & Id3TagTexts::kKeepArtist)) tag.setArtist(latin1(texts.artist));
    if (!(texts.keep & Id3TagTexts::kKeepAlbum)) tag.setAlbum(latin1(texts.album));
    if (!(texts.keep & Id3TagTexts::kKeepGenre)) {
        const int genre = CId3TagFile::V1GenreNumber(texts.genre);
        tag.setGenreNumber(genre >= 0 && genre < 255 ? unsigned(genre) : 255u);
    }
    if (!texts.year.isEmpty()) tag.setYear(unsigned(LeadingNumber(texts.year)));
    if (!texts.comment.isEmpty()) tag.setComment(latin1(texts.comment));
    if (texts.track >= 1 && texts.track <= 255) tag.setTrack(unsigned(texts.track));
}

// The ID3v2 version to write: a file's own ID3v2.4 tag stays 2.4, everything else is written
// as 2.3, the version most players read.
TagLib::ID3v2::Version VersionToWrite(TagLib::MPEG::File& file)
{
    TagLib::ID3v2::Tag* existing = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
    return existing && existing->header()->majorVersion() >= 4 ? TagLib::ID3v2::v4
                                                               : TagLib::ID3v2::v3;
}

// True when the file starts with an ID3v2 tag that claims bytes it does not have: past the
// end of the file or into its ID3v1 tag. TagLib would write the new tag into that room.
bool TagClaimsMoreThanTheFile(TagLib::FileStream& stream)
{
    stream.seek(0);
    const TagLib::ByteVector header = stream.readBlock(10);
    if (header.size() < 10 || !header.startsWith("ID3")) return false;
    long long size = 0;  // the tag's body, a sync-safe integer of four 7-bit bytes
    for (int i = 6; i < 10; ++i) size = size << 7 | (static_cast<unsigned char>(header[i]) & 0x7F);
    size += 10;                                                    // its header
    if (static_cast<unsigned char>(header[5]) & 0x10) size += 10;  // a footer follows the tag
    long long end = stream.length();
    if (end >= 128) {
        stream.seek(end - 128);
        if (stream.readBlock(3) == TagLib::ByteVector("TAG")) end -= 128;
    }
    stream.seek(0);
    return size > end;
}

// Takes the compressed frames past the cap out of the tag of the work copy, so that TagLib never
// sees them and they are not written back (they only claim sizes they do not have); false when
// one of them really inflates past the cap, whose contents could matter: that tag is not
// written without it.
bool LeaveOutCompressedFrames(TagLib::FileStream& stream)
{
    const LocatedTag tag = FindFirstTag(stream);
    const Id3CompressedFrames frames(tag.bytes);
    if (frames.Refused() == 0) return true;
    const QByteArray copy = frames.Copy();
    if (frames.TooLarge() || copy.isEmpty()) return false;
    stream.insert(ToByteVector(copy), static_cast<unsigned long>(tag.offset),
                  static_cast<unsigned long>(tag.bytes.size()));
    stream.seek(0);
    return true;
}

bool WriteTagsInto(TagLib::FileStream& stream, const Id3TagTexts& texts)
{
    if (TagClaimsMoreThanTheFile(stream) || !LeaveOutCompressedFrames(stream)) return false;
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid()) return false;
    const TagLib::ID3v2::Version version = VersionToWrite(file);
    PutVersion2(*file.ID3v2Tag(true), texts);
    PutVersion1(*file.ID3v1Tag(true), texts);
    // No duplication between the tags: the v1 fields left blank for wide text stay blank.
    return file.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                     version, TagLib::File::DoNotDuplicate);
}

// TagLib writes what it can even over a tag that claims more bytes than the file holds; such a
// write can cut frames off. The copy is read back, and it counts only when it holds every
// frame written with the texts written.
bool HoldsTexts(const QString& path, const Id3TagTexts& texts)
{
    const std::unique_ptr<TagLib::FileStream> stream = OpenRegularFile(path, false);
    if (!stream) return false;
    TagLib::MPEG::File file(stream.get(), TagLib::ID3v2::FrameFactory::instance(), false);
    const TagLib::ID3v2::Tag* tag =
        file.isValid() && file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
    if (!tag || !file.hasID3v1Tag()) return false;
    const auto holds = [tag](const char* id, const QString& text) {
        return !FramesOf(*tag, id).isEmpty() && FrameText(tag, id) == text;
    };
    const std::pair<Id3TagTexts::Keep, std::pair<const char*, const QString*>> fields[] = {
        {Id3TagTexts::kKeepTitle, {"TIT2", &texts.title}},
        {Id3TagTexts::kKeepArtist, {"TPE1", &texts.artist}},
        {Id3TagTexts::kKeepAlbum, {"TALB", &texts.album}},
    };
    for (const auto& [keep, frame] : fields)
        if (!(texts.keep & keep) && !holds(frame.first, *frame.second)) return false;
    // A genre number comes back as its name.
    if (!(texts.keep & Id3TagTexts::kKeepGenre) &&
        (FramesOf(*tag, "TCON").isEmpty() ||
         GenreName(FromTagLib(tag->genre())) != GenreName(texts.genre)))
        return false;
    if (!texts.year.isEmpty() && FramesOf(*tag, "TDRC").isEmpty()) return false;
    if (!texts.comment.isEmpty() && FromTagLib(tag->comment()) != texts.comment) return false;
    return texts.track < 1 || LeadingNumber(FrameText(tag, "TRCK")) == texts.track;
}

bool CopyBytes(int from, int to)
{
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, block + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
}

// A new file beside target (same folder, so the rename stays on one file system), created
// exclusively with target's permission bits and filled with target's bytes. Its path, or
// empty when any step failed (nothing is left behind then).
QString CopyBeside(const QString& target, const struct stat& targetStat)
{
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() +
                                           QStringLiteral("/.%1.tag-XXXXXX").arg(info.fileName()));
    const int to = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (to < 0) return {};
    const QString copy = QFile::decodeName(pattern);
    const int from = riff::OpenRegularFile(target);
    struct stat fromStat {};
    const bool same = from >= 0 && ::fstat(from, &fromStat) == 0 &&
                      fromStat.st_dev == targetStat.st_dev && fromStat.st_ino == targetStat.st_ino;
    bool ok = same && ::fchmod(to, targetStat.st_mode & 07777) == 0 && CopyBytes(from, to);
    if (ok && geteuid() == 0) ok = ::fchown(to, targetStat.st_uid, targetStat.st_gid) == 0;
    if (from >= 0) ::close(from);
    if (::close(to) != 0) ok = false;
    if (!ok) {
        ::unlink(pattern.constData());
        return {};
    }
    return copy;
}

bool SyncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

QString CapTagText(const QString& text, qsizetype maxChars)
{
    if (text.size() <= maxChars) return text;
    qsizetype keep = std::max<qsizetype>(maxChars, 0);
    if (keep > 0 && text[keep - 1].isHighSurrogate()) --keep;
    return text.left(keep);
}

bool CId3TagFile::Read(const QString& mp3Path, Id3TagTexts& texts)
{
    const std::unique_ptr<TagLib::FileStream> stream =
        OpenRegularFile(QFileInfo(mp3Path).absoluteFilePath(), false);
    if (!stream) return false;
    const LocatedTag tag = FindFirstTag(*stream);
    const Id3CompressedFrames frames(tag.bytes, Id3CompressedFrames::kMaxReadInflatedBytes);
    if (frames.Refused() == 0) return ReadTexts(*stream, texts);
    // TagLib reads a copy: the tag without those frames, then the end of the file (where an
    // ID3v1 tag lies).
    const long length = stream->length();
    const long tail = std::max(tag.offset + long(tag.bytes.size()), length - 128);
    stream->seek(tail);
    TagLib::ByteVector copy = ToByteVector(frames.Copy());
    copy.append(stream->readBlock(length - tail));
    TagLib::ByteVectorStream memory(copy);
    return ReadTexts(memory, texts);
}

bool CId3TagFile::Write(const QString& mp3Path, const Id3TagTexts& texts)
{
    // A link is followed to the file it names: that file gets the tags and stays where it is.
    const QString target = QFileInfo(mp3Path).canonicalFilePath();
    if (target.isEmpty()) return false;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return false;
    const QString copy = CopyBeside(target, st);
    if (copy.isEmpty()) return false;
    bool written = false;
    if (std::unique_ptr<TagLib::FileStream> stream = OpenRegularFile(copy, true))
        written = WriteTagsInto(*stream, texts);
    if (written) written = HoldsTexts(copy, texts) && SyncToDisk(copy);
    if (written)
        written = ::rename(QFile::encodeName(copy).constData(),
                           QFile::encodeName(target).constData()) == 0;
    if (!written) QFile::remove(copy);
    return written;
}

int CId3TagFile::V1GenreNumber(const QString& genre)
{
    const QString wanted = genre.trimmed();
    if (wanted.isEmpty()) return -1;
    const TagLib::StringList names = TagLib::ID3v1::genreList();
    int n = 0;
    for (const TagLib::String& name : names) {
        if (wanted.compare(FromTagLib(name), Qt::CaseInsensitive) == 0) return n;
        ++n;
    }
    return -1;
}

int WriteId3Tags(const QString& mp3Path, const QString& title, const QString& artist,
                 const QString& album, const QString& genre)
{
    Id3TagTexts texts;
    texts.title = title;
    texts.artist = artist;
    texts.album = album;
    texts.genre = genre;
    return CId3TagFile::Write(mp3Path, texts) ? 0 : -1;
}
