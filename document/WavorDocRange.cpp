// document/WavorDocRange.cpp — the edits of the audio window that change sample data without
// the clipboard, in source/destination mode: Mute, Insert Silence, Gain Normalize (with and
// without its dialog), Reverse File into the destination, and the entries of the fade window.
// Like the clipboard edits they record an undo step first and go through the engine's range
// edits, which leave the file as it was when they fail.
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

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

namespace {

// clang-format off
constexpr uint32_t kAskUndoAbove    = 5000000;  // bytes of selection
// clang-format on

// What Insert Silence was last given: the length in seconds as text, and the paste mode.
constexpr StringKey kSilenceLength{kSectionWavor, "SilenceLength"};
constexpr IntKey kSilencePaste{kSectionWavor, "SilencePaste", 0};
constexpr double kDefaultSilenceSeconds = 3.0;  // when no length, or no number, is stored

// A temp wave of `seconds` of silence in the pane's format; its name and data length, or an
// empty name (the user was told).
QString WriteSilenceWave(const CWaveDisp& pane, double seconds, uint32_t& length)
{
    const QString name = MakeTempWaveName();
    if (name.isEmpty()) return {};
    WAVEFORMATEX format = PaneWaveFormat(pane);
    CWaveBuffer silence(4096, 4096);
    if (silence.OpenForWrite(name, format, 1) != 0) {
        RemoveWaveFiles(name);
        ShowMessageId(kStringCreateTempFailed, Msg::Ok);
        return {};
    }
    if (silence.WriteSilence(seconds) == 0) {
        silence.Close();
        RemoveWaveFiles(name);
        ShowMessageId(kStringSilenceFailed, Msg::Ok);
        return {};
    }
    silence.Close();
    int channels = 0, rate = 0;
    if (wavefile::GetFileInfo(name, length, channels, rate, nullptr, nullptr, true, nullptr,
                              nullptr) != 0) {
        RemoveWaveFiles(name);
        ShowMessageId(kStringSilenceFailed, Msg::Ok);
        return {};
    }
    return name;
}

// Constant gain over the target's selection, in place, with an undo step when asked.
bool ApplyGain(CWavorDoc& doc, const EditTarget& target, double gain, int code, bool recordUndo)
{
    std::optional<UndoGuard> guard;
    if (recordUndo) {
        guard.emplace(doc.Undo(), code, target.start, target.end);
        if (!guard->Proceed()) return false;
    }
    g_bAbort = 0;
    target.buffer->Close();
    const bool done =
        CWaveUtils().ApplyFade(*target.buffer, QString(), target.start, target.end, gain, gain, 1);
    target.buffer->Close();
    if (!done) {
        if (guard) guard->Failed();
        return false;
    }
    target.pane->UpdatePeakFile(target.start, target.end);
    if (guard) guard->Done();
    return true;
}

}  // namespace

