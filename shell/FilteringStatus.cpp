// shell/FilteringStatus.cpp — the status bar's text over a filter run.
#include "FilteringStatus.h"

#include "FrameStatus.h"
#include "MainFrame.h"

#include "platform/messages/StringIds.h"

FilteringStatus::FilteringStatus(CMainFrame& frame) : m_frame(frame)
{
    m_frame.Status().SetStatusTextId(kStringFiltering);
}

FilteringStatus::~FilteringStatus()
{
    m_frame.Status().SetStatusTextId(kStringReady);
}
