// document/DocFastEdit.h — DocFastEdit, the audio document's fast-edit (single-file) state and
// the fast-edit form of its edits (DocEdits.h): whether the document is in fast edit, the
// source's cut list (the queued edits over the untouched recording, its session and history)
// and each edit's part in that form. Each edit works on the source pane's selection, writes at
// most the processed range into a temp wave of its own and queues one edit in the cut list
// through the source buffer; the recording changes only when Save Source renders the edits into
// it. GUI thread only.
#pragma once
#include "CutList.h"
#include "DocEdits.h"
#include "FadeShape.h"

#include <QString>

#include <array>
#include <cstdint>

class CWavorDoc;
class CWaveBuffer;
class CWaveDisp;
struct EditTarget;

class DocFastEdit final : public DocEdits {
public:
    // `source` is the document's source buffer, the edited stream every edit reads and queues
    // into; it may be built after this part (only its address is kept here).
    DocFastEdit(CWavorDoc& doc, CWaveBuffer& source) : DocEdits(doc), m_source(source) {}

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

    // The source pane after the edited stream changed: its length, selection, markers, peaks.
    void RefreshSourcePane(uint32_t visibleEnd = 0);

    // DocEdits' undo: the popup's one entry and Undo Last Edit both drop the newest queued edit.
    std::vector<UndoEntry> UndoEntries() const override;
    void UndoEntryChosen(unsigned id) override;
    void UndoLastEdit() override;

protected:
    // The fast-edit form of each edit (DocFastEdit.cpp; the repairs, the pencil, the fade and
    // the crossfade in DocFastEditRepair.cpp). A failure shows its message (1415 unless another
    // is named), deletes the temp wave and leaves the modified flag as it was. The bleep's tone
    // wave becomes the edit's (or is mixed into one channel's copy and deleted). Each gives the
    // samples the in-place form gives.
    bool TakeSelection(EditTarget& target) override;
    bool CutRange(EditTarget& target) override;
    void PasteOverRange(EditTarget& target) override;
    void PasteInsertRange(EditTarget& target, uint32_t at, uint32_t selEnd) override;
    void PasteMixRange(EditTarget& target, int clipboardGain, int fileGain) override;
    void MuteRange(EditTarget& target) override;
    void InsertSilenceWave(EditTarget& target, const QString& silence, uint32_t position,
                           uint32_t length) override;
    void NormalizeRange(EditTarget& target, double targetDb, bool batch) override;
    void InterpolateRange(EditTarget& target, int method, int channel) override;
    void BleepRange(EditTarget& target, const QString& tone) override;
    void PencilStroke(EditTarget& target, CWaveDisp& pane, const QString& temp, uint32_t start,
                      uint32_t end, uint32_t visibleStart, uint32_t visibleEnd) override;
    QString MakeWorkWaveName() const override;
    bool FadeRange(EditTarget& target, const FadeShape& shape, const QString& label) override;
    bool PasteCrossfadeRange(EditTarget& target, const std::array<int, 4>& percent,
                             int curve) override;
    void ReverseRange(EditTarget& target) override;
    bool CopyPieceRange(const QString& file, const QString& piece, uint32_t start,
                        uint32_t end) override;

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

    CWaveBuffer& m_source;  // the recording's buffer, reading through m_cutList
    CCutList m_cutList;     // outlives the document's source buffer, which reads it
    bool m_on = true;       // set by the document's first open
};