void CWavorDoc::RegisterRangeCommands()
{
    using namespace DocCmd;
    for (unsigned id : {kMute, kMuteMenu}) OnCommand(id, [this] { OnMute(); });
    OnCommand(kSilence, [this] { OnInsertSilence(); });
    OnCommand(kGainNormalize, [this] { NormalizeGain(false, false); });
    OnCommand(kNormalizeScaled, [this] { NormalizeGain(true, false); });
    OnCommand(kReverseFile, [this] { OnReverseFile(); });
    OnCommand(kChopFile, [this] { OnChopFile(); });
    // Reversing never writes into the source: in spectrogram mode the destination name is the
    // source's own path.
    OnUpdateCommand(kReverseFile, [this](CmdUI& ui) {
        const CWavorView* view = GetView();
        EnableIfHandled(ui, view && !view->IsSpectrogramMode());
    });
    RegisterRepairCommands();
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

void CWavorDoc::OnMute()
{
    EditTarget target;
    if (m_fastEdit.IsOn()) {
        if (target.TakeSource(*this) && target.end > target.start)
            m_fastEdit.Mute(target.start, target.end);
        return;
    }
    if (!target.Take(*this) || target.end <= target.start) return;
    if (ShowMessageId(kStringAskMute, Msg::YesNo) != Msg::IdYes) return;
    WaitCursorGuard wait;
    ShellSetStatusTextId(kStringPleaseWait);
    UndoGuard guard(m_undo, CUndo::kMute, target.start, target.end);
    if (!guard.Proceed()) return;
    g_bAbort = 0;
    target.buffer->Close();
    const bool done =
        CWaveUtils().ApplyFade(*target.buffer, QString(), target.start, target.end, 0.0, 0.0, 1);
    target.buffer->Close();
    ShellSetStatusTextId(kStringReady);
    if (!FinishInPlaceEdit(target, guard, done, target.start, target.end))
        ShowMessageId(kStringMuteFailed, Msg::Ok);
}

void CWavorDoc::OnInsertSilence()
{
    const auto& dialog = GetEditDialogServices().insertSilence;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The insert silence window"));
    EditTarget target;
    if (!target.TakeForEdit(*this)) return;
    bool ok = false;
    double seconds = kSilenceLength.ReadOr(QString()).toDouble(&ok);
    if (!ok) seconds = kDefaultSilenceSeconds;
    int mode = kSilencePaste.Read();
    if (!dialog(seconds, mode)) return;
    kSilenceLength.Write(QString::number(seconds, 'g'));
    kSilencePaste.Write(mode);

    CWaveDisp& pane = *target.pane;
    uint32_t length = 0;
    const QString silence = WriteSilenceWave(pane, seconds, length);
    if (silence.isEmpty()) return;
    const uint32_t position = mode == 1 ? pane.GetLength() : mode == 2 ? target.start : 0;
    if (m_fastEdit.IsOn())
        return m_fastEdit.InsertSilence(silence, position, length);  // the list keeps it
    WaitCursorGuard wait;
    // The step covers what was really written, whatever the asked length rounds to.
    UndoGuard guard(m_undo, CUndo::kPasteInsert, position, position + length);
    if (!guard.Proceed()) {
        RemoveWaveFiles(silence);
        return;
    }
    target.buffer->Close();
    const bool done = CWaveUtils().InsertFileAt(target.file, position, silence) != 0;
    RemoveWaveFiles(silence);
    if (!done) {
        guard.Failed();
        return;
    }
    pane.Markers().ShiftMarkersAfter(position, length);
    pane.RefreshLength();
    pane.UpdatePeakFile(position, 0);
    guard.Done();
    Redisplay(pane, std::max(pane.GetVisibleEnd(), position + length));
}

void CWavorDoc::NormalizeGain(bool showDialog, bool batch)
{
    EditTarget target;
    if (!target.TakeForEdit(*this) || target.end <= target.start) return;
    double targetDb = 0.0;
    if (!batch) {
        if (showDialog) {
            const auto& dialog = GetEditDialogServices().normalize;
            if (!dialog) return TellNotAvailableYet(QStringLiteral("The normalise window"));
            if (!dialog(targetDb)) return;
        } else if (ShowMessageId(
                       target.source ? kStringAskNormalizeSource : kStringAskNormalizeDestination,
                       Msg::YesNo) != Msg::IdYes) {
            return;
        }
    }
    if (m_fastEdit.IsOn()) return m_fastEdit.Normalize(target.start, target.end, targetDb, batch);
    bool recordUndo = !batch;
    if (recordUndo && target.end - target.start > kAskUndoAbove) {
        const int answer = ShowMessageId(kStringAskUndoForLarge, Msg::YesNoCancel);
        if (answer == Msg::IdCancel) return;
        recordUndo = answer == Msg::IdYes;
    }
    WaitCursorGuard wait;
    ShellSetStatusText(
        FormatString1(LoadStringId(kStringPeakDetectingFile), target.buffer->GetFileName()));
    g_bAbort = 0;
    target.pane->UpdatePeakFile(0, 0);
    const int peak = target.pane->GetPeakMax();
    if (peak <= 0) return;
    const double gain = std::pow(10.0, targetDb / 20.0) * double(CWaveDisp::kFullScale) / peak;
    if (gain > 0.98 && gain < 1.02 && !batch &&
        ShowMessageId(kStringAskSmallGain, Msg::YesNo) != Msg::IdYes)
        return;
    if (ApplyGain(*this, target, gain, CUndo::kGainChange, recordUndo)) Redisplay(*target.pane);
    ShellSetStatusTextId(kStringReady);
}

void CWavorDoc::OnReverseFile()
{
    EditTarget target;
    if (!target.TakeSource(*this) || target.view->IsSpectrogramMode()) return;
    if (m_fastEdit.IsOn()) {
        if (target.end > target.start) m_fastEdit.Reverse(target.start, target.end);
        return;
    }
    QString destination = m_strDestFile;
    const bool makeTemp = destination.isEmpty();
    if (makeTemp) destination = MakeTempWaveName();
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
    if (makeTemp) m_bDestIsTemp = 1;
    m_strDestFile = destination;
    CWavorView& view = *target.view;
    view.SetDestFileName(destination);
    m_dest.SetFileName(destination);
    CWaveDisp& pane = view.DestPane();
    pane.AttachBuffer(&m_dest, true);
    pane.UpdatePeakFile(target.start, target.end);
    pane.SetVisibleRange(target.start, target.end);
    UpdateAllViews(nullptr);
}
