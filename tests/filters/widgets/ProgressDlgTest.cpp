// tests/filters/widgets/ProgressDlgTest.cpp — the tests of ProgressDlg.
#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/widgets/DataBurnerLink.h"
#include "filters/widgets/Progress2Dlg.h"
#include "filters/widgets/ProgressDlg.h"
#include "filters/widgets/ProgressPlacement.h"
#include "platform/profile/Profile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgressRun.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <climits>

namespace {

QRect Desktop()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool HasLabel(const QWidget& dialog, const QString& text)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text) return true;
    }
    return false;
}

void DeleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_bAbort = 0;
        const QRect desktop = Desktop();
        m_parent.setGeometry(desktop.x() + 40, desktop.y() + 30, desktop.width() * 3 / 4,
                             desktop.height() / 2);
        m_parent.show();
    }
    void TearDown() override
    {
        g_bAbort = 0;
        CRunProgress::Program().SetRange(0, 0);
    }
    int StoredLeft() const { return GetProfileInt(kSectionWavor, kValueProgressPosLeft, INT_MIN); }
    int StoredTop() const { return GetProfileInt(kSectionWavor, kValueProgressPosTop, INT_MIN); }

    QWidget m_parent;
};

struct DesktopCase {
    const char* name;
    QPoint pos;
    QPoint kept;
};

TEST(ProgressPlacement, KeepsTheWindowOnTheDesktop)
{
    const QRect desktop(0, 20, 800, 580);  // a panel above
    const QSize size(200, 100);
    // clang-format off
    const DesktopCase cases[] = {
        {"inside",        {100, 100}, {100, 100}},
        {"above and left", {-50, 0},  {0, 20}},
        {"below",         {100, 550}, {100, 500}},
        {"to the right",  {700, 100}, {600, 100}},
    };
    // clang-format on
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepOnDesktop(c.pos, size, desktop), c.kept);
    }
    EXPECT_EQ(DefaultProgressPos(QRect(100, 50, 400, 300), size), QPoint(500 + 200 - 100, 250));
}

TEST_F(ProgressTest, RunProgressShowsFramesAndPercentDone)
{
    CWaveBuffer source(4096, 4096);
    source.SetFormat(1 | (2u << 16), 44100, 176400, 4 | (16u << 16));  // PCM stereo 16-bit
    auto* dialog = new CProgressDlg(&m_parent);
    g_pProgressDlg = dialog;
    dialog->m_pSource = &source;
    dialog->m_nTotalBytes = 400'000;
    dialog->Create();
    EXPECT_EQ(dialog->windowTitle(), "Progress");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(HasLabel(*dialog, "Total samples to process:"));
    EXPECT_TRUE(HasLabel(*dialog, "Percent Done"));
    EXPECT_TRUE(HasLabel(*dialog, "100000"));
    EXPECT_TRUE(HasLabel(*dialog, "0%"));

    CRunProgress::Program().SetRange(1000, 401'000);
    CRunProgress::Program().SetPosition(300'999);
    dialog->OnProgressTimer();
    EXPECT_EQ(dialog->m_strPercent, "74%");
    EXPECT_EQ(dialog->findChild<QProgressBar*>()->value(), 74);
    CRunProgress::Program().SetPosition(
        500);  // before the start: the unsigned difference runs far beyond the end
    dialog->OnProgressTimer();
    EXPECT_EQ(dialog->findChild<QProgressBar*>()->value(), 100);

    dialog->DestroyWindow();  // the run ended: no stop request
    DeleteLaterNow();
    EXPECT_EQ(g_pProgressDlg, nullptr);
    EXPECT_EQ(g_bAbort, 0);
}

// The main frame's side of a run: the progress window opened as the frame opens it.
class ProgressWindowShell final : public IBlockLoopShell {
public:
    explicit ProgressWindowShell(QWidget* parent) : m_parent(parent) {}
    void OpenProgressDialog(CWaveBuffer* source, uint32_t totalBytes) override
    {
        auto* dialog = new CProgressDlg(m_parent);
        dialog->m_pSource = source;
        dialog->m_nTotalBytes = totalBytes;
        g_pProgressDlg = dialog;
        dialog->Create();
    }
    void CloseProgressDialog() override
    {
        if (g_pProgressDlg) g_pProgressDlg->DestroyWindow();
    }
    bool StopLiveRecording() override { return false; }

private:
    QWidget* m_parent;
};

// During a real run the window's percentage is the part of the range the block reader has
// reached, block by block.
TEST_F(ProgressTest, TheWindowFollowsTheBlocksOfARealRun)
{
    ProgressWindowShell shell(&m_parent);
    ExpectProgressFollowedTheBlocks(RunForProgress(&shell, false, [] {
        if (!g_pProgressDlg) return QStringLiteral("no window");
        g_pProgressDlg->OnProgressTimer();
        return g_pProgressDlg->m_strPercent;
    }));
    DeleteLaterNow();
    EXPECT_EQ(g_pProgressDlg, nullptr);
}

TEST_F(ProgressTest, CancelAndCloseBoxStopTheRun)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        g_bAbort = 0;
        auto* dialog = new CProgressDlg(&m_parent);
        g_pProgressDlg = dialog;
        dialog->Create();
        if (closeBox)
            dialog->close();
        else
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(g_bAbort, 1);
        EXPECT_FALSE(dialog->isVisible());
        DeleteLaterNow();
        EXPECT_EQ(g_pProgressDlg, nullptr);
    }
}

