// engine/WaveBuffer.h — CWaveBuffer, the block-wise sample buffer through which the program
// reads and writes audio. It stands over one source (IWaveSource: a WAV file, an MP3 or WMA
// decoder, a document's fast-edit cut list) and holds one work block of internal samples:
// signed 24-bit values in 32-bit words, interleaved (left then right). Before the block lies a
// history area, after it room for look-ahead and output that runs past the block end.
// Conversions to and from the file's format (8-bit unsigned, 16, 20, 24, 32-bit integer, 32-bit
// float) clip to the 24-bit range and may add dither.
//
// Layout for block length B and history length H (both in interleaved samples), n = B +
// min(B, H) + 4: the array holds 16 n samples, the block starts 8 min(B, H) samples in and ends
// B later; the raw buffer holds 16 n bytes. Results of opens and reads are the wave engine's
// codes (engine/WaveErrors.h): 0 success.
#pragma once
#include "CutListSource.h"
#include "RunGlobals.h"
#include "WaveFormat.h"
#include "WaveMarker.h"
#include "WaveSource.h"
#include "platform/riff/RiffFile.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

constexpr int32_t kSampleMax = 8388607;
constexpr int32_t kSampleMin = -8388608;

// Dither types of CWaveBuffer::SetDither.
enum DitherType : int {
    kDitherNone = 0,
    kDitherFlat = 1,
    kDitherTriangular = 2,
    kDitherShaped = 3
};

// Output modes: what CWaveBuffer::WriteSample does with a sample.
enum OutputMode : int {
    kOutputBlock = 0,      // store at the write pointer (may run past the block end)
    kOutputFile = 2,       // into the open WAV (buffered write); with no WAV as kOutputPlay
    kOutputLiveInput = 4,  // the live-input buffer, filled by the capture device
    kOutputPlay = 8,       // full blocks go to the transport (preview)
    kOutputLive = 10,      // live output: gated file output, then replay store or transport
};

// Data bytes written to one output file before WriteSample continues in "<name>_part<n>.wav".
constexpr uint32_t kOutputPartBytes = 2147000000u;

// Open modes of CWaveBuffer::OpenForWrite (combine one mode with kWriteUnbuffered).
enum WriteMode : int {
    kWriteAppend = 0,      // reuse a matching file, append after its data
    kWriteCreate = 1,      // always create (replaces the file)
    kWriteOverwrite = 2,   // reuse a matching file, overwrite from the start of its data
    kWriteUnbuffered = 4,  // flag: no I/O buffer
};

class CWaveFile;
class IBlockOutput;

// The members under "MP3 source", "AIFF", "WMA", "MP3 export" and "Compressed waves" are
// defined in the codec library (engine/codecs), which every program and test that calls them
// links; the engine core never calls them.
class CWaveBuffer {
public:
    CWaveBuffer(int blockLength, int historyLength);
    virtual ~CWaveBuffer();  // frees memory; does not close an open file (call Close first)
    CWaveBuffer(const CWaveBuffer&) = delete;
    CWaveBuffer& operator=(const CWaveBuffer&) = delete;

    // False when the sample array could not be allocated; every operation then fails (102).
    bool IsAllocated() const { return m_pArray != nullptr; }

    // Format ------------------------------------------------------------------------------
    // Tag in the low half of tagAndChannels, align in the low half of alignAndBits.
    void SetFormat(uint32_t tagAndChannels, uint32_t samplesPerSecond, uint32_t avgBytesPerSecond,
                   uint32_t alignAndBits);
    void SetFormat(const WAVEFORMATEX& format);  // same, from a record
    WAVEFORMATEX GetWaveFormat() const { return m_format; }
    int GetSampleRate() const { return int(m_format.nSamplesPerSec); }
    int GetChannels() const { return m_format.nChannels; }
    int GetAvgBytesPerSec() const { return int(m_format.nAvgBytesPerSec); }
    int GetBitsPerSample() const { return m_format.wBitsPerSample; }
    int GetBlockAlign() const { return m_format.nBlockAlign; }
    int GetFormatTag() const { return m_format.wFormatTag; }
    int GetBytesPerSample() const { return (m_format.wBitsPerSample + 7) / 8; }
    // Rounds byte positions down to the block align (end may be null).
    void AlignToBlock(uint32_t& start, uint32_t* end) const;

