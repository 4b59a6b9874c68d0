// discs/CdRipNames.h — names from the track list and CDDB made into file and folder names.
// Every name becomes one safe path component: "<" ">" ":" the double quote "/" "?" "\" are
// replaced as the ripper always did ("(" ")" "_" " " "-" "-" "-"), control characters become
// "_", leading and trailing dots and blanks go, and a name left empty or of dots only is "_".
// So no name from a disc database or the user can reach outside the destination folder.
#pragma once
#include <QString>

QString SanitizeRipName(const QString& name);

// The folder a rip writes into: the base path, with "Use Artist/Disk Title for Directory
// name" the artist and the disk title below it (each only when given). Both names are
// sanitised here again; the result is clean and absolute when the base is.
QString RipDestinationFolder(const QString& basePath, const QString& artist,
                             const QString& diskTitle, bool useDiskNames);

// A marker label of at most 255 UTF-8 bytes, cut at a character boundary.
QByteArray RipMarkerLabel(const QString& title);
