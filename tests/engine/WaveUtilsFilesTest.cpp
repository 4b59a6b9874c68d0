// tests/engine/WaveUtilsFilesTest.cpp — tests of the file-level CWaveUtils operations on real files
// in the test's folder: companion names, file types, copy / move / rename with the peak file, and
// the time and free-space texts.
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

// One text serves the copy, the quiet copy and the rename, so the self-copy test can compare all
// three messages with it at once.
const QString kSameName = QStringLiteral(
    "ERROR: The source file and the destination files have the same name. Please choose a "
    "different name.");

// The seed changes both the length and every sample, so waves made with different small seeds
// differ from the first sample on. A test can then tell from the bytes alone which wave ended up
// under a name.
QByteArray WaveBytes(int seed)
{
    // The lengths differ as well: seed 1 gives 1001 samples and seed 8 gives 1008.
    std::vector<int32_t> samples(1000 + seed);
    // The remainder less 32768 stays within -32768 to 32767, which fits the 16-bit format below.
    // With seed 1, sample 1 is 7920 - 32768 = -24848.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int32_t>((i * 7919 + seed) % 65536) - 32768;
    return WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).Bytes();
}

// A wave and its peak file with distinct contents in a sub-folder of the test folder.
struct WaveOnDisk {
    QString wave;
    // This is the name the peak file would have, and it is set even when no such file was written.
    // Tests use it to put a link or a pipe there, or to check that a stale file is gone.
    QString peak;
    // The contents are kept in memory so that they can still be compared after the source file has
    // been moved away.
    QByteArray waveBytes;
    QByteArray peakBytes;
};

// Creates the folder if needed, writes the wave, and writes the peak file only on request. The
// returned names and bytes are what the tests later compare the disk with.
WaveOnDisk MakeWave(const QString& folder, const QString& name, int seed, bool withPeak = true)
{
    QDir().mkpath(folder);
    // The peak name comes from the class under test itself; CompanionFileNames checks that rule
    // separately against fixed names.
    WaveOnDisk w{folder + "/" + name, CWaveUtils::PeakFileNameOf(folder + "/" + name),
                 WaveBytes(seed), QByteArray("PEAKS-") + QByteArray::number(seed)};
    WriteFileBytes(w.wave, w.waveBytes);
    if (withPeak) WriteFileBytes(w.peak, w.peakBytes);
    return w;
}

// Only builds the path. Folders in the name are not created, so a test has to make the destination
// folder itself.
QString Sub(const QString& name)
{
    return TestFolder() + "/" + name;
}

// clang-format off
struct NameCase { const char* name; QString wave, peak, session; };
// An extension starts at the last dot of the last path part, unless that dot is its first
// character. So "/m/a.b/take" and ".wav" have none and get the new one appended, while "/m/take."
// has an empty one that is replaced, giving "take.pkf" and not "take..pkf".
const NameCase kNameCases[] = {
    {"extension replaced",        "/m/take.wav",     "/m/take.pkf",     "/m/take.ses"},
    {"only the last dot",         "/m/take.1.wav",   "/m/take.1.pkf",   "/m/take.1.ses"},
    {"no dot: appended",          "take",            "take.pkf",        "take.ses"},
    {"folder dot does not count", "/m/a.b/take",     "/m/a.b/take.pkf", "/m/a.b/take.ses"},
    {"leading dot kept",          ".wav",            ".wav.pkf",        ".wav.ses"},
    {"leading dot in a folder",   "/m/.wav",         "/m/.wav.pkf",     "/m/.wav.ses"},
    {"trailing dot",              "/m/take.",        "/m/take.pkf",     "/m/take.ses"},
};
// clang-format on

TEST(WaveUtilsFiles, CompanionFileNames)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWaveUtils::PeakFileNameOf(c.wave), c.peak);
        EXPECT_EQ(CWaveUtils::SessionFileNameFor(c.wave), c.session);
    }
}

