// engine/WaveBufferOutput.cpp — CWaveBuffer::WriteSample, the one call through which a filter
// hands over its output, sample by sample. By the buffer's output mode the sample goes into the
// open WAV file (stored straight into the file's I/O buffer, continuing in "<name>_part<n>.wav"
// once a file holds the part limit), into the block, or the full block goes to the block output
// (the transport) for playback, or in live output to the live replay store when one is
// installed.
#include "WaveBuffer.h"

#include "BlockOutput.h"
#include "OpenWaveRegistry.h"
#include "SampleBytes.h"
#include "TransportServices.h"
#include "WaveErrors.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores a (clipped) internal sample as bytesPerSample little-endian bytes of the file format:
// float s / 8,388,607; 8 bits (s >> 16) + 128; 16 bits s >> 8; 20 and 24 bits the low three
// bytes; 32 bits s << 8; any other width the low 16 bits of s, the rest of the sample zero.
void PackSample(int32_t s, char* out, int bitsPerSample, int formatTag, int bytesPerSample)
{
    uint32_t value;
    int width;
    if (formatTag == kWaveFormatFloat) {
        const float f = float(double(s) / double(kSampleMax));
        std::memcpy(&value, &f, sizeof value);
        width = 4;
    } else if (bitsPerSample == 8) {
        value = uint32_t((s >> 16) + 128);
        width = 1;
    } else if (bitsPerSample == 16) {
        value = uint32_t(s >> 8);
        width = 2;
    } else if (bitsPerSample == 20 || bitsPerSample == 24) {
        value = uint32_t(s);
        width = 3;
    } else if (bitsPerSample == 32) {
        value = uint32_t(s) << 8;
        width = 4;
    } else {
        value = uint32_t(s) & 0xFFFF;
        width = 2;
    }
    for (int i = 0; i < bytesPerSample; ++i)
        out[i] = i < width ? char((value >> (8 * i)) & 0xFF) : 0;
}

}  // namespace

int CWaveBuffer::WriteSample(int32_t s)
{
    if (const int stop = g_bAbort) return stop;
    if (!IsAllocated()) return 0;
    const bool live = m_outputMode == kOutputLive;
    if (m_file.Wave()) {
        if (FileOutputOpen() && !StoreInFile(s)) return 0;
        if (!live) return g_bAbort ? 0 : 1;
        if (m_pWrite >= m_pBlockEnd) {
            if (!HandOverLiveBlock()) return 0;
            m_pRead = m_pWrite = m_pBlockStart;
        }
    } else if (m_outputMode != kOutputBlock && m_pWrite >= m_pBlockEnd) {
        if (!m_blockOutput || m_blockOutput->SubmitBlock(this, false) != TransportResult::Done)
            return 0;
        m_pRead = m_pWrite = m_pBlockStart;
    }
    if (m_pWrite > m_pArrayLast) return 0;  // the room after the block is used up
    *m_pWrite++ = ClipSample(s);
    return g_bAbort ? 0 : 1;
}

int CWaveBuffer::WriteSampleRun(const int32_t* samples, int count)
{
    int done = 0;
    if (IsAllocated() && !g_bAbort) {
        if (!m_file.Wave()) return StoreRunInBlock(samples, count);
        if (m_outputMode == kOutputFile) {
            done = StoreRunInFile(samples, count);
            if (done < 0) return 0;
            if (done == count) return g_bAbort ? 0 : 1;
        }
    }
    // Everything else (a stop already requested, live output, a continuation file, a wave
    // open for reading) sample by sample.
    for (; done < count; ++done)
        if (!WriteSample(samples[done])) return 0;
    return 1;
}

namespace {

// A run of samples clipped to [lo, hi] (raising g_bClipFlag) when clipping is on, then packed.
template <int Width, typename Pack>
void PackRun(const int32_t* in, int count, char* out, bool clipping, int32_t lo, int32_t hi,
             Pack pack)
{
    bool clipped = false;
    for (int i = 0; i < count; ++i) {
        int32_t s = in[i];
        if (clipping && (s > hi || s < lo)) {
            clipped = true;
            s = s > hi ? hi : lo;
        }
        pack(s, out + Width * i);
    }
    if (clipped) g_bClipFlag = 1;
}

}  // namespace

// WriteSample's path without a wave, for whole spans: the samples go into the block at the
// write pointer, clipped as ClipSample clips; outside block mode a full block is handed to the
// block output first. Block mode stops, as WriteSample does, where the room after the block
// ends. A stop that comes while a block is handed over ends the run after one more sample, as
// it ends WriteSample's next call; one that comes otherwise ends it after the span. Called with
// no stop requested.
int CWaveBuffer::StoreRunInBlock(const int32_t* samples, int count)
{
    const bool handsOver = m_outputMode != kOutputBlock;
    int done = 0;
    while (done < count) {
        int room;
        if (handsOver) {
            if (m_pWrite >= m_pBlockEnd) {
                if (!m_blockOutput ||
                    m_blockOutput->SubmitBlock(this, false) != TransportResult::Done)
                    return 0;
                m_pRead = m_pWrite = m_pBlockStart;
            }
            room = g_bAbort ? 1 : int(m_pBlockEnd - m_pWrite);
        } else {
            if (m_pWrite > m_pArrayLast) return 0;  // the room after the block is used up
            room = int(m_pArrayLast - m_pWrite) + 1;
        }
        const int n = std::min(room, count - done);
        if (m_clip.enabled) {
            PackRun<int(sizeof(int32_t))>(samples + done, n, reinterpret_cast<char*>(m_pWrite),
                                          true, m_clip.min, m_clip.max,
                                          [](int32_t s, char* p) { std::memcpy(p, &s, sizeof s); });
        } else {
            std::memcpy(m_pWrite, samples + done, size_t(n) * sizeof(int32_t));
        }
        m_pWrite += n;
        done += n;
        if (g_bAbort) return 0;
    }
    return 1;
}

