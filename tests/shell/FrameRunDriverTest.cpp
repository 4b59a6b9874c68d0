// tests/shell/FrameRunDriverTest.cpp — the filter run driver on real documents and generated
// WAVs: where the output goes (the document's destination, a temp wave made for the run, nothing
// for a preview), the question before writing a selection into a fresh destination, and the
// clean-up after a failed run.
#include "document/DocumentCommandIds.h"
#include "shell/FrameRunDriver.h"
#include "shell/MainFrame.h"
#include "shell/OvGlobals.h"
#include "shell/StatusBarWithProgress.h"

#include "devices/AlsaDevice.h"
#include "devices/AlsaPcm.h"
#include "document/DocumentServices.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/TuneLibraryLink.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiView.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/BlockRecordingSoundIO.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/HalfProbeFilter.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// The program frame with selection views, its temp waves in a folder of the test's naming.
struct RunProgram : ProgramFrame {
    explicit RunProgram(const QString& tempName = "temp") : ProgramFrame(Views::Selection, tempName)
    {
    }
};

TestAudio Tone(int frames)
{
    std::vector<double> x(size_t(frames), 0.0);
    for (int i = 0; i < frames; ++i)
        x[size_t(i)] = 0.5 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0);
    return MakeTestAudio({x, x});
}

// Where a run's result ends up.
enum class Outcome {
    Nothing,          // no destination afterwards, the recording as it was
    IntoDestination,  // the document's destination holds the filtered range
    DestinationKept,  // an existing destination the user would not overwrite, as it was
    IntoCutList,      // single file: an edit of the cut list holds the filtered range
    NewDocument,      // single file, channel count changed: the result opened beside it
};

struct DriverCase {
    const char* name;
    bool singleFile;
    bool sync;
    bool existingDestination;   // the document already has a destination (not a temp)
    uint32_t selStart, selEnd;  // bytes
    ChannelMode channelMode;    // kBySource: from the source
    std::initializer_list<int> answers;
    bool failBegin;
    int result;
    Outcome outcome;
    bool createQuestion;     // string 281 asked
    bool overwriteQuestion;  // "The destination file already exists, ..." asked
    bool sourceCopiedFirst;  // the destination's bytes before the selection are the source's
};
constexpr int Y = Msg::IdYes, N = Msg::IdNo;
constexpr ChannelMode S = ChannelMode::kBySource, Sum = ChannelMode::kSum;
using O = Outcome;
// clang-format off
const DriverCase kDriverCases[] = {
    // two files
    {"whole file, no destination",          false, false, false, 0,     0,      S, {},  false, 1, O::IntoDestination, false, false, false},
    {"sync, selection from 0",              false, true,  false, 0,     40000,  S, {},  false, 1, O::IntoDestination, false, false, false},
    {"sync, selection inside, Yes",         false, true,  false, 10000, 40000,  S, {Y}, false, 1, O::IntoDestination, true,  false, true},
    {"sync, selection inside, No",          false, true,  false, 10000, 40000,  S, {N}, false, 0, O::Nothing,         true,  false, false},
    {"destination exists, overwrite Yes",   false, false, true,  0,     0,      S, {Y}, false, 1, O::IntoDestination, false, true,  false},
    {"destination exists, overwrite No",    false, false, true,  0,     0,      S, {N}, false, 1, O::DestinationKept, false, true,  false},
    {"sync into existing destination",      false, true,  true,  10000, 40000,  S, {},  false, 1, O::IntoDestination, false, false, true},
    {"failing run leaves no destination",   false, false, false, 0,     0,      S, {},  true,  0, O::Nothing,         false, false, false},
    {"failing run keeps the destination",   false, false, true,  0,     0,      S, {Y}, true,  0, O::DestinationKept, false, true,  false},
    // single file
    {"single file, whole file",             true,  false, false, 0,     0,      S, {},  false, 1, O::IntoCutList,     false, false, false},
    {"single file, selection inside",       true,  true,  false, 10000, 40000,  S, {},  false, 1, O::IntoCutList,     false, false, false},
    {"single file, failing run",            true,  false, false, 10000, 40000,  S, {},  true,  0, O::Nothing,         false, false, false},
    {"single file, stereo to mono",         true,  false, false, 0,     0,     Sum, {},  false, 1, O::NewDocument,     false, false, false},
    {"single file, stereo to mono fails",   true,  false, false, 0,     0,     Sum, {},  true,  0, O::Nothing,         false, false, false},
};
// clang-format on

