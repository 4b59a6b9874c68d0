// shell/FilteringStatus.h — FilteringStatus: "Filtering" in the main frame's status bar from the
// moment a filter run is set up, and "Ready" when the run driver is done with it, however the
// run ended.
#pragma once

class CMainFrame;

class FilteringStatus {
public:
    explicit FilteringStatus(CMainFrame& frame);
    ~FilteringStatus();
    FilteringStatus(const FilteringStatus&) = delete;
    FilteringStatus& operator=(const FilteringStatus&) = delete;

private:
    CMainFrame& m_frame;
};
