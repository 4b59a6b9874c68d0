// discs/burn/CueBinImage.h — an audio CD written as an image: a raw "bin" file of the tracks'
// CD audio (each track padded to whole 2,352-byte sectors) and a cue sheet beside it (the bin's
// name with ".cue") naming the tracks, their gaps and their CD-Text, which CD burning programs
// and players read. libburn writes audio only to CD media, so the burner's "Image file…" target
// is this recorder. It acts as a blank CD-R in a writer that takes every mode; a track-at-once
// session is written when it closes. Both files are written new beside their targets and
// renamed over them when complete.
#pragma once
#include "DiscRecorder.h"

// A layer of the recorders of `drives` plus the cue/bin images ("cuebin:/path/disc.bin").
class CueBinImageLayer final : public IDiscRecorderLayer {
public:
    explicit CueBinImageLayer(IDiscRecorderLayer& drives) : m_drives(drives) {}
    std::vector<RecorderAddress> FindDrives(int interfaceType) override
    {
        return m_drives.FindDrives(interfaceType);
    }
    std::unique_ptr<IDiscGrabber> Open(const RecorderAddress& address, bool exclusive,
                                       RecorderStatus& status) override;

private:
    IDiscRecorderLayer& m_drives;
};

struct CueSheetTrack {
    int64_t bytes = 0;  // the track's audio bytes in the bin (padded)
    QString title, performer;
};
// The cue sheet of a bin file: tracks in order, a pregap of gapFrames before every track but
// the first, the disc's CD-Text when given.
QByteArray MakeCueSheet(const QString& binName, const std::vector<CueSheetTrack>& tracks,
                        int gapFrames, const QString& discTitle, const QString& discPerformer);
