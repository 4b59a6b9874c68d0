// tests/dialogs/edit/WaveFileDialogsTest.cpp — the wave file dialogs and the sample-rate,
// split/combine and file-information windows, offscreen: enable rules, texts, validation, and the
// split and combine runs on real files.
#include "dialogs/edit/FileInfoDlg.h"
#include "dialogs/edit/SampleRateDlg.h"
#include "dialogs/edit/SplitCombineDlg.h"
#include "dialogs/edit/WaveFileDialogServices.h"
#include "dialogs/edit/WaveFileDialogs.h"
#include "engine/WaveFileHeader.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "platform/profile/Profile.h"
#include "platform/ui/SubclassControl.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/WindowFit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

namespace {

// Converts to UTF-8 std::string so that gtest compares it directly with the literals and prints
// readable text when a check fails.
std::string WaveFileDialogsS(const QString& text)
{
    return text.toStdString();
}

// Writes a 16-bit, 44100 Hz wave into the test folder and returns its full path. Samples are
// interleaved and step by 37 from one to the next, so the left and right channels differ and a
// swap would show up in a data comparison. With seed 5 the first frame holds -9995 and -9958. The
// values stay between -10000 and 9999, which fits 16 bits.
QString WaveFile(const QString& name, int channels, int frames = 800, int seed = 0)
{
    std::vector<int32_t> samples(size_t(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int32_t((i * 37 + size_t(seed)) % 20000) - 10000;
    const QString path = TestFolder() + "/" + name;
    WavBuilder().Format(1, uint16_t(channels), 44100, 16).Samples(samples, 2).WriteTo(path);
    return path;
}

// Chooses a file type as a user does, through the dialog's own type list.
void ChooseType(CSaveWaveDialog& dialog, int type)
{
    // The dialog counts types from 1 while the combo counts from 0, so MP3, type 2, is index 1. A
    // failed assertion here leaves just this helper, and the calling test runs on.
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(type - 1);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand to let the dialog react as it would to a click.
    emit combo->activated(type - 1);
}

// Returns 0 when the header can't be read, so a comparison with 1 or 2 also fails for a missing or
// broken file.
int Channels(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    return wavefile::GetFileInfo(path, bytes, channels, rate, true) == 0 ? channels : 0;
}

}  // namespace

// Runs one dialog through the types in turn, so each case also checks that the controls switch
// back from the state the case before left. Wave comes last to cover the return to the starting
// type.
TEST(SaveWaveDialog, TheTypeDecidesExtensionAndControls)
{
    struct Case {
        const char* name;
        int type;
        const char* fileName;  // after the choice, from "take.wav"
        bool resolution, codecs;
    };
    const Case cases[] = {
        {"MP3", 2, "take.mp3", false, false},
        {"WMA", 3, "take.wma", false, false},
        {"AIFF", 4, "take.aif", true, false},
        {"compressed", 5, "take.wav", false, true},
        {"all files keeps the name", 6, "take.wav", true, false},
        {"wave", 1, "take.wav", true, false},
    };
    CSaveWaveDialog dialog(nullptr, TestFolder() + "/take.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is set afresh because each choice may rewrite its extension: after the MP3 case
        // the box holds take.mp3, and the next case expects to start from take.wav.
        dialog.SetFileNameText(QStringLiteral("take.wav"));
        ChooseType(dialog, c.type);
        EXPECT_EQ(dialog.TypeIndex(), c.type);
        EXPECT_EQ(WaveFileDialogsS(dialog.FileNameText()), c.fileName);
        EXPECT_EQ(dialog.ResolutionList()->isEnabled(), c.resolution);
        EXPECT_EQ(dialog.CodecList()->isEnabled(), c.codecs);
        EXPECT_EQ(dialog.FormatList()->isEnabled(), c.codecs);
        // The dialog isn't shown in this test, so isVisible would be false for every child.
        // isVisibleTo asks instead whether the list would appear if the dialog were shown.
        EXPECT_EQ(dialog.CodecList()->isVisibleTo(&dialog), c.codecs)
            << "codecs for their type only";
        EXPECT_EQ(dialog.FormatList()->isVisibleTo(&dialog), c.codecs);
    }
}

// A plain wave: no codec texts or lists, and the file list has room for a dozen or so names.
TEST(SaveWaveDialog, APlainWaveShowsTheFilesRoomily)
{
    for (const bool allTypes : {true, false}) {
        SCOPED_TRACE(allTypes);
        CSaveWaveDialog dialog(nullptr, TestFolder() + "/take.wav", allTypes);
        dialog.show();
        // Lets the pending show and layout events run, so that visibility and the viewport height
        // below are those of the laid-out window.
        QCoreApplication::processEvents();
        // Hidden labels may still hold codec text; a label fails the check when it is both visible
        // and mentions codecs.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisible() && label->text().contains("Codecs")) << "codec texts";
        // The file dialog holds a list view and a detail view and shows one at a time, so the
        // search goes by object name and visibility and works in either mode.
        const QAbstractItemView* files = nullptr;  // the list or the detail view, as shown
        for (const QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
            if (view->isVisible() && (view->objectName() == QLatin1String("listView") ||
                                      view->objectName() == QLatin1String("treeView")))
                files = view;
        ASSERT_NE(files, nullptr);
        // Measured in text heights rather than pixels, so the limit follows the font in use.
        EXPECT_GE(files->viewport()->height(), 10 * files->fontMetrics().height());
    }
}

TEST(SaveWaveDialog, ResolutionSetsBitsAndTagAndDitherOnlyWhenReducing)
{
    CSaveWaveDialog dialog(nullptr, TestFolder() + "/take.wav");
    // The tag and the bit depth are what these checks depend on; the other members stay zero.
    WAVEFORMATEX format{};
    format.wFormatTag = 1;
    format.wBitsPerSample = 24;
    dialog.SetWaveFormat(format);
    // The list position stands for a bit depth and a tag together: 0 is 8 bits, 1 is 16, 3 is 24,
    // 4 is 32-bit float (tag 3) and 5 is 32-bit integer (tag 1). Reordering the list breaks these
    // indexes, here and in the other tests that pick a resolution.
    EXPECT_EQ(dialog.ResolutionList()->currentIndex(), 3);
    EXPECT_FALSE(dialog.DitherRadio(1)->isEnabled()) << "disabled at first";
    struct Step {
        int index, bits, tag;
        bool dither;
    };
    // The source is 24 bits, so going to 16 or 8 loses bits and enables dither, while both 32-bit
    // entries keep it off. The steps alternate, so dither is seen switching on, off and on again
    // within one dialog.
    for (const Step& step : {Step{1, 16, 1, true}, Step{4, 32, 3, false}, Step{5, 32, 1, false},
                             Step{0, 8, 1, true}}) {
        SCOPED_TRACE(step.index);
        dialog.ResolutionList()->setCurrentIndex(step.index);
        emit dialog.ResolutionList()->activated(step.index);
        EXPECT_EQ(dialog.GetWaveFormat().wBitsPerSample, step.bits);
        EXPECT_EQ(dialog.GetWaveFormat().wFormatTag, step.tag);
        EXPECT_EQ(dialog.DitherRadio(3)->isEnabled(), step.dither);
    }
    dialog.DitherRadio(2)->setChecked(true);
    EXPECT_EQ(dialog.Dither(), 2);
    // Two entries have 32 bits, so the tag has to decide: tag 3 must select index 4, not 5.
    format.wBitsPerSample = 32;
    format.wFormatTag = 3;
    dialog.SetWaveFormat(format);
    EXPECT_EQ(dialog.ResolutionList()->currentIndex(), 4);
}

TEST(SaveWaveDialog, CompressedFormatsNeedACodecAndAFormat)
{
    // The last argument is in bytes per second: 16000 * 8 / 1000 gives 128 kbps, and 1625 * 8 /
    // 1000 gives 13. The sample rate is cut to whole kHz, so 44100 reads as 44.
    EXPECT_EQ(WaveFileDialogsS(CSaveWaveDialog::CodecFormatText(2, 44100, 16000)),
              "Stereo - 44 kHz - 128 kbps");
    EXPECT_EQ(WaveFileDialogsS(CSaveWaveDialog::CodecFormatText(1, 8000, 1625)),
              "Mono - 8 kHz - 13 kbps");
    // The encoder's own list supplies the expected values. Its indexes are used as rows below, so
    // the test relies on the dialog listing the codecs in the same order.
    const CDSEncoder encoder;
    const auto& codecs = encoder.Codecs();
    ASSERT_FALSE(codecs.empty());
    // The dialog picks its first codec from this profile entry, so it is set before the dialog is
    // built to keep earlier runs from deciding the start.
    WriteProfileInt(QStringLiteral("SaveAs"), QStringLiteral("LastCodecType"), 0);
    CSaveWaveDialog dialog(nullptr, TestFolder() + "/take.wav");
    dialog.SetFileNameText(QStringLiteral("take.wav"));
    ChooseType(dialog, 5);
    // Row -1 clears the selection, which undoes the codec remembered in the profile and leaves
    // accept with nothing chosen.
    dialog.CodecList()->setCurrentRow(-1);
    TestMessages().Clear();
    dialog.accept();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(WaveFileDialogsS(TestMessages().Texts()[0]),
              "Please select a Codec (compression type) first");
    // A refused accept must leave the dialog open, so its result may not have become Accepted.
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    int mpeg = -1;
    // There is no break, so the last codec with MPEG in its name is used; any of them serves the
    // checks below.
    for (size_t i = 0; i < codecs.size(); ++i)
        if (codecs[i].m_name.contains(QLatin1String("MPEG"))) mpeg = int(i);
    ASSERT_GE(mpeg, 0) << "FFmpeg offers an MPEG encoder here";
    // No signal is sent by hand here: the list widget reports a changed row for calls from code
    // too. That one change must fix the extension, refill the format list and store the codec.
    dialog.CodecList()->setCurrentRow(mpeg);
    EXPECT_EQ(WaveFileDialogsS(dialog.FileNameText()), "take.mp3");
    EXPECT_EQ(dialog.FormatList()->count(), int(codecs[size_t(mpeg)].m_formats.size()));
    // The codec is stored as soon as it is selected, before any accept. The default of -1 can't
    // equal a real row, so a missing entry fails the check.
    EXPECT_EQ(GetProfileInt(QStringLiteral("SaveAs"), QStringLiteral("LastCodecType"), -1), mpeg);
    TestMessages().Clear();
    // A codec is now selected but no format, so accept gets past the first refusal and stops at
    // the second.
    dialog.accept();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(WaveFileDialogsS(TestMessages().Texts()[0]), "Please select a format for this Codec");

    dialog.CodecList()->setCurrentRow(0);
    // The expected name depends on which encoder happens to be first. If the MPEG codec is itself
    // row 0, the selection doesn't change and the name stays take.mp3, which this condition also
    // gives.
    EXPECT_EQ(WaveFileDialogsS(dialog.FileNameText()),
              codecs[0].m_name.contains("MP") ? "take.mp3" : "take.wav");
    CSaveWaveDialog again(nullptr, TestFolder() + "/take.wav");
    EXPECT_EQ(again.CodecList()->currentRow(), 0) << "the last codec is offered again";
}

TEST(SaveWaveDialog, TheHookReportsTheChoice)
{
    // The choice carries values both ways: the path and bits start the dialog, and an accepted run
    // writes the entry, bits and path back. Starting at 16 bits and ending at 24 shows that the
    // result came from the dialog.
    EditDialogServices::SaveChoice choice;
    choice.path = TestFolder() + "/take.wav";
    choice.bits = 16;
    // The callback stands in for the user: it works the controls, accepts, and returns whether the
    // dialog took it.
    const bool accepted = RunSaveWaveDialog(choice, [](CSaveWaveDialog& dialog) {
        ChooseType(dialog, 4);
        dialog.ResolutionList()->setCurrentIndex(3);
        emit dialog.ResolutionList()->activated(3);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(choice.entry, 4);
    EXPECT_EQ(choice.bits, 24);
    EXPECT_EQ(WaveFileDialogsS(choice.path), WaveFileDialogsS(TestFolder() + "/take.aif"));
}

TEST(OpenWaveDialog, DetailsTexts)
{
    // Sizes change unit at 1500, not 1000, and are divided by powers of 1000. The kbytes number is
    // padded to 6 places and the Mbytes number to 8, hence the leading spaces.
    EXPECT_EQ(WaveFileDialogsS(COpenWaveDialog::SizeText(1499)), "1499 bytes");
    EXPECT_EQ(WaveFileDialogsS(COpenWaveDialog::SizeText(1500)), "   1.5 kbytes");
    EXPECT_EQ(WaveFileDialogsS(COpenWaveDialog::SizeText(2500000)), "     2.5 Mbytes");
    EXPECT_EQ(WaveFileDialogsS(COpenWaveDialog::LengthText(125.5)), "02:05.500");
    // Rounding to milliseconds has to happen before the split into minutes and seconds: 59.9996 s
    // becomes 60.000 and carries over to 01:00.000, not 00:60.000.
    EXPECT_EQ(WaveFileDialogsS(COpenWaveDialog::LengthText(59.9996)), "01:00.000");

    // 44100 frames at 44100 Hz last exactly one second, which the length label below must show.
    const QString wave = WaveFile("details.wav", 2, 44100);
    COpenWaveDialog dialog(nullptr, QStringLiteral("Open"), TestFolder());
    dialog.ShowDetails(wave);
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1230)->text()), "details.wav");
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1234)->text()), "Stereo");
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1236)->text()), "44100Hz");
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1775)->text()), "16 Bits Linear PCM");
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1140)->text()), "00:01.000");
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1232)->text()),
              WaveFileDialogsS(
                  QString::asprintf("%6.1f kbytes", double(QFileInfo(wave).size()) / 1000.0)));
    // A check apart from the computed text: 44100 frames * 2 channels * 2 bytes are 176400 bytes
    // plus a small header, so the number starts with 176 and gets one space of padding.
    EXPECT_TRUE(dialog.DetailLabel(1232)->text().startsWith(" 176."));
    const QString junk = TestFolder() + "/junk.wav";
    WriteFileBytes(junk, "not a wave");
    // Uses the same dialog after a good file, so the labels still hold that file's values. An
    // unreadable file must show its own name and clear the old "Stereo".
    dialog.ShowDetails(junk);
    EXPECT_EQ(WaveFileDialogsS(dialog.DetailLabel(1230)->text()), "junk.wav");
    EXPECT_TRUE(dialog.DetailLabel(1234)->text().isEmpty());
}