TEST_F(ProgressTest, BothWindowsOpenWhereAProgressWindowWasLeft)
{
    auto* first = new CProgressDlg(&m_parent);
    first->Create();
    const QRect desktop = Desktop();
    const QRect parent = m_parent.frameGeometry();
    // No stored position: against the right of the desktop at the parent's bottom edge (the
    // window frame's size is known only once shown, hence the tolerance).
    const QRect frame = first->frameGeometry();
    EXPECT_NEAR(frame.x() + frame.width(), desktop.x() + desktop.width(), 8);
    EXPECT_NEAR(frame.y() + frame.height(), parent.y() + parent.height(), 8);
    // The user drags the window by its frame; what is stored is where its client area went, and
    // that is where the next window's client area opens (frame and client kept apart, the
    // window would move by the frame's height on every run).
    first->move(desktop.x() + 123, desktop.y() + 77);
    const QPoint firstLeft = first->geometry().topLeft();
    ASSERT_NE(firstLeft, first->frameGeometry().topLeft()) << "the platform draws a frame";
    first->DestroyWindow();
    DeleteLaterNow();
    EXPECT_EQ(StoredLeft(), firstLeft.x());
    EXPECT_EQ(StoredTop(), firstLeft.y());

    QPoint secondLeft;
    {
        CProgress2Dlg second(&m_parent);
        second.Create();
        EXPECT_EQ(second.geometry().topLeft(), firstLeft);
        second.move(desktop.x() + 15, desktop.y() + 25);
        secondLeft = second.geometry().topLeft();
    }
    EXPECT_EQ(StoredLeft(), secondLeft.x());
    for (int run = 0; run < 3; ++run) {  // opened and closed untouched: it stays put
        SCOPED_TRACE(run);
        auto* third = new CProgressDlg(&m_parent);
        third->Create();
        EXPECT_EQ(third->geometry().topLeft(), secondLeft);
        delete third;
    }
}

TEST_F(ProgressTest, NegativeStoredPositionCentresTheGeneralWindow)
{
    WriteProfileInt(kSectionWavor, kValueProgressPosLeft, -500);
    WriteProfileInt(kSectionWavor, kValueProgressPosTop, 40);
    CProgress2Dlg general(&m_parent);
    general.Create();
    EXPECT_NEAR(general.frameGeometry().center().x(), m_parent.frameGeometry().center().x(), 4);
    EXPECT_NEAR(general.frameGeometry().center().y(), m_parent.frameGeometry().center().y(), 4);

    CProgressDlg run(&m_parent);  // the run window is only held on the desktop
    run.Create();
    // Held on the desktop: the stored top, the left edge as far left as its frame allows.
    EXPECT_EQ(run.geometry().y(), std::max(40, Desktop().y()));
    EXPECT_NEAR(run.frameGeometry().x(), Desktop().x(), 2);
}

struct PosCase {
    const char* name;
    long long begin, end, pos;
    const char* percent;
    int bar;
};

TEST_F(ProgressTest, GeneralProgressShowsPercentOfItsRange)
{
    CProgress2Dlg dialog(&m_parent);
    dialog.Create();
    EXPECT_EQ(dialog.windowTitle(), "Progress");
    EXPECT_TRUE(HasLabel(dialog, "Please Wait..."));
    EXPECT_TRUE(HasLabel(dialog, "0%"));
    auto* bar = dialog.findChild<QProgressBar*>();
    EXPECT_EQ(bar->maximum(), 1000);

    // clang-format off
    const PosCase cases[] = {
        {"at the end",        0,   200, 200, "100%", 1000},
        {"a quarter",         0,   200,  50, "25%",   250},
        {"truncated",         0,     3,   1, "33%",   330},
        {"below the start", 100,   200,  50, "-50%",    0},
        {"empty range",       5,     5,   5, "0%",      0},
    };
    // clang-format on
    for (const PosCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.Start(c.begin, c.end);
        EXPECT_EQ(dialog.m_strPercent, "0%");
        dialog.m_nOffset = 7;
        dialog.SetPos(c.pos);
        EXPECT_EQ(dialog.m_strPercent, c.percent);
        EXPECT_TRUE(HasLabel(dialog, c.percent));
        EXPECT_EQ(bar->value(), c.bar);
        EXPECT_EQ(dialog.m_nPos, c.pos + 7);
    }
    dialog.SetText("Converting take.wav");
    EXPECT_TRUE(HasLabel(dialog, "Converting take.wav"));
}

class CountingBurner final : public IDataBurner {
public:
    void CancelBurning() override { ++cancels; }
    int cancels = 0;
};

TEST_F(ProgressTest, GeneralCancelStopsTheOperationAndABurn)
{
    CountingBurner burner;
    CProgress2Dlg dialog(&m_parent);
    dialog.Create();
    auto* cancel = dialog.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    dialog.EnableCancel(false);
    EXPECT_FALSE(cancel->isEnabled());
    dialog.EnableCancel(true);

    g_pDataBurner = &burner;
    cancel->click();
    g_pDataBurner = nullptr;
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_EQ(burner.cancels, 1);
    EXPECT_FALSE(dialog.isVisible());

    dialog.SetCloseCaption();
    EXPECT_EQ(cancel->text(), "Close");
}

// A burn's text of several lines arriving after the window opened: the window grows, so its
// text shows from the first line on.
TEST_F(ProgressTest, ALongerTextGrowsTheGeneralWindow)
{
    CProgress2Dlg dialog(&m_parent);
    dialog.Create();
    dialog.SetText(
        QStringLiteral("Please Wait: Converting file /home/user/Music/a rather long "
                       "folder name/and a long track name.wav to RedBook Audio Format"));
    QLabel* text = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith("Please Wait")) text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the text is cut";
}

}  // namespace
