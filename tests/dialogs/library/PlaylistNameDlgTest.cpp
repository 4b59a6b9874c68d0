// tests/dialogs/library/PlaylistNameDlgTest.cpp — the playlist name window: what OK takes, the
// blank name it refuses with the window left open, and Cancel leaving the name alone.
#include "dialogs/library/PlaylistNameDlg.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QLineEdit>

#include <gtest/gtest.h>

TEST(PlaylistNameDlg, OkTakesAnyNameButABlankOne)
{
    // clang-format off
    const struct { const char* name; QString typed; bool accepted; QString kept; } cases[] = {
        {"a name",          "Road Trip", true,  "Road Trip"},
        {"spaces are kept", "   ",       true,  "   "},
        {"blank refused",   "",          false, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        CPlaylistNameDlg dialog;
        EXPECT_EQ(dialog.m_strName, "Default");
        dialog.m_strName = "Given";
        dialog.show();
        EXPECT_EQ(dialog.NameEdit()->text(), "Given");
        dialog.NameEdit()->setText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dialog.m_strName, c.kept);
        const auto texts = TestMessages().Texts();
        if (c.accepted) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], "Name cannot be blank");
        }
    }
}

TEST(PlaylistNameDlg, CancelLeavesTheName)
{
    CPlaylistNameDlg dialog;
    dialog.m_strName = "New Playlist";
    dialog.show();
    dialog.NameEdit()->setText("");
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_strName, "New Playlist");
    EXPECT_TRUE(TestMessages().Texts().empty());
}
