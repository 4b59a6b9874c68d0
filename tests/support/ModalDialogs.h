// tests/support/ModalDialogs.h — answering a modal dialog from inside its own event loop: the
// act runs at the first turn of the loop that exec() starts. Header only.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `act` on the modal dialog of type D as soon as it is open (a window may turn the event
// loop before it opens its dialog, as one that fetches the dialog's contents on a worker does);
// when none opens within a few seconds, fails the test and closes whatever modal window is
// open, so that the test never hangs.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    constexpr int kTries = 1000;  // 10 ms apart
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [act, weak = std::weak_ptr<std::function<void(int)>>(poll)](int left) {
        if (auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget())) return act(*dialog);
        if (left > 0) {
            if (auto again = weak.lock())
                QTimer::singleShot(10, [again, left] { (*again)(left - 1); });
            return;
        }
        ADD_FAILURE() << "no such modal dialog";
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
    };
    QTimer::singleShot(0, [poll] { (*poll)(kTries); });
}
