// engine/codecs/Id3TagFile.cpp — the two tags are written in two passes, each through an id3lib tag
// linked to only the tag it writes: ID3v2 first (id3lib may rebuild the file to make room at
// the front, copying everything after the old tag), then ID3v1 over the last 128 bytes. A
// single pass would render ID3v1 from the ID3v2 frames, and id3lib turns a UTF-16 frame into
// bytes of garbage there.
#include "Id3TagFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <id3/misc_support.h>
#include <id3/tag.h>

#include <vector>

namespace {

bool FitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

void RemoveFrames(ID3_Tag& tag, ID3_FrameID id)
{
    while (ID3_Frame* old = tag.Find(id)) delete tag.RemoveFrame(old);
}

// Comments without a description (and the one id3lib keeps for ID3v1) are the comment a
// player shows; comments with other descriptions belong to other programs and stay.
void RemovePlainComments(ID3_Tag& tag)
{
    for (const char* description : {"", "ID3v1 Comment"})
        while (ID3_Frame* old = tag.Find(ID3FID_COMMENT, ID3FN_DESCRIPTION, description))
            delete tag.RemoveFrame(old);
}

// Stores text in the frame's text field: Latin-1 when it fits, else UTF-16. id3lib 3.8.3
// writes a little-endian byte-order mark and then each 16-bit unit high byte first, so the
// units are handed over byte-swapped to come out little-endian behind their mark.
void SetFrameText(ID3_Frame& frame, const QString& text)
{
    ID3_Field* field = frame.GetField(ID3FN_TEXT);
    if (!field) return;
    if (FitsLatin1(text)) {
        field->Set(text.toLatin1().constData());
        return;
    }
    std::vector<unicode_t> units;
    units.reserve(size_t(text.size()) + 1);
    for (QChar c : text) units.push_back(qbswap(quint16(c.unicode())));
    units.push_back(0);
    if (ID3_Field* encoding = frame.GetField(ID3FN_TEXTENC)) encoding->Set(ID3TE_UTF16);
    field->SetEncoding(ID3TE_UTF16);
    field->Set(units.data());
}

ID3_Frame* ReplaceFrame(ID3_Tag& tag, ID3_FrameID id, const QString& text)
{
    RemoveFrames(tag, id);
    auto* frame = new ID3_Frame(id);
    SetFrameText(*frame, text);
    tag.AttachFrame(frame);
    return frame;
}

void ReplaceComment(ID3_Tag& tag, const QString& text)
{
    RemovePlainComments(tag);
    auto* frame = new ID3_Frame(ID3FID_COMMENT);
    if (ID3_Field* language = frame->GetField(ID3FN_LANGUAGE)) language->Set("eng");
    if (ID3_Field* description = frame->GetField(ID3FN_DESCRIPTION)) description->Set("");
    SetFrameText(*frame, text);
    tag.AttachFrame(frame);
}

// The texts as one tag holds them: ID3v1 keeps only Latin-1 and a genre number.
Id3TagTexts ForVersion1(Id3TagTexts texts)
{
    for (QString* text : {&texts.title, &texts.artist, &texts.album, &texts.year, &texts.comment})
        if (!FitsLatin1(*text)) text->clear();
    const int genre = CId3TagFile::V1GenreNumber(texts.genre);
    texts.genre = genre >= 0 ? QStringLiteral("(%1)").arg(genre) : QString();
    if (texts.track > 255) texts.track = 0;
    texts.trackTotal = 0;  // the v1 track is a single byte
    return texts;
}

void PutTexts(ID3_Tag& tag, const Id3TagTexts& texts)
{
    const std::pair<Id3TagTexts::Keep, std::pair<ID3_FrameID, const QString*>> fields[] = {
        {Id3TagTexts::kKeepTitle, {ID3FID_TITLE, &texts.title}},
        {Id3TagTexts::kKeepArtist, {ID3FID_LEADARTIST, &texts.artist}},
        {Id3TagTexts::kKeepAlbum, {ID3FID_ALBUM, &texts.album}},
        {Id3TagTexts::kKeepGenre, {ID3FID_CONTENTTYPE, &texts.genre}},
    };
    for (const auto& [keep, frame] : fields)
        if (!(texts.keep & keep)) ReplaceFrame(tag, frame.first, *frame.second);
    if (!texts.year.isEmpty()) ReplaceFrame(tag, ID3FID_YEAR, texts.year);
    if (!texts.comment.isEmpty()) ReplaceComment(tag, texts.comment);
    if (texts.track >= 1) {
        QString track = QString::number(texts.track);
        if (texts.trackTotal >= 1) track += QLatin1Char('/') + QString::number(texts.trackTotal);
        ReplaceFrame(tag, ID3FID_TRACKNUM, track);
    }
}

// One pass: link a tag of one kind, put the texts, write that kind back. id3lib reports what
// it wrote; anything less than the kind asked for is a failure.
bool WritePass(const QByteArray& path, ID3_TagType kind, const Id3TagTexts& texts)
{
    try {
        ID3_Tag tag;
        tag.Link(path.constData(), flags_t(kind));
        PutTexts(tag, texts);
        return (tag.Update(flags_t(kind)) & flags_t(kind)) != 0;
    } catch (...) {
        return false;
    }
}

// id3lib reads ID3v2 up to version 2.3; linked to a later tag it keeps none of its frames and
// writes a new tag without them. Such a file is refused rather than stripped of its tags.
bool HasTagId3libWouldDrop(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    return head.size() == 4 && head.startsWith("ID3") && quint8(head[3]) > 3;
}

// The text of a frame's text field: Latin-1, or UTF-16 units as id3lib holds them (swapped
// back the way SetFrameText swaps them).
QString FrameText(const ID3_Tag& tag, ID3_FrameID id)
{
    const ID3_Frame* frame = tag.Find(id);
    ID3_Field* field = frame ? frame->GetField(ID3FN_TEXT) : nullptr;
    if (!field) return {};
    const ID3_TextEnc encoding = field->GetEncoding();
    if (encoding == ID3TE_UTF16 || encoding == ID3TE_UTF16BE) {
        // Size() counts the bytes of the units id3lib holds; its copying Get takes that count
        // as units and reads past them, so the raw units are taken instead.
        const unicode_t* units = field->GetRawUnicodeText();
        const size_t count = units ? field->Size() / sizeof(unicode_t) : 0;
        QString text;
        for (size_t i = 0; i < count && units[i]; ++i)
            text += QChar(char16_t((units[i] >> 8) | (units[i] << 8)));
        return text;
    }
    const char* raw = field->GetRawText();
    return raw ? QString::fromLatin1(raw) : QString();
}

// "(17)" and "17" as the name of ID3v1 genre 17; any other text unchanged.
QString GenreName(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\(?(\\d+)\\)?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch()) return text;
    const int n = m.captured(1).toInt();
    return n < ID3_NR_OF_V1_GENRES ? QString::fromLatin1(ID3_v1_genre_description[n]) : text;
}

