// document/DocEditsFade.cpp — DocEdits' edits whose values a window gathers (the fade and the
// paste crossfade), Reverse File and Chop's pieces. The steps here are the ones both forms take;
// the change of the audio is the form's (DocEditsInPlace.cpp, DocFastEdit.cpp).
#include "DocEdits.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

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
