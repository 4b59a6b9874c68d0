// document/OvVideoDoc.cpp — the video document's open, close, title and transport commands.
#include "OvVideoDoc.h"

#include "engine/ShellStatus.h"
#include "platform/ui/CmdUI.h"

namespace {

constexpr int kOpeningVideoId = 1480;  // "Opening the Video File"

// clang-format off
struct SeekCommand { unsigned id; int64_t delta; };
constexpr SeekCommand kSeekCommands[] = {
    {32931, -COvVideoDoc::kFrameStep},  {32833, -COvVideoDoc::kFrameStep},
    {109,    COvVideoDoc::kFrameStep},  {32831,  COvVideoDoc::kFrameStep},
    {32866, -COvVideoDoc::kSecondStep}, {32865,  COvVideoDoc::kSecondStep},
    {57681, -COvVideoDoc::kPageStep},   {57680,  COvVideoDoc::kPageStep},
};
// clang-format on

enum : unsigned {
    kPlayFile = 32780,
    kStopFile = 32782,
    kPauseFile = 32997,
    kPlayOrPause = 32862,
    kRewindFile = 32783,
    kToEnd = 32932,
    kAdjustCamera = 32988,
};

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
    OnCommand(kPlayFile, [this] {
        play();
        UpdateTitle();
    });
    for (unsigned id : {unsigned(kStopFile), unsigned(kPauseFile)})
        OnCommand(id, [this] {
            stop();
            UpdateTitle();
        });
    OnCommand(kPlayOrPause, [this] { togglePause(); });
    OnCommand(kRewindFile, [this] { rewind(); });
    OnCommand(kToEnd, [this] { seekToEnd(); });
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
    for (unsigned id : {unsigned(kRewindFile), unsigned(kToEnd)})
        OnUpdateCommand(id, [this](CmdUI& ui) { ui.Enable(isSeekable()); });
}

bool COvVideoDoc::OnOpenDocument(const QString& path)
{
    ShellSetStatusTextId(kOpeningVideoId);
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
