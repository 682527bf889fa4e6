#pragma once

#include "standin/CallLog.h"

#include <string>

namespace webmoor {

// Stand-in for the web library object the application holds: its
// initialisation with default creation settings is recorded, with the
// user agent's OS and device names, which on this platform are "linux".
class Webmoor
{
public:
    struct CreationSettings
    {
        const char* osName = "linux";
        const char* deviceName = "linux";
    };
    ~Webmoor() { CallLog::Record("Webmoor::~Webmoor"); }
    bool Initialize(const CreationSettings& settings)
    {
        CallLog::Record(std::string("Webmoor::Initialize ") + settings.osName + " " + settings.deviceName);
        return initializeResult;
    }
    bool initializeResult = true;
};

} // namespace webmoor
