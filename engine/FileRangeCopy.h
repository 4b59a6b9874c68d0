// engine/FileRangeCopy.h — FileRangeCopy copies byte ranges of one open file to the current
// position of another. The system copies them itself (copy_file_range: the bytes never pass
// through the program) where both files allow it; where it refuses (files on two file systems,
// a file system or kernel without the call), the copy goes through a buffer instead, and so do
// the later ones from the same file system. One object per job; not shared between threads.
#pragma once
#include <cstdint>
#include <vector>

class FileRangeCopy {
public:
    // Copies `length` bytes of `in` from byte `offset` on to `out` at its position (which
    // moves past them). 0, or the errno of the failure; EIO when `in` ends first.
    int Copy(int in, int64_t offset, int out, int64_t length);
    // Reads `length` bytes of `in` at `offset` into `dst`. 0, errno, or EIO when `in` ends first.
    static int ReadAt(int in, int64_t offset, void* dst, int64_t length);
    // Writes all of `data` to `out` at its position. 0, or errno.
    static int Write(int out, const void* data, int64_t size);

private:
    int CopyThroughBuffer(int in, int64_t offset, int out, int64_t length);
    bool m_noSystemCall = false;      // the kernel has no copy_file_range
    std::vector<uint64_t> m_refused;  // devices of input files the system would not copy from
    std::vector<char> m_buffer;
};
