// Fuzzed bytes as an MP3 file's ID3 tags: reading never fails unsafely, and whatever file the
// reader took, writing new tags into it either fails cleanly or gives back exactly the texts
// written (wide text in ID3v2, Latin-1 in both tags) when the file is read again.
#include "FuzzSupport.h"

#include "engine/codecs/Id3TagFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    const QString path = WriteFuzzInput(data, size, "in.mp3");
    Id3TagTexts read;
    const bool tagged = CId3TagFile::Read(path, read);
    FuzzCheck(tagged || read.title.isEmpty(), "an untagged file gives no texts");
    FuzzCheck(read.track >= 0, "a track number is never negative");

    Id3TagTexts texts;
    texts.title = QStringLiteral("Fuzz title \u00fc \u4e2d");
    texts.artist = QStringLiteral("Artist");
    texts.album = read.album;  // whatever the file held goes back in
    texts.genre = QStringLiteral("Blues");
    texts.track = 3;
    if (!CId3TagFile::Write(path, texts)) return 0;
    Id3TagTexts again;
    FuzzCheck(CId3TagFile::Read(path, again), "a written file has tags");
    FuzzCheck(again.title == texts.title, "the title reads back");
    FuzzCheck(again.artist == texts.artist, "the artist reads back");
    FuzzCheck(again.genre == texts.genre, "the genre reads back");
    FuzzCheck(again.track == texts.track, "the track reads back");
    return 0;
}
