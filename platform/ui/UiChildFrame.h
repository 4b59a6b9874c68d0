// platform/ui/UiChildFrame.h — base of the MDI child windows: a QMdiSubWindow that holds one
// view. Commands reach its view (and so the document) first, then the frame itself. Closing
// the frame asks the document (CanCloseFrame: the last frame of a document asks SaveModified);
// when it agrees, the last frame closes the document. ActivateFrame shows a new frame; a
// derived frame overrides it (e.g. to open maximised).
#pragma once
#include "CommandTarget.h"

#include <QMdiSubWindow>

class UiDocument;
class UiView;

class UiChildFrame : public QMdiSubWindow, public CommandTarget {
public:
    explicit UiChildFrame(QWidget* parent = nullptr);

    // Puts the view in the frame (the frame owns it from then on). A frame that shows more than
    // its view (panes, bars) overrides both, keeping the view it was given as the active one.
    virtual void SetView(UiView* view);
    virtual UiView* ActiveView() const;
    UiDocument* ActiveDocument() const;

    virtual void ActivateFrame();
    // Closes and deletes the frame without asking the document (its document is closing).
    void DestroyFrame();

    // CommandTarget: the active view (-> document), then this frame.
    bool OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_destroying = false;
};
