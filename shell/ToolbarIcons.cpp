// shell/ToolbarIcons.cpp — the images are SVG files on a 20 x 20 grid under resources/toolbar/,
// compiled in through toolbar_icons.qrc; one table maps command ids to file names, and each
// image is rendered at the size asked, so dense screens get sharp strokes rather than a scaled
// bitmap.
#include "ToolbarIcons.h"

#include "ToolbarGlyphEngine.h"
#include "WavorCommandIds.h"

#include "document/DocumentCommandIds.h"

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
    {AppCmd::kFileOpen, "open"}, {DocCmd::kSaveSource, "save"}, {DocCmd::kCut, "cut"},
    {DocCmd::kCopy, "copy"}, {DocCmd::kPasteOver, "paste"}, {DocCmd::kFilePrint, "print"},
    {AppCmd::kContextHelp, "context-help"}, {DocCmd::kPencilEditing, "pencil"},
    {DocCmd::kNormalizeScaled, "normalize"}, {DocCmd::kGainChange, "gain"},
    // Filter
    {AppCmd::kExpertImpulseNoise, "impulse-noise"}, {AppCmd::kContinuousNoise, "continuous-noise"},
    {AppCmd::kNarrowCrackle, "crackle"}, {AppCmd::kHarmonicReject, "harmonic-reject"},
    {AppCmd::kDynamicNoise, "dynamic-noise"}, {AppCmd::kLowPass, "low-pass"},
    {AppCmd::kBandPass, "band-pass"}, {AppCmd::kHighPass, "high-pass"}, {AppCmd::kNotch, "notch"},
    {AppCmd::kMedian, "median"}, {AppCmd::kAveraging, "averaging"},
    {AppCmd::kGraphicEq10, "eq-10-band"}, {AppCmd::kGraphicEq20, "eq-20-band"},
    {AppCmd::kGraphicEq30, "eq-30-band"}, {AppCmd::kParagraphicEq, "paragraphic-eq"},
    {AppCmd::kFileConversions, "file-conversions"}, {DocCmd::kCrossfade, "crossfade"},
    // Play Controls
    {DocCmd::kRewindFile, "rewind"}, {DocCmd::kSkipBack, "skip-back"},
    {DocCmd::kPauseFile, "pause"}, {DocCmd::kFastForward, "fast-forward"},
    {DocCmd::kGotoEnd, "go-to-end"}, {AppCmd::kRecordFile, "record"}, {DocCmd::kStopFile, "stop"},
    {DocCmd::kPlayFile, "play"}, {DocCmd::kPlayLooped, "play-looped"},
    {AppCmd::kScrubFile, "scrub"}, {DocCmd::kZoomIn, "zoom-in"}, {DocCmd::kZoomOut, "zoom-out"},
    {DocCmd::kZoomInX2, "zoom-in-x2"}, {DocCmd::kZoomOutX2, "zoom-out-x2"},
    // Channel
    {AppCmd::kBothChannels, "both-channels"}, {AppCmd::kLeftChannel, "left-channel"},
    {AppCmd::kRightChannel, "right-channel"}, {AppCmd::kMultiFilter, "multi-filter"},
    {AppCmd::kPlugInFilters, "plug-in"}, {AppCmd::kPhonoPreamp, "phono-preamp"},
    {AppCmd::kOpenTuneLibrary, "tune-library"}, {AppCmd::kEzClean, "ez-clean"},
    {AppCmd::kEzImpulseNoise, "ez-impulse-noise"}, {AppCmd::kEzEnhancer, "ez-enhancer"},
    {AppCmd::kEzForensics, "ez-forensics"}, {AppCmd::kBurnCd, "burn-cd"},
    {AppCmd::kBurnDataDisc, "burn-data-disc"},
    // Forensics
    {AppCmd::kBrickWallFilter, "brick-wall"}, {AppCmd::kAdaptiveFilter, "adaptive-filter"},
    {AppCmd::kSpectralFilter, "fft-filter"}, {AppCmd::kPolynomialFilter, "polynomial-filter"},
    {AppCmd::kDeClipper, "de-clipper"}, {AppCmd::kSpeechSeparation, "speech-separation"},
    // Effects
    {AppCmd::kReverb, "reverb"}, {AppCmd::kEcho, "echo"},
    {AppCmd::kValveAmplifier, "valve-amplifier"}, {AppCmd::kDynamicsProcessor, "dynamics"},
    {AppCmd::kChannelBlender, "channel-blender"}, {AppCmd::kPunchAndCrunch, "multiband-dynamics"},
    {AppCmd::kChangeSpeed, "change-speed"}, {AppCmd::kFilterSweeper, "filter-sweeper"},
    {AppCmd::kStretchAndSquish, "pitch-and-tempo"},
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
