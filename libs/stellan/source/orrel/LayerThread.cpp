#include "orrel/LayerThread.h"

namespace orrel {

namespace {
thread_local bool t_isLayerThread = false;
}

void LayerThread::MarkCurrent()
{
    t_isLayerThread = true;
}

bool LayerThread::IsCurrent()
{
    return t_isLayerThread;
}

} // namespace orrel
