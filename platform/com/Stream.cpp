// platform/com/Stream.cpp — memory and file streams.
#include "Stream.h"

#include "ComObject.h"

#include "platform/riff/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The largest file a stream reads: plug-in chains and their states are far smaller.
constexpr int64_t kMaxFileStreamBytes = int64_t(64) << 20;

class CMemoryStream final : public CComObjectCount, public IStream {
public:
    explicit CMemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    COM_OBJECT_IUNKNOWN(CMemoryStream, IStream)

    HRESULT Read(void* buffer, uint32_t bytes, uint32_t* read) override
    {
        const size_t n =
            m_position < m_bytes.size() ? std::min<size_t>(bytes, m_bytes.size() - m_position) : 0;
        if (n) std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        if (read) *read = uint32_t(n);
        return n == bytes ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, uint32_t bytes, uint32_t* written) override
    {
        if (m_position + bytes > m_bytes.size()) m_bytes.resize(m_position + bytes);
        if (bytes) std::memcpy(m_bytes.data() + m_position, buffer, bytes);
        m_position += bytes;
        if (written) *written = bytes;
        return S_OK;
    }
    HRESULT Seek(int64_t move, StreamSeek origin, uint64_t* position) override
    {
        const int64_t base = origin == STREAM_SEEK_SET   ? 0
                             : origin == STREAM_SEEK_CUR ? int64_t(m_position)
                                                         : int64_t(m_bytes.size());
        if (base + move < 0) return E_INVALIDARG;
        m_position = size_t(base + move);
        if (position) *position = m_position;
        return S_OK;
    }
    HRESULT Commit() override { return S_OK; }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

class CFileStream final : public CComObjectCount, public IStream {
public:
    CFileStream(int fd, std::string target, std::string temporary)
        : m_fd(fd), m_target(std::move(target)), m_temporary(std::move(temporary))
    {
    }
    ~CFileStream() override
    {
        if (m_fd >= 0) close(m_fd);
        if (!m_temporary.empty()) unlink(m_temporary.c_str());  // never committed
    }
    COM_OBJECT_IUNKNOWN(CFileStream, IStream)

    HRESULT Read(void* buffer, uint32_t bytes, uint32_t* read) override
    {
        size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, bytes - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return STG_E_READFAULT;
            if (n == 0) break;
            done += size_t(n);
        }
        if (read) *read = uint32_t(done);
        return done == bytes ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, uint32_t bytes, uint32_t* written) override
    {
        size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, bytes - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (written) *written = uint32_t(done);
                m_failed = true;
                return errno == ENOSPC || errno == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
            }
            done += size_t(n);
        }
        if (written) *written = uint32_t(done);
        return S_OK;
    }
    HRESULT Seek(int64_t move, StreamSeek origin, uint64_t* position) override
    {
        const int whence = origin == STREAM_SEEK_SET   ? SEEK_SET
                           : origin == STREAM_SEEK_CUR ? SEEK_CUR
                                                       : SEEK_END;
        const off_t at = lseek(m_fd, off_t(move), whence);
        if (at < 0) return E_INVALIDARG;
        if (position) *position = uint64_t(at);
        return S_OK;
    }
    HRESULT Commit() override
    {
        if (m_temporary.empty()) return S_OK;
        if (m_failed || fsync(m_fd) != 0) return STG_E_WRITEFAULT;
        if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return STG_E_WRITEFAULT;
        m_temporary.clear();
        return S_OK;
    }

private:
    int m_fd;
    std::string m_target, m_temporary;
    bool m_failed = false;
};

}  // namespace

IStream* CreateMemoryStream(const std::string& bytes)
{
    return new CMemoryStream(bytes);
}

std::string MemoryStreamBytes(IStream* stream)
{
    auto* memory = dynamic_cast<CMemoryStream*>(stream);
    return memory ? memory->Bytes() : std::string();
}

IStream* OpenFileStreamForRead(const std::string& path, HRESULT* hr)
{
    // Through the one opener of outside files: a chain named by the user may be a pipe or a
    // link to a device, which must fail here rather than hold the caller.
    const int fd = riff::OpenRegularFile(QFile::decodeName(path.c_str()), kMaxFileStreamBytes);
    if (fd < 0) {
        if (hr) *hr = STG_E_FILENOTFOUND;
        return nullptr;
    }
    if (hr) *hr = S_OK;
    return new CFileStream(fd, path, {});
}

IStream* CreateFileStreamForWrite(const std::string& path, HRESULT* hr)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        if (hr) *hr = STG_E_WRITEFAULT;
        return nullptr;
    }
    if (hr) *hr = S_OK;
    return new CFileStream(fd, path, temporary);
}

bool WriteStreamInt(IStream* stream, int32_t value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(uint32_t(value) >> (8 * i));
    uint32_t written = 0;
    return stream->Write(bytes, 4, &written) == S_OK && written == 4;
}

bool ReadStreamInt(IStream* stream, int32_t* value)
{
    uint8_t bytes[4];
    uint32_t read = 0;
    if (stream->Read(bytes, 4, &read) != S_OK || read != 4) return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[i]) << (8 * i);
    *value = int32_t(v);
    return true;
}

bool WriteStreamString(IStream* stream, const std::string& text)
{
    if (!WriteStreamInt(stream, int32_t(text.size()))) return false;
    uint32_t written = 0;
    return text.empty() || (stream->Write(text.data(), uint32_t(text.size()), &written) == S_OK &&
                            written == text.size());
}

bool ReadStreamString(IStream* stream, std::string* text, uint32_t maxBytes)
{
    int32_t length = 0;
    if (!ReadStreamInt(stream, &length) || length < 0 || uint32_t(length) > maxBytes) return false;
    text->assign(size_t(length), '\0');
    uint32_t read = 0;
    return length == 0 || (stream->Read(text->data(), uint32_t(length), &read) == S_OK &&
                           read == uint32_t(length));
}