// Files of the run left in a folder: temp waves and work copies.
QStringList RunLeftovers(const QString& folder, const QStringList& keep)
{
    QStringList left = QDir(folder).entryList({"*.wav", ".*.wav"}, QDir::Files | QDir::Hidden);
    for (const QString& name : keep) left.removeAll(name);
    return left;
}

void ExpectHalvedRange(const TestAudio& out, const TestAudio& in, size_t first, size_t last)
{
    ASSERT_GE(out.samples.size(), last);
    for (size_t i = first; i < last; i += 97)
        ASSERT_NEAR(out.samples[i], in.samples[i] / 2, 1) << i;
}

void ExpectSameRange(const TestAudio& out, const TestAudio& in, size_t first, size_t last)
{
    ASSERT_GE(out.samples.size(), last);
    for (size_t i = first; i < last; i += 97) ASSERT_EQ(out.samples[i], in.samples[i]) << i;
}

TEST(RunFilter, ScenariosOnGeneratedWaves)
{
    for (const DriverCase& c : kDriverCases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        const QString folder = TestFolder() + QString("/case_%1").arg(&c - kDriverCases);
        ASSERT_TRUE(QDir().mkpath(folder));
        RunProgram program(QString("temp_%1").arg(&c - kDriverCases));
        program.shell.singleFile = c.singleFile;
        const QString path = folder + "/take.wav";
        const QString existing = folder + "/dest.wav";
        const TestAudio in = Tone(30000);
        const TestAudio silence =
            MakeTestAudio({std::vector<double>(20000, 0.0), std::vector<double>(20000, 0.0)});
        ASSERT_TRUE(WriteTestWav(path, in));
        auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->IsSingleFileMode(), c.singleFile);
        doc->SetSyncMode(c.sync);
        ASSERT_NE(program.View(), nullptr);
        if (c.existingDestination) {
            ASSERT_TRUE(WriteTestWav(existing, c.sync ? in : silence));
            doc->SetDestination(existing, false);
        }
        program.View()->pane.selStart = c.selStart;
        program.View()->pane.selEnd = c.selEnd;
        TestMessages().Answer(c.answers);

        CHalfProbeFilter filter(c.failBegin);
        const int result =
            program.frame->Runs().RunFilter(99, &filter, nullptr, false, c.channelMode);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(program.frame->StatusBar()->PaneText(0), "Ready") << "whatever the outcome";
        // The view shows the document's destination: it keeps no name of its own.
        const QString shown = program.View()->findChildren<QLabel*>().at(1)->text();
        EXPECT_TRUE(shown.startsWith(doc->GetDestFileName().isEmpty() ? "No destination file"
                                                                      : doc->GetDestFileName()))
            << shown.toStdString();
        // The filter ran over the document's range in the run's mode (unless the user declined).
        if (std::find(c.answers.begin(), c.answers.end(), N) == c.answers.end()) {
            const FilterRunContext& run = filter.RunContext();
            EXPECT_EQ(run.rangeStart, c.selStart);
            EXPECT_EQ(run.rangeEnd, c.selEnd == 0 ? uint32_t(in.samples.size() * 2) : c.selEnd);
            EXPECT_EQ(run.channelMode, c.channelMode == S ? ChannelMode::kStereo : c.channelMode);
            EXPECT_EQ(run.selective, c.sync && !c.singleFile);
        }
        bool created = false, overwrite = false;
        for (const QString& text : TestMessages().Texts()) {
            created =
                created || text.startsWith("You are attempting to perform selective filtering");
            overwrite = overwrite || text.startsWith("The destination file already exists");
        }
        EXPECT_EQ(created, c.createQuestion);
        EXPECT_EQ(overwrite, c.overwriteQuestion);

        const size_t first = c.selStart / 2;
        const size_t last = c.selEnd == 0 ? in.samples.size() : c.selEnd / 2;
        const QStringList docs = {"take.wav", "dest.wav"};
        const int documents = int(program.app.Documents().size());
        switch (c.outcome) {
            case O::Nothing:
                EXPECT_TRUE(doc->GetDestFileName().isEmpty());
                EXPECT_EQ(ReadTestWav(path).samples, in.samples);
                EXPECT_TRUE(RunLeftovers(TempFolder(), {}).isEmpty());
                EXPECT_TRUE(RunLeftovers(folder, docs).isEmpty())
                    << RunLeftovers(folder, docs).join(" ").toStdString();
                EXPECT_EQ(documents, 1);
                break;
            case O::IntoDestination: {
                ASSERT_FALSE(doc->GetDestFileName().isEmpty());
                EXPECT_EQ(doc->IsDestTemp(), !c.existingDestination);
                const TestAudio out = ReadTestWav(doc->GetDestFileName());
                ExpectHalvedRange(out, in, first, last);
                if (c.sourceCopiedFirst) ExpectSameRange(out, in, 0, first);
                EXPECT_EQ(ReadTestWav(path).samples, in.samples);
                EXPECT_TRUE(RunLeftovers(folder, docs).isEmpty())
                    << RunLeftovers(folder, docs).join(" ").toStdString();
                break;
            }
            case O::DestinationKept:
                EXPECT_EQ(doc->GetDestFileName(), existing);
                EXPECT_EQ(ReadTestWav(existing).samples, silence.samples);
                EXPECT_TRUE(RunLeftovers(folder, docs).isEmpty())
                    << RunLeftovers(folder, docs).join(" ").toStdString();
                break;
            case O::IntoCutList: {
                EXPECT_TRUE(doc->GetDestFileName().isEmpty());
                EXPECT_EQ(ReadTestWav(path).samples, in.samples);  // never written
                EXPECT_TRUE(doc->IsModified());                    // Save renders the edit
                EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 1);
                const QString rendered = TestFolder() + "/rendered.wav";
                QFile::remove(rendered);
                ASSERT_TRUE(doc->Source().Edits().RenderCutList(rendered));
                const TestAudio out = ReadTestWav(rendered);
                ASSERT_EQ(out.samples.size(), in.samples.size());
                ExpectSameRange(out, in, 0, first);
                ExpectHalvedRange(out, in, first, last);
                ExpectSameRange(out, in, last, in.samples.size());
                EXPECT_EQ(RunLeftovers(TempFolder(), {}).size(), 1);  // the edit's own wave
                EXPECT_TRUE(RunLeftovers(folder, docs).isEmpty())
                    << RunLeftovers(folder, docs).join(" ").toStdString();
                EXPECT_EQ(documents, 1);
                break;
            }
            case O::NewDocument: {
                EXPECT_EQ(ReadTestWav(path).samples, in.samples);
                EXPECT_EQ(documents, 2);
                const QStringList made = RunLeftovers(folder, docs);
                ASSERT_EQ(made.size(), 1) << made.join(" ").toStdString();
                EXPECT_TRUE(made[0].startsWith("take")) << made[0].toStdString();
                EXPECT_EQ(ReadTestWav(folder + "/" + made[0]).channels, 1);
                EXPECT_TRUE(RunLeftovers(TempFolder(), {}).isEmpty());
                break;
            }
        }
    }
}

