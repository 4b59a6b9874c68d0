// Every command of the audio window's edit, range, save and marker/play tables reaches a
// handler of the document with its enable rule, in either pane, on mono and stereo files of 8
// to 32 bits. One table per group of commands; each row names the state it needs and whether
// the command is then enabled (a command no object runs shows disabled).
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "platform/ui/CommandTarget.h"

#include <gtest/gtest.h>

namespace {

class CommandEnableRulesRecordingCmdUI final : public CmdUI {
public:
    using CmdUI::CmdUI;
    bool enabled = true;

protected:
    void ApplyEnable(bool on) override { enabled = on; }
    void ApplyCheck(int) override {}
    void ApplyText(const QString&) override {}
    void ApplyVisible(bool) override {}
};

// What a row sets up before the rule is read.
enum class State { Plain, Clipboard, Marker, RecordWindow, InnerSelection, RunActive,
                   RunWithClipboard };

struct Rule {
    const char* name;
    unsigned id;
    State state;
    bool enabled;
};

// clang-format off
const Rule kEditRules[] = {
    {"copy",                         57634, State::Plain,     true},
    {"copy (context menu)",          32810, State::Plain,     true},
    {"cut",                          57635, State::Plain,     true},
    {"paste over without a wave",    57637, State::Plain,     false},
    {"paste over",                   57637, State::Clipboard, true},
    {"paste over (context menu)",    32813, State::Clipboard, true},
    {"paste over (menu) no wave",    32813, State::Plain,     false},
    {"paste insert",                 32826, State::Clipboard, true},
    {"paste insert without a wave",  32826, State::Plain,     false},
    {"append to end",                32979, State::Clipboard, true},
    {"append to end without a wave", 32979, State::Plain,     false},
    {"insert at start",              32980, State::Clipboard, true},
    {"insert at start, no wave",     32980, State::Plain,     false},
    {"paste mix",                    32848, State::Clipboard, true},
    {"paste mix without a wave",     32848, State::Plain,     false},
    {"paste crossfade",              32849, State::Clipboard, true},
    {"paste crossfade, no wave",     32849, State::Plain,     false},
    {"as new file",                  32861, State::Clipboard, true},
    {"as new file without a wave",   32861, State::Plain,     false},
    // Waits for the crossfade window: enabled once it is installed.
    {"crossfade window not installed", 32850, State::Plain,   false},
};

const Rule kRangeRules[] = {
    {"silence while stopped",        32883, State::Plain,     true},
    {"bleep",                        32992, State::Plain,     true},
    {"interpolate",                  32854, State::Plain,     true},
    {"interpolate left",             32898, State::Plain,     true},
    {"interpolate right",            32899, State::Plain,     true},
    {"mute",                         32805, State::Plain,     true},
    {"mute (context menu)",          32820, State::Plain,     true},
    {"fade in",                      32806, State::Plain,     true},
    {"fade out",                     32807, State::Plain,     true},
    {"gain change",                  32827, State::Plain,     true},
    {"reverse file",                 32886, State::Plain,     true},
    {"gain normalize",               32885, State::Plain,     true},
    {"normalized gain scaling",      32905, State::Plain,     true},
    {"chop without markers",         32860, State::Plain,     false},
    {"quantize for CD",              32858, State::Plain,     true},
};

const Rule kSaveRules[] = {
    {"save source as",               32803, State::Plain,     true},
    {"save source: fast edit only",  32960, State::Plain,     false},
};

const Rule kMarkerRules[] = {
    {"play",                         32780, State::Plain,     true},
    {"play during a filter run",     32780, State::RunActive, false},
    {"space key",                    32862, State::Plain,     true},
    {"stop",                         32782, State::Plain,     true},
    {"pause",                        32997, State::Plain,     true},
    {"pause during a filter run",    32997, State::RunActive, false},
    {"rewind at the start",          32783, State::Plain,     false},
    {"rewind",                       32783, State::InnerSelection, true},
    {"rewind, record window open",   32783, State::RecordWindow, true},
    {"go to the end at the end",     32932, State::Plain,     false},
    {"go to the end",                32932, State::InnerSelection, true},
    {"play looped",                  32882, State::Plain,     true},
    {"stop transport",               32808, State::Plain,     true},
    {"play marked area",             32847, State::Plain,     true},
    {"fast forward",                 109,   State::Plain,     true},
    {"skip back",                    32931, State::Plain,     true},
    {"enter key",                    32867, State::Plain,     true},
    {"add marker",                   32859, State::Plain,     true},
    {"add a marker here",            32846, State::Plain,     true},
    {"drop a marker",                32903, State::Plain,     true},
    {"key M",                        32896, State::Plain,     true},
    {"delete marker here",           32845, State::Plain,     true},
    {"clear all markers",            32842, State::Plain,     true},
    {"clear markers in selection",   32978, State::Marker,    true},
    {"clear markers, none",          32978, State::Plain,     false},
    {"highlight marked area",        32843, State::Plain,     true},
    {"label marker",                 32936, State::Marker,    true},
    {"label marker, none",           32936, State::Plain,     false},
    {"label marker at the mouse",    32935, State::Marker,    true},
    {"label at the mouse, none",     32935, State::Plain,     false},
    {"renumber markers",             33001, State::Marker,    true},
    {"renumber, none",               33001, State::Plain,     false},
    {"next marker",                  32908, State::Marker,    true},
    {"next marker, none",            32908, State::Plain,     false},
    {"previous marker",              32910, State::Marker,    true},
    {"previous marker, none",        32910, State::Plain,     false},
    {"zoom to markers",              32844, State::Marker,    true},
    {"zoom to markers, none",        32844, State::Plain,     false},
    {"marked area from selection",   32840, State::Plain,     true},
    {"select all",                   32881, State::Plain,     true},
    {"select visible",               32889, State::Plain,     true},
    {"nudge end left",               32833, State::Plain,     true},
    {"nudge end right",              32831, State::Plain,     true},
    {"nudge start left",             32837, State::Plain,     true},
    {"nudge start right",            32835, State::Plain,     true},
    {"page right",                   32865, State::Plain,     true},
    {"page left",                    32866, State::Plain,     true},
    {"source pane",                  32863, State::Plain,     true},
    {"destination pane",             32864, State::Plain,     true},
    {"zoom in",                      32787, State::Plain,     true},
    {"zoom in (context menu)",       32828, State::Plain,     true},
    {"zoom in x2",                   106,   State::Plain,     true},
    {"zoom out",                     32788, State::Plain,     true},
    {"zoom out (context menu)",      32829, State::Plain,     true},
    {"zoom out x2",                  32892, State::Plain,     true},
    {"snap to zero crossing",        32998, State::Plain,     true},
    {"sync files",                   32789, State::Plain,     true},
};
// A filter run locks out every command that would change, close or read through the files it
// works on; looking, marking and selecting go on.
const Rule kRunLockRules[] = {
    {"copy",                         57634, State::RunWithClipboard, false},
    {"copy (context menu)",          32810, State::RunWithClipboard, false},
    {"cut",                          57635, State::RunWithClipboard, false},
    {"paste over",                   57637, State::RunWithClipboard, false},
    {"paste over (context menu)",    32813, State::RunWithClipboard, false},
    {"paste insert",                 32826, State::RunWithClipboard, false},
    {"append to end",                32979, State::RunWithClipboard, false},
    {"insert at start",              32980, State::RunWithClipboard, false},
    {"paste mix",                    32848, State::RunWithClipboard, false},
    {"paste crossfade",              32849, State::RunWithClipboard, false},
    {"mute",                         32805, State::RunWithClipboard, false},
    {"silence",                      32883, State::RunWithClipboard, false},
    {"bleep",                        32992, State::RunWithClipboard, false},
    {"interpolate",                  32854, State::RunWithClipboard, false},
    {"fade in",                      32806, State::RunWithClipboard, false},
    {"gain normalize",               32885, State::RunWithClipboard, false},
    {"reverse file",                 32886, State::RunWithClipboard, false},
    {"undo step",                    34000, State::RunWithClipboard, false},
    {"close destination",            32793, State::RunWithClipboard, false},
    {"open destination",             32792, State::RunWithClipboard, false},
    {"save source as",               32803, State::RunWithClipboard, false},
    {"change sample rate",           32937, State::RunWithClipboard, false},
    {"pencil editing",               32965, State::RunWithClipboard, false},
    {"as new file (the clipboard)",  32861, State::RunWithClipboard, true},
    {"select all",                   32881, State::RunWithClipboard, true},
    {"add marker",                   32859, State::RunWithClipboard, true},
    {"zoom in",                      32787, State::RunWithClipboard, true},
    {"stop",                         32782, State::RunWithClipboard, true},
};
// clang-format on

struct FileKind {
    const char* name;
    uint16_t tag;
    int channels, bits;
};
// clang-format off
const FileKind kFileKinds[] = {
    {"mono 8-bit",          1, 1, 8},
    {"stereo 16-bit",       1, 2, 16},
    {"stereo 24-bit",       1, 2, 24},
    {"mono 32-bit float",   3, 1, 32},
};
// clang-format on

QString WriteKind(const QString& name, const FileKind& kind)
{
    const int frames = 3000;
    WavBuilder builder;
    builder.Format(kind.tag, uint16_t(kind.channels), 8000, uint16_t(kind.bits));
    if (kind.tag == 3) {
        std::vector<float> samples(size_t(frames * kind.channels));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(std::sin(0.01 * double(i)) / 2);
        builder.FloatSamples(samples);
    } else {
        std::vector<int32_t> samples(size_t(frames * kind.channels));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 100) + 20;
        builder.Samples(samples, kind.bits / 8);
    }
    const QString path = TestPath(name);
    builder.WriteTo(path);
    return path;
}

