// engine/WriteFailure.cpp — see WriteFailure.h.
#include "WriteFailure.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Enough to need fresh blocks on any file system, small enough to cost nothing.
constexpr size_t kTrialBytes = 64 * 1024;

// Whether a file of `size` bytes has reached the soft file-size limit (a write past it would
// raise SIGXFSZ, which must not be asked for).
bool AtSizeLimit(off_t size)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           rlim_t(size) + kTrialBytes > limit.rlim_cur;
}

}  // namespace

int WriteFailureCause(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (AtSizeLimit(st.st_size)) return EFBIG;
    const std::vector<char> zeros(kTrialBytes, 0);
    size_t done = 0;
    int error = 0;
    while (done < zeros.size() && error == 0) {
        const ssize_t written =
            ::pwrite(fd, zeros.data(), zeros.size() - done, st.st_size + off_t(done));
        if (written > 0)
            done += size_t(written);
        else if (written == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    if (done > 0) (void)::ftruncate(fd, st.st_size);
    return error;
}

int WriteFailureCause(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int cause = WriteFailureCause(fd);
    ::close(fd);
    return cause;
}
