// platform/profile/ProfileWriteBatch.h — holds back the writing of the settings file while it
// lives: the values written meanwhile (on any thread) are stored at once, and read back by
// every reader, but written as one new file when the outermost batch ends, so that a change of
// many values (a Preferences OK, the program's exit, a window moved) is one write rather than
// one per value. Batches nest; keep one to a short scope on one thread. While one is open a
// write returns true when its value is stored: the file is written at the end. When it cannot
// be written then, every change the batch held is undone (the values read are the file's again,
// and the file stays as it was) and the failure is told through the ProfileSaveFailureHandler,
// as a single write's failure is.
#pragma once

class ProfileWriteBatch {
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();  // Commit(), unless called already
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

    // Ends the batch now. The outermost batch writes the file when its values changed: true when
    // the changes are on the disk (or there were none), false when they were undone (told).
    // An inner batch writes nothing and returns true: its changes stay stored, and the
    // outermost batch's result is theirs. Later calls return the first result.
    bool Commit();

private:
    bool m_open = true;
    bool m_result = true;
};
