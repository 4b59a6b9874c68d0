// engine/WaveUtils.h — the engine's toolbox of file-level operations on wave files. It holds no
// state: callers make an instance for each call. File operations report every failure to the
// user at once (message boxes) and give the caller only a result; a wave's peak file follows
// the wave but is never a reason to fail. Paths are '/' paths; extensions compare ignoring case.
#pragma once
#include "WaveErrors.h"
#include "WaveFormat.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>

class CWaveBuffer;

// A crossfade's four levels in percent: the source's at the start and at the end, then the
// destination's at the start and at the end.
using CrossfadePercents = std::array<int, 4>;

class CWaveUtils {
public:
    CWaveUtils() = default;
    virtual ~CWaveUtils() = default;

    // File type codes of GetFileType.
    enum FileType { kTypeOther = 0, kTypeWav = 1, kTypeMp3 = 2, kTypeWma = 3, kTypeAiff = 4 };

    // Asks the user for a name to save under: `path` holds the proposal on entry and the choice
    // on return; false when cancelled. The dialog filters waves and all files, appends the
    // default extension, asks before overwriting and wants an existing folder. The program
    // installs its dialog; without one every question is answered with Cancel.
    using SaveFileChooser =
        std::function<bool(QString& path, const QString& defaultExt, const QString& filter)>;
    static void SetSaveFileChooser(SaveFileChooser chooser);

    // Companion files: the wave's name up to the last dot of its file name (the whole name when
    // the file name has no dot or only a leading one) followed by ".pkf" or ".ses".
    // The peak file (which also keeps the wave's markers) stands beside the wave unless the
    // wave's folder takes no new file (a disc, a read-only mount, another user's folder) and no
    // writable peak file of its own is there: it is then kept in the temp folder, under a name
    // made from the wave's canonical path ("wavor-peaks-<hash>.pkf"), so that a wave that can be
    // read is always drawn. PeakFileBesideOf is the name beside the wave in every case.
    static QString PeakFileNameOf(const QString& waveName);
    static QString PeakFileBesideOf(const QString& waveName);
    static QString SessionFileNameFor(const QString& waveName);

    // Copies a wave and then its peak file. Refuses a destination that is the source itself,
    // asks before replacing an existing destination. 1 when copied, 0 otherwise.
    int CopyWaveFile(const QString& source, const QString& destination) const;
    // Moves a wave and then its peak file. Identical names: 1 with nothing done. With `ask` set
    // an existing destination is replaced only after the user agrees, or the user picks another
    // name (returned in `destination`). 1 when moved, 0 otherwise.
    int MoveWaveFile(const QString& source, QString& destination, bool ask) const;
    // Copies a wave and its peak file, replacing the destination without asking.
    // 1 when copied, 0 otherwise.
    int CopyWaveFileQuiet(const QString& source, const QString& destination) const;
    // Renames a file, across file systems by copy and delete. 0 on success; the system error
    // number when the fallback copy failed; -1 for any other failure.
    int RenameFile(const QString& oldName, const QString& newName) const;

    // FileType of a name by its extension: WAV, MP3 (also MP2 and MPA: MPEG audio of any
    // layer), WMA, AIF/AIFF, else kTypeOther.
    static int GetFileType(const QString& fileName);

    // Free space of the file system holding `path` (or its nearest existing folder): the bytes
    // available to this user in `freeBytes` (also returned) and, when asked, the size of the
    // file system in `totalBytes`; `text` gets FreeSpaceText, or "---" when unknown (amounts 0).
    quint64 GetDiskFreeText(quint64& freeBytes, const QString& path, QString& text,
                            quint64* totalBytes = nullptr) const;
    // "%5.2fKB" below 1024 KB, "%7.2fMB" below 1024 MB, else "%7.2fGB" (binary units).
    static QString FreeSpaceText(quint64 freeBytes);

