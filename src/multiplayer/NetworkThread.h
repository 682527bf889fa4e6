#pragma once

// The base of a network thread: Start runs the body on the calling thread,
// and the body polls the stop request. Nothing in the game derives from it;
// the link is polled by the frame instead.
class NetworkThread
{
public:
    NetworkThread() = default;
    virtual ~NetworkThread() = default;
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    virtual void Start();
    virtual void Run() = 0;
    virtual bool IsRunning() const { return m_running; }
    virtual void RequestStop() { m_stopRequested = true; }
    bool IsStopRequested() const { return m_stopRequested; }

    // The entry point to hand to a thread-creation call: runs the object's
    // body; null does nothing.
    static void* ThreadEntry(void* object);

protected:
    bool m_running = false;
    bool m_stopRequested = false;
};