// The folder and type lists have Alt letters that put the focus on them, as the name field has;
// the captions of the details, which are only read, have none.
TEST(OpenWaveDialog, TheListsHaveAltLettersAndTheDetailCaptionsNone)
{
    COpenWaveDialog dialog(nullptr, QStringLiteral("Open"), TestFolder());
    dialog.show();
    // Pairs of object names from Qt's own file dialog. The test finds the widgets by these names,
    // so it needs the Qt dialog rather than a native one.
    const std::pair<const char*, const char*> fields[] = {{"lookInLabel", "lookInCombo"},
                                                          {"fileNameLabel", "fileNameEdit"},
                                                          {"fileTypeLabel", "fileTypeCombo"}};
    for (const auto& [labelName, fieldName] : fields) {
        SCOPED_TRACE(labelName);
        const auto* label = dialog.findChild<QLabel*>(labelName);
        ASSERT_NE(label, nullptr);
        // A label's Alt letter moves the focus to its buddy, so a letter without the right buddy
        // would do nothing useful.
        EXPECT_EQ(label->buddy(), dialog.findChild<QWidget*>(fieldName));
        EXPECT_FALSE(QKeySequence::mnemonic(label->text()).isEmpty())
            << label->text().toStdString();
    }
    EXPECT_EQ(WindowMnemonicProblems(dialog), QStringList());
}

