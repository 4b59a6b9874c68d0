// filters/framework/FilterDialogLink.h — what a filter may ask of the dialog bound to it, the one
// edge from the filters up to their windows. The filter dialog base (CFilterDialog) implements
// it; the filters hold only this interface, so no filter sees a widget and tests bind a double.
//
// A filter talks to its dialog only while it runs with a dialog bound (COvFilter::SetDialog).
// Dialogs that show more than a clip light (meters, counts, live plots) declare a small
// interface of their own beside their filter; the filter reaches it with a dynamic_cast of its
// bound link. Everything here runs on the GUI thread.
#pragma once
#include <cstdint>

class COvFilter;

class IFilterDialogLink {
public:
    virtual ~IFilterDialogLink() = default;

    // Binding: stores the filter (not owned by this call) as the dialog's filter. Called by
    // COvFilter::SetDialog whenever it binds this dialog.
    virtual void SetFilter(COvFilter* filter) = 0;

    // Enables or disables the dialog's edit controls (the block loop enables them again after
    // a failed Process).
    virtual void EnableEdits(bool enable) = 0;

    // Feedback after a block: the block's output clipped. Dialogs with a clip light show it;
    // the others ignore the call.
    virtual void OnClip() {}
    // Feedback after a block, delivered later on the GUI thread: a numbered notification with
    // two values (the feedback record of the filters that post their meters). The dialog must
    // not call back into the filter from inside this call.
    virtual void PostFeedback(unsigned message, std::intptr_t first, std::intptr_t second) = 0;

    // Closing when chain-owned: whether the dialog's window still exists, and its destruction.
    // DestroyWindow ends in the dialog's own clean-up (which may delete the dialog object); it is
    // called from the destructor of a chain-owned filter, so it must not call back into it.
    virtual bool IsWindowOpen() const = 0;
    virtual void DestroyWindow() = 0;
};
