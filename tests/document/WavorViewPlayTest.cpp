// tests/document/WavorViewPlayTest.cpp — tests of the wave view's playback gestures through the
// real transport and the ALSA device on a file sink (no sound card): Play Range widens the
// selection on both sides within the file, and the play-cursor timer the transport starts on the
// view stops itself once playback ends.
#include "DocumentTestProgram.h"

#include "document/DocumentCommandIds.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "platform/ui/WindowTimers.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSinkTransport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/EventWait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr int kWaveHeaderBytes = 44;  // RIFF, "fmt " of 16 bytes, "data" header

using ViewPlayTest = FileSinkTransportTest;

TEST_F(ViewPlayTest, PlayRangeWidensTheSelectionWithinTheFile)
{
    struct Case {
        const char* name;
        uint32_t selStart, selEnd;
        int ms;
        uint32_t start, end;  // bytes played
    };
    // 44100 Hz stereo 16-bit: 250 ms are 44100 bytes; the file holds 176400 bytes (1 s).
    // clang-format off
    const Case cases[] = {
        {"inside the file",      88200,  92000,  250, 44100,  136100},
        {"at the very start",    4000,   8000,   250, 0,      52100},
        {"near the end",         160000, 170000, 500, 71800,  176400},
    };
    // clang-format on
    DocumentTestProgram program;
    const QString path = WriteWave(QStringLiteral("play.wav"), 2, 44100, 44100);
    const QByteArray data = ReadFileBytes(path).mid(kWaveHeaderBytes);
    ASSERT_EQ(data.size(), 176400);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    CWavorView* view = doc->GetView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(OutPath());
        view->SourcePane().SetSelectionStart(c.selStart);
        view->SourcePane().SetSelectionEnd(c.selEnd);
        view->PlayRange(c.ms);
        ASSERT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Playing);
        ASSERT_TRUE(WaitUntil([] { return CWaveIO::Transport().IsStopped(); }));
        EXPECT_EQ(ReadFileBytes(OutPath()), data.mid(int(c.start), int(c.end - c.start)));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowTimerActive(view, kCursorTimerId); }))
            << "the cursor timer stops once the transport is idle";
        EXPECT_EQ(view->SourcePane().Cursor().GetPlayCursor(), int64_t(c.end))
            << "left where playback ended";
    }
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(ViewPlayTest, FastEditPlaysTheEditedStreamAtTheChosenLevel)
{
    DocumentTestProgram program;
    program.shell.singleFile = true;
    const QString previousTemp = settings::kTempPath.Read();
    settings::kTempPath.Write(TestFolder() + "/temp");
    const QString path = WriteWave(QStringLiteral("fast.wav"), 2, 44100, 22050);
    const QByteArray data = ReadFileBytes(path).mid(kWaveHeaderBytes);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    pane.SetSelectionStart(4000);
    pane.SetSelectionEnd(40000);
    ASSERT_TRUE(RouteCommand(*program.frame, DocCmd::kCut));  // Cut, queued
    const QByteArray edited = data.left(4000) + data.mid(40000);
    struct Case {
        const char* name;
        int level;
        QByteArray expected;
    };
    const Case cases[] = {{"the newest level", -1, edited}, {"the recording", 0, data}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->FastEdit().SelectEditLevel(c.level);
        pane.SetSelectionStart(0);
        pane.SetSelectionEnd(0);
        QFile::remove(OutPath());
        doc->OnPlayFile();
        ASSERT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Playing);
        ASSERT_TRUE(WaitUntil([] { return CWaveIO::Transport().IsStopped(); }));
        EXPECT_TRUE(ReadFileBytes(OutPath()) == c.expected);
    }
    EXPECT_TRUE(ReadFileBytes(path).mid(kWaveHeaderBytes) == data);
    CWaveIO::Transport().ReleasePlayBuffer();
    settings::kTempPath.Write(previousTemp);
}

}  // namespace