// The extension must match as a whole: "a.aiffx" is not taken for "aiff", and in "a.wav.bak" only
// "bak" counts. A name such as ".wav" has no extension, the same rule as for the companion names.
TEST(WaveUtilsFiles, FileTypeByExtensionIgnoringCase)
{
    // clang-format off
    const struct { const char* name; int type; } cases[] = {
        {"/m/a.wav", CWaveUtils::kTypeWav},   {"/m/A.WAV", CWaveUtils::kTypeWav},
        {"/m/a.Mp3", CWaveUtils::kTypeMp3},   {"/m/a.wma", CWaveUtils::kTypeWma},
        {"/m/a.aif", CWaveUtils::kTypeAiff},  {"/m/a.Aiff", CWaveUtils::kTypeAiff},
        {"/m/noext", CWaveUtils::kTypeOther}, {"/m/.wav", CWaveUtils::kTypeOther},
        {"/m/x.wav/take", CWaveUtils::kTypeOther}, {"/m/a.wav.bak", CWaveUtils::kTypeOther},
        {"/m/a.aiffx", CWaveUtils::kTypeOther},
        {"/m/a.mp2", CWaveUtils::kTypeMp3},   {"/m/a.MPA", CWaveUtils::kTypeMp3},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWaveUtils::GetFileType(c.name), c.type);
    }
}

TEST(WaveUtilsFiles, CopyTakesWaveAndPeakIntoAnotherFolder)
{
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 1);
    QDir().mkpath(Sub("out"));
    const QString dst = Sub("out/copy.wav");

    // CopyWaveFile and MoveWaveFile return 1 for success and 0 for refusal or failure. RenameFile
    // is the other way round: 0 is success, and -1 or a system error number is failure.
    EXPECT_EQ(CWaveUtils().CopyWaveFile(src.wave, dst), 1);
    EXPECT_EQ(ReadFileBytes(dst), src.waveBytes);
    // The peak file is named after the destination, copy.pkf, and does not keep the source's name.
    EXPECT_EQ(ReadFileBytes(Sub("out/copy.pkf")), src.peakBytes);
    EXPECT_EQ(ReadFileBytes(src.wave), src.waveBytes);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// A destination named like a peak file is its own peak file name: the wave just written must
// not be replaced by the source's peak file, nor deleted as a stale one.
TEST(WaveUtilsFiles, WaveNamedLikeAPeakFileIsNotOverwrittenByPeaks)
{
    // The first source could overwrite the new wave with its peaks; the second, having none, could
    // get the new wave deleted as a leftover peak file.
    const WaveOnDisk withPeak = MakeWave(Sub("in"), "take.wav", 14);
    const WaveOnDisk noPeak = MakeWave(Sub("in"), "bare.wav", 15, /*withPeak=*/false);
    CWaveUtils utils;
    for (const WaveOnDisk* src : {&withPeak, &noPeak}) {
        SCOPED_TRACE(src->wave.toStdString());
        // The peak name of out.pkf is out.pkf again, so wave and peak file would share one path
        // here.
        EXPECT_EQ(utils.CopyWaveFileQuiet(src->wave, Sub("out.pkf")), 1);
        EXPECT_EQ(ReadFileBytes(Sub("out.pkf")), src->waveBytes);
        QString moved = Sub("moved.pkf");
        // In the second round moved.pkf is still there from the first. Passing false replaces it
        // without a question, so no answer has to be prepared.
        EXPECT_EQ(utils.MoveWaveFile(Sub("out.pkf"), moved, false), 1);
        EXPECT_EQ(ReadFileBytes(moved), src->waveBytes);
    }
}

TEST(WaveUtilsFiles, CopyKeepsTheModificationTimeSoPeakStalenessSurvives)
{
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 1);
    // Three days is far more than the test can take, so a copy stamped with the current time could
    // not pass by chance.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QFile file(src.wave);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Qt sets a file time only through an open file, hence the open and close around it.
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();

    ASSERT_EQ(CWaveUtils().CopyWaveFileQuiet(src.wave, Sub("in/copy.wav")), 1);
    // Compared in whole seconds, so a file system that stores coarser fractions does not fail the
    // test.
    EXPECT_EQ(QFileInfo(Sub("in/copy.wav")).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());
}

