// discs/burn/DataBurnProcess.cpp — the data burning thread: preparation, image, write, eject.
#include "DataBurnProcess.h"

#include "DiscLayout.h"
#include "LibburnRecorder.h"
#include "engine/WorkFiles.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"

#include <QFileInfo>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <chrono>
#include <vector>

// What the thread and a Cancel on another thread share.
struct CBurningProcessFromTree::Run {
    DataBurnJob job;
    Iso_Image* image = nullptr;  // a reference of the layout's image
    DiscLayout* layout = nullptr;
    IDataBurnReport* report = nullptr;
    std::atomic<bool> cancelled{false};
    std::mutex lock;  // guards grabber against Cancel
    std::unique_ptr<LibburnGrabber> grabber;
    // An image file's new content, written beside it and renamed over it once whole and on the
    // disk; none when the burn writes its drive in place. Made on the GUI thread; the burning
    // thread then has it alone.
    std::unique_ptr<WorkFile> workFile;
    QString workFileError;  // why the work file could not be made; the burn then fails
    QString imageFile;      // the image file written, by the user's name for it; none for a drive
    int lastPercent = -1;

    void Body();
    int PlaceImageFile(int result);
    bool Prepare(burn::burn_source*& image, std::vector<uint8_t>& overwrite, uint32_t& start);
    int Burn(burn::burn_source* image, std::vector<uint8_t>& overwrite, uint32_t start);
    int WriteFailed(const RecorderStatus& status);
    bool Fail(const QString& text)
    {
        report->Status(IDataBurnReport::kError, text);
        ReleaseGrabber();
        return false;
    }
    void ReleaseGrabber()
    {
        std::lock_guard<std::mutex> guard(lock);
        grabber.reset();
    }
    void Percent(int percent)
    {
        if (percent == lastPercent) return;  // no repeats
        lastPercent = percent;
        report->Percent(percent);
    }
};

namespace {

QString DataBurnSpeedText(const CDDVDINFO& drive, uint32_t speed)
{
    if (drive.isDvd) return QString::asprintf("%2.1fx or %d KB/s", speed / 1385.0, int(speed));
    if (drive.isBd) return QString::asprintf("%dx or %d KB/s", int(speed / 4495), int(speed));
    return QString::asprintf("%dx or %d KB/s", int(speed / 176), int(speed));
}

const char* const kDataBurnModeTexts[] = {"Please Wait: Burning Disc in Track-At-Once mode",
                                          "Please Wait: Burning disc in Session-At-Once mode",
                                          "Please Wait: Burning disc in Disc-At-Once PQ mode",
                                          "Please Wait: Burning disc in Disc-At-Once Raw PW mode"};

// Overwritable media (DVD-RAM, DVD+RW, DVD-RW restricted, BD-RE and files) take a new session
// at any block: its volume descriptors are then written to block 0 afterwards.
bool DataBurnOverwritable(burn::burn_drive* drive)
{
    if (burn::burn_drive_get_drive_role(drive) == 2) return true;
    int profile = 0;
    char name[80] = {};
    burn::burn_disc_get_profile(drive, &profile, name);
    return profile == 0x12 || profile == 0x13 || profile == 0x1a || profile == 0x43;
}

bool DataBurnTakesMoreSessions(burn::burn_drive* drive)
{
    burn::burn_multi_caps* caps = nullptr;
    if (burn::burn_disc_get_multi_caps(drive, burn::BURN_WRITE_NONE, &caps, 0) < 0 || !caps)
        return false;
    const bool multi = caps->multi_session != 0;
    burn::burn_disc_free_multi_caps(&caps);
    return multi;
}

// "The image file … cannot be written." with the reason.
QString ImageFileNotWritableText(const QString& path, const QString& cause)
{
    return LoadStringId(kStringImageFileNotWritable).arg(path) + QLatin1Char('\n') + cause;
}

QString ImageFileNotWritableText(const QString& path, int error)
{
    return ImageFileNotWritableText(path, SystemErrorText(error));
}

}  // namespace

void CBurningProcessFromTree::Run::Body()
{
    burn::burn_source* source = nullptr;
    std::vector<uint8_t> overwrite;
    uint32_t start = 0;
    int result = IDataBurnReport::kFailed;
    if (Prepare(source, overwrite, start)) result = Burn(source, overwrite, start);
    if (source) burn::burn_source_free(source);
    // After a cancelled or failed write libburn's worker still winds down for a few hundred
    // milliseconds once the drive reports idle; the drive is released after it.
    if (cancelled || result == IDataBurnReport::kFailed)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    ReleaseGrabber();
    iso_image_unref(image);
    if (result != IDataBurnReport::kFailed && cancelled) result = IDataBurnReport::kCancelled;
    report->Finished(PlaceImageFile(result));
}

