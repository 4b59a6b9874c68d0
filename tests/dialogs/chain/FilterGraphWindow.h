// tests/dialogs/chain/FilterGraphWindow.h — opening and closing the multi-filter window as the
// chain tests do: shown at a size that fits the palette and a few nodes, closed with the
// deletions it posts carried out, so that the next test starts without it.
#pragma once
#include "dialogs/chain/FilterGraph.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

// Carries out the deletions windows posted on closing (the graph deletes itself when closed).
inline void SettleDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new multi-filter window, initialised and shown at 700 x 300.
inline CFilterGraph* OpenFilterGraph()
{
    auto* window = new CFilterGraph;
    EXPECT_TRUE(window->InitDialog());
    window->resize(700, 300);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

inline void CloseAndSettle(QWidget* window)
{
    window->close();
    SettleDeletes();
}
