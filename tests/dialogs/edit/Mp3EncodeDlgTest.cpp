// tests/dialogs/edit/Mp3EncodeDlgTest.cpp — the MP3 Encode dialog offscreen: what it shows from the
// settings, which controls it enables, the command line it builds for the choices, what OK
// writes; and the export it starts, run against the real lame and oggenc programs and the
// in-process encoder, its tags read back by ffprobe.
#include "dialogs/edit/Mp3EncodeDlg.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Tests the MP3 Encode dialog alone and then the exports that open it. Settings are written to the
// profile before a dialog is constructed, and the outcome is read from its controls, from
// Command() or from the profile after accept(). In the exports a callback stands in for the user:
// it gets the dialog, sets its fields, ends it and returns its result. Save As is followed in its
// three steps: ask for the options, encode, then write the tags. The exports need sox, lame,
// oggenc and ffprobe on the search path and fail without them rather than skip.
const QString kSection = QLatin1String(kSectionWavor);

// Must come before the dialog is constructed. The types, as the cases below use them, are 0 for
// Blade, 1 for lame, 2 for Ogg and 4 for another program.
void SetEncoder(const QString& path, int type)
{
    WriteProfileString(kSection, "MP3EncoderPath", path);
    WriteProfileInt(kSection, "MP3EncoderType", type);
}

// The blank in the name is deliberate: it makes every command line built from it depend on correct
// quoting. The tests that only build a command never create the file.
QString Src()
{
    return TestFolder() + "/in put.wav";
}

// The name without its folder and extension is what the dialog offers as the title, so "My Song"
// is expected in several tests.
QString Dst()
{
    return TestFolder() + "/My Song.mp3";
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// Empty when the program is not on the search path.
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Waits without a time limit. A program that cannot start, crashes or exits with another code than
// 0 gives false, and then `out` is left as it was.
bool RunTool(const QString& program, const QStringList& args, QString* out = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out) *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

// Returns the path it was given, or an empty string if sox failed, so that a caller can check and
// use the result in one go.
QString ToneWave(const QString& path)
{
    return RunTool(Tool("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.4",
                                 "sine", "440"})
               ? path
               : QString();
}

// The output options leave out section wrappers and keys, so the value comes alone. A failed run
// and a missing tag both give an empty string; compare the result only with text that is not
// empty.
QString ProbeTag(const QString& file, const QString& key)
{
    QString out;
    RunTool(
        Tool("ffprobe"),
        {"-v", "error", "-show_entries", "format_tags=" + key, "-of", "default=nw=1:nk=1", file},
        &out);
    return out;
}

}  // namespace

// The title comes from the destination's name, while artist and genre come from the profile. The
// tag fields are filled even while tagging is off; they are just disabled.
TEST(Mp3EncodeDlg, OpensWithTheStoredChoices)
{
    SetEncoder("BladeEnc", 0);
    WriteProfileInt(kSection, "MP3DefBitRate", 192);
    WriteProfileString(kSection, "MP3Artist", u"Żaneta"_qs);
    WriteProfileString(kSection, "MP3Genre", "Blues");
    CMp3Encode fresh(Src(), Dst());
    EXPECT_EQ(fresh.ListLabel()->text(), "MP3 Bitrate");
    EXPECT_EQ(fresh.List()->currentText(), "192");
    EXPECT_TRUE(fresh.List()->isEnabled());
    for (QAbstractButton* radio : fresh.Channels()->buttons()) EXPECT_FALSE(radio->isEnabled());
    EXPECT_EQ(fresh.TagEdit(CMp3Encode::kIdTitle)->text(), "My Song");
    EXPECT_EQ(fresh.TagEdit(CMp3Encode::kIdArtist)->text(), u"Żaneta"_qs);
    for (int id :
         {CMp3Encode::kIdTitle, CMp3Encode::kIdArtist, CMp3Encode::kIdAlbum, CMp3Encode::kIdGenre})
        EXPECT_FALSE(fresh.TagEdit(id)->isEnabled()) << id;

    WriteProfileInt(kSection, "MP3WriteID3", 1);
    // A stored rate of 0 stands for the "Default" item.
    WriteProfileInt(kSection, "MP3DefBitRate", 0);
    CMp3Encode tagged(Src(), Dst());
    EXPECT_EQ(tagged.List()->currentText(), "Default");
    EXPECT_TRUE(tagged.TagEdit(CMp3Encode::kIdGenre)->isEnabled());
    tagged.WriteTagsCheck()->click();
    EXPECT_FALSE(tagged.TagEdit(CMp3Encode::kIdGenre)->isEnabled());
}

