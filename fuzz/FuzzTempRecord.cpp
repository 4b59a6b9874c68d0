// Fuzzed bytes as the record of a program's temp files: every entry read names a temp wave the
// program hands out, directly in the record's folder, once; its owner is empty or an absolute,
// clean path free of control characters; and the record written again from the entries reads
// back as the same entries.
#include "FuzzSupport.h"

#include "engine/PathHelpers.h"
#include "engine/TempFileHolds.h"

#include <QByteArray>
#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

bool IsCleanName(const QString& path)
{
    return path.startsWith(u'/') && QDir::cleanPath(path) == path &&
           std::none_of(path.cbegin(), path.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString kFolder = QStringLiteral("/home/u/.cache/Orvane Studios/Tarsel75/T");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<LeftTempRecord::Entry> entries = ParseTempRecord(bytes, kFolder);
    QSet<QString> seen;
    for (const LeftTempRecord::Entry& entry : entries) {
        FuzzCheck(ParentFolderOf(entry.path) == kFolder, "a file of the record's own folder");
        FuzzCheck(IsHandedOutTempWaveName(FileNameOf(entry.path)), "a name the program hands out");
        FuzzCheck(!seen.contains(entry.path), "a file comes once");
        FuzzCheck(entry.use.owner.isEmpty() || IsCleanName(entry.use.owner),
                  "an owner is an absolute, clean name");
        seen.insert(entry.path);
    }
    const QList<LeftTempRecord::Entry> again = ParseTempRecord(TempRecordText(entries), kFolder);
    FuzzCheck(again.size() == entries.size(), "the record written again reads the same");
    for (qsizetype i = 0; i < again.size(); ++i)
        FuzzCheck(again[i].path == entries[i].path && again[i].use == entries[i].use,
                  "the record written again reads the same");
    return 0;
}
