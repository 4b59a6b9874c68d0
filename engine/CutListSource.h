// engine/CutListSource.h — what a sample buffer needs of the document's fast-edit cut list.
// The edit engine lives in the document layer; the engine sees it only through this interface,
// so no document header is included here. A buffer holds a pointer to one (not owned); with a
// null pointer the buffer has no fast edit. Byte positions count in the edited stream.
#pragma once
#include "WaveFormat.h"

#include <QString>

#include <cstdint>

class ICutListSource {
public:
    virtual ~ICutListSource() = default;

    // Opens the wave in fast edit (earlier edits restored when saved); 0 on success.
    virtual int Open(const QString& path, const WAVEFORMATEX& format, uint32_t dataBytes,
                     bool readOnly) = 0;
    virtual bool IsOpen() const = 0;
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
    // Records a cut of [start, end) (block-aligned bytes) as an edit step; 0 or -1.
    virtual int AddCutEdit(uint32_t start, uint32_t end) = 0;
};
