// dialogs/burn/BurnTargets.cpp — drive rows and the "Image file…" row of the burner windows.
#include "BurnTargets.h"

#include "engine/PathHelpers.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {
// Marks the "Image file…" row by data, not by its text. Drive rows hold nothing under this role,
// so IsImageFileRow reads an invalid QVariant there, which toBool() turns into false.
constexpr int kImageRowRole = Qt::UserRole + 7;

QString TargetRowText(const CDDVDINFO& drive)
{
    if (drive.isImageFile)
        return LoadStringId(kStringImageFileTargetRow).arg(ImageFilePathOf(drive.address.name));
    return QStringLiteral("%1 %2").arg(drive.idTextB, drive.idTextA);
}
}  // namespace

QString BurnSuccessText(int stringId, const CDDVDINFO& drive)
{
    if (!drive.isImageFile) return LoadStringId(stringId);
    return LoadStringId(kStringImageWritten).arg(ImageFilePathOf(drive.address.name));
}

QString ImageFileRowText()
{
    return LoadStringId(kStringImageFileRow);
}

void FillTargetCombo(QComboBox& combo, const std::vector<CDDVDINFO>& drives, int selected)
{
    combo.clear();
    for (const CDDVDINFO& d : drives) combo.addItem(TargetRowText(d));
    combo.addItem(ImageFileRowText());
    combo.setItemData(combo.count() - 1, true, kImageRowRole);
    // With two drives, 0 and 1 are kept, while 2, the "Image file…" row, becomes -1 and leaves
    // nothing selected.
    combo.setCurrentIndex(selected >= 0 && selected < int(drives.size()) ? selected : -1);
}

bool IsImageFileRow(const QComboBox& combo, int row)
{
    return row >= 0 && combo.itemData(row, kImageRowRole).toBool();
}

QString ProposedImageFilePath(const QString& lastPath, const QString& extension)
{
    const QFileInfo last(lastPath.isEmpty() ? QString() : AbsoluteFilePath(lastPath));
    QString folder = QDir::homePath();
    QString name = QStringLiteral("image");
    if (last.isDir()) {
        folder = last.absoluteFilePath();
    } else if (last.isFile()) {
        folder = last.absolutePath();
        // Only the last suffix goes: "mix.v2.wav" with ".bin" proposes "mix.v2.bin".
        name = last.completeBaseName();
    }
    return QDir(folder).filePath(name + extension);
}

QString ImageFilePath(const QString& chosen, const QString& extension)
{
    if (chosen.trimmed().isEmpty()) return {};
    QString path = AbsoluteFilePath(chosen);
    // Appended, not swapped: with ".iso", "disc.img" becomes "disc.img.iso", while "disc.ISO"
    // stays as it is.
    if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    return path;
}

int AddImageFileTarget(CDiscDriveList& list, QComboBox& combo, const QString& path, int previous,
                       const char* prefix)
{
    // Only a regular file (new or existing) is written: never a device, a pipe or a folder.
    const QFileInfo info(path);
    // exists() follows links, so a dangling link would pass for a new file; isSymLink() catches
    // it. A link to a regular file passes through isFile().
    const bool writable =
        !path.isEmpty() && (info.isFile() || !(info.exists() || info.isSymLink()));
    const int index = writable ? list.AddDrive({2, QLatin1String(prefix) + path}) : -1;
    if (index < 0) {
        combo.setCurrentIndex(previous);
        return -1;
    }
    // Inserting at the drive's index pushes "Image file…" down together with its role data, so row
    // and drive numbers stay equal.
    combo.insertItem(index, TargetRowText(list.Drives()[size_t(index)]));
    combo.setCurrentIndex(index);
    return index;
}
