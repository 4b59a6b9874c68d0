// document/DocEditsInPlace.h — DocEditsInPlace, the source/destination mode's form of the
// document's edits (DocEdits.h): each records its undo step in the document's history first and
// goes through the engine's range edits, which rebuild the file in a copy and rename it over the
// original, so a failure leaves the file (and the markers) as they were and drops the step
// again. Undo restores those steps (DocEditsInPlaceUndo.cpp). GUI thread only.
#pragma once
#include "DocEdits.h"

class DocEditsInPlace final : public DocEdits {
public:
    using DocEdits::DocEdits;

    // DocEdits' undo, over the document's history of steps.
    std::vector<UndoEntry> UndoEntries() const override;
    void UndoEntryChosen(unsigned id) override;
    void UndoLastEdit() override;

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
    bool FadeRange(EditTarget& target, const FadeShape& shape, const QString& label) override;
    bool PasteCrossfadeRange(EditTarget& target, const std::array<int, 4>& percent,
                             int curve) override;
    void ReverseRange(EditTarget& target) override;
    bool CopyPieceRange(const QString& file, const QString& piece, uint32_t start,
                        uint32_t end) override;
};
