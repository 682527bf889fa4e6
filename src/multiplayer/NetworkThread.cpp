/*
 * Runs the derived body; Start marks it running first, ThreadEntry does not.
 */
#include "multiplayer/NetworkThread.h"

void NetworkThread::Start()
{
    m_running = true;
    Run();
}

void* NetworkThread::ThreadEntry(void* object)
{
    if (object)
        static_cast<NetworkThread*>(object)->Run();
    return nullptr;
}