// Edit > Cut of the whole recording arrives inside the run's message dispatch (a key pressed
// while the run goes): it is refused, and the run writes the filtered range to its end. The run
// lets the window system run a few times a second, so the test dispatches once itself during a
// later block, as the run's pacer does when its time comes.
TEST(RunFilter, AnEditDuringTheRunIsRefusedAndTheRunCompletes)
{
    ProgramFrame program(ProgramFrame::Views::Wave);
    const QString path = TestFolder() + "/take.wav";
    const TestAudio in = Tone(60000);  // 15 blocks of the source buffer
    ASSERT_TRUE(WriteTestWav(path, in));
    const QByteArray original = ReadFileBytes(path);
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    pane.SetSelectionStart(0);
    pane.SetSelectionEnd(pane.GetLength());
    bool cutTried = false;
    CHalfProbeFilter filter;
    filter.onProcess = [&](int block) {
        if (block == 5) PumpMessages();
        if (block != 3) return;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                cutTried = true;
                RouteCommand(*program.frame, DocCmd::kCut);  // Edit > Cut
            },
            Qt::QueuedConnection);
    };
    TestMessages().Clear();
    EXPECT_EQ(program.frame->Runs().RunFilter(99, &filter, nullptr, false), 1);
    EXPECT_TRUE(cutTried);
    EXPECT_EQ(ReadFileBytes(path), original) << "the recording was not cut";
    EXPECT_EQ(doc->Undo().GetCount(), 0);
    ASSERT_FALSE(doc->GetDestFileName().isEmpty());
    const TestAudio out = ReadTestWav(doc->GetDestFileName());
    EXPECT_EQ(out.samples.size(), in.samples.size()) << "the whole range was filtered";
    ExpectHalvedRange(out, in, 0, in.samples.size());
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(RunFilter, SpectrogramModeRefusesWithMessage352)
{
    RunProgram program;
    const QString path = TestFolder() + "/take.wav";
    ASSERT_TRUE(WriteTestWav(path, Tone(5000)));
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    program.View()->SetSpectrogramMode(true);
    CHalfProbeFilter filter;
    EXPECT_EQ(program.frame->Runs().RunFilter(99, &filter, nullptr, false), 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("Cannot run a filter in spectrogram mode."));
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());
}

