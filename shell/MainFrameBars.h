// shell/MainFrameBars.h — the main frame's bars as data: the six toolbars (id, title, button
// command ids in order, 0 = separator), the status-bar indicator panes and the ids of the
// other control bars. Every button is 20 by 20 pixels.
#pragma once
#include "WavorCommandIds.h"

#include "document/DocumentCommandIds.h"

#include <array>
#include <span>

namespace MainFrameBars {

inline constexpr int kButtonSizePx = 20;

// Control-bar ids.
inline constexpr unsigned kFileBarId = 2;
inline constexpr unsigned kFilterBarId = 165;
inline constexpr unsigned kPlayBarId = 193;
inline constexpr unsigned kChannelBarId = 378;
inline constexpr unsigned kForensicsBarId = 606;
inline constexpr unsigned kEffectsBarId = 673;
inline constexpr unsigned kMeterBarId = 33055;
inline constexpr unsigned kStatusBarId = 59393;
// Dynamic property holding a control bar's id on its widget.
inline constexpr const char* kBarIdProperty = "controlBarId";

// clang-format off
inline constexpr std::array<unsigned, 11> kFileButtons{
    AppCmd::kFileOpen, DocCmd::kSaveSource, DocCmd::kCut, DocCmd::kCopy, DocCmd::kPasteOver,
    DocCmd::kFilePrint, AppCmd::kContextHelp, 0, DocCmd::kPencilEditing, DocCmd::kNormalizeScaled,
    DocCmd::kGainChange};
inline constexpr std::array<unsigned, 19> kFilterButtons{
    AppCmd::kExpertImpulseNoise, AppCmd::kContinuousNoise, AppCmd::kNarrowCrackle,
    AppCmd::kHarmonicReject, AppCmd::kDynamicNoise, 0, AppCmd::kLowPass, AppCmd::kBandPass,
    AppCmd::kHighPass, AppCmd::kNotch, AppCmd::kMedian, AppCmd::kAveraging, 0, AppCmd::kGraphicEq10,
    AppCmd::kGraphicEq20, AppCmd::kGraphicEq30, AppCmd::kParagraphicEq, AppCmd::kFileConversions,
    DocCmd::kCrossfade};
inline constexpr std::array<unsigned, 16> kPlayButtons{
    DocCmd::kRewindFile, AppCmd::kSkipBack, DocCmd::kPauseFile, AppCmd::kFastForward,
    DocCmd::kGotoEnd, 0, AppCmd::kRecordFile, AppCmd::kStopFile, DocCmd::kPlayFile,
    DocCmd::kPlayLooped, AppCmd::kScrubFile, 0, DocCmd::kZoomIn, DocCmd::kZoomOut,
    DocCmd::kZoomInX2, DocCmd::kZoomOutX2};
inline constexpr std::array<unsigned, 16> kChannelButtons{
    AppCmd::kBothChannels, AppCmd::kLeftChannel, AppCmd::kRightChannel, 0, AppCmd::kMultiFilter,
    AppCmd::kPlugInFilters, AppCmd::kPhonoPreamp, AppCmd::kOpenTuneLibrary, 0, AppCmd::kEzClean,
    AppCmd::kEzImpulseNoise, AppCmd::kEzEnhancer, AppCmd::kEzForensics, 0, AppCmd::kBurnCd,
    AppCmd::kBurnDataDisc};
inline constexpr std::array<unsigned, 7> kForensicsButtons{
    AppCmd::kBrickWallFilter, 0, AppCmd::kAdaptiveFilter, AppCmd::kSpectralFilter,
    AppCmd::kPolynomialFilter, AppCmd::kDeClipper, AppCmd::kSpeechSeparation};
inline constexpr std::array<unsigned, 10> kEffectsButtons{
    AppCmd::kReverb, AppCmd::kEcho, AppCmd::kValveAmplifier, 0, AppCmd::kDynamicsProcessor,
    AppCmd::kChannelBlender, AppCmd::kPunchAndCrunch, AppCmd::kChangeSpeed, AppCmd::kFilterSweeper,
    AppCmd::kStretchAndSquish};
// clang-format on

struct ToolbarDef {
    unsigned id;
    const char* title;
    std::span<const unsigned> buttons;
};

// In the order the frame creates them.
inline constexpr std::array<ToolbarDef, 6> kToolbars{{
    {kFileBarId, "File", kFileButtons},
    {kFilterBarId, "Filter", kFilterButtons},
    {kEffectsBarId, "Effects", kEffectsButtons},
    {kPlayBarId, "Play Controls", kPlayButtons},
    {kForensicsBarId, "Forensics", kForensicsButtons},
    {kChannelBarId, "Channel", kChannelButtons},
}};

// Status-bar indicator panes after pane 0; the initial text (string id = pane id) fixes the
// width.
inline constexpr unsigned kPaneChannels = 13;
inline constexpr unsigned kPaneSampleRate = 14;
inline constexpr unsigned kPaneBits = 18;
inline constexpr unsigned kPaneTime = 59144;
inline constexpr unsigned kPaneDiskFree = 121;
inline constexpr std::array<unsigned, 5> kIndicatorPanes{kPaneChannels, kPaneSampleRate, kPaneBits,
                                                         kPaneTime, kPaneDiskFree};

}  // namespace MainFrameBars
