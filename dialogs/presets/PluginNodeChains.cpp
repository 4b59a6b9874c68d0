// dialogs/presets/PluginNodeChains.cpp — see PluginNodeChains.h.
#include "PluginNodeChains.h"

#include "dxadapter/DxPlgEngineIntf.h"
#include "dxadapter/PluginNodeChainName.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"

#include <QRegularExpression>

namespace {

// Moves the plug-in chains of a preset's nodes between the adapter library's store and byte
// images, and maps each to an archive entry name. Read and Write each create their own ChainPlace,
// whose plug-in list is the working copy: a chain is loaded into it from one form and saved from
// it in the other.
const QString kEntrySuffix = QStringLiteral(".dxchain");

QString NodeChainName(const QString& preset, int node)
{
    return PluginNodeChainName(node, preset);
}

// A plug-in list of a new engine of the library, and its chain store; null without the library.
struct ChainPlace {
    ComPtr<IDxPluginEngine> engine;
    ComPtr<IDxPluginList> list;
    ComPtr<IDxPresets> chains;
    ComPtr<IPersistStream> image;
    // An exception from engine creation ends here and leaves the place false, so callers see a
    // missing library as an ordinary failure.
    ChainPlace()
    {
        try {
            CallCreatePluginEngine(engine.Receive());
        } catch (...) {
            engine.Reset();
        }
        if (engine) engine->GetPluginList(list.Receive());
        chains = list.As<IDxPresets>();
        image = list.As<IPersistStream>();
    }
    explicit operator bool() const { return chains && image; }
};

}  // namespace

namespace PluginNodeChains {

// Nodes without a stored chain, or whose chain fails to load or save, are left out, so the result
// may have gaps in its node numbers.
std::vector<Image> Read(const QString& preset)
{
    std::vector<Image> images;
    ChainPlace place;
    if (!place) return images;
    for (int node = 1; node <= kMaxNode; ++node) {
        const QByteArray name = NodeChainName(preset, node).toUtf8();
        if (!FromComBool(place.chains->Exists(name.constData()))) continue;
        // One list serves all nodes, so it is emptied before each load.
        place.list->Clear();
        if (!FromComBool(place.chains->LoadByName(name.constData()))) continue;
        ComPtr<IStream> stream = ComPtr<IStream>::Adopt(CreateMemoryStream());
        if (!Succeeded(place.image->Save(stream.Get(), kComFalse))) continue;
        const std::string bytes = MemoryStreamBytes(stream.Get());
        images.push_back({node, QByteArray(bytes.data(), qsizetype(bytes.size()))});
    }
    return images;
}

bool Write(const QString& preset, const Image& image)
{
    // Nodes 0 and 21 are refused before the library is touched.
    if (image.node < 1 || image.node > kMaxNode) return false;
    ChainPlace place;
    if (!place) return false;
    place.list->Clear();
    ComPtr<IStream> stream = ComPtr<IStream>::Adopt(
        CreateMemoryStream(std::string(image.bytes.constData(), size_t(image.bytes.size()))));
    if (!Succeeded(place.image->Load(stream.Get()))) return false;
    return FromComBool(place.chains->Save(NodeChainName(preset, image.node).toUtf8().constData()));
}

// Preset "Hall" and node 3 give "Multifilter/Hall.3.dxchain".
QString EntryName(const QString& preset, int node)
{
    return kSection + u'/' + preset + u'.' + QString::number(node) + kEntrySuffix;
}

// The last number before the suffix is the node, so "Multifilter/a.b.7.dxchain" gives "a.b" and 7.
// For node 25 the result is false although both outputs have been set, so use them only after
// true.
bool ParseEntryName(const QString& entry, QString& preset, int& node)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Multifilter[/\\\\]([^/\\\\]+)\\.([0-9]{1,2})\\.dxchain$"));
    const QRegularExpressionMatch match = pattern.match(entry);
    if (!match.hasMatch()) return false;
    node = match.captured(2).toInt();
    preset = match.captured(1);
    return node >= 1 && node <= kMaxNode;
}

}  // namespace PluginNodeChains