    // A duration: "--:--:--" when negative, "%6.1fms" below one second, else "MM:SS.ffff" or,
    // from one hour, "HH:MM:SS.ffff" with the total hours (a fraction in ten-thousandths).
    static QString FormatSeconds(double seconds);
    // A byte position of a wave's data as "MM:SS.ffff" or "HH:MM:SS.ffff"; "--:--:--" for a
    // format without channels, rate or sample size.
    static QString FormatPositionTime(quint32 position, const WAVEFORMATEX& format);

    // Shows the message of a WaveError result code (error icon, OK) with the file name in
    // place of "%1" when one is given, and returns the code. 0 shows nothing.
    unsigned ReportError(unsigned code, const QString& fileName = QString()) const;
    // Shows the write-error message for fileName with the system's text of the cause (an errno
    // value) on a line of its own; a cause of 0 (unknown) shows the message alone. A note, when
    // given, ends the message on a line of its own.
    void ReportWriteFailure(const QString& fileName, int error,
                            const QString& note = QString()) const;
    // The string-table id of a code's message; 0 for success.
    static int ErrorStringId(unsigned code);

    // Whole-file format conversions (WaveUtilsConvert.cpp, streamed by the installed
    // FormatConversionService.h). Each creates its destination anew, refuses a destination that is
    // the source (message 1410), reports failures to the user and returns a ConvertResult; a stop
    // request (g_bAbort) ends the run early with a valid, shorter destination and kConvertStopped.
    // Markers are carried over, rescaled to the new byte positions, into the destination's peak
    // file.
    enum ConvertResult : int { kConvertFailed = 0, kConvertDone = 1, kConvertStopped = 2 };
    // Rewrites an open source at another bit depth (8, 16, 24, 32; 32 is float when floatChoice
    // is 3) with a DitherType. Messages name the destination as shownName when one is given
    // (the user's file that the destination, a work file, is to replace).
    int ChangeResolution(class CWaveBuffer& source, const QString& destination, int newBits,
                         int dither, int floatChoice, const QString& shownName = QString()) const;
    // Opens source first: kConvertFailed when it cannot be opened.
    int ChangeResolutionOfFile(const QString& source, const QString& destination, int newBits,
                               int dither, int floatChoice) const;
    // New rate and/or bits (32 bits are float) through SoX's band-limited rate converter;
    // quality 0, 1, 2 rising (others count as 0). Nothing to change: message 350, kConvertFailed.
    int ConvertSampleRate(const QString& source, const QString& destination, int newRate,
                          int newBits, int quality, int dither,
                          const QString& shownName = QString()) const;

