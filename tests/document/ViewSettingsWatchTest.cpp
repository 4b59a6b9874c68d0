// tests/document/ViewSettingsWatchTest.cpp — the wave views watch the settings they draw with: a
// setting written from outside the view (on the GUI thread or on a worker thread) redraws every
// open view once, when the event loop runs; a spectrogram setting computes the spectrogram again
// and a display setting keeps the computed one; a view closed before the redraw is not touched.
#include "DocumentTestProgram.h"

#include "document/WavePane.h"
#include "engine/SettingKeys.h"
#include "platform/profile/Profile.h"

#include <QMdiArea>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

namespace {

// Counts the paints each watched widget receives.
class PaintCounter final : public QObject {
public:
    void Count(QWidget* widget)
    {
        widget->installEventFilter(this);
        m_paints[widget] = 0;
    }
    int Paints(QWidget* widget) const { return m_paints.at(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++m_paints[watched];
        return false;
    }

private:
    std::map<QObject*, int> m_paints;
};

// A settings file of the case's own: every setting at its default again.
void FreshSettings(const char* name)
{
    SetProfileFolder(TestFolder() + QStringLiteral("/settings-") + QString::fromLatin1(name));
}

// Runs the event loop until nothing is left to do.
void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Two audio windows side by side, both in sight, painted once, on settings of the case's own.
struct TwoViews {
    DocumentTestProgram program;
    std::vector<CWavorView*> views;

    explicit TwoViews(const char* caseName)
    {
        FreshSettings(caseName);
        for (const char* name : {"first.wav", "second.wav"}) {
            CWavorDoc* doc = program.Open(WriteWave(QString::fromLatin1(name), 2, 8000, 8000));
            if (!doc || !doc->GetView()) return;
            views.push_back(doc->GetView());
        }
        program.frame->resize(1200, 800);
        program.frame->MdiArea()->tileSubWindows();
        Settle();
    }
};

using Writer = std::function<void(const std::function<void()>&)>;
const struct {
    const char* name;
    Writer write;
} kWriters[] = {
    {"on the GUI thread", [](const std::function<void()>& change) { change(); }},
    {"on a worker thread", [](const std::function<void()>& change) { std::thread(change).join(); }},
};

}  // namespace

TEST(ViewSettingsWatch, AChangedDisplaySettingRedrawsEveryOpenViewOnce)
{
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const TwoViews two(writer.name);
        const std::vector<CWavorView*>& views = two.views;
        ASSERT_EQ(views.size(), 2u);
        PaintCounter counter;
        for (CWavorView* view : views) counter.Count(view->SourceWidgets().Display());

        writer.write([] {
            settings::kBkColor.Write(0x203040);
            settings::kDispTimeAxis.Write(0);
            settings::kMinMousePixels.Write(17);
            settings::kSpectroPalette.Write(5);  // a spectrogram setting among them
        });
        for (CWavorView* view : views) {
            EXPECT_EQ(counter.Paints(view->SourceWidgets().Display()), 0)
                << "nothing is drawn before the event loop runs";
            EXPECT_NE(view->SourcePane().Painter().GetColors().background, 0x203040u);
        }
        Settle();
        for (CWavorView* view : views) {
            EXPECT_EQ(counter.Paints(view->SourceWidgets().Display()), 1);
            EXPECT_EQ(view->SourcePane().Painter().GetColors().background, 0x203040u);
            EXPECT_EQ(view->DestPane().Painter().GetColors().background, 0x203040u);
            EXPECT_EQ(view->SourcePane().Painter().GetTimeAxisHeight(), 0);
            EXPECT_EQ(view->GetMinMousePixels(), 17);
            EXPECT_EQ(view->DestPane().Spectrogram().GetPaletteIndex(), 5);
        }
    }
}

TEST(ViewSettingsWatch, OnlyASpectrogramSettingComputesTheSpectrogramAgain)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        bool computesAgain;
        int fftSize;
    };
    const Case cases[] = {
        {"transform length", [] { settings::kSpectroFFTSize.Write(2048); }, true, 2048},
        {"window", [] { settings::kSpectroWindow.Write(3); }, true, 512},
        {"waveform colour", [] { settings::kWfmColor.Write(0x00FF00); }, false, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TwoViews two(c.name);
        const std::vector<CWavorView*>& views = two.views;
        ASSERT_EQ(views.size(), 2u);
        for (CWavorView* view : views) {
            view->ShowSpectrogram(true);
            view->DestWidgets().Display()->Grab();  // computes it
            ASSERT_FALSE(view->DestPane().Spectrogram().IsSpectrogramStale());
        }
        std::thread(c.change).join();
        // The watches' calls only: a paint would compute a stale spectrogram at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (CWavorView* view : views) {
            const CSpectrogramRenderer& spectrogram = view->DestPane().Spectrogram();
            EXPECT_EQ(spectrogram.IsSpectrogramStale(), c.computesAgain);
            EXPECT_EQ(spectrogram.GetFftSize(), c.fftSize);
        }
        Settle();
    }
}

// The window closes between the change and the event loop: its redraw, already queued, must not
// reach the freed view (AddressSanitizer reports the use when it does); the other view redraws.
TEST(ViewSettingsWatch, AViewClosedBeforeItsRedrawIsNotTouched)
{
    TwoViews two("closed");
    const std::vector<CWavorView*> views = two.views;
    ASSERT_EQ(views.size(), 2u);
    CWavorView* staying = views[1];
    std::thread([] {
        settings::kFgColor.Write(0x102030);
        settings::kSpectroPalette.Write(5);
    }).join();
    views[0]->GetDocument()->OnCloseDocument();
    DocumentTestProgram::Flush();  // the closed window is deleted before its redraw would run
    Settle();
    EXPECT_EQ(two.program.frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(staying->SourcePane().Painter().GetColors().highlight, 0x102030u);
    EXPECT_EQ(staying->DestPane().Spectrogram().GetPaletteIndex(), 5);
}