// After a whole burn, the image file's new content takes its name (libburn has let go of it);
// after any other end it goes, and the file is as it was.
int CBurningProcessFromTree::Run::PlaceImageFile(int result)
{
    if (!workFile) return result;
    if (result == IDataBurnReport::kDone && !workFile->ReplaceTarget()) {
        report->Status(IDataBurnReport::kError,
                       ImageFileNotWritableText(workFile->Target(), workFile->Error()));
        result = IDataBurnReport::kFailed;
    }
    workFile->Remove();
    return result;
}

bool CBurningProcessFromTree::Run::Prepare(burn::burn_source*& source,
                                           std::vector<uint8_t>& overwrite, uint32_t& start)
{
    if (!workFileError.isEmpty()) {
        report->Status(IDataBurnReport::kError, workFileError);
        return Fail(QStringLiteral("Error Creating Burner"));
    }
    LibburnRecorderLayer layer;
    RecorderStatus status;
    const bool exclusive = job.drive.address.interfaceType == 3;
    std::unique_ptr<LibburnGrabber> g = layer.OpenLibburn(job.drive.address, exclusive, status);
    if (!g && exclusive && status.code == kRecorderBusyCode && report->AskNonExclusive())
        g = layer.OpenLibburn(job.drive.address, false, status);
    if (!g) return Fail(QStringLiteral("Error Creating Burner"));
    {
        std::lock_guard<std::mutex> guard(lock);
        grabber = std::move(g);
    }
    LibburnGrabber& drive = *grabber;
    report->Status(IDataBurnReport::kInfo, LoadStringId(kStringTestingUnitReady));
    if (!drive.TestUnitReady().ok()) return Fail(LoadStringId(kStringDriveNotReady));
    report->Status(IDataBurnReport::kInfo, LoadStringId(kStringDriveReadyStartingBurn));
    bool enabled = false, supported = false;
    if (!drive.GetBup(enabled, supported).ok())
        return Fail(QStringLiteral("Could not getting BUP info!"));
    if (supported) {
        report->Status(IDataBurnReport::kInfo,
                       QStringLiteral("Enabling Buffer Underrun Protection"));
        if (!drive.SetBup(true).ok()) return Fail(QStringLiteral("Setting BUP error!"));
    }
    if (!drive.SetSpeeds(0xFFFF, job.writeSpeed).ok())
        return Fail(QStringLiteral("Setting speed error!"));
    RecorderSpeeds speeds;
    if (!drive.GetSpeeds(speeds).ok()) return Fail(QStringLiteral("Getting speed error!"));
    report->Status(IDataBurnReport::kInfo,
                   QStringLiteral("Device reported speed: %1")
                       .arg(DataBurnSpeedText(job.drive, speeds.currentWrite)));
    if (job.powerCalibration) {
        report->Status(IDataBurnReport::kInfo,
                       QStringLiteral("Starting Optimum Power Calibration..."));
        if (!drive.SendOpc().ok())
            report->Status(IDataBurnReport::kWarning, QStringLiteral("Sending OPC failed"));
    }
    report->Status(IDataBurnReport::kInfo, QStringLiteral("Please Wait: Building file system..."));
    const bool overwritable = DataBurnOverwritable(drive.Drive());
    bool appendable = false;
    if (layout->HasImport() && overwritable) {
        start = layout->ImportEnd();
        appendable = true;
        overwrite.assign(64 * 1024, 0);
    } else if (burn::burn_disc_get_status(drive.Drive()) == burn::BURN_DISC_APPENDABLE &&
               !overwritable) {
        int32_t nwa = 0;
        if (drive.NextWritable(nwa)) start = uint32_t(nwa);
        appendable = layout->HasImport();
    }
    QString error;
    source = layout->MakeImageSource(job.label, job.joliet, start, appendable,
                                     overwrite.empty() ? nullptr : overwrite.data(), error);
    if (!source) return Fail(QStringLiteral("Error building file system"));
    report->Status(
        IDataBurnReport::kInfo,
        QString::asprintf("Starting to burn %d MB", int(source->get_size(source) / 1048576)));
    return true;
}