// An open document on a file of `kind` with a destination of the same kind; the destination
// pane is active when asked.
struct RuleProgram : EditProgram {
    CWavorDoc* doc = nullptr;

    bool Open(const FileKind& kind, bool destinationActive)
    {
        doc = EditProgram::Open(WriteKind(QStringLiteral("take.wav"), kind));
        if (!doc) return false;
        shell.fileAnswers.push_back(WriteKind(QStringLiteral("dest.wav"), kind));
        Run(DocCmd::kOpenDestination);
        if (doc->GetDestFileName().isEmpty()) return false;
        doc->GetView()->SetSourcePaneActive(!destinationActive);
        return doc->GetView()->IsSourcePaneActive() != destinationActive;
    }

    void Enter(State state)
    {
        CWaveDisp& pane = doc->GetView()->ActivePane();
        QGuiApplication::clipboard()->clear();
        pane.Markers().DeleteMarker(-1);
        shell.recordWindowOpen = false;
        g_bRunActive = 0;
        pane.SetSelectionStart(0);
        pane.SetSelectionEnd(pane.GetLength());
        const uint32_t block = uint32_t(pane.Format().GetBlockAlign());
        switch (state) {
        case State::Plain: break;
        case State::Clipboard:
            pane.SetSelectionEnd(100 * block);
            Run(DocCmd::kCopy);
            pane.SetSelectionEnd(pane.GetLength());
            break;
        case State::Marker:
            pane.Markers().AddMarker(50 * block);
            break;
        case State::RecordWindow: shell.recordWindowOpen = true; break;
        case State::InnerSelection:
            pane.SetSelectionEnd(200 * block);
            pane.SetSelectionStart(100 * block);
            break;
        case State::RunActive: g_bRunActive = 1; break;
        case State::RunWithClipboard:
            Enter(State::Clipboard);
            g_bRunActive = 1;
            break;
        }
    }

