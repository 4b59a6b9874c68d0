// filters/tempo/SoundTouchProcessor.cpp — forwards to soundtouch::SoundTouch.
#include "SoundTouchProcessor.h"

#include <SoundTouch.h>

#include <algorithm>

struct SoundTouchProcessor::Impl {
    soundtouch::SoundTouch touch;
};

SoundTouchProcessor::SoundTouchProcessor() : m_impl(std::make_unique<Impl>()) {}

SoundTouchProcessor::~SoundTouchProcessor() = default;

void SoundTouchProcessor::SetChannels(int channels)
{
    m_impl->touch.setChannels(uint(std::clamp(channels, 1, 2)));
}

void SoundTouchProcessor::SetSampleRate(int rate)
{
    m_impl->touch.setSampleRate(uint(std::max(rate, 1)));
}

void SoundTouchProcessor::SetTempo(double tempo)
{
    m_impl->touch.setTempo(tempo);
}

void SoundTouchProcessor::SetPitchSemiTones(double semitones)
{
    m_impl->touch.setPitchSemiTones(semitones);
}

void SoundTouchProcessor::Clear()
{
    m_impl->touch.clear();
}

void SoundTouchProcessor::PutSamples(const float* samples, int frames)
{
    if (frames > 0) m_impl->touch.putSamples(samples, uint(frames));
}

int SoundTouchProcessor::ReceiveSamples(float* out, int maxFrames)
{
    if (maxFrames <= 0) return 0;
    return int(m_impl->touch.receiveSamples(out, uint(maxFrames)));
}

void SoundTouchProcessor::Flush()
{
    m_impl->touch.flush();
}
