// document/DocEditsFast.h — DocEditsFast, the fast-edit form of the document's edits
// (DocEdits.h): each works on the source pane's selection and hands its range (and the temp
// wave made for it) to the document's fast-edit part (DocFastEdit.h), which queues one edit in
// the source's cut list; the recording is not touched. GUI thread only.
#pragma once
#include "DocEdits.h"

class DocFastEdit;

class DocEditsFast final : public DocEdits {
public:
    DocEditsFast(CWavorDoc& doc, DocFastEdit& queue) : DocEdits(doc), m_queue(queue) {}

protected:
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

private:
    DocFastEdit& m_queue;  // the document's fast-edit part: the cut list the edits go into
};
