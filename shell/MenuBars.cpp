// shell/MenuBars.cpp — the menu bars' layout. The audio window's File, Edit, View, Play,
// Markers, Filter, Effects, Forensics, Tools and Help menus, the video window's File, Edit,
// View, Play and Help menus, and the shorter set shown without a document; "Ti&p of the Day..."
// joins each Help menu when its bar is installed.
#include "MenuBars.h"

#include "WavorCommandIds.h"

#include "document/DocumentCommandIds.h"
#include "dialogs/library/LibraryCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/UiMainFrame.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr MenuEntry kSep{};

// clang-format off
constexpr MenuEntry kRecentFiles[] = {
    {Cmd::kRecentFileFirst}, {Cmd::kRecentFileFirst + 1}, {Cmd::kRecentFileFirst + 2},
    {Cmd::kRecentFileFirst + 3}};

// --- shared pieces ---------------------------------------------------------------------------
constexpr MenuEntry kToolbarItems[] = {
    {AppCmd::kFileToolbar}, {AppCmd::kFilterToolbar}, {AppCmd::kEffectsToolbar},
    {AppCmd::kPlayToolbar}, {AppCmd::kChannelToolbar}, {AppCmd::kForensicsToolbar},
    {AppCmd::kMeterBar}, {AppCmd::kStatusBar}};
constexpr MenuDef kToolbarsPopup{"&Toolbars", kToolbarItems};

constexpr MenuEntry kToolWindowItems[] = {
    {AppCmd::kTimeDisplay}, {AppCmd::kXYDisplay}, {AppCmd::kSpectrum}, {AppCmd::kVolumeControl},
    {AppCmd::kHistoryWindow}, kSep,
    {AppCmd::kTuneLibraryToggle}};

constexpr MenuEntry kRestorationItems[] = {
    {AppCmd::kEzClean}, {AppCmd::kEzImpulseNoise}, {AppCmd::kEzEnhancer}, kSep,
    {AppCmd::kExpertImpulseNoise}, {AppCmd::kContinuousNoise}, {AppCmd::kNarrowCrackle},
    {AppCmd::kDynamicNoise}, {AppCmd::kHarmonicReject}, kSep,
    {AppCmd::kLowPass}, {AppCmd::kHighPass}, {AppCmd::kBandPass}, {AppCmd::kNotch},
    {AppCmd::kMedian}, {AppCmd::kAveraging}, kSep,
    {AppCmd::kPhonoPreamp}, {AppCmd::kGraphicEq10}, {AppCmd::kGraphicEq20}, {AppCmd::kGraphicEq30},
    {AppCmd::kParagraphicEq}, kSep,
    {AppCmd::kFileConversions}, {DocCmd::kCrossfade}, {AppCmd::kPlugInFilters},
    {AppCmd::kMultiFilter}};
constexpr MenuEntry kEffectsItems[] = {
    {AppCmd::kReverb}, {AppCmd::kEcho}, {AppCmd::kValveAmplifier}, kSep,
    {AppCmd::kDynamicsProcessor}, {AppCmd::kPunchAndCrunch}, {AppCmd::kChannelBlender}, kSep,
    {AppCmd::kChangeSpeed}, {AppCmd::kStretchAndSquish}, {AppCmd::kFilterSweeper}};
constexpr MenuEntry kForensicsItems[] = {
    {AppCmd::kEzForensics}, kSep,
    {AppCmd::kBrickWallFilter}, {AppCmd::kAdaptiveFilter}, {AppCmd::kSpectralFilter},
    {AppCmd::kPolynomialFilter}, {AppCmd::kDeClipper}, {AppCmd::kSpeechSeparation}};

constexpr MenuEntry kHelpItems[] = {
    {AppCmd::kHelpContents}, {AppCmd::kHelpSearch}, {AppCmd::kHelpRestoring},
    {AppCmd::kHelpDemo}, kSep,
    {AppCmd::kDiscussionGroup}, {AppCmd::kWebHomepage}, kSep,
    {AppCmd::kAbout}};

// --- the audio document's menu bar -------------------------------------------------------------
constexpr MenuEntry kDocFile[] = {
    {AppCmd::kFileOpen}, {DocCmd::kCloseSource}, kSep,
    {DocCmd::kOpenDestination}, {DocCmd::kCloseDestination}, {DocCmd::kMakeDestSource},
    {DocCmd::kCloneSource}, kSep,
    {DocCmd::kSaveSource}, {DocCmd::kSaveSourceAs}, {DocCmd::kSaveDestinationAs}, kSep,
    {AppCmd::kDeleteFiles}, {AppCmd::kMakeWaves}, {DocCmd::kFileInfo}, kSep,
    {DocCmd::kFilePrint}, {DocCmd::kFilePrintPreview}, {AppCmd::kPageSetup},
    {AppCmd::kPrintSetup}, kSep,
    kRecentFiles[0], kRecentFiles[1], kRecentFiles[2], kRecentFiles[3], kSep,
    {AppCmd::kCloseAll}, {AppCmd::kExit}};
