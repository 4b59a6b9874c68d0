// tests/discs/burn/AudioBurnTest.cpp — the burning thread against the recorder double: the call
// order of each mode with its CD-Text items, and a failure at every step ending with exactly
// one Finished(1).
#include "RecorderDouble.h"
#include "discs/burn/AudioBurn.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class RecordingReport final : public IAudioBurnReport {
public:
    explicit RecordingReport(std::shared_ptr<BurnEvent> event) : m_event(std::move(event)) {}
    void Status(int kind, const QString& text, int param) override
    {
        if (kind == kPercent)
            percents.push_back(param);
        else
            texts.push_back({kind, text, param});
    }
    void ReadyToWrite() override
    {
        ++ready;
        m_event->Set();
    }
    void Finished(int failed) override { finished.push_back(failed); }
    bool AskNonExclusive() override
    {
        ++asked;
        return answerYes;
    }
    void ShowBox(const QString& text) override { boxes.push_back(text); }

    struct Text {
        int kind;
        QString text;
        int param;
    };
    std::vector<Text> texts;
    std::vector<int> percents, finished;
    std::vector<QString> boxes;
    int ready = 0, asked = 0;
    bool answerYes = true;

    bool HasText(const QString& t) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& x) { return x.text == t; });
    }

private:
    std::shared_ptr<BurnEvent> m_event;
};

AudioBurnJob AudioBurnTestJob(int mode)
{
    AudioBurnJob job;
    job.drive.address = {2, QStringLiteral("/dev/sr0")};
    job.drive.mediaCode = 2;
    job.burnMode = mode;
    job.writeSpeed = 1400;
    job.cdTextPerformer = QStringLiteral("Band");
    job.cdTextTitle = QStringLiteral("Album");
    job.tracks = {{"/t/a.wav", "One", "Ann", 60}, {"/t/b.wav", "Two", "Bob", 61}};
    job.gapFrames = 150;
    job.event = std::make_shared<BurnEvent>();
    return job;
}

// The calls after the common preparation, from the first write-related call.
std::vector<std::string> AudioBurnWriteCalls(const std::vector<std::string>& calls)
{
    auto it = std::find(calls.begin(), calls.end(), "SendOpc");
    return std::vector<std::string>(it == calls.end() ? calls.begin() : it + 1, calls.end());
}

}  // namespace

TEST(AudioBurn, CallOrderPerMode)
{
    const std::vector<std::string> prefix = {
        "Open",      "TestUnitReady", "GetBup",         "SetBup",   "SetSpeeds(65535,1400)",
        "GetSpeeds", "ReadAtip",      "TrackInfo(255)", "DiscInfo", "SendOpc"};
    struct ModeCase {
        int mode;
        std::vector<std::string> writes;
    };
    // clang-format off
    const ModeCase cases[] = {
        {kBurnDaoPq, {"SetCdTextItem(1,One,Ann)", "SetCdTextItem(2,Two,Bob)",
                      "SetCdTextItem(0,Band,Album)", "DiscAtOncePq(/t/a.wav;/t/b.wav)", "Eject",
                      "Release"}},
        {kBurnDaoRawPw, {"SetCdTextItem(1,One,Ann)", "SetCdTextItem(2,Two,Bob)",
                         "SetCdTextItem(0,Band,Album)", "DiscAtOnceRawPw(/t/a.wav;/t/b.wav)",
                         "Eject", "Release"}},
        {kBurnSao, {"SessionAtOnce(/t/a.wav;/t/b.wav)", "Eject", "Release"}},
        {kBurnTao, {"TrackAtOnce(/t/a.wav,150)", "TrackAtOnce(/t/b.wav,150)", "CloseSession",
                    "Eject", "Release"}},
    };
    // clang-format on
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RecorderDouble layer;
        layer.drives = {DoubleDrive{}};
        AudioBurnJob job = AudioBurnTestJob(c.mode);
        RecordingReport report(job.event);
        RunAudioBurn(job, layer, report);
        const std::vector<std::string> calls = layer.Calls();
        ASSERT_GE(calls.size(), prefix.size());
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(prefix.size())),
                  prefix);
        EXPECT_EQ(AudioBurnWriteCalls(calls), c.writes);
        EXPECT_EQ(report.finished, std::vector<int>{0});
        EXPECT_EQ(report.ready, c.mode == kBurnTao ? 0 : 1);
        EXPECT_TRUE(report.HasText("Burning Completed"));
        EXPECT_FALSE(report.percents.empty());
        EXPECT_EQ(report.percents.back(), 100);
        // Every mode leaves one closed session holding all tracks.
        EXPECT_EQ(layer.Sessions(), (std::vector<DoubleSession>{{{"/t/a.wav", "/t/b.wav"}, true}}));
    }
}

