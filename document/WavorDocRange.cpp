// document/WavorDocRange.cpp — CWavorDoc's commands of the edits without the clipboard and of
// the repairs (carried out by its edits part, DocEdits), the entries of the fade window, and
// Reverse File, which writes the reversed source into the destination.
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
    OnCommand(kReverseFile, [this] { OnReverseFile(); });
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

void CWavorDoc::OnReverseFile()
{
    EditTarget target;
    if (!target.TakeSource(*this) || target.view->IsSpectrogramMode()) return;
    if (m_fastEdit.IsOn()) {
        if (target.end > target.start) m_fastEdit.Reverse(target.start, target.end);
        return;
    }
    QString destination = GetDestFileName();
    const bool makeTemp = destination.isEmpty();
    if (makeTemp) destination = MakeTempWaveName({TempFileKind::Destination, PathName()});
    if (destination.isEmpty() || IsOwnPath(destination)) return;  // never into the source
    WaitCursorGuard wait;
    // A new destination starts as a copy of the source, so the reversed range has its place
    // (and the destination pane shows the rest of the recording beside it).
    const CWaveUtils utils;
    const bool done =
        (!makeTemp || utils.CopyRangeToFile(PathName(), destination, 0, 0, 0, 0) != 0) &&
        utils.ReverseToFile(m_source, destination, target.start, target.end, target.start);
    m_source.Close();
    if (!done) {
        if (makeTemp) RemoveWaveFiles(destination);
        ShowMessageId(kStringReverseFailed, Msg::Ok);
        return;
    }
    SetDestination(destination, makeTemp || IsDestTemp());
    CWavorView& view = *target.view;
    CWaveDisp& pane = view.DestPane();
    pane.AttachBuffer(&Dest(), true);
    pane.UpdatePeakFile(target.start, target.end);
    pane.SetVisibleRange(target.start, target.end);
    UpdateAllViews(nullptr);
}
