// engine/codecs/Id3TagFile.h — reads and writes the ID3 tags of an MP3 file through TagLib: an
// ID3v2 tag at the front and an ID3v1 tag at the end, keeping every frame the file already had
// that is not replaced. Texts are Unicode: a text that Latin-1 can hold is stored as Latin-1,
// any other in UTF-16 (ID3v2 only; ID3v1 holds Latin-1 alone, so such a text leaves its v1
// field blank rather than mangled). A genre that names an ID3v1 genre also sets the v1 genre
// number. Any thread, one call at a time per file.
#pragma once
#include <QString>

struct Id3TagTexts {
    // Every text read is cut to this many characters: no title, name or comment needs more,
    // and a crafted tag's long texts would cost every list that shows them.
    static constexpr qsizetype kMaxChars = 1024;
    // Always written: an empty text writes an empty frame (replacing the old one).
    QString title;
    QString artist;
    QString album;
    QString genre;
    // Written only when set: empty leaves the file's own year and comment alone.
    QString year;
    QString comment;
    // 1 and above written whole into ID3v2, and into ID3v1 when it fits its byte (1..255);
    // 0 or less leaves the file's track alone.
    int track = 0;
    // Texts whose frames stay as the file has them (an edit that changed only some fields).
    enum Keep : unsigned { kKeepTitle = 1, kKeepArtist = 2, kKeepAlbum = 4, kKeepGenre = 8 };
    unsigned keep = 0;
    // With a track: 1 and above writes the ID3v2 track frame as "track/total" (ID3v1 keeps
    // the track alone); 0 or less writes the track alone.
    int trackTotal = 0;
};

class CId3TagFile {
public:
    // Writes both tags into the MP3 file at mp3Path (a link: into the file it names). The
    // ID3v2 tag keeps version 2.4 when the file has one, else it is written as version 2.3.
    // true when both were written; false when the file is missing, not a regular file, not
    // writable, its ID3v2 tag claims more bytes than the file has or holds a compressed frame
    // that inflates past Id3CompressedFrames' cap, or its folder takes no new file (the tags
    // are written into a copy that is read back and renamed over the file when complete, so a
    // failed write leaves the file as it was). Compressed frames that only declare sizes past
    // the cap are left out of the tag written.
    static bool Write(const QString& mp3Path, const Id3TagTexts& texts);

    // Reads the file's tags (ID3v2.2 to 2.4 and ID3v1; a v2 text wins over v1) from a regular
    // file only, never a pipe or device. true when the file has a tag; texts then holds its
    // title, artist, album, genre (a v1 genre number as its name), year and comment texts and
    // the track's leading number (0 when none), each text cut to Id3TagTexts::kMaxChars.
    // Compressed ID3v2 frames past Id3CompressedFrames' reading cap are not read.
    static bool Read(const QString& mp3Path, Id3TagTexts& texts);

    // The genre number of an ID3v1 genre name (case ignored), or -1 when it names none.
    static int V1GenreNumber(const QString& genre);
};

// text cut to at most maxChars characters, never between the two halves of a surrogate pair.
QString CapTagText(const QString& text, qsizetype maxChars = Id3TagTexts::kMaxChars);

// The buffer's tag call for the Save As flow: the four texts of the MP3 Encode dialog. 0
// written; -1 on any failure (see CId3TagFile::Write). An empty text still writes its frame.
int WriteId3Tags(const QString& mp3Path, const QString& title, const QString& artist,
                 const QString& album, const QString& genre);
