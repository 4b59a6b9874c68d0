// tests/engine/codecs/Id3CompressedFramesTest.cpp — ID3v2 tags made here frame by frame (zlib
// streams by qCompress), their copy without the compressed frames past the cap read by TagLib as
// an independent reader, and MP3 files holding such tags read and written through CId3TagFile.
#include "engine/codecs/Id3CompressedFrames.h"
#include "engine/codecs/Id3TagFile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/Id3Bytes.h"

#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kCap = Id3CompressedFrames::kMaxInflatedBytes;

struct FrameSpec {
    const char* id;
    QByteArray text;  // Latin-1
    bool compressed = false;
    int64_t declared = -1;  // the inflated size a compressed frame declares; -1: its own
};

// A text frame of ID3v2.`version` (3 or 4); compressed ones hold the size they declare, then
// the zlib stream (a v2.4 frame flags that size as its data length indicator).
QByteArray Frame(int version, const FrameSpec& f)
{
    const QByteArray content = '\0' + f.text;
    QByteArray data = content;
    char flags = 0;
    if (f.compressed) {
        const uint32_t declared = f.declared < 0 ? uint32_t(content.size()) : uint32_t(f.declared);
        data = (version == 3 ? BigEndian(declared) : SynchSafe(declared)) +
               qCompress(content, 9).mid(4);
        flags = version == 3 ? char(0x80) : char(0x09);
    }
    const uint32_t size = uint32_t(data.size());
    return f.id + (version == 3 ? BigEndian(size) : SynchSafe(size)) + '\0' + flags + data;
}

QByteArray Tag(int version, const std::vector<FrameSpec>& frames)
{
    QByteArray body;
    for (const FrameSpec& f : frames) body += Frame(version, f);
    body += QByteArray(64, '\0');  // padding
    return "ID3" + QByteArray(1, char(version)) + QByteArray(2, '\0') +
           SynchSafe(uint32_t(body.size())) + body;
}

// The ids of the frames TagLib reads from a tag, in their order.
std::vector<std::string> FrameIds(const QByteArray& tag)
{
    TagLib::ByteVector bytes(tag.constData(), unsigned(tag.size()));
    bytes.append(TagLib::ByteVector(1024, '\0'));  // room after the tag, as a file has
    TagLib::ByteVectorStream stream(bytes);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    std::vector<std::string> ids;
    if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag())
        for (const TagLib::ID3v2::Frame* frame : v2->frameList())
            ids.emplace_back(frame->frameID().data(), frame->frameID().size());
    return ids;
}

// A title that inflates to twice the cap from a few kilobytes, and one that declares 400 MiB
// but holds a few letters.
const QByteArray kLong(2 * kCap, 'x');

