// engine/codecs/Mp3StreamIO.cpp — CMp3StreamIO.
#include "Mp3StreamIO.h"

#include "Mp3EncoderProgram.h"
#include "engine/ShellServices.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEncoderTypeLame = 1;
constexpr int kEncoderTypeOgg = 2;

}  // namespace

CMp3StreamIO::~CMp3StreamIO()
{
    Abandon();
}

void CMp3StreamIO::Abandon()
{
    if (m_streamOpen && m_api) m_api->beCloseStream(m_stream);
    m_streamOpen = false;
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_work.Remove();
}

// The encoded bytes go to a work file beside the output, which replaces the output only when
// the whole stream is written: a full disk, an error or a killed program leave an earlier file
// of that name as it was.
// An output that is itself a work file (a caller's, which the caller puts in place when it is
// complete) is written as it is: a work file is never made for a work file.
bool CMp3StreamIO::OpenWorkFile(const QString& outputPath)
{
    m_intoCallersWork = IsWorkFileName(QFileInfo(outputPath).fileName());
    if (m_intoCallersWork) {
        const int fd = OpenOwnFile(outputPath, O_RDWR | O_TRUNC);
        m_file = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
        if (m_file) return true;
        const int error = errno;
        if (fd >= 0) ::close(fd);
        CWaveUtils().ReportWriteFailure(m_shownName, error);
        return false;
    }
    m_file = m_work.Create(outputPath) ? m_work.OpenStream() : nullptr;
    if (m_file) return true;
    const int error = m_work.Error() ? m_work.Error() : errno;
    m_work.Remove();
    CWaveUtils().ReportWriteFailure(m_shownName, error);
    return false;
}

bool CMp3StreamIO::LoadEncoder()
{
    m_bitRate = settings::kMp3DefBitRate.Read();
    if (m_bitRate < 32 || m_bitRate > 320) m_bitRate = settings::kMp3DefBitRate.defaultValue;
    m_vbr = settings::kMp3UseVBR.Read();
    m_encoderType = EncoderTypeSetting();
    m_vbrQuality = settings::kMp3VBRQuality.Read();
    m_api = m_encoderType == kEncoderTypeOgg ? &VorbisEncoderApi() : &LameEncoderApi();
    if (!m_api || !m_api->beInitStream || !m_api->beEncodeChunk || !m_api->beDeinitStream ||
        !m_api->beCloseStream || !m_api->beVersion) {
        m_api = nullptr;
        ShowMessageId(kStringMp3EncoderMissing, Msg::Ok | Msg::IconWarning);
        return false;
    }
    BeVersion version;
    m_api->beVersion(&version);
    return true;
}

bool CMp3StreamIO::SetOptions(int bitRate, bool mono, bool vbr, int vbrQuality)
{
    m_bitRate = bitRate;
    m_mono = mono;
    m_vbr = vbr;
    m_vbrQuality = vbrQuality;
    return true;
}

BeConfig CMp3StreamIO::MakeConfig(int encoderType, int sampleRate, int sourceChannels, int bitRate,
                                  bool mono, bool vbr, int vbrQuality)
{
    BeConfig c{};
    const bool monoMode = mono || sourceChannels == 1;
    if (encoderType == kEncoderTypeLame) {
        using namespace be_lame;
        BeSet32(c, 0, kBeConfigLame);
        BeSet32(c, kVersion, 1);
        BeSet32(c, kSize, kBeConfigBytes);
        BeSet32(c, kSampleRate, uint32_t(sampleRate));
        BeSet32(c, kMode, monoMode ? kBeModeMono : kBeModeJointStereo);
        BeSet32(c, kBitRate, vbr ? 64 : uint32_t(bitRate));
        BeSet32(c, kMaxBitRate, vbr ? 320 : 0);
        BeSet32(c, kPreset, uint32_t(-1));
        BeSet32(c, kMpegVersion, 1);
        BeSet32(c, kOriginal, 1);
        BeSet32(c, kWriteVbrHeader, vbr ? 1 : 0);
        BeSet32(c, kEnableVbr, vbr ? 1 : 0);
        BeSet32(c, kVbrQuality, vbr ? uint32_t(vbrQuality) : 0);
        BeSet32(c, kNoReservoir, 1);
    } else {
        BeSet32(c, 0, kBeConfigMp3);
        BeSet32(c, 4, uint32_t(sampleRate));
        c[8] = uint8_t(monoMode ? kBeModeMono : kBeModeStereo);
        BeSet16(c, 9, uint16_t(bitRate));
    }
    return c;
}

