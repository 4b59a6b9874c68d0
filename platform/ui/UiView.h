// platform/ui/UiView.h — base of the program's views: a widget that shows one document inside a
// UiChildFrame. Commands reach the view first, then its document. OnInitialUpdate runs once
// after the document is open and the view is in its frame; OnUpdate whenever the document
// calls UpdateAllViews (the default repaints).
#pragma once
#include "CommandTarget.h"

#include <QPointer>
#include <QWidget>

class UiChildFrame;
class UiDocument;

class UiView : public QWidget, public CommandTarget {
public:
    explicit UiView(UiDocument* document, QWidget* parent = nullptr);
    ~UiView() override;

    UiDocument* Document() const { return m_document; }
    // The child frame that holds the view, or null.
    UiChildFrame* Frame() const;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(UiView* sender, qintptr hint);
    // The main frame's active view changed: `activated` is the view now active (null when no
    // child window is active), `deactivated` the one before. The view that lost and the view
    // that gained the activation are both told, the loser first.
    virtual void OnActivateView(bool activate, UiView* activated, UiView* deactivated);

    // CommandTarget: this view, then its document.
    bool OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui) override;

    // Called by the document when it goes before the view.
    void DetachDocument() { m_document = nullptr; }

private:
    QPointer<UiDocument> m_document;
};