constexpr MenuEntry kPasteItems[] = {
    {DocCmd::kPasteInsert}, {DocCmd::kAppendToEnd}, {DocCmd::kInsertAtStart}, {DocCmd::kPasteMix},
    {DocCmd::kPasteCrossfade}, {DocCmd::kPasteAsNewFile}};
constexpr MenuDef kPastePopup{"Paste &Special", kPasteItems};
constexpr MenuEntry kDocEdit[] = {
    {DocCmd::kUndoLastEdit}, kSep,
    {DocCmd::kCut}, {DocCmd::kCopy}, {DocCmd::kPasteOver}, {0, nullptr, &kPastePopup}, kSep,
    {DocCmd::kMute}, {DocCmd::kSilence}, {DocCmd::kBleep}, {DocCmd::kInterpolate}, kSep,
    {DocCmd::kFadeIn}, {DocCmd::kFadeOut}, {DocCmd::kGainChange}, {DocCmd::kGainNormalize},
    {DocCmd::kNormalizeScaled}, {DocCmd::kReverseFile}, kSep,
    {DocCmd::kChopFile}, {DocCmd::kChangeSampleRate}, kSep,
    {DocCmd::kSelectAll}, {DocCmd::kSnapToZero}, {DocCmd::kPencilEditing}};
constexpr MenuEntry kDocView[] = {
    {DocCmd::kZoomIn}, {DocCmd::kZoomOut}, {DocCmd::kZoomInX2}, {DocCmd::kZoomOutX2},
    {DocCmd::kZoomOutFull}, {DocCmd::kZoomToMarkers}, kSep,
    {DocCmd::kSyncFiles}, {DocCmd::kViewSpectrogram}, {DocCmd::kRebuildPeakFile}, kSep,
    {0, nullptr, &kToolbarsPopup}, kSep,
    kToolWindowItems[0], kToolWindowItems[1], kToolWindowItems[2], kToolWindowItems[3],
    kToolWindowItems[4], kSep,
    kToolWindowItems[6]};
constexpr MenuEntry kPlayRangeItems[] = {
    {DocCmd::kPlayRangeFirst}, {DocCmd::kPlayRangeFirst + 1}, {DocCmd::kPlayRangeFirst + 2},
    {DocCmd::kPlayRangeFirst + 3}};
constexpr MenuDef kPlayRangePopup{"Play Ra&nge", kPlayRangeItems};
constexpr MenuEntry kDocPlay[] = {
    {DocCmd::kPlayFile}, {AppCmd::kStopFile}, {DocCmd::kPauseFile}, {DocCmd::kRewindFile},
    {AppCmd::kFastForward}, kSep,
    {DocCmd::kPlayLooped}, {0, nullptr, &kPlayRangePopup}, {AppCmd::kScrubFile}, kSep,
    {AppCmd::kRecordFile}};
constexpr MenuEntry kDocMarkers[] = {
    {DocCmd::kAddMarker}, {DocCmd::kDropMarker}, {DocCmd::kLabelMarker}, kSep,
    {DocCmd::kNextMarker}, {DocCmd::kPreviousMarker}, {DocCmd::kHighlightMarked}, kSep,
    {DocCmd::kClearAllMarkers}, {DocCmd::kClearMarkersInRange}, {DocCmd::kRenumberMarkers},
    {DocCmd::kMergeSourceMarkers}, kSep,
    {DocCmd::kQuantizeForCd}, {DocCmd::kFindSilence}, {DocCmd::kLockMarkers}};
constexpr MenuEntry kDocTools[] = {
    {AppCmd::kPreferences}, {AppCmd::kManagePresets}, kSep,
    {AppCmd::kBatchEditor}, {AppCmd::kDeleteTempFiles}, {AppCmd::kSplitCombine},
    {AppCmd::kTimerRecord}, kSep,
    {AppCmd::kRipCd}, {AppCmd::kBurnCd}, {AppCmd::kBurnDataDisc}, kSep,
    {AppCmd::kOpenTuneLibrary}};

constexpr MenuDef kDocBar[] = {
    {"&File", kDocFile},
    {"&Edit", kDocEdit},
    {"&View", kDocView},
    {"&Play", kDocPlay},
    {"&Markers", kDocMarkers},
    {"F&ilter", kRestorationItems},
    {"Effe&cts", kEffectsItems},
    {"F&orensics", kForensicsItems},
    {"&Tools", kDocTools},
    {"&Help", kHelpItems},
};