bool CMp3StreamIO::OpenStream(const WAVEFORMATEX& source, const QString& outputPath,
                              const QString& shownName)
{
    Abandon();
    if (!m_api || source.nChannels < 1 || source.nChannels > 2) return false;
    m_outputPath = outputPath;
    m_shownName = shownName.isEmpty() ? outputPath : shownName;
    m_failure = Failure::kNone;
    m_failureCode = 0;
    if (!OpenWorkFile(outputPath)) return false;
    m_sourceChannels = source.nChannels;
    m_config = MakeConfig(m_encoderType, int(source.nSamplesPerSec), source.nChannels, m_bitRate,
                          m_mono, m_vbr, m_vbrQuality);
    m_downmix = m_sourceChannels == 2 && m_mono;
    const BeErr e = m_api->beInitStream(m_config, &m_chunkSamples, &m_outputBytes, &m_stream);
    if (e != kBeOk || m_chunkSamples == 0) {
        ShowMessage(LoadStringId(kStringEncodingStreamFailed).arg(e), Msg::Ok | Msg::IconError);
        Abandon();
        return false;
    }
    m_streamOpen = true;
    m_input.clear();
    m_input.reserve(size_t(m_chunkSamples) * 2);
    m_output.assign(m_outputBytes, 0);
    return true;
}

bool CMp3StreamIO::Failed(Failure failure, int code)
{
    if (m_failure == Failure::kNone) {
        m_failure = failure;
        m_failureCode = code;
    }
    return false;
}

void CMp3StreamIO::TellFailure() const
{
    if (m_failure == Failure::kWrite)
        CWaveUtils().ReportWriteFailure(m_shownName, m_failureCode);
    else if (m_failure == Failure::kEncoder)
        ShowMessage(LoadStringId(kStringEncoderFailed).arg(m_failureCode),
                    Msg::Ok | Msg::IconError);
}

bool CMp3StreamIO::WriteOutput(uint32_t bytes)
{
    errno = 0;
    if (bytes == 0 || std::fwrite(m_output.data(), 1, bytes, m_file) == bytes) return true;
    return Failed(Failure::kWrite, errno);
}

bool CMp3StreamIO::EncodeHeld(uint32_t samples)
{
    uint32_t bytes = 0;
    const BeErr e =
        m_api->beEncodeChunk(m_stream, samples, m_input.data(), m_output.data(), &bytes);
    if (e != kBeOk) {
        m_api->beCloseStream(m_stream);
        m_streamOpen = false;
        return Failed(Failure::kEncoder, int(e));
    }
    return WriteOutput(bytes);
}

bool CMp3StreamIO::WriteSamples(const int16_t* samples, int byteCount)
{
    if (!m_streamOpen || !m_file || byteCount < 0 || (byteCount && !samples)) return false;
    const int count = byteCount / 2;
    const int step = m_downmix ? 2 : 1;
    for (int i = 0; i + step <= count; i += step) {
        m_input.push_back(m_downmix ? int16_t((samples[i] + samples[i + 1]) / 2) : samples[i]);
        if (m_input.size() == m_chunkSamples) {
            if (!EncodeHeld(m_chunkSamples)) return false;
            m_input.clear();
        }
    }
    return true;
}

bool CMp3StreamIO::CloseStream()
{
    bool ok = m_streamOpen && m_file && m_failure == Failure::kNone;
    if (ok && !m_input.empty()) ok = EncodeHeld(uint32_t(m_input.size()));
    m_input.clear();
    if (ok) {
        uint32_t bytes = 0;
        const BeErr e = m_api->beDeinitStream(m_stream, m_output.data(), &bytes);
        ok = e == kBeOk ? WriteOutput(bytes) : Failed(Failure::kEncoder, int(e));
    }
    if (m_streamOpen) m_api->beCloseStream(m_stream);
    m_streamOpen = false;
    errno = 0;
    if (m_file && std::fclose(m_file) != 0) ok = Failed(Failure::kWrite, errno);
    m_file = nullptr;
    m_output.clear();
    errno = 0;
    const QString written = m_intoCallersWork ? m_outputPath : m_work.Path();
    if (ok && m_api && m_api->beWriteVBRHeader &&
        m_api->beWriteVBRHeader(QFile::encodeName(written).constData()) != kBeOk)
        ok = Failed(Failure::kWrite, errno);
    if (ok && !m_intoCallersWork && !m_work.ReplaceTarget())
        ok = Failed(Failure::kWrite, m_work.Error());
    m_work.Remove();  // what a failure left
    if (!ok) TellFailure();
    return ok;
}