    // Range edits on wave files (WaveUtilsEdit.cpp). Positions are byte offsets in the data,
    // aligned down to whole frames; an end of 0 means the data's end. Files that change are
    // rebuilt in a copy beside them and renamed over at the end, so a failure part-way leaves
    // every file as it was, and keeps its own header and the chunks around its data. A
    // destination that exists must hold the source's samples (integer or float, bits,
    // channels, rate; a plain or an extensible header alike). Failures are shown to the user;
    // results 1 done, 0 not. A cut and an insert move the cue points after the data with the
    // audio and keep the fact count at the frame count (WaveChunkMoves.h); an undo of a cut
    // passes the chunks after the data as they were before it (chunksAfterData).
    int DeleteRange(const QString& fileName, uint32_t start, uint32_t end) const;
    int CopyBufferRangeToFile(CWaveBuffer& source, const QString& destination, uint32_t sourceStart,
                              uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd) const;
    int CopyRangeToFile(const QString& source, const QString& destination, uint32_t sourceStart,
                        uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd) const;
    int InsertFileAt(const QString& target, uint32_t position, const QString& insert,
                     const QByteArray* chunksAfterData = nullptr) const;
    bool ReverseToFile(CWaveBuffer& source, const QString& destination, uint32_t start,
                       uint32_t end, uint32_t destPosition) const;
    // destination = clip((destination x destGain + source x sourceGain) / 100), 64-bit sums.
    int MixIntoFile(const QString& source, const QString& destination, uint32_t sourceStart,
                    uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd, int sourceGain,
                    int destGain) const;
    // Gain envelope over [start, end): curve 0 silence, 1 linear, 2 fast at the start, 3 fast
    // at the end (gains are amplitude factors), 11 a cubic Bezier curve in dB through the start
    // gain, the two control values and the end gain. With an empty destination the source
    // changes. A mono file ignores the left-only / right-only switches.
    bool ApplyFade(CWaveBuffer& source, const QString& destination, uint32_t start, uint32_t end,
                   double startGain, double endGain, int curve, double control1 = 0.0,
                   double control2 = 0.0) const;
    // output = clip((second x secondGain + first x firstGain) / 100), 64-bit sums, over the
    // shorter of the two ranges; firstEnd returns the end of the part mixed. Both sources must
    // have one sample format (integer or float, bits, channels, rate; otherwise message 299);
    // the output holds exactly the mix and is neither source.
    int MixToNewFile(CWaveBuffer& first, const QString& second, const QString& output,
                     uint32_t& firstStart, uint32_t& firstEnd, uint32_t secondStart,
                     uint32_t secondEnd, int firstGain, int secondGain) const;
    // Crossfades the source range into the destination from destStart: the source's gain goes
    // from percent[0] to percent[1], the destination's from percent[2] to percent[3]
    // (CrossfadePercents), along curve 0 (both 0), 1 linear, 2 fast at the start, 3 fast at the
    // end, else both 1. Destination samples missing past its end count as silence. With
    // preview the result only plays through the transport (deviceReady must be set) and no file
    // changes. A stop request (g_bAbort) ends the work with false and leaves the destination as
    // it was.
    bool Crossfade(const QString& source, const QString& destination, uint32_t sourceStart,
                   uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd,
                   const CrossfadePercents& percent, int curve, bool preview,
                   bool deviceReady) const;
    // Repairs [start, end) (at most 25,000 bytes) from the samples around it by gap
    // interpolation (the method numbers of InterpolateGap); channel 0 both, 1 left, 2 right
    // (stereo only). 1 done, 0 not (WaveUtilsRepair.cpp).
    int InterpolateRange(const QString& fileName, uint32_t start, uint32_t end, int method,
                         int channel) const;

    // Channel layouts and test signals (WaveUtilsChannels.cpp). Every output is created anew
    // and replaces an existing file of that name only once it is complete; an output named like
    // its source is refused (message 1410).
    // Mode 1 mono to stereo (the sample in both channels); stereo to mono by 2 and 8 (mean,
    // truncated toward zero), 4 (left) or 5 (right). The source's channel count must fit the
    // mode. `format` receives the output's format. Progress base x 100 + percent. 1 done, 0 not.
    int ConvertChannelCount(const QString& source, const QString& destination, uint32_t start,
                            uint32_t end, WAVEFORMATEX& format, int mode, int progressBase) const;
    // The channels of an open (or reopenable) stereo source into two mono files; an empty name
    // skips that channel. 0 done, 1 failed.
    int SplitStereo(CWaveBuffer& source, const QString& leftName, const QString& rightName,
                    uint32_t start, uint32_t end) const;
    // As SplitStereo; -1 when the source cannot be opened.
    int SplitStereoFile(const QString& source, const QString& leftName, const QString& rightName,
                        uint32_t start, uint32_t end) const;
    // Two mono files of one rate and encoding interleaved into a stereo file as long as the
    // shorter (differing formats: message 299). 0 done, -1 failed.
    int CombineMonoFiles(const QString& leftName, const QString& rightName,
                         const QString& outputName) const;
    // Kind 0 sine, 1 square (starts at +A), 2 triangle (starts at -A), 3 white noise, at
    // `levelDb` below full scale, into a new file of `format`. A frequency of half the rate or
    // more is refused (message 206); a stop request ends the file early. 1 written, 0 not.
    int GenerateWaveform(const QString& fileName, double frequency, double seconds, double levelDb,
                         int kind, WAVEFORMATEX format) const;
};
