// engine/FastEdit.h — CFastEdit, a buffer's fast-edit state: the switch and the document's cut
// list that the buffer reads through while it is on. Each edit step, the peaks of the edited
// stream and the markers go to the cut list in fast edit; outside it they work on the buffer's
// own file and its peak file, or do nothing. The buffer holds one (CWaveBuffer::Edits) and
// chooses its source by UsesCutList.
#pragma once
#include "CutListSource.h"
#include "WaveFormat.h"
#include "WaveMarker.h"
#include "WaveSource.h"

#include <QString>

#include <cstdint>
#include <memory>

class CWaveBuffer;

class CFastEdit {
public:
    explicit CFastEdit(CWaveBuffer& buffer) : m_buffer(buffer) {}
    CFastEdit(const CFastEdit&) = delete;
    CFastEdit& operator=(const CFastEdit&) = delete;

    void SetFastEdit(bool fastEdit) { m_fastEdit = fastEdit; }
    bool IsFastEdit() const { return m_fastEdit; }
    // The document's cut list (not owned, may be null: then there is no fast edit). Set under
    // the buffer's source lock: a device's play thread may be reading through it.
    void SetCutList(ICutListSource* cutList);
    ICutListSource* GetCutList() const { return m_cutList; }
    // Fast edit is on and a cut list is set: reads and edit steps go to the cut list.
    bool UsesCutList() const { return m_fastEdit && m_cutList; }
    // The cut list as a source in the buffer's format when it was set; null without one.
    IWaveSource* CutListSource() const { return m_cutListSource.get(); }

    // The cut list's current step, -1 outside fast edit.
    int GetEditIndex() const;
    // Ends the fast-edit work on the file (keeping or deleting the step files); false
    // outside fast edit.
    bool ResetCutList(bool keepFiles);
    void SelectEditLevel(int index);   // fast edit only
    void DiscardEditsFrom(int index);  // fast edit only
    void ShowEditHistory(bool on);     // outside fast edit the listing is switched off
    bool RenderCutList(const QString& path);
    void RebuildEditPeaks();  // fast edit only

    // Edit steps. The results keep two senses that callers rely on: InsertFile is true when
    // done (outside fast edit the file is inserted into the buffer's own WAV); AppendSegment
    // (paste over), AddFilterEdit and AddResizingEdit are true when the cut list FAILED, and
    // false outside fast edit (nothing done). offset is the byte offset in the file's data
    // where the processed data begins. A label names the step in the cut list's history
    // (ICutListSource::AddPasteOverEdit).
    bool InsertFile(const QString& path, uint32_t position, const QString& label = QString());
    bool AppendSegment(const QString& path, uint32_t start, uint32_t end,
                       const QString& label = QString());
    bool AddFilterEdit(const QString& path, uint32_t start, uint32_t end, const QString& label,
                       uint32_t offset);
    // The processed file's data length L gives the new range [start, start + L).
    bool AddResizingEdit(const QString& path, uint32_t start, uint32_t end, const QString& label,
                         uint32_t offset);
    // Removes [start, end) (bytes, rounded down to the block align): in fast edit a cut step,
    // otherwise from the buffer's own WAV in place (CutWaveInPlace). 1 done, 0 failed (the
    // user was told).
    int CutRange(uint32_t start, uint32_t end);

    // Peaks of the edited stream (fast edit); GetEditPeakMax is 0 outside fast edit.
    int ReadEditPeaks(void* out, int bytes);
    bool SeekEditPeaks(uint32_t peakOffset);
    int GetEditPeakMax(uint32_t start, uint32_t end);

    // Markers: the cut list's current step in fast edit, else the peak file of the buffer's
    // file. SetMarkers gives the writer's result; GetMarkers whether a table was read.
    bool SetMarkers(const WAVEMARKER* markers, int count);
    bool GetMarkers(WAVEMARKER* markers, int* count);
    // Positions scaled by the new format's bytes per second over the buffer's (truncated).
    void ScaleMarkerPositions(WAVEMARKER* markers, int count, const WAVEFORMATEX& newFormat) const;

private:
    CWaveBuffer& m_buffer;
    bool m_fastEdit = false;
    ICutListSource* m_cutList = nullptr;
    std::unique_ptr<IWaveSource> m_cutListSource;  // over m_cutList while one is set
};
