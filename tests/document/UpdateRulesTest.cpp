// tests/document/UpdateRulesTest.cpp — the enable and check rules of the document's commands, as
// the menus see them through the main frame's route.
#include "DocumentTestProgram.h"

#include "document/DocumentCommandIds.h"
#include "engine/WaveIO.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Checks, for a table of document states, whether a command ends up enabled and with which check
// mark. Each row of kRules opens a wave in its own program, brings the document into the row's
// state and sends a RecordingCmdUI through the main frame's update route. That object draws
// nothing: it stores the last enable and check it was given, which the test compares with the row.
class RecordingCmdUI final : public CmdUI {
public:
    using CmdUI::CmdUI;
    // Starts as true and changes only through ApplyEnable, so a row expecting true also passes
    // when the route sets no enable state.
    bool enabled = true;
    // -1 survives only if ApplyCheck is never called, which separates "no check rule" from an
    // explicit 0, as in the row for play while stopped.
    int check = -1;

protected:
    void ApplyEnable(bool on) override { enabled = on; }
    void ApplyCheck(int c) override { check = c; }
    void ApplyText(const QString&) override {}
    void ApplyVisible(bool) override {}
};

struct RuleCase {
    const char* name;
    bool singleFile;
    // Runs on the open document just before the command's state is asked for.
    std::function<void(CWavorDoc*)> setUp;
    unsigned id;
    bool enabled;
    int check;  // -1: not set
};

void WithDest(CWavorDoc* doc)
{
    doc->SetDestination(TestPath("dest.wav"), false);
}
void Nothing(CWavorDoc*) {}
void Spectrogram(CWavorDoc* doc)
{
    doc->GetView()->SetSpectrogramMode(true);
}

using namespace DocCmd;
// clang-format off
const RuleCase kRules[] = {
    {"open dest, two files",              false, Nothing,     kOpenDestination,  true,  -1},
    {"open dest, single file",            true,  Nothing,     kOpenDestination,  false, -1},
    {"open dest, spectrogram",            false, Spectrogram, kOpenDestination,  false, -1},
    {"close dest without one",            false, Nothing,     kCloseDestination, false, -1},
    {"close dest with one",               false, WithDest,    kCloseDestination, true,  -1},
    {"make dest source with one",         false, WithDest,    kMakeDestSource,   true,  -1},
    {"clone without dest",                false, Nothing,     kCloneSource,      true,  -1},
    {"clone with dest",                   false, WithDest,    kCloneSource,      false, -1},
    {"spectrogram checked",               false, Spectrogram, kViewSpectrogram,  true,  1},
    {"sync checked by default",           false, Nothing,     kSyncFiles,        true,  1},
    // Rules whose command is not run by the document yet never enable it.
    {"play while stopped",                false, Nothing,     kPlayFile,         true,  0},
    {"crossfade: rule holds, no handler", false, WithDest,    kCrossfade,        false, -1},
    {"save source in fast edit",          true,  Nothing,     kSaveSource,       true,  -1},
    {"save source, two files",            false, Nothing,     kSaveSource,       false, -1},
};
// clang-format on

}  // namespace

TEST(UpdateRules, FollowTheDocumentAndViewState)
{
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(c.name);
        DocumentTestProgram program;
        // Set before Open, so the document is already opened in the row's one-file or two-file
        // mode.
        program.shell.singleFile = c.singleFile;
        CWavorDoc* doc = program.Open(WriteWave("take.wav"));
        ASSERT_NE(doc, nullptr);
        c.setUp(doc);
        RecordingCmdUI ui(c.id);
        RouteUpdate(*program.frame, ui);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.check, c.check);
    }
}
