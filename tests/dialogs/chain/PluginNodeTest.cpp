// tests/dialogs/chain/PluginNodeTest.cpp — the multi-filter's plug-in nodes on real program objects
// and the real libFxlink30.so, with plug-ins of the swh, tap and cmt packages: the palette offers
// the installed plug-ins and the saved plug-in chains (not the multi-filter's own), a node made
// from an entry runs the same as that plug-in alone in the DirectX window, a chain preset keeps a
// node's plug-ins in the library's store and brings them back, a node's window hides on closing and
// goes with its node, closing it during a run stops the run, and without the library a plug-in node
// fails its run.
#include "FilterGraphWindow.h"

#include "dialogs/chain/FilterGraph.h"
#include "dialogs/chain/FilterGraphView.h"
#include "dialogs/chain/FilterPalette.h"
#include "filters/framework/FilterTypeTables.h"
#include "platform/profile/Profile.h"
#include "tests/dialogs/filter/PlugInsWindowDriver.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

constexpr int kPluginNodeLowPass = 19;
constexpr int kPluginNodeType = 45;

// swh's and tap's plug-ins; cmt's many only where a test needs one (each is classified once).
DirectXProgram* MakePluginNodeProgram(bool bind = true, bool withCmt = false)
{
    auto* program = withCmt ? new DirectXProgram(bind, {"amp_1181.so", "tap_echo.so", "cmt.so"})
                            : new DirectXProgram(bind, {"amp_1181.so", "tap_echo.so"});
    // Windows closing keep no "Default" that the next window would start with.
    WriteProfileInt("Wavor", "AutoSaveDefault", 0);
    return program;
}

int PaletteIndexOf(const CFilterPalette& palette, const QString& text)
{
    for (int i = 0; i < palette.count(); ++i)
        if (palette.item(i)->text() == text) return i;
    return -1;
}

CDirectXEnum* NodeWindowOf(CFilterGraph& graph, int node)
{
    return dynamic_cast<CDirectXEnum*>(graph.Chain().Node(node).filter->GetDialog());
}

QStringList ChainListOf(QWidget* window)
{
    QStringList names;
    auto* list = DirectXPart<QListWidget>(window, "ChainCheckList");
    for (int i = 0; list && i < list->count(); ++i)
        names << list->item(i)->text() +
                     (list->item(i)->checkState() == Qt::Checked ? QString() : " (off)");
    return names;
}

struct PluginNodeCase {
    const char* name;  // the plug-in's name
    std::vector<QString> values;
    int tail;  // samples per channel the plug-in adds at the end, at least
};
const PluginNodeCase kPluginNodeCases[] = {
    {"Simple amplifier", {"-6"}, 0},                                // swh
    {"TAP Stereo Echo", {}, 4410},                                  // tap: 100 ms echoes
    {"Echo Delay Line (Maximum Delay 1s)", {"0.05", "0.5"}, 2205},  // cmt
};

}  // namespace

