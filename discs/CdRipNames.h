// discs/CdRipNames.h — names from the track list and CDDB made into file and folder names.
// Every name becomes one safe path component: "<" ">" ":" the double quote "/" "?" "\" are
// replaced as the ripper always did ("(" ")" "_" " " "-" "-" "-"), control characters become
// "_", leading and trailing dots and blanks go, and a name left empty or of dots only is "_".
// So no name from a disc database or the user can reach outside the destination folder.
#pragma once
#include <QString>

QString SanitizeRipName(const QString& name);

// The longest start of text whose UTF-8 form fits in maxBytes; a character (a surrogate pair
// included) goes whole or not at all.
QString CutToUtf8Bytes(const QString& text, qsizetype maxBytes);

// The longest name a Linux file system takes for one path component, in UTF-8 bytes.
inline constexpr qsizetype kRipNameMaxBytes = 255;

// A file name of the sanitised name and its extension (".wav"), the name cut so the whole
// fits in 255 UTF-8 bytes, then trimmed of the dots and blanks the cut may have left at its end.
QString RipFileName(const QString& name, const QString& extension);

// The folder a rip writes into: the base path, with "Use Artist/Disk Title for Directory
// name" the artist and the disk title below it (each only when given). Both names are
// sanitised (and cut to 255 bytes) here again; the result is clean and absolute when the base is.
QString RipDestinationFolder(const QString& basePath, const QString& artist,
                             const QString& diskTitle, bool useDiskNames);

// A marker label of at most 255 UTF-8 bytes, cut at a character boundary.
QByteArray RipMarkerLabel(const QString& title);
