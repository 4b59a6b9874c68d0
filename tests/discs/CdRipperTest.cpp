// tests/discs/CdRipperTest.cpp — the reading workers on a BIN/CUE image made in the test:
// bit-exact rips per track and into one file with and without jitter correction (checked
// against the image and against cd-paranoia), retries, read errors of a cut image, the
// overwrite question, a second rip, cancel, and both MP3 routes read back by ffprobe.
#include "discs/CdAccess.h"
#include "discs/CdRipper.h"
#include "discs/RipErrorText.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/profile/Profile.h"
#include "tests/discs/CdImageFixture.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct RipFixture {
    CdImage image = MakeCdImage(TestFolder());
    CCdRipper ripper;
    RipFixture()
    {
        CdAccessInit();
        TestMessages().Clear();
    }
    ~RipFixture() { SetCdReadHookForTests({}); }
    QString Path(const QString& name) const { return TestFolder() + QLatin1Char('/') + name; }
};

std::string RipperS(const QString& s)
{
    return s.toStdString();
}

QString CdProbe(const QString& file, const QString& entries)
{
    QString out;
    RunFormatTool(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", entries, "-of", "default=nw=1:nk=1", file},
                  &out);
    return out.trimmed();
}

void UseEncoder(const QString& program, bool library)
{
    const QString wavor = QLatin1String(kSectionWavor);
    WriteProfileString(wavor, "MP3EncoderPath", program);
    WriteProfileInt(wavor, "MP3EncoderType", 1);
    WriteProfileInt(wavor, "MP3UseDll", library ? 1 : 0);
}

}  // namespace