// Qualities appear only when both conditions hold, type 1 and VBR ticked; VBR with Ogg or Blade
// still lists bit rates. For another program the rates are shown with the stored one selected, but
// the list is disabled.
TEST(Mp3EncodeDlg, TheListOffersQualitiesOnlyForLameWithVbr)
{
    const QStringList rates{"Default", "32",  "40",  "48",  "56",  "64",  "80", "96",
                            "112",     "128", "160", "192", "224", "256", "320"};
    const QStringList qualities{"0 - Highest", "1", "2", "3", "4",
                                "5 - Default", "6", "7", "8", "9 - Lowest"};
    struct Case {
        const char* name;
        int type;
        bool vbr;
        const char* label;
        QStringList items;
        const char* selected;
        bool listEnabled;
    };
    // clang-format off
    const Case cases[] = {
        {"lame with VBR",  1, true,  "VBR Quality", qualities, "2",   true},
        {"lame, CBR",      1, false, "MP3 Bitrate", rates,     "160", true},
        {"Ogg with VBR",   2, true,  "MP3 Bitrate", rates,     "160", true},
        {"Blade with VBR", 0, true,  "MP3 Bitrate", rates,     "160", true},
        {"other program",  4, false, "MP3 Bitrate", rates,     "160", false},
    };
    // clang-format on
    WriteProfileInt(kSection, "MP3DefBitRate", 160);
    // Rate and quality are both stored, with different values, so the selected item tells which of
    // the two the dialog used: "160" or "2".
    WriteProfileInt(kSection, "MP3VBRQuality", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEncoder("enc", c.type);
        WriteProfileInt(kSection, "MP3UseVBR", c.vbr ? 1 : 0);
        CMp3Encode dialog(Src(), Dst());
        EXPECT_EQ(dialog.ListLabel()->text(), c.label);
        EXPECT_EQ(Items(dialog.List()), c.items);
        EXPECT_EQ(dialog.List()->currentText(), c.selected);
        EXPECT_EQ(dialog.List()->isEnabled(), c.listEnabled);
    }
    // Unticking VBR for lame brings the rates back with the stored rate chosen.
    SetEncoder("enc", 1);
    // The last row left VBR off and another encoder type, so both are set again before the click
    // that unticks the box.
    WriteProfileInt(kSection, "MP3UseVBR", 1);
    CMp3Encode dialog(Src(), Dst());
    dialog.VbrCheck()->click();
    EXPECT_EQ(Items(dialog.List()), rates);
    EXPECT_EQ(dialog.List()->currentText(), "160");
}

