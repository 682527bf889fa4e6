#pragma once

#include "standin/CallLog.h"

// Stand-in for the local store catalogue: its start-up load is recorded.
class LocalStoreMP
{
public:
    static void Load() { CallLog::Record("LocalStoreMP::Load"); }
};