// Each case's compressed frames past the cap are left out of the copy TagLib reads, the frames
// around them stay, and TagLib reads back the copy's size as the tag's.
TEST(Id3CompressedFrames, TheCopyLeavesOutTheFramesPastTheCap)
{
    struct Case {
        const char* name;
        int version;
        std::vector<FrameSpec> frames;
        std::vector<std::string> kept;
        bool tooLarge;
    };
    const Case cases[] = {
        {"small compressed frames stay",
         3,
         {{"TIT2", "Title", true}, {"TPE1", "Artist", true}},
         {"TIT2", "TPE1"},
         false},
        {"a declared 400 MiB",
         3,
         {{"TIT2", "Title"}, {"TALB", "Album", true, 400 << 20}, {"TPE1", "Artist"}},
         {"TIT2", "TPE1"},
         false},
        {"a declared 400 MiB in v2.4",
         4,
         {{"TALB", "Album", true, 200 << 20}, {"TPE1", "Artist", true}},
         {"TPE1"},
         false},
        {"inflating past the cap, and every compressed frame after it",
         3,
         {{"TIT2", kLong, true, 1000}, {"TPE1", "Artist"}, {"TALB", "Album", true}},
         {"TPE1"},
         true},
        {"frames within the cap together, not one after the other",
         4,
         {{"TIT2", QByteArray(kCap / 2, 'a'), true},
          {"TPE1", QByteArray(kCap / 2, 'b'), true},
          {"TALB", "Album"}},
         {"TIT2", "TALB"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tag = Tag(c.version, c.frames);
        const Id3CompressedFrames frames(tag);
        EXPECT_EQ(frames.Refused(), int(c.frames.size() - c.kept.size()));
        EXPECT_EQ(frames.TooLarge(), c.tooLarge);
        const QByteArray copy = frames.Copy();
        EXPECT_EQ(FrameIds(copy), c.kept);
        EXPECT_EQ(Id3CompressedFrames(copy).Refused(), 0);
        if (frames.Refused() == 0) {
            EXPECT_EQ(copy, tag);
        }
    }
}

// A version 2.3 tag unsynchronised as a whole comes back decoded, its flag cleared, so that its
// frames read as they did.
TEST(Id3CompressedFrames, AnUnsynchronisedTagIsCopiedDecoded)
{
    QByteArray tag = Tag(3, {{"TALB", "Album", true, 400 << 20}, {"TIT2", "\xff\xe0title"}});
    // Unsynchronised: FF 00 for each FF, and the flag set.
    QByteArray body = tag.mid(10);
    body.replace(QByteArray("\xff", 1), QByteArray("\xff\x00", 2));
    tag = tag.left(5) + char(0x80) + SynchSafe(uint32_t(body.size())) + body;
    ASSERT_EQ(FrameIds(tag), (std::vector<std::string>{"TALB", "TIT2"}));
    const Id3CompressedFrames frames(tag);
    ASSERT_EQ(frames.Refused(), 1);
    const QByteArray copy = frames.Copy();
    EXPECT_EQ(uint8_t(copy[5]) & 0x80, 0);
    EXPECT_EQ(FrameIds(copy), std::vector<std::string>{"TIT2"});
    EXPECT_TRUE(copy.contains("\xff\xe0title"));
}

// An MP3 as a crafted file holds it: the tag, then the start of an MPEG frame, then an ID3v1 tag
// whose title is "v1 title".
QByteArray Mp3With(const QByteArray& tag, const QByteArray& before = {})
{
    QByteArray v1 = "TAG" + QByteArray("v1 title").leftJustified(30, '\0') + QByteArray(95, '\0');
    v1[127] = char(255);
    return before + tag + QByteArray::fromHex("fffb9064") + QByteArray(400, '\0') + v1;
}

// Reading takes the texts of the frames around the ones past the cap, wherever TagLib finds the
// tag; the title past the cap is not read (the ID3v1 title stands instead).
TEST(Id3CompressedFrames, ReadingSkipsTheFramesPastTheCap)
{
    const QByteArray tag = Tag(3, {{"TIT2", kLong, true}, {"TPE1", "Artist"}});
    const QByteArray lying = Tag(4, {{"TIT2", "Liar", true, 200 << 20}, {"TPE1", "Artist"}});
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {{"inflating", Mp3With(tag)},
                 {"declaring", Mp3With(lying)},
                 {"after other bytes", Mp3With(tag, "junk")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mp3 = FormatTestPath(QStringLiteral("capped-%1.mp3").arg(c.name));
        WriteFileBytes(mp3, c.file);
        Id3TagTexts texts;
        ASSERT_TRUE(CId3TagFile::Read(mp3, texts));
        EXPECT_EQ(texts.title, "v1 title");
        EXPECT_EQ(texts.artist, "Artist");
    }
}

// A frame that only declares too much is left out of the rewritten tag; one that really inflates
// past the cap may hold something, and its file is not rewritten.
TEST(Id3CompressedFrames, WritingDropsALiarAndKeepsAFileWithALargeFrame)
{
    const QString liar = FormatTestPath("liar.mp3");
    WriteFileBytes(liar, Mp3With(Tag(3, {{"TALB", "Liar", true, 400 << 20}, {"TPE1", "Artist"}})));
    Id3TagTexts texts;
    texts.title = "New";
    texts.keep = Id3TagTexts::kKeepArtist | Id3TagTexts::kKeepAlbum;
    ASSERT_TRUE(CId3TagFile::Write(liar, texts));
    EXPECT_FALSE(ReadFileBytes(liar).contains("TALB"));
    Id3TagTexts read;
    ASSERT_TRUE(CId3TagFile::Read(liar, read));
    EXPECT_EQ(read.title, "New");
    EXPECT_EQ(read.artist, "Artist");

    const QString large = FormatTestPath("large.mp3");
    const QByteArray bytes = Mp3With(Tag(3, {{"TALB", kLong, true}, {"TPE1", "Artist"}}));
    WriteFileBytes(large, bytes);
    EXPECT_FALSE(CId3TagFile::Write(large, texts));
    EXPECT_EQ(ReadFileBytes(large), bytes);
}

// Many compressed frames, each well within the cap and all of them together too, and long
// texts: reading keeps at most Id3TagTexts::kMaxChars characters of each text, and lets the
// compressed frames inflate to the reading cap only (the later ones are not read).
TEST(Id3CompressedFrames, ReadingCapsEachTextAndTheTagsInflatedText)
{
    constexpr qsizetype kMax = Id3TagTexts::kMaxChars;
    std::vector<FrameSpec> many;
    for (int i = 0; i < 50; ++i)
        many.push_back({"TXXX", QByteArray(8 * 1024, char('a' + i % 26)), true});
    std::vector<FrameSpec> longTitle = {{"TIT2", QByteArray(600'000, 't'), true}};
    longTitle.insert(longTitle.end(), many.begin(), many.end());
    const struct {
        const char* name;
        std::vector<FrameSpec> frames;
        QString title, artist;
    } cases[] = {
        {"a compressed 600 K-character title and 50 more frames", longTitle, "v1 title", ""},
        {"a plain 100 K-character title and artist",
         {{"TIT2", QByteArray(100'000, 'p')}, {"TPE1", QByteArray(5'000, 'q')}},
         QString(kMax, 'p'),
         QString(kMax, 'q')},
        {"a small compressed title after 50 compressed frames",
         [&] {
             auto frames = many;
             frames.push_back({"TIT2", "Late", true});
             frames.push_back({"TPE1", "Plain"});
             return frames;
         }(),
         "v1 title", "Plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tag = Tag(3, c.frames);
        EXPECT_EQ(Id3CompressedFrames(tag).Refused(), 0);  // within the cap for writing
        const QString mp3 = FormatTestPath(QStringLiteral("many-%1.mp3").arg(&c - cases));
        WriteFileBytes(mp3, Mp3With(tag));
        Id3TagTexts texts;
        ASSERT_TRUE(CId3TagFile::Read(mp3, texts));
        EXPECT_EQ(texts.title, c.title);
        EXPECT_EQ(texts.artist, c.artist);
    }
}

// A text is cut between characters, never inside a surrogate pair.
TEST(Id3CompressedFrames, ACutTextKeepsWholeCharacters)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two halves
    EXPECT_EQ(CapTagText("abc" + clef, 4), "abc");
    EXPECT_EQ(CapTagText("abc" + clef, 5), "abc" + clef);
    EXPECT_EQ(CapTagText("abcdef", 4), "abcd");
    EXPECT_EQ(CapTagText("ab", 4), "ab");
}

}  // namespace