TEST(AudioBurn, EveryFailingStepEndsOnceWithFailure)
{
    // clang-format off
    struct FailCase { const char* call; int mode; const char* text; };
    const FailCase cases[] = {
        {"Open", kBurnTao, "Cannot create CD Burner object! Possibly device can be busy."},
        {"TestUnitReady", kBurnTao, "The disc drive is not ready!   "},
        {"GetBup", kBurnTao, "Getting BUP failed!"},
        {"SetSpeeds", kBurnTao, "Setting speeds error!"},
        {"GetSpeeds", kBurnTao, "Setting speeds error!"},
        {"TrackInfo", kBurnTao, "Getting track information error!"},
        {"DiscInfo", kBurnTao, "Get disc information error!"},
        {"SetCdTextItem", kBurnDaoRawPw,
         "\r\nSetCDTextItem(1) failed, exception 7, status 42, text 'SetCdTextItem refused'"},
        {"DiscAtOncePq", kBurnDaoPq, "Burning error!"},
        {"DiscAtOnceRawPw", kBurnDaoRawPw,
         "\r\n\r\nDiscAtOnceRawPWFromFile() failed, exception 7, status 42, text 'DiscAtOnceRawPw refused'\r\n"},
        {"SessionAtOnce", kBurnSao,
         "\r\n\r\nSessionAtOnce() failed, exception 7, status 42, text 'SessionAtOnce refused'\r\n"},
        {"TrackAtOnce", kBurnTao,
         "\r\n\r\nTrackAtOnceFromFile() failed, exception 7, status 42, text 'TrackAtOnce refused'\r\n"},
        {"CloseSession", kBurnTao, "Burning error!"},
    };
    // clang-format on
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.call);
        RecorderDouble layer;
        layer.drives = {DoubleDrive{}};
        layer.SetFailing({c.call});
        AudioBurnJob job = AudioBurnTestJob(c.mode);
        RecordingReport report(job.event);
        RunAudioBurn(job, layer, report);
        EXPECT_EQ(report.finished, std::vector<int>{1});
        ASSERT_FALSE(report.texts.empty());
        EXPECT_EQ(report.texts.back().kind, IAudioBurnReport::kError);
        EXPECT_EQ(report.texts.back().text, QString::fromLatin1(c.text));
        const std::vector<std::string> calls = layer.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Eject"), 0);
        if (std::string(c.call) != "Open") {
            EXPECT_EQ(calls.back(), "Release");
        }
    }
}

// The status window's log of a completed burn, every line in order: the preparation every mode
// shares, then each mode's writing lines.
TEST(AudioBurn, LogOfEachMode)
{
    const std::vector<std::string> prefix = {
        "Disc drive ready, starting burn",
        "OK!\r\nGetting BUP (Buffer Underrun Protection) support... ",
        "Getting BUP succeeded",
        "OK!\r\nBUP (Buffer Underrun Protection) Enabled: No, Supported: Yes\r\n",
        "Enabling BUP (Buffer Underrun Protection)...",
        "BUP enabled successfully",
        "Trying to set requested burning speed...",
        "Speed successfully set",
        "Getting track information...",
        "Track information got successfully",
        "OK!\r\nTrack blank: Yes, NWA valid: Yes, free LBs 341796, NWA 0, track number 1\r\n",
        "Getting disc information...",
        "Disc information got successfully",
        "Sending OPC (Optimum Power Calibration)...",
        "OPC sent successfully",
    };
    const std::vector<std::string> processing = {
        "Burning data to the disc...",
        "\r\nProcessing file </t/a.wav>, 1 file from 2 file(s) total\r\n",
        "\r\nProcessing file </t/b.wav>, 2 file from 2 file(s) total\r\n",
    };
    const std::vector<std::string> trackAtOnce = {"Burning 'a'...", "Burning 'b'...",
                                                  "Closing Session"};
    struct LogCase {
        int mode;
        std::vector<std::string> writing;
    };
    const LogCase cases[] = {
        {kBurnDaoPq, processing},
        {kBurnDaoRawPw, processing},
        {kBurnSao, processing},
        {kBurnTao, trackAtOnce},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RecorderDouble layer;
        layer.drives = {DoubleDrive{}};
        AudioBurnJob job = AudioBurnTestJob(c.mode);
        RecordingReport report(job.event);
        RunAudioBurn(job, layer, report);
        std::vector<std::string> expected = prefix;
        expected.insert(expected.end(), c.writing.begin(), c.writing.end());
        expected.insert(expected.end(), {"Burning Completed", "Eject"});
        std::vector<std::string> log;
        for (const RecordingReport::Text& t : report.texts) {
            EXPECT_EQ(t.kind, IAudioBurnReport::kStatus) << t.text.toStdString();
            log.push_back(t.text.toStdString());
        }
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(report.boxes.empty());
    }
}

