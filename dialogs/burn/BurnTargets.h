// dialogs/burn/BurnTargets.h — the target combo of both burner windows: a row per recorder (an
// image file's row names the file), then "Image file…", which asks for a file and burns into it
// as libburn's "stdio:" drive, so a user without a recorder can make a disc image. Row n is
// drive n of the drive list; the last row is always "Image file…". GUI thread.
#pragma once
#include "discs/burn/DiscDriveList.h"

#include <QString>

#include <functional>

class QComboBox;

// What a burn that went through says: the string's own text for a disc (which asks to take the
// disc out); for an image file, that the image was written and where.
QString BurnSuccessText(int stringId, const CDDVDINFO& drive);
// The text of the "Image file…" row.
QString ImageFileRowText();
// The combo's rows for the drives, then "Image file…"; selects `selected` when it is a drive.
void FillTargetCombo(QComboBox& combo, const std::vector<CDDVDINFO>& drives, int selected);
// True when the row is "Image file…".
bool IsImageFileRow(const QComboBox& combo, int row);
// The image file first proposed: in the folder of lastPath (a file: its folder; a folder: itself;
// empty or gone: the home folder), named after the file with `extension` (".bin"), or "image"
// with it.
QString ProposedImageFilePath(const QString& lastPath, const QString& extension);
// The image file's path made absolute and clean, with `extension` (".iso") added when it ends in
// another; empty for an empty path.
QString ImageFilePath(const QString& chosen, const QString& extension);
// Adds the image file as a drive and its row, and selects it; the drive's index or -1 when it
// cannot be written: not a regular file, or libburn refuses it (the selection then goes back to
// `previous`).
// The address is the prefix (kImageFileAddressPrefix, kCueBinAddressPrefix) and the path.
int AddImageFileTarget(CDiscDriveList& list, QComboBox& combo, const QString& path, int previous,
                       const char* prefix = kImageFileAddressPrefix);
