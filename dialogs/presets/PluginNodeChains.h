// dialogs/presets/PluginNodeChains.h — the plug-ins of a multi-filter preset's plug-in nodes. A
// plug-in node keeps its plug-ins and their settings in the adapter library's chain store under
// "MF_<node>_<preset>", not in the preset file, so a preset archive carries each such chain as an
// entry of its own beside the preset's: "Multifilter/<preset>.<node>.dxchain", holding the
// chain's saved image. Those entries are no presets (they never list as one) and go with their
// preset. Without the library bound there are no chains to read and none can be stored.
#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

namespace PluginNodeChains {

inline constexpr int kMaxNode = 20;  // a chain's filter nodes are numbered 1 .. 20
inline const QString kSection = QStringLiteral("Multifilter");

struct Image {
    int node = 0;
    QByteArray bytes;
};

// The saved chains of the preset's plug-in nodes, from the library's store.
std::vector<Image> Read(const QString& preset);
// Stores a chain image as the node's chain of the preset; false when it cannot be loaded or
// stored (the library absent, a damaged image).
bool Write(const QString& preset, const Image& image);

// The archive entry of a node's chain, and its reading (either separator; node 1 .. kMaxNode).
QString EntryName(const QString& preset, int node);
bool ParseEntryName(const QString& entry, QString& preset, int& node);

}  // namespace PluginNodeChains
