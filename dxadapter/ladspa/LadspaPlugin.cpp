// dxadapter/ladspa/LadspaPlugin.cpp — finding and describing LADSPA plug-ins.
#include "LadspaPlugin.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

constexpr const char* kPrefix = "ladspa:";

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

float Between(const LADSPA_PortRangeHint& h, float lowWeight, float sampleRate)
{
    const bool scaled = LADSPA_IS_HINT_SAMPLE_RATE(h.HintDescriptor);
    const float lo = h.LowerBound * (scaled ? sampleRate : 1.f);
    const float hi = h.UpperBound * (scaled ? sampleRate : 1.f);
    if (LADSPA_IS_HINT_LOGARITHMIC(h.HintDescriptor) && lo > 0 && hi > 0)
        return std::exp(std::log(lo) * lowWeight + std::log(hi) * (1 - lowWeight));
    return lo * lowWeight + hi * (1 - lowWeight);
}

}  // namespace

float LadspaControl::DefaultAt(float sampleRate) const
{
    const int d = hint.HintDescriptor;
    float v = 0;
    if (LADSPA_IS_HINT_DEFAULT_MINIMUM(d))
        v = Between(hint, 1.f, sampleRate);
    else if (LADSPA_IS_HINT_DEFAULT_LOW(d))
        v = Between(hint, 0.75f, sampleRate);
    else if (LADSPA_IS_HINT_DEFAULT_MIDDLE(d))
        v = Between(hint, 0.5f, sampleRate);
    else if (LADSPA_IS_HINT_DEFAULT_HIGH(d))
        v = Between(hint, 0.25f, sampleRate);
    else if (LADSPA_IS_HINT_DEFAULT_MAXIMUM(d))
        v = Between(hint, 0.f, sampleRate);
    else if (LADSPA_IS_HINT_DEFAULT_1(d))
        v = 1;
    else if (LADSPA_IS_HINT_DEFAULT_100(d))
        v = 100;
    else if (LADSPA_IS_HINT_DEFAULT_440(d))
        v = 440;
    else if (!LADSPA_IS_HINT_DEFAULT_0(d) && LADSPA_IS_HINT_BOUNDED_BELOW(d)) {
        // No default given: the lower bound when there is one, else 0.
        v = hint.LowerBound * (LADSPA_IS_HINT_SAMPLE_RATE(d) ? sampleRate : 1.f);
    }
    if (LADSPA_IS_HINT_INTEGER(d)) v = std::round(v);
    return v;
}

std::vector<std::string> LadspaSearchPath()
{
    const char* env = std::getenv("LADSPA_PATH");
    const std::string path = env && *env ? env : "/usr/lib/ladspa:/usr/local/lib/ladspa";
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find(':', start);
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) folders.push_back(folder);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return folders;
}

bool ParseLadspaName(const std::string& name, std::string& fileName, std::string& label)
{
    if (name.rfind(kPrefix, 0) != 0) return false;
    const std::string rest = name.substr(std::char_traits<char>::length(kPrefix));
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    fileName = rest.substr(0, colon);
    label = rest.substr(colon + 1);
    return IsPlainFileName(fileName) && !label.empty();
}

std::shared_ptr<CLadspaPlugin> CLadspaPlugin::Open(const std::string& fileName,
                                                   const std::string& label)
{
    if (!IsPlainFileName(fileName)) return nullptr;
    for (const std::string& folder : LadspaSearchPath()) {
        const std::string path = folder + "/" + fileName;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        std::shared_ptr<CLadspaPlugin> plugin(new CLadspaPlugin);
        plugin->m_library = library;
        plugin->m_fileName = fileName;
        auto find =
            reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library, "ladspa_descriptor"));
        for (unsigned long i = 0; find; ++i) {
            const LADSPA_Descriptor* d = find(i);
            if (!d) break;
            if (d->Label && label == d->Label) {
                plugin->m_descriptor = d;
                break;
            }
        }
        if (plugin->m_descriptor && plugin->ReadPorts()) return plugin;
        return nullptr;  // the first file of that name decides
    }
    return nullptr;
}

CLadspaPlugin::~CLadspaPlugin()
{
    if (m_library) dlclose(m_library);
}

bool CLadspaPlugin::ReadPorts()
{
    const LADSPA_Descriptor& d = *m_descriptor;
    for (unsigned long p = 0; p < d.PortCount; ++p) {
        const LADSPA_PortDescriptor pd = d.PortDescriptors[p];
        if (LADSPA_IS_PORT_AUDIO(pd)) {
            (LADSPA_IS_PORT_INPUT(pd) ? m_audioIn : m_audioOut).push_back(p);
        } else if (LADSPA_IS_PORT_CONTROL(pd) && LADSPA_IS_PORT_INPUT(pd)) {
            LadspaControl c;
            c.port = p;
            c.name = d.PortNames[p] ? d.PortNames[p] : "";
            c.hint = d.PortRangeHints[p];
            c.defaultValue = c.DefaultAt(44100.f);
            m_controls.push_back(c);
        }
    }
    const size_t ins = m_audioIn.size(), outs = m_audioOut.size();
    m_stereo = ins == 2 && outs == 2;
    return m_stereo || (ins == 1 && outs == 1);
}

std::string CLadspaPlugin::DisplayName() const
{
    return std::string(kPrefix) + m_fileName + ":" + m_descriptor->Label;
}

namespace {

// The ".so" files of one folder, sorted.
std::vector<std::string> LadspaFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) files.push_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

// The labels of a library's descriptors, in its order.
std::vector<std::string> LadspaLabels(const std::string& path)
{
    std::vector<std::string> labels;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return labels;
    auto find = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library, "ladspa_descriptor"));
    for (unsigned long i = 0; find; ++i) {
        const LADSPA_Descriptor* d = find(i);
        if (!d) break;
        if (d->Label) labels.emplace_back(d->Label);
    }
    dlclose(library);
    return labels;
}

}  // namespace

std::vector<std::string> InstalledLadspaPlugins()
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& folder : LadspaSearchPath())
        for (const std::string& file : LadspaFilesIn(folder)) {
            if (!seen.insert(file).second) continue;
            for (const std::string& label : LadspaLabels(folder + "/" + file))
                if (CLadspaPlugin::Open(file, label)) names.push_back(kPrefix + file + ":" + label);
        }
    return names;
}
