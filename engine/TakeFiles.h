// engine/TakeFiles.h — CTakeFiles, the files a recording goes into: the take (a wave buffer the
// capture device writes), continued in "%s_part%d.wav" files near the size limit, with the
// list of the take's files; and, in live feed-through, the switches and files for recording
// the input and the output (open only while the level trigger is, when it is on). The
// transport holds one (CWaveIO::Takes) and starts and stops the capture itself.
//
// Threads: the GUI thread opens the take and sets the switches and files; the capture device's
// thread continues the take (StartNextRecordPart) and asks whether input is recorded. The
// switches are atomics; the file list and the file names are guarded by a lock of its own,
// held only while they are read or changed.
#pragma once
#include "WaveFormat.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class CRecordTrigger;
class CTransportLinks;
class CWaveBuffer;

class CTakeFiles {
public:
    CTakeFiles(CTransportLinks& links, const CRecordTrigger& trigger);
    ~CTakeFiles();  // closes the take
    CTakeFiles(const CTakeFiles&) = delete;
    CTakeFiles& operator=(const CTakeFiles&) = delete;

    // Opens the take file (mode 0 append, 1 new take, which forgets the part list) in format;
    // live: the take goes to the input file (GetInputFileName) through the live input. The
    // buffer's write result (0 open).
    int OpenTake(const QString& path, const WAVEFORMATEX& format, int mode, bool live);
    // Leaves a valid (empty) take file behind rather than an open one.
    void AbandonTake();
    CWaveBuffer* GetRecordBuffer() const { return m_pRecordBuffer.get(); }
    // Continues the take in the next "%s_part%d.wav" file (called by the capture device past
    // kRecordPartBytes). False after telling the user.
    bool StartNextRecordPart();
    QString GetRecordedPartName(int index) const;  // empty when out of range
    int GetRecordedPartCount() const;
    void ClearRecordedParts();

    // Live feed-through switches and files.
    void EnableOutputRecording(bool on) { m_bRecordOutput.store(on); }
    void EnableInputRecording(bool on) { m_bRecordInput.store(on); }
    void SetInputFileName(const QString& path);
    void SetOutputFileName(const QString& path);
    QString GetInputFileName() const;
    QString GetOutputFileName() const;
    bool IsOutputRecordingOpen() const;  // gated by the trigger when it is on
    bool IsInputRecordingOpen() const;

private:
    CTransportLinks& m_links;
    const CRecordTrigger& m_trigger;
    // Made by the first OpenTake and never replaced, so the pointer needs no lock. The buffer is
    // the capture thread's while a capture runs; the GUI thread opens or abandons the take only
    // before the capture starts or after it stopped (CWaveIO::BeginRecordToFile, StopCapture).
    std::unique_ptr<CWaveBuffer> m_pRecordBuffer;
    std::atomic<int> m_nRecordMode{0};  // mode of the take: 0 append, 1 new take
    QStringList m_recordedParts;        // guarded by m_lock
    std::atomic<bool> m_bRecordOutput{false};
    std::atomic<bool> m_bRecordInput{false};
    QString m_strInputFile;   // guarded by m_lock
    QString m_strOutputFile;  // guarded by m_lock
    mutable std::mutex m_lock;
};
