#include "kolvane/RoomCore.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "kolvane/RoomLobbyLink.h"
#include "kolvane/UserCore.h"
#include "kolvane/UserManager.h"
#include "webmoor/Console.h"
#include "webmoor/limits.h"

namespace kolvane {

namespace {

// The member of an object, without copying it; null when absent or when the
// value is not an object.
const Json::Value* FindMember(const Json::Value& object, const char* name)
{
    if (!object.isObject())
        return nullptr;
    return object.find(name, name + std::strlen(name));
}

std::string ElementCredential(const Json::Value& element)
{
    const Json::Value* credential = FindMember(element, "credential");
    return credential ? webmoor::JsonText(*credential) : std::string();
}

} // namespace

RoomCore::~RoomCore()
{
    // Terminate normally gave everything back; a room that never reached it
    // (a refused registration) still returns its lobby reference.
    ReleaseUsers();
    if (m_lobby)
        m_lobby->ReleaseRoomReference();
}

void RoomCore::ReleaseUsers()
{
    if (m_owner) {
        m_owner->Release();
        m_owner = nullptr;
    }
    while (!m_members.empty()) {
        m_members.back()->Release();
        m_members.pop_back();
    }
}

Result RoomCore::Terminate()
{
    Reset();
    ReleaseUsers();
    // The lobby reference goes too, so that a lobby whose rooms were cleared
    // can itself be deleted.
    if (m_lobby) {
        m_lobby->ReleaseRoomReference();
        m_lobby = nullptr;
    }
    return ManagedHandled::Terminate();
}

Result RoomCore::Initialize(RoomLobbyLink* lobby)
{
    if (m_initialized)
        return kErrorAlreadyExists;
    if (!lobby)
        return kErrorInvalidArgument;
    m_initialized = 1;
    lobby->AddRoomReference();
    m_lobby = lobby;
    m_teamRoom = false;
    return kSuccess;
}

Result RoomCore::SetTeamRoom(bool teamRoom)
{
    m_teamRoom = teamRoom;
    return kSuccess;
}

bool RoomCore::IsValid() const
{
    return !m_snapshot.room_id.empty() && m_owner != nullptr;
}

Result RoomCore::GrowMemberSlots(std::size_t count)
{
    UserManager* users = m_lobby ? m_lobby->GetRoomUserManager() : nullptr;
    while (m_members.size() < count) {
        UserCore* user = users ? users->CreateUser() : nullptr;
        if (!user) {
            webmoor::Console::Print(2, "kolvane: a room member could not be created\n");
            return kErrorNotAvailable;
        }
        user->AddRef();
        m_members.push_back(user);
    }
    return kSuccess;
}

Result RoomCore::PlaceMembers(const Json::Value& members, const std::string& localCredential)
{
    const std::size_t count = members.isArray() ? members.size() : 0;
    const Result grown = GrowMemberSlots(count);
    if (!IsOperationSuccess(grown))
        return grown;

    // Where each credential stands in the array; a repeated one at its last place.
    std::unordered_map<std::string, std::size_t> elementOf;
    std::vector<std::string> credentials(count);
    for (std::size_t k = 0; k < count; ++k) {
        credentials[k] = ElementCredential(members[static_cast<Json::ArrayIndex>(k)]);
        elementOf[credentials[k]] = k;
    }
    // Slots whose member is listed again keep their place; the others are
    // free, and newcomers take the highest-numbered free slot first.
    std::unordered_map<std::string, std::size_t> slotOf;
    std::vector<std::size_t> freeSlots;
    for (std::size_t j = 0; j < m_members.size(); ++j) {
        const std::string& credential = m_members[j]->GetLiveData().credential;
        if (credential.empty() || elementOf.count(credential) == 0)
            freeSlots.push_back(j);
        else
            slotOf[credential] = j;
    }

    UserCore* localUser = m_lobby ? m_lobby->GetRoomLocalUser() : nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        // A member listed twice is placed once, from its last entry, so that
        // two slots never show one member.
        if (elementOf[credentials[k]] != k)
            continue;
        UserCore* target = nullptr;
        const auto found = slotOf.find(credentials[k]);
        if (found != slotOf.end()) {
            target = m_members[found->second];
        } else {
            if (freeSlots.empty()) {
                webmoor::Console::Print(2, "kolvane: a room member found no free slot\n");
                return kErrorFailed;
            }
            target = m_members[freeSlots.back()];
            freeSlots.pop_back();
            // A newcomer starts from an empty record rather than inheriting
            // what the slot's former member left in it.
            target->ResetLiveData();
        }
        const Json::Value& element = members[static_cast<Json::ArrayIndex>(k)];
        target->UpdateFromJson(element);
        if (localUser && !localCredential.empty() && target->GetLiveData().credential == localCredential)
            localUser->UpdateFromJson(element);
    }
    for (const std::size_t j : freeSlots)
        m_members[j]->ResetLiveData();
    return kSuccess;
}