TEST(SampleRateDlg, StartsFromTheSourceAndRefusesNoChange)
{
    EXPECT_TRUE(CSampleRateDlg::RateTexts().contains("32000"));
    EXPECT_FALSE(CSampleRateDlg::RateTexts().contains("32100"));
    struct Case {
        int rate, bits;
        const char* rateShown;
        const char* bitsShown;
    };
    // The second case starts from 37800 Hz, which is shown as 44100 in the list, and the third
    // from 12 bits, shown as 16. The label with the source rate must still give the real one,
    // 37800Hz.
    for (const Case& c : {Case{22050, 16, "22050", "16 Bits"}, Case{37800, 24, "44100", "24 Bits"},
                          Case{32000, 12, "32000", "16 Bits"}}) {
        SCOPED_TRACE(c.rate);
        CSampleRateDlg dialog(c.rate, c.bits, "/x/out.wav");
        // FindControl's result is cast without a check, so the ids used in this test must belong
        // to controls of exactly these classes.
        EXPECT_EQ(
            WaveFileDialogsS(static_cast<QComboBox*>(FindControl(&dialog, 1430))->currentText()),
            c.rateShown);
        EXPECT_EQ(
            WaveFileDialogsS(static_cast<QComboBox*>(FindControl(&dialog, 1439))->currentText()),
            c.bitsShown);
        EXPECT_EQ(WaveFileDialogsS(static_cast<QLabel*>(FindControl(&dialog, 1812))->text()),
                  WaveFileDialogsS(QString("%1Hz").arg(c.rate)));
        EXPECT_FALSE(FindControl(&dialog, 1743)->isEnabled());
    }
    // Nothing is changed before accept, so the target equals the source, 22050 Hz and 16 bits, and
    // the dialog must refuse with a single message.
    CSampleRateDlg dialog(22050, 16, TestFolder() + "/out.wav");
    TestMessages().Clear();
    dialog.accept();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_TRUE(
        TestMessages().Texts()[0].startsWith("The new sample rate and resolution is the same"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    auto* resolution = static_cast<QComboBox*>(FindControl(&dialog, 1439));
    // Index 0 is the 8-bit entry, as NewBits confirms below. The signal is again sent by hand,
    // since the dither controls are enabled in response to it.
    resolution->setCurrentIndex(0);
    emit resolution->activated(0);
    EXPECT_TRUE(FindControl(&dialog, 1744)->isEnabled()) << "another resolution: dither offered";
    static_cast<QRadioButton*>(FindControl(&dialog, 1728))->setChecked(true);
    // No activated signal follows this change, so the dialog has to pick up the new rate from the
    // combo itself for NewRate to give 48000.
    static_cast<QComboBox*>(FindControl(&dialog, 1430))->setCurrentText("48000");
    TestMessages().Clear();
    dialog.accept();
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewRate(), 48000);
    EXPECT_EQ(dialog.NewBits(), 8);
    EXPECT_EQ(dialog.Quality(), 2);
    EXPECT_TRUE(dialog.OpenAfter());
}

TEST(SplitCombineDlg, NamesTextsAndValidation)
{
    // The channel letter goes before the extension, and a name without one gets .wav. The dot in
    // the folder "/rec.d" and the leading dot of ".take" must not be taken for the start of an
    // extension, or the letter would land in the wrong place.
    EXPECT_EQ(WaveFileDialogsS(CSplitCombineDlg::ChannelName("/rec/take.wav", false)),
              "/rec/takeL.wav");
    EXPECT_EQ(WaveFileDialogsS(CSplitCombineDlg::ChannelName("/rec/take.wav", true)),
              "/rec/takeR.wav");
    EXPECT_EQ(WaveFileDialogsS(CSplitCombineDlg::ChannelName("/rec.d/take", false)),
              "/rec.d/takeL.wav");
    EXPECT_EQ(WaveFileDialogsS(CSplitCombineDlg::ChannelName("/rec/.take", true)),
              "/rec/.takeR.wav");

    // A new dialog starts in split mode. The switch to combine and back checks that the texts
    // follow the mode, and leaves the dialog splitting for the validation below.
    CSplitCombineDlg dialog;
    EXPECT_EQ(WaveFileDialogsS(dialog.OkButton()->text()), "S&plit");
    EXPECT_EQ(WaveFileDialogsS(dialog.StereoLabel()->text()), "Source Stereo File");
    dialog.SetCombine(true);
    EXPECT_EQ(WaveFileDialogsS(dialog.OkButton()->text()), "Co&mbine");
    EXPECT_EQ(WaveFileDialogsS(dialog.StereoLabel()->text()), "Destination Combined Stereo File");
    dialog.SetCombine(false);

    TestMessages().Clear();
    dialog.accept();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(WaveFileDialogsS(TestMessages().Texts()[0]), "All paths must be filled in. ");

    const QString mono = WaveFile("mono.wav", 1);
    // Setting the stereo path also proposes the channel names, so the empty-path refusal no longer
    // applies and accept goes on to reject the file for having one channel.
    dialog.SetStereoPath(mono);
    EXPECT_EQ(WaveFileDialogsS(dialog.LeftEdit()->text()),
              WaveFileDialogsS(TestFolder() + "/monoL.wav"));
    TestMessages().Clear();
    dialog.accept();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("is not a stereo file"))
        << WaveFileDialogsS(TestMessages().Texts()[0]);

    dialog.SetStereoPath(WaveFile("stereo.wav", 2));
    // With both outputs on one path the second channel would overwrite the first. The refusal must
    // come before anything is written, which the check for a missing left file confirms.
    dialog.RightEdit()->setText(dialog.LeftEdit()->text());
    TestMessages().Clear();
    dialog.accept();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("ERROR: The Left and Right channel"));
    EXPECT_FALSE(QFileInfo::exists(dialog.LeftEdit()->text()));
}

