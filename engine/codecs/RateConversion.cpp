// engine/codecs/RateConversion.cpp — CFormatConversion.
#include "RateConversion.h"

#include "engine/PeakFile.h"
#include "engine/PumpPace.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/SampleBytes.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

CFormatConversion::CFormatConversion(CWaveBuffer& source, const WAVEFORMATEX& output, int quality,
                                     int dither)
    : m_source(source),
      m_in(source.GetWaveFormat()),
      m_out(output),
      m_quality(quality),
      m_dither(dither)
{
}

CFormatConversion::~CFormatConversion() = default;

WAVEFORMATEX CFormatConversion::OutputFormat(const WAVEFORMATEX& source, int rate, int bits,
                                             bool float32)
{
    WAVEFORMATEX out;
    out.wFormatTag = (bits == 32 && float32) ? kWaveFormatFloat : kWaveFormatPcm;
    out.nChannels = source.nChannels;
    out.nSamplesPerSec = uint32_t(rate);
    out.wBitsPerSample = uint16_t(bits);
    const int bytes = (bits + 7) / 8;
    out.nBlockAlign = uint16_t(bytes * source.nChannels);
    out.nAvgBytesPerSec = uint32_t(rate) * out.nBlockAlign;
    out.cbSize = 0;
    return out;
}

bool CFormatConversion::SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool CFormatConversion::RateChanges() const
{
    return m_in.nSamplesPerSec != m_out.nSamplesPerSec;
}

bool CFormatConversion::StartConverters()
{
    const int channels = m_in.nChannels;
    m_pending.assign(size_t(channels), {});
    m_converters.clear();
    if (!RateChanges()) return true;
    for (int c = 0; c < channels; ++c) {
        auto converter = std::make_unique<CSoxRate>();
        if (!converter->Start(m_in.nSamplesPerSec, m_out.nSamplesPerSec, m_quality)) return false;
        m_converters.push_back(std::move(converter));
    }
    return true;
}

// Reads up to maxSamples whole frames; the sample count read, 0 at the end, -1 on failure.
int CFormatConversion::ReadPiece(std::vector<int32_t>& samples, int maxSamples)
{
    const int bytesPerSample = (m_in.wBitsPerSample + 7) / 8;
    const int frameBytes = bytesPerSample * m_in.nChannels;
    const int bytes = std::max(maxSamples * bytesPerSample / frameBytes, 1) * frameBytes;
    m_raw.resize(size_t(bytes));
    const int got = m_source.ReadRaw(m_raw.data(), bytes);
    if (got < 0) return -1;
    const int whole = got - got % frameBytes;
    samples.resize(size_t(whole / bytesPerSample));
    if (whole == 0) return 0;
    RawToSamples(m_raw.data(), whole, m_in.wBitsPerSample, samples.data(), m_in.wFormatTag);
    return whole / bytesPerSample;
}

bool CFormatConversion::Process(const std::vector<int32_t>& samples)
{
    const size_t channels = m_pending.size();
    const size_t frames = samples.size() / channels;
    for (size_t c = 0; c < channels; ++c) {
        if (!RateChanges()) {
            for (size_t f = 0; f < frames; ++f) m_pending[c].push_back(samples[f * channels + c]);
            continue;
        }
        m_channelIn.resize(frames);
        for (size_t f = 0; f < frames; ++f) m_channelIn[f] = samples[f * channels + c];
        if (!m_converters[c]->Flow(m_channelIn.data(), frames, m_pending[c])) return false;
    }
    return true;
}

bool CFormatConversion::Drain()
{
    for (size_t c = 0; c < m_converters.size(); ++c)
        if (!m_converters[c]->Drain(m_pending[c])) return false;
    return true;
}

// Interleaves the frames every channel has produced and writes them; with `all` the channels'
// tails too (a channel that gave fewer contributes silence). False on a write failure.
bool CFormatConversion::WritePending(bool all)
{
    size_t frames = SIZE_MAX, longest = 0;
    for (const auto& channel : m_pending) {
        frames = std::min(frames, channel.size());
        longest = std::max(longest, channel.size());
    }
    if (all) frames = longest;
    if (frames == 0 || frames == SIZE_MAX) return true;
    const size_t channels = m_pending.size();
    m_frames.assign(frames * channels, 0);
    for (size_t c = 0; c < channels; ++c) {
        const size_t n = std::min(frames, m_pending[c].size());
        for (size_t f = 0; f < n; ++f) m_frames[f * channels + c] = m_pending[c][f];
        m_pending[c].erase(m_pending[c].begin(), m_pending[c].begin() + ptrdiff_t(n));
    }
    const int count = int(m_frames.size());
    const int bytes = count * m_destination->GetBytesPerSample();
    return m_destination->WriteSamples(m_frames.data(), count) == bytes;
}

