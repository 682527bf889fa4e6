#pragma once

#include "standin/CallLog.h"

#include <cstdint>

// Stand-in for the multiplayer transport: its update is recorded and its
// status (0 fine, 1 timed out, 2 host disconnected) is what tests set.
class CWlanIPhone
{
public:
    ~CWlanIPhone() { CallLog::Record("CWlanIPhone::~CWlanIPhone"); }
    void Update() { CallLog::Record("CWlanIPhone::Update"); }
    std::int32_t GetStatus() const { return status; }

    std::int32_t status = 0;
};
