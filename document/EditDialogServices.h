// document/EditDialogServices.h — the edit dialogs the document's commands open, as hooks the
// dialogs library fills at start-up (the document cannot include dialogs). A hook that is not
// installed makes its command answer that it is not available yet; tests install fakes.
// GUI thread only.
#pragma once
#include "engine/codecs/Mp3EncoderProgram.h"

#include <QString>

#include <functional>

class CWavorDoc;
class CWaveDisp;

struct EditDialogServices {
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
        int codec = -1;  // entry 5: the codec and format of CDSEncoder's lists
        int format = -1;
        bool waveOnly = false;  // only "Wave File" and "All files" offered (entry 1 or 6)
    };
    std::function<bool(SaveChoice& choice)> saveWave;
    // The chop dialog: prefilled by the document, read back on OK.
    struct ChopChoice {
        QString sourceName;  // shown only
        QString baseName;
        QString firstName;  // the first piece's name when labels name the pieces
        QString folder;     // where the pieces go
        bool preserveOriginal = true;
        bool createPlayList = true;
        bool openAfter = true;
        int suffixType = 0;  // 0 numbers, 1 letters, 2 marker labels
    };
    std::function<bool(ChopChoice& choice)> chop;
    // The MP3 options asked before an MP3 export (output and source names, mono, bit rate,
    // tags). Without it the export runs with 128 kbit/s constant bit rate and writes no tags.
    struct Mp3Options {
        QString output;
        QString source;
        bool mono = false;
        int bitRate = 128;  // kbit/s
        bool vbr = false;
        int vbrQuality = 4;
        bool writeTags = false;
        QString title, artist, album, genre;
        // The outside encoder's command as the user left it in the dialog (edits included),
        // its destination the file it writes; an empty program: built from the settings.
        EncoderCommand command;
    };
    std::function<bool(Mp3Options& options)> mp3Options;
    // Writes the options' tags into a finished MP3; false when they could not be written.
    std::function<bool(const QString& mp3Path, const Mp3Options& options)> writeMp3Tags;
    // The sample-rate dialog: on entry the source's rate and bits and the proposed
    // destination; on OK the new rate and bits, quality (0-2), dither, destination and whether
    // to open the result.
    struct SampleRateChoice {
        int sourceRate = 44100;
        int sourceBits = 16;
        QString destination;
        int newRate = 44100;
        int newBits = 16;
        int quality = 0;
        int dither = 0;
        bool openAfter = true;
    };
    std::function<bool(SampleRateChoice& choice)> sampleRate;
    // The file-information window for one file (modal).
    std::function<void(const QString& path)> fileInfo;
    // The find-and-mark-silence window (modal): it runs the marking over the document's
    // recording itself and puts the markers into the active wave view's source pane.
    std::function<void(CWavorDoc& doc)> markSilence;
};

// Installs the hooks; a default-constructed set removes them. Returns the set installed before.
EditDialogServices SetEditDialogServices(EditDialogServices hooks);
const EditDialogServices& GetEditDialogServices();
