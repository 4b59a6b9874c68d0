// Fuzzed bytes as a data disc in a libburn stdio: drive whose last session the data burner
// imports: the import either fails and leaves an empty, usable tree, or gives a tree that can be
// walked, sized and burned again.
#include "FuzzSupport.h"

#include "discs/burn/DiscLayout.h"
#include "discs/burn/LibburnRecorder.h"

namespace {

// Walks the tree (depth-limited like the window's tree), summing what it holds.
int64_t FuzzWalk(const DiscLayout& layout, DiscLayout::Node dir, int depth, int& nodes)
{
    int64_t bytes = 0;
    for (DiscLayout::Node child : layout.Children(dir)) {
        if (++nodes > 100000) return bytes;
        FuzzCheck(!layout.Name(child).isEmpty(), "every node has a name");
        if (layout.IsDir(child) && depth < 64)
            bytes += FuzzWalk(layout, child, depth + 1, nodes);
        else
            bytes += layout.FileSize(child);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (SilenceMessageBoxes(), true);
    (void)silenced;
    const QString path = WriteFuzzInput(data, size, "disc.iso");
    LibburnRecorderLayer layer;
    RecorderStatus status;
    std::unique_ptr<LibburnGrabber> grabber =
        layer.OpenLibburn({2, QStringLiteral("stdio:") + path}, false, status);
    FuzzCheck(grabber != nullptr, "a regular file opens as a stdio: drive");
    DiscLayout layout;
    QString error;
    FuzzCheck(layout.Create(error), "an empty layout is made");
    const bool imported = layout.Import(grabber->Drive(), error);
    FuzzCheck(layout.IsValid(), "the layout stays usable whatever the disc holds");
    FuzzCheck(imported || !layout.HasImport(), "a failed import imports nothing");
    int nodes = 0;
    const int64_t bytes = FuzzWalk(layout, layout.Root(), 0, nodes);
    FuzzCheck(bytes >= 0, "sizes are never negative");
    grabber.reset();
    return 0;
}
