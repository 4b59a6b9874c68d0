// tests/dialogs/chain/FilterGraphTest.cpp — the multi-filter window: palette, drops and moves,
// deleting by dropping outside, node windows showing the node's own filter and going with it, chain
// presets selected by their text, the chain kept as "Default" on closing, and Run over a real
// document through the run driver (equal to the same chain run directly; bypassed, the document's
// audio unchanged); Output opening the volume window beside it; a 21st filter refused with a
// message.
#include "FilterGraphWindow.h"

#include "devices/widgets/AudioControls.h"
#include "dialogs/chain/CatalogueIcons.h"
#include "dialogs/chain/FilterGraph.h"
#include "dialogs/chain/FilterGraphView.h"
#include "dialogs/chain/FilterPalette.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "filters/framework/FilterTypeTables.h"
#include "shell/FilterDialogServices.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>

namespace {

constexpr int kLowPass = 19, kFileConversion = 0, kReverb = 23;

int RowOf(int type)
{
    return CatalogueRowOfType(type);
}

std::vector<int> Types(const CFilterChain& chain)
{
    std::vector<int> types;
    for (const CFilterGraphObject& node : chain.Nodes()) types.push_back(node.type);
    return types;
}

}  // namespace

TEST(FilterGraph, PaletteDropsMovesAndDeletes)
{
    auto window = OpenFilterGraph();
    CFilterChain& chain = window->Chain();
    EXPECT_EQ(window->Palette()->count(), 33);
    EXPECT_EQ(ActiveFilterChain(), &chain);

    // A double click on the palette appends before Output.
    for (int i = 0; i < window->Palette()->count(); ++i) {
        QListWidgetItem* item = window->Palette()->item(i);
        if (item->data(CFilterPalette::kTypeRole).toInt() != kLowPass) continue;
        emit window->Palette()->itemDoubleClicked(item);
    }
    window->InsertRow(RowOf(kReverb));
    ASSERT_EQ(Types(chain), (std::vector<int>{-1, kLowPass, kReverb, -2}));

    CFilterGraphView& view = *window->View();
    const auto at = [&](int index) {
        return QPoint(chain.Nodes()[size_t(index)].x + 16, chain.Nodes()[size_t(index)].y + 16);
    };
    // A palette drop goes before the first node right of the point; left of Input, nowhere.
    view.DropPaletteRow(RowOf(kFileConversion), at(2) - QPoint(20, 0));
    EXPECT_EQ(Types(chain), (std::vector<int>{-1, kLowPass, kFileConversion, kReverb, -2}));
    view.DropPaletteRow(RowOf(kFileConversion), QPoint(chain.Nodes()[0].x - 1, at(0).y()));
    EXPECT_EQ(chain.FilterNodeCount(), 3);
    // A node dragged after the reverb moves there; Input and Output never move.
    view.DropNode(1, at(4) - QPoint(20, 0));
    EXPECT_EQ(Types(chain), (std::vector<int>{-1, kFileConversion, kReverb, kLowPass, -2}));
    view.DropNode(0, at(3));
    view.DropNode(4, at(1));
    EXPECT_EQ(Types(chain), (std::vector<int>{-1, kFileConversion, kReverb, kLowPass, -2}));
    // Dropped outside the frame, a node is deleted.
    view.DropNode(2, QPoint(-50, -50));
    EXPECT_EQ(Types(chain), (std::vector<int>{-1, kFileConversion, kLowPass, -2}));
    // Spacing: Input at the frame's left, Output at its right.
    EXPECT_EQ(chain.Nodes()[0].x, view.ChainFrame().left() + 3);
    window->close();
    SettleDeletes();
    EXPECT_EQ(ActiveFilterChain(), nullptr);
}

