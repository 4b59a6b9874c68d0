// dxadapter/ladspa/LadspaPlugin.h — an installed LADSPA plug-in: its library found by file name
// on LADSPA_PATH (default /usr/lib/ladspa:/usr/local/lib/ladspa; a name with a folder in it is
// never opened), its descriptor by label, the shape the adapter offers (one audio in and out:
// one instance per channel; two in and two out: stereo only; anything else is not offered) and
// the control inputs with their hinted defaults.
#pragma once
#include <ladspa.h>

#include <memory>
#include <string>
#include <vector>

struct LadspaControl {
    unsigned long port = 0;
    std::string name;
    float defaultValue = 0;  // at 44.1 kHz for rate-relative hints; see DefaultAt
    LADSPA_PortRangeHint hint{};
    float DefaultAt(float sampleRate) const;
};

class CLadspaPlugin {
public:
    // Nil when the file is not on the search path, has no such label, or its shape is not offered.
    static std::shared_ptr<CLadspaPlugin> Open(const std::string& fileName,
                                               const std::string& label);
    ~CLadspaPlugin();
    CLadspaPlugin(const CLadspaPlugin&) = delete;
    CLadspaPlugin& operator=(const CLadspaPlugin&) = delete;

    const LADSPA_Descriptor& Descriptor() const { return *m_descriptor; }
    const std::string& FileName() const { return m_fileName; }
    bool IsStereo() const { return m_stereo; }  // else one instance per channel
    unsigned long AudioIn(int i) const { return m_audioIn[size_t(i)]; }
    unsigned long AudioOut(int i) const { return m_audioOut[size_t(i)]; }
    const std::vector<LadspaControl>& Controls() const { return m_controls; }

    // "ladspa:<file name>:<label>"
    std::string DisplayName() const;

private:
    CLadspaPlugin() = default;
    bool ReadPorts();

    void* m_library = nullptr;
    const LADSPA_Descriptor* m_descriptor = nullptr;
    std::string m_fileName;
    bool m_stereo = false;
    std::vector<unsigned long> m_audioIn, m_audioOut;
    std::vector<LadspaControl> m_controls;
};

// The folders searched, in order.
std::vector<std::string> LadspaSearchPath();
// The display names of every plug-in the adapter offers, by file name (the first folder of the
// path that holds a file decides) and then in the file's own order.
std::vector<std::string> InstalledLadspaPlugins();
// Splits "ladspa:<file>:<label>"; false when the name is not of that form.
bool ParseLadspaName(const std::string& displayName, std::string& fileName, std::string& label);
