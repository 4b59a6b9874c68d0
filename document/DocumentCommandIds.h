// document/DocumentCommandIds.h — command ids of the audio window that its document handles or
// keeps the state of (menu items, toolbar buttons, keys). The edit, save and play commands of
// the other document units use the same ids.
#pragma once

namespace DocCmd {

// clang-format off
inline constexpr unsigned kPlayFile            = 32780;  // "P&lay File\tSpace"
inline constexpr unsigned kRewindFile          = 32783;  // "Re&wind File"
inline constexpr unsigned kSyncFiles           = 32789;  // "S&ync files"
inline constexpr unsigned kOpenDestination     = 32792;  // "Open D&estination..."
inline constexpr unsigned kCloseDestination    = 32793;  // "Close &Destination"
inline constexpr unsigned kMakeDestSource      = 32801;  // "&Make Destination the source..."
inline constexpr unsigned kMute                = 32805;  // "&Mute\tCtrl+M"
inline constexpr unsigned kPasteInsert         = 32826;  // "Paste &Insert"
inline constexpr unsigned kZoomToMarkers       = 32844;  // "Zoom To &Markers"
inline constexpr unsigned kPasteMix            = 32848;  // "Paste Mix..."
inline constexpr unsigned kPasteCrossfade      = 32849;  // "Paste Crossfade..."
inline constexpr unsigned kCrossfade           = 32850;  // "C&rossfade..."
inline constexpr unsigned kChopFile            = 32860;  // "&Chop file into pieces..."
inline constexpr unsigned kPasteAsNewFile      = 32861;  // "As New File..."
inline constexpr unsigned kFindSilence         = 32876;  // "&Find and Mark Silent Passages..."
inline constexpr unsigned kPlayLooped          = 32882;  // "Play Looped"
inline constexpr unsigned kSilence             = 32883;  // "Silence..."
inline constexpr unsigned kDropMarkerKey       = 32896;  // the key M
inline constexpr unsigned kNextMarker          = 32908;  // "Goto Next Marker\tN"
inline constexpr unsigned kPreviousMarker      = 32910;  // "Goto Previous Marker\tShift+N"
inline constexpr unsigned kGotoEnd             = 32932;  // no menu entry
inline constexpr unsigned kLabelMarkerAtMouse  = 32935;
inline constexpr unsigned kLabelMarker         = 32936;  // "&Label Marker..."
inline constexpr unsigned kViewSpectrogram     = 32942;  // "View Spectrogram"
inline constexpr unsigned kFilePrint           = 57607;  // "&Print...\tCtrl+P"
inline constexpr unsigned kFilePrintPreview    = 57609;  // "Print Pre&view"
inline constexpr unsigned kUndoLastEdit        = 32955;  // "Undo Last Edit"
inline constexpr unsigned kSaveSource          = 32960;  // "Save So&urce..."
inline constexpr unsigned kClearMarkersInRange = 32978;  // "Clear All Markers in &Selected Area"
inline constexpr unsigned kAppendToEnd         = 32979;  // "Append to End"
inline constexpr unsigned kInsertAtStart       = 32980;  // "Insert at Start"
inline constexpr unsigned kCloneSource         = 32983;  // "Clo&ne Source"
inline constexpr unsigned kPauseFile           = 32997;  // "Pa&use File"
inline constexpr unsigned kRenumberMarkers     = 33001;  // "Re-Number Markers"
inline constexpr unsigned kMergeSourceMarkers  = 33156;  // "Merge Source Markers into Destination"
inline constexpr unsigned kCloseSource         = 57602;  // "&Close Source"
inline constexpr unsigned kSaveDestinationAs   = 57604;  // "Save Destination &As...\tCtrl+S"
inline constexpr unsigned kPasteOver           = 57637;  // "&Paste Over\tCtrl+V"
inline constexpr unsigned kUndoStepFirst       = 34000;  // undo popup entries, newest first
inline constexpr unsigned kUndoStepLast        = 34019;
inline constexpr unsigned kStopFile            = 32782;  // "&Stop File"
inline constexpr unsigned kStopTransport       = 32808;  // no menu entry, key or button
inline constexpr unsigned kFastForward         = 109;    // "&Fast Forward"
inline constexpr unsigned kSkipBack            = 32931;  // toolbar button
inline constexpr unsigned kPlayStopKey         = 32862;  // the Space key
inline constexpr unsigned kPauseKey            = 32867;  // the Enter key
inline constexpr unsigned kPlayMarkedArea      = 32847;  // no menu entry, key or button
// clang-format on

}  // namespace DocCmd

