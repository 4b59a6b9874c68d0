// document/CutList.h — CCutList, the fast-edit cut list of a document's source buffer. Edits of
// a recording are queued as history entries (CQueEdit) instead of rewriting the wave; the
// segments derived from the history up to the current entry are byte ranges of the recording
// and of the edits' own wave files, and reading walks them, so the edited stream is heard and
// drawn while the recording stays untouched until it is rendered. The history is kept in a
// session file beside the recording (the object archive of SessionArchive.h) and survives
// closing the document.
//
// Positions are bytes of the edited stream in whole frames of the recording's format. Only the
// files a session made are ever deleted (waves in the program's temp folder and the
// recording's "_sesTmp" backup), never the recording or a file another buffer reads.
// GUI thread; a play buffer reads a read-only copy (CloneReadOnly) on its own thread.
#pragma once
#include "QueEdit.h"

#include "engine/CutListPeaks.h"
#include "engine/CutListSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class WorkFile;

class CCutList final : public ICutListSource, public ICutListPeaks {
public:
    CCutList() = default;
    ~CCutList() override;  // closes the segment files; deletes nothing
    CCutList(const CCutList&) = delete;
    CCutList& operator=(const CCutList&) = delete;

    // "MM:SS.ffff" or "HH:MM:SS.ffff" of a stream position.
    QString FormatTime(uint32_t position) const;

    // ICutListSource. Open resumes the recording's session (asking when its files are
    // missing: Yes recovers, No starts anew, Cancel opens nothing and gives -1), or starts a
    // new one; -1 also when an entry's peak values cannot be loaded.
    int Open(const QString& path, const WAVEFORMATEX& format, uint32_t dataBytes,
             bool readOnly) override;
    bool IsOpen() const override { return m_open; }
    bool GetFormat(WAVEFORMATEX& format) const override
    {
        format = m_format;
        return m_open;
    }
    void Reset(bool keepFiles) override;
    void ResetReadPosition() override;
    int64_t Read(void* dst, int64_t count) override;  // 0 at the end or on a file error
    int64_t Seek(int64_t offset, int origin) override;
    int64_t GetPosition() const override { return m_readPosition; }
    int64_t GetLength() const override { return m_totalLength; }
    void CloseSourceFiles() override;
    int AddCutEdit(uint32_t start, uint32_t end) override;
    using ICutListSource::AddInsertEdit;
    using ICutListSource::AddPasteOverEdit;
    int AddPasteOverEdit(const QString& file, uint32_t start, uint32_t end,
                         const QString& label) override;
    int AddInsertEdit(const QString& file, uint32_t position, const QString& label) override;
    int AddFilterEdit(const QString& file, uint32_t start, uint32_t end, const QString& name,
                      uint32_t offset) override;
    int AddResizingEdit(const QString& file, uint32_t start, uint32_t end, uint32_t newEnd,
                        const QString& name, uint32_t offset) override;
    int GetEditIndex() const override { return m_currentIndex; }
    void SelectEditLevel(int index) override;
    void DiscardEditsFrom(int index) override;
    void ShowEditHistory(bool on) override;
    // Writes the stream into a hidden work file beside the target, between the recording's
    // own chunks (its header's form, the chunks before and after its data, cue points moved
    // with their audio), and renames it in only when it is whole; rendering onto the
    // recording first gives the recording a second name, its "_sesTmp" backup, and points the
    // session at it; the recording's name holds the recording until the render replaces it.
    // The target's peak file then holds the stream's markers and no peaks (stale, see
    // CPeakFile::WriteMarkersForRebuild): the peaks are built when the wave is next shown. A
    // peak file that cannot be written is told once; the old one stays with its markers, and
    // the save stands.
    // False (after a message) when refused, stopped or failed: the target and the recording
    // are then as they were. A session that cannot be written to name the backup fails the
    // save before the recording is touched: a backup is always named by its session.
    bool RenderToFile(const QString& target) override;
    bool SetMarkers(const WAVEMARKER* markers, int count) override;
    void GetMarkers(WAVEMARKER* markers, int* count) override;
    int GetPeakMax(uint32_t start, uint32_t end) override;
    void RebuildPeakFiles() override;
    std::unique_ptr<ICutListSource> CloneReadOnly() const override;

    // ICutListPeaks: offsets in bytes of the stream's int16 peak values (whole left/right
    // pairs of 204-frame blocks).
    bool SeekPeaks(uint32_t peakOffset) override;
    int ReadPeaks(void* destination, int bytes) override;