// The whole line is compared, so the order of the switches counts too. "Default" adds no rate
// switch at all: the line is just the program and the two files. For Blade in mono, the right
// channel adds -rm and the mix adds -mono.
TEST(Mp3EncodeDlg, TheCommandLineFollowsTheChoices)
{
    struct Case {
        const char* name;
        int type;
        bool mono;
        int channel;  // radio: 0 both, 1 left, 2 right
        const char* rate;
        QString text;
    };
    // Both names contain a blank and are therefore expected in quotes.
    const QString files = QStringLiteral(" \"%1\" \"%2\"").arg(Src(), Dst());
    // clang-format off
    const Case cases[] = {
        {"Blade stereo",          0, false, 0, "128", "enc -br 128 -quit" + files},
        {"Blade mono right only", 0, true,  2, "128", "enc -br 128 -quit -rm" + files},
        {"Blade mono mix",        0, true,  0, "64",  "enc -br 64 -quit -mono" + files},
        {"lame at 192",           1, false, 0, "192", "enc -b192" + files},
        {"lame default rate",     1, false, 0, "Default", "enc" + files},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEncoder("enc", c.type);
        CMp3Encode dialog(Src(), Dst());
        // Mono goes first: the channel buttons can be disabled while it is off, and click() on a
        // disabled button does nothing.
        if (c.mono) dialog.MonoCheck()->click();
        dialog.Channels()->button(c.channel)->click();
        // findText gives -1 for a text that is not in the list, which would clear the selection,
        // so the rates in the table must match the items exactly.
        dialog.List()->setCurrentIndex(dialog.List()->findText(c.rate));
        EXPECT_EQ(dialog.CommandLineEdit()->text(), c.text);
        const EncoderCommand command = dialog.Command();
        EXPECT_EQ(command.program, "enc");
        // The files are the last two arguments, each a single word without its quotes in spite of
        // the blank in its name.
        EXPECT_EQ(command.arguments.mid(command.arguments.size() - 2), QStringList({Src(), Dst()}));
    }
}

TEST(Mp3EncodeDlg, OkStoresTheChoicesButNotTheTitle)
{
    SetEncoder("enc", 1);
    WriteProfileInt(kSection, "MP3DefBitRate", 128);
    CMp3Encode dialog(Src(), Dst());
    // VBR has to be ticked before the index is set, because it swaps the list: index 0 is "0 -
    // Highest" among the qualities but "Default" among the rates.
    dialog.VbrCheck()->click();
    dialog.List()->setCurrentIndex(0);  // "0 - Highest"
    dialog.WriteTagsCheck()->click();
    dialog.TagEdit(CMp3Encode::kIdTitle)->setText("Not stored");
    dialog.TagEdit(CMp3Encode::kIdAlbum)->setText(u"Альбом"_qs);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nVbrQuality, 0);
    // A quality choice is no bit rate: the stored rate stays as it was.
    EXPECT_EQ(GetProfileInt(kSection, "MP3DefBitRate", -1), 128);
    // Reading with a default of -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(GetProfileInt(kSection, "MP3VBRQuality", -1), 0);
    EXPECT_EQ(GetProfileInt(kSection, "MP3UseVBR", -1), 1);
    EXPECT_EQ(GetProfileInt(kSection, "MP3WriteID3", -1), 1);
    EXPECT_EQ(GetProfileInt(kSection, "MP3EncoderType", -1), 1);
    EXPECT_EQ(GetProfileString(kSection, "MP3Album", {}), u"Альбом"_qs);

    // Another destination shows where the title comes from: it is "Other", not the "Not stored"
    // typed into the first dialog, while the album does return.
    CMp3Encode again(Src(), TestFolder() + "/Other.mp3");
    EXPECT_EQ(again.TagEdit(CMp3Encode::kIdTitle)->text(), "Other");
    EXPECT_EQ(again.TagEdit(CMp3Encode::kIdAlbum)->text(), u"Альбом"_qs);
    EXPECT_EQ(again.List()->currentText(), "0 - Highest");
    EXPECT_TRUE(again.TagEdit(CMp3Encode::kIdAlbum)->isEnabled());
}

TEST(Mp3EncodeDlg, FileNamesWithAnySpaceReachTheEncoderWhole)
{
    SetEncoder("enc", 1);
    // The two names hold what a splitter could cut at or swallow: no-break and ideographic spaces,
    // double quotes, a newline, a line separator and a backslash. Quoting on the way into the line
    // and splitting on the way out must cancel each other exactly.
    const QString source = TestFolder() + u"/Café\u00a0-V9\u00a0Live \"1\".wav"_qs;
    const QString destination = TestFolder() + u"/-o\nout\u2028\\x\u3000.mp3"_qs;
    CMp3Encode dialog(source, destination);
    // The user touches the line without changing it: the text goes through the edit as it is.
    dialog.CommandLineEdit()->setText(dialog.CommandLineEdit()->text());
    const EncoderCommand command = dialog.Command();
    EXPECT_EQ(command.program, "enc");
    EXPECT_EQ(command.arguments.mid(command.arguments.size() - 2),
              QStringList({source, destination}));
}

