#pragma once

#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AvatarGroup;

namespace zanith::video {
class CTextureManager;
}

// The player pictures the menu movies show beside player names, one group
// per place, keyed by player name: the movie player's image requests for
// names beginning with "avatar_" are answered here with the picture of the
// group and name the image names, or the default avatar. The application
// makes one (empty) and deletes it; Init, called when the friends' profiles
// first arrive, loads the default avatar and makes the groups. Pictures
// enter a group only through AddAvatarPicture (image-file bytes) and
// RequestAvatar (the default avatar under a name). A small queue of pending
// picture requests is kept for a picture source; the callers here only
// count and cancel them. The groups lock their own entries (see
// AvatarGroup); the queue and the group slots are main thread only.
class AvatarsManager
{
public:
    // The group slots.
    enum Group : std::int32_t
    {
        kTopHub = 0,
        kPlayer = 1,
        kLeaderboard = 2,
        kFriends = 3,
        kScoreboard = 4,
        kGroupCount = 5,
    };
    static constexpr std::int32_t kQueueSlots = 20;
    // A full ring cannot be told from an empty one: at most this many wait.
    static constexpr std::int32_t kMaxPending = kQueueSlots - 1;
    static constexpr std::size_t kMaxRequestName = 15;
    // Image names longer than this (after their folders) get the default.
    static constexpr std::size_t kMaxImageName = 63;
    static constexpr const char* kDefaultTexture = "avatar_default_hd_tga";
    static constexpr const char* kDefaultAlphaTexture = "avatar_default_hd_alpha_tga";

    // textures null: the application's video driver's texture manager,
    // looked up when it is needed.
    explicit AvatarsManager(zanith::video::CTextureManager* textures = nullptr);
    virtual ~AvatarsManager();
    AvatarsManager(const AvatarsManager&) = delete;
    AvatarsManager& operator=(const AvatarsManager&) = delete;

    // Loads the default avatar (again, replacing an earlier one) with its
    // alpha texture, makes every missing group and empties the queue; the
    // groups that exist are kept.
    void Init();
    bool IsInitialized() const { return m_initialized; }
    // Called every frame; the pictures need no per-frame work.
    virtual void Update(std::int32_t dt);

    // The texture for a movie image name without folders, of the form
    // "avatar_<kind>_<name>.<extension>", kind one of "mc", "player",
    // "ldbrd", "friend", "scrbrd": the picture of that name, else the
    // default avatar (null before Init or when it could not be loaded).
    boost::intrusive_ptr<zanith::video::ITexture> GetAvatarTexture(const char* imageName) const;
    boost::intrusive_ptr<zanith::video::ITexture> GetDefaultAvatar() const { return m_default; }

    // Group operations: nothing (false) for an index outside 0..4 or an
    // empty slot.
    bool HasAvatar(std::int32_t group, const char* name) const;
    void RemoveAvatar(std::int32_t group, const char* name);
    // Removes every picture of the group whose name is not listed (null
    // names count as empty ones); none listed empties the group.
    void KeepAvatars(std::int32_t group, const char* const* names, std::int32_t count);
    void KeepAvatars(std::int32_t group, const std::vector<std::string>& names);
    void ClearGroup(std::int32_t group);
    void ClearAll();
    void DeleteGroup(std::int32_t group);
    // With an empty address, the default avatar under the name (no
    // duplicate test); a picture address is not fetched here.
    void RequestAvatar(std::int32_t group, const char* name, const std::string& address);
    // The picture in image-file bytes added to the group under the name
    // and the group's movie clip told; nothing for an empty name, a name
    // the group holds, or bytes no image loader reads.
    void AddAvatarPicture(std::int32_t group, const void* bytes, std::size_t size, const char* name);
    // The group, null for an empty slot or an index outside 0..4.
    const AvatarGroup* GetGroup(std::int32_t group) const;

    // The request queue. AddRequest queues a picture request for a source
    // to serve: refused (false, logged) when kMaxPending wait, for a group
    // outside 0..4, or a name that is empty or longer than kMaxRequestName.
    bool AddRequest(std::int32_t group, const char* name);
    // Drops every queued request of the group (the order of the others is
    // not kept).
    void CancelRequests(std::int32_t group);
    std::int32_t GetPendingRequestCount() const;
    // The queued requests' groups, from the oldest.
    std::vector<std::int32_t> GetPendingGroups() const;

private:
    struct Request
    {
        char name[kMaxRequestName + 1] = {};
        std::int32_t group = -1;
    };

    zanith::video::CTextureManager* Textures() const;
    AvatarGroup* Slot(std::int32_t group) const;

    zanith::video::CTextureManager* m_textures = nullptr;
    Request m_queue[kQueueSlots];
    std::int32_t m_head = 0;
    std::int32_t m_tail = 0;
    std::unique_ptr<AvatarGroup> m_groups[kGroupCount];
    boost::intrusive_ptr<zanith::video::ITexture> m_default;
    bool m_initialized = false;
};
