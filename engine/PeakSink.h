// engine/PeakSink.h — CPeakSink, the output of a peak build: the peak file opened either in
// place (a range rebuild patches it) or as a new file beside it that replaces it only when
// Finish succeeds. Collects int16 peak values and writes them little-endian, 4096 at a time.
// Write errors are remembered, not reported: Finish (or the caller) tells the user.
#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QFileDevice;
class WorkFile;

class CPeakSink {
public:
    static constexpr size_t kValuesPerWrite = 4096;

    CPeakSink();
    ~CPeakSink();  // an unfinished new file is abandoned
    CPeakSink(const CPeakSink&) = delete;
    CPeakSink& operator=(const CPeakSink&) = delete;

    bool Allocate();  // false when the value buffers cannot be had

    // A new file replaces the peak file as a hidden work file (WorkFiles.h) written to the disk
    // and renamed in when complete, which a killed process's next start removes; a folder that
    // refuses new files gets the peak file written directly. A peak file is never written
    // through a symbolic link: a new file replaces the link itself, and an in-place or direct
    // write refuses it.
    bool Open(const QString& name, bool inPlace);
    bool PermissionRefused() const;  // the last failure was a refused permission

    void WriteAt(int64_t offset, const QByteArray& bytes);
    void Seek(int64_t offset);
    void Append(int16_t value)
    {
        m_values.push_back(value);
        if (m_values.size() == kValuesPerWrite) Flush();
    }
    void Flush();
    uint64_t PeakBytesWritten() const { return m_written + 2 * m_values.size(); }

    // Writes what is left and closes; a new file replaces the old one only when all went well.
    bool Finish();
    void Abandon();  // closes; a new file is removed, an in-place file keeps what was written

private:
    // The peak file itself, opened with these flags: never a link, pipe or device.
    bool OpenExisting(const QString& name, int flags, QIODevice::OpenMode mode);

    std::unique_ptr<QFileDevice> m_file;
    std::unique_ptr<WorkFile> m_work;  // a new file (m_file over its descriptor), renamed in
    QString m_name;                    // the peak file
    std::vector<int16_t> m_values;
    std::vector<char> m_bytes;
    uint64_t m_written = 0;
    bool m_ok = true;
    int m_error = 0;  // errno of a failed open or replacement
};
