// platform/ui/CommandTarget.h — numeric command ids and their routing.
// Every menu item and toolbar button carries a command id. A CommandTarget is an object with a
// command map: id (or id range) -> command handler, and id -> update handler that sets the
// element's state through a CmdUI. Classes register in their constructors; a later
// registration for the same id (a derived class) wins over an earlier one (its base).
//
// Routing: OnCmdMsg offers a request to this object and then to the objects behind it; the
// first map holding a handler for the id handles it and routing stops. The base class looks
// in its own map only; the window classes extend the route:
//     UiView -> its UiDocument;  UiChildFrame -> active view (-> document) -> the frame itself;
//     UiMainFrame -> active child frame (-> view -> document -> child frame) -> the main frame
//     -> the application (UiApp).
// A class may override OnCmdMsg to claim ids without map entries (e.g. a run of undo ids).
//
// Update rule (RouteUpdate): the first update handler on the route decides what it sets; the
// element is enabled when that handler did not disable it and some object on the route (not
// necessarily the one holding the update handler) has a command handler for the id. So a
// command nobody handles is disabled. Status panes are the exception: a pane without an update
// handler keeps its state.
// Everything here runs on the GUI thread.
#pragma once
#include "CmdUI.h"

#include <functional>
#include <vector>

// What OnCmdMsg is asked: run the command, update its element, or only say whether a command
// handler exists (nothing runs).
enum class CmdMsg { Command, Update, Query };

class CommandTarget {
public:
    using CommandHandler = std::function<void(unsigned id)>;
    using UpdateHandler = std::function<void(CmdUI& ui)>;

    CommandTarget() = default;
    virtual ~CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // Offers the request along the route (see above); true when handled. `ui` is used by
    // CmdMsg::Update only and may be null otherwise.
    virtual bool OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui);

protected:
    void OnCommand(unsigned id, std::function<void()> handler);
    void OnCommandRange(unsigned first, unsigned last, CommandHandler handler);
    void OnUpdateCommand(unsigned id, UpdateHandler handler);
    void OnUpdateCommandRange(unsigned first, unsigned last, UpdateHandler handler);

    // This object's own map only; what the OnCmdMsg overrides call for their own turn.
    bool HandleOwnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui);

private:
    template <class H>
    struct Entry {
        unsigned first, last;
        H handler;
    };
    template <class H>
    static const H* Find(const std::vector<Entry<H>>& entries, unsigned id);

    std::vector<Entry<CommandHandler>> m_commands;
    std::vector<Entry<UpdateHandler>> m_updates;
};

// Runs the first command handler on the route from `root`; false when none handles the id.
bool RouteCommand(CommandTarget& root, unsigned id);
// Sets the element's state from the route (update rule above); with disableIfNoHandler false
// (status panes) an element that no update handler enabled is left as it is.
void RouteUpdate(CommandTarget& root, CmdUI& ui, bool disableIfNoHandler = true);
