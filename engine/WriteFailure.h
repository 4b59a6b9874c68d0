// engine/WriteFailure.h — why a file stopped taking bytes, asked of the file itself, for writers
// that end without the system's answer: an outside program that only returns an exit code, a
// copy loop that reports success or failure. The file is asked while it is still there (before
// a failed work file is removed).
#pragma once
#include <QString>

// The system's reason (an errno value) why no more bytes can be written at the end of the
// regular file open read-write as `fd`: EFBIG when the file already reaches the process's
// file-size limit; else the error of a trial write of a few kilobytes past its end, which is
// taken back at once (ENOSPC on a full disk, EDQUOT over a quota, EIO); 0 when that write goes
// through, so writing was not what failed.
int WriteFailureCause(int fd);
// The same for the file named by `path` (a regular file, never through a link); the reason it
// cannot be opened for writing when it cannot.
int WriteFailureCause(const QString& path);
