// document/DocEdits.h — DocEdits, the audio document's edit interface: the edits of sample data
// on the active pane's selection: the clipboard edits (Copy, Cut, Paste Over, Paste Insert,
// Paste Mix), the range edits (Mute, Insert Silence, Gain Normalize) and the short repairs
// (Interpolate, Bleep, the pencil's stroke), the fade and crossfade windows' edits, Reverse and
// the pieces of Chop, and the undoing of edits. It has two forms, and the document picks one when
// it learns its mode (on open): DocEditsInPlace (source/destination mode: each edit records its
// undo step and rewrites the active pane's file; undo restores steps) and DocFastEdit (fast edit:
// each edit queues one edit in the source's cut list; undo drops the newest). This class does the
// steps both forms share (taking the target, the dialogs and questions, the temp waves the edits
// are made from, Copy) and hands each edit's range to its form; the windows only gather an
// edit's values and call it here. The document registers the commands that reach these. GUI
// thread only.
#pragma once
#include "FadeShape.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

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

    // The fade and crossfade windows' edits (DocEditsFade.cpp). Fade runs the selection through
    // the gain envelope `shape`; `label` is the window's name of it (Fade In, ...), which names
    // the edit in the fast-edit history. PasteCrossfade blends the clipboard into the selection
    // with its four levels in percent (clipboard start, stop, recording start, stop) and one of
    // CWaveUtils::Crossfade's curve codes. Both false when the audio was left as it was
    // (stopped through g_bAbort, nothing to do, or failed).
    bool Fade(const FadeShape& shape, const QString& label);
    bool PasteCrossfade(const std::array<int, 4>& percent, int curve);
    // Reverse File: the source pane's selection reversed; the source file is never written
    // (in place the result goes into the destination).
    void Reverse();
    // One piece of Chop: [start, end) of the active pane's recording `file` copied into the new
    // wave `piece` (in fast edit from the edited stream, queued edits included).
    bool CopyChopPiece(const QString& file, const QString& piece, uint32_t start, uint32_t end);
    // The crossfade window's source-into-destination run: the source pane's selection blended
    // into the destination pane's with CWaveUtils::Crossfade's levels and curve, written over the
    // destination (which may grow) with no undo step, or with `preview` only played. Only a
    // document with a destination has one to write (never in fast edit). False when nothing was
    // done (no destination, stopped through g_bAbort, or failed).
    bool CrossfadeIntoDestination(const std::array<int, 4>& percent, int curve, bool preview);

    // Undo (the forms' own; the document's Edit menu builds its popup from UndoEntries).
    struct UndoEntry {
        unsigned id;  // the popup entry's command, DocCmd::kUndoStepFirst + n
        QString text;
    };
    // In place one entry per step of the history, newest first, each described with its pane;
    // in fast edit the one entry "Undo Last Edit".
    virtual std::vector<UndoEntry> UndoEntries() const = 0;
    // A popup entry chosen: in place the steps from the newest down to the chosen one; in fast
    // edit the newest queued edit dropped, whichever entry.
    virtual void UndoEntryChosen(unsigned id) = 0;
    // "Undo Last Edit": in place the newest step, when there is one; in fast edit the newest
    // queued edit (never the recording itself).
    virtual void UndoLastEdit() = 0;

protected:
    // The form's part of each edit, once the shared steps have taken the target and made what
    // the edit needs. TakeSelection takes what every edit works on: in fast edit the source pane
    // (its edits are queued, so a read-only recording is no obstacle), in place the active pane
    // (refused, with the user told, when its file is read-only).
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
    // The selection (at least one byte) through the envelope; true when the audio changed.
    virtual bool FadeRange(EditTarget& target, const FadeShape& shape, const QString& label) = 0;
    virtual bool PasteCrossfadeRange(EditTarget& target, const std::array<int, 4>& percent,
                                     int curve) = 0;
    // The source pane's target, not in spectrogram mode.
    virtual void ReverseRange(EditTarget& target) = 0;
    virtual bool CopyPieceRange(const QString& file, const QString& piece, uint32_t start,
                                uint32_t end) = 0;

    CWavorDoc& m_doc;
};
