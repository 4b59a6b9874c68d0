// document/DocEditsFast.cpp — DocEditsFast: the fast-edit form's part of each edit, the range
// handed to the document's fast-edit part, which queues it (DocFastEdit.cpp,
// DocFastEditRepair.cpp).
#include "DocEditsFast.h"
#include "DocFastEdit.h"
#include "EditTarget.h"

bool DocEditsFast::TakeSelection(EditTarget& target)
{
    return target.TakeSource(m_doc);
}

bool DocEditsFast::CutRange(EditTarget& target)
{
    // The result goes back to the caller unchanged, so false still means that no cut was queued
    // and the audio is as it was.
    return m_queue.Cut(target.start, target.end);
}

void DocEditsFast::PasteOverRange(EditTarget& target)
{
    // An empty selection gives no range to replace, so nothing is queued. The one-channel flag
    // goes along because the queue gets bare offsets here, not the target.
    if (target.end > target.start)
        m_queue.PasteOver(target.start, target.end, target.OneChannelOnly());
}

void DocEditsFast::PasteInsertRange(EditTarget&, uint32_t at, uint32_t)
{
    // The insert point is enough here: the selection end serves the in-place form, which uses it
    // to widen the view after the insert.
    m_queue.PasteInsert(at);
}

void DocEditsFast::PasteMixRange(EditTarget& target, int clipboardGain, int fileGain)
{
    m_queue.PasteMix(target.start, target.end, clipboardGain, fileGain);
}

void DocEditsFast::MuteRange(EditTarget& target)
{
    m_queue.Mute(target.start, target.end);
}

void DocEditsFast::InsertSilenceWave(EditTarget&, const QString& silence, uint32_t position,
                                     uint32_t length)
{
    m_queue.InsertSilence(silence, position, length);  // the list keeps the wave
}

void DocEditsFast::NormalizeRange(EditTarget& target, double targetDb, bool batch)
{
    m_queue.Normalize(target.start, target.end, targetDb, batch);
}

void DocEditsFast::InterpolateRange(EditTarget& target, int method, int channel)
{
    m_queue.Interpolate(target, method, channel);
}

void DocEditsFast::BleepRange(EditTarget& target, const QString& tone)
{
    m_queue.Bleep(target, tone);
}

void DocEditsFast::PencilStroke(EditTarget&, CWaveDisp& pane, const QString& temp, uint32_t start,
                                uint32_t end, uint32_t, uint32_t)
{
    // The pane itself is handed over, so the visible range saved at the stroke's end is not passed
    // on.
    m_queue.Pencil(pane, temp, start, end);
}

QString DocEditsFast::MakeWorkWaveName() const
{
    // The name comes from the cut list because that list goes on using the wave after the edit is
    // queued.
    return m_queue.CutList().MakeEditWaveName();
}
