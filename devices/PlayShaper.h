// devices/PlayShaper.h — what a hardware mixer buffer did to the bytes it played and ALSA does
// not: pan (the other side attenuated by |pan| hundredths of a decibel; ±10000 silences it) and
// playback frequency (speed in thousandths: frames are held or skipped, so pitch follows speed,
// as with a changed buffer frequency). Works on raw frames of the play format: 8-bit unsigned,
// 16/24/32-bit integer, 32-bit float. At pan 0 and speed 1000 the bytes pass unchanged.
// Pan and speed may be set from any thread; Shape runs on one thread.
#pragma once
#include "engine/WaveFormat.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PlayShaper {
public:
    void SetFormat(const WAVEFORMATEX& format);  // also resets pan, speed and phase
    void SetPan(int pan) { m_pan.store(pan < -10000 ? -10000 : pan > 10000 ? 10000 : pan); }
    // Thousandths of the normal speed; the sign is ignored, 0 = normal.
    void SetSpeed(int speed);
    int GetPan() const { return m_pan.load(); }
    double SpeedRatio() const { return m_speed.load() / 1000.0; }
    void ResetPhase() { m_phase = 0.0; }

    // Appends the shaped frames of `bytes` (whole frames of the format) to out.
    void Shape(const uint8_t* in, int bytes, std::vector<uint8_t>& out);

private:
    void Resample(const uint8_t* in, int frames, std::vector<uint8_t>& out);
    void ApplyPan(uint8_t* frames, int count) const;

    WAVEFORMATEX m_format;
    std::atomic<int> m_pan{0};
    std::atomic<int> m_speed{1000};
    double m_phase = 0.0;  // position of the next output frame within the input, in frames
};
