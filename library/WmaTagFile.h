// library/WmaTagFile.h — the attributes of a WMA (ASF) file, read and written through TagLib:
// title, author (artist), album, genre, track, year and album number, and the file's length
// and bit rate. GUI thread or one thread at a time.
#pragma once
#include "TuneRecord.h"

// Fills Title, Artist, Album, Genre, TrackNum, Year, AlbumNum, Length (s), SampleRate (the bit
// rate, bit/s) and FileSize from the file's attributes; a field whose attribute is missing
// stays as it was. False when the file is no readable ASF file (the record is unchanged).
bool ReadWmaAttributes(const QString& path, TUNERECORD& record);
// Writes "Author", "Title", "WM/AlbumTitle", "WM/AlbumSortOrder" (32-bit), "WM/Genre",
// "WM/TrackNumber" (32-bit) and "WM/Year" into the file; the result of the write (false for a
// file that cannot be opened or written). The attributes of the fields in keepTags
// (CTuneDb::TagField bits) stay as the file has them, present or missing: an edit of several
// tracks that left a field alone must not give every file the value of one of them.
bool WriteWmaAttributes(const QString& path, const TUNERECORD& record, unsigned keepTags = 0);