    // Sample array -------------------------------------------------------------------------
    int GetBlockLength() const { return m_blockLength; }
    int GetHistoryLength() const { return m_historyLength; }
    int32_t* GetArrayStart() const { return m_pArray; }
    int32_t* GetArrayLast() const { return m_pArrayLast; }
    int32_t* GetBlockStart() const { return m_pBlockStart; }
    int32_t* GetBlockEnd() const { return m_pBlockEnd; }
    int32_t* GetReadPointer() const { return m_pRead; }
    int32_t* GetWritePointer() const { return m_pWrite; }
    void SetReadPointer(int32_t* p) { m_pRead = p; }
    void SetWritePointer(int32_t* p) { m_pWrite = p; }
    uint8_t* GetRawBuffer() const { return m_pRaw; }
    int GetRawBufferBytes() const { return m_rawBytes; }
    void ResetReadPosition() { m_pRead = m_pBlockStart; }
    void ResetWritePosition() { m_pWrite = m_pBlockStart; }
    void ClearBlock();         // zeroes history area and block
    void ClearHistory(int n);  // zeroes the n samples before the block start

    // Block reading and output state (used by the block reader and the sample output).
    int GetOutputMode() const { return m_outputMode; }
    void SetOutputMode(int mode) { m_outputMode = mode; }
    void SetOverlapLength(int n) { m_overlap = n; }
    int GetOverlapLength() const { return m_overlap; }
    void SetLookahead(int n) { m_lookahead = n; }
    int GetLookahead() const { return m_lookahead; }
    bool IsFinalBlock() const { return m_finalBlock != 0; }
    void SetFinalBlock(bool final) { m_finalBlock = final ? 1 : 0; }
    int GetPartCounter() const { return m_partCounter; }
    void SetPartCounter(int n) { m_partCounter = n; }
    uint32_t GetBytesWritten() const { return m_bytesWritten; }
    void SetBytesWritten(uint32_t n) { m_bytesWritten = n; }

    // Block reading (run position in g_nSelStart, g_nSelEnd, g_nProcessPos) ------------------
    // Reads the next block of the processing range: the overlap samples before the old write
    // pointer become the history before the block start, then block length + look-ahead
    // samples are read from the source (the look-ahead is read again as the start of the next
    // block). The block is block start .. write pointer; the final-block flag is set on the
    // block that reaches the range end or the end of the source. At the range end it starts
    // again at g_nSelStart while loop preview is on and the transport plays. In live mode it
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
    // Data bytes per output file before the continuation (kOutputPartBytes by default).
    void SetPartLimit(uint32_t bytes) { m_partLimit = bytes; }
    uint32_t GetPartLimit() const { return m_partLimit; }

    // Clipping -----------------------------------------------------------------------------
    void EnableClipping(bool enable) { m_clipping = enable; }
    int32_t GetClipMax() const { return m_clipMax; }
    int32_t GetClipMin() const { return m_clipMin; }
    int32_t ClipSample(int32_t s) const;  // clamps (and raises g_bClipFlag) while enabled
    static bool TakeClipFlag();           // whether g_bClipFlag was set; clears it

    // Conversions --------------------------------------------------------------------------
    // Converts raw bytes in the buffer's format into the array at block start + sampleIndex,
    // bounded so that it never runs past the array; read pointer := block start, write
    // pointer := behind the converted samples. Returns the byte count converted.
    int LoadRaw(const uint8_t* raw, int byteCount, int sampleIndex);
    // Internal samples to byteCount bytes of the given format, starting at
    // samples[byteIndex / output bytes per sample], with the buffer's dither. 24-bit dithered
    // output writes the dithered value back into samples.
    void SamplesToRaw(uint8_t* dst, int byteCount, int byteIndex, int bitsPerSample,
                      int32_t* samples, int formatTag);
    // Live input: the capture thread hands over raw bytes in the buffer's format; the block
    // reader (GUI thread) takes them a block at a time and converts them itself, so the two
    // threads share nothing but this locked queue. At most kLiveInputBlocks blocks wait; past
    // that the oldest frames are dropped. ClearLiveInput empties the queue (a new live run).
    static constexpr int kLiveInputBlocks = 32;
    void PushLiveInput(const uint8_t* raw, int byteCount);
    void ClearLiveInput();
    // From the block start, at most 4 x block length bytes, in format (or the buffer's own).
    void StoreRawAt(uint8_t* dst, int byteCount, int byteIndex, const WAVEFORMATEX* format);
    void StoreRaw(uint8_t* dst, int byteCount, const WAVEFORMATEX* format);

