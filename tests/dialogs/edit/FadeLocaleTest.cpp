// tests/dialogs/edit/FadeLocaleTest.cpp — Gain Change as a user with a German locale meets it:
// the program started under LC_ALL=de_DE.UTF-8 (compiled with localedef into the test's folder
// and found through LOCPATH), "1,5" typed into the levels, the file's peak measured by sox.
#include "document/DocumentCommandIds.h"
#include "tests/dialogs/edit/EditWindowFixture.h"
#include "tests/document/EditFixture.h"

#include "dialogs/edit/FadeDlg.h"
#include "platform/controls/NumEdit.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace {

// Set for the program started by the parent test: the wave the child opens.
constexpr char kGermanChildWave[] = "WAVOR_TEST_GERMAN_GAIN_WAVE";
constexpr char kChildTest[] = "FadeUnderTheUsersLocale.GainChangeOfTypedCommaLevelsInThisProcess";

double PeakOf(const QString& path)
{
    double peak = 0.0;
    for (const double v : SoxDecode(path)) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Selects the field's text and types into it as a keyboard does, one key at a time.
void Retype(CNumEdit* field, const char* text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromLatin1(text));
}

}  // namespace

TEST(FadeUnderTheUsersLocale, GainChangeTakesTheDecimalCommaOfAGermanLocale)
{
    const QString locales = TestFolder() + "/locales";
    ASSERT_TRUE(QDir().mkpath(locales));
    // localedef exits 1 for mere warnings: the folder it makes is what counts.
    RunFormatTool("localedef", {"-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    ASSERT_TRUE(QFileInfo::exists(locales + "/de_DE.UTF-8/LC_NUMERIC")) << "localedef failed";
    // A 1 kHz tone at half scale (-6.02 dB), as sox writes it.
    const QString wave = TestFolder() + "/tone.wav";
    ASSERT_TRUE(RunFormatTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth",
                                      "0.3", "sine", "1000", "vol", "0.5"}));
    const double before = PeakOf(wave);
    ASSERT_NEAR(before, 0.5, 0.001);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCPATH", locales);
    environment.insert("LC_ALL", "de_DE.UTF-8");
    environment.insert(kGermanChildWave, wave);
    // The child runs its one test whichever share of the suite this process runs.
    for (const char* shard : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(shard);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + kChildTest});
    ASSERT_TRUE(program.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << "the child test ran and passed";

    // +1.5 dB over the whole file: the peak rises by 1.5 dB, not by 15 (which would clip).
    EXPECT_NEAR(20.0 * std::log10(PeakOf(wave) / before), 1.5, 0.01);
}

// The test above, in the program it starts under the German locale (skipped elsewhere).
TEST(FadeUnderTheUsersLocale, GainChangeOfTypedCommaLevelsInThisProcess)
{
    const QString wave = qEnvironmentVariable(kGermanChildWave);
    if (wave.isEmpty()) GTEST_SKIP() << "run by the test above under a German locale";
    // The locale reached both Qt and the C library, as it reaches a user's program.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EditProgram program;
    InstalledEditDialogs installed;
    CWavorDoc* doc = program.Open(wave);
    ASSERT_NE(doc, nullptr);
    EditProgram::Select(*doc, 0, doc->GetView()->ActivePane().GetLength());
    bool shown = false;
    WhenModal<CFade>([&](CFade& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Gain Change");
        for (CNumEdit* level : {dialog.StartEdit(), dialog.StopEdit()}) {
            Retype(level, "1,5");
            EXPECT_EQ(level->text().toStdString(), "1,5");
            EXPECT_EQ(level->GetValue(), 150) << "hundredths of a dB";
        }
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    program.Run(DocCmd::kGainChange);
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc->Undo().GetCount(), 1) << "the gain change ran";
}