    // Session file (CutListSession.cpp).
    // Writes the session; a failure is told once, until a session is written again.
    bool SaveSession();
    bool LoadSession();
    bool CheckSessionFiles() const;
    bool TruncateSession();
    QByteArray EncodeSession() const;
    bool DecodeSession(const QByteArray& bytes);
    // Reads the session file at `sessionPath` into this list, read-only (nothing it names is
    // touched): a look at another session. False when it is missing or does not read as one.
    bool ReadSessionFile(const QString& sessionPath);
    const std::vector<CQueEdit>& History() const { return m_history; }
    const std::vector<CQueEdit>& Segments() const { return m_segments; }
    QString GetSessionPath() const { return m_sessionPath; }
    // A free temp wave name for an edit's audio, recorded at once as this session's audio: a
    // start after a crash keeps it while the session names it and removes it once the session,
    // read then, no longer does. Empty when no name is free.
    QString MakeEditWaveName() const;
    QString GetOriginalPath() const { return m_originalPath; }
    WAVEFORMATEX GetFormat() const { return m_format; }
    bool IsReadOnly() const { return m_readOnly; }

private:
    static constexpr int kFramesPerPeak = 204;

    // Building the stream.
    void Rebuild();
    void ApplyEntry(const CQueEdit& entry);
    size_t SplitAt(uint32_t position);
    void ReplaceRange(uint32_t start, uint32_t end, const CQueEdit* source, uint32_t offset,
                      uint32_t length);
    void ClearSegments();
    void ClearHistory();
    void NewSession(const QString& path, const WAVEFORMATEX& format, uint32_t dataBytes);
    enum class Resume { Resumed, NewSession, Cancelled };
    Resume ResumeSession();
    Resume CancelResume();
    Resume DropSavedSession();
    bool LoadAllPeaks();
    int AddEdit(CQueEdit entry, bool loadPeaks);
    std::vector<CQueEdit> TakeEntriesFrom(int index);
    void DeleteEntryFiles(const std::vector<CQueEdit>& entries);
    int FindSegment(uint32_t position) const;  // -1 when no segment holds it
    bool OpenSegment(CQueEdit& segment, uint32_t position);
    // Files.
    bool IsSessionFile(const QString& file) const;
    bool IsNamedByHistory(const QString& file) const;
    void DeleteEntryFile(const QString& file);
    void DeleteSessionFiles();
    // The history reads `backup` wherever it read the recording, and the session is written;
    // false, without a word (the caller tells it), when the session could not be written (the
    // file on the disk is as it was).
    bool RepointOriginal(const QString& backup);
    // SaveSession without a word: false (*error the errno, 0 when there is nothing to write)
    // when the session was not written.
    bool WriteSession(int* error);
    void RenameSegmentFiles(const QString& from, const QString& to);
    bool EntryFileUsable(const CQueEdit& entry) const;
    void RefreshHistoryList();
    // Rendering (CutListRender.cpp).
    bool WriteStream(WorkFile& work);
    bool CopyStream(int out);
    static int64_t SegmentFileByte(const CQueEdit& segment, uint32_t position);
    uint32_t StreamFrameOf(uint32_t recordingFrame) const;
    bool KeepOriginalAside(QString& backup);
    void DropBackup(const QString& backup, bool sessionNamesBackup);
    // Tells that the render to target failed: a write error (errno) as such, else that the
    // new file could not be made (with the system's reason when known). False.
    bool RenderFailed(const QString& target, int writeError = 0, int createError = 0);
    int BytesPerSample() const { return (m_format.wBitsPerSample + 7) / 8; }
    uint32_t PeakOffsetOf(uint32_t position) const;

    int m_lastPeakMax = 0;
    int m_currentIndex = -1;
    int m_framesPerPeak = kFramesPerPeak;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_listing = false;
    bool m_toldSaveFailure = false;  // the user has heard that the session cannot be written
    uint32_t m_peakOffset = 0;
    int m_peakSegment = 0;
    int m_readSegment = 0;
    uint32_t m_readPosition = 0;
    WAVEFORMATEX m_format;
    uint32_t m_totalLength = 0;
    QString m_sessionPath;
    QString m_originalPath;
    std::vector<CQueEdit> m_segments;
    std::vector<CQueEdit> m_history;
};
