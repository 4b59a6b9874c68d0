// devices/video/ThreadedVideoSource.h — what the media player (VideoPlayback.h) and the capture
// input (VideoCapture.h) have in common: a source decoded on a thread of its own that shares with
// the GUI thread, under one lock, whether it is open, its info, the owner window, the transport
// state, the position, the picture shown and the graph events waiting. The operations that only
// read or set that state are answered here, and the steps every source takes to start, halt,
// close, run, pause and stop, giving the source a turn under the lock in each.
//
// A source keeps its own state in a class derived from Shared and hands it to the constructor;
// it must outlive every call (the source's destructor closes before freeing it).
#pragma once
#include "VideoSource.h"

#include <deque>
#include <mutex>
#include <thread>

class ThreadedVideoSource : public VideoSource {
public:
    ThreadedVideoSource(const ThreadedVideoSource&) = delete;
    ThreadedVideoSource& operator=(const ThreadedVideoSource&) = delete;

    // VideoSource
    void Start() final;  // an open source only
    void Halt() final;
    void Close() final;
    bool IsOpen() const final;
    Info GetInfo() const final;
    void SetNotify(QObject* owner) final;
    void Run() final;    // an open source only
    void Pause() final;  // an open source only
    void Stop() final;   // an open source only (a closed one is stopped)
    State GetState() const final;
    int64_t Position() const final;
    QImage CurrentFrame() const final;
    int TakeEvent() final;

protected:
    // The state the decoder thread and the GUI thread share: every field under lock, except
    // thread (GUI thread only). Functions named Locked expect the lock held.
    class Shared {
    public:
        virtual ~Shared() = default;  // the thread has been joined (Halt)

        mutable std::mutex lock;
        bool quit = false;    // the decoder thread is to end
        bool opened = false;  // an input is open
        Info info;
        QObject* owner = nullptr;  // receives the graph events and repaints; null for none
        State state = State::Stopped;
        QImage shown;  // the picture shown; null before the first one
        int64_t position = 0;
        std::deque<int> events;  // graph events not yet taken, oldest first
        std::thread thread;

        void PostEventLocked(int code);  // queued for TakeEvent; the owner is told
        void RepaintLocked() const;      // the owner is asked to paint the picture shown

    private:
        friend class ThreadedVideoSource;

        void StartThread();  // runs Loop on the decoder thread unless it runs already
        void JoinThread();
        void ForgetLocked();  // closed: not open, no info, stopped at 0, no picture, no events

        virtual void Loop() = 0;  // the decoder thread's body; ends once quit is set
        // Start, stopped, before the thread runs: the picture to show first is cued.
        virtual void StartLocked() = 0;
        // Halt, before the thread is joined: its work is stopped (the state too, as far as the
        // source stops it).
        virtual void HaltLocked() = 0;
        // Close, after the halt: the input and the decoding state are freed.
        virtual void FreeLocked() = 0;
        // Run of a source that is not running, before its state becomes Running.
        virtual void RunLocked() {}
        // Pause or Stop of a running source, before its state becomes next.
        virtual void LeaveRunLocked(State next) { (void)next; }
    };

    explicit ThreadedVideoSource(Shared& shared);

private:
    Shared& m_shared;
};