// Every way of naming the source as its own destination is refused and leaves it intact.
TEST(WaveUtilsFiles, CopyOrMoveOntoItselfIsRefusedWithTheSourceIntact)
{
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 2);
    // The link gives the source a second name that no clean-up of the path text would reveal; the
    // file itself has to be compared.
    ASSERT_TRUE(QFile::link(src.wave, Sub("in/link.wav")));
    const struct {
        const char* name;
        QString destination;
    } spellings[] = {
        {"same name", src.wave},
        {"dot folder", Sub("in/./take.wav")},
        {"parent folder", Sub("in/../in/take.wav")},
        {"symbolic link", Sub("in/link.wav")},
    };
    CWaveUtils utils;
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.name);
        TestMessages().Clear();
        EXPECT_EQ(utils.CopyWaveFile(src.wave, s.destination), 0);
        EXPECT_EQ(utils.CopyWaveFileQuiet(src.wave, s.destination), 0);
        EXPECT_EQ(utils.RenameFile(src.wave, s.destination), -1);
        // Exactly three messages, all with this text, show that the check for the same file comes
        // before the question about overwriting. The quiet copy reports the refusal too.
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>(3, kSameName));
        EXPECT_EQ(ReadFileBytes(src.wave), src.waveBytes);
        EXPECT_EQ(ReadFileBytes(src.peak), src.peakBytes);
    }
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.name);
        TestMessages().Clear();
        // MoveWaveFile takes the destination by reference and may change it, so it gets a copy and
        // not the table's constant string.
        QString destination = s.destination;
        // A move to the identical string counts as done and shows nothing. Another spelling of the
        // same file, such as the dot folder or the link, is refused with one message.
        const int expected = destination == src.wave ? 1 : 0;  // identical names: nothing to do
        EXPECT_EQ(utils.MoveWaveFile(src.wave, destination, false), expected);
        EXPECT_EQ(TestMessages().Shown().size(), expected ? 0u : 1u);
        EXPECT_EQ(ReadFileBytes(src.wave), src.waveBytes);
        EXPECT_EQ(ReadFileBytes(src.peak), src.peakBytes);
    }
}

TEST(WaveUtilsFiles, CopyOverAnExistingWaveAsksFirst)
{
    // The new wave has no peak file, so nothing would overwrite the old one. It has to be deleted,
    // or it would describe a wave that no longer exists.
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 3, /*withPeak=*/false);
    const WaveOnDisk old = MakeWave(Sub("out"), "take.wav", 4);
    CWaveUtils utils;

    // The answer has to be queued before the call that asks for it.
    TestMessages().Answer({Msg::IdNo});
    EXPECT_EQ(utils.CopyWaveFile(src.wave, old.wave), 0);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    const MessageRequest& ask = TestMessages().Shown()[0];
    EXPECT_EQ(ask.text, "The file " + old.wave + " already exists, Do you want to overwrite it?");
    EXPECT_EQ(ask.caption, "File Replace");
    EXPECT_EQ(ask.style, unsigned(Msg::YesNo));
    // After a No, both the wave and its peak file must be untouched, so nothing may be written or
    // deleted before the answer.
    EXPECT_EQ(ReadFileBytes(old.wave), old.waveBytes);
    EXPECT_EQ(ReadFileBytes(old.peak), old.peakBytes);

    TestMessages().Answer({Msg::IdYes});
    EXPECT_EQ(utils.CopyWaveFile(src.wave, old.wave), 1);
    EXPECT_EQ(ReadFileBytes(old.wave), src.waveBytes);
    EXPECT_FALSE(QFile::exists(old.peak)) << "the replaced wave's peak file would be stale";
}

