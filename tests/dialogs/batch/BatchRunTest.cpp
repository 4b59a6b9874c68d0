// tests/dialogs/batch/BatchRunTest.cpp — the batch run over three short WAVs: every
// destination/Overwrite combination leaves the files it should and the originals untouched unless
// they are overwritten; a result replacing its source on a full disk keeps the original; a stop
// ends after the file it stopped in, which keeps its original; a preset text naming no preset stops
// the batch; concatenation joins the files exactly; auto leveling equalises loudness without
// clipping and leaves silence alone; normalisation scales each file's range in place; the rate
// change matches sox's own.
#include "dialogs/batch/BatchRun.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WorkFiles.h"
#include "filters/chain/FilterChain.h"
#include "filters/effects/FileConversionFilter.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KillAtRename.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QStringList kNames = {"a", "b", "c"};

QString In(const QString& name)
{
    return TestFolder() + "/in/" + name + ".wav";
}

TestAudio Tone(int frames, double amplitude, int channels = 2)
{
    std::vector<std::vector<double>> data;
    for (int ch = 0; ch < channels; ++ch)
        data.push_back(SumOfTones({{440.0 + 100 * ch, amplitude}}, frames));
    return MakeTestAudio(data, 16);
}

// Three stereo files of different lengths in <test>/in.
QStringList WriteThree()
{
    QDir().mkpath(TestFolder() + "/in");
    QStringList paths;
    int frames = 4001;
    for (const QString& name : kNames) {
        EXPECT_TRUE(WriteTestWav(In(name), Tone(frames, 0.4)));
        paths << In(name);
        frames += 1234;
    }
    return paths;
}

// File Conversion at -6 dB on both channels: a plain gain.
std::unique_ptr<CFileConversionFilter> Gain()
{
    auto f = std::make_unique<CFileConversionFilter>();
    f->SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    return f;
}

// Whether the message was shown (filled in or not: its text up to the first "%1").
bool Showed(int id)
{
    const QString stem = LoadStringId(id).section(QStringLiteral("%1"), 0, 0);
    if (stem.isEmpty()) return false;
    for (const QString& text : TestMessages().Texts())
        if (text.startsWith(stem)) return true;
    return false;
}

// The gain a file took relative to its original.
double GainOf(const TestAudio& original, const TestAudio& result)
{
    return RmsOf(result.Channel(0)) / RmsOf(original.Channel(0));
}

