// engine/WaveBuffer.h — CWaveBuffer, the block-wise sample buffer through which the program
// reads and writes audio. It stands over one source (IWaveSource): the file's own, a WAV file or
// an MP3 or WMA decoder, which a CFileSourceSlot keeps with its lock, or in fast edit the
// document's cut list, which CFastEdit holds. It is one work block of internal samples
// (CSampleBlock: the sample array with its history and look-ahead, the format, conversions and
// dither) and writes its output file through a CWaveWriter. Results of opens and reads are the
// wave engine's codes (engine/WaveErrors.h): 0 success.
#pragma once
#include "FastEdit.h"
#include "FileSourceSlot.h"
#include "LiveInputQueue.h"
#include "PumpPace.h"
#include "RunGlobals.h"
#include "SampleBlock.h"
#include "WaveFormat.h"
#include "WaveMarker.h"
#include "WaveSource.h"
#include "WaveWriter.h"
#include "platform/riff/RiffFile.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

// Output modes: what CWaveBuffer::WriteSample does with a sample.
enum OutputMode : int {
    kOutputBlock = 0,      // store at the write pointer (may run past the block end)
    kOutputFile = 2,       // into the open WAV (buffered write); with no WAV as kOutputPlay
    kOutputLiveInput = 4,  // the live-input buffer, filled by the capture device
    kOutputPlay = 8,       // full blocks go to the transport (preview)
    kOutputLive = 10,      // live output: gated file output, then replay store or transport
};

class CRunProgress;
class CWaveFile;
class IBlockOutput;

// What the codec library does with a buffer (MP3 and WMA sources, conversions, exports) lies in
// engine/codecs/WaveBufferCodecs.h.
class CWaveBuffer : public CSampleBlock {
public:
    CWaveBuffer(int blockLength, int historyLength);
    ~CWaveBuffer() override;  // does not close an open file (call Close first)

    // Output state (used by the block reader and the sample output).
    int GetOutputMode() const { return m_outputMode; }
    void SetOutputMode(int mode) { m_outputMode = mode; }

    // Block reading ----------------------------------------------------------------------------
    // The processing range (bytes of the source's data, end exclusive) the block reader reads,
    // and its position; SetBlockRange puts the position at start. The position is also told to
    // the run's progress attached here (not owned; null: none), which the progress displays
    // follow.
    void SetBlockRange(uint32_t start, uint32_t end);
    void SetRunProgress(CRunProgress* progress) { m_runProgress = progress; }
    uint32_t BlockRangeStart() const { return m_rangeStart; }
    uint32_t BlockRangeEnd() const { return m_rangeEnd; }
    uint32_t BlockPosition() const { return m_blockPosition; }
    // Reads the next block of the processing range: the overlap samples before the old write
    // pointer become the history before the block start, then block length + look-ahead
    // samples are read from the source (the look-ahead is read again as the start of the next
    // block). The block is block start .. write pointer; the final-block flag is set on the
    // block that reaches the range end or the end of the source. At the range end it starts
    // again at the range start while loop preview is on and the transport plays. In live mode it
    // waits for the capture side to fill the block. historyCursor := block start,
    // sourceCursor := write pointer. 0 when a block is ready; nonzero (1 or g_bAbort) when
    // the run must stop: range end, end of data, read failure, stop request.
    int ReadNextBlock(int32_t*& historyCursor, int32_t*& sourceCursor);
    // Sets overlap and look-ahead, then ReadNextBlock.
    int ReadNextBlockWith(int overlap, int lookahead, int32_t*& historyCursor,
                          int32_t*& sourceCursor);
    // Output mode 0 only: the overlap samples before the write pointer become the history,
    // read and write pointers := block start (one stage's output becomes the next's input).
    int KeepOverlap();
    // Reads the overlap samples before the source position again into the block start (write
    // pointer behind them); the position ends where it began. False on success, true when the
    // source cannot seek back or read.
    bool StepBackOverlap();

    // Sample output --------------------------------------------------------------------------
    // Disposes of one output sample according to the output mode (OutputMode): into the
    // open WAV (continuing in "<name>_part<n>.wav", created anew, past the part limit), into
    // the block, or full blocks to the transport or the live replay store. Nonzero to go on;
    // 0 on a write, continuation or hand-over failure; after a stop request it writes nothing
    // and returns g_bAbort.
    int WriteSample(int32_t s);
    // WriteSample for count samples in turn, stopping at the first that fails (0); the same
    // bytes, clipping, hand-overs and continuation files, with the per-sample checks taken once
    // per run of samples that fit the file's I/O buffer or the block. 1 when all were disposed
    // of.
    int WriteSampleRun(const int32_t* samples, int count);

    // Live input: the capture thread hands over raw bytes in the buffer's format; the block
    // reader (GUI thread) takes them a block at a time and converts them itself, so the two
    // threads share nothing but this locked queue. At most kLiveInputBlocks blocks wait; past
    // that the oldest frames are dropped. ClearLiveInput empties the queue (a new live run).
    static constexpr int kLiveInputBlocks = 32;
    void PushLiveInput(const uint8_t* raw, int byteCount);
    void ClearLiveInput();

