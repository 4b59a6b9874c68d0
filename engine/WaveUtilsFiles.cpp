// engine/WaveUtilsFiles.cpp — CWaveUtils operations that treat a wave as a file: companion
// names, copy, move and rename with the peak file, file types, free space and time texts.
// A file is replaced by writing a new one beside it and renaming it over the old one, so a
// failed copy never leaves a half-written destination; a file is never copied onto itself.
#include "WaveUtils.h"

#include "OpenWaveRegistry.h"
#include "ShellServices.h"
#include "WaveFileHeader.h"
#include "WorkFiles.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"
#include "platform/riff/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kWaveFilter = QStringLiteral("Wave File (*.wav);;All files (*)");

CWaveUtils::SaveFileChooser& Chooser()
{
    static CWaveUtils::SaveFileChooser chooser;
    return chooser;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// True when both names reach one file: equal names, or one device and inode (which also
// catches symbolic links, hard links and other spellings of the same path).
bool IsSameFile(const QString& a, const QString& b)
{
    if (a == b) return true;
    struct stat sa {};
    struct stat sb {};
    if (::stat(Native(a).constData(), &sa) != 0 || ::stat(Native(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

// How a copy's source is opened: a user's wave may be reached through a link; a peak file the
// program keeps beside it never is. Either way only a regular file is read (never a pipe,
// which would hold the copy up, nor a device).
enum class Links { Follow, Refuse };

int OpenCopySource(const QString& source, Links links)
{
    return links == Links::Follow ? riff::OpenRegularFile(source) : OpenOwnFile(source, O_RDONLY);
}

// The system error number of a failed call that may have left none.
int LastError()
{
    return errno != 0 ? errno : EIO;
}

// Copies the bytes, permissions and times of the open regular file `in` into a new work file
// beside the destination and renames it over the destination; a wave cut short gets the sizes
// that every tool reads on the way (wavefile::WriteSettledSizes). 0 or the system error number.
int CopyDescriptorReplacing(int in, const QString& destination)
{
    struct stat st {};
    if (::fstat(in, &st) != 0) return errno;
    WorkFile work;
    if (!work.Create(destination) || !work.CopyFrom(in)) return work.Error();
    errno = 0;
    if (!wavefile::WriteSettledSizes(work.Path())) return LastError();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::fchmod(work.Descriptor(), st.st_mode & 07777) != 0 ||
        ::futimens(work.Descriptor(), times) != 0)
        return errno;
    return work.ReplaceTarget(false) ? 0 : work.Error();
}

// Copies the source into a new file that replaces the destination. Returns 0 or the system
// error number; on failure the destination is as it was.
int CopyReplacing(const QString& source, const QString& destination, Links links = Links::Follow)
{
    const int in = OpenCopySource(source, links);
    if (in < 0) return errno;
    const int error = CopyDescriptorReplacing(in, destination);
    ::close(in);
    return error;
}

struct MoveResult {
    int error = 0;         // system error number, 0 when moved
    bool copying = false;  // the failure came from the copy-and-delete fallback
};

// Renames; where the system refuses (another file system, access denied) copies and deletes.
MoveResult MoveReplacing(const QString& source, const QString& destination,
                         Links links = Links::Follow)
{
    if (::rename(Native(source).constData(), Native(destination).constData()) == 0) return {};
    const int error = errno;
    if (error != EACCES && error != EXDEV) return {error, false};
    if (const int copyError = CopyReplacing(source, destination, links)) return {copyError, true};
    // The copy is made; a source that cannot be deleted (a read-only folder) means the move
    // did not happen, and is reported as such.
    if (::unlink(Native(source).constData()) != 0 && errno != ENOENT) return {errno, true};
    return {};
}

bool IsRegularEntry(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// After a wave moved or was copied: its peak file goes along, and a peak file left at the
// destination from the wave it replaced is removed rather than kept stale. Only a regular peak
// file goes along: a link (to whatever it names), a pipe or a device under the peak file's name
// is none of ours, and the destination is left to build its own. Failures are ignored.
void CarryPeakFile(const QString& source, const QString& destination, bool move)
{
    const QString sourcePeak = CWaveUtils::PeakFileNameOf(source);
    const QString destinationPeak = CWaveUtils::PeakFileNameOf(destination);
    // A wave whose own name ends in ".pkf" has no separate peak file to carry.
    if (IsSameFile(sourcePeak, source) || IsSameFile(destinationPeak, destination)) return;
    if (IsSameFile(sourcePeak, destinationPeak)) return;
    bool carried = false;
    if (IsRegularEntry(sourcePeak))
        carried = move ? MoveReplacing(sourcePeak, destinationPeak, Links::Refuse).error == 0
                       : CopyReplacing(sourcePeak, destinationPeak, Links::Refuse) == 0;
    if (!carried) ::unlink(Native(destinationPeak).constData());
}

// A file that a sample buffer of this program is reading is never replaced under it: Linux
// would let the replacement through and the reader would go on with stale data.
bool RefuseOpenDestination(const QString& destination)
{
    if (!IsWaveOpenElsewhere(nullptr, destination)) return false;
    ShowMessageId(kStringSharingViolation, Msg::Ok | Msg::IconError);
    return true;
}

void ShowSameNameError()
{
    ShowMessageId(kStringSameSourceAndDestination, Msg::Ok);
}

bool AskOverwrite(const QString& destination)
{
    const QString text =
        LoadStringId(kStringTheFile) + destination + LoadStringId(kStringAlreadyExistsOverwrite);
    return ShowMessage(text, Msg::YesNo, LoadStringId(kStringFileReplaceCaption)) == Msg::IdYes;
}

// Asks whether to replace an existing destination; on No offers another name. False when the
// user cancels.
bool ConfirmMoveDestination(QString& destination)
{
    const QString text = FormatString1(LoadStringId(kStringAskOverwriteOrRename), destination);
    if (ShowMessage(text, Msg::YesNo, LoadStringId(kStringFileReplaceCaption)) == Msg::IdYes)
        return true;
    const CWaveUtils::SaveFileChooser& chooser = Chooser();
    QString chosen = destination;
    if (!chooser || !chooser(chosen, QFileInfo(destination).suffix(), kWaveFilter)) return false;
    destination = chosen;
    return true;
}

// Copies a wave over any destination, then its peak file; reports a failure (both names and
// the system's text of the cause, so that one message says everything). 1 or 0.
int CopyWaveAndPeak(const QString& source, const QString& destination)
{
    if (const int error = CopyReplacing(source, destination)) {
        ShowMessage(
            LoadStringId(kStringCouldNotCopy).arg(source, destination) + SystemErrorText(error),
            Msg::Ok | Msg::IconInformation, LoadStringId(kStringFileErrorCaption));
        return 0;
    }
    CarryPeakFile(source, destination, false);
    return 1;
}

// Index of the dot that starts the extension of a path's file name, or -1 when the file name
// has none or only a leading one (a folder's dot never counts).
qsizetype ExtensionDot(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > nameStart ? dot : -1;
}

QString CompanionName(const QString& waveName, const char* extension)
{
    const qsizetype dot = ExtensionDot(waveName);
    return (dot < 0 ? waveName : waveName.left(dot)) + QLatin1String(extension);
}

// "MM:SS" or, from one hour, "HH:MM:SS" with the total hours, then ".ffff".
QString TimeSpanText(double seconds)
{
    const auto whole = static_cast<long long>(std::floor(seconds));
    // A little slack so that values such as 2.3 show .3000, not .2999.
    const double rest = seconds - static_cast<double>(whole);
    const auto fraction = static_cast<long>(rest * 10000.0 + 1e-4);
    const long long hours = whole / 3600;
    const int minutes = static_cast<int>(whole / 60 % 60);
    const int secs = static_cast<int>(whole % 60);
    const QString span = hours > 0 ? QString::asprintf("%02lld:%02d:%02d", hours, minutes, secs)
                                   : QString::asprintf("%02d:%02d", minutes, secs);
    return span + QString::asprintf(".%04ld", std::min(fraction, 9999L));
}

// Durations beyond this many seconds (about 31 million years) are not shown as a time.
constexpr double kMaxSeconds = 1e15;

const QString kNoTime = QStringLiteral("--:--:--");

QString NearestExistingFolder(const QString& path)
{
    QString folder = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    return folder;
}

// Whether a peak file can be kept beside the wave: its folder takes new files, or a peak file of
// its own (a regular file, never a link) that the user may write stands there already. A
// missing folder counts as one that does (nothing is written into it before it exists). Asked
// through access(), which the system answers by the same rules as the writes themselves, a
// read-only mount included.
bool PeakFileFitsBeside(const QString& peakName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(peakName).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) == 0 || errno == ENOENT) return true;
    struct stat st {};
    const QByteArray name = QFile::encodeName(peakName);
    return ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(name.constData(), W_OK) == 0;
}

// The peak file of a wave whose folder takes none: in the temp folder, named after the wave's
// canonical path, so that each wave has its own and finds it again at its next opening.
QString PeakFileInTempFolder(const QString& waveName)
{
    const QFileInfo wave(waveName);
    const QString canonical = wave.canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(wave.absoluteFilePath()) : canonical;
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QDir(TempFolderForFiles())
        .filePath(QStringLiteral("wavor-peaks-") + QString::fromLatin1(hash) +
                  QStringLiteral(".pkf"));
}

}  // namespace

void CWaveUtils::SetSaveFileChooser(SaveFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

QString CWaveUtils::PeakFileNameOf(const QString& waveName)
{
    const QString beside = PeakFileBesideOf(waveName);
    if (waveName.isEmpty() || PeakFileFitsBeside(beside)) return beside;
    return PeakFileInTempFolder(waveName);
}

QString CWaveUtils::PeakFileBesideOf(const QString& waveName)
{
    return CompanionName(waveName, ".pkf");
}

QString CWaveUtils::SessionFileNameFor(const QString& waveName)
{
    return CompanionName(waveName, ".ses");
}

int CWaveUtils::CopyWaveFile(const QString& source, const QString& destination) const
{
    if (IsSameFile(source, destination)) {
        ShowSameNameError();
        return 0;
    }
    if (RefuseOpenDestination(destination)) return 0;
    if (Exists(destination) && !AskOverwrite(destination)) return 0;
    return CopyWaveAndPeak(source, destination);
}

int CWaveUtils::CopyWaveFileQuiet(const QString& source, const QString& destination) const
{
    if (IsSameFile(source, destination)) {
        ShowSameNameError();
        return 0;
    }
    if (RefuseOpenDestination(destination)) return 0;
    return CopyWaveAndPeak(source, destination);
}

int CWaveUtils::MoveWaveFile(const QString& source, QString& destination, bool ask) const
{
    if (source == destination) return 1;
    if (Exists(destination) && ask && !ConfirmMoveDestination(destination)) return 0;
    if (IsSameFile(source, destination)) {
        ShowSameNameError();
        return 0;
    }
    if (RefuseOpenDestination(destination)) return 0;
    // A wave cut short (a take saved after a crash) arrives with the sizes every tool reads.
    errno = 0;
    const int error = wavefile::WriteSettledSizes(source) ? MoveReplacing(source, destination).error
                                                          : LastError();
    if (error) {
        ShowMessage(SystemErrorText(error), Msg::Ok | Msg::IconInformation,
                    LoadStringId(kStringFileMoveErrorCaption));
        return 0;
    }
    CarryPeakFile(source, destination, true);
    return 1;
}

int CWaveUtils::RenameFile(const QString& oldName, const QString& newName) const
{
    if (IsSameFile(oldName, newName)) {
        ShowSameNameError();
        return -1;
    }
    if (RefuseOpenDestination(newName)) return -1;
    const MoveResult result = MoveReplacing(oldName, newName);
    if (result.error == 0) return 0;
    if (result.copying) {
        const QString text = LoadStringId(kStringCopyErrorCode)
                                 .arg(result.error)
                                 .arg(oldName, newName, SystemErrorText(result.error));
        ShowMessage(text, Msg::Ok | Msg::IconInformation, LoadStringId(kStringFileErrorCaption));
        return result.error;
    }
    ShowMessage(LoadStringId(kStringCouldNotRename).arg(oldName, newName), Msg::Ok);
    return -1;
}

int CWaveUtils::GetFileType(const QString& fileName)
{
    const qsizetype dot = ExtensionDot(fileName);
    if (dot < 0) return kTypeOther;
    const QString extension = fileName.mid(dot + 1).toUpper();
    if (extension == QLatin1String("WAV")) return kTypeWav;
    if (extension == QLatin1String("WMA")) return kTypeWma;
    // MPEG audio of every layer goes to the one decoder.
    if (extension == QLatin1String("MP3") || extension == QLatin1String("MP2") ||
        extension == QLatin1String("MPA"))
        return kTypeMp3;
    if (extension == QLatin1String("AIF") || extension == QLatin1String("AIFF")) return kTypeAiff;
    return kTypeOther;
}

quint64 CWaveUtils::GetDiskFreeText(quint64& freeBytes, const QString& path, QString& text,
                                    quint64* totalBytes) const
{
    const QStorageInfo storage(NearestExistingFolder(path));
    const bool known = storage.isValid() && storage.isReady();
    freeBytes = known ? static_cast<quint64>(storage.bytesAvailable()) : 0;
    if (totalBytes) *totalBytes = known ? static_cast<quint64>(storage.bytesTotal()) : 0;
    text = known ? FreeSpaceText(freeBytes) : QStringLiteral("---");
    return freeBytes;
}

QString CWaveUtils::FreeSpaceText(quint64 freeBytes)
{
    constexpr quint64 kKbPerMb = 1024;
    constexpr quint64 kKbPerGb = 1024 * 1024;
    const quint64 kb = freeBytes / 1024;
    if (kb < kKbPerMb) return QString::asprintf("%5.2fKB", static_cast<double>(kb));
    if (kb < kKbPerGb) return QString::asprintf("%7.2fMB", static_cast<double>(kb) / kKbPerMb);
    return QString::asprintf("%7.2fGB", static_cast<double>(kb) / kKbPerGb);
}

QString CWaveUtils::FormatSeconds(double seconds)
{
    if (!(seconds >= 0.0) || seconds > kMaxSeconds) return kNoTime;
    if (seconds < 1.0) return QString::asprintf("%6.1fms", seconds * 1000.0);
    return TimeSpanText(seconds);
}

QString CWaveUtils::FormatPositionTime(quint32 position, const WAVEFORMATEX& format)
{
    const int bytesPerSample = (format.wBitsPerSample + 7) / 8;
    if (format.nChannels == 0 || format.nSamplesPerSec == 0 || bytesPerSample == 0) return kNoTime;
    const double bytesPerSecond =
        static_cast<double>(format.nChannels) * format.nSamplesPerSec * bytesPerSample;
    return TimeSpanText(position / bytesPerSecond);
}