TEST(FilterGraph, NodeWindowsShowTheNodesFilterAndGoWithIt)
{
    auto window = OpenFilterGraph();
    CFilterChain& chain = window->Chain();
    window->InsertRow(RowOf(kLowPass));
    window->InsertRow(RowOf(kLowPass));
    chain.Node(2).filter->SetParams({1, 2345, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    window->OpenNodeWindow(1);
    window->OpenNodeWindow(2);
    auto* first = dynamic_cast<CFilterDialog*>(chain.Node(1).filter->GetDialog());
    auto* second = dynamic_cast<CFilterDialog*>(chain.Node(2).filter->GetDialog());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);  // not the window the Filter menu shares
    EXPECT_EQ(second->GetFilter(), chain.Node(2).filter.get());
    EXPECT_EQ(chain.Node(2).filter->GetParams()[1], 2345);  // opening loaded no preset
    EXPECT_EQ(second->windowTitle(), chain.Node(2).filter->GetTitle() + " 2");
    QPointer<QWidget> gone = second;
    window->DeleteNode(2);  // the node's filter goes, and its window with it
    SettleDeletes();
    EXPECT_TRUE(gone.isNull());
    // A node window the user closed is made again on the next double click.
    QPointer<QWidget> closed = first;
    first->close();
    SettleDeletes();
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(chain.Node(1).filter->GetDialog(), nullptr);
    window->OpenNodeWindow(1);
    EXPECT_NE(chain.Node(1).filter->GetDialog(), nullptr);
    window->close();
    SettleDeletes();
}

TEST(FilterGraph, ChainPresetsAreSelectedByTheirTextAndDefaultIsKeptOnClosing)
{
    {
        CFilterChain stored;
        stored.InsertType(kReverb);
        stored.InsertType(kLowPass);
        ASSERT_EQ(stored.SaveChain("Two stages"), 1);
    }
    auto window = OpenFilterGraph();
    EXPECT_EQ(window->SelectPreset("two"), 1);
    EXPECT_EQ(Types(window->Chain()), (std::vector<int>{-1, kReverb, kLowPass, -2}));
    EXPECT_EQ(window->SelectPreset("zzz"), 0);
    window->Chain().Node(2).filter->SetParams({2, 1500, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    window->close();
    SettleDeletes();
    auto again = OpenFilterGraph();  // loads "Default", saved on closing
    ASSERT_EQ(Types(again->Chain()), (std::vector<int>{-1, kReverb, kLowPass, -2}));
    EXPECT_EQ(again->Chain().Node(2).filter->GetParams()[1], 1500);
    again->close();
    SettleDeletes();
}

TEST(FilterGraph, RunsOverTheActiveDocumentThroughTheRunDriver)
{
    ProgramFrame program;
    SetFilterRunner(
        [&](int type, COvFilter* f, IFilterDialogLink* d, bool preview, ChannelMode mode) {
            return program.frame->Runs().RunFilter(type, f, d, preview, mode);
        });
    const QString path = TestFolder() + "/music.wav";
    std::vector<std::vector<double>> data;
    for (int ch = 0; ch < 2; ++ch)
        data.push_back(Plus(SumOfTones({{300.0, 0.3}, {6000.0, 0.1}}, 20011),
                            SeededNoise(20011, 0.01, 3u + unsigned(ch))));
    const TestAudio in = MakeTestAudio(data, 24);
    ASSERT_TRUE(WriteTestWav(path, in));
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);

    auto window = OpenFilterGraph();
    window->InsertRow(RowOf(kLowPass));
    window->InsertRow(RowOf(kFileConversion));
    window->Chain().Node(2).filter->SetParams({-30, -30, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    window->Run();
    ASSERT_FALSE(doc->GetDestFileName().isEmpty());
    const TestAudio out = ReadTestWav(doc->GetDestFileName());
    QDir().mkpath(TestFolder() + "/direct");
    const auto direct = RunChainOnAudio(window->Chain(), in, TestFolder() + "/direct");
    ASSERT_EQ(direct.result, kRunOk);
    EXPECT_EQ(out.samples, direct.output.samples);

    window->SetBypass(true);
    TestMessages().Answer({Msg::IdYes});  // the destination exists: overwrite it
    window->Run();
    EXPECT_EQ(ReadTestWav(doc->GetDestFileName()).samples, in.samples);
    window->close();
    SettleDeletes();
    SetFilterRunner(nullptr);
}

// A double click on Output opens the output volume window beside this one (raised when it is
// open already); a 21st filter is refused with a message that says why.
TEST(FilterGraph, OutputOpensTheVolumeWindowBesideItAndA21stFilterIsRefusedAloud)
{
    auto window = OpenFilterGraph();
    CFilterChain& chain = window->Chain();
    ASSERT_EQ(g_pVolumeControl, nullptr);
    CFilterGraphView& view = *window->View();
    const CFilterGraphObject& output = chain.Nodes().back();
    const QPointF on(output.x + 16, output.y + 16);
    QMouseEvent click(QEvent::MouseButtonDblClick, on, view.mapToGlobal(on), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &click);
    ASSERT_NE(g_pVolumeControl, nullptr);
    QPointer<QWidget> volume = g_pVolumeControl;
    EXPECT_TRUE(volume->isVisible());
    EXPECT_EQ(volume->frameGeometry().left(), window->frameGeometry().right() + 1);
    EXPECT_EQ(volume->frameGeometry().top(), window->frameGeometry().top());
    window->OpenNodeWindow(chain.OutputIndex());  // open already: the same window, raised
    EXPECT_EQ(g_pVolumeControl, volume.data());
    volume->close();
    SettleDeletes();

    for (int i = 0; i < CFilterChain::kMaxFilterNodes; ++i)
        ASSERT_GT(window->InsertRow(RowOf(kFileConversion)), 0) << i;
    TestMessages().Clear();
    EXPECT_EQ(window->InsertRow(RowOf(kFileConversion)), -1);
    EXPECT_EQ(chain.FilterNodeCount(), CFilterChain::kMaxFilterNodes);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("at most 20 filters"));
    window->close();
    SettleDeletes();
}

TEST(FilterGraph, OpensAtTheSizeItWasClosedAt)
{
    auto* window = new CFilterGraph;
    ASSERT_TRUE(window->InitDialog());
    window->show();
    QCoreApplication::processEvents();
    const QSize larger = window->size() + QSize(150, 90);
    window->resize(larger);
    window->close();
    SettleDeletes();

    auto* again = new CFilterGraph;
    ASSERT_TRUE(again->InitDialog());
    again->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again->size(), larger);
    again->close();
    SettleDeletes();
}

TEST(FilterGraph, InputAndOutputShowTheirWholeNamesOnTheirIcons)
{
    for (int row : {kCatalogueInputRow, kCatalogueOutputRow}) {
        // The plugs are dark with white letters: the letters' columns must stay inside the
        // face (columns 2..33), clear of its border.
        const QImage icon = CatalogueIcon(row).toImage();
        int first = icon.width(), last = -1;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qGray(icon.pixel(x, y)) > 200 && qAlpha(icon.pixel(x, y)) > 200) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, 0) << "row " << row;
        EXPECT_GE(first, 4) << "row " << row;
        EXPECT_LE(last, 31) << "row " << row;
    }
}
