// tests/document/SaveFormatsTest.cpp — save As to every type the document offers, read back by
// FFmpeg's own prober; failures that leave the document and the target as they were and are told
// once, with the file and the cause; Change Sample Rate through a work file beside the chosen name;
// File Info on the active pane's file.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "tests/support/FileSizeLimit.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The test messages are streams that accept std::string but not QString.
std::string SaveFormatsS(const QString& text)
{
    return text.toStdString();
}

// "codec_name=...,channels=...,sample_rate=..." of the first audio stream, from ffprobe.
QString ProbeStream(const QString& path)
{
    // Lets a separate program judge the written file, so an error shared by this program's writer
    // and reader cannot hide.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "a:0", "-show_entries",
                 "stream=codec_name,channels,sample_rate", "-of", "csv=p=0", path});
    // Waits without a time limit. A prober that does not start or that rejects the file gives an
    // empty string, which matches none of the expected values.
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0) return {};
    // The first stream's line; lame's own tag can add an empty field after it.
    QString line = QString::fromUtf8(probe.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    while (line.endsWith(QLatin1Char(','))) line.chop(1);
    return line;
}

// Looks the codec up by name, since the save dialog's choice holds a position in the encoder's
// list. Returns -1 when the list has no such name, and callers that depend on it check for that.
int CodecIndex(const QString& name)
{
    const CDSEncoder encoder;
    const auto& codecs = encoder.Codecs();
    for (size_t i = 0; i < codecs.size(); ++i)
        if (codecs[i].m_name == name) return int(i);
    return -1;
}

// A program with one 44.1 kHz 16-bit stereo recording open in source/destination mode.
struct SaveSetup {
    // Members are built in this order, so the program exists before the wave is written, and the
    // constructor body opens that wave once both are ready.
    EditProgram program;
    QString path = WriteWave(QStringLiteral("take44.wav"), 2, 44100, 4410);
    // Stays null when opening fails, so each test checks it first. The pointer is only borrowed
    // from the program.
    CWavorDoc* doc = nullptr;

    explicit SaveSetup(bool singleFile = false)
    {
        // The mode has to be set before Open, as the document is created there.
        program.shell.singleFile = singleFile;
        doc = program.Open(path);
    }

    // Decides what the next Save As dialogs answer. The entry picks the type: 1 WAV, 2 MP3, 3 WMA,
    // 4 AIFF, 5 a compressed WAV, 6 text. The answer stays in place, so one call serves several
    // saves.
    void Choose(const QString& target, int entry, int bits = 16, int tag = 1, int codec = -1,
                int format = -1)
    {
        // Starts from the services already installed, so only the save dialog is replaced.
        EditDialogServices hooks = GetEditDialogServices();
        // Captures by value, because the hook runs after this function has returned and its
        // arguments are gone.
        hooks.saveWave = [=](EditDialogServices::SaveChoice& choice) {
            choice.path = target;
            choice.entry = entry;
            choice.bits = bits;
            choice.formatTag = tag;
            choice.codec = codec;
            choice.format = format;
            return true;
        };
        SetEditDialogServices(hooks);
    }
};

