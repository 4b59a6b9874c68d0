// tests/dialogs/edit/MkWavesDlgTest.cpp — the Make Waves window: first-start values, the
// settings it keeps and how they read back, field and frequency checks that keep it open, and
// the file OK generates.
#include "dialogs/edit/MkWavesDlg.h"
#include "engine/ShellServices.h"
#include "engine/WaveFormat.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the Make Waves window without user input: the tests build a CMkWaves, read or set its
// fields through the accessors and call accept() in place of a press on OK. Values pass from one
// dialog to the next through the profile section, so the tests of storing accept one dialog and
// construct a second to see what came back. SetUp points the temp path at the test's folder before
// a dialog can generate a file. A refusal shows in two places: the recorded messages and a result
// other than Accepted.
const QString kMkWavesSection = "MkWaves";

// The generated waves go to the test's own folder.
class MkWaves : public testing::Test {
protected:
    void SetUp() override { settings::kTempPath.Write(TestFolder()); }
};

// The texts expected here are the defaults, so they hold only while the profile section has none
// of these entries.
TEST_F(MkWaves, FirstStartValues)
{
    CMkWaves dialog;
    EXPECT_EQ(dialog.FrequencyEdit()->text(), "10");
    EXPECT_EQ(dialog.AmplitudeEdit()->text(), "-10");
    EXPECT_EQ(dialog.LengthEdit()->text(), "5");
    EXPECT_EQ(dialog.StopFrequencyEdit()->text(), "200");
    EXPECT_EQ(dialog.ChannelButtons()->checkedId(), 1);
    EXPECT_EQ(dialog.SampleRateList()->currentText(), "22050Hz");
    EXPECT_EQ(dialog.ResolutionList()->currentText(), "16 Bits");
    EXPECT_EQ(dialog.Waveforms()->checkedId(), 0);
    EXPECT_FALSE(dialog.SweepCheck()->isChecked());
    EXPECT_FALSE(dialog.StopFrequencyEdit()->isEnabled());
    // The stop field has to follow the box while the window is open, not just when it is
    // constructed.
    dialog.SweepCheck()->setChecked(true);
    EXPECT_TRUE(dialog.StopFrequencyEdit()->isEnabled());
}

// Frequencies are stored in hundredths of a hertz: 44025 reads back as 440.25. A stored value
// below 1 Hz is replaced, and not by the first-start value: 50 (0.5 Hz) gives 1000 rather than 10,
// and a stop of 0 gives 20000 rather than 200. The amplitude is stored as text in plain dB, and
// leading blanks and an exponent must still parse.
TEST_F(MkWaves, StoredValuesReadBack)
{
    // clang-format off
    const struct { const char* name; const char* entry; QString stored; double freq, amp, stop; } cases[] = {
        {"Freq below 1 Hz",      "Freq",      "50",       1000, -10, 200},
        {"Freq 440.25 Hz",       "Freq",      "44025",    440.25, -10, 200},
        {"StopFreq below 1 Hz",  "StopFreq",  "0",        10, -10, 20000},
        {"Amplitude as text",    "Amplitude", "-12.50",   10, -12.5, 200},
        {"Amplitude of old",     "Amplitude", "   -1e+02", 10, -100, 200},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row stores a single entry and expects defaults for the rest. Without the delete,
        // the 44025 of the second row would still be there in the third, which expects 10.
        DeleteProfileSection(kMkWavesSection);
        WriteProfileString(kMkWavesSection, c.entry, c.stored);
        CMkWaves dialog;
        EXPECT_DOUBLE_EQ(dialog.m_dFrequency, c.freq);
        EXPECT_DOUBLE_EQ(dialog.m_dAmplitude, c.amp);
        EXPECT_DOUBLE_EQ(dialog.m_dStopFrequency, c.stop);
    }
    // List positions outside the lists select the defaults.
    DeleteProfileSection(kMkWavesSection);
    // Two positions lie past the end and one is negative, so both bounds are tested.
    WriteProfileInt(kMkWavesSection, "SampleRateIdx", 40);
    WriteProfileInt(kMkWavesSection, "ResolutionIdx", -3);
    WriteProfileInt(kMkWavesSection, "WaveformIdx", 9);
    CMkWaves dialog;
    EXPECT_EQ(dialog.SampleRateList()->currentText(), "22050Hz");
    EXPECT_EQ(dialog.ResolutionList()->currentText(), "16 Bits");
    EXPECT_EQ(dialog.Waveforms()->checkedId(), 0);
}

