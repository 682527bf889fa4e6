#include "kolvane/Room.h"

#include "kolvane/RoomCore.h"
#include "kolvane/RoomLobbyLink.h"
#include "kolvane/UserCore.h"
#include "kolvane/UserManager.h"

namespace kolvane {

namespace {

UserManager* UsersOf(const RoomCore& core)
{
    RoomLobbyLink* lobby = core.GetLobby();
    return lobby ? lobby->GetRoomUserManager() : nullptr;
}

// A reader of the core through a live handle: 0x80000001 for an empty or
// stale one. Unsigned outputs take the stored value as it is.
template <typename Out, typename Field>
Result ReadThrough(const RoomCore* core, Result (RoomCore::*reader)(Field&) const, Out& out)
{
    if (!core)
        return kErrorInvalidHandle;
    Field field{};
    const Result result = (core->*reader)(field);
    if (IsOperationSuccess(result))
        out = static_cast<Out>(field);
    return result;
}

} // namespace

RoomCore* Room::GetCore() const
{
    return Resolve();
}

Result Room::IsValid(bool& valid) const
{
    const RoomCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    valid = core->IsValid();
    return kSuccess;
}

Result Room::GetRoomId(std::string& out) const { return ReadThrough(Resolve(), &RoomCore::GetRoomId, out); }
Result Room::GetName(std::string& out) const { return ReadThrough(Resolve(), &RoomCore::GetName, out); }
Result Room::GetLobbyHost(std::string& out) const { return ReadThrough(Resolve(), &RoomCore::GetLobbyHost, out); }
Result Room::GetClientId(std::string& out) const { return ReadThrough(Resolve(), &RoomCore::GetClientId, out); }
Result Room::GetLobbyPort(std::uint32_t& out) const { return ReadThrough(Resolve(), &RoomCore::GetLobbyPort, out); }
Result Room::GetCapacity(std::uint32_t& out) const { return ReadThrough(Resolve(), &RoomCore::GetCapacity, out); }
Result Room::IsFull(bool& out) const { return ReadThrough(Resolve(), &RoomCore::IsFull, out); }
Result Room::IsGameStarted(bool& out) const { return ReadThrough(Resolve(), &RoomCore::IsGameStarted, out); }
Result Room::IsReady(bool& out) const { return ReadThrough(Resolve(), &RoomCore::IsReady, out); }
Result Room::GetMemberCount(std::uint32_t& count) const
{
    return ReadThrough(Resolve(), &RoomCore::GetMemberCount, count);
}
Result Room::IsLocalUserOwner(bool& isOwner) const
{
    return ReadThrough(Resolve(), &RoomCore::IsLocalUserOwner, isOwner);
}

bool Room::IsTeamRoom() const
{
    const RoomCore* core = Resolve();
    return core && core->IsTeamRoom();
}

bool Room::IsInitialized() const
{
    const RoomCore* core = Resolve();
    return core && core->IsInitialized();
}

User Room::GetOwner() const
{
    const RoomCore* core = Resolve();
    UserCore* owner = nullptr;
    if (!core || !IsOperationSuccess(core->GetOwner(owner)))
        return User();
    UserManager* users = UsersOf(*core);
    return users ? users->GetUser(owner) : User();
}

std::vector<User> Room::GetMembers() const
{
    std::vector<User> members;
    const RoomCore* core = Resolve();
    if (!core || !core->HasLiveId())
        return members;
    UserManager* users = UsersOf(*core);
    if (!users)
        return members;
    // Every occupied slot counts, wherever it stands: newcomers fill the
    // highest free slots, so occupied slots need not come first.
    for (UserCore* member : core->GetMemberSlots()) {
        if (member->HasCredential())
            members.push_back(users->GetUser(member));
    }
    return members;
}

Result Room::HasMember(const std::string& credential, bool& found) const
{
    const RoomCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    found = false;
    for (const UserCore* member : core->GetMemberSlots()) {
        const std::string& published = member->GetSnapshot().credential;
        if (!published.empty() && published == credential) {
            found = true;
            break;
        }
    }
    return kSuccess;
}

Result Room::GetAttributes(webmoor::CustomAttributeList& out) const
{
    const RoomCore* core = Resolve();
    return core ? core->GetAttributes(out) : kErrorInvalidHandle;
}

Result Room::HasChanged(bool& changed)
{
    RoomCore* core = Resolve();
    return core ? core->CommitChanges(changed) : kErrorInvalidHandle;
}

Result Room::Refresh()
{
    RoomCore* core = Resolve();
    bool changed = false;
    return core ? core->CommitChanges(changed) : kErrorInvalidHandle;
}

} // namespace kolvane
