// dialogs/chain/PluginNodes.h — the multi-filter's plug-in nodes (filter type 45). A plug-in
// node's filter does nothing by itself: it runs the plug-ins of its DirectX window, which holds
// the node's engine. So a node is made with its window (a private window showing the node's
// filter, starting with the library's "Default" chain as a new plug-in window does), keeps it
// while the node lives (closing it only hides it) and loses it with the node.
//
// The palette offers, after the catalogue's rows, each installed plug-in and each saved plug-in
// chain of the library (the chains the multi-filter keeps for its own nodes, "MF_...", are not
// offered): choosing one makes a plug-in node running that plug-in alone, or that chain.
// Without the library there are none, and a plug-in node's run fails. GUI thread only.
#pragma once
#include <QString>

#include <memory>
#include <vector>

class COvFilter;
class CDirectXEnum;

struct PluginPaletteEntry {
    QString text;    // what the palette shows
    QString plugin;  // an installed plug-in's display name, or empty
    QString chain;   // a saved chain's name, or empty
};

namespace PluginNodes {

// The installed plug-ins (by name, ignoring case), then the saved chains, as the library
// lists them now.
std::vector<PluginPaletteEntry> PaletteEntries();
// A plug-in node's filter with its window (shown); null when either cannot be made.
std::unique_ptr<COvFilter> MakeFilter();
// The window of a plug-in node's filter, made when the filter has none (a new engine starting
// with the "Default" chain). Null when no window can be made.
CDirectXEnum* EnsureWindow(COvFilter& filter);
// The node's window runs the entry's plug-in alone or loads its chain: true when done.
bool Apply(COvFilter& filter, const PluginPaletteEntry& entry);

}  // namespace PluginNodes
