#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/RoomData.h"
#include "kolvane/base/ManagedHandled.h"

namespace kolvane {

class RoomLobbyLink;
class UserCore;

// One game room as its lobby server describes it: the room record (a live copy
// that every update writes and a snapshot that CommitChanges publishes), the
// owner and one member slot per member seen. Slots are never removed by
// updates; an empty slot is a user without a live credential. The room holds a
// counted reference on its lobby, its owner and each slot's user. No lock: the
// lobby applies updates under its own mutex, on the thread that drives the
// client's update, which is the only one that reads rooms.
class RoomCore : public base::ManagedHandled
{
public:
    RoomCore() = default;
    ~RoomCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }
    // Resets both records, then releases the owner, the members (last slot
    // first) and the lobby.
    Result Terminate() override;
    virtual bool IsTeamRoom() const { return m_teamRoom; }

    // Binds the room to its lobby and takes a reference on it; 0x80000007 when
    // already bound, 0x80000002 for a null lobby.
    Result Initialize(RoomLobbyLink* lobby);
    bool IsInitialized() const { return m_initialized != 0; }
    Result SetTeamRoom(bool teamRoom);
    // The live room id is not empty.
    bool HasLiveId() const { return !m_data.room_id.empty(); }
    // The snapshot's room id is not empty and the room has an owner.
    bool IsValid() const;

    // Applies a room object: team flag, owner, member slots, then the live
    // record. 0x80000006 when a user cannot be created, 0x80000000 when the
    // member array is longer than the room may hold or an element finds no
    // slot; an early end keeps what was already written and skips the rest.
    Result UpdateFromJson(const Json::Value& object);
    // Publishes the live record, the owner's and every slot's to their
    // snapshots; changed is true when any of them differed. Always 0.
    Result CommitChanges(bool& changed);
    // Both records, the owner's live record and the team flag.
    Result Reset();
    Result ResetLiveData();
    // A different id resets the live record first.
    Result SetLiveRoomId(const std::string& roomId);

    // 0x80000006 without a live id; otherwise every slot, used or not.
    Result GetMemberSlotCount(std::uint32_t& count) const;
    // Members whose snapshot credential is not empty; no validity check.
    Result GetMemberCount(std::uint32_t& count) const;
    // 0x80000006 unless valid.
    Result GetOwner(UserCore*& owner) const;
    // Compares the owner's live credential with the local user's; 0x80000006
    // unless valid and the lobby has a local user.
    Result IsLocalUserOwner(bool& isOwner) const;
    // The live record's attributes (no check).
    Result GetAttributes(webmoor::CustomAttributeList& out) const;

    // Snapshot readers: 0x80000006 unless valid.
    Result GetRoomId(std::string& out) const;
    Result GetName(std::string& out) const;
    Result GetLobbyHost(std::string& out) const;
    Result GetClientId(std::string& out) const;
    Result GetLobbyPort(std::int32_t& out) const;
    Result GetCapacity(std::int32_t& out) const;
    Result IsFull(bool& out) const;
    Result IsGameStarted(bool& out) const;
    Result IsReady(bool& out) const;
    // Live readers: 0x80000006 without a live id.
    Result GetLiveRoomId(std::string& out) const;
    Result GetLiveLobbyHost(std::string& out) const;
    Result GetLiveLobbyPort(std::int32_t& out) const;
    Result IsLiveReady(bool& out) const;

    // The slots in order, and the lobby the room belongs to.
    const std::vector<UserCore*>& GetMemberSlots() const { return m_members; }
    RoomLobbyLink* GetLobby() const { return m_lobby; }
    const RoomData& GetSnapshot() const { return m_snapshot; }
    const RoomData& GetLiveData() const { return m_data; }

private:
    // Grows the slot list to count users; 0x80000006 when one cannot be made.
    Result GrowMemberSlots(std::size_t count);
    // Places the member array in the slots and empties the slots left free.
    Result PlaceMembers(const Json::Value& members, const std::string& localCredential);
    void ReleaseUsers();

    bool m_teamRoom = false;
    RoomLobbyLink* m_lobby = nullptr;
    std::uint32_t m_initialized = 0;
    RoomData m_snapshot;
    RoomData m_data;
    std::vector<UserCore*> m_members;
    UserCore* m_owner = nullptr;
};

} // namespace kolvane