TEST(SplitCombineDlg, SplitsAndCombinesRealFilesAndRefusesAnInputAsOutput)
{
    // Set before the dialogs are built, so that a successful run doesn't go on to open its
    // results.
    WriteProfileInt(QStringLiteral("SplitCombine"), QStringLiteral("OpenAfter"), 0);
    const QString stereo = WaveFile("pair.wav", 2, 600, 5);
    CSplitCombineDlg split;
    split.SetStereoPath(stereo);
    TestMessages().Clear();
    split.accept();
    // The text after << is evaluated when the check fails and not otherwise, so front() isn't
    // called on an empty list.
    EXPECT_TRUE(TestMessages().Shown().empty()) << WaveFileDialogsS(TestMessages().Texts().front());
    EXPECT_EQ(split.result(), QDialog::Accepted);
    const QString left = TestFolder() + "/pairL.wav", right = TestFolder() + "/pairR.wav";
    EXPECT_EQ(Channels(left), 1);
    EXPECT_EQ(Channels(right), 1);

    CSplitCombineDlg combine;
    combine.SetCombine(true);
    combine.LeftEdit()->setText(left);
    combine.RightEdit()->setText(right);
    // Given without an extension on purpose: accept must add .wav and show the completed path in
    // the edit as well.
    combine.StereoEdit()->setText(TestFolder() + "/joined");
    combine.accept();
    EXPECT_EQ(WaveFileDialogsS(combine.StereoEdit()->text()),
              WaveFileDialogsS(TestFolder() + "/joined.wav"));
    EXPECT_EQ(Channels(TestFolder() + "/joined.wav"), 2);
    // Compares the sample data with the source. Swapped channels would fail here, because
    // neighbouring samples differ.
    EXPECT_EQ(DataBytes(TestFolder() + "/joined.wav"), DataBytes(stereo))
        << "split and joined again gives the samples back";

    // The output named like an input is refused and the input stays.
    const QByteArray leftBytes = ReadFileBytes(left);
    CSplitCombineDlg onto;
    onto.SetCombine(true);
    onto.LeftEdit()->setText(left);
    onto.RightEdit()->setText(right);
    onto.StereoEdit()->setText(left);
    TestMessages().Clear();
    onto.accept();
    // Comparing the bytes matters as much as the refusal: opening the output for writing before
    // this check would already have emptied the left input.
    EXPECT_FALSE(TestMessages().Shown().empty());
    EXPECT_NE(onto.result(), QDialog::Accepted);
    EXPECT_EQ(ReadFileBytes(left), leftBytes);
}