TEST(WaveUtilsFiles, FailedCopyReportsTheSystemTextAndKeepsTheDestination)
{
    const WaveOnDisk old = MakeWave(Sub("out"), "take.wav", 5);
    // The source does not exist while the destination does. The copy must find this out before it
    // harms the old wave.
    EXPECT_EQ(CWaveUtils().CopyWaveFileQuiet(Sub("in/missing.wav"), old.wave), 0);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    const MessageRequest& box = TestMessages().Shown()[0];
    // One message: both names and the system's text of the cause.
    EXPECT_EQ(box.text, "ERROR: Could not copy " + Sub("in/missing.wav") + " to " + old.wave +
                            ": " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(box.caption, "File Error");
    EXPECT_EQ(box.style, unsigned(Msg::Ok | Msg::IconInformation));
    EXPECT_EQ(ReadFileBytes(old.wave), old.waveBytes);
    // Hidden files are listed too, so a temporary file with a leading dot would be counted. The
    // two expected are take.wav and take.pkf.
    EXPECT_EQ(QDir(Sub("out")).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left behind";
}

TEST(WaveUtilsFiles, MoveAcrossFoldersTakesThePeakFile)
{
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 6);
    QDir().mkpath(Sub("out"));
    QString dst = Sub("out/moved.wav");

    // Asking is allowed here, but the destination does not exist, so no question appears.
    EXPECT_EQ(CWaveUtils().MoveWaveFile(src.wave, dst, true), 1);
    // The name passed by reference changes only when the user picks another one.
    EXPECT_EQ(dst, Sub("out/moved.wav"));
    EXPECT_EQ(ReadFileBytes(dst), src.waveBytes);
    EXPECT_EQ(ReadFileBytes(Sub("out/moved.pkf")), src.peakBytes);
    EXPECT_FALSE(QFile::exists(src.wave));
    EXPECT_FALSE(QFile::exists(src.peak));
    EXPECT_TRUE(TestMessages().Shown().empty());
}

namespace {

// Writes a byte into a named pipe from a thread as soon as someone opens it for reading (a copy
// that opened the pipe would get it and end). At the end the pipe is opened here, so that the
// thread ends even when nobody else did.
class PipeWriter {
public:
    explicit PipeWriter(const QString& path)
        : m_path(QFile::encodeName(path)), m_thread([this] {
              // Opening a pipe for writing blocks until somebody opens it for reading, so the
              // thread waits here while the copy runs.
              const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
              if (fd >= 0 && ::write(fd, "x", 1) >= 0) ::close(fd);
          })
    {
    }
    ~PipeWriter()
    {
        // Opening for reading without blocking returns at once, even with no writer, and releases
        // a thread still waiting in its open. If the thread has already finished, the call does no
        // harm.
        const int reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The join comes before the close: if the reading end were closed first, the thread's
        // write could find no reader and raise SIGPIPE, which ends the process by default.
        m_thread.join();
        if (reader >= 0) ::close(reader);
    }

private:
    // Declared before the thread because members are built in this order and the thread reads the
    // path as soon as it starts.
    QByteArray m_path;
    std::thread m_thread;
};

}  // namespace

// A peak file goes with its wave only when it is a regular file: a link planted under its name
// is neither copied (that would copy what it names) nor moved, and a pipe is never opened (the
// copy would wait for a writer). The destination is left to build its own peak file.
TEST(WaveUtilsFiles, APeakFileThatIsALinkOrPipeIsNotCarried)
{
    const struct {
        const char* name;
        bool move;
        bool pipe;
    } cases[] = {
        {"copy with a link", false, false},
        {"move with a link", true, false},
        {"copy with a pipe", false, true},
        {"move with a pipe", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's name is also its folder, so names must be unique or one row would find the
        // files of another.
        const QString root = Sub(c.name);
        // The peak name must still be free, since both mkfifo and symlink fail when the name
        // exists.
        const WaveOnDisk src = MakeWave(root + "/in", "take.wav", 20, /*withPeak=*/false);
        const QString notes = root + "/notes.txt";
        WriteFileBytes(notes, "my notes");
        const QByteArray peak = QFile::encodeName(src.peak);
        ASSERT_EQ(c.pipe ? ::mkfifo(peak.constData(), 0600)
                         : ::symlink(QFile::encodeName(notes).constData(), peak.constData()),
                  0);
        std::optional<PipeWriter> writer;
        // The writer has to be waiting before the copy starts. A copy that wrongly read the pipe
        // would then get its byte and fail the checks below, where otherwise it would hang the
        // test.
        if (c.pipe && !c.move) writer.emplace(src.peak);
        QDir().mkpath(root + "/out");
        QString dst = root + "/out/take.wav";
        CWaveUtils utils;
        EXPECT_EQ(
            c.move ? utils.MoveWaveFile(src.wave, dst, false) : utils.CopyWaveFile(src.wave, dst),
            1);
        writer.reset();
        EXPECT_EQ(ReadFileBytes(dst), src.waveBytes);
        struct stat st {};
        // lstat looks at the name itself and does not follow links, so a link carried along would
        // be found even if its target were missing.
        EXPECT_NE(::lstat(QFile::encodeName(root + "/out/take.pkf").constData(), &st), 0)
            << "no peak file carried";
        // The link's target must be unchanged, which shows that nothing was written through the
        // link.
        EXPECT_EQ(ReadFileBytes(notes), "my notes");
    }
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// Covers who decides when the destination exists: nobody, the question, or the file dialog offered
// after a No. In each row the moved wave is either at one known place or still at the source with
// the old wave intact.
TEST(WaveUtilsFiles, MoveOntoAnExistingWave)
{
    const QString kAsk =
        "The file %1 already exists, do you wish to overwrite it?\n"
        "If you click No, you can rename the new file.";
    struct Chosen {
        bool ok;
        QString name;
    };
    const struct {
        const char* name;
        bool ask;
        int answer;                     // to the question, when asked
        std::optional<Chosen> chooser;  // none: no dialog installed
        int result;
        const char* endsAt;  // name holding the moved wave, or null when nothing moved
    } cases[] = {
        {"no question asked", false, 0, std::nullopt, 1, "out/take.wav"},
        {"user agrees", true, Msg::IdYes, std::nullopt, 1, "out/take.wav"},
        {"user picks another name", true, Msg::IdNo, Chosen{true, "out/other.wav"}, 1,
         "out/other.wav"},
        {"user cancels the dialog", true, Msg::IdNo, Chosen{false, {}}, 0, nullptr},
        {"no dialog available", true, Msg::IdNo, std::nullopt, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = Sub(c.name) + "/";
        TestMessages().Clear();
        const WaveOnDisk src = MakeWave(root + "in", "take.wav", 7);
        const WaveOnDisk old = MakeWave(root + "out", "take.wav", 8);
        // Removes the dialog of the row before; the last row needs to run without one.
        CWaveUtils::SetSaveFileChooser(nullptr);
        if (c.chooser)
            CWaveUtils::SetSaveFileChooser([&](QString& path, const QString& ext, const QString&) {
                // The dialog starts from the name that was refused and gets the extension without
                // its dot.
                EXPECT_EQ(path, old.wave);
                EXPECT_EQ(ext, "wav");
                // The path is written even on cancel, so in that row only the false result keeps
                // the wave from moving.
                path = root + c.chooser->name;
                return c.chooser->ok;
            });
        // An answer of 0 marks the row without a question, for which nothing is queued.
        if (c.answer) TestMessages().Answer({c.answer});

        QString dst = old.wave;
        EXPECT_EQ(CWaveUtils().MoveWaveFile(src.wave, dst, c.ask), c.result);
        if (c.ask) {
            ASSERT_FALSE(TestMessages().Shown().empty());
            EXPECT_EQ(TestMessages().Texts()[0], kAsk.arg(old.wave));
            EXPECT_EQ(TestMessages().Shown()[0].caption, "File Replace");
            EXPECT_EQ(TestMessages().Shown()[0].style, unsigned(Msg::YesNo));
        } else {
            EXPECT_TRUE(TestMessages().Shown().empty());
        }
        if (c.endsAt) {
            // The caller learns the final name through dst: after the choice of other.wav it no
            // longer holds the name it passed in.
            EXPECT_EQ(dst, root + c.endsAt);
            EXPECT_EQ(ReadFileBytes(dst), src.waveBytes);
            // The peak file follows to the chosen name, not to the one first asked for.
            EXPECT_EQ(ReadFileBytes(CWaveUtils::PeakFileNameOf(dst)), src.peakBytes);
            EXPECT_FALSE(QFile::exists(src.wave));
        } else {
            EXPECT_EQ(ReadFileBytes(src.wave), src.waveBytes);
            EXPECT_EQ(ReadFileBytes(old.wave), old.waveBytes);
        }
    }
    // The chooser captures locals of the loop by reference, so it must not stay installed once
    // they are gone.
    CWaveUtils::SetSaveFileChooser(nullptr);
}

TEST(WaveUtilsFiles, FailedMoveReportsTheSystemText)
{
    QString dst = Sub("out.wav");
    EXPECT_EQ(CWaveUtils().MoveWaveFile(Sub("missing.wav"), dst, false), 0);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    // A failed move shows the system's text alone, without the two names that a failed copy puts
    // before it.
    EXPECT_EQ(TestMessages().Texts()[0], QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(TestMessages().Shown()[0].caption, "File Move Error");
    EXPECT_EQ(TestMessages().Shown()[0].style, unsigned(Msg::Ok | Msg::IconInformation));
}

TEST(WaveUtilsFiles, RenameWithinAFolderAndItsFailure)
{
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 9);
    CWaveUtils utils;
    EXPECT_EQ(utils.RenameFile(src.wave, Sub("in/renamed.wav")), 0);
    EXPECT_EQ(ReadFileBytes(Sub("in/renamed.wav")), src.waveBytes);
    EXPECT_FALSE(QFile::exists(src.wave));

    // The source was renamed away just above, so this second attempt fails and gives -1.
    EXPECT_EQ(utils.RenameFile(src.wave, Sub("in/again.wav")), -1);
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{"ERROR: Could not rename the file " + src.wave +
                                   " to the file " + Sub("in/again.wav") + "."});
}

// A folder on another file system (tmpfs), or empty when there is none.
QString OtherDeviceFolder(QTemporaryDir& dir)
{
    struct stat here {};
    struct stat there {};
    // Without a second device the rename would succeed directly and never reach the copying path,
    // so that case returns an empty name, as an unusable folder does, and the caller skips the
    // test.
    if (!dir.isValid() || ::stat(QFile::encodeName(TestFolder()), &here) != 0 ||
        ::stat(QFile::encodeName(dir.path()), &there) != 0 || here.st_dev == there.st_dev)
        return {};
    return dir.path();
}

TEST(WaveUtilsFiles, RenameOntoAnotherFileSystemCopiesAndDeletes)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/waveutils-XXXXXX"));
    const QString other = OtherDeviceFolder(shm);
    if (other.isEmpty()) GTEST_SKIP() << "no second file system";
    const WaveOnDisk src = MakeWave(Sub("in"), "take.wav", 10);
    const WaveOnDisk old = MakeWave(other, "take.wav", 11);
    CWaveUtils utils;

    // The rename replaces a wave already on the other file system, and the source is deleted only
    // after its bytes have arrived.
    EXPECT_EQ(utils.RenameFile(src.wave, old.wave), 0);
    EXPECT_EQ(ReadFileBytes(old.wave), src.waveBytes);
    EXPECT_FALSE(QFile::exists(src.wave));

    // The fallback copy fails when the new name is a folder: reported with the system's number.
    const WaveOnDisk next = MakeWave(Sub("in"), "next.wav", 12);
    ASSERT_TRUE(QDir().mkpath(other + "/folder"));
    // A failure of the fallback copy returns the system's error number, unlike the plain -1 of a
    // rename that fails within one file system.
    EXPECT_EQ(utils.RenameFile(next.wave, other + "/folder"), EISDIR);
    // The count of one also shows that the successful rename above displayed nothing.
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0],
              QString("ERROR %1 occurred trying to copy file %2 to %3; System error string = %4")
                  .arg(EISDIR)
                  .arg(next.wave, other + "/folder", QString::fromLocal8Bit(strerror(EISDIR))));
    EXPECT_EQ(TestMessages().Shown()[0].caption, "File Error");
    EXPECT_EQ(ReadFileBytes(next.wave), next.waveBytes);

    // A wave moved the same way carries its peak file along.
    const WaveOnDisk third = MakeWave(Sub("in"), "third.wav", 13);
    QString dst = other + "/third.wav";
    EXPECT_EQ(utils.MoveWaveFile(third.wave, dst, false), 1);
    EXPECT_EQ(ReadFileBytes(dst), third.waveBytes);
    EXPECT_EQ(ReadFileBytes(other + "/third.pkf"), third.peakBytes);
    EXPECT_FALSE(QFile::exists(third.wave));
    EXPECT_FALSE(QFile::exists(third.peak));
}

