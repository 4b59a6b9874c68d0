// document/DocEdits.h — DocEdits, the audio document's edits of sample data on the active pane's
// selection: the clipboard edits (Copy, Cut, Paste Over, Paste Insert, Paste Mix), the range
// edits (Mute, Insert Silence, Gain Normalize) and the short repairs (Interpolate, Bleep, the
// pencil's stroke). In source/destination mode each records its undo step in the document's
// history first and goes through the engine's range edits, which rebuild the file in a copy and
// rename it over the original, so a failure leaves the file (and the markers) as they were and
// drops the step again; in fast edit each hands its range to the document's fast-edit part,
// which queues it. The document registers the commands that reach these. GUI thread only.
#pragma once
#include <cstdint>

class CWavorDoc;
struct EditTarget;

class DocEdits {
public:
    explicit DocEdits(CWavorDoc& doc) : m_doc(doc) {}

    // The clipboard (DocEdits.cpp). Cut copies, then removes: the audio it takes out is the
    // new clipboard wave (in fast edit too).
    void Copy();
    void Cut();
    // Cut's edit of the file in source/destination mode, with its undo step; false when the
    // file was left as it was.
    bool CutInPlace(EditTarget& target);
    void PasteOver();
    void PasteInsertAt(int64_t position);  // -1: the selection start
    void PasteMix();

    // Without the clipboard (DocEditsRange.cpp).
    void Mute();
    void InsertSilence();
    void NormalizeGain(bool showDialog, bool batch);

    // Repairs (DocEditsRepair.cpp). Interpolate: the selection (at most 10240 bytes) rebuilt
    // from the samples around it; channel 0 both, 1 left, 2 right. Bleep: a 440 Hz tone at
    // -10 dB over the selection. ApplyPencilEdit: the active pane's pencil stroke written over
    // its visible range (the mouse calls it when the stroke ends).
    void InterpolateSelection(int method, int channel);
    void Bleep();
    void ApplyPencilEdit();

private:
    CWavorDoc& m_doc;
};
