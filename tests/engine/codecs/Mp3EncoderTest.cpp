// tests/engine/codecs/Mp3EncoderTest.cpp — MP3 and Ogg Vorbis export: the configuration block of
// each layout, the encoder library route over libmp3lame and libvorbisenc read back by ffmpeg, and
// the outside programs (the real lame and oggenc) run by argument vector.
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WorkFiles.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/Mp3EncoderProgram.h"
#include "engine/codecs/Mp3StreamIO.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/profile/Profile.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kSection = QLatin1String(kSectionWavor);

void SetEncoder(const QString& path, int type, const QString& extra = QString())
{
    WriteProfileString(kSection, "MP3EncoderPath", path);
    WriteProfileInt(kSection, "MP3EncoderType", type);
    WriteProfileString(kSection, "MP3ExtraOptions", extra);
}

QString Probe(const QString& file, const QString& entries)
{
    QString out;
    RunFormatTool("ffprobe", {"-v", "error", "-show_entries", entries, "-of", "default=nw=1", file},
                  &out);
    return out;
}

int EncodeWithLibrary(const QString& source, const QString& out, int type, int kbits, bool mono,
                      bool vbr)
{
    WriteProfileInt(kSection, "MP3EncoderType", type);
    CWaveBuffer buffer(4096, 4096);
    return codecs::EncodeMp3WithDll(buffer, source, out, kbits, mono, vbr, 4);
}

// Keeps each message's text and the work files its folder holds while the message is open.
class WorkFilesAtMessage final : public IMessageBoxHandler {
public:
    explicit WorkFilesAtMessage(const QString& folder)
        : m_folder(folder), m_previous(SetMessageBoxHandler(this))
    {
    }
    ~WorkFilesAtMessage() override { SetMessageBoxHandler(m_previous); }
    int Show(const MessageRequest& request) override
    {
        texts << request.text;
        workFiles = QDir(m_folder).entryList({"*wavor-work*"}, QDir::Files | QDir::Hidden);
        return Msg::IdOk;
    }
    QStringList texts;
    QStringList workFiles;

private:
    QString m_folder;
    IMessageBoxHandler* m_previous;
};

}  // namespace

TEST(Mp3Encoder, ConfigurationBlocksFollowTheirLayouts)
{
    using namespace be_lame;
    const BeConfig monoFlag = CMp3StreamIO::MakeConfig(1, 44100, 2, 192, true, false, 5);
    EXPECT_EQ(BeGet32(monoFlag, 0), kBeConfigLame);
    EXPECT_EQ(BeGet32(monoFlag, kSize), 331u);
    EXPECT_EQ(BeGet32(monoFlag, kSampleRate), 44100u);
    EXPECT_EQ(BeGet32(monoFlag, kMode), kBeModeMono);
    EXPECT_EQ(BeGet32(monoFlag, kBitRate), 192u);
    EXPECT_EQ(BeGet32(monoFlag, kPreset), 0xFFFFFFFFu);
    EXPECT_EQ(BeGet32(monoFlag, kOriginal), 1u);
    EXPECT_EQ(BeGet32(monoFlag, kNoReservoir), 1u);
    EXPECT_EQ(BeGet32(monoFlag, kEnableVbr), 0u);
    const BeConfig vbr = CMp3StreamIO::MakeConfig(1, 44100, 2, 192, false, true, 3);
    EXPECT_EQ(BeGet32(vbr, kMode), kBeModeJointStereo);
    EXPECT_EQ(BeGet32(vbr, kBitRate), 64u);
    EXPECT_EQ(BeGet32(vbr, kMaxBitRate), 320u);
    EXPECT_EQ(BeGet32(vbr, kWriteVbrHeader), 1u);
    EXPECT_EQ(BeGet32(vbr, kVbrQuality), 3u);
    for (size_t i = 94; i < vbr.size(); ++i) ASSERT_EQ(vbr[i], 0) << i;
    const BeConfig plainMono = CMp3StreamIO::MakeConfig(0, 44100, 1, 128, false, false, 5);
    EXPECT_EQ(BeGet32(plainMono, 0), kBeConfigMp3);
    EXPECT_EQ(BeGet32(plainMono, 4), 44100u);
    EXPECT_EQ(plainMono[8], kBeModeMono);
    EXPECT_EQ(BeGet16(plainMono, 9), 128);
    EXPECT_EQ(CMp3StreamIO::MakeConfig(0, 44100, 2, 128, false, false, 5)[8], kBeModeStereo);
}