// Combine mode never proposes the file to split (the open recording) as the file to write,
// and an input that is not there is named as missing.
TEST(SplitCombineDlg, CombineProposesANewFileAndNamesAMissingInput)
{
    const QString stereo = WaveFile("song.wav", 2);
    CSplitCombineDlg dialog;
    // The stereo path is set while splitting and the mode is changed afterwards, so the dialog
    // must replace the recording's name with songLR.wav but keep the proposed channel names as
    // inputs.
    dialog.SetStereoPath(stereo);
    dialog.SetCombine(true);
    EXPECT_EQ(WaveFileDialogsS(dialog.StereoEdit()->text()),
              WaveFileDialogsS(TestFolder() + "/songLR.wav"));
    EXPECT_EQ(WaveFileDialogsS(dialog.LeftEdit()->text()),
              WaveFileDialogsS(TestFolder() + "/songL.wav"));
    // No split was run, so neither songL.wav nor songR.wav exists. One message is expected, naming
    // the left file, so checking stops at the first missing input.
    TestMessages().Clear();
    dialog.accept();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(
        WaveFileDialogsS(TestMessages().Texts()[0]),
        WaveFileDialogsS("ERROR: The file " + TestFolder() + "/songL.wav could not be found."));
    // Going back to split must bring the recording's path back in place of the proposed output.
    dialog.SetCombine(false);
    EXPECT_EQ(WaveFileDialogsS(dialog.StereoEdit()->text()), WaveFileDialogsS(stereo));
}

