#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the multiplayer manager: exists only when tests make one; its
// per-frame update does nothing but is recorded.
class MultiplayerManager
{
public:
    static inline MultiplayerManager* s_instance = nullptr;
    void Update(std::int32_t dt) { CallLog::Record("MultiplayerManager::Update " + std::to_string(dt)); }
    void LoadTables() { CallLog::Record("MultiplayerManager::LoadTables"); }
};