TEST(WaveUtilsFiles, MoveOutOfAReadOnlyFolderIsReportedWhenTheSourceStays)
{
    // Permission bits do not hold root back, so the move would succeed and there would be nothing
    // to test.
    if (::geteuid() == 0) GTEST_SKIP() << "root deletes from read-only folders";
    const WaveOnDisk src = MakeWave(Sub("locked"), "take.wav", 14);
    // Without the write permission the wave can be read but not removed from its folder, so the
    // move cannot complete and gives EACCES.
    ASSERT_TRUE(QFile::setPermissions(Sub("locked"), QFile::ReadOwner | QFile::ExeOwner));
    QString dst = Sub("out.wav");
    EXPECT_EQ(CWaveUtils().MoveWaveFile(src.wave, dst, false), 0);
    // The permission is restored before the checks, so that the folder can be cleaned up even when
    // one of them ends the test.
    QFile::setPermissions(Sub("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadFileBytes(src.wave), src.waveBytes);  // the source stays, and the user knows
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], QString::fromLocal8Bit(std::strerror(EACCES)));
}

// Below one second the text is in milliseconds, padded on the left; from 3600 seconds on it gains
// hours, which run past 24. Extra digits are dropped, not rounded: 59.99995 gives 59.9999 and does
// not spill into the next minute. Negative, infinite and undefined values give dashes.
TEST(WaveUtilsFiles, FormatSeconds)
{
    // clang-format off
    const struct { double seconds; const char* text; } cases[] = {
        {-1.0,        "--:--:--"},
        {-0.001,      "--:--:--"},
        {NAN,         "--:--:--"},
        {INFINITY,    "--:--:--"},
        {0.0,         "   0.0ms"},
        {0.5,         " 500.0ms"},
        {0.0123,      "  12.3ms"},
        {1.0,         "00:01.0000"},
        {2.3,         "00:02.3000"},
        {59.99995,    "00:59.9999"},
        {754.5,       "12:34.5000"},
        {3599.0,      "59:59.0000"},
        {3600.0,      "01:00:00.0000"},
        {3725.25,     "01:02:05.2500"},
        {86399.0,     "23:59:59.0000"},
        {90061.5,     "25:01:01.5000"},   // a day or more: total hours
        {360000.0,    "100:00:00.0000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CWaveUtils::FormatSeconds(c.seconds), c.text);
    }
}

// Sets just the three fields from which the expected times follow: bytes per second is channels
// times rate times whole bytes per sample.
WAVEFORMATEX FilesFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
    WAVEFORMATEX format;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    return format;
}