TEST(FileInfoDlg, ShowsTheFileOrSaysItCannotBeRead)
{
    // 110250 frames at 44100 Hz are 2.5 seconds, so the length field must show the fraction too.
    const QString wave = WaveFile("info.wav", 2, 44100 * 2 + 22050);
    // The field ids match those in the open dialog's details, but the texts differ: the rate has
    // no "Hz" here and the size is given in whole bytes.
    CFileInfo info(wave);
    EXPECT_EQ(WaveFileDialogsS(info.Field(1230)->text()), "info.wav");
    EXPECT_EQ(WaveFileDialogsS(info.Field(1245)->text()), WaveFileDialogsS(TestFolder() + "/"));
    EXPECT_EQ(WaveFileDialogsS(info.Field(1234)->text()), "Stereo");
    EXPECT_EQ(WaveFileDialogsS(info.Field(1236)->text()), "44100");
    EXPECT_EQ(WaveFileDialogsS(info.Field(1238)->text()), "16");
    EXPECT_EQ(WaveFileDialogsS(info.Field(1140)->text()), "00:02.500");
    EXPECT_EQ(WaveFileDialogsS(info.Field(1232)->text()),
              WaveFileDialogsS(QString("%1 bytes").arg(QFileInfo(wave).size())));
    EXPECT_FALSE(info.Field(1240)->text().isEmpty());

    CFileInfo missing(TestFolder() + "/nothing.wav");
    // The error text takes the place of the length, and the channel field stays empty rather than
    // showing a default.
    EXPECT_EQ(WaveFileDialogsS(missing.Field(1140)->text()), "Error Reading File");
    EXPECT_TRUE(missing.Field(1234)->text().isEmpty());
}