int LeadingNumber(const QString& text)
{
    qsizetype end = 0;
    const QString trimmed = text.trimmed();
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toInt();
}

}  // namespace

bool CId3TagFile::Read(const QString& mp3Path, Id3TagTexts& texts)
{
    try {
        ID3_Tag tag;
        tag.Link(QFile::encodeName(QFileInfo(mp3Path).absoluteFilePath()).constData(),
                 flags_t(ID3TT_ID3V1 | ID3TT_ID3V2));
        if (!tag.HasTagType(ID3TT_ID3V1) && !tag.HasTagType(ID3TT_ID3V2)) return false;
        texts.title = FrameText(tag, ID3FID_TITLE);
        texts.artist = FrameText(tag, ID3FID_LEADARTIST);
        texts.album = FrameText(tag, ID3FID_ALBUM);
        texts.genre = GenreName(FrameText(tag, ID3FID_CONTENTTYPE));
        texts.year = FrameText(tag, ID3FID_YEAR);
        texts.comment = FrameText(tag, ID3FID_COMMENT);
        texts.track = LeadingNumber(FrameText(tag, ID3FID_TRACKNUM));
        return true;
    } catch (...) {
        return false;
    }
}

bool CId3TagFile::Write(const QString& mp3Path, const Id3TagTexts& texts)
{
    // id3lib creates a missing file, so a missing or odd path is refused here.
    const QFileInfo info(mp3Path);
    if (!info.exists() || !info.isFile() || !info.isWritable()) return false;
    if (HasTagId3libWouldDrop(info.absoluteFilePath())) return false;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (!WritePass(path, ID3TT_ID3V2, texts)) return false;
    return WritePass(path, ID3TT_ID3V1, ForVersion1(texts));
}

int CId3TagFile::V1GenreNumber(const QString& genre)
{
    const QString wanted = genre.trimmed();
    if (wanted.isEmpty()) return -1;
    for (int n = 0; n < ID3_NR_OF_V1_GENRES; ++n)
        if (wanted.compare(QLatin1String(ID3_v1_genre_description[n]), Qt::CaseInsensitive) == 0)
            return n;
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