TEST(Mp3Encoder, LibraryRouteWritesFilesFfmpegDecodesToTheSource)
{
    const QString source = MakeToneWave("lib-src.wav", 44100, 2, 2.0);
    ASSERT_FALSE(source.isEmpty());
    const std::vector<double> original = SoxDecode(source);
    struct LibCase {
        const char* name;
        int type, kbits;
        bool mono, vbr;
        const char* codec;
        int channels;
    };
    // clang-format off
    const LibCase cases[] = {
        {"lame 128 stereo",       1, 128, false, false, "mp3",    2},
        {"lame VBR",              1, 128, false, true,  "mp3",    2},
        {"lame mono mix",         1, 96,  true,  false, "mp3",    1},
        {"plain layout encoder",  0, 160, false, false, "mp3",    2},
        {"Ogg Vorbis",            2, 128, false, false, "vorbis", 2},
    };
    // clang-format on
    for (const LibCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = FormatTestPath(
            QStringLiteral("lib-%1.%2").arg(c.type).arg(c.type == 2 ? "ogg" : "mp3"));
        ASSERT_EQ(EncodeWithLibrary(source, out, c.type, c.kbits, c.mono, c.vbr), 0);
        const QString probe = Probe(out, "stream=codec_name,channels,sample_rate");
        EXPECT_TRUE(probe.contains(QStringLiteral("codec_name=%1").arg(c.codec)))
            << probe.toStdString();
        EXPECT_TRUE(probe.contains(QStringLiteral("channels=%1").arg(c.channels)))
            << probe.toStdString();
        const std::vector<double> back = FfmpegDecode(out, 2);
        // The length in time stays (a mono mix is no longer nor shorter than its source).
        EXPECT_NEAR(double(back.size()) / 2, 88200.0, 3000.0);
        if (c.channels == 2) {
            EXPECT_GT(BestSnrDb(original, back, 2, 3000), 10.0);
        }
        const std::vector<double> left = ChannelOf(back, 0, 2);
        EXPECT_GT(Rms(left, 8820, 79380), 0.1);
        if (c.vbr) {
            EXPECT_TRUE(ReadFileBytes(out).left(4096).contains("Xing"));
        }
    }
}

// A constant bit rate file carries the Info tag the lame program writes: a player that honours
// its encoder delay and padding decodes exactly the source's frames.
TEST(Mp3Encoder, ConstantBitRateFilesTellPlayersTheirDelayAndPadding)
{
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono mix" : "stereo");
        const QString source = MakeToneWave("gapless-src.wav", 44100, 2, 1.0);
        ASSERT_FALSE(source.isEmpty());
        const QString out = FormatTestPath("gapless.mp3");
        ASSERT_EQ(EncodeWithLibrary(source, out, 1, 128, mono, false), 0);
        EXPECT_TRUE(ReadFileBytes(out).left(1024).contains("Info"));
        const QString raw = FormatTestPath("gapless.raw");
        QProcess mpg123;
        mpg123.setStandardOutputFile(raw);
        mpg123.start("mpg123", {"-q", "-s", out});
        ASSERT_TRUE(mpg123.waitForFinished(-1));
        ASSERT_EQ(mpg123.exitCode(), 0);
        EXPECT_EQ(QFileInfo(raw).size(), 44100 * 2 * (mono ? 1 : 2));
    }
}

// An encode that cannot finish, for a full disk or a killed program, leaves an earlier file of
// the output's name as it was, and no partial file beside it once leftovers are cleared.
TEST(Mp3Encoder, AnUnfinishedEncodeLeavesTheEarlierOutput)
{
    const QString source = MakeToneWave("keep-src.wav", 44100, 2, 3.0);
    ASSERT_FALSE(source.isEmpty());
    const QString folder = FormatTestPath("keep");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString out = folder + "/keep.mp3";
    ASSERT_EQ(EncodeWithLibrary(source, out, 1, 128, false, false), 0);
    const QByteArray before = ReadFileBytes(out);
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList listed = entries();
    WriteProfileInt(kSection, "MP3EncoderType", 1);
    const std::vector<std::function<void()>> failures = {
        // A full disk: writes past half the earlier output's size fail.
        [&] {
            const FileSizeLimit limit(rlim_t(before.size() / 2));
            TestMessages().Clear();
            EXPECT_EQ(EncodeWithLibrary(source, out, 1, 320, false, false), -1);
            EXPECT_EQ(TestMessages().Texts().size(), 1u);
        },
        // Killed half way through the stream.
        [&] {
            const pid_t pid = ::fork();
            if (pid == 0) {
                CMp3StreamIO stream;
                const WAVEFORMATEX pcm;  // 16-bit stereo at 44100 Hz
                const std::vector<int16_t> samples(44100 * 2, 1000);
                if (stream.LoadEncoder() && stream.SetOptions(320, false, false, 5) &&
                    stream.OpenStream(pcm, out) &&
                    stream.WriteSamples(samples.data(), int(samples.size() * 2)))
                    ::raise(SIGKILL);
                ::_exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status));
            RemoveLeftoverWorkFiles();  // what the next start does
        },
    };
    for (const auto& fail : failures) {
        fail();
        EXPECT_EQ(ReadFileBytes(out), before);
        EXPECT_EQ(entries(), listed);
    }
}

