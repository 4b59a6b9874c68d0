// tests/discs/CdImageFixture.h — a BIN/CUE disc image made in the test: two audio tracks of a
// counter pattern (the second under 26 frames) and a MODE1/2352 data track, and a copy whose
// BIN is cut short inside track 1, so that reads past the cut fail as a damaged disc's do.
#pragma once
#include <QByteArray>
#include <QString>

struct CdImageLayout {
    static constexpr int kTrack1Frames = 100;
    static constexpr int kTrack2Frames = 20;
    static constexpr int kTrack3Frames = 30;
    static constexpr int kCutFrames = 60;  // frames the cut copy still holds (plus 100 bytes)
    static int StartFrame(int track);      // LSN of a track's first frame (4: lead-out)
    static int Frames(int track);
};

struct CdImage {
    QString cue;     // the whole image
    QString cutCue;  // the copy cut short
    QByteArray bin;  // every frame of the whole image
    QByteArray TrackBytes(int track) const;
};

// Writes both images into the folder.
CdImage MakeCdImage(const QString& folder);
