// tests/dialogs/burn/CDBurnPrefTest.cpp — the burner preferences and the recorder's limits.
#include "dialogs/burn/CDBurnPref.h"
#include "discs/burn/BurnerServices.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Checks how the burner preferences fit stored settings to a recorder's abilities, and what they
// write back. Each test installs a local service object as the global one, stores settings in it
// and describes a recorder before it builds the dialog, so that opening sees both. Results are
// read from the dialog's controls and, after Store, from the service object's settings.
struct PrefCase {
    const char* name;
    bool daoPq, daoRaw, sao;
    int storedMode;
    bool storedCdText;
    // Modes are 0 disc-at-once, 1 session-at-once, 2 track-at-once. A stored 0 without either DAO
    // flag becomes 1 if SAO is there, otherwise 2.
    int expectedMode;
    bool expectedCdText;
};

}  // namespace

TEST(CDBurnPref, RecorderLimitsOnOpening)
{
    // clang-format off
    const PrefCase cases[] = {
        {"all modes",               true,  true,  true,  0, true,  0, true},
        {"no SAO, stored SAO",      true,  true,  false, 1, false, 2, false},
        {"no DAO, stored DAO",      false, false, false, 0, false, 2, false},
        {"no DAO but SAO",          false, false, true,  0, false, 1, false},
        {"no raw PW: no CD-Text",   true,  false, true,  0, true,  0, false},
    };
    // clang-format on
    IBurnerServices shell;
    IBurnerServices* previous = SetBurnerServices(&shell);
    for (const PrefCase& c : cases) {
        SCOPED_TRACE(c.name);
        BurnSettings s;
        s.recordingMode = c.storedMode;
        s.writeCdText = c.storedCdText;
        shell.StoreSettings(s);
        CDDVDINFO recorder;
        recorder.daoPq = c.daoPq;
        recorder.daoRawPw = c.daoRaw;
        recorder.sao = c.sao;
        CCDBurnPref pref(recorder);
        EXPECT_EQ(pref.Mode(), c.expectedMode);
        EXPECT_EQ(pref.CdText(), c.expectedCdText);
        // The box follows the mode alone: without raw PW it stays enabled in mode 0, though
        // CD-Text comes out off.
        EXPECT_EQ(pref.CdTextBox()->isEnabled(), c.expectedMode == 0);
        EXPECT_EQ(pref.GapEdit()->isEnabled(), c.expectedMode == 2);
    }
    // EXPECT checks don't leave the test, so this line is reached even after a failure; an ASSERT
    // above could leave the global pointer on the destroyed local.
    SetBurnerServices(previous);
}

TEST(CDBurnPref, GapRangeAndSpeedIndex)
{
    IBurnerServices shell;
    IBurnerServices* previous = SetBurnerServices(&shell);
    BurnSettings s;
    s.speedIndex = 7;
    shell.StoreSettings(s);
    CDDVDINFO recorder;
    recorder.tao = true;
    recorder.writeSpeeds = {{176, "1.0x"}, {353, "2.0x"}};
    {
        CCDBurnPref pref(recorder);
        EXPECT_EQ(pref.SpeedCombo()->currentIndex(), 0);  // stored index past the list
        pref.GapEdit()->setText("25");
        EXPECT_FALSE(pref.Store());
        // A refused gap stores nothing: the index stays 7 although the combo shows 0.
        EXPECT_EQ(shell.Settings().speedIndex, 7);
        pref.GapEdit()->setText("3.5");
        pref.SpeedCombo()->setCurrentIndex(1);
        EXPECT_TRUE(pref.Store());
        // 3.5 and 2.25 are exact in binary, so plain equality holds.
        EXPECT_EQ(shell.Settings().gapSeconds, 3.5);
        EXPECT_EQ(shell.Settings().speedIndex, 1);
        pref.GapEdit()->setText("2,25");  // a decimal comma, as typed under many locales
        EXPECT_TRUE(pref.Store());
        EXPECT_EQ(shell.Settings().gapSeconds, 2.25);
    }
    recorder.writeSpeeds.clear();
    {
        CCDBurnPref pref(recorder);
        EXPECT_EQ(pref.SpeedCombo()->count(), 0);
        EXPECT_TRUE(pref.Store());
        // An empty combo's current index is -1, which must not replace the stored 1.
        EXPECT_EQ(shell.Settings().speedIndex, 1);  // kept
    }
    SetBurnerServices(previous);
}
