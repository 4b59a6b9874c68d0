// document/Undo.h — CUndo, the undo history of an audio document in source/destination mode.
// Before an edit changes a wave file in place the document records a step: the edit's kind, the
// file, the byte range [start, end) of the data and, except for inserts, a copy of those bytes
// in a temp wave. Undoing a step writes the old bytes back, removes an inserted range or puts a
// cut range back; the marker table of the pane is restored with it. Steps are held newest first
// (index 0), at most `depth` of them; the oldest goes (with its temp wave) when a push
// overflows. A step owns its temp wave: it is deleted whenever the step is freed.
// GUI thread only.
#pragma once
#include "engine/WaveMarker.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

class CWavorDoc;
class CWaveDisp;

// One recorded edit.
struct UNDOSTEP {
    int code = 0;
    int source = 1;  // 1: the document's source file (source pane), 0: its destination
    uint32_t start = 0;
    uint32_t end = 0;  // exclusive, absolute
    QString file;      // the edited wave
    QString copy;      // temp wave with the old bytes of [start, end); empty for inserts
    int channels = 1;
    int rate = 44100;
    int blockAlign = 2;
    // The pane's marker table before the edit, and as the edit left it (NoteEditDone). Undo
    // puts the first back when the table is still the second; otherwise it moves the markers
    // the way the edit's reverse moves them.
    std::vector<WAVEMARKER> markersBefore;
    std::vector<WAVEMARKER> markersAfter;
    bool markersNoted = false;
    // A cut moves the file's own cue points inside it to its start; its undo puts the chunks
    // after the data back as they were (kept only when they hold cue points).
    QByteArray chunksAfterData;
    bool chunksKept = false;
};

class CUndo {
public:
    // Edit codes.
    // clang-format off
    enum Code : int {
        kMute = 0, kLinearFade = 1, kLogFadeIn = 2, kLogFadeOut = 3,
        kPasteOver = 5, kPasteInsert = 6, kCut = 7, kGainChange = 8, kMix = 9, kCrossFade = 10,
    };
    static constexpr int kMaxDepth = 500;
    // clang-format on

    explicit CUndo(int depth);  // clamped to 1..kMaxDepth
    virtual ~CUndo();
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;

    // The document whose active view's active pane names the edited file and its markers.
    void SetOwner(CWavorDoc* owner) { m_owner = owner; }
    void SetDepth(int depth);  // clamped; steps beyond it go at once
    int GetDepth() const { return m_depth; }
    int GetCount() const { return int(m_steps.size()); }

    // Records a step for the active pane's file before an edit of [start, end). False (nothing
    // recorded) when the old bytes could not be saved or there is no view.
    bool Push(int code, uint32_t start, uint32_t end);
    // The edit of the newest step is done: its marker table as the edit left it.
    void NoteEditDone();
    // Restores step `index` in its file; the step stays. Its code, or -1 when there is no such
    // step or the restore failed (the file is then as it was before the attempt). start and end
    // receive the step's range when given, also on a failed restore.
    int Undo(int index, uint32_t* start = nullptr, uint32_t* end = nullptr);
    // Frees a step and its temp wave: 1, or -1 when the history is empty. An index past the
    // oldest frees nothing and answers 1.
    int RemoveStep(int index);
    // The step's source flag; 1 when there is no such step.
    int IsSourceStep(int index) const;
    const UNDOSTEP* Step(int index) const;
    // The menu text: "[Undo Source: |Undo Dest: ]<action> <start>-<end>".
    QString Describe(int index, bool withPrefix) const;
    static QString GetActionText(int code);
    // "MM:SS.mmm", or "H:MM:SS.mmm" from one hour, of a byte position of a wave.
    static QString PositionText(uint32_t position, int rate, int blockAlign);
    void Clear();

private:
    CWaveDisp* PaneOf(const UNDOSTEP& step) const;
    bool RestoreBytes(const UNDOSTEP& step) const;
    void RestoreMarkers(const UNDOSTEP& step) const;
    static void FreeStep(UNDOSTEP& step);

    CWavorDoc* m_owner = nullptr;
    int m_depth = 10;
    std::deque<UNDOSTEP> m_steps;  // front = newest
};