// The work files (hidden, of the one recognisable form) left in a folder.
QStringList WorkFilesIn(const QString& folder)
{
    // The names begin with a dot, so without the Hidden flag the list would be empty and the
    // leftover checks would pass for nothing.
    return QDir(folder).entryList({QStringLiteral(".*wavor-work*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Chooses how MP3 files are made, through the library or by running lame. The choice is written to
// the program's settings, so a test that saves MP3 sets it first.
void UseMp3Route(bool library)
{
    WriteProfileInt(QStringLiteral("Wavor"), QStringLiteral("MP3EncoderType"), 1);
    WriteProfileInt(QStringLiteral("Wavor"), QStringLiteral("MP3UseDll"), library ? 1 : 0);
    WriteProfileString(QStringLiteral("Wavor"), QStringLiteral("MP3EncoderPath"),
                       QStringLiteral("/usr/bin/lame"));
}

}  // namespace

TEST(SaveFormats, EveryTypeIsWrittenAndReadsBackWithItsFormat)
{
    struct Case {
        const char* name;
        const char* file;
        int entry;
        int bits;
        int tag;
        const char* codecName;  // entry 5
        const char* probe;      // ffprobe's codec, channels, rate
    };
    // The expected texts follow the order in which ffprobe prints its fields: codec, then rate,
    // then channels, whatever order they are asked for.
    const Case cases[] = {
        {"WAV at 24 bits", "out24.wav", 1, 24, 1, nullptr, "pcm_s24le,44100,2"},
        {"WAV as float", "outf.wav", 1, 32, 3, nullptr, "pcm_f32le,44100,2"},
        {"MP3 through the encoder library", "lib.mp3", 2, 16, 1, nullptr, "mp3,44100,2"},
        {"MP3 through lame", "prog.mp3", 2, 16, 1, nullptr, "mp3,44100,2"},
        {"WMA", "out.wma", 3, 16, 1, nullptr, "wmav2,44100,2"},
        {"AIFF", "out.aif", 4, 16, 1, nullptr, "pcm_s16be,44100,2"},
        {"IMA ADPCM", "ima.wav", 5, 16, 1, "IMA ADPCM", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetup s;
        ASSERT_NE(s.doc, nullptr);
        // Only lib.mp3 takes the library, so the two MP3 rows differ in route and not in their
        // expected result.
        UseMp3Route(QString::fromLatin1(c.file) == QLatin1String("lib.mp3"));
        const int codec = c.codecName ? CodecIndex(QString::fromLatin1(c.codecName)) : -1;
        if (c.codecName) {
            // A codec missing from the list stops the test here, before -1 could be passed on as a
            // choice.
            ASSERT_GE(codec, 0);
        }
        const QString target = TestPath(QString::fromLatin1(c.file));
        s.Choose(target, c.entry, c.bits, c.tag, codec, 0);
        TestMessages().Clear();
        EXPECT_TRUE(s.doc->SaveSourceAs(false));
        // The text after << is evaluated only when the check fails, and then at least one message
        // exists, so front() is valid.
        EXPECT_TRUE(TestMessages().Shown().empty()) << SaveFormatsS(TestMessages().Texts().front());
        const QString probed = ProbeStream(target);
        if (c.probe)
            EXPECT_EQ(probed, QString::fromLatin1(c.probe));
        else
            EXPECT_TRUE(probed.startsWith(QLatin1String("adpcm_ima_wav,"))) << SaveFormatsS(probed);
        EXPECT_FALSE(s.doc->IsModified());
        // The count stays at one for every row, the WAV rows included.
        EXPECT_EQ(s.program.app.Documents().size(), 1u) << "only a WAV opens afterwards";
        // A finished save must have renamed or removed its work file.
        const QStringList leftovers = WorkFilesIn(TestFolder());
        EXPECT_TRUE(leftovers.isEmpty()) << SaveFormatsS(leftovers.join(' '));
    }
}

TEST(SaveFormats, TheOggEncoderWritesItsOwnNameBesideTheChosenOne)
{
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    // Points the MP3 entry at oggenc as an external program, with the library turned off.
    WriteProfileInt(QStringLiteral("Wavor"), QStringLiteral("MP3EncoderType"), 2);
    WriteProfileInt(QStringLiteral("Wavor"), QStringLiteral("MP3UseDll"), 0);
    WriteProfileString(QStringLiteral("Wavor"), QStringLiteral("MP3EncoderPath"),
                       QStringLiteral("/usr/bin/oggenc"));
    const QString chosen = TestPath(QStringLiteral("song.mp3"));
    s.Choose(chosen, 2);
    TestMessages().Clear();
    EXPECT_TRUE(s.doc->SaveSourceAs(false));
    EXPECT_TRUE(TestMessages().Shown().empty());
    // The encoder's output must appear under song.ogg only, although the dialog returned song.mp3.
    EXPECT_FALSE(QFileInfo::exists(chosen)) << "an Ogg stream is not named .mp3";
    EXPECT_TRUE(ProbeStream(TestPath(QStringLiteral("song.ogg"))).startsWith("vorbis,"));
    // Puts the MP3 settings back to lame, so a later save does not run oggenc.
    UseMp3Route(false);
}

TEST(SaveFormats, TextExportWritesOneLinePerFrame)
{
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    const QString target = TestPath(QStringLiteral("samples.txt"));
    s.Choose(target, 6);
    // Queued before the save, because the question comes up while SaveSourceAs is running.
    TestMessages().Answer({Msg::IdYes});  // longer than 1000 samples: asked first
    EXPECT_TRUE(s.doc->SaveSourceAs(false));
    // The part after the last line break is empty and is skipped, so the count is the number of
    // frames.
    const QStringList lines = ReadFileText(target).split('\n', Qt::SkipEmptyParts);
    // One line holds both channels of a frame. The first two samples are -1000 and -999, and
    // dividing by 32768 gives the -0.0305176 and -0.0304871 expected below.
    ASSERT_EQ(lines.size(), 4410);
    // WriteWave's samples are (i % 2000) - 1000 on the 16-bit scale.
    EXPECT_EQ(lines[0], QStringLiteral("-0.0305176,-0.0304871"));
    EXPECT_EQ(TestMessages().Shown().size(), 1u);

    // The same save again, with the dialog answer still in place, but this time the question is
    // declined. The save then reports false.
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdNo});
    const QByteArray before = ReadFileBytes(target);
    EXPECT_FALSE(s.doc->SaveSourceAs(false));
    EXPECT_EQ(ReadFileBytes(target), before) << "declining keeps the earlier export";
}

// Gives the document a destination and a modified flag beforehand, because a failed save could
// wrongly clear or replace either.
TEST(SaveFormats, AFailedSaveLeavesTheDocumentAndTheTargetAsTheyWere)
{
    struct Case {
        const char* name;
        int entry;
        const char* file;
    };
    const Case cases[] = {
        {"WAV conversion", 1, "x.wav"}, {"MP3", 2, "x.mp3"},        {"WMA", 3, "x.wma"},
        {"AIFF", 4, "x.aif"},           {"compressed", 5, "x.wav"}, {"text", 6, "x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetup s;
        ASSERT_NE(s.doc, nullptr);
        UseMp3Route(true);
        // A folder that cannot exist: its parent is a file (root is refused this too).
        const QString blocker = TestPath(QStringLiteral("plainfile"));
        // With a plain file where the folder should be, creating the target fails for every type
        // of writer. A folder without write permission would not stop root.
        WriteFileBytes(blocker, "x");
        const QString dest = WriteWave(QStringLiteral("dest.wav"));
        s.doc->SetDestination(dest, false);
        s.doc->SetModifiedFlag(true);
        // 24 bits differ from the 16-bit source, so the WAV row goes through a conversion and not
        // a plain copy.
        s.Choose(blocker + QLatin1Char('/') + QLatin1String(c.file), c.entry, 24, 1,
                 CodecIndex(QStringLiteral("IMA ADPCM")), 0);
        // Answers the text export's question about its length, so that row gets as far as the
        // write.
        TestMessages().Answer({Msg::IdYes});
        EXPECT_FALSE(s.doc->SaveSourceAs(true));
        EXPECT_TRUE(s.doc->IsModified());
        EXPECT_EQ(s.doc->GetDestFileName(), dest);
        // The file standing in the way must not be overwritten or removed either.
        EXPECT_EQ(ReadFileBytes(blocker), QByteArray("x"));
        EXPECT_EQ(s.program.app.Documents().size(), 1u);
    }

    // A compressed save whose encoder refuses its arguments keeps the file already there.
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    const QString target = TestPath(QStringLiteral("keep.wav"));
    WriteFileBytes(target, "earlier file");
    // Index 9999 lies outside the codec list, so the encoder fails although the target folder is
    // fine.
    s.Choose(target, 5, 16, 1, 9999, 0);
    EXPECT_FALSE(s.doc->SaveSourceAs(false));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("earlier file"));
}

// A disk that fills during Save As: one message, giving the cause, naming the file chosen
// where the writer knows it, and nothing left beside it. (A file-size limit stands in for the
// full disk: "File too large".)
TEST(SaveFormats, AFullDiskIsToldOnceWithTheFileAndItsCause)
{
    // Each row is a different writer, since each has its own way of noticing and reporting a
    // failed write.
    struct Case {
        const char* name;
        int entry;
        int bits;
        const char* file;
        const char* codecName;  // entry 5
        bool namesFile;         // the FFmpeg encoders name the cause only
    };
    const Case cases[] = {
        {"WAV copy", 1, 16, "out.wav", nullptr, true},
        {"WAV conversion", 1, 24, "out.wav", nullptr, true},
        {"AIFF", 4, 16, "out.aif", nullptr, true},
        {"MP3 through the encoder library", 2, 16, "out.mp3", nullptr, true},
        {"WMA", 3, 16, "out.wma", nullptr, false},
        {"IMA ADPCM", 5, 16, "ima.wav", "IMA ADPCM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetup s;
        ASSERT_NE(s.doc, nullptr);
        UseMp3Route(true);
        const QString target = TestPath(QString::fromLatin1(c.file));
        const int codec = c.codecName ? CodecIndex(QString::fromLatin1(c.codecName)) : -1;
        s.Choose(target, c.entry, c.bits, 1, codec, 0);
        TestMessages().Clear();
        {
            // The limit lasts for the inner block only, so it is lifted before the checks run. The
            // recording holds 4410 * 4 = 17640 bytes of samples, so an uncompressed file passes
            // 1024 bytes early.
            const FileSizeLimit full(1024);
            EXPECT_FALSE(s.doc->SaveSourceAs(false));
        }
        const std::vector<QString> texts = TestMessages().Texts();
        // Exactly one message: a writer and its caller must not both report the same failure.
        ASSERT_EQ(texts.size(), 1u);
        if (c.namesFile) {
            EXPECT_TRUE(texts[0].contains(target)) << SaveFormatsS(texts[0]);
        }
        // The expected cause is taken from strerror and not spelled out, so the check holds in any
        // system language.
        EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << SaveFormatsS(texts[0]);
        EXPECT_FALSE(texts[0].contains(QLatin1String("failed: Encoding failed")))
            << SaveFormatsS(texts[0]);
        // The target did not exist before, so a partial file under its name would be wrong.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(WorkFilesIn(TestFolder()).isEmpty());
    }
}

TEST(SaveFormats, UnsavedFastEditsAreNotExportedToCompressedTypes)
{
    // The MP3, WMA and compressed WAV entries.
    for (int entry : {2, 3, 5}) {
        SCOPED_TRACE(entry);
        SaveSetup s(true);
        ASSERT_NE(s.doc, nullptr);
        ASSERT_TRUE(s.doc->IsSingleFileMode());
        // The flag alone is enough to bring up the refusal, so no real edit is queued.
        s.doc->SetModifiedFlag(true);
        UseMp3Route(true);
        const QString target = TestPath(QStringLiteral("fast.out"));
        s.Choose(target, entry, 16, 1, CodecIndex(QStringLiteral("IMA ADPCM")), 0);
        TestMessages().Clear();
        // Refused before any output is made: one message, no target file and a document still
        // marked as modified.
        EXPECT_FALSE(s.doc->SaveSourceAs(false));
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts().front().startsWith("You must do a \"Save Source\""));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(s.doc->IsModified());
    }
}

TEST(ChangeSampleRate, ConvertsIntoTheChosenFileThroughATempWave)
{
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    const QString output = TestPath(QStringLiteral("take48.wav"));
    // Keeps what the program offered in the dialog before the hook overwrites it, so the defaults
    // can be checked afterwards.
    EditDialogServices::SampleRateChoice seen;
    EditDialogServices hooks;
    // Captures by reference, as seen and output live in this test and the hook runs while the test
    // does.
    hooks.sampleRate = [&](EditDialogServices::SampleRateChoice& choice) {
        seen = choice;
        choice.newRate = 48000;
        choice.newBits = 24;
        choice.quality = 2;
        choice.destination = output;
        choice.openAfter = true;
        return true;
    };
    SetEditDialogServices(hooks);
    EXPECT_TRUE(s.program.Run(DocCmd::kChangeSampleRate));
    EXPECT_EQ(seen.sourceRate, 44100);
    EXPECT_EQ(seen.sourceBits, 16);
    // The offered name counts on from take44, the name of the open file.
    EXPECT_EQ(seen.destination, TestPath(QStringLiteral("take45.wav"))) << "a free numbered name";
    // Shows the new rate and the new width together, read from the finished file.
    EXPECT_EQ(ProbeStream(output), QStringLiteral("pcm_s24le,48000,2"));
    EXPECT_EQ(s.program.app.Documents().size(), 2u) << "opened after converting";
    EXPECT_EQ(s.program.TempWaveCount(), 0);
}

TEST(ChangeSampleRate, AFailedRenameLeavesWhatWasThereAndNoTempWave)
{
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    const QByteArray original = ReadFileBytes(s.path);
    // The chosen name is taken by a folder with a file in it: the rename cannot replace it.
    const QString output = TestPath(QStringLiteral("busy.wav"));
    // A file cannot be renamed over a folder, so the conversion itself succeeds and only the last
    // step fails.
    QDir().mkpath(output);
    WriteFileBytes(output + QStringLiteral("/inside.txt"), "kept");
    EditDialogServices hooks;
    hooks.sampleRate = [&](EditDialogServices::SampleRateChoice& choice) {
        choice.newRate = 22050;
        choice.newBits = 16;
        choice.destination = output;
        return true;
    };
    SetEditDialogServices(hooks);
    TestMessages().Clear();
    // Run still returns true: the command was handled, and the failure is told by the message.
    EXPECT_TRUE(s.program.Run(DocCmd::kChangeSampleRate));
    // One message, naming the chosen file and the cause.
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(output)) << SaveFormatsS(texts[0]);
    EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
        << SaveFormatsS(texts[0]);
    // The folder and its content survive, no work file is left beside it, and the source keeps its
    // bytes.
    EXPECT_EQ(ReadFileBytes(output + QStringLiteral("/inside.txt")), QByteArray("kept"));
    EXPECT_TRUE(WorkFilesIn(TestFolder()).isEmpty());
    EXPECT_EQ(ReadFileBytes(s.path), original);
    EXPECT_EQ(s.program.TempWaveCount(), 0);
    // A conversion that failed opens no second document.
    EXPECT_EQ(s.program.app.Documents().size(), 1u);
}

// Writing the result over the file being read would destroy the source, so the choice has to be
// turned down before any output.
TEST(ChangeSampleRate, TheDocumentsOwnFileIsNeverTheOutput)
{
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    const QByteArray original = ReadFileBytes(s.path);
    EditDialogServices hooks;
    hooks.sampleRate = [&](EditDialogServices::SampleRateChoice& choice) {
        choice.newRate = 22050;
        // The hook returns the path of the open file and accepts, as if the user had picked it in
        // the dialog.
        choice.destination = s.path;
        return true;
    };
    SetEditDialogServices(hooks);
    TestMessages().Clear();
    EXPECT_TRUE(s.program.Run(DocCmd::kChangeSampleRate));
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("ERROR: The file name you chose is the same"));
    // The source is untouched and no temp wave was left by the refused command.
    EXPECT_EQ(ReadFileBytes(s.path), original);
    EXPECT_EQ(s.program.TempWaveCount(), 0);
}

TEST(FileInfoCommand, ShowsTheActivePanesFile)
{
    SaveSetup s;
    ASSERT_NE(s.doc, nullptr);
    std::vector<QString> shown;
    EditDialogServices hooks;
    // Records the paths instead of showing a dialog, in the order the command asks for them.
    hooks.fileInfo = [&](const QString& path) { shown.push_back(path); };
    SetEditDialogServices(hooks);
    EXPECT_TRUE(s.program.Run(DocCmd::kFileInfo));
    const QString dest = WriteWave(QStringLiteral("other.wav"));
    s.doc->SetDestination(dest, false);
    // The destination pane is made the active one, so the second run must ask for another file
    // than the first.
    s.doc->GetView()->SetSourcePaneActive(false);
    EXPECT_TRUE(s.program.Run(DocCmd::kFileInfo));
    // One call for each run: the source first, then the destination.
    EXPECT_EQ(shown, (std::vector<QString>{s.path, dest}));
}
