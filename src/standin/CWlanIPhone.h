#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the multiplayer transport: its update, server and client
// start-up are recorded; its status (0 fine, 1 timed out, 2 host
// disconnected), whether the server device is known and the client's
// connection id are what tests set.
class CWlanIPhone
{
public:
    explicit CWlanIPhone(bool onlineMode = false) : mode(onlineMode ? 2 : 0) {}
    ~CWlanIPhone() { CallLog::Record("CWlanIPhone::~CWlanIPhone"); }
    void Update() { CallLog::Record("CWlanIPhone::Update"); }
    std::int32_t GetStatus() const { return status; }
    void ReadDeviceName() { CallLog::Record("CWlanIPhone::ReadDeviceName"); }
    void StartServer(std::int32_t players)
    {
        CallLog::Record("CWlanIPhone::StartServer " + std::to_string(players));
        server = true;
    }
    void StartClient() { CallLog::Record("CWlanIPhone::StartClient"); }
    void DiscoverServers() { CallLog::Record("CWlanIPhone::DiscoverServers"); }
    void RequestConnectionId() { CallLog::Record("CWlanIPhone::RequestConnectionId"); }

    std::int32_t status = 0;
    std::int32_t mode = 0;
    bool server = false;
    bool hostRequest = false;
    std::string serverName;
    std::uint16_t port = 0;
    std::int32_t extra = 0;
    std::int32_t traffic[2] = {-1, -1};
    bool serverKnown = false;
    std::int32_t connectionId = -1;
    // The connected mark, read when networked objects create their models.
    bool connected = false;
};
