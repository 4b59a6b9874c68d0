// document/WavorDocRange.cpp — CWavorDoc's commands of the edits without the clipboard and of
// the repairs and of Reverse File (carried out by its edits part, DocEdits), and the entries of
// the fade window.
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "dsp/GapInterpolation.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QFile>

#include <cmath>
#include <optional>

void CWavorDoc::RegisterRangeCommands()
{
    using namespace DocCmd;
    for (unsigned id : {kMute, kMuteMenu}) OnCommand(id, [this] { Edits().Mute(); });
    OnCommand(kSilence, [this] { Edits().InsertSilence(); });
    OnCommand(kGainNormalize, [this] { Edits().NormalizeGain(false, false); });
    OnCommand(kNormalizeScaled, [this] { Edits().NormalizeGain(true, false); });
    OnCommand(kReverseFile, [this] { Edits().Reverse(); });
    OnCommand(kChopFile, [this] { OnChopFile(); });
    // Reversing never writes into the source: in spectrogram mode the destination name is the
    // source's own path.
    OnUpdateCommand(kReverseFile, [this](CmdUI& ui) {
        const CWavorView* view = GetView();
        EnableIfHandled(ui, view && !view->IsSpectrogramMode());
    });
    OnCommand(kInterpolate, [this] {
        Edits().InterpolateSelection(GapMethod::kPrediction, g_bLeftOnly    ? 1
                                                             : g_bRightOnly ? 2
                                                                            : 0);
    });
    OnCommand(kInterpolateLeft,
              [this] { Edits().InterpolateSelection(GapMethod::kPrediction, 1); });
    OnCommand(kInterpolateRight,
              [this] { Edits().InterpolateSelection(GapMethod::kPrediction, 2); });
    OnCommand(kBleep, [this] { Edits().Bleep(); });
    const struct {
        unsigned id;
        int mode;
    } fades[] = {{kFadeIn, 0}, {kFadeOut, 1}, {kGainChange, 2}};
    for (const auto& fade : fades)
        OnCommand(fade.id, [this, mode = fade.mode] {
            if (const auto& hook = GetEditDialogServices().fade)
                hook(*this, mode);
            else
                TellNotAvailableYet(QStringLiteral("The fade window"));
        });
}