// The hidden files of a folder (a batch's work files and their peak files among them).
QStringList HiddenFilesIn(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

// A pass-through filter that raises the stop flag at one of its Process calls and keeps what
// each of its runs was handed.
class CStopper final : public COvFilter {
public:
    int stopAtCall = -1;
    std::vector<FilterRunContext> runs;
    CStopper() { SetIdentity(2, "Stopper", "Stopper"); }
    int Begin(CWaveBuffer&, CWaveBuffer&) override
    {
        runs.push_back(RunContext());
        return 1;
    }
    int End(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    int Process(CWaveBuffer& in, CWaveBuffer& out) override
    {
        if (m_calls++ == stopAtCall) g_bAbort = 1;
        for (const int32_t* p = in.GetBlockStart(); p < in.GetWritePointer(); ++p)
            if (!out.WriteSample(*p)) return 0;
        return 1;
    }

private:
    int m_calls = 0;
};

}  // namespace

TEST(BatchRun, EveryDestinationAndOverwriteCombination)
{
    struct Case {
        const char* name;
        bool useFolder, overwrite;
        bool existingInFolder;     // out/a.wav exists before the run
        std::vector<int> answers;  // to the overwrite question
        QStringList outputs;       // relative to the test folder
        bool originalsChanged;
        bool existingKept;
    };
    const Case cases[] = {
        {"beside, new names",
         false,
         false,
         false,
         {},
         {"in/a1.wav", "in/b1.wav", "in/c1.wav"},
         false,
         false},
        {"overwrite the originals",
         false,
         true,
         false,
         {},
         {"in/a.wav", "in/b.wav", "in/c.wav"},
         true,
         false},
        {"into a folder",
         true,
         false,
         false,
         {},
         {"out/a.wav", "out/b.wav", "out/c.wav"},
         false,
         false},
        {"into a folder, No to replacing",
         true,
         false,
         true,
         {Msg::IdNo},
         {"out/b.wav", "out/c.wav"},
         false,
         true},
        {"into a folder, Overwrite",
         true,
         true,
         true,
         {},
         {"out/a.wav", "out/b.wav", "out/c.wav"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        TestMessages().Clear();
        const QStringList paths = WriteThree();
        std::vector<TestAudio> originals;
        for (const QString& p : paths) originals.push_back(ReadTestWav(p));
        QDir().mkpath(TestFolder() + "/out");
        const TestAudio old = Tone(100, 0.1);
        if (c.existingInFolder) WriteTestWav(TestFolder() + "/out/a.wav", old);
        for (const int answer : c.answers) TestMessages().Answer({answer});
        auto gain = Gain();
        BatchJob job;
        job.settings.files = paths;
        job.destination = {c.useFolder, TestFolder() + "/out/", c.overwrite};
        job.filter = gain.get();
        CBatchRun run(job);
        EXPECT_EQ(run.RunFilterFiles(), BatchResult::kDone);
        QStringList expected;
        for (const QString& o : c.outputs) expected << TestFolder() + "/" + o;
        EXPECT_EQ(run.Outputs(), expected);
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const TestAudio now = ReadTestWav(paths[i]);
            if (c.originalsChanged)
                EXPECT_NEAR(GainOf(originals[size_t(i)], now), 0.501, 0.01);
            else
                EXPECT_EQ(now.samples, originals[size_t(i)].samples);
        }
        for (const QString& o : expected) {
            const qsizetype i = kNames.indexOf(QFileInfo(o).completeBaseName().left(1));
            EXPECT_NEAR(GainOf(originals[size_t(i)], ReadTestWav(o)), 0.501, 0.01)
                << o.toStdString();
        }
        if (c.existingKept) {
            EXPECT_EQ(ReadTestWav(TestFolder() + "/out/a.wav").samples, old.samples);
        }
        // No temp file is left anywhere.
        for (const QString& folder : {QString("/in"), QString("/out")}) {
            const QStringList hidden = HiddenFilesIn(TestFolder() + folder);
            EXPECT_TRUE(hidden.isEmpty()) << hidden.join(",").toStdString();
        }
    }
}

// The names made in a folder and the names renamed into it, as the kernel saw them.
class FolderEvents {
public:
    explicit FolderEvents(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                      IN_CREATE | IN_MOVED_TO),
                  0);
    }
    ~FolderEvents() { ::close(m_fd); }
    // Reads what happened since the last call.
    void Collect()
    {
        alignas(inotify_event) char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = QFile::decodeName(event->len ? event->name : "");
                (event->mask & IN_MOVED_TO ? renamedInto : made) << name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
    QStringList made, renamedInto;

private:
    int m_fd;
};

// Each result is written once, into one work file beside its name, which is synced and renamed
// over that name once: no work file of a work file is ever made, nothing else is renamed, and
// the results are the filter's.
TEST(BatchRun, EachResultIsOneWorkFileRenamedOnce)
{
    struct Case {
        const char* name;
        bool overwrite;
        QStringList outputs;  // in <test>/in
    };
    const Case cases[] = {
        {"new names beside", false, {"a1.wav", "b1.wav", "c1.wav"}},
        {"over the originals", true, {"a.wav", "b.wav", "c.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        const QStringList paths = WriteThree();
        std::vector<TestAudio> originals;
        for (const QString& p : paths) originals.push_back(ReadTestWav(p));
        FolderEvents events(TestFolder() + "/in");
        auto gain = Gain();
        BatchJob job;
        job.settings.files = paths;
        job.destination = {false, "", c.overwrite};
        job.filter = gain.get();
        CBatchRun run(job);
        EXPECT_EQ(run.RunFilterFiles(), BatchResult::kDone);
        events.Collect();
        for (const QString& made : events.made) {
            EXPECT_LE(made.count(QStringLiteral("wavor-work")), 1) << made.toStdString();
        }
        EXPECT_EQ(events.renamedInto, c.outputs);
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const TestAudio result = ReadTestWav(TestFolder() + "/in/" + c.outputs[i]);
            EXPECT_EQ(result.samples.size(), originals[size_t(i)].samples.size());
            EXPECT_NEAR(GainOf(originals[size_t(i)], result), 0.501, 0.01);
        }
    }
}

TEST(BatchRun, AChainRunsWithItsPresetChosenByItsText)
{
    const QStringList paths = WriteThree();
    const TestAudio original = ReadTestWav(paths[0]);
    CFilterChain chain;
    const int at = chain.InsertType(0);
    chain.Node(at).filter->SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(chain.SaveChain("Gain chain"), 1);
    chain.RemoveFilters();
    BatchJob job;
    job.settings.files = {paths[0]};
    job.settings.preset = "gain";  // the first chain whose name begins with it
    job.destination = {false, "", false};
    job.chain = &chain;
    CBatchRun run(job);
    EXPECT_EQ(run.RunFilterFiles(), BatchResult::kDone);
    ASSERT_EQ(run.Outputs().size(), 1);
    EXPECT_NEAR(GainOf(original, ReadTestWav(run.Outputs()[0])), 0.501, 0.01);
    EXPECT_EQ(chain.FilterNodeCount(), 1);
}

TEST(BatchRun, APresetTextNamingNoPresetStopsTheBatch)
{
    const QStringList paths = WriteThree();
    auto gain = Gain();
    BatchJob job;
    job.settings.files = paths;
    job.settings.preset = "No such preset";
    job.filter = gain.get();
    CBatchRun run(job);
    EXPECT_EQ(run.RunFilterFiles(), BatchResult::kFailed);
    EXPECT_TRUE(Showed(kStringBatchError));
    EXPECT_TRUE(run.Outputs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/in/a1.wav"));
}

TEST(BatchRun, AStopEndsAfterItsFileWhichKeepsItsOriginal)
{
    const QStringList paths = WriteThree();
    std::vector<TestAudio> originals;
    for (const QString& p : paths) originals.push_back(ReadTestWav(p));
    CStopper stopper;
    stopper.stopAtCall = 3;  // inside the second file (the first takes 2 blocks)
    BatchJob job;
    job.settings.files = paths;
    job.destination = {false, "", true};
    job.filter = &stopper;
    CBatchRun run(job);
    EXPECT_EQ(run.RunFilterFiles(), BatchResult::kStopped);
    EXPECT_EQ(run.Outputs(), QStringList{paths[0]});
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(ReadTestWav(paths[i]).samples, originals[i].samples);
    g_bAbort = 0;
}

// Each file of a batch runs in the channel mode of its own width over its own range, whatever
// the file before it was; the batch's range ends where its seconds say, an end the seconds put
// at 0 being the data's end.
TEST(BatchRun, EachFileRunsInItsOwnChannelModeAndRange)
{
    const int frames = 8000;
    struct File {
        const char* name;
        int channels;
        ChannelMode mode;
    };
    const File files[] = {{"mono1", 1, ChannelMode::kMonoToMono},
                          {"stereo", 2, ChannelMode::kStereo},
                          {"mono2", 1, ChannelMode::kMonoToMono}};
    struct Case {
        const char* name;
        int rangeMode;
        double firstSeconds, fromSeconds, toSeconds;
        int startFrame, endFrame;
    };
    const Case cases[] = {
        {"entire file", 0, 3.0, 0.0, 999.0, 0, frames},
        {"first 0.05 s", 2, 0.05, 0.0, 999.0, 0, 2205},
        {"first 0 s", 2, 0.0, 0.0, 999.0, 0, frames},
        {"from 0.02 s to 0.1 s", 3, 3.0, 0.02, 0.1, 882, 4410},
        {"from 0.02 s to 0 s", 3, 3.0, 0.02, 0.0, 882, frames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        QDir().mkpath(TestFolder() + "/in");
        QStringList paths;
        for (const File& f : files) {
            ASSERT_TRUE(WriteTestWav(In(f.name), Tone(frames, 0.4, f.channels)));
            paths << In(f.name);
        }
        CStopper recorder;
        BatchJob job;
        job.settings.files = paths;
        job.settings.rangeMode = c.rangeMode;
        job.settings.firstSeconds = c.firstSeconds;
        job.settings.fromSeconds = c.fromSeconds;
        job.settings.toSeconds = c.toSeconds;
        job.destination = {false, "", true};  // each result replaces its source
        job.filter = &recorder;
        EXPECT_EQ(CBatchRun(job).RunFilterFiles(), BatchResult::kDone);
        ASSERT_EQ(recorder.runs.size(), std::size(files));
        for (size_t i = 0; i < std::size(files); ++i) {
            SCOPED_TRACE(files[i].name);
            const uint32_t frameBytes = 2u * uint32_t(files[i].channels);
            EXPECT_EQ(recorder.runs[i].channelMode, files[i].mode);
            EXPECT_EQ(recorder.runs[i].rangeStart, uint32_t(c.startFrame) * frameBytes);
            EXPECT_EQ(recorder.runs[i].rangeEnd, uint32_t(c.endFrame) * frameBytes);
        }
    }
}

TEST(BatchRun, ResultsReplacingTheirSourceOnAFullDiskKeepTheOriginal)
{
    struct Case {
        const char* name;
        std::function<BatchResult(CBatchRun&)> run;
    };
    const Case cases[] = {
        {"filter", [](CBatchRun& r) { return r.RunFilterFiles(); }},
        {"leveling", [](CBatchRun& r) { return r.AutoLevelFiles(); }},
        {"concatenation", [](CBatchRun& r) { return r.ConcatenateFiles(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        TestMessages().Clear();
        const QStringList paths = WriteThree();
        QFile file(paths[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        auto gain = Gain();
        BatchJob job;
        job.settings.files = paths;
        job.destination = {false, "", true};
        job.filter = gain.get();
        CBatchRun run(job);
        BatchResult result;
        {
            const FileSizeLimit full(4000);  // far less than any result
            result = c.run(run);
        }
        EXPECT_EQ(result, BatchResult::kFailed);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        EXPECT_FALSE(Showed(kStringBatchConcatenated));
    }
}

// Killed as its result would take the source's name: the source stays as it was, and the
// next start's clean-up leaves no hidden file of the batch beside it.
TEST(BatchRun, AKilledBatchLeavesTheSourceAndNothingTheNextStartKeeps)
{
    struct Case {
        const char* name;
        std::function<BatchResult(CBatchRun&)> run;
    };
    const Case cases[] = {
        {"filter", [](CBatchRun& r) { return r.RunFilterFiles(); }},
        {"concatenation", [](CBatchRun& r) { return r.ConcatenateFiles(); }},
        {"rate change", [](CBatchRun& r) { return r.ResampleFiles(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        const QStringList paths = WriteThree();
        const QByteArray before = ReadFileBytes(paths[0]);
        auto gain = Gain();
        BatchJob job;
        job.settings.files = paths;
        job.destination = {false, "", true};
        job.filter = gain.get();
        job.formatRow = 7;  // 16 bits, 22050 Hz
        const QString result = QDir::cleanPath(QFileInfo(paths[0]).absoluteFilePath());
        ASSERT_TRUE(KilledRenamingOnto(result, [&] {
            CBatchRun run(job);
            c.run(run);
        }));
        RemoveLeftoverWorkFiles();  // what the next start does
        EXPECT_EQ(ReadFileBytes(paths[0]), before);
        EXPECT_EQ(HiddenFilesIn(TestFolder() + "/in"), QStringList{});
    }
}

// Results into a folder on a read-only file system: the messages name the result's own name,
// never the hidden file it is written to first, whatever that file is called.
TEST(BatchRun, AResultThatCannotBeMadeIsToldByItsTargetsName)
{
    const QStringList paths = WriteThree();
    const QString out = TestFolder() + "/out";
    ASSERT_TRUE(QDir().mkpath(out));
    auto gain = Gain();
    BatchJob job;
    job.settings.files = paths;
    job.destination = {true, out, true};
    job.filter = gain.get();
    const ReadOnlyMountResult result = RunOnReadOnlyFolder(
        out, [] { return true; },
        [&] {
            CBatchRun run(job);
            TestMessages().Clear();
            const bool failed = run.RunFilterFiles() == BatchResult::kFailed;
            const std::vector<QString> texts = TestMessages().Texts();
            const bool hidden = std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
                return text.contains(out + "/.");
            });
            const bool named = std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
                return text.contains(out + "/a.wav");
            });
            for (const QString& text : texts) std::fprintf(stderr, "told: %s\n", qPrintable(text));
            return failed && named && !hidden;
        });
    if (result == ReadOnlyMountResult::Unsupported)
        GTEST_SKIP() << "no mount space of its own here";
    EXPECT_EQ(result, ReadOnlyMountResult::Held) << "the messages (above) name out/a.wav only";
}

TEST(BatchRun, ConcatenationJoinsTheFilesExactly)
{
    const QStringList paths = WriteThree();
    BatchJob job;
    job.settings.files = paths;
    job.destination = {true, TestFolder() + "/out", false};
    QDir().mkpath(TestFolder() + "/out");
    CBatchRun run(job);
    EXPECT_EQ(run.ConcatenateFiles(), BatchResult::kDone);
    const QString output = TestFolder() + "/out/a.wav";
    ASSERT_EQ(run.Outputs(), QStringList{output});
    std::vector<int32_t> joined;
    for (const QString& p : paths) {
        const auto s = ReadTestWav(p).samples;
        joined.insert(joined.end(), s.begin(), s.end());
    }
    EXPECT_EQ(ReadTestWav(output).samples, joined);
    EXPECT_TRUE(Showed(kStringBatchConcatenated));

    // One file does nothing; another channel count names the file and writes nothing.
    TestMessages().Clear();
    QFile::remove(output);
    job.settings.files = {paths[0]};
    EXPECT_EQ(CBatchRun(job).ConcatenateFiles(), BatchResult::kDone);
    EXPECT_TRUE(TestMessages().Texts().empty());
    WriteTestWav(TestFolder() + "/in/mono.wav", Tone(500, 0.3, 1));
    job.settings.files = {paths[0], TestFolder() + "/in/mono.wav"};
    EXPECT_EQ(CBatchRun(job).ConcatenateFiles(), BatchResult::kFailed);
    EXPECT_TRUE(Showed(kStringBatchUnlikeFormat));
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST(BatchRun, AutoLevelingEqualisesLoudnessWithoutClippingAndLeavesSilence)
{
    QDir().mkpath(TestFolder() + "/in");
    const int frames = 20000;
    const TestAudio steady = Tone(frames, 0.5);
    TestAudio peaky = Tone(frames, 0.05);
    peaky.samples[1000] = 13000;  // a click: a much larger crest factor
    const TestAudio silent = Tone(frames, 0.0);
    const QStringList paths = {In("steady"), In("peaky"), In("silent")};
    WriteTestWav(paths[0], steady);
    WriteTestWav(paths[1], peaky);
    WriteTestWav(paths[2], silent);
    BatchJob job;
    job.settings.files = paths;
    job.destination = {true, TestFolder() + "/out", false};
    QDir().mkpath(TestFolder() + "/out");
    CBatchRun run(job);
    EXPECT_EQ(run.AutoLevelFiles(), BatchResult::kDone);
    ASSERT_EQ(run.Outputs().size(), 3);
    const TestAudio a = ReadTestWav(run.Outputs()[0]), b = ReadTestWav(run.Outputs()[1]);
    const auto rms = [](const TestAudio& t) {
        return (RmsOf(t.Channel(0)) + RmsOf(t.Channel(1))) / 2;
    };
    EXPECT_NEAR(rms(a) / rms(b), 1.0, 0.02);
    // The click of the peaky file is the loudest sample anywhere, just below full scale.
    int32_t top = 0;
    for (const TestAudio* t : {&a, &b})
        for (const int32_t s : t->samples) top = std::max(top, std::abs(s));
    EXPECT_LE(top, 32767);
    EXPECT_GE(top, 32000);
    EXPECT_EQ(ReadTestWav(run.Outputs()[2]).samples, silent.samples);
}

TEST(BatchRun, NormalisationScalesEachFilesRangeInPlaceAndLeavesSilence)
{
    struct Case {
        const char* name;
        int rangeMode;
        int scaledFrom, scaledTo;  // frames scaled; the others keep their samples
    };
    const int frames = 8000;
    const Case cases[] = {
        {"entire file", 0, 0, frames},
        {"first 0.05 s", 2, 0, 2205},
        {"last 0.05 s", 1, frames - 2205, frames},
        {"from 0.02 to 0.1 s", 3, 882, 4410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        QDir().mkpath(TestFolder() + "/in");
        const TestAudio loud = Tone(frames, 0.4), silent = Tone(frames, 0.0);
        const QStringList paths = {In("loud"), In("silent")};
        ASSERT_TRUE(WriteTestWav(paths[0], loud));
        ASSERT_TRUE(WriteTestWav(paths[1], silent));
        BatchJob job;
        job.settings.files = paths;
        job.settings.rangeMode = c.rangeMode;
        job.settings.firstSeconds = job.settings.lastSeconds = 0.05;
        job.settings.fromSeconds = 0.02;
        job.settings.toSeconds = 0.1;
        job.destination = {true, TestFolder() + "/out", false};  // no effect: always in place
        CBatchRun run(job);
        EXPECT_EQ(run.NormaliseFiles(), BatchResult::kDone);
        EXPECT_EQ(run.Outputs(), QStringList{paths[0]});
        EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/out"));
        const TestAudio now = ReadTestWav(paths[0]);
        ASSERT_EQ(now.samples.size(), loud.samples.size());
        int32_t inPeak = 0, outPeak = 0;
        for (const int32_t s : loud.samples) inPeak = std::max(inPeak, std::abs(s));
        const double gain = 32767.0 / inPeak;
        for (int i = 0; i < int(now.samples.size()); ++i) {
            const int frame = i / 2;
            const int32_t was = loud.samples[size_t(i)], is = now.samples[size_t(i)];
            outPeak = std::max(outPeak, std::abs(is));
            if (frame >= c.scaledFrom && frame < c.scaledTo)
                ASSERT_NEAR(is, was * gain, 1.0) << i;
            else
                ASSERT_EQ(is, was) << i;
        }
        // The whole file's peak reaches full scale when it lies in the range.
        if (c.rangeMode == 0) {
            EXPECT_GE(outPeak, 32766);
        }
        EXPECT_EQ(ReadTestWav(paths[1]).samples, silent.samples);
        const QStringList left = QDir(TestFolder() + "/in").entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.filter(".wav").size(), 2) << left.join(",").toStdString();
    }
}

TEST(BatchRun, TheRateChangeWritesWholeFilesAtTheChosenFormatLikeSox)
{
    struct Case {
        const char* name;
        bool useFolder, overwrite;
        QString output;  // of a.wav, relative to the test folder
    };
    const Case cases[] = {
        {"beside", false, false, "in/a1.wav"},
        {"into a folder", true, false, "out/a.wav"},
        {"over the source", false, true, "in/a.wav"},
    };
    constexpr int kRow22050 = 7;  // 16 bits, 22050 Hz, no dither
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        TestMessages().Clear();
        const QStringList paths = WriteThree();
        QDir().mkpath(TestFolder() + "/out");
        const QString reference = TestFolder() + "/ref.wav";
        ASSERT_EQ(QProcess::execute("sox", {"-D", paths[0], "-r", "22050", reference}), 0);
        const TestAudio expected = ReadTestWav(reference);
        const int inFrames = ReadTestWav(paths[0]).Frames();
        BatchJob job;
        job.settings.files = paths;
        job.destination = {c.useFolder, TestFolder() + "/out", c.overwrite};
        job.formatRow = kRow22050;
        CBatchRun run(job);
        EXPECT_EQ(run.ResampleFiles(), BatchResult::kDone);
        ASSERT_EQ(run.Outputs().size(), 3);
        EXPECT_EQ(run.Outputs()[0], TestFolder() + "/" + c.output);
        const TestAudio out = ReadTestWav(run.Outputs()[0]);
        EXPECT_EQ(out.rate, 22050);
        EXPECT_EQ(out.bits, 16);
        EXPECT_EQ(out.channels, 2);
        EXPECT_NEAR(out.Frames(), inFrames / 2.0, 2.0);
        // The same band-limited conversion as sox's own, away from the edges.
        ASSERT_EQ(out.Frames(), expected.Frames());
        double error = 0, signal = 0;
        for (size_t i = 200; i + 200 < out.samples.size(); ++i) {
            const double d = out.samples[i] - expected.samples[i];
            error += d * d;
            signal += double(expected.samples[i]) * expected.samples[i];
        }
        EXPECT_LT(std::sqrt(error / signal), 0.01);
        if (!c.overwrite) {
            EXPECT_EQ(ReadTestWav(paths[0]).rate, 44100);
        }
        const QStringList hidden = HiddenFilesIn(TestFolder() + "/in");
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(",").toStdString();
    }

    // A file already at the format is told so and the others still change.
    TestMessages().Clear();
    QDir(TestFolder()).removeRecursively();
    const QStringList paths = WriteThree();
    QDir().mkpath(TestFolder() + "/out");
    WriteTestWav(paths[1], MakeTestAudio({SumOfTones({{440.0, 0.3}}, 2000)}, 16, 22050));
    BatchJob job;
    job.settings.files = paths;
    job.destination = {true, TestFolder() + "/out", false};
    job.formatRow = kRow22050;
    CBatchRun run(job);
    EXPECT_EQ(run.ResampleFiles(), BatchResult::kDone);
    EXPECT_TRUE(Showed(kStringNothingToConvert));
    EXPECT_EQ(run.Outputs(),
              QStringList({TestFolder() + "/out/a.wav", TestFolder() + "/out/c.wav"}));
}

// A filter's result is a wave: over x.mp3 with Overwrite it is written as x.wav and the MP3 stays
// as it was, never replaced by wave data under its name.
TEST(BatchRun, AFilterOverAnMp3WithOverwriteWritesAWaveBesideIt)
{
    const QStringList paths = WriteThree();
    const QString mp3 = TestFolder() + "/in/x.mp3";
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", paths[0], mp3}), 0);
    QFile file(mp3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    auto gain = Gain();
    BatchJob job;
    job.settings.files = {mp3};
    job.destination = {false, "", true};
    job.filter = gain.get();
    CBatchRun run(job);
    EXPECT_EQ(run.RunFilterFiles(), BatchResult::kDone);
    EXPECT_EQ(run.Outputs(), QStringList{TestFolder() + "/in/x.wav"});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    const TestAudio out = ReadTestWav(TestFolder() + "/in/x.wav");
    EXPECT_EQ(out.channels, 2);
    EXPECT_GT(out.Frames(), 4000);
}