Result RoomCore::UpdateFromJson(const Json::Value& object)
{
    if (!object.isObject()) {
        webmoor::Console::Print(2, "kolvane: a room description is not an object; ignored\n");
        return kErrorInvalidArgument;
    }
    std::string localCredential;
    if (UserCore* localUser = m_lobby ? m_lobby->GetRoomLocalUser() : nullptr)
        localUser->GetLiveCredential(localCredential);

    const Json::Value* teamRoom = FindMember(object, "is_team_room");
    m_teamRoom = teamRoom && teamRoom->isString() && teamRoom->asString() == "true";

    if (const Json::Value* owner = FindMember(object, "owner")) {
        if (!m_owner) {
            UserManager* users = m_lobby ? m_lobby->GetRoomUserManager() : nullptr;
            UserCore* made = users ? users->CreateUser() : nullptr;
            if (!made) {
                webmoor::Console::Print(2, "kolvane: a room owner could not be created\n");
                return kErrorNotAvailable;
            }
            made->AddRef();
            m_owner = made;
        }
        const Result applied = m_owner->UpdateFromJson(*owner);
        if (!IsOperationSuccess(applied))
            return applied;
    }

    static const Json::Value kNoMembers(Json::arrayValue);
    const Json::Value* members = FindMember(object, "members");
    if (!members)
        members = &kNoMembers;
    // The server's array must fit the slot limit and, when the room states a
    // capacity, that capacity plus one.
    std::size_t limit = webmoor::kMaxRoomMembers;
    const Json::Value* capacityValue = FindMember(object, "capacity");
    const std::int32_t capacity = capacityValue ? RoomCountValue(*capacityValue) : m_data.capacity;
    if (capacity > 0)
        limit = std::min<std::size_t>(limit, static_cast<std::size_t>(capacity) + 1);
    if (members->isArray() && members->size() > limit) {
        webmoor::Console::Print(2, "kolvane: a room lists more members than it may hold; refused\n");
        return kErrorFailed;
    }
    const Result placed = PlaceMembers(*members, localCredential);
    if (!IsOperationSuccess(placed))
        return placed;

    m_data.ReadJson(object);
    return kSuccess;
}

Result RoomCore::CommitChanges(bool& changed)
{
    bool any = false;
    if (m_data != m_snapshot) {
        m_snapshot = m_data;
        any = true;
    }
    if (m_owner && m_owner->CommitChanges())
        any = true;
    for (UserCore* member : m_members) {
        if (member->CommitChanges())
            any = true;
    }
    changed = any;
    return kSuccess;
}

Result RoomCore::Reset()
{
    m_snapshot.Reset();
    m_data.Reset();
    if (m_owner)
        m_owner->ResetLiveData();
    m_teamRoom = false;
    return kSuccess;
}

Result RoomCore::ResetLiveData()
{
    m_data.Reset();
    return kSuccess;
}

Result RoomCore::SetLiveRoomId(const std::string& roomId)
{
    if (roomId != m_data.room_id)
        m_data.Reset();
    m_data.room_id = roomId;
    return kSuccess;
}

Result RoomCore::GetMemberSlotCount(std::uint32_t& count) const
{
    if (!HasLiveId())
        return kErrorNotAvailable;
    count = static_cast<std::uint32_t>(m_members.size());
    return kSuccess;
}

Result RoomCore::GetMemberCount(std::uint32_t& count) const
{
    count = static_cast<std::uint32_t>(
        std::count_if(m_members.begin(), m_members.end(), [](const UserCore* user) { return user->HasCredential(); }));
    return kSuccess;
}

Result RoomCore::GetOwner(UserCore*& owner) const
{
    if (!IsValid())
        return kErrorNotAvailable;
    owner = m_owner;
    return kSuccess;
}

Result RoomCore::IsLocalUserOwner(bool& isOwner) const
{
    UserCore* localUser = m_lobby ? m_lobby->GetRoomLocalUser() : nullptr;
    if (!IsValid() || !localUser)
        return kErrorNotAvailable;
    // An empty credential names nobody, so a player without one owns nothing.
    const std::string& ownerCredential = m_owner->GetLiveData().credential;
    isOwner = !ownerCredential.empty() && ownerCredential == localUser->GetLiveData().credential;
    return kSuccess;
}

Result RoomCore::GetAttributes(webmoor::CustomAttributeList& out) const
{
    out = m_data.attributes;
    return kSuccess;
}

namespace {

// Copies one field when the room's state allows it.
template <typename T>
Result ReadField(bool allowed, const T& field, T& out)
{
    if (!allowed)
        return kErrorNotAvailable;
    out = field;
    return kSuccess;
}

} // namespace

Result RoomCore::GetRoomId(std::string& out) const { return ReadField(IsValid(), m_snapshot.room_id, out); }
Result RoomCore::GetName(std::string& out) const { return ReadField(IsValid(), m_snapshot.name, out); }
Result RoomCore::GetLobbyHost(std::string& out) const { return ReadField(IsValid(), m_snapshot.lobby_host, out); }
Result RoomCore::GetClientId(std::string& out) const { return ReadField(IsValid(), m_snapshot.client_id, out); }
Result RoomCore::GetLobbyPort(std::int32_t& out) const { return ReadField(IsValid(), m_snapshot.lobby_port, out); }
Result RoomCore::GetCapacity(std::int32_t& out) const { return ReadField(IsValid(), m_snapshot.capacity, out); }
Result RoomCore::IsFull(bool& out) const { return ReadField(IsValid(), m_snapshot.full, out); }
Result RoomCore::IsGameStarted(bool& out) const { return ReadField(IsValid(), m_snapshot.game_started, out); }
Result RoomCore::IsReady(bool& out) const { return ReadField(IsValid(), m_snapshot.IsReady, out); }
Result RoomCore::GetLiveRoomId(std::string& out) const { return ReadField(HasLiveId(), m_data.room_id, out); }
Result RoomCore::GetLiveLobbyHost(std::string& out) const { return ReadField(HasLiveId(), m_data.lobby_host, out); }
Result RoomCore::GetLiveLobbyPort(std::int32_t& out) const { return ReadField(HasLiveId(), m_data.lobby_port, out); }
Result RoomCore::IsLiveReady(bool& out) const { return ReadField(HasLiveId(), m_data.IsReady, out); }

} // namespace kolvane
