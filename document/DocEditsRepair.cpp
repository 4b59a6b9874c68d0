// document/DocEditsRepair.cpp — DocEdits' short repairs: Interpolate (a gap rebuilt from the
// samples around it), Bleep (a 440 Hz tone over the selection) and the pencil's stroke applied
// to the visible range. The steps here (the checks, the tone and stroke waves) are the ones both
// forms take; the change of the audio is the form's.
#include "DocumentCommandIds.h"
#include "DocEdits.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "dsp/GapInterpolation.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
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

// A tone of the pane's format at least `bytes` long written to the temp wave `name`; its name,
// or empty (the user was told).
QString WriteBleepWave(const QString& name, const CWaveDisp& pane, uint32_t bytes)
{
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
    if (!TakeSelection(target)) return;
    if (target.end - target.start > kLongestGapBytes) {
        ShowMessageId(kStringGapTooLarge, Msg::Ok);
        return;
    }
    if (target.end <= target.start) return;  // nothing to rebuild
    InterpolateRange(target, method, channel);
}

void DocEdits::Bleep()
{
    EditTarget target;
    if (!TakeSelection(target) || target.end <= target.start) return;
    BusyScope busy;
    const QString tone =
        WriteBleepWave(MakeWorkWaveName(), *target.pane, target.end - target.start);
    if (tone.isEmpty()) return;
    BleepRange(target, tone);
}

void DocEdits::ApplyPencilEdit()
{
    CWavorView* view = m_doc.GetView();
    if (!view) return;
    CWaveDisp& pane = view->ActivePane();
    if (g_bRunActive) return pane.Pencil().DropPencil();  // a filter run works on the file
    EditTarget target;
    if (!TakeSelection(target)) return pane.Pencil().DropPencil();
    const QString temp = MakeWorkWaveName();
    if (temp.isEmpty()) return pane.Pencil().DropPencil();
    const uint32_t visibleStart = pane.GetVisibleStart(), visibleEnd = pane.GetVisibleEnd();
    const uint32_t start = target.AlignDown(visibleStart), end = target.AlignDown(visibleEnd);
    if (!pane.Pencil().ApplyPencil(temp)) return;  // nothing drawn, or told the user
    PencilStroke(target, pane, temp, start, end, visibleStart, visibleEnd);
}
