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
    kCopy, kCopyMenu, kCut, kPasteOver, kPasteOverMenu,
    kPasteInsert, kAppendToEnd, kInsertAtStart, kPasteMix, kPasteCrossfade, kCrossfade,
    // Range edits and repairs.
    kMute, kMuteMenu, kSilence, kGainNormalize, kNormalizeScaled, kReverseFile, kChopFile,
    kFadeIn, kFadeOut, kGainChange, kInterpolate, kInterpolateLeft, kInterpolateRight, kBleep,
    // Undo puts old bytes back (the popup's entries are a range, below).
    kUndoLastEdit,
    // Destination and source changes, saving and format conversion.
    kOpenDestination, kCloseDestination, kMakeDestSource, kCloneSource, kViewSpectrogram,
    kSaveSource, kSaveSourceAs, kSaveDestinationAs, kSaveDestinationKey, kChangeSampleRate,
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