// The position is in bytes. For CD sound a second is 44100 * 2 * 2 = 176400 bytes, so 0xFFFFFFFF
// is 24347.88716 seconds, shown as 06:45:47.8871 with the rest cut off. 12 bits take two bytes,
// and a zero in any of the three fields gives dashes where a division by zero would follow. Short
// times keep the minute form, unlike in FormatSeconds.
TEST(WaveUtilsFiles, FormatPositionTime)
{
    // clang-format off
    const struct {
        const char* name; quint32 position; WAVEFORMATEX format; const char* text;
    } cases[] = {
        {"start",                 0,                 FilesFormat(2, 44100, 16), "00:00.0000"},
        {"one second of CD",      176400,            FilesFormat(2, 44100, 16), "00:01.0000"},
        {"half a second",         88200,             FilesFormat(2, 44100, 16), "00:00.5000"},
        {"24-bit mono hour+",     144000u * 3661,    FilesFormat(1, 48000, 24), "01:01:01.0000"},
        {"12 bits count as two",  96000,             FilesFormat(1, 48000, 12), "00:01.0000"},
        {"largest position",      0xFFFFFFFFu,       FilesFormat(2, 44100, 16), "06:45:47.8871"},
        {"no channels",           100,               FilesFormat(0, 44100, 16), "--:--:--"},
        {"no rate",               100,               FilesFormat(2, 0, 16),     "--:--:--"},
        {"no sample size",        100,               FilesFormat(2, 44100, 0),  "--:--:--"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWaveUtils::FormatPositionTime(c.position, c.format), c.text);
    }
}