void CFormatConversion::CarryMarkers(const QString& destination) const
{
    WAVEMARKER markers[kMaxWaveMarkers];
    int count = 0;
    CPeakFile peaks;
    const QString sourceName = m_source.GetFileName();
    if (!QFileInfo::exists(CWaveUtils::PeakFileNameOf(sourceName)) ||
        !peaks.ReadMarkers(sourceName, markers, &count) || count <= 0)
        return;
    count = std::min(count, kMaxWaveMarkers);
    const double scale = double(m_out.nAvgBytesPerSec) / double(std::max(m_in.nAvgBytesPerSec, 1u));
    for (int i = 0; i < count; ++i) {
        int64_t position = int64_t(double(markers[i].position) * scale);
        position -= position % std::max<int>(m_out.nBlockAlign, 1);
        markers[i].position = int32_t(std::clamp<int64_t>(position, 0, INT32_MAX));
    }
    CPeakFile().BuildFromWave(destination, 0, 0, markers, &count);
}

int CFormatConversion::Run(const QString& destination, int piece, const QString& shownName)
{
    CWaveUtils utils;
    const QString& named = shownName.isEmpty() ? destination : shownName;
    if (SameFile(m_source.GetFileName(), destination)) {
        ShowMessageId(kStringSameAsSource, Msg::Ok | Msg::IconError);
        return CWaveUtils::kConvertFailed;
    }
    m_destination = std::make_unique<CWaveBuffer>(piece, 0);
    if (!m_destination->IsAllocated()) {
        ShowMessageId(kStringNoMemory, Msg::Ok | Msg::IconWarning);
        return CWaveUtils::kConvertFailed;
    }
    // A new file always: an existing one is replaced, never reused with its old format.
    if (m_destination->OpenForWrite(destination, m_out, kWriteCreate | kWriteUnbuffered) !=
        kWaveOk) {
        utils.ReportError(kWaveErrWrite, named);
        return CWaveUtils::kConvertFailed;
    }
    m_destination->SetDither(m_dither);
    int result = CWaveUtils::kConvertDone;
    if (!StartConverters()) {
        ShowMessageId(kStringResampleFailed, Msg::Ok | Msg::IconWarning);
        result = CWaveUtils::kConvertFailed;
    }
    const int64_t total = std::max<int64_t>(m_source.GetDataLength(), 1);
    ShellBeginStatusProgress(0, total);
    g_bAbort = 0;
    CPumpPace pace;
    std::vector<int32_t> samples;
    bool written = true;
    int writeError = 0;  // errno of the write that failed
    if (result == CWaveUtils::kConvertDone && m_source.Seek(0, 0) < 0) {
        utils.ReportError(kWaveErrRead, m_source.GetFileName());
        result = CWaveUtils::kConvertFailed;
    }
    while (result == CWaveUtils::kConvertDone && !g_bAbort) {
        const int got = ReadPiece(samples, piece);
        if (got < 0) {
            utils.ReportError(kWaveErrRead, m_source.GetFileName());
            result = CWaveUtils::kConvertFailed;
        }
        if (got <= 0) break;
        if (!Process(samples)) {
            ShowMessageId(kStringResampleFailed, Msg::Ok | Msg::IconWarning);
            result = CWaveUtils::kConvertFailed;
            break;
        }
        if (!(written = WritePending(false))) {
            writeError = errno;
            break;
        }
        // Progress (and the chance to press Stop) after the first piece, then every 250 ms.
        if (pace.Due()) {
            ShellSetStatusProgress(std::max<int64_t>(m_source.GetPosition(), 0));
            PumpMessages();
        }
    }
    const bool stopped = g_bAbort != 0;
    // Drained also after a stop, so the shorter file still ends with what was read.
    if (written && result == CWaveUtils::kConvertDone && !Drain()) {
        ShowMessageId(kStringResampleFailed, Msg::Ok | Msg::IconWarning);
        result = CWaveUtils::kConvertFailed;
    }
    if (written && !(written = WritePending(true))) writeError = errno;
    const bool closed = m_destination->CloseChunks(riff::kDirty) == kWaveOk;
    if (written && !closed) writeError = errno;
    m_destination->Close();
    if (!written || !closed) {
        CWaveUtils().ReportWriteFailure(named, writeError);
        result = CWaveUtils::kConvertFailed;
    }
    ShellEndStatusProgress();
    if (result == CWaveUtils::kConvertFailed) return result;
    CarryMarkers(destination);
    return stopped ? CWaveUtils::kConvertStopped : CWaveUtils::kConvertDone;
}
