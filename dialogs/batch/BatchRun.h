// dialogs/batch/BatchRun.h — the batch run without its window: one operation over every file of
// the list, in order, on the GUI thread. A filter or a multi-filter chain runs over each file's
// range through the block loop; concatenation joins the files; auto leveling brings all files
// to one loudness with no file clipping. Results go where BuildBatchOutputName says.
//
// A result that replaces a file being read (Overwrite without a destination folder, the
// concatenation onto its first file) is written under a temp name beside it and renamed over
// only after success, with every reader closed: a failure or a stop leaves the original. The
// stop flag g_bAbort is tested after every file, also when a run produced nothing.
//
// A filter's result is a wave and is named ".wav", whatever the source was: a source of another
// format is never replaced. A filter run or a conversion that fails on a file (a file that cannot
// be read above all) ends the batch with one message that names the file, its cause (what the
// engine would have shown) and how many files were done before it (string 212 first).
#pragma once
#include "BatchFile.h"
#include "BatchOutputName.h"

#include <QString>
#include <QStringList>

#include <functional>

class COvFilter;
class CFilterChain;

enum class BatchResult {
    kDone,     // every file done (string 210 follows)
    kStopped,  // a stop request ended it after a file
    kFailed,   // an error ended it; the user has been told
};

struct BatchJob {
    BatchSettings settings;
    BatchDestination destination;
    // The operation: a filter (any filter type) or the chain (type 28), not owned.
    COvFilter* filter = nullptr;
    CFilterChain* chain = nullptr;
    // Wave to MP3: kbit/s (0: the encoder's default), VBR and its quality.
    int mp3BitRate = 128;
    bool mp3Vbr = false;
    int mp3VbrQuality = 5;
    // Sample-rate/resolution change: the row of BatchOutputFormats().
    int formatRow = 8;
    // Told before each file of a filter, chain or conversion batch: its index, the count and
    // its path (the window's progress over the files). May be empty.
    std::function<void(int index, int count, const QString& path)> showFile;
    // Told once the preset is chosen, so that the operation's window shows what will run (its
    // controls are what a focus change hands back to the filter). May be empty.
    std::function<void()> showPreset;
    // Whether the user asked the run to stop (the progress window's Cancel), tested after each
    // file beside g_bAbort, which a file's own run clears as it starts. May be empty.
    std::function<bool()> stopRequested;
};

class CBatchRun {
public:
    explicit CBatchRun(BatchJob job) : m_job(std::move(job)) {}

    // A filter or chain over every file. A preset text that names no preset of the operation
    // stops the batch before any file (string 212). EZ Forensics takes no preset text: it runs
    // as its window was set up.
    BatchResult RunFilterFiles();
    // All files, in order, into one wave named after the first file (string 388 with its path
    // when done; 387 for a file of another format; 190 when a copy fails).
    BatchResult ConcatenateFiles();
    // Equal loudness: the largest peak reaches full scale unless another file's crest factor
    // would then clip; a silent file keeps gain 1.
    BatchResult AutoLevelFiles();
    // The format conversions (38 MP3->wave, 39 wave->MP3, 40 AIFF->wave, 41 wave->AIFF), file
    // by file; a failing conversion ends the batch. Wave to MP3 takes the encoder of the
    // preferences: the lame program unless "MP3UseDll" is set for it (the encoder library,
    // 44.1 kHz 16-bit only), oggenc (".ogg") when chosen; the programs take the file's own rate.
    BatchResult ConvertFiles(int type);
    // Gain normalisation (32), file by file in place: each file's range is scaled so that the
    // file's largest peak reaches full scale; a silent file is left alone. The scaled file
    // replaces the original only when whole.
    BatchResult NormaliseFiles();
    // The sample-rate/resolution change (48): each whole file into "<name>.wav" at the job's
    // format row. A file already in that format is told so (string 350) and the batch goes on;
    // any other failure (shown by the converter) ends the batch. The result is written beside
    // its name and renamed into place, so it may replace its own source.
    BatchResult ResampleFiles();

    // The range of a file in data bytes for the range mode and seconds: end exclusive, within
    // the data. An end the seconds put at 0 (the first 0 s, up to 0 s) is the data's end, as a
    // batch has always read it.
    static void RangeBytes(const BatchSettings& settings, int rate, int blockAlign,
                           uint32_t dataLength, uint32_t& start, uint32_t& end);
    // The results written, in list order (for the caller's report and tests).
    const QStringList& Outputs() const { return m_outputs; }
    // The file that ended the batch and its cause; empty when none did.
    const QString& FailedFile() const { return m_failedFile; }
    const QString& FailureCause() const { return m_failureCause; }

private:
    bool SelectPreset();
    BatchResult RunOneFile(const QString& path);
    bool ConfirmReplace(const QString& target) const;
    void ShowFile(int index, const QString& path) const;
    bool StopRequested() const;
    // The engine's text for a file that cannot be read (an open's WaveError code).
    static QString ReadFailureText(int code, const QString& path);
    // Ends the batch on a file: one message with the file, its cause and the files done.
    BatchResult FailOn(const QString& path, const QString& cause, int filesDone);
    // Wave to MP3 or Ogg Vorbis by the encoder the preferences chose; 0 done, kConvertStopped,
    // else failed (the cause shown through the catcher in force).
    int EncodeWithChosenEncoder(const QString& path, const QString& output);
    // One file's conversion by type into output (which a decoder may rename): 0 done,
    // kConvertStopped, else failed.
    int ConvertOne(int type, const QString& path, QString& output, int index);

    BatchJob m_job;
    QStringList m_outputs;
    QString m_failedFile;
    QString m_failureCause;
};
