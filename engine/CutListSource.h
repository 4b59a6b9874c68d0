// engine/CutListSource.h — what a sample buffer needs of the document's fast-edit cut list.
// The edit engine lives in the document layer; the engine sees it only through this interface,
// so no document header is included here. A buffer holds a pointer to one (not owned); with a
// null pointer the buffer has no fast edit. Byte positions count in the edited stream.
#pragma once
#include "WaveFormat.h"
#include "WaveMarker.h"

#include <QString>

#include <cstdint>
#include <memory>

class ICutListSource {
public:
    virtual ~ICutListSource() = default;

    // Opens the wave in fast edit (earlier edits restored when saved); 0 on success.
    virtual int Open(const QString& path, const WAVEFORMATEX& format, uint32_t dataBytes,
                     bool readOnly) = 0;
    virtual bool IsOpen() const = 0;
    // The recording's format while open; false when the list cannot tell.
    virtual bool GetFormat(WAVEFORMATEX&) const { return false; }
    // Closes and empties the list; step files and the saved edits stay only when keepFiles.
    virtual void Reset(bool keepFiles) = 0;
    virtual void ResetReadPosition() = 0;
    // Bytes of the edited stream from the current position; 0 at the end.
    virtual int64_t Read(void* dst, int64_t count) = 0;
    // origin 0 start, 1 current, 2 end; the new position, clamped at 0.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual int64_t GetLength() const = 0;
    // Closes the segment files that reading left open.
    virtual void CloseSourceFiles() = 0;
    // What follows has defaults that answer as a list that can do nothing (fails, no level).
    // Edit steps, each 0 or -1 (nothing added). The processed data comes from a wave file:
    // paste over replaces [start, end) by the file's first bytes; insert puts the whole file
    // at position; a filter edit replaces [start, end) by the file's data from offset; a
    // resizing edit replaces [start, end) by [offset, offset + newEnd - start) of the file; a
    // cut removes [start, end) (block-aligned bytes). A paste over or an insert is named in the
    // history by its label, the command the user gave (Mute, Insert Silence, ...); without one
    // it is a "Paste Over" or a "Paste Insert".
    virtual int AddCutEdit(uint32_t start, uint32_t end) = 0;
    virtual int AddPasteOverEdit(const QString&, uint32_t, uint32_t, const QString&) { return -1; }
    int AddPasteOverEdit(const QString& file, uint32_t start, uint32_t end)
    {
        return AddPasteOverEdit(file, start, end, QString());
    }
    virtual int AddInsertEdit(const QString&, uint32_t, const QString&) { return -1; }
    int AddInsertEdit(const QString& file, uint32_t position)
    {
        return AddInsertEdit(file, position, QString());
    }
    virtual int AddFilterEdit(const QString&, uint32_t, uint32_t, const QString&, uint32_t)
    {
        return -1;
    }
    virtual int AddResizingEdit(const QString&, uint32_t, uint32_t, uint32_t, const QString&,
                                uint32_t)
    {
        return -1;
    }

    // Levels: the stream shows the history up to the current step. A negative index selects
    // the newest, one past the end none. Discarding removes the steps from index on (never the
    // first, the recording itself; -1 the newest).
    virtual int GetEditIndex() const { return -1; }
    virtual void SelectEditLevel(int) {}
    virtual void DiscardEditsFrom(int) {}
    virtual void ShowEditHistory(bool) {}

    // The edited stream written into a wave; true when the whole stream was written.
    virtual bool RenderToFile(const QString&) { return false; }
    // The current step's markers (and its peak file); count untouched when no step is current.
    virtual bool SetMarkers(const WAVEMARKER*, int) { return false; }
    virtual void GetMarkers(WAVEMARKER*, int*) {}
    // Largest peak (x 256) of [start, end) from the steps' peak values.
    virtual int GetPeakMax(uint32_t, uint32_t) { return 0; }
    virtual void RebuildPeakFiles() {}

    // A copy that reads the same stream at the same level and never writes or deletes a file
    // (a play buffer reads it on its own thread while the document goes on editing).
    virtual std::unique_ptr<ICutListSource> CloneReadOnly() const { return nullptr; }
};
