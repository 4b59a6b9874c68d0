// engine/codecs/WmaSource.h — a WMA (ASF) file as a wave source: 16-bit PCM at its own rate and
// channels through FFmpeg (WmaReader). The data length comes from the header's duration (or the
// bit rate); the source cannot seek (a seek reports the offset asked for and does not move),
// and yields no raw blocks.
#pragma once
#include "WmaReader.h"
#include "engine/WaveSource.h"

#include <memory>

class CWmaSource final : public IWaveSource {
public:
    // Null on failure, with 5 (rights-protected, refused) or 1 (any other failure) in result;
    // several audio streams are always reported to the user, a stream without a wave format
    // unless quiet.
    static std::unique_ptr<CWmaSource> Open(const QString& path, bool quiet, int& result);
    // Opens the reader and reports as Open does: 0, 1 or 5.
    static int OpenReader(WmaReader& reader, const QString& path, bool quiet);

    // IWaveSource
    WAVEFORMATEX Format() const override { return m_reader.Format(); }
    uint32_t DataLength() const override;  // whole frames within 32 bits
    int Read(void* dst, int byteCount) override { return m_reader.Read(dst, byteCount); }
    int64_t Seek(int64_t offset, int) override { return offset; }
    int64_t Position() const override { return int64_t(m_reader.Position()); }
    bool ReadsRawBlocks() const override { return false; }
    int FileType() const override;

private:
    WmaReader m_reader;
};