// The boxes a failing drive shows before the burn ends: the drive's exception, status and text.
TEST(AudioBurn, FailureBoxes)
{
    // clang-format off
    struct BoxCase { const char* call; int interfaceType; const char* box; };
    const BoxCase cases[] = {
        {"Open", 1, "Create() failed, exception 2, status 5, text 'no such drive'\r\n"},
        {"Open", 2, "\r\n\r\nCreateEx() failed, exception 2, status 5, text 'no such drive'\r\n"},
        {"Open", 3, "CreateExEx() failed, exception 2, status 5, text 'no such drive'\r\n"},
        {"TestUnitReady", 2,
         "TestUnitReady() failed, exception 7, status 42, text 'TestUnitReady refused'"},
        {"GetBup", 2, "GetBUP() failed, exception 7, status 42, text 'GetBup refused'\r\n"},
        {"SetSpeeds", 2,
         "WARNING! SetSpeeds() failed, exception 7, status 42, text 'SetSpeeds refused'\r\n"},
    };
    // clang-format on
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.call) + std::to_string(c.interfaceType));
        RecorderDouble layer;
        layer.drives = {DoubleDrive{}};
        layer.SetFailing({c.call});
        AudioBurnJob job = AudioBurnTestJob(kBurnTao);
        job.drive.address.interfaceType = c.interfaceType;
        RecordingReport report(job.event);
        RunAudioBurn(job, layer, report);
        ASSERT_EQ(report.boxes.size(), 1u);
        EXPECT_EQ(report.boxes[0].toStdString(), c.box);
        EXPECT_EQ(report.finished, std::vector<int>{1});
    }
}

TEST(AudioBurn, CancelledBeforeWritingEndsWithItsText)
{
    RecorderDouble layer;
    layer.drives = {DoubleDrive{}};
    AudioBurnJob job = AudioBurnTestJob(kBurnDaoPq);
    job.event->Cancel();
    RecordingReport report(job.event);
    RunAudioBurn(job, layer, report);
    EXPECT_EQ(report.finished, std::vector<int>{1});
    ASSERT_FALSE(report.texts.empty());
    EXPECT_EQ(report.texts.back().kind, IAudioBurnReport::kError);
    EXPECT_EQ(report.texts.back().text.toStdString(), "Burning cancelled!");
    EXPECT_EQ(report.ready, 0);
}

TEST(AudioBurn, SoftFailuresGoOn)
{
    RecorderDouble layer;
    layer.drives = {DoubleDrive{}};
    layer.SetFailing({"SetBup", "ReadAtip", "SendOpc"});
    AudioBurnJob job = AudioBurnTestJob(kBurnTao);
    RecordingReport report(job.event);
    RunAudioBurn(job, layer, report);
    EXPECT_EQ(report.finished, std::vector<int>{0});
    EXPECT_TRUE(report.HasText("Enabling BUP error!"));
    EXPECT_TRUE(report.HasText(
        "\r\n\r\nWARNING! ReadATIP() failed, exception 7, status 42, text 'ReadAtip refused'\r\n"));
    EXPECT_TRUE(report.HasText("Sending OPC error!"));
}

TEST(AudioBurn, PowerCalibrationOffSendsNone)
{
    RecorderDouble layer;
    layer.drives = {DoubleDrive{}};
    AudioBurnJob job = AudioBurnTestJob(kBurnTao);
    job.powerCalibration = false;
    RecordingReport report(job.event);
    RunAudioBurn(job, layer, report);
    const auto calls = layer.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SendOpc"), 0);
    EXPECT_TRUE(report.HasText("\r\nWriting the stuff to the CD/DVD disc >>>\r\n"));
}

TEST(AudioBurn, BusyExclusiveDriveAsks)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        RecorderDouble layer;
        DoubleDrive drive;
        drive.busy = true;
        layer.drives = {drive};
        AudioBurnJob job = AudioBurnTestJob(kBurnTao);
        job.drive.address.interfaceType = 3;
        RecordingReport report(job.event);
        report.answerYes = yes;
        RunAudioBurn(job, layer, report);
        EXPECT_EQ(report.asked, 1);
        EXPECT_EQ(report.finished, std::vector<int>{yes ? 0 : 1});
        EXPECT_EQ(layer.Calls()[0], "OpenExclusive");
    }
}

TEST(AudioBurn, JobValuesFromSettings)
{
    EXPECT_EQ(AudioBurnModeOf(0, false), kBurnDaoPq);
    EXPECT_EQ(AudioBurnModeOf(0, true), kBurnDaoRawPw);
    EXPECT_EQ(AudioBurnModeOf(1, true), kBurnSao);
    EXPECT_EQ(AudioBurnModeOf(2, true), kBurnTao);
    EXPECT_EQ(AudioBurnModeOf(7, false), kBurnTao);
    const std::vector<SpeedEntry> speeds = {{176, "1.0x"}, {353, "2.0x"}};
    EXPECT_EQ(AudioBurnSpeedOf(speeds, 1), 353u);
    EXPECT_EQ(AudioBurnSpeedOf(speeds, 9), 353u);  // beyond the list: the fastest
    EXPECT_EQ(AudioBurnSpeedOf({}, 2), 0xFFFFu);   // none listed: maximum
    EXPECT_EQ(AudioBurnGapFrames(2.0), 150);
    EXPECT_EQ(AudioBurnGapFrames(0.5), 37);
}
