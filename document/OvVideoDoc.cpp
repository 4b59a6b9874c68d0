// document/OvVideoDoc.cpp — the video document's open, close, title and transport commands.
#include "OvVideoDoc.h"

#include "DocumentCommandIds.h"

#include "engine/ShellStatus.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/CmdUI.h"

namespace {

// clang-format off
struct SeekCommand { unsigned id; int64_t delta; };
constexpr SeekCommand kSeekCommands[] = {
    {DocCmd::kSkipBack,      -COvVideoDoc::kFrameStep},
    {DocCmd::kNudgeEndLeft,  -COvVideoDoc::kFrameStep},
    {DocCmd::kFastForward,    COvVideoDoc::kFrameStep},
    {DocCmd::kNudgeEndRight,  COvVideoDoc::kFrameStep},
    {DocCmd::kPageLeft,      -COvVideoDoc::kSecondStep},
    {DocCmd::kPageRight,      COvVideoDoc::kSecondStep},
    {DocCmd::kPrevPane,      -COvVideoDoc::kPageStep},
    {DocCmd::kNextPane,       COvVideoDoc::kPageStep},
};
// clang-format on

}  // namespace

COvVideoDoc::COvVideoDoc()
{
    RegisterCommands();
}

COvVideoDoc::~COvVideoDoc()
{
    releaseGraph();
}

void COvVideoDoc::RegisterCommands()
{
    using namespace DocCmd;
    OnCommand(kPlayFile, [this] {
        play();
        UpdateTitle();
    });
    for (unsigned id : {kStopFile, kPauseFile})
        OnCommand(id, [this] {
            stop();
            UpdateTitle();
        });
    OnCommand(kPlayStopKey, [this] { togglePause(); });
    OnCommand(kRewindFile, [this] { rewind(); });
    OnCommand(kGotoEnd, [this] { seekToEnd(); });
    for (const SeekCommand& seek : kSeekCommands)
        OnCommand(seek.id, [this, delta = seek.delta] { seekBy(delta); });
    OnCommand(kAdjustCamera, [this] { adjustCamera(); });
    OnUpdateCommand(kPlayFile, [this](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(isRunning() ? 1 : 0);
    });
    OnUpdateCommand(kPauseFile, [this](CmdUI& ui) {
        ui.Enable(isRunning() || isPaused());
        ui.SetCheck(isPaused() ? 1 : 0);
    });
    for (unsigned id : {kRewindFile, kGotoEnd})
        OnUpdateCommand(id, [this](CmdUI& ui) { ui.Enable(isSeekable()); });
}

bool COvVideoDoc::OnOpenDocument(const QString& path)
{
    ShellSetStatusTextId(kStringOpeningVideo);
    return openMediaFile(AbsoluteCleanPath(path)) >= 0;
}

void COvVideoDoc::OnCloseDocument()
{
    releaseGraph();
    UiDocument::OnCloseDocument();
}

QString COvVideoDoc::TitleText(const QString& name, bool running, int64_t position)
{
    // The position stays 64-bit: a 32-bit one wraps after 214.7 s.
    return running ? name : QStringLiteral("%1 [%2]").arg(name).arg(position);
}

void COvVideoDoc::UpdateTitle()
{
    QString name;
    getSourceName(name);
    SetTitle(TitleText(name, isRunning(), getPosition()));
}
