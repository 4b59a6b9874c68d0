// library/TuneRecord.h — TUNERECORD, one tune of the library: the texts shown in the list, the
// file's folder and name, and the numbers read from the file. Sizes and times are 64-bit.
#pragma once
#include <QString>

#include <cstdint>

struct TUNERECORD {
    int32_t Id = 0;  // 0 in every record the library makes; not stored in the file
    QString Title;
    QString Album;
    QString Artist;
    QString Genre;
    QString Path;          // folder of the file, no trailing '/' (except the root "/")
    QString FileName;      // name with extension
    QString Type;          // "wav", "mp3" or "wma"; empty for a file missing when added
    int64_t Length = 0;    // s, whole seconds of playing time
    int64_t FileSize = 0;  // bytes
    int32_t Year = 0;
    int32_t TrackNum = 0;
    int32_t AlbumNum = 0;
    int32_t Bits = 16;       // bits per sample
    int32_t SampleRate = 0;  // Hz for WAV; bit/s (the bit rate) for MP3 and WMA
    int32_t ImageIndex = 0;  // always 0
    int64_t Modified = 0;    // s since 1970-01-01 UTC
    int64_t Added = 0;       // s since 1970-01-01 UTC

    // Empties every text and sets every number to 0, Bits included.
    void Clear();
    // Path, '/' and FileName (one '/' only, also for a file in the root folder).
    QString FullPath() const;
    // Cuts Title, Album, Artist and Genre to TuneTextShown's length: what a record keeps of the
    // tags it was read from.
    void CapTexts();

    bool operator==(const TUNERECORD&) const = default;
};

// A text of a record as a list shows it: at most as many characters as a tag's text read keeps,
// so that a long text stored before that cap cannot cost the list its speed.
QString TuneTextShown(const QString& text);

// A time as 24 characters, "Www Mmm dd hh:mm:ss yyyy", in local time with English names and the
// day padded with a space (the track list's dates and the properties' "Date Added:").
QString TuneDateText(int64_t secondsSince1970);
