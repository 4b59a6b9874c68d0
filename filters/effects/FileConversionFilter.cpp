// filters/effects/FileConversionFilter.cpp — the conversion table, frame by frame.
#include "FileConversionFilter.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>
#include <cmath>

namespace {

// A delay in interleaved steps for an offset of `offset` 1/100000 s: whole frames, doubled for
// stereo, at most the history the filter asks for.
int DelaySteps(int64_t offset, int rate, int channels)
{
    const int64_t frames = int64_t(rate) * offset / 100000;
    return int(
        std::clamp<int64_t>(frames * (channels == 2 ? 2 : 1), 0, CFileConversionFilter::kHistory));
}

double ConversionGainOf(int tenthsDb)
{
    return std::pow(10.0, std::clamp(tenthsDb, -100000, 100000) / 200.0);
}

}  // namespace

CFileConversionFilter::CFileConversionFilter()
{
    SetIdentity(FilterType::kFileConversion, "FileConversions", "File Conversion");
}

int CFileConversionFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    const int values[kParamCount] = {m_nParam[kLeftGain],
                                     m_nParam[kRightGain],
                                     0,
                                     m_nParam[kMode],
                                     m_nParam[kTimeOffset],
                                     m_nParam[kInvertA],
                                     m_nParam[kInvertB],
                                     0,
                                     0,
                                     0,
                                     0};
    return SavePresetInts(name, values, kParamCount);
}

int CFileConversionFilter::LoadPreset(const QString& name)
{
    int values[kParamCount] = {};
    int count = kParamCount;
    if (LoadPresetInts(name, values, count) != 0) return 1;
    m_nParam[kLeftGain] = values[0];
    m_nParam[kRightGain] = values[1];
    m_nParam[kMode] = values[3];
    m_nParam[kTimeOffset] = values[4];
    m_nParam[kInvertA] = values[5];
    m_nParam[kInvertB] = values[6];
    m_bChanged = true;
    return 0;
}

int CFileConversionFilter::Begin(CWaveBuffer&, CWaveBuffer&)
{
    m_bChanged = true;
    return 1;
}

void CFileConversionFilter::DeriveWorkingValues(int rate, int channels)
{
    m_bChanged = false;
    // Held at 20 ms either way: a longer delay would reach past the history a block carries.
    m_nParam[kTimeOffset] = std::clamp(m_nParam[kTimeOffset], -kMaxOffset, kMaxOffset);
    m_gainLeft = ConversionGainOf(m_nParam[kLeftGain]);
    m_gainRight = ConversionGainOf(m_nParam[kRightGain]);
    m_signA = m_nParam[kInvertA] != 0 ? -1.0 : 1.0;
    m_signB = m_nParam[kInvertB] != 0 ? -1.0 : 1.0;
    m_mode = m_nParam[kMode];
    const int64_t offset = m_nParam[kTimeOffset];
    m_delayLeft = offset < 0 ? DelaySteps(-offset, rate, channels) : 0;
    m_delayRight = offset >= 0 ? DelaySteps(offset, rate, channels) : 0;
}

int CFileConversionFilter::ConvertFrame(const int32_t* frame, int channels, int32_t out[2]) const
{
    const auto put = [](double v) { return SaturateInt32(TruncateToInt32Range(v)); };
    const bool stereo = channels == 2;
    const int32_t left = frame[0], right = stereo ? frame[1] : frame[0];
    // The delayed inputs: the left sample dL steps back, the right one dR steps back.
    const double l = frame[-m_delayLeft];
    const double r = stereo ? frame[1 - m_delayRight] : frame[-m_delayRight];
    const double x = l * m_gainLeft * m_signB, y = r * m_gainRight * m_signA;
    const bool bypass = m_bBypass;
    switch (m_mode) {
        case kMonoToMono:
            out[0] = bypass ? left : put(left * m_gainLeft * m_signB);
            return 1;
        case kMonoToStereo:
            out[0] = bypass ? left : put(l * m_gainLeft * m_signA);
            out[1] = bypass ? left : put(r * m_gainRight * m_signB);
            return 2;
        case kSum:
            out[0] = bypass ? put(double(left) + right) : put(x + y);
            return 1;
        case kStereo:
            out[0] = bypass ? left : put(l * m_gainLeft * m_signA);
            out[1] = bypass ? right : put(r * m_gainRight * m_signB);
            return 2;
        case kLeftOnly:
            out[0] = bypass ? left : put(x);
            return 1;
        case kRightOnly:
            out[0] = bypass ? right : put(y);
            return 1;
        case kDifference:
            out[0] = bypass ? put(double(left) + right) : put(x - y);
            return 1;
        case kSumDifference:
        case kReverse:
        case kStereoLeft:
        case kStereoRight:
            break;
        default:  // 7 and anything unknown write nothing
            return 0;
    }
    if (bypass) {  // every stereo variant passes the same crossed gains
        out[0] = put(left * m_gainRight * m_signA);
        out[1] = put(right * m_gainLeft * m_signB);
        return 2;
    }
    const double first[] = {x + y, y, x, y}, second[] = {x - y, x, x, y};
    const int row = m_mode - kSumDifference;
    out[0] = put(first[row]);
    out[1] = put(second[row]);
    return 2;
}

bool CFileConversionFilter::PassesThrough(int channels) const
{
    const bool layoutKept = m_mode == (channels == 2 ? kStereo : kMonoToMono);
    if (!layoutKept) return false;
    if (m_bBypass) return true;
    const bool unity = m_gainLeft == 1.0 && m_signB == 1.0 &&
                       (channels == 1 || (m_gainRight == 1.0 && m_signA == 1.0));
    return unity && m_delayLeft == 0 && m_delayRight == 0;
}

int CFileConversionFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    const int channels = input.GetChannels() == 2 ? 2 : 1;
    if (m_bChanged) DeriveWorkingValues(input.GetSampleRate(), channels);
    // The delays reach at most into the history the buffer carries before the block.
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t reach = x - input.GetArrayStart();
    if (std::max(m_delayLeft, m_delayRight) > reach) return 0;
    const std::ptrdiff_t count = BlockSampleCount(input) / channels * channels;
    if (PassesThrough(channels)) return output.WriteSampleRun(x, int(count)) != 0 ? 1 : 0;
    m_run.resize(std::size_t(count / channels * 2));  // at most two samples per frame
    std::size_t written = 0;
    for (std::ptrdiff_t i = 0; i < count; i += channels)
        written += std::size_t(ConvertFrame(x + i, channels, m_run.data() + written));
    return output.WriteSampleRun(m_run.data(), int(written)) != 0 ? 1 : 0;
}

int CFileConversionFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
