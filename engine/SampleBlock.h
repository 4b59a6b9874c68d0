// engine/SampleBlock.h — CSampleBlock, one work block of internal samples in the format of a
// wave: signed 24-bit values in 32-bit words, interleaved (left then right). Before the block
// lies a history area, after it room for look-ahead and output that runs past the block end; a
// raw byte buffer beside it holds file bytes on their way in or out. Conversions to the file's
// format (8-bit unsigned, 16, 20, 24, 32-bit integer, 32-bit float) clip to the 24-bit range
// and may add dither (SampleConversion.h).
//
// Layout for block length B and history length H (both in interleaved samples), n = B +
// min(B, H) + 4: the array holds 16 n samples, the block starts 8 min(B, H) samples in and ends
// B later; the raw buffer holds 16 n bytes.
#pragma once
#include "SampleConversion.h"
#include "WaveFormat.h"

#include <cstdint>

class CSampleBlock {
public:
    CSampleBlock(int blockLength, int historyLength);
    virtual ~CSampleBlock();  // frees the array and the raw buffer
    CSampleBlock(const CSampleBlock&) = delete;
    CSampleBlock& operator=(const CSampleBlock&) = delete;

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

    // History and look-ahead of the block reader.
    void SetOverlapLength(int n) { m_overlap = n; }
    int GetOverlapLength() const { return m_overlap; }
    void SetLookahead(int n) { m_lookahead = n; }
    int GetLookahead() const { return m_lookahead; }
    bool IsFinalBlock() const { return m_finalBlock != 0; }
    void SetFinalBlock(bool final) { m_finalBlock = final ? 1 : 0; }

    // Clipping -----------------------------------------------------------------------------
    void EnableClipping(bool enable) { m_clip.enabled = enable; }
    int32_t GetClipMax() const { return m_clip.max; }
    int32_t GetClipMin() const { return m_clip.min; }
    int32_t ClipSample(int32_t s) const { return m_clip.Apply(s); }  // and raises g_bClipFlag
    static bool TakeClipFlag();  // whether g_bClipFlag was set; clears it

    // Conversions --------------------------------------------------------------------------
    // Converts raw bytes in the block's format into the array at block start + sampleIndex,
    // bounded so that it never runs past the array; read pointer := block start, write
    // pointer := behind the converted samples. Returns the byte count converted.
    int LoadRaw(const uint8_t* raw, int byteCount, int sampleIndex);
    // Internal samples to byteCount bytes of the given format, starting at
    // samples[byteIndex / output bytes per sample], with the block's dither. 24-bit dithered
    // output writes the dithered value back into samples.
    void SamplesToRaw(uint8_t* dst, int byteCount, int byteIndex, int bitsPerSample,
                      int32_t* samples, int formatTag)
    {
        ::SamplesToRaw(dst, byteCount, byteIndex, bitsPerSample, samples, formatTag, m_dither,
                       m_clip);
    }
    // From the block start, at most 4 x block length bytes, in format (or the block's own).
    void StoreRawAt(uint8_t* dst, int byteCount, int byteIndex, const WAVEFORMATEX* format);
    void StoreRaw(uint8_t* dst, int byteCount, const WAVEFORMATEX* format)
    {
        StoreRawAt(dst, byteCount, 0, format);
    }

    // Dither -------------------------------------------------------------------------------
    void SetDither(int type) { ResetDither(m_dither, type, m_format); }  // DitherType
    int GetDither() const { return m_dither.type; }
    int32_t DitherSample(int32_t s, int bitsPerSample)  // s + dither, clipped
    {
        return ::DitherSample(m_dither, m_clip, s, bitsPerSample);
    }

    // Peaks and order of raw bytes in the block's format ------------------------------------
    // Largest magnitude per channel on the 24-bit scale (mono feeds only left).
    void ScanPeaks(const uint8_t* raw, int byteCount, int& leftPeak, int& rightPeak) const
    {
        ScanRawPeaks(m_format, raw, byteCount, leftPeak, rightPeak);
    }
    void ReverseFrames(uint8_t* raw, int byteCount) const  // frame order reversed
    {
        ReverseRawFrames(m_format.nBlockAlign, raw, byteCount);
    }

protected:
    void ResetClipLimits();
    // Samples one block read may bring in: what the raw buffer holds and LoadRaw converts.
    int MaxLoadSamples() const;
    // The overlap samples before the write pointer become the history before the block start.
    void CarryOverlap();

    int32_t* m_pRead = nullptr;
    int32_t* m_pWrite = nullptr;
    int32_t* m_pArray = nullptr;  // owned: 16 n samples
    int32_t* m_pBlockStart = nullptr;
    int32_t* m_pBlockEnd = nullptr;
    int32_t* m_pArrayLast = nullptr;
    uint8_t* m_pRaw = nullptr;  // owned: 16 n bytes
    int m_rawBytes = 0;
    int m_blockLength = 0;
    int m_historyLength = 0;
    int m_lookahead = 0;
    int m_overlap = 0;
    int m_finalBlock = 0;
    SampleClip m_clip;
    SampleDither m_dither;
    WAVEFORMATEX m_format;

private:
    void LayOut();
};
