// document/DocEditsFade.cpp — DocEdits' edits whose values a window gathers (the fade, the
// paste crossfade and the crossfade of the source into the destination), Reverse File and Chop's
// pieces. The steps here are the ones both forms take; the change of the audio is the form's
// (DocEditsInPlace.cpp, DocFastEdit.cpp), except the crossfade into the destination, which only a
// document with a destination has and which keeps no undo step.
#include "DocEdits.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"

#include <algorithm>

bool DocEdits::Fade(const FadeShape& shape, const QString& label)
{
    EditTarget target;
    if (!TakeSelection(target) || target.end <= target.start) return false;
    return FadeRange(target, shape, label);
}

bool DocEdits::PasteCrossfade(const std::array<int, 4>& percent, int curve)
{
    EditTarget target;
    if (!TakeSelection(target)) return false;
    return PasteCrossfadeRange(target, percent, curve);
}

void DocEdits::Reverse()
{
    EditTarget target;
    if (!target.TakeSource(m_doc) || target.view->IsSpectrogramMode()) return;
    ReverseRange(target);
}

bool DocEdits::CopyChopPiece(const QString& file, const QString& piece, uint32_t start,
                             uint32_t end)
{
    const bool copied = CopyPieceRange(file, piece, start, end);
    m_doc.Source().Close();
    return copied;
}

bool DocEdits::CrossfadeIntoDestination(const std::array<int, 4>& percent, int curve, bool preview)
{
    CWavorView* view = m_doc.GetView();
    const QString destination = m_doc.GetDestFileName();
    if (!view || destination.isEmpty()) return false;
    const QString source = m_doc.PathName();
    const uint32_t length = wavefile::DataLength(source);
    const CWaveDisp& from = view->SourcePane();
    CWaveDisp& pane = view->DestPane();
    // A preview plays through the transport, which must be free.
    const bool deviceReady = !CWaveIO::Transport().IsPlayingOrRecording();
    g_bAbort = 0;
    m_doc.Source().Close();
    m_doc.Dest().Close();
    const bool done = CWaveUtils().Crossfade(source, destination, from.GetSelStart(),
                                             from.GetSelEnd(), pane.GetSelStart(), pane.GetSelEnd(),
                                             percent, curve, preview, deviceReady);
    if (!done || preview) return done;
    pane.UpdatePeakFile(0, length);
    pane.RefreshLength();
    pane.UpdatePeakFile(pane.GetVisibleStart(), 0);
    Redisplay(pane, std::max(pane.GetVisibleEnd(), length));
    return true;
}
