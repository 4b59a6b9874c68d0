// platform/ui/UiView.cpp
#include "UiView.h"

#include "UiChildFrame.h"
#include "UiDocument.h"

UiView::UiView(UiDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    if (m_document) m_document->AddView(this);
}

UiView::~UiView()
{
    if (m_document) m_document->RemoveView(this);
}

UiChildFrame* UiView::Frame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<UiChildFrame*>(w)) return frame;
    return nullptr;
}

void UiView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void UiView::OnUpdate(UiView*, qintptr)
{
    update();
}

void UiView::OnActivateView(bool, UiView*, UiView*) {}

bool UiView::OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    if (HandleOwnCmdMsg(id, kind, ui)) return true;
    return m_document && m_document->OnCmdMsg(id, kind, ui);
}