TEST(SaveWaveDialog, TheWrittenNameAndItsTypeAgree)
{
    // A typed name whose extension is another type's chooses that type, as opening does; a
    // typed entry's name without its extension gets it. "All files" takes any name.
    struct Case {
        const char* name;
        bool allTypes;
        // The type picked in the list before typing; entry is the type reported after accept and
        // written the file name that comes back. The two types differ where a typed extension
        // overrules the list, as with song.mp3 under wave, which ends as entry 2.
        int type;
        const char* typed;
        int entry;
        const char* written;
    };
    // clang-format off
    const Case cases[] = {
        {"wave type, .mp3 name",        true,  1, "song.mp3",  2, "song.mp3"},
        {"wave type, no extension",     true,  1, "song",      1, "song.wav"},
        {"wave type, other extension",  true,  1, "song.take", 1, "song.take.wav"},
        {"MP3 type, .wav name",         true,  2, "song.wav",  1, "song.wav"},
        {"AIFF type, .aiff name",       true,  4, "song.aiff", 4, "song.aiff"},
        {"WMA type, .WMA name",         true,  3, "song.WMA",  3, "song.WMA"},
        {"all files, text",             true,  6, "song.txt",  6, "song.txt"},
        {"waves only, .mp3 name",       false, 1, "song.mp3",  1, "song.mp3.wav"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditDialogServices::SaveChoice choice;
        choice.path = TestFolder() + "/take.wav";
        // With waves only, MP3 isn't on offer, so .mp3 counts as part of the name and song.mp3
        // becomes song.mp3.wav.
        choice.waveOnly = !c.allTypes;
        const bool accepted = RunSaveWaveDialog(choice, [&c](CSaveWaveDialog& dialog) {
            // The type is chosen before the name is typed because a change of type rewrites the
            // extension in the name box. Type 1 is where the dialog starts and needs no choice.
            if (c.type != 1) ChooseType(dialog, c.type);
            dialog.SetFileNameText(QString::fromLatin1(c.typed));
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        ASSERT_TRUE(accepted);
        EXPECT_EQ(choice.entry, c.entry);
        EXPECT_EQ(WaveFileDialogsS(choice.path), WaveFileDialogsS(TestFolder() + "/" + c.written));
    }
}

// Save As MP3 of a source whose name holds a '"': the name box shows a name the dialog gives
// back as shown, and a typed '"' (which the box would read as quotes around another name) is
// refused with a message.
TEST(SaveWaveDialog, TheNameShownIsTheNameWritten)
{
    EditDialogServices::SaveChoice choice;
    choice.path = TestFolder() + "/a b \"q\" x.wav";
    QString shown;
    ASSERT_TRUE(RunSaveWaveDialog(choice, [&shown](CSaveWaveDialog& dialog) {
        ChooseType(dialog, 2);
        // Read after the type change and before accept, so it is the name a user would see when
        // pressing Save; the path that comes back must end in exactly this text.
        shown = dialog.FileNameText();
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }));
    EXPECT_EQ(WaveFileDialogsS(shown), "a b 'q' x.mp3");
    EXPECT_EQ(WaveFileDialogsS(choice.path), WaveFileDialogsS(TestFolder() + "/" + shown));

    TestMessages().Clear();
    // The first run wrote its result into the path, so it is reset to a plain name and the quotes
    // typed next are the sole cause of the refusal.
    choice.path = TestFolder() + "/take.wav";
    EXPECT_FALSE(RunSaveWaveDialog(choice, [](CSaveWaveDialog& dialog) {
        dialog.SetFileNameText("a \"q\" b.mp3");
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }));
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("a \"q\" b.mp3"));
}

TEST(OpenWaveDialog, TheDetailColumnsShowTheirWholeValues)
{
    // A folder of its own keeps other tests' files out of the listing, so the long name and the
    // wide size are what the columns must fit.
    const QString folder = TestFolder() + "/sizes";
    QDir().mkpath(folder);
    QFile big(folder + "/take with a long name.wav");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(108'527'616));  // "103.5 MiB", sparse: no disk space taken
    big.close();
    COpenWaveDialog dialog(nullptr, QStringLiteral("Open"), folder);
    dialog.setViewMode(QFileDialog::Detail);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    bool loaded = false;
    // Qt's file system model reads folders in a worker thread, so the rows arrive some time after
    // the dialog is built. Measuring before directoryLoaded would check empty columns.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, [&loaded] { loaded = true; });
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    // Lets the view handle the new rows and settle its layout before the fit is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowFitProblems(dialog), QStringList());
}
