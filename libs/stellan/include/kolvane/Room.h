#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/ManagedHandler.h"
#include "kolvane/User.h"

namespace kolvane {

class RoomCore;

// A handle on a room of a lobby. The getters read the room's snapshot, which
// changes only when the game asks for changes (HasChanged or Refresh), and
// need the room to be valid (a room id and an owner): otherwise 0x80000006 and
// the output is left alone.
class Room : public ManagedHandler<RoomCore>
{
public:
    using ManagedHandler::ManagedHandler;
    // The handle's own test (the id resolves) beside the room's.
    using ManagedHandler::IsValid;

    Result GetLastError() const override { return GetCoreLastError(); }
    // 0; writes whether the room is valid.
    Result IsValid(bool& valid) const;
    Result GetRoomId(std::string& out) const;
    Result GetName(std::string& out) const;
    Result GetLobbyHost(std::string& out) const;
    Result GetClientId(std::string& out) const;
    Result GetLobbyPort(std::uint32_t& out) const;
    Result GetCapacity(std::uint32_t& out) const;
    Result IsFull(bool& out) const;
    Result IsGameStarted(bool& out) const;
    Result IsReady(bool& out) const;
    // Members whose published credential is not empty (no validity test).
    Result GetMemberCount(std::uint32_t& count) const;
    bool IsTeamRoom() const;
    // The room has been bound to its lobby.
    bool IsInitialized() const;
    // The owner, when the room is valid; else an empty handle.
    User GetOwner() const;
    // One handle per occupied slot, in slot order; empty without a live id.
    std::vector<User> GetMembers() const;
    // 0; writes whether an occupied slot has that credential.
    Result HasMember(const std::string& credential, bool& found) const;
    // See RoomCore::IsLocalUserOwner.
    Result IsLocalUserOwner(bool& isOwner) const;
    // The attributes of the latest description.
    Result GetAttributes(webmoor::CustomAttributeList& out) const;
    // Publishes the latest description and writes whether anything differed.
    Result HasChanged(bool& changed);
    // Publishes the latest description, dropping the flag.
    Result Refresh();

    RoomCore* GetCore() const;
};

} // namespace kolvane
