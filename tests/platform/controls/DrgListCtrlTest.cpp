// tests/platform/controls/DrgListCtrlTest.cpp — tests of the burner's drag list: a library drop
// hands every track in list order to the burner's add-track operation and sets CD-Text from the
// last one; a drop without library data, or on a list with no burner behind it, adds nothing; the
// drag data survives its encoding and refuses damaged bytes.
#include "platform/controls/DrgListCtrl.h"
#include "platform/controls/LibraryDragData.h"

#include <QDropEvent>
#include <QCoreApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

class RecordingBurner final : public ITrackDropSink {
public:
    std::vector<QString> calls;
    void AddTrackFile(const QString& path, const QString& title, const QString& artist) override
    {
        calls.push_back("add " + path + "|" + title + "|" + artist);
    }
    void SetCdTextPerformer(const QString& performer) override
    {
        calls.push_back("performer " + performer);
    }
    void SetCdTextTitle(const QString& title) override { calls.push_back("title " + title); }
};

const std::vector<LibraryDragTrack> kThreeTracks = {
    {"/music/a.wav", "Alpha", "Ann", "First"},
    {"/music/b.mp3", "Beta", "Bob", "Second"},
    {"/music/c.wma", "Gamma", "Cid", "Third"},
};

// Delivers a drop of `data` at the list's centre.
void DropOn(CDrgListCtrl& list, QMimeData* data)
{
    const QPointF at(list.viewport()->width() / 2.0, list.viewport()->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
}

}  // namespace

TEST(DrgListCtrl, ThreeTrackDropGoesToTheBurnerInListOrder)
{
    RecordingBurner burner;
    CDrgListCtrl list;
    list.resize(200, 100);
    list.SetDropSink(&burner);
    auto* data = new QMimeData;
    data->setData(kLibraryDragMimeType, EncodeLibraryDrag(kThreeTracks));
    g_LibraryDrag.active = true;
    DropOn(list, data);
    delete data;
    const std::vector<QString> expected = {
        "add /music/a.wav|Alpha|Ann", "add /music/b.mp3|Beta|Bob", "add /music/c.wma|Gamma|Cid",
        "performer Cid", "title Third"};
    EXPECT_EQ(burner.calls, expected);
    EXPECT_FALSE(g_LibraryDrag.active);
}

TEST(DrgListCtrl, ReleaseElsewhereOrWithoutLibraryDataAddsNothing)
{
    RecordingBurner burner;
    CDrgListCtrl list;
    list.resize(200, 100);
    list.SetDropSink(&burner);
    auto* files = new QMimeData;
    files->setText("/music/a.wav");
    DropOn(list, files);
    delete files;
    EXPECT_TRUE(burner.calls.empty()) << "no library data";

    CDrgListCtrl notTheBurners;
    notTheBurners.resize(200, 100);
    auto* data = new QMimeData;
    data->setData(kLibraryDragMimeType, EncodeLibraryDrag(kThreeTracks));
    DropOn(notTheBurners, data);
    delete data;
    EXPECT_FALSE(notTheBurners.DropTracks(kThreeTracks)) << "no burner behind the list";
    EXPECT_TRUE(burner.calls.empty());
}

TEST(LibraryDragData, RoundTripsAndRefusesDamagedBytes)
{
    std::vector<LibraryDragTrack> back;
    ASSERT_TRUE(DecodeLibraryDrag(EncodeLibraryDrag(kThreeTracks), back));
    EXPECT_EQ(back, kThreeTracks);
    const QByteArray bytes = EncodeLibraryDrag(kThreeTracks);
    for (int cut : {0, 3, 8, int(bytes.size()) - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(DecodeLibraryDrag(bytes.left(cut), back));
        EXPECT_TRUE(back.empty());
    }
    QByteArray huge = bytes;
    huge[4] = char(0x7F);  // a count far beyond the data
    EXPECT_FALSE(DecodeLibraryDrag(huge, back));
}
