// platform/controls/SkinImages.h — the skin pictures of the tool and filter windows and of the
// wave view, drawn in code: a background picture (a soft vertical wash of the set's light colour
// into its dark colour with faint horizontal grooves) and a tile (a small woven pattern) for
// static texts, sliders, combo boxes and the wave view's background. Each picture has a bitmap id;
// the four skin sets name theirs.
#pragma once
#include "platform/ui/ColorRef.h"

#include <QColor>
#include <QImage>

struct SkinSet {
    unsigned dark;   // 0x00BBGGRR
    unsigned light;  // 0x00BBGGRR
    int backgroundId;
    int tileId;
};

// Skin sets 1..4; set numbers outside that range give set 1.
const SkinSet& GetSkinSet(int set);
// The picture of a background or tile bitmap id of the skin sets (8-bit indexed, as the sizes
// of the sets give); a null image for any other id.
QImage SkinBitmap(int bitmapId);
