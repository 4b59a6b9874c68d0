// document/DocFastEditRepair.cpp — DocFastEdit's repairs (Interpolate, Bleep), the pencil's
// stroke and the fade and paste-crossfade windows' edits. Each writes the changed stretch of the
// edited stream into a temp wave of its own and queues one edit; the engine work is the same
// call the in-place form makes, on a copy that holds everything the call reads, so that
// rendering gives the samples the in-place edit would have written.
#include "ClipboardWave.h"
#include "DocFastEdit.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/TempNames.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/ui/WaitCursorGuard.h"

#include <algorithm>

namespace {

// The gap repair reads up to four times the gap's samples on either side of it (eight times
// its bytes counted as samples, half before and half after); the copy it runs on holds at least
// that much context, so the repaired samples equal those of a repair in the recording itself.
constexpr uint32_t kRepairContextFactor = 4;
constexpr uint32_t kLeastRepairContextBytes = 50000;

}  // namespace

void DocFastEdit::InterpolateRange(EditTarget& target, int method, int channel)
{
    const uint32_t start = target.start, end = target.end;
    const uint32_t bytesPerSample =
        uint32_t(std::max(target.pane->Format().GetBytesPerSample(), 1));
    const uint32_t context =
        std::max(kLeastRepairContextBytes, kRepairContextFactor * (end - start) * bytesPerSample);
    const uint32_t from = target.AlignDown(start - std::min(start, context));
    const uint32_t length = target.pane->GetLength();
    const uint32_t to =
        target.AlignDown(uint32_t(std::min<uint64_t>(uint64_t(end) + context, length)));
    if (to < end) return;  // the selection lies past the stream's end
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return;
    WaitCursorGuard wait;
    const CWaveUtils utils;
    const uint32_t offset = start - from;
    bool repaired = utils.CopyBufferRangeToFile(m_source, temp, from, to, 0, 0) != 0;
    m_source.Close();
    repaired = repaired &&
               utils.InterpolateRange(temp, offset, offset + (end - start), method, channel) != 0;
    if (!repaired) return void(Finish(true, temp));
    if (!Finish(
            m_source.Edits().AddFilterEdit(temp, start, end, QStringLiteral("Interpolate"), offset),
            temp))
        return;
    RefreshSourcePane();
}

void DocFastEdit::BleepRange(EditTarget& target, const QString& tone)
{
    const uint32_t start = target.start, end = target.end;
    const QString label = QStringLiteral("Bleep");
    if (!target.OneChannelOnly()) {
        QueuePasteOver(tone, start, end, label);
        return;
    }
    const QString mixed = OneChannelPasteWave(tone, start, end);
    RemoveWaveFiles(tone);
    if (mixed.isEmpty()) return void(Finish(true, mixed));
    QueuePasteOver(mixed, start, end, label);
}

QString DocFastEdit::OneChannelPasteWave(const QString& wave, uint32_t start, uint32_t end)
{
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return {};
    const CWaveUtils utils;
    const bool made = utils.CopyBufferRangeToFile(m_source, temp, start, end, 0, 0) != 0 &&
                      utils.MixIntoFile(wave, temp, 0, end - start, 0, end - start, 100, 0) != 0;
    m_source.Close();
    if (made) return temp;
    RemoveWaveFiles(temp);
    return {};
}

bool DocFastEdit::FadeIntoTempWave(const QString& temp, uint32_t start, uint32_t end,
                                   const FadeShape& shape)
{
    g_bAbort = 0;
    const CWaveUtils utils;
    bool done = utils.CopyBufferRangeToFile(m_source, temp, start, end, 0, 0) != 0;
    m_source.Close();
    if (!done) return false;
    CWaveBuffer copy(4096, 4096);
    done = copy.OpenForRead(temp, false) == kWaveOk &&
           utils.ApplyFade(copy, QString(), 0, end - start, shape.startGain, shape.endGain,
                           shape.curve, shape.control1, shape.control2);
    copy.Close();
    return done;
}

void DocFastEdit::PencilStroke(EditTarget&, CWaveDisp& pane, const QString& temp, uint32_t start,
                               uint32_t end, uint32_t, uint32_t)
{
    const uint32_t visibleStart = pane.GetVisibleStart(), visibleEnd = pane.GetVisibleEnd();
    QueuePasteOver(temp, start, end, QStringLiteral("Pencil"));
    pane.SetVisibleRange(visibleStart, visibleEnd);
    pane.Invalidate();
}

bool DocFastEdit::FadeRange(EditTarget& target, const FadeShape& shape, const QString& label)
{
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return false;
    WaitCursorGuard wait;
    const bool written = FadeIntoTempWave(temp, target.start, target.end, shape);
    if (g_bAbort) {  // stopped from the window: no edit
        RemoveWaveFiles(temp);
        return false;
    }
    if (!written) return Finish(true, temp);
    return QueuePasteOver(temp, target.start, target.end, label);
}

bool DocFastEdit::PasteCrossfadeRange(EditTarget& target, const std::array<int, 4>& percent,
                                      int curve)
{
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(m_source.GetChannels(), clip)) return false;
    const uint32_t start = target.start;
    // As in the recording itself: the clipboard is written from the selection's start up to at
    // most the stream's end, while the levels move along the selection.
    const uint32_t affected = target.AlignDown(
        uint32_t(std::min<uint64_t>(target.pane->GetLength(), uint64_t(start) + clip.length)));
    if (affected <= start) return false;
    // One frame before the range goes into the copy, so that the envelope's range inside it
    // never starts at 0, where an empty selection would read as "as long as the clipboard".
    const uint32_t lead =
        start >= uint32_t(target.BlockAlign()) ? uint32_t(target.BlockAlign()) : 0;
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return false;
    WaitCursorGuard wait;
    g_bAbort = 0;
    const CWaveUtils utils;
    bool done = utils.CopyBufferRangeToFile(m_source, temp, start - lead, affected, 0, 0) != 0;
    m_source.Close();
    done = done && utils.Crossfade(clip.name, temp, 0, affected - start, lead,
                                   lead + (target.end - start), percent, curve, false, false);
    if (g_bAbort) {
        RemoveWaveFiles(temp);
        return false;
    }
    if (!done) return Finish(true, temp);
    // The same length replaced: the copy's bytes after the lead frame.
    if (!Finish(m_source.Edits().AddFilterEdit(temp, start, affected,
                                               QStringLiteral("Paste Crossfade"), lead),
                temp))
        return false;
    RefreshSourcePane();
    return true;
}
