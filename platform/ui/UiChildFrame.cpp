// platform/ui/UiChildFrame.cpp
#include "UiChildFrame.h"

#include "UiDocument.h"
#include "UiView.h"

#include <QCloseEvent>
#include <QMdiArea>

UiChildFrame::UiChildFrame(QWidget* parent) : QMdiSubWindow(parent) {}

void UiChildFrame::SetView(UiView* view)
{
    setWidget(view);
    if (view && view->Document()) setWindowTitle(view->Document()->Title());
}

UiView* UiChildFrame::ActiveView() const
{
    return dynamic_cast<UiView*>(widget());
}

UiDocument* UiChildFrame::ActiveDocument() const
{
    const UiView* view = ActiveView();
    return view ? view->Document() : nullptr;
}

void UiChildFrame::ActivateFrame()
{
    show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}

void UiChildFrame::DestroyFrame()
{
    const bool alreadyClosing = m_destroying;
    m_destroying = true;
    if (!alreadyClosing) close();
    deleteLater();
}

bool UiChildFrame::OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    if (UiView* view = ActiveView(); view && view->OnCmdMsg(id, kind, ui)) return true;
    return HandleOwnCmdMsg(id, kind, ui);
}

void UiChildFrame::closeEvent(QCloseEvent* event)
{
    UiDocument* document = ActiveDocument();
    if (m_destroying || !document || document->IsClosing()) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!document->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    m_destroying = true;
    if (document->Frames().size() <= 1)
        document->OnCloseDocument();  // destroys this frame too
    else
        deleteLater();
    QMdiSubWindow::closeEvent(event);
}