// Fills the window, presses OK; the window's result.
int RunOk(CMkWaves& dialog, const QString& freq, const QString& rate, bool sweep = false,
          const QString& stop = "200", const QString& amp = "-10", const QString& length = "0.01")
{
    // Waveform, channels and resolution are not touched here; a caller that wants other values
    // sets them before the call.
    dialog.FrequencyEdit()->setText(freq);
    dialog.AmplitudeEdit()->setText(amp);
    dialog.LengthEdit()->setText(length);
    dialog.SweepCheck()->setChecked(sweep);
    // setText works on a disabled field too, so the stop frequency is filled in even when the
    // sweep is off. The row "stop ignored w/o sweep" depends on that.
    dialog.StopFrequencyEdit()->setText(stop);
    dialog.SampleRateList()->setCurrentText(rate);
    // A new dialog's result is 0, which is Rejected, so a check that returns without closing the
    // window leaves a result that differs from Accepted.
    dialog.accept();
    return dialog.result();
}

// An empty message means the row must be accepted. The limit for both frequencies is half the
// sample rate, itself excluded: at 8000 Hz, 4000 is refused and 3999 passes. The stop frequency is
// held to it only when the sweep is on.
TEST_F(MkWaves, ChecksKeepTheWindowOpenWithItsValues)
{
    // clang-format off
    const struct { const char* name; QString freq, rate; bool sweep; QString stop, amp, length, message; } cases[] = {
        {"1000 Hz at 8000",      "1000",  "8000Hz",   false, "200",  "-10", "0.01", ""},
        {"4000 Hz at 8000",      "4000",  "8000Hz",   false, "200",  "-10", "0.01", "The frequency is out of range."},
        {"stop at half",         "100",   "8000Hz",   true,  "4000", "-10", "0.01", "The sweep stop frequency is too high"},
        {"stop below half",      "100",   "8000Hz",   true,  "3999", "-10", "0.01", ""},
        {"stop ignored w/o sweep","100",  "8000Hz",   false, "4000", "-10", "0.01", ""},
        {"frequency too low",    "0.001", "44100Hz",  false, "200",  "-10", "0.01", "Please enter a number between 0.01 and 105000."},
        {"amplitude above 0",    "100",   "44100Hz",  false, "200",  "1",   "0.01", "Please enter a number between -145 and 0."},
        {"length 0",             "100",   "44100Hz",  false, "200",  "-10", "0",    "Please enter a number between 1e-05 and 600."},
        {"length 601",           "100",   "44100Hz",  false, "200",  "-10", "601",  "Please enter a number between 1e-05 and 600."},
        {"stop 0.5",             "100",   "44100Hz",  true,  "0.5",  "-10", "0.01", "Please enter a number between 1 and 105000."},
        {"not a number",         "abc",   "44100Hz",  false, "200",  "-10", "0.01", "Please enter a number."},
        {"decimal commas",       "1000,5", "44100Hz", true,  "200,5", "-10,5", "0,01", ""},
        {"a second comma",       "1,5,",  "44100Hz",  false, "200",  "-10", "0.01", "Please enter a number."},
        {"comma length 600,5",   "100",   "44100Hz",  false, "200",  "-10", "600,5", "Please enter a number between 1e-05 and 600."},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps its messages from row to row, and the count of exactly one below
        // would include those of earlier rows.
        TestMessages().Clear();
        CMkWaves dialog;
        const int result = RunOk(dialog, c.freq, c.rate, c.sweep, c.stop, c.amp, c.length);
        const auto texts = TestMessages().Texts();
        if (c.message.isEmpty()) {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(texts.empty());
            EXPECT_TRUE(QFileInfo(dialog.GetWaveFileName()).isFile());
            continue;
        }
        EXPECT_NE(result, QDialog::Accepted);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].startsWith(c.message)) << texts[0].toStdString();
        // The text must stay as typed, not as parsed: "1,5," is still "1,5," after the refusal, so
        // the user can correct it.
        EXPECT_EQ(dialog.FrequencyEdit()->text(), c.freq);
        EXPECT_EQ(dialog.LengthEdit()->text(), c.length);
    }
}

