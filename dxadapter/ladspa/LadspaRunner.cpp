// dxadapter/ladspa/LadspaRunner.cpp — instances, port connections and runs.
#include "LadspaRunner.h"

CLadspaRunner::CLadspaRunner(std::shared_ptr<CLadspaPlugin> plugin) : m_plugin(std::move(plugin))
{
    for (const LadspaControl& c : m_plugin->Controls()) m_values.push_back(c.defaultValue);
}

CLadspaRunner::~CLadspaRunner()
{
    FreeInstances();
}

void CLadspaRunner::FreeInstances()
{
    Deactivate();
    const LADSPA_Descriptor& d = m_plugin->Descriptor();
    for (LADSPA_Handle h : m_instances) d.cleanup(h);
    m_instances.clear();
}

bool CLadspaRunner::Prepare(int channels, unsigned long rate)
{
    if (channels < 1 || (m_plugin->IsStereo() && channels != 2)) return false;
    if (channels == m_channels && rate == m_rate && !m_instances.empty()) return true;
    FreeInstances();
    const LADSPA_Descriptor& d = m_plugin->Descriptor();
    const int count = m_plugin->IsStereo() ? 1 : channels;
    m_in.assign(size_t(channels), std::vector<float>(kMaxFrames));
    m_out.assign(size_t(channels), std::vector<float>(kMaxFrames));
    m_controlOutputs.assign(d.PortCount, 0.f);
    for (int i = 0; i < count; ++i) {
        LADSPA_Handle h = d.instantiate(&d, rate);
        if (!h) {
            FreeInstances();
            return false;
        }
        m_instances.push_back(h);
        for (unsigned long p = 0; p < d.PortCount; ++p)
            if (LADSPA_IS_PORT_CONTROL(d.PortDescriptors[p]) &&
                LADSPA_IS_PORT_OUTPUT(d.PortDescriptors[p]))
                d.connect_port(h, p, &m_controlOutputs[p]);
        for (size_t c = 0; c < m_plugin->Controls().size(); ++c)
            d.connect_port(h, m_plugin->Controls()[c].port, &m_values[c]);
        const int pairs = m_plugin->IsStereo() ? 2 : 1;
        for (int k = 0; k < pairs; ++k) {
            const int channel = m_plugin->IsStereo() ? k : i;
            d.connect_port(h, m_plugin->AudioIn(k), m_in[size_t(channel)].data());
            d.connect_port(h, m_plugin->AudioOut(k), m_out[size_t(channel)].data());
        }
    }
    m_channels = channels;
    m_rate = rate;
    return true;
}

void CLadspaRunner::Activate()
{
    if (m_active) return;
    const LADSPA_Descriptor& d = m_plugin->Descriptor();
    if (d.activate)
        for (LADSPA_Handle h : m_instances) d.activate(h);
    m_active = true;
}

void CLadspaRunner::Deactivate()
{
    if (!m_active) return;
    const LADSPA_Descriptor& d = m_plugin->Descriptor();
    if (d.deactivate)
        for (LADSPA_Handle h : m_instances) d.deactivate(h);
    m_active = false;
}

void CLadspaRunner::Run(int frames)
{
    const LADSPA_Descriptor& d = m_plugin->Descriptor();
    for (LADSPA_Handle h : m_instances) d.run(h, static_cast<unsigned long>(frames));
}