    // Dither -------------------------------------------------------------------------------
    void SetDither(int type);  // DitherType; seeds the dither's random generator
    int GetDither() const { return m_ditherType; }
    int32_t DitherSample(int32_t s, int bitsPerSample);  // s + dither, clipped

    // Peaks and order of raw bytes in the buffer's format ------------------------------------
    // Largest magnitude per channel on the 24-bit scale (mono feeds only left).
    void ScanPeaks(const uint8_t* raw, int byteCount, int& leftPeak, int& rightPeak) const;
    void ReverseFrames(uint8_t* raw, int byteCount) const;  // frame order reversed

    // Source access ------------------------------------------------------------------------
    // "wav" opens the WAV (read-write unless readOnly); other types open the source the source
    // table gives them (WaveSource.h: an MPEG audio file as 16-bit PCM through our own decoder,
    // a WMA file as 16-bit PCM through OpenWma, not quiet); any other extension 104. In fast
    // edit the cut list takes over the reading.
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
    bool IsFileOpen() const;  // the file is open (a WAV or a decoder; not the cut list alone)

    // Writing ------------------------------------------------------------------------------
    // WriteMode; format is replaced by the file's own when an existing file is reused.
    // 0, 104 (not a WAV, or channels or rate differ), 108, or 115 when another buffer of this
    // process is reading the file (it would change under the reader).
    int OpenForWrite(const QString& path, WAVEFORMATEX& format, int mode);
    int BeginBufferedWrite();        // ~8 KB I/O buffer of whole frames; 0 or 108
    int PutSample16(int16_t value);  // 1 to continue, 0 on failure or stop request
    // riff::kDirty in bufferFlags writes the last partial buffer; in dataFlags (for a reused
    // file) rewrites the data and RIFF sizes. 0 or 108.
    int FinishWrite(unsigned bufferFlags, unsigned dataFlags);
    int CloseChunks(unsigned flags);  // after unbuffered writes; 0 or 108
    // Writers refuse (write nothing, fail) bytes that would take the file past 4 GB - 2, the
    // most a RIFF size can count, and tell the user once per file.
    int WriteRaw(const void* bytes, int count);     // bytes written
    int WriteBlock(int byteCount);                  // block samples converted and written
    int WriteSamples(int32_t* samples, int count);  // converted (dithered) and written
    int WriteSilence(double seconds);               // 1 done, 0 failed
    // Removes [start, end) (bytes, rounded down to the block align) from the buffer's own WAV
    // in place (in fast edit: a cut step). 1 done, 0 failed (the user was told).
    int CutRange(uint32_t start, uint32_t end);

    void Close();  // closes the source; does not finish chunks
    void SetFileName(const QString& path);
    QString GetFileName() const { return m_fileName; }
    QString GetPeakFileName() const;

    // MP3 source (WaveBufferMp3.cpp) ---------------------------------------------------------
    // Opens an MPEG audio file (Layers I-III, MPEG-1/2/2.5) as 16-bit PCM at its own rate and
    // channels, with an estimated data length. 0, 103 (no decodable first frame), 113 (the file
    // cannot be opened). Reads, seeks and the position then go through the decoder.
    int OpenMp3(const QString& path);
    // Up to length bytes of PCM: the bytes delivered, 0 at the end or when no MP3 is open, -1
    // when the file cannot be read.
    int ReadMp3Pcm(void* dst, int length);
    void CloseMp3();
    bool IsMp3Source() const;
    // Moves an open file past leading ID3v2 tags (any version); true when one was skipped.
    static bool SkipId3v2Tag(std::FILE* file);
    // File size, channels, first frame's bit rate (bits/s), bits per sample (16) and the
    // estimated seconds less one; null outs are not wanted. 0, or -1 (outs untouched).
    static int GetMp3Info(const QString& path, int64_t* fileSize, int* channels, int* bitrate,
                          int* bitsPerSample, double* seconds);
    // Decodes the whole MP3 into a new PCM WAV, written through this buffer. An existing
    // destination gets a numbered name; one that cannot be created moves into the temp folder
    // (destination receives the name written). Progress: progressBase x 100 + percent. 0, or
    // -1 on failure or when stopped (g_bAbort; the WAV then holds what was decoded).
    int ConvertMp3ToWave(const QString& source, QString& destination, int progressBase);

