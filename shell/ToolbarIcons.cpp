// shell/ToolbarIcons.cpp — the images are SVG files on a 20 x 20 grid under resources/toolbar/,
// compiled in through toolbar_icons.qrc; one table maps command ids to file names, and each
// image is rendered at the size asked, so dense screens get sharp strokes rather than a scaled
// bitmap.
#include "ToolbarIcons.h"

#include "ToolbarGlyphEngine.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>

namespace {

struct GlyphFile {
    unsigned commandId;
    const char* name;  // file name under ":/toolbar/", without ".svg"
};

// clang-format off
constexpr std::array<GlyphFile, 69> kGlyphFiles{{
    // File
    {57601, "open"}, {32960, "save"}, {57635, "cut"}, {57634, "copy"}, {57637, "paste"},
    {57607, "print"}, {57669, "context-help"}, {32965, "pencil"}, {32905, "normalize"},
    {32827, "gain"},
    // Filter
    {32773, "impulse-noise"}, {32987, "continuous-noise"}, {33060, "crackle"},
    {32868, "harmonic-reject"}, {32799, "dynamic-noise"}, {32775, "low-pass"},
    {32777, "band-pass"}, {32989, "high-pass"}, {32817, "notch"}, {32778, "median"},
    {32993, "averaging"}, {32822, "eq-10-band"}, {32975, "eq-20-band"}, {32985, "eq-30-band"},
    {32873, "paragraphic-eq"}, {32794, "file-conversions"}, {32850, "crossfade"},
    // Play Controls
    {32783, "rewind"}, {32931, "skip-back"}, {32997, "pause"}, {109, "fast-forward"},
    {32932, "go-to-end"}, {108, "record"}, {32782, "stop"}, {32780, "play"},
    {32882, "play-looped"}, {33165, "scrub"}, {32787, "zoom-in"}, {32788, "zoom-out"},
    {106, "zoom-in-x2"}, {32892, "zoom-out-x2"},
    // Channel
    {32947, "both-channels"}, {32945, "left-channel"}, {32946, "right-channel"},
    {32890, "multi-filter"}, {32973, "plug-in"}, {33077, "phono-preamp"},
    {32856, "tune-library"}, {32981, "ez-clean"}, {32968, "ez-impulse-noise"},
    {33063, "ez-enhancer"}, {33159, "ez-forensics"}, {33068, "burn-cd"},
    {33175, "burn-data-disc"},
    // Forensics
    {32901, "brick-wall"}, {32900, "adaptive-filter"}, {32941, "fft-filter"},
    {32934, "polynomial-filter"}, {32962, "de-clipper"}, {32977, "speech-separation"},
    // Effects
    {32869, "reverb"}, {33000, "echo"}, {32855, "valve-amplifier"}, {32872, "dynamics"},
    {32894, "channel-blender"}, {32907, "multiband-dynamics"}, {32853, "change-speed"},
    {32969, "filter-sweeper"}, {32938, "pitch-and-tempo"},
}};
// clang-format on

constexpr const char* kNeutralName = "neutral";

const GlyphFile* FindGlyphFile(unsigned commandId)
{
    const auto* row =
        std::find_if(kGlyphFiles.begin(), kGlyphFiles.end(),
                     [commandId](const GlyphFile& f) { return f.commandId == commandId; });
    return row == kGlyphFiles.end() ? nullptr : row;
}

}  // namespace

// The images sit in a static library whose resource object nothing else refers to, so the
// linker would drop it; registering it here keeps it in every program that draws a button.
static void RegisterToolbarResources()
{
    Q_INIT_RESOURCE(toolbar_icons);
}

QString ToolbarGlyphResource(unsigned commandId)
{
    [[maybe_unused]] static const bool registered = (RegisterToolbarResources(), true);
    const GlyphFile* row = FindGlyphFile(commandId);
    return QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(row ? row->name : kNeutralName));
}

bool HasToolbarGlyph(unsigned commandId)
{
    return FindGlyphFile(commandId) != nullptr;
}

QPixmap DrawToolbarGlyph(unsigned commandId, int sizePx)
{
    QPixmap pixmap(sizePx, sizePx);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(ToolbarGlyphResource(commandId));
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(0, 0, sizePx, sizePx));
    return pixmap;
}

QIcon ToolbarIcon(unsigned commandId)
{
    return QIcon(new CToolbarGlyphEngine(commandId));
}
