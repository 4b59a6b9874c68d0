// document/DocEdits.h — DocEdits, the audio document's edit interface: the edits of sample data
// on the active pane's selection: the clipboard edits (Copy, Cut, Paste Over, Paste Insert,
// Paste Mix), the range edits (Mute, Insert Silence, Gain Normalize) and the short repairs
// (Interpolate, Bleep, the pencil's stroke). It has two forms, and the document picks one when
// it learns its mode (on open): DocEditsInPlace (source/destination mode: each edit records its
// undo step and rewrites the active pane's file) and DocEditsFast (fast edit: each edit hands its
// range to the document's fast-edit part, which queues it). This class does the steps both forms
// share (taking the target, the dialogs and questions, the temp waves the edits are made from,
// Copy) and hands each edit's range to its form. The document registers the commands that
// reach these. GUI thread only.
#pragma once
#include <QString>

#include <cstdint>

class CWavorDoc;
class CWaveDisp;
struct EditTarget;

class DocEdits {
public:
    explicit DocEdits(CWavorDoc& doc) : m_doc(doc) {}
    virtual ~DocEdits() = default;
    DocEdits(const DocEdits&) = delete;
    DocEdits& operator=(const DocEdits&) = delete;

    // The clipboard (DocEdits.cpp). Cut copies, then removes: the audio it takes out is the
    // new clipboard wave (in fast edit too).
    void Copy();
    void Cut();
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

protected:
    // The form's part of each edit, once the shared steps have taken the target and made what
    // the edit needs. TakeSelection takes the selection Cut, Paste Over and Mute work on.
    virtual bool TakeSelection(EditTarget& target) = 0;
    virtual bool CutRange(EditTarget& target) = 0;  // false when the audio was left as it was
    virtual void PasteOverRange(EditTarget& target) = 0;
    // `at` aligned; `selEnd` the pane's selection end before the insert.
    virtual void PasteInsertRange(EditTarget& target, uint32_t at, uint32_t selEnd) = 0;
    virtual void PasteMixRange(EditTarget& target, int clipboardGain, int fileGain) = 0;
    virtual void MuteRange(EditTarget& target) = 0;
    // `silence` (a temp wave of `length` bytes) goes to the form, which deletes or keeps it.
    virtual void InsertSilenceWave(EditTarget& target, const QString& silence, uint32_t position,
                                   uint32_t length) = 0;
    virtual void NormalizeRange(EditTarget& target, double targetDb, bool batch) = 0;
    virtual void InterpolateRange(EditTarget& target, int method, int channel) = 0;
    // `tone` (a temp wave at least as long as the range) goes to the form as `silence` does.
    virtual void BleepRange(EditTarget& target, const QString& tone) = 0;
    // The stroke in the temp wave `temp` over [start, end) of `pane`, whose visible range was
    // [visibleStart, visibleEnd) when the stroke ended; `temp` goes to the form.
    virtual void PencilStroke(EditTarget& target, CWaveDisp& pane, const QString& temp,
                              uint32_t start, uint32_t end, uint32_t visibleStart,
                              uint32_t visibleEnd) = 0;
    // A free temp wave name for audio an edit makes (silence, a tone, a pencil stroke), recorded
    // as what the form makes of it: in place an instance's copy (written into the file, then
    // removed), in fast edit the session's audio (the cut list keeps it). Empty when none is free.
    virtual QString MakeWorkWaveName() const = 0;

    CWavorDoc& m_doc;
};
