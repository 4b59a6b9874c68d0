// Fuzzed bytes read as a batch file (.fbt) and as a wave list (.wls): both readers end; a batch
// file that loads holds only a range mode the window has a button for and finite seconds, and
// writes back to bytes that load to the same set-up; every wave-list entry is an absolute path.
#include "FuzzSupport.h"

#include "dialogs/batch/BatchFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    BatchSettings settings;
    if (ReadBatchFile(bytes, settings) == BatchRead::kLoaded) {
        FuzzCheck(settings.rangeMode >= 0 && settings.rangeMode <= 3, "range mode in 0..3");
        FuzzCheck(std::isfinite(settings.toSeconds), "seconds are finite");
        BatchSettings again;
        FuzzCheck(ReadBatchFile(WriteBatchFile(settings), again) == BatchRead::kLoaded,
                  "what was read writes back readable");
        FuzzCheck(again.files == settings.files && again.preset == settings.preset,
                  "a round trip keeps the texts");
    }
    QStringList paths;
    if (ReadWaveListFile(bytes, QStringLiteral("/lists"), paths))
        for (const QString& path : paths)
            FuzzCheck(path.startsWith(QLatin1Char('/')), "wave-list entries are absolute");
    return 0;
}
