#pragma once

// The multiplayer transport as the application's tests see it: a real
// CWlanIPhone without a socket whose update and destruction go into the
// shared call log, in order with the application's other calls.

#include "multiplayer/CWlanIPhone.h"
#include "support/CallLog.h"

namespace gametest {

class RecordingTransport : public CWlanIPhone
{
public:
    explicit RecordingTransport(bool online = false) : CWlanIPhone(online) {}
    ~RecordingTransport() override { CallLog::Record("CWlanIPhone::~CWlanIPhone"); }
    bool update() override
    {
        CallLog::Record("CWlanIPhone::update");
        return true;
    }
};

} // namespace gametest
