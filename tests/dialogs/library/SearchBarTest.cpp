// tests/dialogs/library/SearchBarTest.cpp — tests of the tune library frame and its search bar:
// Enter in the box searches, Clear shows every row again, a click on the seek bar becomes a seek
// request from 0 to 1000 thousandths, and the tree pane keeps its width ("TLLeftSize") from one
// opening to the next.
#include "LibraryWindowFixture.h"

#include "dialogs/library/SearchBar.h"
#include "dialogs/library/TrackListModel.h"
#include "platform/controls/AudioProgressCtl.h"
#include "platform/profile/Profile.h"
#include "platform/ui/MessageTarget.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

// Records the seek requests the bar sends.
class SeekRecorder final : public QObject, public MessageTarget {
public:
    SeekRecorder() : MessageTarget(this)
    {
        OnMessage(CSearchBar::kSeekMessage, [this](const WindowMessage& m) {
            ids.push_back(int(m.wParam));
            positions.push_back(int(m.lParam));
            return 0;
        });
    }
    std::vector<int> ids, positions;
};

void SearchBarClick(QWidget* widget, int x)
{
    const QPointF at(x, widget->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

}  // namespace

TEST(SearchBar, EnterSearchesAndClearShowsEveryRow)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/Band/Record/a.wav", 441);
    const QString b = WriteLibraryWave(window.Root() + "/music/Other/Disc/b.wav", 441);
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    list->DropFiles({a, b});
    CSearchBar* bar = LibraryWindow::FrameOf(doc)->SearchBar();
    bar->SearchBox()->setEditText("disc");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->SearchBox(), &enter);  // the box has the focus
    EXPECT_EQ(bar->SearchBox()->count(), 1);
    EXPECT_EQ(list->Model()->rowCount(), 1);
    EXPECT_EQ(list->Db().RecordAt(0).FileName, "b.wav");
    bar->SearchBox()->setEditText("disc");
    bar->GoButton()->click();
    EXPECT_EQ(bar->SearchBox()->count(), 2) << "a text searched for twice is listed twice";
    bar->ClearButton()->click();
    EXPECT_TRUE(bar->SearchBox()->currentText().isEmpty());
    EXPECT_EQ(list->Model()->rowCount(), 2);
}

TEST(SearchBar, SeekBarClicksGiveThousandthsAcrossTheBar)
{
    CSearchBar bar;
    bar.InitSeekBar();
    bar.resize(800, 30);
    bar.show();
    SeekRecorder recorder;
    bar.seekTarget = &recorder;
    CAudioProgressCtl* seek = bar.SeekBar();
    SearchBarClick(seek, 0);
    SearchBarClick(seek, seek->width() - 1);
    SearchBarClick(seek, (seek->width() - 1) / 2);
    ASSERT_EQ(recorder.positions.size(), 3u);
    EXPECT_EQ(recorder.positions[0], 0);
    EXPECT_EQ(recorder.positions[1], 1000);
    EXPECT_NEAR(recorder.positions[2], 500, 3);
    EXPECT_EQ(recorder.ids, (std::vector<int>{3725, 3725, 3725}));

    bar.SetSeekPosition(250, 1000);
    EXPECT_EQ(bar.SeekPosition(), 250);
    bar.SetSeekPosition(1, 3);
    EXPECT_EQ(bar.SeekPosition(), 333) << "truncated";
    bar.SetSeekPosition(5, 0);
    EXPECT_EQ(bar.SeekPosition(), 0);
}

TEST(SearchBar, TreePaneKeepsItsWidth)
{
    LibraryWindow window;
    EXPECT_EQ(GetProfileInt("Wavor", "TLLeftSize", 150), 150);
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CSplitChildFrame* frame = LibraryWindow::FrameOf(doc);
    EXPECT_EQ(frame->Splitter()->sizes().first(), 150);
    frame->Splitter()->setSizes({230, 500});
    ASSERT_TRUE(window.Close(doc));
    EXPECT_EQ(GetProfileInt("Wavor", "TLLeftSize", 0), 230);
    doc = window.Open();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(LibraryWindow::FrameOf(doc)->Splitter()->sizes().first(), 230);
}