    // AIFF (WaveBufferAiff.cpp) ---------------------------------------------------------------
    // Decodes an AIFF file into a new PCM WAV written through this buffer. An existing
    // destination gets a numbered name; one that cannot be created moves into the temp folder
    // (destination receives the name written). Progress: progressBase x 100 + percent. 0, or
    // -1 when the source does not parse or a write fails.
    int ConvertAiffToWave(const QString& source, QString& destination, int progressBase);
    // Exports the buffer's own file (any source it reads) to a new AIFF; 32-bit and float
    // sources become 24-bit. 0 done; 1 stopped (g_bAbort; a valid shorter AIFF remains); -1
    // when the source cannot be read, the destination is the source or cannot be written.
    // Every failure is told; a write failure names shownName (the destination when empty)
    // with the system's cause.
    int ConvertToAiff(const QString& destination, int unused, const QString& shownName = QString());
    // File size, channels, rate and optionally bits and seconds of an AIFF file. 0, or -1
    // when it cannot be opened or does not parse (outs untouched).
    static int GetAiffInfo(const QString& path, uint32_t& bytes, int& channels, int& rate,
                           int* bits, double* seconds);

    // WMA (WaveBufferWma.cpp) ---------------------------------------------------------------
    // Opens a WMA (ASF) file as 16-bit PCM at its own rate and channels; the data length comes
    // from the header's duration (or the bit rate). Reads then go through the decoder; seeks
    // do not move. 0; 5 rights-protected (refused); 1 any other failure (several audio
    // streams are always reported, a stream without a wave format unless quiet).
    int OpenWma(const QString& path, bool quiet);
    // Up to count bytes of PCM: the bytes delivered (fewer only at the end); 0 without a WMA.
    int ReadWmaPcm(void* dst, int count);
    int CloseWma();  // 0
    bool IsWmaSource() const;
    // PCM length in bytes, channels, rate, bits and optionally seconds of a WMA file: 0, 5 or
    // 1 as OpenWma (quiet); outs written only on success.
    static int GetWmaInfo(const QString& path, uint32_t& bytes, int& channels, int& rate, int& bits,
                          double* seconds);
    // Decodes a WMA into a new PCM WAV written through this buffer. An existing destination
    // gets a numbered name, one that cannot be created moves into the temp folder (destination
    // receives the name written). Progress: progressBase x 100 + percent. 0; 5 protected;
    // kConvertStopped (WaveErrors.h) when stopped (the WAV holds what was decoded); 1 any
    // other failure, the destination being the source included.
    int ConvertWmaToWave(const QString& source, QString& destination, int progressBase);
    // Encodes the buffer's own file (any source it reads) into a new WMA file with the
    // remembered codec and format (DSEncoder.h: RememberedWmaChoice), asking first through the
    // installed chooser when ask is set (Cancel keeps the remembered pair). Status-bar
    // progress progressBase x 100 + percent, at most every 100 ms. 0 done; kConvertStopped
    // when stopped (a valid shorter file remains); 1 on any failure (the encoder's text is
    // shown; message 229 when no WMA encoder exists).
    int WriteWmaFile(const QString& unused, const QString& destination, bool ask, int progressBase);

    // Video audio (codecs/AudioExtraction.cpp) -----------------------------------------------
    // The sound track of [start, stop) of a video (100 ns units) written through this buffer
    // as a wave, with the status-bar progress over the span and g_bRunActive set meanwhile
    // (cleared on every path). destination may come back changed. The extraction's result:
    // 0 written (also after a user stop), negative on failure.
    int ExtractVideoAudio(const QString& videoPath, QString& destination, int64_t start,
                          int64_t stop);

