// devices/PlayShaper.cpp — pan and speed on raw play frames.
#include "PlayShaper.h"

#include "engine/SampleBytes.h"

#include <bit>
#include <cmath>

namespace {

// A sample on the format's own scale written back (clamped to the width, rounded).
void StoreSample(uint8_t* p, int bytes, bool isFloat, double value)
{
    if (isFloat && bytes == 4) {
        WriteLittleEndian(p, std::bit_cast<uint32_t>(float(value)), 4);
        return;
    }
    const double limit = std::ldexp(1.0, 8 * bytes - 1);
    const double v = std::fmin(std::fmax(std::round(value), -limit), limit - 1);
    const int64_t s = int64_t(v) + (bytes == 1 ? 128 : 0);
    WriteLittleEndian(p, uint32_t(uint64_t(s)), bytes);
}

}  // namespace

void PlayShaper::SetFormat(const WAVEFORMATEX& format)
{
    m_format = format;
    m_pan.store(0);
    m_speed.store(1000);
    m_phase = 0.0;
}

void PlayShaper::SetSpeed(int speed)
{
    speed = speed < 0 ? -speed : speed;
    m_speed.store(speed == 0 ? 1000 : speed);
}

void PlayShaper::Shape(const uint8_t* in, int bytes, std::vector<uint8_t>& out)
{
    const int align = m_format.nBlockAlign;
    if (align <= 0 || bytes <= 0) return;
    const size_t first = out.size();
    if (m_speed.load() == 1000)
        out.insert(out.end(), in, in + (bytes / align) * align);
    else
        Resample(in, bytes / align, out);
    if (m_pan.load() != 0) ApplyPan(out.data() + first, int((out.size() - first) / align));
}

// Zero-order hold: output frame k takes input frame floor(phase + k * ratio). The phase carries
// over to the next call, so consecutive calls play one continuous stream.
void PlayShaper::Resample(const uint8_t* in, int frames, std::vector<uint8_t>& out)
{
    const int align = m_format.nBlockAlign;
    const double ratio = SpeedRatio();
    while (m_phase < frames) {
        const uint8_t* frame = in + size_t(m_phase) * align;
        out.insert(out.end(), frame, frame + align);
        m_phase += ratio;
    }
    m_phase -= frames;
}

void PlayShaper::ApplyPan(uint8_t* frames, int count) const
{
    const int pan = m_pan.load();
    if (m_format.nChannels < 2 || pan == 0) return;
    const double gain = std::abs(pan) >= 10000 ? 0.0 : std::pow(10.0, -std::abs(pan) / 2000.0);
    const int bytes = m_format.nBlockAlign / m_format.nChannels;
    const bool isFloat = m_format.wFormatTag == kWaveFormatFloat;
    const int channel = pan > 0 ? 0 : 1;  // right pan attenuates the left side
    for (int i = 0; i < count; ++i) {
        uint8_t* p = frames + size_t(i) * m_format.nBlockAlign + channel * bytes;
        StoreSample(p, bytes, isFloat, ReadNativeSample(p, bytes, isFloat) * gain);
    }
}