// --- the menu bar without a document -----------------------------------------------------------
constexpr MenuEntry kNoDocFile[] = {
    {AppCmd::kFileOpen}, kSep,
    {AppCmd::kDeleteFiles}, {AppCmd::kMakeWaves},
    {DocCmd::kPasteAsNewFile, "Paste as &New File..."}, kSep,
    {AppCmd::kRecordFile}, kSep,
    {AppCmd::kPrintSetup}, kSep,
    kRecentFiles[0], kRecentFiles[1], kRecentFiles[2], kRecentFiles[3], kSep,
    {AppCmd::kExit}};
constexpr MenuEntry kNoDocView[] = {
    {0, nullptr, &kToolbarsPopup}, kSep,
    kToolWindowItems[0], kToolWindowItems[1], kToolWindowItems[2], kToolWindowItems[3],
    kToolWindowItems[4], kSep,
    kToolWindowItems[6]};
constexpr MenuEntry kNoDocFilter[] = {
    {AppCmd::kEzClean}, {AppCmd::kEzImpulseNoise, "E&Z-Impulse Noise.."},
    {AppCmd::kEzEnhancer}, kSep,
    {AppCmd::kExpertImpulseNoise}, {AppCmd::kContinuousNoise}, {AppCmd::kNarrowCrackle},
    {AppCmd::kDynamicNoise}, {AppCmd::kHarmonicReject}, kSep,
    {AppCmd::kLowPass}, {AppCmd::kHighPass}, {AppCmd::kBandPass}, {AppCmd::kNotch},
    {AppCmd::kMedian}, {AppCmd::kAveraging}, kSep,
    {AppCmd::kPhonoPreamp, "Ph&ono Preamp..."}, {AppCmd::kGraphicEq10}, {AppCmd::kGraphicEq20},
    {AppCmd::kGraphicEq30}, {AppCmd::kParagraphicEq}, kSep,
    {AppCmd::kFileConversions}, {AppCmd::kPlugInFilters}, {AppCmd::kMultiFilter}};
constexpr MenuEntry kNoDocEffects[] = {
    {AppCmd::kReverb}, {AppCmd::kEcho}, {AppCmd::kValveAmplifier}, kSep,
    {AppCmd::kDynamicsProcessor}, {AppCmd::kPunchAndCrunch, "&Punch and Crunch..."},
    {AppCmd::kChannelBlender}, kSep,
    {AppCmd::kChangeSpeed}, {AppCmd::kStretchAndSquish}, {AppCmd::kFilterSweeper}};
constexpr MenuEntry kNoDocForensics[] = {
    {AppCmd::kEzForensicsNoDoc}, kSep,
    {AppCmd::kBrickWallFilter}, {AppCmd::kAdaptiveFilter}, {AppCmd::kSpectralFilter},
    {AppCmd::kPolynomialFilter, "&Polynomial Filter..."}, {AppCmd::kDeClipper},
    {AppCmd::kSpeechSeparation}};
constexpr MenuEntry kNoDocTools[] = {
    {AppCmd::kPreferences}, {AppCmd::kManagePresets}, kSep,
    {AppCmd::kBatchEditor}, {AppCmd::kDeleteTempFiles}, {AppCmd::kSplitCombine},
    {AppCmd::kTimerRecord}, kSep,
    {AppCmd::kRipCd}, {AppCmd::kBurnCd}, {AppCmd::kBurnDataDisc}, kSep,
    {AppCmd::kOpenTuneLibrary}};

constexpr MenuDef kNoDocBar[] = {
    {"&File", kNoDocFile},
    {"&View", kNoDocView},
    {"F&ilter", kNoDocFilter},
    {"Effe&cts", kNoDocEffects},
    {"F&orensics", kNoDocForensics},
    {"&Tools", kNoDocTools},
    {"&Help", kHelpItems},
};
// --- the video document's menu bar --------------------------------------------------------------
constexpr MenuEntry kVideoFile[] = {
    {AppCmd::kFileOpen}, {DocCmd::kCloseSource}, kSep,
    kRecentFiles[0], kRecentFiles[1], kRecentFiles[2], kRecentFiles[3], kSep,
    {AppCmd::kExit}};
constexpr MenuEntry kVideoEdit[] = {
    {DocCmd::kExtractAudio}};
constexpr MenuEntry kVideoView[] = {
    {DocCmd::kScaleVideo}, kSep,
    {0, nullptr, &kToolbarsPopup}};
constexpr MenuEntry kVideoPlay[] = {
    {DocCmd::kPlayFile}, {AppCmd::kStopFile}, {DocCmd::kPauseFile}, {DocCmd::kRewindFile},
    {AppCmd::kFastForward}};

