// document/RunLockedCommands.cpp — the list of commands a filter run locks out.
#include "RunLockedCommands.h"

#include "DocumentCommandIds.h"

#include "engine/RunGlobals.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace DocCmd;

// clang-format off
constexpr unsigned kLocked[] = {
    // Clipboard: Copy reads through the run's source buffer; the others write the file.
    57634,            // "&Copy"
    32810,            // "Copy" (context menu)
    57635,            // "Cu&t"
    kPasteOver,
    32813,            // "Paste Over" (context menu)
    kPasteInsert, kAppendToEnd, kInsertAtStart, kPasteMix, kPasteCrossfade, kCrossfade,
    // Range edits and repairs.
    kMute,
    32820,            // "Mute" (context menu)
    kSilence,
    32885,            // "&Gain Normalize"
    32905,            // "Normalized Gain Scaling..."
    32886,            // "Reverse &File"
    kChopFile,
    32806,            // "&Fade In..."
    32807,            // "Fade &Out..."
    32827,            // "&Gain Change..."
    32854,            // "Interpolate"
    32898,            // interpolate left (keys Shift+I, J)
    32899,            // interpolate right (keys Ctrl+I, K)
    32992,            // "Bleep (tone)"
    // Undo puts old bytes back (the popup's entries are a range, below).
    kUndoLastEdit,
    // Destination and source changes, saving and format conversion.
    kOpenDestination, kCloseDestination, kMakeDestSource, kCloneSource, kViewSpectrogram,
    kSaveSource,
    32803,            // save source as, then open it
    kSaveDestinationAs,
    57603,            // the save-destination key
    32937,            // "Change Sample Rate/Resolution..."
    // The view's pencil and peak rebuild write or read the shown file.
    kPencilEditing, kRebuildPeakFile,
    // Marking silence is a filter run of its own.
    kFindSilence,
};
// clang-format on

}  // namespace

bool IsLockedDuringRun(unsigned id)
{
    if (id >= kUndoStepFirst && id <= kUndoStepLast) return true;
    return std::find(std::begin(kLocked), std::end(kLocked), id) != std::end(kLocked);
}

bool AnswerLockedDuringRun(unsigned id, CmdMsg kind, CmdUI* ui)
{
    if (!g_bRunActive || kind == CmdMsg::Query || !IsLockedDuringRun(id)) return false;
    if (kind == CmdMsg::Update && ui) ui->Enable(false);
    return true;
}
