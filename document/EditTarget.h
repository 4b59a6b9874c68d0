// document/EditTarget.h — what every in-place edit command of the document shares: the active
// pane with its file and buffer, the range aligned to whole frames, the undo guard (a step
// before the edit, or the user's leave to go on without one), and the pane's refresh.
#pragma once
#include "Undo.h"

#include "engine/WaveFormat.h"

#include <QString>

#include <cstdint>

class CWavorDoc;
class CWavorView;
class CWaveDisp;
class CWaveBuffer;

struct EditTarget {
    CWavorView* view = nullptr;
    CWaveDisp* pane = nullptr;
    CWaveBuffer* buffer = nullptr;
    QString file;
    bool source = true;
    uint32_t start = 0, end = 0;  // the selection, aligned down to whole frames

    // The active pane of the document's view; false without a view or a file, and, for an edit
    // that changes the file (forChange), when the file is read-only (the user is told).
    bool Take(CWavorDoc& doc, bool forChange = true);
    // The same for the source pane.
    bool TakeSource(CWavorDoc& doc);
    int BlockAlign() const;
    // A stereo pane under the left-only or right-only switch: the edit keeps the other channel.
    bool OneChannelOnly() const;
    uint32_t AlignDown(uint32_t bytes) const;
    // The end of `length` bytes written from the selection's start, held inside the selection
    // and aligned down to whole frames.
    uint32_t EndOfWrite(uint64_t length) const;
};

// The undo guard of an edit about to change [start, end) of the active pane's file.
class UndoGuard {
public:
    UndoGuard(CUndo& undo, int code, uint32_t start, uint32_t end);
    // False when the user chose not to go on without undo: the edit must not run.
    bool Proceed() const { return m_proceed; }
    // The edit finished: the step keeps the marker table the edit left.
    void Done();
    // The edit failed and left the file as it was: its step goes again.
    void Failed();

private:
    CUndo& m_undo;
    bool m_recorded = false;
    bool m_proceed = false;
};

// Wait cursor and "Please Wait..." for the lifetime of the object, then "Ready".
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// A format equal to the pane's wave (integer or float samples as the file has them), for the
// temp waves an edit writes into it.
WAVEFORMATEX PaneWaveFormat(const CWaveDisp& pane);
// Deletes a temp wave and its peak file; an empty name does nothing.
void RemoveWaveFiles(const QString& path);
// Refuses (message 61940, or 61945 on a read-only file system; true) a file that exists and
// cannot be written; false otherwise.
bool RefuseReadOnlyFile(const QString& path);
// Message 33002 ("Could not overwrite the file ...") for `target` with the system's text of
// `error`, the cause.
void ShowCannotReplace(const QString& target, int error);

// Ends an edit that kept the file's length. A failed one (done false) gives its undo step back
// and returns false; a finished one rebuilds the peaks of [peakStart, peakEnd), closes the undo
// step and redisplays the pane.
bool FinishInPlaceEdit(const EditTarget& target, UndoGuard& guard, bool done, uint32_t peakStart,
                       uint32_t peakEnd);
// The same, rebuilding the peaks of the pane's visible stretch.
bool FinishInPlaceEdit(const EditTarget& target, UndoGuard& guard, bool done);

// The pane shows the same stretch again (markers reloaded) and is redrawn.
void Redisplay(CWaveDisp& pane, uint32_t visibleEnd = 0);
// A command or branch whose engine or dialog part is still missing says so.
void TellNotAvailableYet(const QString& what);
