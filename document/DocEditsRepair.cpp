// document/DocEditsRepair.cpp — DocEdits' short repairs in source/destination mode: Interpolate
// (a gap rebuilt from the samples around it), Bleep (a 440 Hz tone over the selection) and the
// pencil's stroke applied to the visible range. Each records a Paste Over undo step first and
// goes through the engine's range edits, which leave the file as it was when they fail. In fast
// edit each queues its edit instead (DocFastEditRepair.cpp).
#include "DocumentCommandIds.h"
#include "DocEdits.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "dsp/GapInterpolation.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

namespace {

// clang-format off
constexpr uint32_t kLongestGapBytes  = 10240;
constexpr double kBleepHz            = 440.0;
constexpr double kBleepLevelDb       = -10.0;
constexpr int kSineWave              = 0;
// clang-format on

// A tone wave of the pane's format at least `bytes` long; its name, or empty (the user was told).
QString WriteBleepWave(const CWaveDisp& pane, uint32_t bytes)
{
    const QString name = MakeTempWaveName({TempFileKind::Copy, {}});
    if (name.isEmpty()) return {};
    const WAVEFORMATEX format = PaneWaveFormat(pane);
    const double frames = double(bytes / std::max<uint32_t>(format.nBlockAlign, 1));
    // Half a frame more, so that rounding never leaves the tone a frame short of the range.
    const double seconds = (frames + 0.5) / double(std::max<uint32_t>(format.nSamplesPerSec, 1));
    if (CWaveUtils().GenerateWaveform(name, kBleepHz, seconds, kBleepLevelDb, kSineWave, format) ==
        0) {
        RemoveWaveFiles(name);
        return {};
    }
    return name;
}

}  // namespace

void DocEdits::InterpolateSelection(int method, int channel)
{
    EditTarget target;
    if (!target.TakeForEdit(m_doc)) return;
    if (target.end - target.start > kLongestGapBytes) {
        ShowMessageId(kStringGapTooLarge, Msg::Ok);
        return;
    }
    if (target.end <= target.start) return;  // nothing to rebuild
    if (m_doc.FastEdit().IsOn()) return m_doc.FastEdit().Interpolate(target, method, channel);
    BusyScope busy;
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, target.start, target.end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const int done =
        CWaveUtils().InterpolateRange(target.file, target.start, target.end, method, channel);
    FinishInPlaceEdit(target, guard, done != 0, target.start, target.end);
}

void DocEdits::Bleep()
{
    EditTarget target;
    if (!target.TakeForEdit(m_doc) || target.end <= target.start) return;
    BusyScope busy;
    const uint32_t length = target.end - target.start;
    const QString tone = WriteBleepWave(*target.pane, length);
    if (tone.isEmpty()) return;
    if (m_doc.FastEdit().IsOn()) return m_doc.FastEdit().Bleep(target, tone);
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, target.start, target.end);
    if (!guard.Proceed()) {
        RemoveWaveFiles(tone);
        return;
    }
    target.buffer->Close();
    const CWaveUtils utils;
    // Only the first `length` bytes of the tone are used; one channel keeps the other's samples.
    const int done =
        target.OneChannelOnly()
            ? utils.MixIntoFile(tone, target.file, 0, length, target.start, target.end, 100, 0)
            : utils.CopyRangeToFile(tone, target.file, 0, length, target.start, target.end);
    RemoveWaveFiles(tone);
    FinishInPlaceEdit(target, guard, done != 0);
}

void DocEdits::ApplyPencilEdit()
{
    CWavorView* view = m_doc.GetView();
    if (!view) return;
    CWaveDisp& pane = view->ActivePane();
    if (g_bRunActive) return pane.Pencil().DropPencil();  // a filter run works on the file
    EditTarget target;
    if (!target.TakeForEdit(m_doc)) return pane.Pencil().DropPencil();
    const QString temp = MakeTempWaveName({TempFileKind::Copy, {}});
    if (temp.isEmpty()) return pane.Pencil().DropPencil();
    const uint32_t visibleStart = pane.GetVisibleStart(), visibleEnd = pane.GetVisibleEnd();
    const uint32_t start = target.AlignDown(visibleStart), end = target.AlignDown(visibleEnd);
    if (!pane.Pencil().ApplyPencil(temp)) return;  // nothing drawn, or told the user
    if (m_doc.FastEdit().IsOn()) return m_doc.FastEdit().Pencil(pane, temp, start, end);
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, start, end);
    if (guard.Proceed()) {
        target.buffer->Close();
        if (CWaveUtils().CopyRangeToFile(temp, target.file, 0, 0, start, end) == 0) {
            guard.Failed();
        } else {
            pane.UpdatePeakFile(start, end);
            guard.Done();
        }
    }
    RemoveWaveFiles(temp);
    pane.SetVisibleRange(visibleStart, visibleEnd);
    pane.Invalidate();
}