// A caller that saves through a work file of its own (Save As over an existing file) hands that
// work file as the output: the stream writes it as it is, with its VBR header, and makes no
// second work file beside it; the caller's rename puts the whole encode in place.
TEST(Mp3Encoder, AnOutputThatIsACallersWorkFileGetsNoWorkFileOfItsOwn)
{
    const QString folder = FormatTestPath("callers-work");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString earlier = folder + "/x.mp3";
    WriteFileBytes(earlier, "an earlier encode");
    const auto workFiles = [&] {
        return QDir(folder).entryList({"*wavor-work*"}, QDir::Files | QDir::Hidden);
    };
    WorkFile callers;
    ASSERT_TRUE(callers.Create(earlier));
    WriteProfileInt(kSection, "MP3EncoderType", 1);
    CMp3StreamIO stream;
    const WAVEFORMATEX pcm;  // 16-bit stereo at 44100 Hz
    const std::vector<int16_t> samples(44100 * 2, 1000);
    ASSERT_TRUE(stream.LoadEncoder() && stream.SetOptions(128, false, true, 5));
    ASSERT_TRUE(stream.OpenStream(pcm, callers.Path(), earlier));
    ASSERT_TRUE(stream.WriteSamples(samples.data(), int(samples.size() * 2)));
    EXPECT_EQ(workFiles(), QStringList{QFileInfo(callers.Path()).fileName()});
    ASSERT_TRUE(stream.CloseStream());
    EXPECT_EQ(workFiles(), QStringList{QFileInfo(callers.Path()).fileName()});
    EXPECT_EQ(ReadFileBytes(earlier), QByteArray("an earlier encode"));
    ASSERT_TRUE(callers.ReplaceTarget());
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_TRUE(Probe(earlier, "stream=codec_name").contains("codec_name=mp3"));
    EXPECT_TRUE(ReadFileBytes(earlier).left(4096).contains("Xing"));
}

TEST(Mp3Encoder, LibraryRouteRefusesWhatItCannotTake)
{
    const QString source = MakeToneWave("lib-48k.wav", 48000, 2, 0.3);
    ASSERT_FALSE(source.isEmpty());
    TestMessages().Clear();
    const QString out = FormatTestPath("lib-48k.mp3");
    EXPECT_EQ(EncodeWithLibrary(source, out, 1, 128, false, false), -1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("44.1kHz"));
    EXPECT_FALSE(QFileInfo::exists(out));
    const QString good = MakeToneWave("lib-self.wav", 44100, 1, 0.3);
    const QByteArray before = ReadFileBytes(good);
    EXPECT_EQ(EncodeWithLibrary(good, good, 1, 128, false, false), -1);
    EXPECT_EQ(ReadFileBytes(good), before);
    TestMessages().Clear();
    EXPECT_EQ(EncodeWithLibrary(good, FormatTestPath("no/such/dir/x.mp3"), 1, 128, false, false),
              -1);
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
}

