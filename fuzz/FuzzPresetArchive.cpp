// Fuzzed bytes opened as a preset archive: the lister ends, every section and preset it lists
// is one plain path component, and extracting everything writes only inside the preset root.
#include "FuzzSupport.h"

#include "dialogs/presets/PresetArchive.h"
#include "dialogs/presets/PresetCopier.h"

#include <QDir>
#include <QDirIterator>

namespace {

bool FuzzPlain(const QString& part)
{
    return !part.isEmpty() && part != QLatin1String("..") && part != QLatin1String(".") &&
           !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString archive = WriteFuzzInput(data, size, "presets.zip");
    const QString zone = FuzzFolder() + QStringLiteral("/zone");
    QDir(zone).removeRecursively();
    const QString root = zone + QStringLiteral("/root");
    QDir().mkpath(root);
    CPresetArchive::Contents contents;
    if (!CPresetArchive::List(archive, contents)) return 0;
    for (auto it = contents.begin(); it != contents.end(); ++it) {
        FuzzCheck(FuzzPlain(it.key()), "sections are plain components");
        for (const QString& name : it.value())
            FuzzCheck(FuzzPlain(name), "names are plain components");
    }
    CPresetCopier copier(root, archive,
                         [](const QString&, bool) { return CPresetCopier::Answer::kYes; });
    copier.CopyAll(CPresetCopier::Direction::kToInstalled);
    QDirIterator files(zone, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        FuzzCheck(files.next().startsWith(root + QLatin1Char('/')), "nothing outside the root");
    return 0;
}
