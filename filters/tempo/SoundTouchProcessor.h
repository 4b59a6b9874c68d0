// filters/tempo/SoundTouchProcessor.h — the tempo and pitch changer of the SoundTouch library
// (Debian's float build), reduced to the operations the stretch filter uses. Samples are floats
// holding the 24-bit values unscaled, interleaved for stereo; counts are frames. The library's
// types stay in the .cpp. One object per run; GUI thread only.
#pragma once
#include <memory>

class SoundTouchProcessor {
public:
    SoundTouchProcessor();
    ~SoundTouchProcessor();
    SoundTouchProcessor(const SoundTouchProcessor&) = delete;
    SoundTouchProcessor& operator=(const SoundTouchProcessor&) = delete;

    void SetChannels(int channels);  // 1 or 2
    void SetSampleRate(int rate);    // Hz
    void SetTempo(double tempo);     // 1 = unchanged, 0.5 = twice as long
    void SetPitchSemiTones(double semitones);
    void Clear();  // drops everything fed and not yet received
    void PutSamples(const float* samples, int frames);
    // Up to maxFrames processed frames into out (channels x maxFrames floats); the count.
    int ReceiveSamples(float* out, int maxFrames);
    void Flush();  // what is still inside becomes receivable

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