    // Source access ------------------------------------------------------------------------
    // "wav" opens the WAV (read-write unless readOnly); other types open the source the source
    // table gives them (WaveSource.h: an MPEG audio file as 16-bit PCM through our own decoder,
    // a WMA file as 16-bit PCM through codecs::OpenWma, not quiet); any other extension 104. In
    // fast edit the cut list takes over the reading.
    int OpenForRead(const QString& path, bool readOnly);
    int Reopen(bool readOnly) { return OpenForRead(m_fileName, readOnly); }
    int ReadRaw(void* dst, int byteCount);  // bytes read; 0 or -1 at the end or on failure
    int ReadBlock();                        // block length x bytes per sample raw into the block
    // Reads count samples' bytes and converts them to the block start (LoadRaw at index 0).
    int ReadSamples(int count);
    // Reads and converts count samples into out; the buffer's pointers stay.
    int ReadSamplesTo(int32_t* out, int count);
    // origin 0 from the data start, 1 current, 2 end; the source's new position or -1.
    int64_t Seek(int64_t offset, int origin);
    int64_t GetPosition() const;  // bytes from the data start
    uint32_t GetDataLength() const;
    // The file is open (a WAV or a decoder; not the cut list alone).
    bool IsFileOpen() const { return m_file.IsOpen(); }
    // The file's own source (not the cut list) with its lock, which every read, seek and
    // change of the source holds (FileSourceSlot.h).
    const CFileSourceSlot& FileSource() const { return m_file; }
    // The buffer reads source (the file at path) from now on, in the source's format.
    void UseSource(std::unique_ptr<IWaveSource> source, const QString& path);
    void DropFile();  // closes the file's source (no chunk finishing) and forgets it as open

    // Writing ------------------------------------------------------------------------------
    // The writer of the buffer's output file: byte counts, part limit and continuation files,
    // the buffered sample path (WaveWriter.h).
    CWaveWriter& Writer() { return m_writer; }
    // WriteMode; format is replaced by the file's own when an existing file is reused.
    // 0, 104 (not a WAV, or channels or rate differ), 108, or 115 when another buffer of this
    // process is reading the file (it would change under the reader).
    int OpenForWrite(const QString& path, WAVEFORMATEX& format, int mode);
    // The writer's calls for the buffer's format (CWaveWriter).
    int BeginBufferedWrite() { return m_writer.BeginBufferedWrite(m_format.nBlockAlign); }
    int FinishWrite(unsigned bufferFlags, unsigned dataFlags)
    {
        return m_writer.FinishWrite(bufferFlags, dataFlags);
    }
    int CloseChunks(unsigned flags) { return m_writer.CloseChunks(flags); }
    int WriteSizesSoFar() { return m_writer.WriteSizesSoFar(); }
    int WriteRaw(const void* bytes, int count) { return m_writer.WriteRaw(bytes, count); }
    int WriteSilence(double seconds) { return m_writer.WriteSilence(m_format, seconds); }
    int WriteBlock(int byteCount);                  // block samples converted and written
    int WriteSamples(int32_t* samples, int count);  // converted (dithered) and written

    void Close();  // closes the source; does not finish chunks
    void SetFileName(const QString& path);
    QString GetFileName() const { return m_fileName; }
    QString GetPeakFileName() const;

    // Fast edit: the switch, the document's cut list, edit steps, edit peaks and markers
    // (FastEdit.h). While fast edit is on with a cut list, reads go to the cut list.
    CFastEdit& Edits() { return m_edits; }
    const CFastEdit& Edits() const { return m_edits; }

    // Block output ---------------------------------------------------------------------------
    // Where full blocks go in preview and live output (kOutputPlay, kOutputLive), and whose
    // playing and live state the block reader follows: the transport, handed over by whoever
    // starts such a run. Not owned; null (the default) means none: output modes that need it
    // fail, and the block reader sees no playback and no live mode.
    void SetBlockOutput(IBlockOutput* output) { m_blockOutput = output; }
    IBlockOutput* GetBlockOutput() const { return m_blockOutput; }

private:
    // The source the buffer reads from now; replaces (and closes) the one before. A WAV opened
    // for reading (path given) is registered as open by this buffer.
    void SetSource(std::unique_ptr<IWaveSource> source, const QString& path);
    // What reads go to: the cut list in fast edit, otherwise the file's source (may be null).
    IWaveSource* Source() const;
    int OpenSource(const QString& path, bool readOnly);
    int OpenCutList(bool readOnly);
    // Block reading and sample output.
    void PumpBetweenBlocks();
    int WaitForLiveBlock(int32_t*& historyCursor, int32_t*& sourceCursor);
    int LoadRangeBlock(int32_t*& historyCursor, int32_t*& sourceCursor);
    bool FileOutputOpen() const;
    int StoreInFile(int32_t s);
    int StoreRunInFile(const int32_t* samples, int count);   // how many were stored; -1 failed
    int StoreRunInBlock(const int32_t* samples, int count);  // WriteSampleRun without a wave
    bool StartNextPart();
    int HandOverLiveBlock();
    void MoveBlockPosition(uint32_t position);  // and tells the run's progress

    int m_outputMode = 0;
    // The file's source; in fast edit the reads go to the cut list's source instead.
    CFileSourceSlot m_file;
    // Held by OpenForRead and Close. Recursive: an open can show a message (a fast-edit
    // session that cannot be read, CCutList::LoadSession), whose box turns the GUI thread's
    // event loop, and a queued call run there, the transport's Stop at the end of a playback,
    // closes its play buffer, which may be this one, on the same thread.
    std::recursive_mutex m_bufferLock;
    CLiveInputQueue m_liveInput;  // handed over by the capture thread
    QString m_fileName;
    bool m_readOnly = false;
    IBlockOutput* m_blockOutput = nullptr;
    uint32_t m_rangeStart = 0, m_rangeEnd = 0, m_blockPosition = 0;  // the block reader's
    CRunProgress* m_runProgress = nullptr;
    CPumpPace m_blockPump;  // how often the block reader lets the window system run
    CWaveWriter m_writer;   // attached to the file's WAV while it is open
    CFastEdit m_edits{*this};
};