int CBurningProcessFromTree::Run::Burn(burn::burn_source* image, std::vector<uint8_t>& overwrite,
                                       uint32_t start)
{
    if (job.mode < 0 || job.mode > 3) return IDataBurnReport::kDone;
    report->Status(IDataBurnReport::kInfo, QString::fromLatin1(kDataBurnModeTexts[job.mode]));
    burn::burn_drive* d = grabber->Drive();
    burn::burn_disc* disc = burn::burn_disc_create();
    burn::burn_session* session = burn::burn_session_create();
    burn::burn_disc_add_session(disc, session, BURN_POS_END);
    burn::burn_track* track = burn::burn_track_create();
    burn::burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
    // libisofs's source runs its own writer thread and ring buffer; freeing it joins that
    // thread, so a cancelled burn leaves nothing running.
    burn::burn_track_set_source(track, image);
    burn::burn_session_add_track(session, track, BURN_POS_END);
    burn::burn_write_opts* opts = burn::burn_write_opts_new(d);
    const bool tao = job.mode == 0;
    burn::burn_write_opts_set_write_type(opts, tao ? burn::BURN_WRITE_TAO : burn::BURN_WRITE_SAO,
                                         tao ? burn::BURN_BLOCK_MODE1 : burn::BURN_BLOCK_SAO);
    burn::burn_write_opts_set_perform_opc(opts, job.powerCalibration ? 1 : 0);
    burn::burn_write_opts_set_underrun_proof(opts, 1);
    // Keep Session Open reaches libburn only where the medium takes another session.
    burn::burn_write_opts_set_multi(opts, job.keepSessionOpen && DataBurnTakesMoreSessions(d));
    if (!overwrite.empty()) burn::burn_write_opts_set_start_byte(opts, off_t(start) * 2048);
    const RecorderStatus written =
        cancelled ? RecorderStatus::Failed(1, QStringLiteral("cancelled"))
                  : grabber->WriteDisc(opts, disc, [this](int64_t total, int64_t done) {
                        if (total > 0) Percent(int(done * 100 / total));
                    });
    burn::burn_write_opts_free(opts);
    burn::burn_track_free(track);
    burn::burn_session_free(session);
    burn::burn_disc_free(disc);
    if (!written.ok() && !cancelled) return WriteFailed(written);
    if (written.ok() && !cancelled && !overwrite.empty()) {
        LibburnDropMessages();
        if (burn::burn_random_access_write(d, 0, reinterpret_cast<char*>(overwrite.data()),
                                           off_t(overwrite.size()), 1) <= 0)
            return WriteFailed(LibburnFailure(6, QStringLiteral("write failed")));
    }
    if (!cancelled && tao) {
        report->Status(IDataBurnReport::kInfo, QStringLiteral("Closing session"));
        grabber->CloseSession();
    }
    report->Status(IDataBurnReport::kInfo, QStringLiteral("Eject"));
    if (!grabber->Eject().ok())
        report->Status(IDataBurnReport::kError, QStringLiteral("Ejecting error!"));
    if (cancelled) return IDataBurnReport::kCancelled;
    Percent(100);
    return IDataBurnReport::kDone;
}

// A write that failed: an image file's by its name and the system's reason (a full disk, a
// read-only file system), as every writer of a file tells it; a drive's as "Burning error!".
int CBurningProcessFromTree::Run::WriteFailed(const RecorderStatus& status)
{
    QString text = LoadStringId(kStringBurningError);
    if (!imageFile.isEmpty())
        text = status.osError != 0 ? ImageFileNotWritableText(imageFile, status.osError)
                                   : ImageFileNotWritableText(imageFile, status.text);
    report->Status(IDataBurnReport::kError, text);
    return IDataBurnReport::kFailed;
}

CBurningProcessFromTree::CBurningProcessFromTree() = default;

CBurningProcessFromTree::~CBurningProcessFromTree()
{
    Join();
}

bool CBurningProcessFromTree::Start(const DataBurnJob& job, DiscLayout& layout,
                                    IDataBurnReport& report)
{
    if (m_running || !layout.Image()) return false;
    Join();
    auto run = std::make_shared<Run>();
    run->job = job;
    // An image file holds the new image only: it is written as a new file beside the old one,
    // which stays whole until the new one replaces it, however long the old one was. A layout
    // that takes in the file's session appends its own to it, in place.
    // (A device or pipe named as a stdio: drive is written as it is.) A link keeps pointing at
    // the file it names, which is the one replaced.
    const QString imageFile = ResolvedFilePath(ImageFilePathOf(job.drive.address.name));
    const QFileInfo imageInfo(imageFile);
    if (job.drive.address.name.startsWith(QLatin1String(kImageFileAddressPrefix)) &&
        (imageInfo.isFile() || !imageInfo.exists()))
        run->imageFile = imageFile;
    if (!run->imageFile.isEmpty() && !layout.HasImport()) {
        run->workFile = std::make_unique<WorkFile>();
        if (run->workFile->Create(imageFile))
            run->job.drive.address.name =
                QLatin1String(kImageFileAddressPrefix) + run->workFile->Path();
        else
            run->workFileError = ImageFileNotWritableText(imageFile, run->workFile->Error());
    }
    run->layout = &layout;
    run->image = layout.Image();
    iso_image_ref(run->image);
    run->report = &report;
    report.Status(IDataBurnReport::kInfo, QStringLiteral("Burning data CD/DVD/Blu-Ray/HD-DVD"));
    m_run = run;
    m_running = true;
    m_thread = std::thread([this, run] {
        run->Body();
        m_running = false;
    });
    return true;
}

void CBurningProcessFromTree::Cancel()
{
    std::shared_ptr<Run> run = m_run;
    if (!run || !m_running) return;
    run->cancelled = true;
    std::lock_guard<std::mutex> guard(run->lock);
    if (run->grabber) run->grabber->Cancel();
}

void CBurningProcessFromTree::Join()
{
    if (m_thread.joinable()) m_thread.join();
}