TEST(RunFilter, NoAudioWindowRunsNothing)
{
    RunProgram program;
    CHalfProbeFilter filter;
    EXPECT_EQ(program.frame->Runs().RunFilter(99, &filter, nullptr, false), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// --- Preview: the filtered selection goes to the sound device through the transport, nothing
// is written and the document stays as it was.

constexpr uint32_t kPreviewStart = 10000, kPreviewEnd = 40000;  // bytes of 16-bit stereo

struct PreviewRun {
    int result = -1;
    TestAudio in;
    QString folder;
    CWavorDoc* doc = nullptr;
};

// A preview that plays once and ends by itself (the setting's default loops until stopped),
// with a safety net: a preview that never ended would otherwise hang the suite.
class PlayOnce {
public:
    PlayOnce()
    {
        settings::kLoopPreview.Write(0);
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] { g_bAbort = 1; });
        m_watchdog.start(60000);
    }
    ~PlayOnce() { settings::kLoopPreview.Write(m_loop); }

private:
    int m_loop = settings::kLoopPreview.Read();
    QTimer m_watchdog;
};

// Opens a tone in its own folder and previews the halving filter over kPreview*.
PreviewRun RunPreview(RunProgram& program, const QString& name)
{
    PlayOnce once;
    PreviewRun run;
    run.folder = TestFolder() + "/" + name;
    QDir().mkpath(run.folder);
    const QString path = run.folder + "/take.wav";
    run.in = Tone(30000);
    if (!WriteTestWav(path, run.in)) return run;
    run.doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    if (run.doc == nullptr || program.View() == nullptr) return run;
    program.View()->pane.selStart = kPreviewStart;
    program.View()->pane.selEnd = kPreviewEnd;
    CHalfProbeFilter filter;
    run.result = program.frame->Runs().RunFilter(99, &filter, nullptr, true);
    return run;
}

void ExpectNothingWritten(const PreviewRun& run, RunProgram& program)
{
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.doc->GetDestFileName().isEmpty());
    EXPECT_FALSE(run.doc->IsModified());
    EXPECT_EQ(ReadTestWav(run.folder + "/take.wav").samples, run.in.samples);
    EXPECT_TRUE(RunLeftovers(run.folder, {"take.wav"}).isEmpty());
    EXPECT_TRUE(RunLeftovers(TempFolder(), {}).isEmpty());
    EXPECT_EQ(program.app.Documents().size(), 1);
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_EQ(g_bRunActive, 0);
}

TEST(RunFilter, PreviewPlaysTheFilteredSelectionThroughTheTransport)
{
    RunProgram program("temp_preview");
    BlockRecordingSoundIO device;
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);
    const PreviewRun run = RunPreview(program, "preview");
    ASSERT_NE(run.doc, nullptr);
    ExpectNothingWritten(run, program);
    // The run returned only after the device had played the stream's last block.
    EXPECT_TRUE(device.endedByDevice);
    EXPECT_EQ(device.finalBlocks, 1);
    const size_t first = kPreviewStart / 2, last = kPreviewEnd / 2;
    ASSERT_EQ(device.played.size(), last - first);
    for (size_t i = 0; i < device.played.size(); ++i)  // internal samples: 256 x 16-bit
        ASSERT_EQ(device.played[i], run.in.samples[first + i] * 128) << i;
    transport.Links().SetSoundDevice(nullptr);
    transport.SetBuffer(nullptr);
}