TEST(Mp3EncodeDlg, AnEditedCommandLineRunsAsWordsNotThroughAShell)
{
    SetEncoder("enc", 1);
    CMp3Encode dialog(Src(), Dst());
    const QString marker = TestFolder() + "/marker";
    // The quotes keep "/opt/my enc" together as the program. The semicolon and "touch" must come
    // out as plain arguments, since no shell reads the line.
    dialog.CommandLineEdit()->setText(
        QStringLiteral("\"/opt/my enc\" -q 2 \"%1\" ; touch %2").arg(Src(), marker));
    dialog.accept();
    const EncoderCommand command = dialog.Command();
    EXPECT_EQ(command.program, "/opt/my enc");
    EXPECT_EQ(command.arguments, QStringList({"-q", "2", Src(), ";", "touch", marker}));
    // The destination is the one the dialog was given, even though the edited line no longer names
    // it.
    EXPECT_EQ(command.destination, Dst());
}

TEST(Mp3EncodeDlg, ExportThroughLameWritesTheTags)
{
    const QString lame = Tool("lame");
    ASSERT_FALSE(lame.isEmpty());
    const QString source = ToneWave(Src());
    ASSERT_FALSE(source.isEmpty());
    SetEncoder(lame, 1);
    WriteProfileInt(kSection, "MP3WriteID3", 1);
    CWaveBuffer buffer(4096, 4096);
    // The callback runs with the dialog already built from the settings above. VBR was not
    // switched on, so the list holds bit rates and "96" can be found.
    const Mp3ExportResult result = RunMp3Export(buffer, source, Dst(), nullptr, [](CMp3Encode& d) {
        d.TagEdit(CMp3Encode::kIdTitle)->setText(u"Café – live"_qs);
        d.TagEdit(CMp3Encode::kIdArtist)->setText("The Locals");
        d.List()->setCurrentIndex(d.List()->findText("96"));
        d.accept();
        return d.result();
    });
    ASSERT_EQ(result, Mp3ExportResult::Done);
    EXPECT_EQ(ProbeTag(Dst(), "title"), u"Café – live"_qs);
    EXPECT_EQ(ProbeTag(Dst(), "artist"), "The Locals");
    // The audio stream's rate: the file's overall rate also counts the tags (and their padding),
    // which weigh much in a file this short.
    QString rate;
    RunTool(Tool("ffprobe"),
            {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=bit_rate", "-of",
             "default=nw=1:nk=1", Dst()},
            &rate);
    // ffprobe reports bits per second; after the division anything from 84 to 108 passes.
    EXPECT_NEAR(rate.toDouble() / 1000.0, 96.0, 12.0);
}

