#pragma once

#include "standin/CallLog.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

// Stand-in for the avatar manager the application creates: creation,
// per-frame update and forgotten avatars recorded; the pending request
// count is what tests set.
class AvatarsManager
{
public:
    AvatarsManager() { CallLog::Record("AvatarsManager::AvatarsManager"); }
    void Update(std::int32_t dt) { CallLog::Record("AvatarsManager::Update " + std::to_string(dt)); }
    std::int32_t GetPendingCount() const { return pendingCount; }
    void RemoveAvatar(std::int32_t category, const char* name)
    {
        CallLog::Record("AvatarsManager::RemoveAvatar " + std::to_string(category) + " " + (name ? name : ""));
    }
    std::int32_t pendingCount = 0;
    // The texture of a player's avatar image: none yet.
    static boost::intrusive_ptr<zanith::video::ITexture> GetAvatarTexture(const char*) { return nullptr; }
};
