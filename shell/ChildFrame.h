// shell/ChildFrame.h — CChildFrame, the MDI child frame of the audio and video documents: every
// frame opens maximised, whatever the arrangement of the other windows.
#pragma once
#include "platform/ui/UiChildFrame.h"

class CChildFrame : public UiChildFrame {
public:
    explicit CChildFrame(QWidget* parent = nullptr);

    // UiChildFrame
    void ActivateFrame() override;
};