    // MP3 export through the encoder library interface (WaveBufferMp3Encode.cpp) ----------
    // Encodes a 44.1 kHz 16-bit wave file with CMp3StreamIO (encoder by "MP3EncoderType") into
    // a new destination. 0 done; kConvertStopped when stopped (the file holds what was encoded
    // and is closed properly); -1 when the source cannot be read or is not 44.1 kHz 16-bit
    // (message 1521), the destination is the source, or the encoder or a write fails. Every
    // failure is told; a file the encoder cannot write is named as shownName (the destination
    // when empty) with the system's cause.
    int EncodeMp3WithDll(const QString& source, const QString& destination, int bitRate, bool mono,
                         bool vbr, int vbrQuality, const QString& shownName = QString());

    // Compressed waves (WaveBufferCompressed.cpp) ------------------------------------------
    // Decodes a wave file of a compressed format (ADPCM, A-law, µ-law, GSM, MPEG ...) into a
    // new 16-bit PCM WAV of the source's rate and channels, written through this buffer. An
    // existing destination gets a numbered name, one that cannot be created moves into the
    // temp folder (destination receives the name written). Nothing past the data chunk is
    // decoded; a tail shorter than one codec block is dropped. 0 done; kConvertStopped when
    // stopped; 103/104 from CWaveIO::OpenAnyWave (nothing written); -1 when no decoder stands
    // behind the format, the destination is the source or a write fails.
    int ConvertCompressedToWave(const QString& source, QString& destination);

    // Fast edit ----------------------------------------------------------------------------
    void SetFastEdit(bool fastEdit) { m_fastEdit = fastEdit; }
    bool IsFastEdit() const { return m_fastEdit; }
    // The document's cut list (not owned, may be null: then there is no fast edit).
    void SetCutList(ICutListSource* cutList);
    ICutListSource* GetCutList() const { return m_cutList; }
    // The cut list's current step, -1 outside fast edit.
    int GetEditIndex() const;
    // Ends the fast-edit work on the file (keeping or deleting the step files); false
    // outside fast edit.
    bool ResetCutList(bool keepFiles);
    void SelectEditLevel(int index);   // fast edit only
    void DiscardEditsFrom(int index);  // fast edit only
    void ShowEditHistory(bool on);     // outside fast edit the listing is switched off
    bool RenderCutList(const QString& path);
    void RebuildEditPeaks();  // fast edit only

    // Edit steps (WaveBufferFastEdit.cpp). The results keep two senses that callers rely on:
    // InsertFile is true when done (outside fast edit the file is inserted into the buffer's
    // own WAV); AppendSegment (paste over), AddFilterEdit and AddResizingEdit are true when
    // the cut list FAILED, and false outside fast edit (nothing done). offset is the byte
    // offset in the file's data where the processed data begins.
    bool InsertFile(const QString& path, uint32_t position);
    bool AppendSegment(const QString& path, uint32_t start, uint32_t end);
    bool AddFilterEdit(const QString& path, uint32_t start, uint32_t end, const QString& label,
                       uint32_t offset);
    // The processed file's data length L gives the new range [start, start + L).
    bool AddResizingEdit(const QString& path, uint32_t start, uint32_t end, const QString& label,
                         uint32_t offset);

    // Peaks of the edited stream (fast edit); GetEditPeakMax is 0 outside fast edit.
    int ReadEditPeaks(void* out, int bytes);
    bool SeekEditPeaks(uint32_t peakOffset);
    int GetEditPeakMax(uint32_t start, uint32_t end);