// As many of the samples as fit the I/O buffer, buffer after buffer, while no continuation
// file is due (StoreInFile starts that). The count stored, or -1 when a write failed.
int CWaveBuffer::StoreRunInFile(const int32_t* samples, int count)
{
    const int bytesPerSample = GetBytesPerSample();
    riff::DirectBuffer& buffer = m_writer.Buffer();
    if (!buffer.begin || bytesPerSample == 0) return -1;  // no buffered write begun
    const int bits = GetBitsPerSample();
    const int tag = GetFormatTag();
    int done = 0;
    while (done < count) {
        if (buffer.end - buffer.next < bytesPerSample) {
            if (!m_writer.AdvanceBuffer()) return -1;
            if (buffer.end - buffer.next < bytesPerSample) return -1;
        }
        if (m_writer.IsPartFull()) break;
        const int room = int((buffer.end - buffer.next) / bytesPerSample);
        const int n = std::min(room, count - done);
        const int32_t* in = samples + done;
        char* out = buffer.next;
        const bool packed = tag != kWaveFormatFloat && ((bits == 16 && bytesPerSample == 2) ||
                                                        (bits == 24 && bytesPerSample == 3));
        if (packed) {
            if (PackIntRun(in, n, reinterpret_cast<uint8_t*>(out), bytesPerSample, m_clip.enabled,
                           m_clip.min, m_clip.max))
                g_bClipFlag = 1;
        } else {
            for (int i = 0; i < n; ++i)
                PackSample(ClipSample(in[i]), out + i * bytesPerSample, bits, tag, bytesPerSample);
        }
        buffer.next += n * bytesPerSample;
        done += n;
    }
    return done;
}

// File output is on in mode 2, and in live output while the transport's output-recording gate
// is open.
bool CWaveBuffer::FileOutputOpen() const
{
    if (m_outputMode == kOutputFile) return true;
    return m_outputMode == kOutputLive && m_blockOutput && m_blockOutput->IsOutputRecordingOpen();
}

// One sample into the file's I/O buffer, which goes to the file when it holds no room for
// another sample (so a part always ends on whole frames). Past the part limit the file is
// finished and the output continues in the next part. False on a write or open failure.
int CWaveBuffer::StoreInFile(int32_t s)
{
    const int bytesPerSample = GetBytesPerSample();
    riff::DirectBuffer& buffer = m_writer.Buffer();
    if (!buffer.begin || bytesPerSample == 0) return 0;  // no buffered write begun
    if (buffer.end - buffer.next < bytesPerSample) {
        if (!m_writer.AdvanceBuffer()) return 0;
        if (buffer.end - buffer.next < bytesPerSample) return 0;  // align < width
    }
    if (m_writer.IsPartFull() && !StartNextPart()) return 0;
    PackSample(ClipSample(s), buffer.next, GetBitsPerSample(), GetFormatTag(), bytesPerSample);
    buffer.next += bytesPerSample;
    return 1;
}

// Finishes the current file and continues in "<own file>_part<n>.wav" with n = part counter + 1,
// a new file in the same format (one left from an earlier run is replaced, never appended to;
// a file another buffer is reading is refused).
bool CWaveBuffer::StartNextPart()
{
    if (m_fileName.isEmpty()) return false;
    if (FinishWrite(riff::kDirty, 0) != kWaveOk) return false;
    DropFile();
    const QString name = m_writer.NextPartName(m_fileName);
    if (IsWaveOpenElsewhere(this, name)) return false;
    WAVEFORMATEX format = m_format;
    const int mode = kWriteCreate | (m_writer.IsUnbuffered() ? kWriteUnbuffered : 0);
    if (OpenForWrite(name, format, mode) != kWaveOk) return false;
    m_writer.CountPart();
    return BeginBufferedWrite() == kWaveOk;
}

// A full block of live output: into the live replay store when one is installed, which then
// plays its own block while it replays; otherwise (and when it does not replay) to the block
// output. False when the hand-over failed or was stopped, or no block output is set.
int CWaveBuffer::HandOverLiveBlock()
{
    if (!m_blockOutput) return 0;
    if (CFlashbackStore* store = m_blockOutput->GetFlashback()) {
        store->Store(this);
        if (store->IsActive()) return store->PlayBlock() ? 1 : 0;
    }
    return m_blockOutput->SubmitBlock(this, false) == TransportResult::Done ? 1 : 0;
}
