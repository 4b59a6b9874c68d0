// document/QueEdit.h — CQueEdit, one record of the fast-edit cut list: a queued edit of the
// history (what was done, where, with which file's data) or a segment of the edited stream (a
// byte range of one wave placed at a stream position). Serialised into the session file.
#pragma once
#include "engine/CutListEntry.h"
#include "engine/WaveFile.h"

#include <QString>

#include <memory>

class SessionWriter;
class SessionReader;

class CQueEdit : public CutListEntry {
public:
    // Edit kinds (history entries).
    enum Kind : int {
        kCut = 0,
        kPasteOver = 1,
        kPasteMix = 2,
        kPasteInsert = 3,
        kFilter = 4,
        kOpen = 5,
        kSave = 6,
        kResizing = 7,
    };

    CQueEdit() = default;
    CQueEdit(const CQueEdit& other);  // the data; never the open file
    CQueEdit& operator=(const CQueEdit& other);
    CQueEdit(CQueEdit&&) noexcept = default;
    CQueEdit& operator=(CQueEdit&&) noexcept = default;
    ~CQueEdit() = default;

    // "Cut", "Paste Over", ... the filter's name for kinds 4 and 7, "unknown" for others. A
    // paste over or insert that names its command (Mute, Bleep, Insert Silence ...) is shown by
    // that name; sessions written before such names read as the paste they are.
    QString GetKindText() const;

    // The entry's fields in the session file's order (file, name, data offset, start, end,
    // new end, offset, format, kind). Load returns false when the record is cut short.
    void Save(SessionWriter& out) const;
    bool Load(SessionReader& in);

    // Segments: the file being read (open while the segment is read).
    std::unique_ptr<CWaveFile> handle;
};
