// document/DocFastEdit.h — DocFastEdit, the audio document's fast-edit (single-file) state and
// edits: whether the document is in fast edit, the source's cut list (the queued edits over the
// untouched recording, its session and history) and the fast-edit form of every edit command.
// Each edit writes at most the processed range into a temp wave of its own and queues one edit
// in the cut list through the source buffer; the recording changes only when Save Source
// renders the edits into it. The document's fast-edit edit form (DocEditsFast.h) hands its
// ranges to this part. GUI thread only.
#pragma once
#include "CutList.h"
#include "FadeShape.h"

#include <QString>

#include <array>
#include <cstdint>

class CWavorDoc;
class CWaveBuffer;
class CWaveDisp;
struct EditTarget;

class DocFastEdit {
public:
    // `source` is the document's source buffer, the edited stream every edit reads and queues
    // into; it may be built after this part (only its address is kept here).
    DocFastEdit(CWavorDoc& doc, CWaveBuffer& source) : m_doc(doc), m_source(source) {}

    // Single-file (fast-edit) mode, set when the document is opened.
    bool IsOn() const { return m_on; }
    void SetOn(bool on) { m_on = on; }
    // The source's queued edits; the source buffer reads through it.
    CCutList& CutList() { return m_cutList; }
    const CCutList& CutList() const { return m_cutList; }

    // Each of the following does nothing outside fast edit. The history window calls the
    // first two: the stream as it was after an entry, and dropping the entries from index on
    // (-1: the newest), which marks the document modified.
    void SelectEditLevel(int index);
    void DiscardEditsFrom(int index);
    // The fade and crossfade windows' edits (DocFastEditRepair.cpp). A fade runs the source
    // pane's selection through the gain envelope; the paste crossfade blends the clipboard into
    // the selection with its four levels in percent (clipboard start, stop, recording start,
    // stop) and one of CWaveUtils::Crossfade's curve codes. Each queues one edit and gives the
    // samples the in-place edit of source/destination mode gives; false when nothing was queued
    // (stopped through g_bAbort, nothing to do, or failed: the user was told).
    // The fade is named in the history by `label`, the window's name of it (Fade In, ...).
    bool Fade(const FadeShape& shape, const QString& label);
    bool PasteCrossfade(const std::array<int, 4>& percent, int curve);

    // The fast-edit forms of the document's edit commands. A failure shows its message (1415
    // unless another is named), deletes the temp wave and leaves the modified flag as it was.
    bool Cut(uint32_t start, uint32_t end);  // false when nothing was cut
    void PasteOver(uint32_t start, uint32_t end, bool oneChannel);
    void PasteInsert(uint32_t position);
    void PasteMix(uint32_t start, uint32_t end, int clipboardGain, int fileGain);
    void Mute(uint32_t start, uint32_t end);
    void InsertSilence(const QString& silence, uint32_t position, uint32_t length);
    void Normalize(uint32_t start, uint32_t end, double targetDb, bool batch);
    void Reverse(uint32_t start, uint32_t end);
    // DocFastEditRepair.cpp: the repairs' and the pencil's forms. The bleep's tone wave becomes
    // the edit's (or is mixed into one channel's copy and deleted).
    void Interpolate(const EditTarget& target, int method, int channel);
    void Bleep(const EditTarget& target, const QString& tone);
    void Pencil(CWaveDisp& pane, const QString& temp, uint32_t start, uint32_t end);

    // The source pane after the edited stream changed: its length, selection, markers, peaks.
    void RefreshSourcePane(uint32_t visibleEnd = 0);

private:
    // Closes the source; on failure the message failId (1415 when 0), `temp` deleted and false;
    // else the document marked modified.
    bool Finish(bool failed, const QString& temp, int failId = 0);
    // `file` queued as a Paste Over of [start, end), named in the history by `label` (the
    // command the user gave; "Paste Over" when empty), and the source pane refreshed; on
    // failure as Finish.
    bool QueuePasteOver(const QString& file, uint32_t start, uint32_t end, const QString& label,
                        int failId = 0);
    // [start, end) of the edited stream in a new temp wave with the start of `wave` mixed into
    // the chosen channel only, as the in-place one-channel paste does: the other channel keeps
    // its exact bytes. Empty (nothing left behind) when it cannot be made.
    QString OneChannelPasteWave(const QString& wave, uint32_t start, uint32_t end);
    // [start, end) of the edited stream copied into `temp` and faded there in place, as the
    // in-place edit fades the recording (a one-channel switch keeps the other channel's exact
    // bytes). False when it failed or was stopped (g_bAbort set).
    bool FadeIntoTempWave(const QString& temp, uint32_t start, uint32_t end,
                          const FadeShape& shape);

    CWavorDoc& m_doc;       // its view, and its modified flag
    CWaveBuffer& m_source;  // the recording's buffer, reading through m_cutList
    CCutList m_cutList;     // outlives the document's source buffer, which reads it
    bool m_on = true;       // set by the document's first open
};
