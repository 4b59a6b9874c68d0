// tests/dialogs/library/Progress3DlgTest.cpp — the folder scan's progress window: its folder
// text, Cancel raising the stop flag and closing the window, and a real scan of generated waves
// that shows each folder, stops within one file on Cancel and leaves no window behind.
#include "dialogs/library/Progress3Dlg.h"
#include "engine/RunGlobals.h"
#include "library/TuneDb.h"
#include "platform/ui/SubclassControl.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The progress windows that are open.
QList<CProgress3Dlg*> OpenWindows()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<CProgress3Dlg*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<CProgress3Dlg*>(w); window && window->isVisible())
            open << window;
    return open;
}

void ClickCancel(CProgress3Dlg* window)
{
    static_cast<QAbstractButton*>(FindControl(window, 2))->click();
}

// Three folders of two short waves each: <root>/a, <root>/a/b, <root>/c.
QString WaveTree()
{
    const QString root = TestFolder() + "/music";
    for (const QString folder : {"a", "a/b", "c"}) {
        QDir().mkpath(root + "/" + folder);
        for (const QString name : {"1.wav", "2.wav"})
            WavBuilder()
                .Format(1, 1, 8000, 16)
                .Samples(std::vector<int32_t>(800, 0), 2)
                .WriteTo(root + "/" + folder + "/" + name);
    }
    return root;
}

class Progress3 : public testing::Test {
protected:
    void SetUp() override
    {
        g_bAbort = 0;
        m_owner.setGeometry(100, 100, 900, 700);
        m_owner.show();
    }
    void TearDown() override { g_bAbort = 0; }
    QWidget m_owner;
};

TEST_F(Progress3, ShowsTheFolderAndCancelStopsAndCloses)
{
    QPointer<CProgress3Dlg> window = new CProgress3Dlg(&m_owner);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Adding Audio Files");
    EXPECT_LE((window->geometry().center() - m_owner.geometry().center()).manhattanLength(), 20);
    auto* folder = static_cast<QLabel*>(FindControl(window, CProgress3Dlg::kFolderId));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->text().isEmpty());
    const QString deep = "/srv/music/" + QString(30, 'x') + "/" + QString(30, 'y') + "/*.*";
    window->SetFolder(deep);
    EXPECT_EQ(window->Folder(), deep);
    EXPECT_EQ(folder->text().remove(QChar(0x200B)), deep);
    // A long folder wraps inside the window instead of widening it.
    EXPECT_LE(window->width(), m_owner.width());
    EXPECT_TRUE(
        static_cast<QLabel*>(FindControl(window, CProgress3Dlg::kSecondTextId))->text().isEmpty());

    ClickCancel(window);
    EXPECT_EQ(g_bAbort, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(Progress3, EscapeIsCancel)
{
    QPointer<CProgress3Dlg> window = new CProgress3Dlg(&m_owner);
    window->reject();
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_TRUE(OpenWindows().isEmpty());
    EXPECT_TRUE(window.isNull());
}

TEST_F(Progress3, AScanShowsEachFolderAndClosesItsWindow)
{
    const QString root = WaveTree();
    CTuneDb db;
    db.SetProgressFactory(Progress3WindowFactory(&m_owner));
    QStringList shown;
    // Every turn of the event loop the scan gives: the folder its window shows.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        for (CProgress3Dlg* window : OpenWindows())
            if (shown.isEmpty() || shown.constLast() != window->Folder()) shown << window->Folder();
    });
    watch.start(0);
    EXPECT_EQ(db.ScanFolder(root, true, true), 6);
    watch.stop();
    EXPECT_EQ(g_bAbort, 0) << "the end of a scan is no Cancel";
    // The root holds no file, so the event loop never turns while it is shown.
    EXPECT_EQ(shown, QStringList({root + "/a/*.*", root + "/a/b/*.*", root + "/c/*.*"}));
    EXPECT_TRUE(OpenWindows().isEmpty());
}

TEST_F(Progress3, CancelStopsTheScanWithinOneFile)
{
    const QString root = WaveTree();
    CTuneDb db;
    db.SetProgressFactory(Progress3WindowFactory(&m_owner));
    // Pressed at the first turn of the event loop, after the scan's first file.
    QTimer::singleShot(0, [] {
        const QList<CProgress3Dlg*> open = OpenWindows();
        ASSERT_EQ(open.size(), 1);
        ClickCancel(open.first());
    });
    EXPECT_EQ(db.ScanFolder(root, true, true), 1);
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_TRUE(OpenWindows().isEmpty());
    // The records found stay; the next scan starts afresh.
    EXPECT_EQ(db.ScanFolder(root, true, true), 6);
}

}  // namespace