TEST(PluginNode, ANodeFromThePaletteRunsLikeThePluginAlone)
{
    std::unique_ptr<DirectXProgram> program(MakePluginNodeProgram(true, true));
    const QString in = DirectXNoiseWav("in.wav", {"-b", "16"}, 2, 0.5);
    ASSERT_FALSE(in.isEmpty());
    const DirectXWavData input = ReadDirectXWavData(in);

    for (const PluginNodeCase& c : kPluginNodeCases) {
        SCOPED_TRACE(c.name);
        CFilterGraph* graph = OpenFilterGraph();
        const int item = PaletteIndexOf(*graph->Palette(), QString("LADSPA: %1").arg(c.name));
        ASSERT_GE(item, graph->Palette()->CatalogueItemCount());
        ASSERT_EQ(graph->InsertPaletteItem(item), 1);
        EXPECT_EQ(graph->Chain().Node(1).type, kPluginNodeType);
        CDirectXEnum* node = NodeWindowOf(*graph, 1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(ChainListOf(node), QStringList{c.name});
        DirectXSetPlugin(node, 0, c.values);
        const DirectXWavData chained = DirectXRunOver(*program, graph, in);

        CDirectXEnum* alone = program->OpenWindow();
        ASSERT_NE(alone, nullptr);
        ASSERT_NE(alone, node);
        DirectXAddPlugins(alone, {c.name});
        DirectXSetPlugin(alone, 0, c.values);
        const DirectXWavData direct = DirectXRunOver(*program, alone, in);

        ASSERT_GE(direct.samples.size(), input.samples.size() + 2 * size_t(c.tail));
        EXPECT_NE(direct.samples, input.samples);
        EXPECT_EQ(chained.samples, direct.samples);
        CloseAndSettle(alone);
        CloseAndSettle(graph);
    }
}

TEST(PluginNode, AChainPresetKeepsTheNodesPluginsInTheLibrarysStore)
{
    std::unique_ptr<DirectXProgram> program(MakePluginNodeProgram());
    const QString in = DirectXNoiseWav("in.wav", {"-b", "24"}, 1, 0.3);
    CFilterGraph* graph = OpenFilterGraph();
    graph->InsertRow(CatalogueRowOfType(kPluginNodeLowPass));
    ASSERT_EQ(
        graph->InsertPaletteItem(PaletteIndexOf(*graph->Palette(), "LADSPA: Simple amplifier")), 2);
    CDirectXEnum* node = NodeWindowOf(*graph, 2);
    ASSERT_NE(node, nullptr);
    DirectXSetPlugin(node, 0, {"-10"});
    ASSERT_TRUE(node->SaveChain("Amped"));  // a saved chain of the library, for the palette
    const DirectXWavData first = DirectXRunOver(*program, graph, in);
    ASSERT_FALSE(first.samples.empty());
    ASSERT_EQ(graph->Chain().SaveChain("Two"), 1);
    EXPECT_TRUE(node->ChainNames().contains("MF_2_Two"));  // node 2 of "Two"
    // The plug-in window's chain box offers the saved chain, not the multi-filter's own.
    CDirectXEnum* alone = program->OpenWindow();
    ASSERT_NE(alone, nullptr);
    EXPECT_GE(alone->PresetCombo()->findText("Amped"), 0);
    EXPECT_LT(alone->PresetCombo()->findText("MF_2_Two"), 0);
    CloseAndSettle(alone);
    QPointer<QWidget> nodeWindow = node;
    CloseAndSettle(graph);
    EXPECT_TRUE(nodeWindow.isNull());  // gone with its node

    graph = OpenFilterGraph();
    // The palette offers the saved chain, not the multi-filter's own.
    EXPECT_GE(PaletteIndexOf(*graph->Palette(), "LADSPA Chain: Amped"), 0);
    for (int i = 0; i < graph->Palette()->count(); ++i)
        EXPECT_FALSE(graph->Palette()->item(i)->text().contains("MF_")) << i;
    ASSERT_EQ(graph->SelectPreset("Two"), 1);
    ASSERT_EQ(graph->Chain().NodeCount(), 4);
    EXPECT_EQ(graph->Chain().Node(2).type, kPluginNodeType);
    ASSERT_NE(NodeWindowOf(*graph, 2), nullptr);
    EXPECT_EQ(ChainListOf(NodeWindowOf(*graph, 2)), QStringList{"Simple amplifier"});
    EXPECT_EQ(DirectXRunOver(*program, graph, in).samples, first.samples);

    // A saved chain dropped from the palette before Output: a node running that chain.
    const CFilterGraphObject& output = graph->Chain().Nodes().back();
    graph->View()->DropPaletteRow(PaletteIndexOf(*graph->Palette(), "LADSPA Chain: Amped"),
                                  QPoint(output.x - 4, output.y + 16));
    ASSERT_EQ(graph->Chain().NodeCount(), 5);
    ASSERT_EQ(graph->Chain().Node(3).type, kPluginNodeType);
    EXPECT_EQ(ChainListOf(NodeWindowOf(*graph, 3)), QStringList{"Simple amplifier"});
    CloseAndSettle(graph);
}

TEST(PluginNode, ANodesWindowHidesOnClosingAndGoesWithItsNode)
{
    std::unique_ptr<DirectXProgram> program(MakePluginNodeProgram());
    CFilterGraph* graph = OpenFilterGraph();
    ASSERT_EQ(graph->InsertRow(CatalogueRowOfType(kPluginNodeType)), 1);
    QPointer<CDirectXEnum> node = NodeWindowOf(*graph, 1);
    ASSERT_FALSE(node.isNull());
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(g_pDirectXEnum.isNull());  // not the window the menu shares
    EXPECT_EQ(node->windowTitle(), "LADSPA PlugIn 1");
    DirectXAddPlugins(node, {"TAP Stereo Echo"});

    node->close();  // hidden, with the node's plug-ins
    SettleDeletes();
    ASSERT_FALSE(node.isNull());
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(graph->Chain().Node(1).filter->GetDialog(), node.data());
    graph->OpenNodeWindow(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(ChainListOf(node), QStringList{"TAP Stereo Echo"});  // added switched on

    // Named after its node's number as nodes move.
    graph->InsertRow(CatalogueRowOfType(kPluginNodeLowPass), 1);
    EXPECT_EQ(node->windowTitle(), "LADSPA PlugIn 2");
    node->close();
    graph->DeleteNode(2);  // a hidden window goes with its node too
    SettleDeletes();
    EXPECT_TRUE(node.isNull());

    graph->InsertRow(CatalogueRowOfType(kPluginNodeType));
    node = NodeWindowOf(*graph, 2);
    ASSERT_FALSE(node.isNull());
    CloseAndSettle(graph);
    EXPECT_TRUE(node.isNull());
}

TEST(PluginNode, ClosingANodesWindowDuringTheRunStopsTheRunAndKeepsTheWindow)
{
    std::unique_ptr<DirectXProgram> program(MakePluginNodeProgram());
    const QString in = DirectXNoiseWav("long.wav", {"-b", "16"}, 2, 10.0);
    CFilterGraph* graph = OpenFilterGraph();
    ASSERT_EQ(
        graph->InsertPaletteItem(PaletteIndexOf(*graph->Palette(), "LADSPA: TAP Stereo Echo")), 1);
    QPointer<CDirectXEnum> node = NodeWindowOf(*graph, 1);
    ASSERT_FALSE(node.isNull());
    auto* doc = dynamic_cast<CWavorDoc*>(program->app.OpenDocumentFile(in));
    ASSERT_NE(doc, nullptr);
    program->View()->pane = {};
    // The node's window is closed at the first message pump of the run.
    bool closedDuringRun = false;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (g_bRunActive == 0 || closedDuringRun) return;
        closedDuringRun = true;
        node->close();
    });
    closer.start();
    graph->Run();
    closer.stop();
    EXPECT_TRUE(closedDuringRun);
    EXPECT_EQ(g_bRunActive, 0);
    ASSERT_FALSE(node.isNull());
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(graph->Chain().Node(1).filter->GetDialog(), node.data());
    program->app.CloseAllDocuments();
    CloseAndSettle(graph);
}

TEST(PluginNode, WithoutTheLibraryAPluginNodeFailsItsRun)
{
    std::unique_ptr<DirectXProgram> program(MakePluginNodeProgram(false));
    const QString in = DirectXNoiseWav("in.wav", {"-b", "16"}, 1);
    CFilterGraph* graph = OpenFilterGraph();
    EXPECT_EQ(graph->Palette()->count(), graph->Palette()->CatalogueItemCount());
    ASSERT_EQ(graph->InsertRow(CatalogueRowOfType(kPluginNodeType)), 1);
    ASSERT_NE(NodeWindowOf(*graph, 1), nullptr);
    EXPECT_EQ(NodeWindowOf(*graph, 1)->Engine(), nullptr);
    EXPECT_TRUE(DirectXRunOver(*program, graph, in).samples.empty());
    CloseAndSettle(graph);
}
