/*
 * Keeps the menus' player pictures in a fixed set of group slots and answers image names with
 * textures. An image name is split into a kind and a player name; the kind picks a slot, the group
 * there does the lookup, and a name that fails at one of these steps gets the default avatar. Init
 * has to run before pictures can enter, because until then the slots are empty and the group
 * operations do nothing. Beside the groups lies a ring of pending requests between m_head and
 * m_tail, which works without Init but is emptied by it.
 */
#include "menus/AvatarsManager.h"

#include "menus/AvatarGroup.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/CTextureManager.h"

#include <cstring>

namespace {

// Rows are found by position, so kGroups has to follow the order of AvatarsManager::Group; a row
// moved there would give a slot another place's prefix, method and clip.
struct GroupSpec
{
    const char* prefix;
    const char* method;
    const char* clipPath;
};

// By slot: the texture-name prefix, the script method told of a new
// picture (none for the player's own card) and the clip below the top menu
// state that receives it (empty: the state's own clip).
const GroupSpec kGroups[AvatarsManager::kGroupCount] = {
    {"avatar_mc", "avatarTopHubLoaded", "top_hub"},
    {"avatar_player", "", ""},
    {"avatar_ldbrd", "avatarLoaded", ""},
    {"avatar_friends", "avatarFriendLoaded", "multiplayerFriends"},
    {"avatar_scbrd", "avatarLoaded", ""},
};

// The image-name kinds, each with the '_' that ends it, and their slots.
struct AvatarsManagerKind
{
    const char* word;
    std::int32_t group;
};
// Each row carries its slot, so the order here is free. The words differ from the prefixes in
// kGroups: a friend's image name says "friend_", while that group's prefix is "avatar_friends".
const AvatarsManagerKind kKinds[] = {
    {"mc_", AvatarsManager::kTopHub},         {"player_", AvatarsManager::kPlayer},
    {"friend_", AvatarsManager::kFriends},    {"scrbrd_", AvatarsManager::kScoreboard},
    {"ldbrd_", AvatarsManager::kLeaderboard},
};

// Brings a ring position back into 0 to 19. kQueueSlots is added first because % keeps the sign of
// a negative operand: -1 becomes 19, and 20 becomes 0. The argument must not be below -20.
std::int32_t AvatarsManagerWrap(std::int32_t slot)
{
    return (slot + AvatarsManager::kQueueSlots) % AvatarsManager::kQueueSlots;
}

} // namespace

AvatarsManager::AvatarsManager(zanith::video::CTextureManager* textures) : m_textures(textures) {}

AvatarsManager::~AvatarsManager()
{
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        DeleteGroup(group);
    m_default = nullptr;
}

// Looked up on each call and not stored, so a driver that appears after construction is still
// found. Callers have to expect null while there is no application or driver.
zanith::video::CTextureManager* AvatarsManager::Textures() const
{
    if (m_textures != nullptr)
        return m_textures;
    const Application* app = Application::s_instance;
    zanith::video::IVideoDriver* driver = app != nullptr ? app->GetVideoDriver() : nullptr;
    return driver != nullptr ? driver->getTextureManager() : nullptr;
}

AvatarGroup* AvatarsManager::Slot(std::int32_t group) const
{
    return group >= 0 && group < kGroupCount ? m_groups[group].get() : nullptr;
}

const AvatarGroup* AvatarsManager::GetGroup(std::int32_t group) const
{
    return Slot(group);
}

void AvatarsManager::Init()
{
    zanith::video::CTextureManager* textures = Textures();
    m_default = textures != nullptr ? textures->getTexture(kDefaultTexture) : nullptr;
    boost::intrusive_ptr<zanith::video::ITexture> alpha =
        textures != nullptr ? textures->getTexture(kDefaultAlphaTexture) : nullptr;
    if (m_default && alpha)
        m_default->setAlphaTexture(alpha, 0);
    // Only empty slots are filled, so a second Init keeps the pictures; entries that hold the
    // earlier default avatar go on holding that texture.
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        if (!m_groups[group])
            m_groups[group] =
                std::make_unique<AvatarGroup>(kGroups[group].prefix, kGroups[group].method, kGroups[group].clipPath);
    m_head = m_tail = 0;
    // Set even when the default avatar could not be loaded, so m_default may still be null from
    // here on.
    m_initialized = true;
}

void AvatarsManager::Update(std::int32_t) {}