// The unit changes at 1024 KB and again at 1,048,576 KB, and GB is the largest one. Bytes short of
// a full KB are dropped, so 1023 bytes show as 0.00KB.
TEST(WaveUtilsFiles, FreeSpaceText)
{
    // The 64-bit type makes the products in the table 64-bit as well; the largest would not fit in
    // 32 bits.
    constexpr quint64 kKb = 1024;
    // clang-format off
    const struct { quint64 bytes; const char* text; } cases[] = {
        {0,                          " 0.00KB"},
        {1023,                       " 0.00KB"},
        {1023 * kKb,                 "1023.00KB"},
        {1024 * kKb,                 "   1.00MB"},
        {1536 * kKb,                 "   1.50MB"},
        {1'024'000 * kKb,            "1000.00MB"},
        {1'048'576 * kKb,            "   1.00GB"},
        {5 * 1'048'576 * kKb / 2,    "   2.50GB"},
        {kKb * 20'000 * 1'048'576,   "20000.00GB"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CWaveUtils::FreeSpaceText(c.bytes), c.text);
    }
}

TEST(WaveUtilsFiles, DiskFreeOfAFolderAndOfANameNotYetCreated)
{
    const QStorageInfo storage(TestFolder());
    // The second path has no existing folder below the test folder, yet it must report the same
    // file system, so space can be checked before anything is created.
    for (const QString& path : {TestFolder(), Sub("not/yet/there.wav")}) {
        SCOPED_TRACE(path.toStdString());
        quint64 freeBytes = 0;
        quint64 total = 0;
        QString text;
        const quint64 result = CWaveUtils().GetDiskFreeText(freeBytes, path, text, &total);
        EXPECT_EQ(result, freeBytes);
        EXPECT_EQ(total, static_cast<quint64>(storage.bytesTotal()));
        // Free space can change between two calls, so it is only checked against its limits; the
        // total is stable and compared exactly.
        EXPECT_GT(freeBytes, 0u);
        EXPECT_LE(freeBytes, total);
        EXPECT_EQ(text, CWaveUtils::FreeSpaceText(freeBytes));
    }
}

}  // namespace