TEST(Mp3Encoder, CommandLinesPerEncoderType)
{
    struct LineCase {
        const char* name;
        int type, kbits, mode;
        bool vbr;
        QString extra;
        QStringList arguments;
        QString destination;
    };
    const QString src = "/music/a b.wav";
    const QString dst = "/music/take.mp3";
    // clang-format off
    const LineCase cases[] = {
        {"blade 128 mono",     0, 128, 1, false, "",  {"-br", "128", "-quit", "-mono", src, dst}, dst},
        {"blade default rate", 0, 0,   0, false, "",  {src, dst}, dst},
        {"lame CBR left",      1, 192, 2, false, "",  {"-b192", "-lm", src, dst}, dst},
        {"lame VBR 128",       1, 128, 0, true,  "",  {"-V4", src, dst}, dst},
        {"lame VBR 256 mono",  1, 256, 1, true,  "",  {"-V0", "-m", "m", src, dst}, dst},
        {"lame VBR 100",       1, 100, 0, true,  "",  {"-V7", src, dst}, dst},
        {"lame extra quoted",  1, 128, 0, false, "--tt \"My Song; rm x\" -q 2",
                               {"--tt", "My Song; rm x", "-q", "2", "-b128", src, dst}, dst},
        {"ogg 160 downmix",    2, 160, 1, false, "",  {src, "-b", "160", "--downmix", "-o", "/music/take.ogg"}, "/music/take.ogg"},
        {"ogg default rate",   2, 0,   0, false, "-q 5", {src, "-q", "5", "-o", "/music/take.ogg"}, "/music/take.ogg"},
        {"xing VBR 256",       3, 256, 0, true,  "",  {src, dst, "-v50"}, dst},
        {"xing CBR right",     3, 128, 3, false, "",  {src, dst, "-b128000", "-d"}, dst},
        {"other",              4, 128, 1, true,  "-x", {"-x", src, dst}, dst},
    };
    // clang-format on
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetEncoder("/usr/bin/enc", c.type, c.extra);
        const EncoderCommand command = BuildEncoderCommandLine(src, dst, c.kbits, c.mode, c.vbr);
        EXPECT_EQ(command.program, "/usr/bin/enc");
        EXPECT_EQ(command.arguments, c.arguments);
        EXPECT_EQ(command.destination, c.destination);
    }
    SetEncoder("/usr/bin/enc", 2);
    EXPECT_EQ(BuildEncoderCommandLine(src, "/music/.hidden", 0, 0, false).destination,
              "/music/.hidden");
    // Nothing set up (a fresh machine), or an emptied path: the lame program the set-up installs.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "empty path stored" : "nothing stored");
        DeleteProfileValue(kSection, "MP3EncoderType");
        DeleteProfileValue(kSection, "MP3EncoderPath");
        DeleteProfileValue(kSection, "MP3ExtraOptions");
        if (stored) WriteProfileString(kSection, "MP3EncoderPath", "");
        const EncoderCommand fresh = BuildEncoderCommandLine(src, dst, 128, 0, false);
        EXPECT_EQ(fresh.program, "lame");
        EXPECT_EQ(fresh.arguments, QStringList({"-b128", src, dst}));
    }
}