TEST(CdRipper, EveryTrackIsBitExactWithAndWithoutJitterPerTrackAndInOneFile)
{
    RipFixture f;
    struct Case {
        const char* name;
        bool jitter;
        bool oneFile;
    };
    const Case cases[] = {
        {"plain, a file per track", false, false},
        {"jitter, a file per track", true, false},
        {"plain, one file", false, true},
        {"jitter, one file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = f.Path(QString::fromLatin1(c.name).replace(' ', '_'));
        QDir().mkpath(folder);
        f.ripper.m_options.jitter = c.jitter;
        f.ripper.m_bToOneFile = c.oneFile;
        f.ripper.m_markers.clear();
        for (int track = 1; track <= 3; ++track) {  // track 3 is the data track
            f.ripper.m_strTitle = QStringLiteral("Title %1").arg(track);
            const QString path = folder + (c.oneFile ? QStringLiteral("/all.wav")
                                                     : QStringLiteral("/t%1.wav").arg(track));
            EXPECT_EQ(f.ripper.RipTrack(path, f.image.cue, track), path);
            if (!c.oneFile) {
                EXPECT_EQ(DataBytes(path), f.image.TrackBytes(track)) << track;
            }
        }
        EXPECT_TRUE(TestMessages().Shown().empty());
        EXPECT_FALSE(f.ripper.CancelRequested());
        if (!c.oneFile) continue;
        EXPECT_EQ(DataBytes(folder + "/all.wav"), f.image.bin);
        ASSERT_EQ(f.ripper.m_markers.size(), 3u);
        for (int track = 1; track <= 3; ++track) {
            const WAVEMARKER& m = f.ripper.m_markers[size_t(track - 1)];
            EXPECT_EQ(m.position, CdImageLayout::StartFrame(track) * kCdFrameBytes);
            EXPECT_STREQ(m.label, qPrintable(QStringLiteral("Title %1").arg(track)));
        }
    }
}

TEST(CdRipper, AudioTracksMatchCdParanoiasRipOfTheSameImage)
{
    RipFixture f;
    for (int track = 1; track <= 2; ++track) {
        SCOPED_TRACE(track);
        const QString raw = f.Path(QStringLiteral("paranoia%1.raw").arg(track));
        ASSERT_TRUE(RunFormatTool(QStringLiteral("cd-paranoia"),
                                  {"-q", "-d", f.image.cue, "-r", QString::number(track), raw}));
        const QString ours = f.Path(QStringLiteral("ours%1.wav").arg(track));
        f.ripper.m_options.jitter = true;
        ASSERT_EQ(f.ripper.RipTrack(ours, f.image.cue, track), ours);
        EXPECT_EQ(DataBytes(ours), ReadFileBytes(raw));
    }
}

TEST(CdRipper, AReadThatFailsTwiceGoesOnQuietlyAndAThirdFailureStopsTheRip)
{
    struct Case {
        const char* name;
        int failures;  // of the reads of block 26
        bool ripped;
    };
    const Case cases[] = {{"two failures", 2, true}, {"three failures", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RipFixture f;
        auto left = std::make_shared<std::atomic<int>>(c.failures);
        SetCdReadHookForTests([left](int32_t lsn) { return lsn != 26 || left->fetch_sub(1) <= 0; });
        const QString path = f.Path(QStringLiteral("retry%1.wav").arg(c.failures));
        const QString written = f.ripper.RipTrack(path, f.image.cue, 1);
        if (c.ripped) {
            EXPECT_EQ(written, path);
            EXPECT_TRUE(TestMessages().Shown().empty());
            EXPECT_EQ(DataBytes(path), f.image.TrackBytes(1));
        } else {
            EXPECT_TRUE(written.isEmpty());
            ASSERT_EQ(TestMessages().Texts().size(), 1u);
            EXPECT_TRUE(TestMessages().Texts()[0].startsWith("Error at 26 Error code 4"));
            EXPECT_TRUE(f.ripper.CancelRequested());
        }
    }
}

TEST(CdRipper, ACutImageEndsWithTheErrorAndKeepsThePartialFile)
{
    const QString readError = QStringLiteral(
        "Error code 4 was returned by libcdio.SS_ERR host adapter, SCSI bus, or SCSI "
        "target error.\n");
    const QString jitterError =
        QStringLiteral("An automatic jitter adjust failed during a call to ReadCDAudioLBAEx\n");
    struct Case {
        const char* name;
        bool jitter;
        QString text;
        int keptFrames;  // whole blocks before the failing one
    };
    const Case cases[] = {
        {"plain reads", false, QStringLiteral("Error at 78 ") + readError, 78},
        {"jitter correction", true, QStringLiteral("Error at 52 ") + jitterError, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RipFixture f;
        f.ripper.m_options.jitter = c.jitter;
        const QString path = f.Path(QStringLiteral("cut%1.wav").arg(c.jitter));
        EXPECT_TRUE(f.ripper.RipTrack(path, f.image.cutCue, 1).isEmpty());
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{c.text});
        EXPECT_TRUE(f.ripper.CancelRequested());
        const QByteArray kept = DataBytes(path);
        EXPECT_EQ(kept.size(), c.keptFrames * kCdFrameBytes);
        EXPECT_EQ(kept.left(52 * kCdFrameBytes), f.image.bin.left(52 * kCdFrameBytes));
    }
}

TEST(CdRipper, OneFileOfAnotherFormatFailsWithFileCreationError)
{
    RipFixture f;
    const QString path = f.Path(QStringLiteral("mono.wav"));
    ASSERT_TRUE(RunFormatTool(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "1", "-b", "16",
                                                      path, "trim", "0", "0.1"}));
    const QByteArray before = ReadFileBytes(path);
    f.ripper.m_bToOneFile = true;
    EXPECT_TRUE(f.ripper.RipTrack(path, f.image.cue, 1).isEmpty());
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{QStringLiteral("File Creation Error")});
    EXPECT_TRUE(f.ripper.CancelRequested());
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(f.ripper.m_markers.empty());
}

