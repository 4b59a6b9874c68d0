// engine/WaveSourceTable.cpp — the registered rows of the source table (WaveSource.h).
#include "WaveSource.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex g_tableLock;

std::vector<WaveSourceEntry>& Table()
{
    static std::vector<WaveSourceEntry> rows;
    return rows;
}

}  // namespace

void RegisterWaveSources(const WaveSourceEntry* rows, size_t count)
{
    std::lock_guard lock(g_tableLock);
    auto& table = Table();
    for (size_t i = 0; i < count; ++i) {
        const auto same = [&](const WaveSourceEntry& e) { return e.fileType == rows[i].fileType; };
        table.erase(std::remove_if(table.begin(), table.end(), same), table.end());
        table.push_back(rows[i]);
    }
}

WaveSourceEntry FindWaveSource(int fileType)
{
    std::lock_guard lock(g_tableLock);
    const auto& table = Table();
    const auto it = std::find_if(table.begin(), table.end(), [fileType](const WaveSourceEntry& e) {
        return e.fileType == fileType;
    });
    return it == table.end() ? WaveSourceEntry{fileType, nullptr, nullptr} : *it;
}