// All four ways of replacing a file must refuse while a reader has the destination open, and leave
// both waves unchanged.
TEST(WaveUtilsFiles, AWaveBeingReadIsNeverReplaced)
{
    const QString folder = TestFolder() + "/inuse";
    const WaveOnDisk src = MakeWave(folder, "new.wav", 1);
    const WaveOnDisk open = MakeWave(folder, "open.wav", 2);
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(open.wave, true), 0);

    CWaveUtils utils;
    QString destination = open.wave;
    // The destination exists, yet no question is asked: the check for use comes first, as the four
    // messages counted below show.
    EXPECT_EQ(utils.CopyWaveFile(src.wave, open.wave), 0);
    EXPECT_EQ(utils.CopyWaveFileQuiet(src.wave, open.wave), 0);
    EXPECT_EQ(utils.MoveWaveFile(src.wave, destination, false), 0);
    EXPECT_EQ(utils.RenameFile(src.wave, open.wave), -1);
    // Closing here lets the last copy of the test succeed, which shows that the open reader was
    // the only obstacle.
    reader.Close();

    EXPECT_EQ(ReadFileBytes(open.wave), open.waveBytes);
    EXPECT_EQ(ReadFileBytes(src.wave), src.waveBytes);
    // One message for each of the four calls, the quiet copy included.
    ASSERT_EQ(TestMessages().Shown().size(), 4u);
    for (const MessageRequest& r : TestMessages().Shown())
        EXPECT_TRUE(r.text.contains("sharing violation")) << r.text.toStdString();

    EXPECT_EQ(utils.CopyWaveFileQuiet(src.wave, open.wave), 1);  // free again once closed
}
