// document/EditDialogHooks.h — the edit dialogs the document's commands open, as hooks the
// dialogs library fills at start-up (the document cannot include dialogs). A hook that is not
// installed makes its command answer that it is not available yet; tests install fakes.
// GUI thread only.
#pragma once
#include <QString>

#include <functional>

class CWavorDoc;
class CWaveDisp;

struct EditDialogHooks {
    // Paste Mix: the clipboard's and the file's gain in percent; false when cancelled.
    std::function<bool(int& clipboardGain, int& fileGain)> pasteMix;
    // Insert silence: length in seconds and position mode (0 start, 1 end, 2 selection start),
    // both prefilled; false when cancelled.
    std::function<bool(double& seconds, int& positionMode)> insertSilence;
    // Normalised gain scaling: the target peak in dB (prefilled 0); false when cancelled.
    std::function<bool(double& peakDb)> normalize;
    // The marker label dialog: the label, prefilled with the current one; false when cancelled.
    std::function<bool(QString& label)> markerLabel;
    // The same with the marker's pane and number: the user may spin to another marker of the
    // pane (0 .. count; the number equal to the count names no marker). Preferred when set.
    std::function<bool(CWaveDisp& pane, int& number, QString& label)> labelMarker;
    // The fade window (mode 0 fade in, 1 fade out, 2 gain change) and the crossfade window
    // (sourceDest: its source/destination variant). They do their edit themselves, recording
    // undo steps through the document.
    std::function<void(CWavorDoc& doc, int mode)> fade;
    std::function<void(CWavorDoc& doc, bool sourceDest)> crossfade;
    // The save dialog with its format choice. On entry `path` holds the proposal and `bits`
    // and `formatTag` the current format; on OK the choice, with `entry` the chosen filter
    // (1 WAV, 2 MP3, 3 WMA, 4 AIFF, 5 compressed formats, 6 text) and the dither type.
    // Without it, Qt's file dialog asks for a name and the extension picks the entry.
    struct SaveChoice {
        QString path;
        int entry = 1;
        int bits = 16;
        int formatTag = 1;
        int dither = 0;
    };
    std::function<bool(SaveChoice& choice)> saveWave;
    // The chop dialog: prefilled by the document, read back on OK.
    struct ChopChoice {
        QString sourceName;     // shown only
        QString baseName;
        QString firstName;      // the first piece's name when labels name the pieces
        QString folder;         // where the pieces go
        bool preserveOriginal = true;
        bool createPlayList = true;
        bool openAfter = true;
        int suffixType = 0;     // 0 numbers, 1 letters, 2 marker labels
    };
    std::function<bool(ChopChoice& choice)> chop;
};

// Installs the hooks (copied); a default-constructed set removes them.
void SetEditDialogHooks(const EditDialogHooks& hooks);
const EditDialogHooks& GetEditDialogHooks();