TEST(Mp3Encoder, OutsideProgramsEncodeAndReportFailures)
{
    const QString source = MakeToneWave("prog-src.wav", 44100, 2, 1.0);
    ASSERT_FALSE(source.isEmpty());
    const QString lame = QStandardPaths::findExecutable("lame");
    const QString oggenc = QStandardPaths::findExecutable("oggenc");
    ASSERT_FALSE(lame.isEmpty());
    ASSERT_FALSE(oggenc.isEmpty());

    SetEncoder(lame, 1, "--quiet --tt \"Side A; echo x\"");
    const EncoderCommand mp3 =
        BuildEncoderCommandLine(source, FormatTestPath("prog.mp3"), 128, 0, false);
    ASSERT_EQ(RunMp3EncoderProgram(mp3), 0);
    EXPECT_TRUE(Probe(mp3.destination, "format_tags=title").contains("Side A; echo x"));
    EXPECT_NEAR(double(FfmpegDecode(mp3.destination, 2).size()) / 2, 44100.0, 3000.0);

    SetEncoder(oggenc, 2, "--quiet");
    const EncoderCommand ogg =
        BuildEncoderCommandLine(source, FormatTestPath("prog.mp3"), 96, 1, false);
    ASSERT_EQ(RunMp3EncoderProgram(ogg), 0);
    EXPECT_TRUE(ogg.destination.endsWith("prog.ogg"));
    EXPECT_TRUE(Probe(ogg.destination, "stream=codec_name,channels").contains("channels=1"));

    TestMessages().Clear();
    SetEncoder(lame, 1, "--no-such-option");
    EXPECT_NE(RunMp3EncoderProgram(
                  BuildEncoderCommandLine(source, FormatTestPath("bad.mp3"), 128, 0, false)),
              0);
    EXPECT_EQ(TestMessages().Shown().size(), 1u);

    // A program that writes part of its output and then fails (a full disk, a crash) leaves the
    // earlier output as it was and nothing beside it.
    const QString failing = FormatTestPath("half-encoder");
    WriteFileBytes(failing, "#!/bin/sh\necho half > \"$2\"\nexit 3\n");
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString earlier = FormatTestPath("earlier.mp3");
    WriteFileBytes(earlier, "an earlier encode");
    SetEncoder(failing, 4);
    TestMessages().Clear();
    EXPECT_EQ(RunMp3EncoderProgram(BuildEncoderCommandLine(source, earlier, 128, 0, false)), 3);
    EXPECT_EQ(ReadFileBytes(earlier), QByteArray("an earlier encode"));
    EXPECT_TRUE(QDir(QFileInfo(earlier).absolutePath())
                    .entryList({"*wavor-work*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    TestMessages().Clear();
    SetEncoder(FormatTestPath("no-such-encoder"), 1);
    EXPECT_EQ(RunMp3EncoderProgram(
                  BuildEncoderCommandLine(source, FormatTestPath("none.mp3"), 128, 0, false)),
              1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("no-such-encoder"));
}

namespace {

// The processes whose parent is this process (any of its threads).
std::vector<pid_t> ChildrenOfThisProcess()
{
    std::vector<pid_t> children;
    const QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list("/proc/self/task/" + task + "/children");
        if (!list.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& pid : list.readAll().split(' '))
            if (pid.trimmed().toInt() > 0) children.push_back(pid_t(pid.trimmed().toInt()));
    }
    return children;
}

}  // namespace

// The program killed while its encoder runs takes the encoder with it: lame and oggenc (here
// waiting for a source that is a FIFO) end with SIGKILL instead of going on writing a work
// file nobody will use.
TEST(Mp3Encoder, AnEncoderEndsWithItsKilledProgram)
{
    struct Case {
        const char* program;
        int type;
    };
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the orphaned encoder comes to this process
    for (const Case& c : {Case{"lame", 1}, Case{"oggenc", 2}}) {
        SCOPED_TRACE(c.program);
        const QString fifo = FormatTestPath(QString("%1-source.wav").arg(c.program));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        SetEncoder(QStandardPaths::findExecutable(c.program), c.type, "--quiet");
        const EncoderCommand command =
            BuildEncoderCommandLine(fifo, FormatTestPath("killed.mp3"), 128, 0, false);
        const pid_t program = ::fork();
        if (program == 0) {
            RunMp3EncoderProgram(command);
            ::_exit(1);
        }
        // Open once the encoder has opened its source: it runs, waiting for the first bytes.
        const int feed = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(feed, 0);
        ::kill(program, SIGKILL);
        ASSERT_EQ(::waitpid(program, nullptr, 0), program);
        ::close(feed);
        // The encoder is this process's child now. The kill its parent's death sent (if any) is
        // already decided, and a later signal does not change how it ends; without it, this
        // SIGTERM ends the encoder that went on.
        const std::vector<pid_t> orphans = ChildrenOfThisProcess();
        ASSERT_EQ(orphans.size(), 1u);
        ::kill(orphans[0], SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(orphans[0], &status, 0), orphans[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the encoder went on";
        RemoveLeftoverWorkFiles();
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The lame program on a full disk (a file-size limit stands in: "File too large"), writing its
// own work file or one its caller made (Save Source As): one message naming the user's file, the
// cause and that the earlier file is unchanged; no work file made for a work file meanwhile.
TEST(Mp3Encoder, TheLameProgramOnAFullDiskNamesTheFileAndTheCause)
{
    const QString source = MakeToneWave("full-src.wav", 44100, 2, 2.0);
    ASSERT_FALSE(source.isEmpty());
    SetEncoder(QStandardPaths::findExecutable("lame"), 1, "--quiet");
    const QString folder = FormatTestPath("full-disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString earlier = folder + "/x.mp3";
    WriteFileBytes(earlier, "an earlier encode");
    for (const bool callersWorkFile : {false, true}) {
        SCOPED_TRACE(callersWorkFile ? "into the caller's work file" : "into its own work file");
        WorkFile callers;
        if (callersWorkFile) {
            ASSERT_TRUE(callers.Create(earlier));
        }
        const QString destination = callersWorkFile ? callers.Path() : earlier;
        const EncoderCommand command = BuildEncoderCommandLine(source, destination, 128, 0, false);
        WorkFilesAtMessage seen(folder);
        int code = 0;
        {
            const FileSizeLimit full(8192);
            code = RunMp3EncoderProgram(command);
        }
        EXPECT_NE(code, 0);
        ASSERT_EQ(seen.texts.size(), 1);
        const QString text = seen.texts.front();
        EXPECT_TRUE(text.contains(earlier)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << text.toStdString();
        EXPECT_TRUE(text.contains("unchanged")) << text.toStdString();
        EXPECT_EQ(seen.workFiles.size(), 1) << seen.workFiles.join(" ").toStdString();
        EXPECT_EQ(ReadFileBytes(earlier), QByteArray("an earlier encode"));
    }
    EXPECT_TRUE(QDir(folder).entryList({"*wavor-work*"}, QDir::Files | QDir::Hidden).isEmpty());
}