TEST(CdRipper, TheOverwriteQuestionKeepsRenamesOrReplacesAndTellsTheRealPath)
{
    struct Case {
        const char* name;
        int answer;  // 0: not asked
        bool overwriteSetting;
        const char* chosen;   // the Save dialog's answer after No; "" for Cancel
        const char* written;  // the path returned; "" for none
    };
    // clang-format off
    const Case cases[] = {
        {"Cancel keeps the file",        Msg::IdCancel, false, "",          ""},
        {"Yes overwrites",               Msg::IdYes,    false, "",          "old.wav"},
        {"No renames",                   Msg::IdNo,     false, "new.wav",   "new.wav"},
        {"No, then Cancel overwrites",   Msg::IdNo,     false, "",          "old.wav"},
        {"the setting skips the question", 0,           true,  "",          "old.wav"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RipFixture f;
        const QString old = f.Path(QStringLiteral("old.wav"));
        WriteFileBytes(old, "old bytes");
        QFile::remove(f.Path(QStringLiteral("new.wav")));
        f.ripper.m_options.overwriteFiles = c.overwriteSetting;
        const QString chosen = *c.chosen ? f.Path(QString::fromLatin1(c.chosen)) : QString();
        QString offered;
        f.ripper.m_chooseSaveName = [&](const QString& start, const QString&, const QString&) {
            offered = start;
            return chosen;
        };
        if (c.answer) TestMessages().Answer({c.answer});
        const QString written = f.ripper.RipTrack(old, f.image.cue, 2);
        const QString expected = *c.written ? f.Path(QString::fromLatin1(c.written)) : QString();
        EXPECT_EQ(written, expected);
        EXPECT_EQ(TestMessages().Shown().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(TestMessages().Shown()[0].caption, QStringLiteral("Overwrite file"));
        }
        if (c.answer == Msg::IdNo) {
            EXPECT_EQ(offered, old);
        }
        if (!expected.isEmpty()) {
            EXPECT_EQ(DataBytes(expected), f.image.TrackBytes(2));
        }
        if (expected != old) {
            EXPECT_EQ(ReadFileBytes(old), QByteArray("old bytes"));
        }
    }
}

TEST(CdRipper, ASecondRipWhileOneRunsIsRefused)
{
    RipFixture f;
    SetCdReadHookForTests([](int32_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    });
    QString second = QStringLiteral("not called");
    QTimer::singleShot(
        0, [&] { second = f.ripper.RipTrack(f.Path(QStringLiteral("b.wav")), f.image.cue, 2); });
    const QString path = f.Path(QStringLiteral("a.wav"));
    EXPECT_EQ(f.ripper.RipTrack(path, f.image.cue, 1), path);
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{QStringLiteral("A rip in already in progress.")});
    EXPECT_FALSE(QFileInfo::exists(f.Path(QStringLiteral("b.wav"))));
    EXPECT_EQ(DataBytes(path), f.image.TrackBytes(1));
}

TEST(CdRipper, CancelStopsAfterTheBlockInProgress)
{
    RipFixture f;
    CCdRipper* ripper = &f.ripper;
    SetCdReadHookForTests([ripper](int32_t lsn) {
        if (lsn == 26) ripper->RequestCancel();
        return true;
    });
    const QString path = f.Path(QStringLiteral("cancel.wav"));
    f.ripper.RipTrack(path, f.image.cue, 1);
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_EQ(DataBytes(path), f.image.bin.left(52 * kCdFrameBytes));
}

