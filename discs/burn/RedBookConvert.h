// discs/burn/RedBookConvert.h — a track file made CD-ready (44,100 Hz, 16 bits, stereo): MP3,
// WMA and AIFF (".aif" and ".aiff") are decoded to a wave in the temp folder, then a wave of
// another channel count, rate or resolution is converted into temp waves. Every temp file made
// is appended to `temps` (also those of a failed or stopped conversion), for the caller to
// delete. Messages and progress go through the burner shell.
#pragma once
#include <QString>
#include <QStringList>

// The path of the CD-ready wave, or empty when the track cannot be used (a message was shown,
// or the user said No to overwriting a temp file, or g_bAbort was raised).
QString ConvertToRedBook(const QString& source, int trackNumber, QStringList& temps);