// The order of the endings matters: the two that must write nothing check that the destination
// does not exist, so they have to run before the first export that succeeds.
TEST(Mp3EncodeDlg, ExportEndings)
{
    const QString source = ToneWave(Src());
    ASSERT_FALSE(source.isEmpty());
    const auto accept = [](CMp3Encode& d) {
        d.accept();
        return d.result();
    };
    CWaveBuffer buffer(4096, 4096);

    // Cancel writes nothing.
    SetEncoder(Tool("lame"), 1);
    EXPECT_EQ(RunMp3Export(buffer, source, Dst(), nullptr,
                           [](CMp3Encode& d) {
                               d.reject();
                               return d.result();
                           }),
              Mp3ExportResult::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(Dst()));

    // A program that is not there fails with the message, and writes nothing.
    SetEncoder(TestFolder() + "/no-such-encoder", 1);
    // Cleared so that the count of one below covers this failed export alone.
    TestMessages().Clear();
    EXPECT_EQ(RunMp3Export(buffer, source, Dst(), nullptr, accept), Mp3ExportResult::Failed);
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Dst()));

    // The in-process encoder, tags included.
    SetEncoder("unused", 1);
    WriteProfileInt(kSection, "MP3UseDll", 1);
    WriteProfileInt(kSection, "MP3WriteID3", 1);
    ASSERT_EQ(RunMp3Export(buffer, source, Dst(), nullptr, accept), Mp3ExportResult::Done);
    EXPECT_EQ(ProbeTag(Dst(), "title"), "My Song");

    // Ogg Vorbis through oggenc gets no ID3 tag in front of its pages.
    const QString oggenc = Tool("oggenc");
    ASSERT_FALSE(oggenc.isEmpty());
    SetEncoder(oggenc, 2);
    // Switched off again, or the setting from the previous step would still choose the in-process
    // encoder over oggenc. The tag setting stays on, which is what gives the last check its point.
    WriteProfileInt(kSection, "MP3UseDll", 0);
    const QString oggDest = TestFolder() + "/Tune.mp3";
    ASSERT_EQ(RunMp3Export(buffer, source, oggDest, nullptr, accept), Mp3ExportResult::Done);
    // The export was asked for Tune.mp3, but the result is looked for under the .ogg extension.
    const QByteArray ogg = ReadFileBytes(TestFolder() + "/Tune.ogg");
    // An Ogg page begins with "OggS"; a tag written in front would put "ID3" at the first byte
    // instead.
    EXPECT_TRUE(ogg.startsWith("OggS"));
}

TEST(Mp3EncodeDlg, SaveAsOptionsComeFromTheDialogAndTheTagsFollow)
{
    // What the document's Save As reads through its hooks: the dialog's choices, and the tags
    // written into the encoded file afterwards.
    const QString source = ToneWave(Src());
    ASSERT_FALSE(source.isEmpty());
    SetEncoder(Tool("lame"), 1);
    WriteProfileInt(kSection, "MP3WriteID3", 1);
    EditDialogServices::Mp3Options options;
    options.source = source;
    options.output = Dst();
    // Returns true only if the dialog was accepted; the choices are then in `options`, where the
    // checks below read them.
    ASSERT_TRUE(AskMp3ExportOptions(options, nullptr, [](CMp3Encode& d) {
        d.TagEdit(CMp3Encode::kIdTitle)->setText("Side A");
        d.List()->setCurrentIndex(d.List()->findText("96"));
        d.MonoCheck()->click();
        d.accept();
        return d.result();
    }));
    EXPECT_EQ(options.bitRate, 96);
    EXPECT_TRUE(options.mono);
    EXPECT_TRUE(options.writeTags);
    EXPECT_EQ(options.title, "Side A");

    CWaveBuffer buffer(4096, 4096);
    QString written = Dst();
    // 0 means success. The encoder gets the rate and the mono choice from the options but not the
    // title, which WriteMp3ExportTags adds to the finished file.
    ASSERT_EQ(
        codecs::EncodeMp3WithDll(buffer, source, written, options.bitRate, options.mono, false, 5),
        0);
    buffer.Close();
    ASSERT_TRUE(WriteMp3ExportTags(written, options));
    EXPECT_EQ(ProbeTag(written, "title"), "Side A");

    TestMessages().Clear();
    // A file that is not there gives false and exactly one message.
    EXPECT_FALSE(WriteMp3ExportTags(TestFolder() + "/missing.mp3", options));
    EXPECT_EQ(TestMessages().Shown().size(), 1u);

    EditDialogServices::Mp3Options cancelled;
    EXPECT_FALSE(AskMp3ExportOptions(cancelled, nullptr, [](CMp3Encode& d) {
        d.reject();
        return d.result();
    }));
}
