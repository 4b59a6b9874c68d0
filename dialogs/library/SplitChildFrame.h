// dialogs/library/SplitChildFrame.h — CSplitChildFrame, the tune library's window: the search bar
// on top and a splitter with the library tree (left, "TLLeftSize" pixels wide, kept when the
// window closes) and the track list (right). Its title is "OV Tune Library". Go searches the
// list for the box's text, Clear shows every row again, and a click on the seek bar seeks the
// track playing.
#pragma once
#include "platform/ui/MessageTarget.h"
#include "platform/ui/UiChildFrame.h"

class CLeftView;
class CRightView;
class CSearchBar;
class QSplitter;

class CSplitChildFrame final : public UiChildFrame, public MessageTarget {
public:
    explicit CSplitChildFrame(QWidget* parent = nullptr);
    ~CSplitChildFrame() override;

    // UiChildFrame: the template's view is the track list; the frame adds the tree beside it.
    void SetView(UiView* view) override;
    UiView* ActiveView() const override;

    void OnSearch();
    void OnClear();
    void OnSeek(int controlId, int position);

    CSearchBar* SearchBar() const { return m_bar; }
    CLeftView* LeftView() const { return m_left; }
    CRightView* RightView() const { return m_right; }
    QSplitter* Splitter() const { return m_splitter; }

private:
    CSearchBar* m_bar = nullptr;
    QSplitter* m_splitter = nullptr;
    CLeftView* m_left = nullptr;
    CRightView* m_right = nullptr;
};
