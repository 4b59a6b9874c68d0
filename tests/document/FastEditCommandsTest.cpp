// tests/document/FastEditCommandsTest.cpp — the edit commands that queue their own temp wave in
// fast edit (Bleep, Interpolate, the fade window, the paste crossfade window; one-channel paste
// over and mute), through the real edit windows: one table over the commands x the sample formats x
// ranges at the start, at the end, of one frame, of an empty selection and of the longest gap
// Interpolate takes in the middle of a long recording. Each queues one edit without touching the
// recording, and Save Source then writes the samples the same command writes into the recording in
// source/destination mode.
#include "tests/dialogs/edit/EditWindowFixture.h"
#include "tests/document/EditFixture.h"
#include "tests/support/WaveFixtures.h"

#include "dialogs/edit/CrossfadeDlg.h"
#include "dialogs/edit/FadeDlg.h"
#include "document/DocumentCommandIds.h"
#include "document/EditDialogServices.h"
#include "document/HistoryDlg.h"
#include "engine/TempNames.h"
#include "platform/controls/ListBoxEBX.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/ToolWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Long enough that the longest gap in the middle has more context on either side than the
// repair reads (for every format but 8-bit mono, whose gap reaches the start).
constexpr int kFastFrames = 60001;
constexpr int kFastClipFirst = 200, kFastClipLast = 300;  // the clipboard's frames
constexpr uint32_t kLongestGapBytes = 10240;

struct FastCommand {
    const char* name;
    std::function<void(EditProgram&)> run;  // on a document whose selection is set
};

void RunCommand(EditProgram& program, unsigned id)
{
    TestMessages().Answer({Msg::IdYes});  // normal mode's questions (undo of a long range)
    program.Run(id);
}

void RunFade(EditProgram& program, unsigned id, std::function<void(CFade&)> choose)
{
    WhenModal<CFade>([choose](CFade& d) {
        choose(d);
        d.accept();
        if (d.isVisible()) d.reject();  // a run that did nothing keeps the window
    });
    program.Run(id);
}

// clang-format off
const FastCommand kFastCommands[] = {
    {"bleep", [](EditProgram& p) { RunCommand(p, DocCmd::kBleep); }},
    {"bleep on the left channel", [](EditProgram& p) {
         g_bLeftOnly = true;
         RunCommand(p, DocCmd::kBleep);
         g_bLeftOnly = false;
     }},
    {"paste over on the right channel", [](EditProgram& p) {
         g_bRightOnly = true;
         RunCommand(p, DocCmd::kPasteOver);
         g_bRightOnly = false;
     }},
    {"interpolate", [](EditProgram& p) { RunCommand(p, DocCmd::kInterpolate); }},
    {"interpolate the right channel", [](EditProgram& p) {
         RunCommand(p, DocCmd::kInterpolateRight);
     }},
    {"fade in", [](EditProgram& p) {
         RunFade(p, DocCmd::kFadeIn, [](CFade& d) { d.ChooseSlope(CFade::kLinear); });
     }},
    {"fade in on the left channel", [](EditProgram& p) {
         g_bLeftOnly = true;
         RunFade(p, DocCmd::kFadeIn, [](CFade& d) { d.ChooseSlope(CFade::kLinear); });
         g_bLeftOnly = false;
     }},
    {"mute the right channel", [](EditProgram& p) {
         g_bRightOnly = true;
         RunCommand(p, DocCmd::kMute);
         g_bRightOnly = false;
     }},
    {"fade out, logarithmic", [](EditProgram& p) {
         RunFade(p, DocCmd::kFadeOut, [](CFade& d) { d.ChooseSlope(CFade::kLogarithmic); });
     }},
    {"gain change along a curve", [](EditProgram& p) {
         RunFade(p, DocCmd::kGainChange, [](CFade& d) {
             d.StartEdit()->SetValue(-600);
             d.StopEdit()->SetValue(300);
             d.ChooseSlope(CFade::kCurve);
         });
     }},
    {"paste crossfade", [](EditProgram& p) {
         p.Run(DocCmd::kPasteCrossfade);
         if (CCrossfade* window = CCrossfade::Current()) window->RunButton()->click();
         if (CCrossfade* left = CCrossfade::Current()) left->close();  // a run that did nothing
         EditProgram::Flush();
     }},
};
// clang-format on

struct FastRange {
    const char* name;
    std::function<std::pair<uint32_t, uint32_t>(uint32_t frame)> bytes;
};

