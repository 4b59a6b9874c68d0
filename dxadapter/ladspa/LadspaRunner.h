// dxadapter/ladspa/LadspaRunner.h — the running instances of one LADSPA plug-in for a stream:
// one per channel (or one for a stereo pair), all sharing one set of control values. A new
// sample rate instantiates again with the same values; Activate and Deactivate bracket a run,
// so that a run after a stop starts from a clean state.
#pragma once
#include "LadspaPlugin.h"

#include <memory>
#include <vector>

class CLadspaRunner {
public:
    static constexpr int kMaxFrames = 4096;  // per call into the plug-in

    explicit CLadspaRunner(std::shared_ptr<CLadspaPlugin> plugin);
    ~CLadspaRunner();
    CLadspaRunner(const CLadspaRunner&) = delete;
    CLadspaRunner& operator=(const CLadspaRunner&) = delete;

    // Instances for `channels` channels at `rate`; false when the plug-in cannot serve them.
    bool Prepare(int channels, unsigned long rate);
    void Activate();
    void Deactivate();
    bool IsActive() const { return m_active; }

    // Channel c's input and output buffers of kMaxFrames; Run processes `frames` of them.
    float* In(int channel) { return m_in[size_t(channel)].data(); }
    const float* Out(int channel) const { return m_out[size_t(channel)].data(); }
    void Run(int frames);

    std::vector<float>& Values() { return m_values; }  // one per control, in port order
    const CLadspaPlugin& Plugin() const { return *m_plugin; }

private:
    void FreeInstances();

    std::shared_ptr<CLadspaPlugin> m_plugin;
    std::vector<LADSPA_Handle> m_instances;
    std::vector<float> m_values;
    std::vector<std::vector<float>> m_in, m_out;
    std::vector<float> m_controlOutputs;  // where output control ports write
    int m_channels = 0;
    unsigned long m_rate = 0;
    bool m_active = false;
};