// The same through the real ALSA device, writing to a file sink instead of a sound card.
TEST(RunFilter, PreviewPlaysTheFilteredSelectionOnAnAlsaDevice)
{
    const QString config = TestFolder() + "/asoundrc";
    const QString out = TestFolder() + "/preview.raw";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("pcm.testout {\n    type file\n    slave.pcm { type null }\n"
                              "    file \"%1\"\n    format \"raw\"\n}\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    qputenv("ALSA_CONFIG_PATH", config.toUtf8());
    AlsaPcm::ReloadConfiguration();

    RunProgram program("temp_alsa");
    CDirectSound device;
    device.SetOutputGuid("testout");
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);
    const PreviewRun run = RunPreview(program, "alsa");
    ASSERT_NE(run.doc, nullptr);
    ExpectNothingWritten(run, program);
    transport.Stop();
    transport.Links().SetSoundDevice(nullptr);
    transport.SetBuffer(nullptr);
    QCoreApplication::processEvents();

    const QByteArray raw = ReadFileBytes(out);
    const size_t first = kPreviewStart / 2, last = kPreviewEnd / 2;
    ASSERT_EQ(size_t(raw.size()), 2 * (last - first));
    const auto* played = reinterpret_cast<const int16_t*>(raw.constData());
    for (size_t i = 0; i < last - first; ++i)
        ASSERT_EQ(played[i], run.in.samples[first + i] >> 1) << i;
}

// --- The tune library: with its window active, a preview plays its selected track through the
// filter from the start; a run (not a preview) does nothing there.

class FakeLibraryDoc final : public UiDocument, public ITuneLibrarySelection {
public:
    QString selected;
    bool OnOpenDocument(const QString&) override { return true; }
    QString GetSelectedTrackPath() const override { return selected; }
};

TEST(RunFilter, PreviewWithTheTuneLibraryActivePlaysItsSelectedTrack)
{
    RunProgram program("temp_library");
    program.app.AddDocTemplate(std::make_unique<DocTemplate>(
        4, "\nLibrary\nTune library\nTune library (*.xml)\n.xml\nTuneLibrary",
        [] { return new FakeLibraryDoc; }, [] { return new UiChildFrame; },
        [](UiDocument* d) { return new UiView(d); }));
    BlockRecordingSoundIO device;
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);
    const QString track = TestFolder() + "/track.wav";
    const TestAudio in = Tone(6000);
    ASSERT_TRUE(WriteTestWav(track, in));
    const QString libraryPath = TestFolder() + "/OvTuneDb.xml";
    WriteFileBytes(libraryPath, "<library/>");
    auto* library = dynamic_cast<FakeLibraryDoc*>(program.app.OpenDocumentFile(libraryPath));
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(program.View(), nullptr);  // no audio window is active

    struct Case {
        const char* name;
        bool preview;
        QString selected;
        int result;
        size_t played;  // internal samples handed to the device
    };
    const Case cases[] = {
        {"preview of the selected track", true, track, 1, in.samples.size()},
        {"a run is not a preview", false, track, 0, 0},
        {"no track selected", true, QString(), 0, 0},
        {"the track cannot be read", true, TestFolder() + "/missing.wav", 0, 0},
    };
    PlayOnce once;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.played.clear();
        library->selected = c.selected;
        CHalfProbeFilter filter;
        EXPECT_EQ(program.frame->Runs().RunFilter(99, &filter, nullptr, c.preview), c.result);
        ASSERT_EQ(device.played.size(), c.played);
        for (size_t i = 0; i < c.played; i += 7)
            ASSERT_EQ(device.played[i], in.samples[i] * 128) << i;
    }
    EXPECT_EQ(ReadTestWav(track).samples, in.samples);
    EXPECT_TRUE(RunLeftovers(TempFolder(), {}).isEmpty());
    transport.Links().SetSoundDevice(nullptr);
    transport.SetBuffer(nullptr);
}

}  // namespace