// clang-format off
const FastRange kFastRanges[] = {
    {"start", [](uint32_t f) { return std::pair{0u, 100 * f}; }},
    {"end", [](uint32_t f) { return std::pair{(kFastFrames - 100) * f, kFastFrames * f}; }},
    {"one frame", [](uint32_t f) { return std::pair{500 * f, 501 * f}; }},
    {"an empty selection", [](uint32_t f) { return std::pair{500 * f, 500 * f}; }},
    {"the longest gap in the middle",
     [](uint32_t f) {
         const uint32_t start = 30000 * f;
         return std::pair{start, start + kLongestGapBytes / f * f};
     }},
};
// clang-format on

// Every sample width, mono and stereo, integer and float, in half the formats: the table's
// time goes to its ranges.
bool IsFastEditFormat(const SampleFormat& format)
{
    const int index = int(&format - kSampleFormats);
    return index == 0 || index == 3 || index == 4 || index == 7 || index == 9;
}

struct FastRun {
    QByteArray data;  // the recording's samples after the command (fast edit: after Save Source)
    bool changed = false;
};

// The command on a fresh recording in one document mode.
FastRun RunInMode(const FastCommand& command, const SampleFormat& format, const FastRange& range,
                  bool fastEdit)
{
    EditProgram program;
    program.shell.singleFile = fastEdit;
    InstalledEditDialogs installed;
    // A folder of its own for each run: no session or peak file of an earlier run is resumed.
    const QString folder = TestPath(fastEdit ? QStringLiteral("fast") : QStringLiteral("plain"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/take.wav");
    EXPECT_TRUE(WriteNoiseWave(path, format, kFastFrames, WaveLayout::Plain, 5));
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.Open(path);
    if (!doc) {
        ADD_FAILURE() << "not opened";
        return {};
    }
    const uint32_t frame = uint32_t(format.FrameBytes());
    EditProgram::Select(*doc, kFastClipFirst * frame, kFastClipLast * frame);
    program.Run(DocCmd::kCopy);  // the clipboard for the crossfade: 100 frames of the recording
    const auto [start, end] = range.bytes(frame);
    EditProgram::Select(*doc, start, end);
    TestMessages().Clear();
    command.run(program);
    FastRun run;
    if (!fastEdit) {
        run.data = DataBytes(path);
        run.changed = run.data != original;
        return run;
    }
    EXPECT_TRUE(DataBytes(path) == original) << "the recording waits for Save Source";
    run.changed = doc->Source().Edits().GetEditIndex() > 0;
    EXPECT_EQ(doc->IsModified(), run.changed) << "modified exactly when an edit was queued";
    EXPECT_LE(doc->Source().Edits().GetEditIndex(), 1) << "one edit at most";
    program.Run(DocCmd::kSaveSource);
    EXPECT_FALSE(doc->IsModified());
    run.data = DataBytes(path);
    return run;
}

// Every edit command in fast edit, and the name its line in the history window starts with: what
// the user did, not the kind of edit it is queued as.
struct HistoryLabel {
    const char* name;
    std::function<void(EditProgram&)> run;  // on a document whose selection is set
    const char* label;
};

// The run of the command of kFastCommands with this name.
std::function<void(EditProgram&)> Named(const char* name)
{
    for (const FastCommand& command : kFastCommands)
        if (std::strcmp(command.name, name) == 0) return command.run;
    ADD_FAILURE() << name;
    return [](EditProgram&) {};
}

// What this process's temp-file record said of the file, line by line: the kinds, oldest first.
QStringList RecordedKindsOf(const QString& file)
{
    const QFileInfo info(file);
    const QStringList names =
        QDir(info.absolutePath())
            .entryList({".ovheld-" + QString::number(QCoreApplication::applicationPid()) + "-*"},
                       QDir::Files | QDir::Hidden);
    if (names.size() != 1) return {};
    QFile record(info.absolutePath() + "/" + names[0]);
    if (!record.open(QIODevice::ReadOnly)) return {};
    const QByteArray path = QFile::encodeName(info.absoluteFilePath()).toPercentEncoding("/");
    QStringList kinds;
    for (const QByteArray& line : record.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 2 && fields[1] == path) kinds << QString::fromLatin1(fields[0]);
    }
    return kinds;
}

// clang-format off
const HistoryLabel kHistoryLabels[] = {
    {"cut", [](EditProgram& p) { RunCommand(p, DocCmd::kCut); }, "Cut"},
    {"paste over", [](EditProgram& p) { RunCommand(p, DocCmd::kPasteOver); }, "Paste Over"},
    {"paste insert", [](EditProgram& p) { RunCommand(p, DocCmd::kPasteInsert); }, "Paste Insert"},
    {"paste mix", [](EditProgram& p) { RunCommand(p, DocCmd::kPasteMix); }, "Paste Mix"},
    {"mute", [](EditProgram& p) { RunCommand(p, DocCmd::kMute); }, "Mute"},
    {"insert silence", [](EditProgram& p) { RunCommand(p, DocCmd::kSilence); }, "Insert Silence"},
    {"gain normalize", [](EditProgram& p) { RunCommand(p, DocCmd::kGainNormalize); }, "Normalize"},
    {"reverse", [](EditProgram& p) { RunCommand(p, DocCmd::kReverseFile); }, "Reverse"},
    {"fade in", Named("fade in"), "Fade In"},
    {"fade out", Named("fade out, logarithmic"), "Fade Out"},
    {"gain change", Named("gain change along a curve"), "Gain Change"},
    {"paste crossfade", Named("paste crossfade"), "Paste Crossfade"},
    {"bleep", Named("bleep"), "Bleep"},
    {"bleep on the left channel", Named("bleep on the left channel"), "Bleep"},
    {"paste over on the right channel", Named("paste over on the right channel"), "Paste Over"},
    {"interpolate", Named("interpolate"), "Interpolate"},
    {"mute the right channel", Named("mute the right channel"), "Mute"},
};
// clang-format on

TEST(FastEditHistory, EachLineNamesTheCommandThatMadeTheEdit)
{
    EditProgram program;
    program.shell.singleFile = true;
    InstalledEditDialogs installed;
    EditDialogServices hooks = GetEditDialogServices();
    hooks.pasteMix = [](int& clip, int& file) { return clip = 70, file = 50, true; };
    hooks.insertSilence = [](double& seconds, int& mode) { return seconds = 0.01, mode = 2, true; };
    SetEditDialogServices(hooks);
    const QString path = TestPath(QStringLiteral("take.wav"));
    ASSERT_TRUE(WriteNoiseWave(path, kSampleFormats[3], kFastFrames, WaveLayout::Plain, 5));
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    auto* dialog = new CHistoryDlg(program.frame);
    HoldToolWindow(dialog, g_pHistoryDlg);
    dialog->show();
    doc->Source().Edits().ShowEditHistory(true);
    const uint32_t frame = uint32_t(kSampleFormats[3].FrameBytes());
    // Each edit on audio of its own (a muted stretch has no peak to raise), long enough for the
    // peak values Normalize reads.
    uint32_t at = 1000;
    for (const HistoryLabel& edit : kHistoryLabels) {
        SCOPED_TRACE(edit.name);
        EditProgram::Select(*doc, kFastClipFirst * frame, kFastClipLast * frame);
        program.Run(DocCmd::kCopy);  // what the pastes and the crossfade take
        EditProgram::Select(*doc, at * frame, (at + 1000) * frame);
        at += 2000;
        TestMessages().Clear();
        const int lines = dialog->List()->count();
        edit.run(program);
        ASSERT_EQ(dialog->List()->count(), lines + 1) << "one edit queued";
        const QString line = dialog->List()->item(lines)->text();
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(edit.label) + ", ")) << line.toStdString();
        // The edit's wave was the session's audio from the moment its name was handed out, so a
        // kill before the session is saved leaves nothing of unknown kind behind.
        const QString file = doc->FastEdit().CutList().History().back().file;
        if (IsTempWaveName(file)) {
            const QStringList kinds = RecordedKindsOf(file);
            EXPECT_FALSE(kinds.isEmpty());
            EXPECT_EQ(kinds.count(QStringLiteral("session")), kinds.size())
                << kinds.join(',').toStdString();
        }
    }
    dialog->close();
    EditProgram::Flush();
}

class FastEditCommands : public ::testing::TestWithParam<FastCommand> {};

TEST_P(FastEditCommands, SaveSourceWritesWhatTheCommandWritesInPlace)
{
    const FastCommand& command = GetParam();
    for (const SampleFormat& format : kSampleFormats) {
        if (!IsFastEditFormat(format)) continue;
        for (const FastRange& range : kFastRanges) {
            SCOPED_TRACE(std::string(format.name) + ", " + range.name);
            const FastRun plain = RunInMode(command, format, range, false);
            const FastRun fast = RunInMode(command, format, range, true);
            ASSERT_FALSE(plain.data.isEmpty());
            if (plain.changed) {
                EXPECT_TRUE(fast.changed) << "an edit was queued";
            }
            ASSERT_EQ(fast.data.size(), plain.data.size());
            EXPECT_TRUE(fast.data == plain.data) << "the same samples";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FastEditCommands, ::testing::ValuesIn(kFastCommands),
                         [](const ::testing::TestParamInfo<FastCommand>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
