// engine/codecs/RateConversion.h — CFormatConversion streams an open wave source into a new wave
// file of another rate and/or bit depth: samples are read in pieces, each channel passes through
// its own CSoxRate when the rate changes, and the destination buffer converts them to its bits with
// its dither. CWaveUtils::ConvertSampleRate and CWaveUtils::ChangeResolution run on it
// (the format conversion service, CodecSources.cpp).
#pragma once
#include "SoxRate.h"
#include "engine/WaveFormat.h"

#include <QString>

#include <memory>
#include <vector>

class CWaveBuffer;

class CFormatConversion {
public:
    // source: open for reading. newRate equal to the source's rate converts no rate.
    CFormatConversion(CWaveBuffer& source, const WAVEFORMATEX& output, int quality, int dither);
    ~CFormatConversion();

    // Runs the whole conversion into destination (created anew); the user is told of every
    // failure. Returns a CWaveUtils::ConvertResult.
    // Messages name the destination as shownName when one is given (the user's file that a
    // work file will replace).
    int Run(const QString& destination, int piece, const QString& shownName = QString());

    // The format a conversion writes: rate, bits, the source's channels; float for 32 bits when
    // asked. Block align is channels x bytes per sample in every case.
    static WAVEFORMATEX OutputFormat(const WAVEFORMATEX& source, int rate, int bits, bool float32);
    // Same file by clean absolute path (through symbolic links where both exist).
    static bool SameFile(const QString& a, const QString& b);

private:
    bool RateChanges() const;
    bool StartConverters();
    int ReadPiece(std::vector<int32_t>& samples, int maxSamples);
    bool Process(const std::vector<int32_t>& samples);
    bool Drain();
    bool WritePending(bool all);
    void CarryMarkers(const QString& destination) const;

    CWaveBuffer& m_source;
    WAVEFORMATEX m_in;
    WAVEFORMATEX m_out;
    int m_quality;
    int m_dither;
    std::unique_ptr<CWaveBuffer> m_destination;
    std::vector<std::unique_ptr<CSoxRate>> m_converters;  // one per channel
    std::vector<std::vector<int32_t>> m_pending;          // converted, not yet written
    std::vector<int32_t> m_channelIn;
    std::vector<int32_t> m_frames;
    std::vector<uint8_t> m_raw;
};