    // Markers: the cut list's current step in fast edit, else the peak file of the buffer's
    // file. SetMarkers gives the writer's result; GetMarkers whether a table was read.
    bool SetMarkers(const WAVEMARKER* markers, int count);
    bool GetMarkers(WAVEMARKER* markers, int* count);
    // Positions scaled by the new format's bytes per second over the buffer's (truncated).
    void ScaleMarkerPositions(WAVEMARKER* markers, int count, const WAVEFORMATEX& newFormat) const;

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
    bool SourceIs(int fileType) const;  // the file's own source (not the cut list) is of the type
    // What reads go to: the cut list in fast edit, otherwise the file's source (may be null).
    IWaveSource* Source() const;
    // The WAV file being read or written (valid while m_wav is set).
    riff::RiffFile& File();
    riff::RiffChunk& RiffChunk();
    riff::RiffChunk& DataChunk();
    void LayOut();
    void ResetClipLimits();
    bool UsesCutList() const { return m_fastEdit && m_cutList; }
    int OpenSource(const QString& path, bool readOnly);
    void DropFile();  // closes the WAV handle (no chunk finishing) and forgets it as open
    int OpenCutList(bool readOnly);
    int ReuseForWrite(const QString& path, WAVEFORMATEX& format, int mode);
    int CreateForWrite(const QString& path, const WAVEFORMATEX& format);
    bool WriteSilentFrames(double frames);
    bool FitsInWave(int64_t bytes);
    bool AdvanceFileBuffer();
    void DitherToRaw(uint8_t* dst, int count, int bitsPerSample, int32_t* in);
    bool MoveTail(uint32_t start, uint32_t end, uint32_t length, std::vector<char>& transfer);
    bool ReadTrailer(uint32_t length, std::vector<char>& trailer);
    bool AppendTrailer(int64_t at, const std::vector<char>& trailer);
    int FailCut(int stringIdOrZero, const char* text);
    // Block reading and sample output.
    bool OutputPlaying() const;
    bool OutputLive() const;
    void CarryOverlap();
    int WaitForLiveBlock(int32_t*& historyCursor, int32_t*& sourceCursor);
    bool TakeLiveBlock(int bytes);
    int LoadRangeBlock(int32_t*& historyCursor, int32_t*& sourceCursor);
    int MaxLoadSamples() const;
    bool FileOutputOpen() const;
    int StoreInFile(int32_t s);
    int StoreRunInFile(const int32_t* samples, int count);  // how many were stored; -1 failed
    int StoreRunInBlock(const int32_t* samples, int count);  // WriteSampleRun without a wave
    bool StartNextPart();
    int HandOverLiveBlock();

    int m_outputMode = 0;
    int32_t* m_pRead = nullptr;
    int32_t* m_pWrite = nullptr;
    int32_t* m_pArray = nullptr;  // owned: 16 n samples
    int32_t* m_pBlockStart = nullptr;
    int32_t* m_pBlockEnd = nullptr;
    int32_t* m_pArrayLast = nullptr;
    uint8_t* m_pRaw = nullptr;  // owned: 16 n bytes
    int m_rawBytes = 0;
    int m_finalBlock = 0;
    // The file's source (a device's play thread reads it too): set, replaced, read, moved and
    // closed under m_sourceLock. In fast edit the reads go to the cut list's source instead.
    std::unique_ptr<IWaveSource> m_source;
    std::unique_ptr<IWaveSource> m_cutListSource;  // over m_cutList while one is set
    CWaveFile* m_wav = nullptr;    // m_source when it is a WAV file (writers and the cut)
    uint32_t m_fileDataBytes = 0;  // data bytes of the last WAV closed (the cut list's base)
    mutable std::recursive_mutex m_sourceLock;
    std::recursive_mutex m_bufferLock;  // OpenForRead and Close
    std::mutex m_liveLock;              // guards m_liveBytes
    std::vector<uint8_t> m_liveBytes;   // live input handed over by the capture thread
    int m_partCounter = 0;
    uint32_t m_bytesWritten = 0;
    QString m_fileName;
    bool m_fastEdit = false;
    bool m_readOnly = false;
    bool m_clipping = true;
    int m_ditherType = kDitherNone;
    double m_ditherState[10] = {};  // triangular: [0] previous r; shaped: a0 a1 a2 b1 b2 w1 w2
    int m_blockLength = 0;
    int m_historyLength = 0;
    int m_lookahead = 0;
    int m_overlap = 0;
    int32_t m_clipMax = kSampleMax;
    int32_t m_clipMin = kSampleMin;
    ICutListSource* m_cutList = nullptr;
    IBlockOutput* m_blockOutput = nullptr;
    WAVEFORMATEX m_format;
    riff::DirectBuffer m_fileBuffer;  // buffered write state
    bool m_unbuffered = false;
    QString m_writePath;               // the file OpenForWrite opened
    bool m_sizeLimitReported = false;  // the 4 GB limit was reported for that file
    uint32_t m_partLimit = kOutputPartBytes;
};