constexpr MenuDef kVideoBar[] = {
    {"&File", kVideoFile},
    {"&Edit", kVideoEdit},
    {"&View", kVideoView},
    {"&Play", kVideoPlay},
    {"&Help", kHelpItems},
};
// --- the tune library's menu bar (menu 26); its first item is New Playlist --------------------
constexpr MenuEntry kLibraryFile[] = {
    {LibCmd::kNewPlaylist, "&New Playlist..."}, {LibCmd::kImport, "&Import Playlist..."},
    {LibCmd::kExport, "&Export Playlist..."}, kSep,
    {LibCmd::kAddFile, "Add &File to Library..."},
    {LibCmd::kAddFolder, "Add F&older to Library..."}, kSep,
    {DocCmd::kCloseSource, "&Close OV Tune Library"}, kSep,
    {AppCmd::kExit}};
constexpr MenuEntry kLibraryEdit[] = {
    {LibCmd::kProperties, "Track &Properties..."}, {LibCmd::kEditTrack, "&Edit Track..."},
    {LibCmd::kRemove, "&Remove Track"}, kSep,
    {DocCmd::kSelectAll}, {LibCmd::kCheckTracks, "&Check Tracks..."}};
constexpr MenuEntry kLibraryPlaylists[] = {
    {LibCmd::kNewEmptyPlaylist, "Create New &Empty Playlist..."},
    {LibCmd::kPlaylistFromSelection, "Create New Playlist from &Selection"},
    {LibCmd::kImport2, "&Import Playlist..."}, kSep,
    {LibCmd::kBurnPlaylist, "&Burn a CD from this Playlist..."}};
constexpr MenuEntry kLibraryPlay[] = {
    {DocCmd::kPlayFile, "P&lay File\tSpace"}, {LibCmd::kPlayTracks, "Play &Tracks"},
    {DocCmd::kStopFile, "&Stop File"}, {DocCmd::kPauseFile, "Pa&use File"},
    {DocCmd::kRewindFile, "Re&wind File"}, {DocCmd::kFastForward, "&Fast Forward"}};

constexpr MenuDef kLibraryBar[] = {
    {"&File", kLibraryFile},
    {"&Edit", kLibraryEdit},
    {"P&laylists", kLibraryPlaylists},
    {"&Play", kLibraryPlay},
    {"&Help", kHelpItems},
};
// clang-format on

void CollectIds(std::span<const MenuEntry> items, std::vector<unsigned>& ids)
{
    for (const MenuEntry& entry : items) {
        if (entry.popup)
            CollectIds(entry.popup->items, ids);
        else if (entry.id != 0)
            ids.push_back(entry.id);
    }
}

QMenu* BuildMenu(UiMainFrame& frame, const MenuDef& def, QWidget* parent)
{
    auto* menu = new QMenu(QString::fromUtf8(def.title), parent);
    for (const MenuEntry& entry : def.items) {
        if (entry.popup) {
            menu->addMenu(BuildMenu(frame, *entry.popup, menu));
        } else if (entry.id == 0) {
            menu->addSeparator();
        } else if (entry.text) {
            // A wording of this menu only: an action of its own that runs the same command.
            auto* item = new QAction(QString::fromUtf8(entry.text), menu);
            QAction* shared = frame.CommandAction(entry.id);
            item->setStatusTip(shared->statusTip());
            item->setProperty("commandId", entry.id);
            const unsigned id = entry.id;
            QObject::connect(item, &QAction::triggered, &frame,
                             [&frame, id] { frame.TriggerCommand(id); });
            menu->addAction(item);
        } else {
            menu->addAction(frame.CommandAction(entry.id));
        }
    }
    return menu;
}

}  // namespace

std::span<const MenuDef> NoDocumentMenuBar()
{
    return kNoDocBar;
}

std::span<const MenuDef> AudioDocumentMenuBar()
{
    return kDocBar;
}

std::span<const MenuDef> VideoDocumentMenuBar()
{
    return kVideoBar;
}

std::span<const MenuDef> TuneLibraryMenuBar()
{
    return kLibraryBar;
}

std::vector<unsigned> MenuCommandIds(std::span<const MenuDef> bar)
{
    std::vector<unsigned> ids;
    for (const MenuDef& def : bar) CollectIds(def.items, ids);
    return ids;
}

QList<QMenu*> BuildMenuBar(UiMainFrame& frame, std::span<const MenuDef> bar, QWidget* parent)
{
    QList<QMenu*> menus;
    for (const MenuDef& def : bar) {
        QMenu* menu = BuildMenu(frame, def, parent);
        frame.BindMenu(menu);
        menus << menu;
    }
    return menus;
}
