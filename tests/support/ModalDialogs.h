// tests/support/ModalDialogs.h — answering a modal dialog from inside its own event loop: the
// act runs at the first turn of the loop that exec() starts. Header only.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs `act` on the modal dialog of type D as soon as it is open; without one, fails the test
// and closes whatever modal window is open, so that the test never hangs.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no such modal dialog";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        act(*dialog);
    });
}
