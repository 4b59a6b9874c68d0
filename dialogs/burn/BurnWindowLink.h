// dialogs/burn/BurnWindowLink.h — how a burning thread reaches its window without ever making
// the window wait for it: reports are posted to the window's thread, and a question waits on
// the thread's side for the window's answer. When the window goes (Abandon), a waiting question
// and every later one answer "no" at once, so the window can stop the burn and join its thread.
#pragma once
#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class BurnWindowLink {
public:
    explicit BurnWindowLink(QObject* window) : m_window(window) {}
    BurnWindowLink(const BurnWindowLink&) = delete;
    BurnWindowLink& operator=(const BurnWindowLink&) = delete;

    // Runs `report` on the window's thread later; never waits. Any thread.
    void Post(std::function<void()> report);
    // Runs `question` on the window's thread and waits for its answer; false once abandoned.
    // The burning thread only.
    bool Ask(std::function<bool()> question);
    // The window is going: questions answer false from now on. Window thread.
    void Abandon();

private:
    // Shared with the posted questions, which may outlive the link inside a modal box.
    struct State {
        std::mutex lock;
        std::condition_variable answered;
        bool abandoned = false;
    };
    QObject* m_window;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The question asked before a window closes while its burn runs; true to stop the burn.
bool AskStopBurnToClose();
