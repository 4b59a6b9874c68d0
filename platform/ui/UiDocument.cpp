// platform/ui/UiDocument.cpp
#include "UiDocument.h"

#include "DocTemplate.h"
#include "UiApp.h"
#include "UiChildFrame.h"
#include "UiView.h"

#include <QFileInfo>

UiDocument::UiDocument() = default;

UiDocument::~UiDocument()
{
    if (m_template) m_template->RemoveDocument(this);
    for (UiView* view : m_views) view->DetachDocument();
}

void UiDocument::SetPathName(const QString& path, bool addToRecent)
{
    m_pathName = AbsoluteCleanPath(path);
    SetTitle(QFileInfo(m_pathName).fileName());
    if (addToRecent && UiApp::Instance()) UiApp::Instance()->AddToRecentFileList(m_pathName);
}

void UiDocument::SetTitle(const QString& title)
{
    m_title = title;
    for (UiChildFrame* frame : Frames()) frame->setWindowTitle(title);
}

void UiDocument::UpdateAllViews(UiView* sender, qintptr hint)
{
    for (UiView* view : QList<UiView*>(m_views))
        if (view != sender) view->OnUpdate(sender, hint);
}

QList<UiChildFrame*> UiDocument::Frames() const
{
    QList<UiChildFrame*> frames;
    for (UiView* view : m_views)
        if (UiChildFrame* frame = view->Frame(); frame && !frames.contains(frame))
            frames.append(frame);
    return frames;
}

bool UiDocument::OnNewDocument()
{
    SetModifiedFlag(false);
    return true;
}

bool UiDocument::OnOpenDocument(const QString&)
{
    SetModifiedFlag(false);
    return true;
}

bool UiDocument::SaveModified()
{
    return true;
}

bool UiDocument::CanCloseFrame(UiChildFrame* frame)
{
    const QList<UiChildFrame*> frames = Frames();
    const bool lastFrame = frames.isEmpty() || (frames.size() == 1 && frames.first() == frame);
    return !lastFrame || SaveModified();
}

void UiDocument::OnCloseDocument()
{
    if (m_closing) return;
    m_closing = true;
    if (m_template) m_template->RemoveDocument(this);
    m_template = nullptr;
    for (UiChildFrame* frame : Frames()) frame->DestroyFrame();
    deleteLater();
}

void UiDocument::AddView(UiView* view)
{
    if (!m_views.contains(view)) m_views.append(view);
}

void UiDocument::RemoveView(UiView* view)
{
    m_views.removeAll(view);
    if (m_views.isEmpty() && !m_closing) OnCloseDocument();
}
