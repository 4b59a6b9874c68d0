// bench/LadspaBench.cpp — ladspa_bench: runs a chain of LADSPA plug-ins over a 16-bit PCM WAV file
// through the plug-in engine the way the host does (one ProcessBuffer call per block, then empty
// calls for the effects' tails) and writes the result as a WAV file. A plain driver, timed as a
// whole process by bench/ladspa_bench_compare.sh.
//   ladspa_bench IN.wav OUT.wav FILE:LABEL[=v1,v2,...] ...
// The input is streamed block by block, as a host reads it. Each plug-in's values set its input
// controls in port order; the rest keep their defaults.
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "dxadapter/ladspa/LadspaObject.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kBlockBytes = 32768;

struct WaveFormat {
    uint16_t channels = 0;
    uint32_t rate = 0;
};

uint32_t Le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Reads a RIFF WAVE header of 16-bit PCM up to the start of its samples; returns the format and
// the data chunk's size, or nullopt on anything else.
std::optional<std::pair<WaveFormat, uint32_t>> ReadHeader(std::FILE* in)
{
    uint8_t riff[12];
    if (std::fread(riff, 1, 12, in) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WaveFormat f;
    bool pcm16 = false;
    for (uint8_t chunk[8]; std::fread(chunk, 1, 8, in) == 8;) {
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!pcm16 || f.channels == 0 || f.rate == 0) return std::nullopt;
            return std::make_pair(f, size);
        }
        std::vector<uint8_t> body(size + (size & 1));
        if (std::fread(body.data(), 1, body.size(), in) != body.size()) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const uint16_t tag = Le16(&body[0]);
            f.channels = Le16(&body[2]);
            f.rate = Le32(&body[4]);
            pcm16 = (tag == 1 || tag == 0xFFFE) && Le16(&body[14]) == 16;
        }
    }
    return std::nullopt;
}

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
}

// A 44-byte header of 16-bit PCM with `bytes` of samples.
bool WriteHeader(std::FILE* out, const WaveFormat& f, uint32_t bytes)
{
    std::string head = "RIFF";
    Put32(head, 36 + bytes);
    head += "WAVEfmt ";
    Put32(head, 16);
    Put32(head, 1u | uint32_t(f.channels) << 16);
    Put32(head, f.rate);
    Put32(head, f.rate * f.channels * 2u);
    Put32(head, uint32_t(f.channels * 2) | 16u << 16);
    head += "data";
    Put32(head, bytes);
    return std::fseek(out, 0, SEEK_SET) == 0 &&
           std::fwrite(head.data(), 1, head.size(), out) == head.size();
}

// Adds "FILE:LABEL[=v1,v2,...]" to the engine's list, sets its controls and enables it.
bool AddPlugin(IDxPluginEngine* engine, const std::string& arg)
{
    const size_t eq = arg.find('=');
    const std::string name = "ladspa:" + arg.substr(0, eq);
    ComPtr<IDxPluginList> list;
    engine->GetPluginList(list.Receive());
    const int32_t index = list->Add(ParseMonikerDisplayName(name.c_str(), nullptr).Get());
    ComPtr<IDxPlugin> entry;
    if (index >= 0) list->GetPlugin(entry.Receive(), index);
    if (!entry) {
        std::fprintf(stderr, "ladspa_bench: no plug-in %s\n", name.c_str());
        return false;
    }
    ComPtr<IUnknown> filter;
    entry->GetFilter(filter.Receive());
    auto& values = static_cast<TLadspaObject*>(filter.Get())->Filter().Runner().Values();
    size_t c = 0;
    for (size_t at = eq; at != std::string::npos && at + 1 < arg.size(); ++c) {
        const size_t next = arg.find(',', at + 1);
        if (c >= values.size()) {
            std::fprintf(stderr, "ladspa_bench: %s has %zu controls\n", name.c_str(),
                         values.size());
            return false;
        }
        const std::string text = arg.substr(at + 1, next - at - 1);
        char* end = nullptr;
        values[c] = std::strtof(text.c_str(), &end);
        if (text.empty() || *end != '\0') {
            std::fprintf(stderr, "ladspa_bench: bad control value \"%s\"\n", text.c_str());
            return false;
        }
        at = next;
    }
    entry->SetEnabled(kComTrue);
    return FromComBool(entry->GetEnabled());
}

// Streams `bytes` of samples from `in` through the engine in blocks, then empty calls until the
// tails are out, writing all that comes out to `out`; returns the bytes written or -1.
int64_t RunChain(IDxPluginEngine* engine, std::FILE* in, uint32_t bytes, std::FILE* out)
{
    std::vector<uint8_t> block(size_t{kBlockBytes}), chunk(size_t{kBlockBytes} * 4);
    int64_t written = 0;
    auto step = [&](const uint8_t* input, int32_t size) {
        int32_t got = int32_t(chunk.size());
        if (engine->ProcessBuffer(input, size, chunk.data(), &got) != S_OK ||
            std::fwrite(chunk.data(), 1, size_t(got), out) != size_t(got))
            return -1;
        written += got;
        return got;
    };
    for (uint32_t left = bytes; left > 0;) {
        const size_t want = std::min<size_t>(left, block.size());
        const size_t size = std::fread(block.data(), 1, want, in);
        if (size == 0) break;  // a short file: what is there
        left -= uint32_t(size);
        if (step(block.data(), int32_t(size)) < 0) return -1;
    }
    for (int32_t got = 1; got > 0;)
        if ((got = step(nullptr, 0)) < 0) return -1;
    return written;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const char* path, const char* mode)
{
    File f(std::fopen(path, mode), &std::fclose);
    if (!f) std::fprintf(stderr, "ladspa_bench: cannot open %s\n", path);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ladspa_bench IN.wav OUT.wav [FILE:LABEL[=v1,v2,...] ...]\n");
        return 2;
    }
    File in = Open(argv[1], "rb");
    if (!in) return 1;
    const auto header = ReadHeader(in.get());
    if (!header) {
        std::fprintf(stderr, "ladspa_bench: %s is not a 16-bit PCM WAV file\n", argv[1]);
        return 1;
    }
    const WaveFormat format = header->first;
    RegisterLadspaMonikers();
    auto params = ComPtr<IStreamingParams>::Adopt(
        TStdStreamingParams::Create(1, int32_t(format.rate), 16, format.channels, kBlockBytes));
    auto engine = ComPtr<TDxPluginEngine>::Adopt(new TDxPluginEngine(params.Get()));
    for (int i = 3; i < argc; ++i)
        if (!AddPlugin(engine.Get(), argv[i])) return 1;
    File out = Open(argv[2], "wb");
    if (!out) return 1;
    const int64_t written = WriteHeader(out.get(), format, 0)
                                ? RunChain(engine.Get(), in.get(), header->second, out.get())
                                : -1;
    if (written < 0 || written > int64_t(UINT32_MAX - 36) ||
        !WriteHeader(out.get(), format, uint32_t(written)) || std::fflush(out.get()) != 0) {
        std::fprintf(stderr, "ladspa_bench: the chain or writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}