    bool Enabled(unsigned id)
    {
        CommandEnableRulesRecordingCmdUI ui(id);
        RouteUpdate(*frame, ui);
        return ui.enabled;
    }
};

void CheckRules(const Rule* rules, size_t count)
{
    for (const FileKind& kind : kFileKinds) {
        for (bool destinationActive : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (destinationActive ? ", destination" : ", source"));
            RuleProgram program;
            ASSERT_TRUE(program.Open(kind, destinationActive));
            for (size_t i = 0; i < count; ++i) {
                const Rule& rule = rules[i];
                program.Enter(rule.state);
                EXPECT_EQ(program.Enabled(rule.id), rule.enabled) << rule.name << " (" << rule.id << ")";
            }
            g_bRunActive = 0;
        }
    }
}

}  // namespace

TEST(CommandEnableRules, EditCommands)
{
    CheckRules(kEditRules, std::size(kEditRules));
}

TEST(CommandEnableRules, RangeAndFileEdits)
{
    CheckRules(kRangeRules, std::size(kRangeRules));
}

TEST(CommandEnableRules, SaveCommands)
{
    CheckRules(kSaveRules, std::size(kSaveRules));
}

TEST(CommandEnableRules, MarkerSelectionAndPlayCommands)
{
    CheckRules(kMarkerRules, std::size(kMarkerRules));
}

TEST(CommandEnableRules, AFilterRunLocksOutWhatTouchesItsFiles)
{
    CheckRules(kRunLockRules, std::size(kRunLockRules));
}

// A locked command that arrives anyway (a key pressed inside the run's message dispatch) does
// nothing: the file, the undo history and the destination stay as they are.
TEST(CommandEnableRules, ALockedCommandArrivingDuringARunChangesNothing)
{
    RuleProgram program;
    ASSERT_TRUE(program.Open(kFileKinds[1], false));
    const QString path = program.doc->PathName(), dest = program.doc->GetDestFileName();
    program.Enter(State::RunWithClipboard);
    const QByteArray before = ReadFileBytes(path);
    const uint32_t block = uint32_t(program.doc->GetView()->ActivePane().Format().GetBlockAlign());
    EditProgram::Select(*program.doc, 10 * block, 90 * block);
    TestMessages().Clear();
    for (unsigned id : {57635u, 57637u, 32826u, 32805u, 32992u, 32854u, 32955u, 32793u})
        program.Run(id);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(program.doc->m_undo.GetCount(), 0);
    EXPECT_EQ(program.doc->GetDestFileName(), dest);
    EXPECT_TRUE(TestMessages().Shown().empty());
    g_bRunActive = 0;
}