boost::intrusive_ptr<zanith::video::ITexture> AvatarsManager::GetAvatarTexture(const char* imageName) const
{
    if (imageName == nullptr || std::strlen(imageName) > kMaxImageName)
        return m_default;
    const std::string name = imageName;
    const std::size_t first = name.find('_');
    if (first == std::string::npos || name.compare(0, first + 1, "avatar_") != 0)
        return m_default;
    const std::size_t kindEnd = name.find('_', first + 1);
    if (kindEnd == std::string::npos)
        return m_default;
    // For "avatar_friend_Bob.tga" first is 6 and kindEnd is 13, so kind is the seven characters
    // "friend_", with the '_' that kKinds also spells, and key below becomes "Bob".
    const std::string kind = name.substr(first + 1, kindEnd - first);
    const AvatarGroup* group = nullptr;
    bool known = false;
    for (const AvatarsManagerKind& entry : kKinds)
        if (kind == entry.word) {
            group = Slot(entry.group);
            known = true;
        }
    if (!known || group == nullptr)
        return m_default;
    // The search starts after the kind, so a '_' in the player name stays in the key, but the
    // first '.' ends it: "avatar_mc_a.b.tga" looks up "a".
    const std::size_t dot = name.find('.', kindEnd + 1);
    const std::string key = dot == std::string::npos ? std::string() : name.substr(kindEnd + 1, dot - kindEnd - 1);
    return group->GetTexture(key, m_default);
}

bool AvatarsManager::HasAvatar(std::int32_t group, const char* name) const
{
    const AvatarGroup* slot = Slot(group);
    return slot != nullptr && slot->HasAvatar(name != nullptr ? name : "");
}

void AvatarsManager::RemoveAvatar(std::int32_t group, const char* name)
{
    if (AvatarGroup* slot = Slot(group))
        slot->RemoveAvatar(name != nullptr ? name : "");
}

void AvatarsManager::KeepAvatars(std::int32_t group, const char* const* names, std::int32_t count)
{
    std::vector<std::string> kept;
    for (std::int32_t i = 0; names != nullptr && i < count; ++i)
        kept.emplace_back(names[i] != nullptr ? names[i] : "");
    KeepAvatars(group, kept);
}

void AvatarsManager::KeepAvatars(std::int32_t group, const std::vector<std::string>& names)
{
    if (AvatarGroup* slot = Slot(group))
        slot->KeepAvatars(names);
}

void AvatarsManager::ClearGroup(std::int32_t group)
{
    if (AvatarGroup* slot = Slot(group)) {
        slot->Clear();
        CancelRequests(group);
    }
}

void AvatarsManager::ClearAll()
{
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        ClearGroup(group);
}

// Frees the group with its entries, so pointers from GetGroup to it must not be used afterwards.
// Requests queued for the group stay in the ring, and Init can make the group anew.
void AvatarsManager::DeleteGroup(std::int32_t group)
{
    if (group >= 0 && group < kGroupCount)
        m_groups[group].reset();
}

void AvatarsManager::RequestAvatar(std::int32_t group, const char* name, const std::string& address)
{
    AvatarGroup* slot = Slot(group);
    if (slot != nullptr && address.empty())
        slot->AddAvatar(name != nullptr ? name : "", m_default);
}

void AvatarsManager::AddAvatarPicture(std::int32_t group, const void* bytes, std::size_t size, const char* name)
{
    AvatarGroup* slot = Slot(group);
    // Tested before any decoding, so a name already held keeps its first picture. That includes a
    // name under which RequestAvatar put the default avatar: it has to be removed before a real
    // picture can enter.
    if (slot == nullptr || name == nullptr || *name == '\0' || slot->HasAvatar(name))
        return;
    slot->AddPicture(name, bytes, size, m_default, Textures());
}

bool AvatarsManager::AddRequest(std::int32_t group, const char* name)
{
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (group < 0 || group >= kGroupCount || length == 0 || length > kMaxRequestName ||
        GetPendingRequestCount() >= kMaxPending) {
        AKLogger::Log(AKLP_MENU, 3, "AvatarsManager::AddRequest: request refused (group %d, name of %lu bytes)",
                      static_cast<int>(group), length);
        return false;
    }
    // The length test above leaves room for the terminator: 15 characters and the '\0' fill the 16
    // bytes of name.
    Request& request = m_queue[m_tail];
    std::memcpy(request.name, name, length);
    request.name[length] = '\0';
    request.group = group;
    m_tail = AvatarsManagerWrap(m_tail + 1);
    return true;
}

void AvatarsManager::CancelRequests(std::int32_t group)
{
    // Cancelling group 3 in a ring of groups 3, 1, 3 first copies the last 3 over slot 0, then the
    // 1 over it, and ends with the 1 alone. Stepping on after a copy would skip the request just
    // moved in.
    std::int32_t slot = m_head;
    while (slot != m_tail) {
        if (m_queue[slot].group == group) {
            // The newest request takes its place, and the slot is seen again.
            m_tail = AvatarsManagerWrap(m_tail - 1);
            m_queue[slot] = m_queue[m_tail];
        } else {
            slot = AvatarsManagerWrap(slot + 1);
        }
    }
}

std::int32_t AvatarsManager::GetPendingRequestCount() const
{
    // The difference is negative once m_tail has wrapped: head 18 and tail 2 give -16, which
    // becomes 4 requests, in slots 18, 19, 0 and 1.
    return AvatarsManagerWrap(m_tail - m_head);
}

std::vector<std::int32_t> AvatarsManager::GetPendingGroups() const
{
    std::vector<std::int32_t> groups;
    for (std::int32_t slot = m_head; slot != m_tail; slot = AvatarsManagerWrap(slot + 1))
        groups.push_back(m_queue[slot].group);
    return groups;
}
