// discs/burn/DataBurnProcess.h — CBurningProcessFromTree, the data disc burn on a worker
// thread: open and prepare the recorder, build the ISO 9660/Joliet image of the layout, write
// it in the chosen mode and eject. Every burn ends with exactly one Finished report: done,
// cancelled or failed (after the failure's status). Cancel asks libburn to stop the write;
// the thread then ejects and ends itself. The thread works on its own copies of the job and a
// reference of the layout's image, so a window that gave up waiting stays safe.
#pragma once
#include "DiscDriveList.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class DiscLayout;
class LibburnGrabber;

struct DataBurnJob {
    CDDVDINFO drive;
    int mode = 0;  // 0 TAO, 1 SAO, 2 DAO P-Q, 3 DAO raw P-W
    bool keepSessionOpen = false;
    bool powerCalibration = false;
    uint32_t writeSpeed = 0xFFFF;
    bool joliet = true;       // Joliet names beside the ISO 9660 ones
    bool imageBuilt = false;  // the layout was burned before: the image is made again
    QString label;            // volume ID
};

class IDataBurnReport {
public:
    virtual ~IDataBurnReport() = default;
    enum Level { kInfo = 0, kWarning = 1, kError = 2 };
    enum Result { kDone = 0, kCancelled = 1, kFailed = 2 };
    virtual void Status(int level, const QString& text) = 0;  // message 0x506, sent
    virtual void Percent(int percent) = 0;                    // message 0x507, sent
    virtual void Finished(int result) = 0;                    // message 0x504, posted
    virtual bool AskNonExclusive() = 0;                       // string 245; true for Yes
};

class CBurningProcessFromTree {
public:
    CBurningProcessFromTree();
    ~CBurningProcessFromTree();  // joins a thread still running

    // Starts the burning thread; false when one runs already. The layout must stay unedited
    // until Finished (its image is shared by reference). An image file is written as a new
    // file beside it that replaces it only after a whole burn (unless the layout appends to its
    // session); a burn whose new file cannot be made fails.
    bool Start(const DataBurnJob& job, DiscLayout& layout, IDataBurnReport& report);
    // Asks a running burn to stop (any thread); the thread reports Finished(kCancelled).
    void Cancel();
    bool IsRunning() const { return m_running; }
    // Joins the ended thread (call after Finished).
    void Join();

private:
    struct Run;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::shared_ptr<Run> m_run;
};
