// document/DocEditsRange.cpp — DocEdits' edits that change sample data without the clipboard:
// Mute, Insert Silence and Gain Normalize (with and without its dialog). Like the clipboard
// edits they record an undo step first and go through the engine's range edits, which leave the
// file as it was when they fail.
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "DocEdits.h"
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
    const QString name = MakeTempWaveName({TempFileKind::Copy, {}});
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
    if (wavefile::GetFileInfo(name, length, channels, rate, true) != 0) {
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

void DocEdits::Mute()
{
    EditTarget target;
    if (m_doc.FastEdit().IsOn()) {
        if (target.TakeSource(m_doc) && target.end > target.start)
            m_doc.FastEdit().Mute(target.start, target.end);
        return;
    }
    if (!target.Take(m_doc) || target.end <= target.start) return;
    if (ShowMessageId(kStringAskMute, Msg::YesNo) != Msg::IdYes) return;
    WaitCursorGuard wait;
    ShellSetStatusTextId(kStringPleaseWait);
    UndoGuard guard(m_doc.Undo(), CUndo::kMute, target.start, target.end);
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

void DocEdits::InsertSilence()
{
    const auto& dialog = GetEditDialogServices().insertSilence;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The insert silence window"));
    EditTarget target;
    if (!target.TakeForEdit(m_doc)) return;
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
    if (m_doc.FastEdit().IsOn())
        return m_doc.FastEdit().InsertSilence(silence, position, length);  // the list keeps it
    WaitCursorGuard wait;
    // The step covers what was really written, whatever the asked length rounds to.
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteInsert, position, position + length);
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

void DocEdits::NormalizeGain(bool showDialog, bool batch)
{
    EditTarget target;
    if (!target.TakeForEdit(m_doc) || target.end <= target.start) return;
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
    if (m_doc.FastEdit().IsOn())
        return m_doc.FastEdit().Normalize(target.start, target.end, targetDb, batch);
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
    if (ApplyGain(m_doc, target, gain, CUndo::kGainChange, recordUndo)) Redisplay(*target.pane);
    ShellSetStatusTextId(kStringReady);
}