TEST_F(MkWaves, OkStoresTheValuesAndTheyComeBack)
{
    // One amplitude has a fraction and the other is the lowest the window accepts. The second pass
    // also shows that OK overwrites what the first one stored.
    for (const QString amp : {"-12.5", "-145"}) {
        SCOPED_TRACE(amp.toStdString());
        {
            CMkWaves dialog;
            // These three choices are made before RunOk because it presses OK as its last step.
            dialog.Waveforms()->button(2)->setChecked(true);
            dialog.ChannelButtons()->button(0)->setChecked(true);
            dialog.ResolutionList()->setCurrentIndex(3);
            ASSERT_EQ(RunOk(dialog, "440.5", "44100Hz", true, "1234.5", amp, "0.25"),
                      QDialog::Accepted);
        }
        CMkWaves again;
        EXPECT_EQ(again.AmplitudeEdit()->text(), amp);
        EXPECT_EQ(again.FrequencyEdit()->text(), "440.5");
        EXPECT_EQ(again.StopFrequencyEdit()->text(), "1234.5");
        EXPECT_EQ(again.LengthEdit()->text(), "0.2");  // tenths of a second, truncated
        EXPECT_EQ(again.SampleRateList()->currentText(), "44100Hz");
        EXPECT_EQ(again.ResolutionList()->currentText(), "24 Bits");
        EXPECT_EQ(again.Waveforms()->checkedId(), 2);
        EXPECT_EQ(again.ChannelButtons()->checkedId(), 0);
        EXPECT_TRUE(again.SweepCheck()->isChecked());
    }
}

// Values typed with a decimal comma are stored as every number is, in the C locale.
TEST_F(MkWaves, CommaValuesAreStoredInTheirUsualForm)
{
    {
        CMkWaves dialog;
        ASSERT_EQ(RunOk(dialog, "440,5", "44100Hz", true, "1234,5", "-12,5", "0,25"),
                  QDialog::Accepted);
    }
    CMkWaves again;
    EXPECT_EQ(again.FrequencyEdit()->text(), "440.5");
    EXPECT_EQ(again.StopFrequencyEdit()->text(), "1234.5");
    EXPECT_EQ(again.AmplitudeEdit()->text(), "-12.5");
    EXPECT_EQ(again.LengthEdit()->text(), "0.2");
}

TEST_F(MkWaves, OkWritesANewTemporaryWave)
{
    CMkWaves dialog;
    dialog.ResolutionList()->setCurrentIndex(2);  // 20 bits
    ASSERT_EQ(RunOk(dialog, "1000", "8000Hz", false, "200", "-6", "0.5"), QDialog::Accepted);
    const QByteArray file = ReadFileBytes(dialog.GetWaveFileName());
    // 44 bytes are the smallest plain header: 12 for RIFF and WAVE, 8 + 16 for the format chunk
    // and 8 for the head of the data chunk. The copy below relies on at least that much.
    ASSERT_GE(file.size(), 44);
    WAVEFORMATEX format;
    // The format fields start at byte 20, after the 12-byte RIFF head and the 8-byte chunk head.
    // Only the 16 bytes of the PCM fields are copied, so cbSize stays unset and must not be read.
    std::memcpy(static_cast<void*>(&format), file.constData() + 20, 16);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 8000u);
    EXPECT_EQ(format.wBitsPerSample, 20);
    // A 20-bit sample takes up 3 whole bytes, so a stereo frame is 2 x 3 = 6.
    EXPECT_EQ(format.nBlockAlign, 6);
    // 0.5 s at 8000 Hz is 4000 frames of 6 bytes, 24000 in all.
    EXPECT_EQ(DataBytes(dialog.GetWaveFileName()).size(), 4000 * 6);
    // A second run gets a name of its own.
    CMkWaves second;
    ASSERT_EQ(RunOk(second, "1000", "8000Hz"), QDialog::Accepted);
    EXPECT_NE(second.GetWaveFileName(), dialog.GetWaveFileName());
}

}  // namespace
