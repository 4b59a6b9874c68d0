// tests/dialogs/library/ContinuousPlayTest.cpp — continuous play of the track list through the real
// transport and the ALSA device on the tests' null/file plug-ins: the rows play one after another
// on the transport's cursor timer, play stops after the last row with Now Playing emptied, and
// Previous on row 0 plays the last.
#include "LibraryWindowFixture.h"

#include "dialogs/library/SearchBar.h"
#include "dialogs/library/TrackListModel.h"
#include "engine/WaveIO.h"
#include "tests/support/FileSinkTransport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/EventWait.h"

#include <gtest/gtest.h>

namespace {

using ContinuousPlay = FileSinkTransportTest;

TEST_F(ContinuousPlay, PlaysEveryRowThenStopsAndPreviousWrapsToTheLast)
{
    LibraryWindow window;
    const QString one = WriteLibraryWave(window.Root() + "/music/Band/Record/one.wav", 2205);
    const QString two = WriteLibraryWave(window.Root() + "/music/Band/Record/two.wav", 2205);
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    CSearchBar* bar = LibraryWindow::FrameOf(doc)->SearchBar();
    list->DropFiles({one, two});
    list->OnColumnClick(4);
    list->OnColumnClick(4);  // one, two

    list->OnPlay();  // no selection: row 0
    EXPECT_EQ(list->CurrentRow(), 0);
    EXPECT_TRUE(list->IsContinuousPlay());
    EXPECT_EQ(bar->NowPlaying(), "one");
    ASSERT_TRUE(WaitUntil([&] { return list->CurrentRow() == 1; }))
        << "the second row follows the first";
    EXPECT_TRUE(WaitUntil([&] { return !list->IsContinuousPlay(); }))
        << "play stops after the last row";
    EXPECT_TRUE(bar->NowPlaying().isEmpty());
    EXPECT_TRUE(WaitUntil([] { return CWaveIO::Transport().IsStopped(); }));

    // Previous from row 0 plays the last row.
    list->SelectRows({0});
    list->OnPlay();
    ASSERT_EQ(list->CurrentRow(), 0);
    list->OnPrevTrack();
    EXPECT_EQ(list->CurrentRow(), 1);
    EXPECT_EQ(bar->NowPlaying(), "two");
    list->OnStop();
    EXPECT_FALSE(list->IsContinuousPlay());
    EXPECT_TRUE(TestMessages().Shown().empty());
}

}  // namespace
