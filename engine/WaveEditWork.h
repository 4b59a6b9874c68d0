// engine/WaveEditWork.h — the work copy through which range edits change a wave file: the
// file is copied beside itself (same folder, so the final rename is atomic), the edit writes
// into the copy, and only a finished edit renames the copy over the file. A copy that is not
// committed is removed, so a failure at any point leaves the original as it was.
#pragma once
#include <QString>

class WaveEditWork {
public:
    explicit WaveEditWork(const QString& target);
    ~WaveEditWork();
    WaveEditWork(const WaveEditWork&) = delete;
    WaveEditWork& operator=(const WaveEditWork&) = delete;

    // Copies the target (when it exists and copyTarget is set) to a free name beside it;
    // without copyTarget the work file starts out missing, for an edit that writes the whole
    // file anew. False when the target is held open by a reader of this process other than
    // `owner` (the edit's own reader of the target) or the copy cannot be made (the user is
    // told).
    bool Prepare(const void* owner = nullptr, bool copyTarget = true);
    const QString& Path() const { return m_work; }
    // Renames the work copy over the target; false (work copy removed) when that fails.
    bool Commit();

private:
    QString m_target;
    QString m_work;
    bool m_committed = false;
};