// The wave view's own commands.
namespace DocCmd {
// clang-format off
inline constexpr unsigned kPlayFromHere        = 32812;  // "Play from here"
inline constexpr unsigned kPreviewFromHere     = 33091;  // "Preview from here" (context menu)
inline constexpr unsigned kZoomOutFull         = 32895;  // "Zoom Out Full"
inline constexpr unsigned kRebuildPeakFile     = 32897;  // "&Rebuild Peak File"
inline constexpr unsigned kPencilEditing       = 32965;  // "Pencil Editing"
inline constexpr unsigned kLockMarkers         = 32971;  // "Lock Markers"
inline constexpr unsigned kPlayRangeFirst      = 32950;  // "Play Range +0.5 sec" .. "+4 sec"
inline constexpr unsigned kPlayRangeLast       = 32953;
inline constexpr unsigned kZoomInMenu          = 32828;  // "Zoom In" (context menu)
inline constexpr unsigned kZoomOutMenu         = 32829;  // "Zoom Out" (context menu)
inline constexpr unsigned kCopyMenu            = 32810;  // "Copy" (context menu)
inline constexpr unsigned kPasteOverMenu       = 32813;  // "Paste Over" (context menu)
inline constexpr unsigned kMuteMenu            = 32820;  // "Mute" (context menu)
// clang-format on
}  // namespace DocCmd

// The edit, view, marker and video commands the documents handle.
namespace DocCmd {
// clang-format off
inline constexpr unsigned kCopy                = 57634;  // "&Copy\tCtrl+C"
inline constexpr unsigned kCut                 = 57635;  // "Cu&t\tCtrl+X"
inline constexpr unsigned kSaveSourceAs        = 32803;  // "Sa&ve Source As..."
inline constexpr unsigned kFileInfo            = 32857;  // "File &Info..."
inline constexpr unsigned kBleep               = 32992;  // "Bleep (tone)\tCtrl+B"
inline constexpr unsigned kInterpolate         = 32854;  // "Interpolate \tI"
inline constexpr unsigned kInterpolateLeft     = 32898;  // keys Shift+I, J
inline constexpr unsigned kInterpolateRight    = 32899;  // keys Ctrl+I, K
inline constexpr unsigned kFadeIn              = 32806;  // "&Fade In..."
inline constexpr unsigned kFadeOut             = 32807;  // "Fade &Out..."
inline constexpr unsigned kGainChange          = 32827;  // "&Gain Change..."
inline constexpr unsigned kGainNormalize       = 32885;  // "&Gain Normalize"
inline constexpr unsigned kNormalizeScaled     = 32905;  // "Normalized Gain Scaling..."
inline constexpr unsigned kReverseFile         = 32886;  // "Reverse &File"
inline constexpr unsigned kChangeSampleRate    = 32937;  // "Change Sample Rate/Resolution..."
inline constexpr unsigned kSelectAll           = 32881;  // "Select All\tCtrl+A"
inline constexpr unsigned kSnapToZero          = 32998;  // "Snap Selection to Zero Crossing\tQ"
inline constexpr unsigned kNudgeEndLeft        = 32833;  // the key Left
inline constexpr unsigned kNudgeEndRight       = 32831;  // the key Right
inline constexpr unsigned kNudgeStartLeft      = 32837;  // the key Shift+Left
inline constexpr unsigned kNudgeStartRight     = 32835;  // the key Shift+Right
inline constexpr unsigned kMarkSelection       = 32840;
inline constexpr unsigned kSelectVisible       = 32889;  // the key A
inline constexpr unsigned kPageRight           = 32865;  // the key PageDown
inline constexpr unsigned kPageLeft            = 32866;  // the key PageUp
inline constexpr unsigned kSourceActive        = 32863;  // the key S
inline constexpr unsigned kDestActive          = 32864;  // the key D
inline constexpr unsigned kZoomIn              = 32787;  // "&Zoom In\tZ"
inline constexpr unsigned kZoomOut             = 32788;  // "Zoom &Out\tX"
inline constexpr unsigned kZoomInX2            = 106;    // "Zoom In X2\tNum  +"
inline constexpr unsigned kZoomOutX2           = 32892;  // "Zoom Out X2\tNum -"
inline constexpr unsigned kAddMarker           = 32859;  // "&Add Marker"
inline constexpr unsigned kDropMarker          = 32903;  // "Drop a Marker\tM"
inline constexpr unsigned kClearAllMarkers     = 32842;  // "&Clear All Markers"
inline constexpr unsigned kHighlightMarked     = 32843;  // "&Highlight Marked Area"
inline constexpr unsigned kQuantizeForCd       = 32858;  // "&Quantize for CD Audio "
inline constexpr unsigned kAddMarkerAtClick    = 32846;  // "Add a Marker" (context menu)
inline constexpr unsigned kDeleteMarkerAtClick = 32845;  // "Delete Marker" (context menu), Delete
inline constexpr unsigned kSaveDestinationKey  = 57603;  // the key Ctrl+S
inline constexpr unsigned kScaleVideo          = 32776;  // "Scale Video"
inline constexpr unsigned kExtractAudio        = 32990;  // "&Extract Audio"
inline constexpr unsigned kAdjustCamera        = 32988;  // no menu entry
// The video window's PageDown and PageUp: a page forward or back.
inline constexpr unsigned kNextPane            = 57680;
inline constexpr unsigned kPrevPane            = 57681;
// clang-format on
}  // namespace DocCmd