TEST(CdRipper, AFailingEncoderProgramKeepsTheRippedWaveAndStopsTheRip)
{
    RipFixture f;
    const QString fake = f.Path(QStringLiteral("lame"));
    WriteFileBytes(fake, "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseEncoder(fake, false);
    settings::kTempPath.Write(f.Path(QStringLiteral("temp")));
    f.ripper.m_bRipToMp3 = true;
    const QString mp3 = f.Path(QStringLiteral("song.mp3"));
    EXPECT_TRUE(f.ripper.RipTrack(mp3, f.image.cue, 2).isEmpty());
    EXPECT_TRUE(f.ripper.CancelRequested());
    const QStringList kept = QDir(TempFolder()).entryList({"*.wav"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString wave = TempFolder() + QLatin1Char('/') + kept[0];
    EXPECT_EQ(DataBytes(wave), f.image.TrackBytes(2));
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_TRUE(TestMessages().Texts().back().contains(wave))
        << RipperS(TestMessages().Texts().back());
    EXPECT_EQ(CdProbe(mp3, "format_tags=title"), QString());
}

TEST(CdRipper, BothMp3RoutesWriteTaggedFilesOfTheTracksLength)
{
    struct Case {
        const char* name;
        bool library;
    };
    const Case cases[] = {{"the lame program", false}, {"the encoder library", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RipFixture f;
        UseEncoder(QStringLiteral("/usr/bin/lame"), c.library);
        settings::kTempPath.Write(f.Path(QStringLiteral("temp")));
        f.ripper.m_bRipToMp3 = true;
        f.ripper.m_options.mp3UseDll = c.library;
        f.ripper.m_strTitle = QStringLiteral("Zwölf");
        f.ripper.m_strArtist = QStringLiteral("Band");
        f.ripper.m_strAlbum = QStringLiteral("Album");
        f.ripper.m_strGenre = QStringLiteral("Rock");
        f.ripper.m_nTrackCount = 3;
        const QString mp3 = f.Path(QStringLiteral("track%1.mp3").arg(c.library));
        ASSERT_EQ(f.ripper.RipTrack(mp3, f.image.cue, 1), mp3);
        EXPECT_TRUE(TestMessages().Shown().empty())
            << RipperS(TestMessages().Texts().empty() ? QString() : TestMessages().Texts()[0]);
        EXPECT_EQ(CdProbe(mp3, "format_tags=title"), QStringLiteral("Zwölf"));
        EXPECT_EQ(CdProbe(mp3, "format_tags=artist"), QStringLiteral("Band"));
        EXPECT_EQ(CdProbe(mp3, "format_tags=album"), QStringLiteral("Album"));
        EXPECT_EQ(CdProbe(mp3, "format_tags=track"), QStringLiteral("1/3"));
        // The decoded length is the track's, within one MP3 frame of encoder padding.
        const QString decoded = f.Path(QStringLiteral("decoded%1.raw").arg(c.library));
        ASSERT_TRUE(RunFormatTool(QStringLiteral("ffmpeg"),
                                  {"-v", "error", "-y", "-i", mp3, "-f", "s16le", decoded}));
        EXPECT_NEAR(double(ReadFileBytes(decoded).size()), double(f.image.TrackBytes(1).size()),
                    1152.0 * 4 * 2);
        EXPECT_TRUE(QDir(TempFolder()).entryList({"*.wav"}, QDir::Files).isEmpty());
    }
}

TEST(CdRipper, TheEncoderLibraryTagsNothingAfterACancelledRip)
{
    RipFixture f;
    UseEncoder(QStringLiteral("/usr/bin/lame"), true);
    f.ripper.m_bRipToMp3 = true;
    f.ripper.m_options.mp3UseDll = true;
    f.ripper.m_strTitle = QStringLiteral("Never");
    CCdRipper* ripper = &f.ripper;
    SetCdReadHookForTests([ripper](int32_t lsn) {
        if (lsn == 26) ripper->RequestCancel();
        return true;
    });
    const QString mp3 = f.Path(QStringLiteral("cancelled.mp3"));
    QFile earlier(mp3);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier rip");
    earlier.close();
    f.ripper.m_options.overwriteFiles = true;
    EXPECT_TRUE(f.ripper.RipTrack(mp3, f.image.cue, 1).isEmpty());
    EXPECT_EQ(CdProbe(mp3, "format_tags=title"), QString());
    QFile kept(mp3);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier rip")) << "no partial MP3 in its place";
}

TEST(AspiErrorText, CodesAndStatusesGiveTheirTexts)
{
    struct Case {
        int code;
        int status;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0,   0, "No error occurred"},
        {-7,  0, "The handle to the CD-ROM unit is invalid."},
        {-15, 0, "An automatic jitter adjust failed during a call to ReadCDAudioLBAEx"},
        {-4,  3, "Error code 3 was returned by libcdio."},
        {-4,  130, "Error code 130 was returned by libcdio.SS_NO_DEVICE  No target present at the SCSI address indicated"},
        {-16, 0, "Unknown error"},
        {1,   0, "Unknown error"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(AspiErrorText(c.code, c.status), QString::fromUtf8(c.text)) << c.code;
    EXPECT_TRUE(AspiStatusText(227).contains(QStringLiteral("open the drive\u2019s device")));
}
