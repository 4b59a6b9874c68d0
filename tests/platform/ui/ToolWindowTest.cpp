// tests/platform/ui/ToolWindowTest.cpp — single-instance tool windows: the global holds the one
// window and clears when it goes.
#include "platform/ui/ToolWindow.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>

namespace {

class ToolDialog final : public QDialog {};
ToolDialog* g_pTool = nullptr;
int g_made = 0;

ToolDialog* MakeTool()
{
    ++g_made;
    return new ToolDialog;
}

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(ToolWindow, OpenMakesTheWindowOnceAndClosingClearsTheGlobal)
{
    g_made = 0;
    ToolDialog* first = OpenToolWindow(g_pTool, MakeTool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_pTool, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(OpenToolWindow(g_pTool, MakeTool), first);
    EXPECT_EQ(g_made, 1);

    first->close();
    FlushDeletes();
    EXPECT_EQ(g_pTool, nullptr);

    ToolDialog* second = OpenToolWindow(g_pTool, MakeTool);
    EXPECT_EQ(g_made, 2);
    EXPECT_EQ(g_pTool, second);
    delete second;  // destroyed any other way, the global clears as well
    EXPECT_EQ(g_pTool, nullptr);
}

TEST(ToolWindow, ToggleOpensAndCloses)
{
    EXPECT_TRUE(ToggleToolWindow(g_pTool, MakeTool));
    ASSERT_NE(g_pTool, nullptr);
    EXPECT_FALSE(ToggleToolWindow(g_pTool, MakeTool));
    FlushDeletes();
    EXPECT_EQ(g_pTool, nullptr);
}

TEST(ToolWindow, AnOldWindowGoingDoesNotClearItsSuccessor)
{
    ToolDialog* old = new ToolDialog;
    HoldToolWindow(old, g_pTool);
    ToolDialog* successor = new ToolDialog;
    HoldToolWindow(successor, g_pTool);
    delete old;
    EXPECT_EQ(g_pTool, successor);
    delete successor;
    EXPECT_EQ(g_pTool, nullptr);
}

TEST(ToolWindow, ClosedAndReopenedInOneTurnKeepsTheNewWindow)
{
    EXPECT_TRUE(ToggleToolWindow(g_pTool, MakeTool));
    EXPECT_FALSE(ToggleToolWindow(g_pTool, MakeTool));  // closed; deleted at the next turn
    EXPECT_EQ(g_pTool, nullptr) << "a closed window is no longer the tool window";
    EXPECT_TRUE(ToggleToolWindow(g_pTool, MakeTool));  // reopened before that turn
    ToolDialog* reopened = g_pTool;
    ASSERT_NE(reopened, nullptr);
    FlushDeletes();
    EXPECT_EQ(g_pTool, reopened);
    EXPECT_TRUE(reopened->isVisible());
    delete reopened;
    EXPECT_EQ(g_pTool, nullptr);
}
