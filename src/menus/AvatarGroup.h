#pragma once

#include "brum/Mutex.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zanith::video {
class CTextureManager;
}

// One place of the menus that shows player pictures (the top hub, the
// friends list, a scoreboard...): its pictures by player name, in the order
// they were added, and whom to tell when one arrives (a script method of a
// clip below the top menu state). Every search, read and change of the
// entries holds the group's own lock, so a picture may be added from another
// thread while the menus look names up; the movie is told after the lock is
// released, and only from the thread that adds.
class AvatarGroup
{
public:
    // The field widths: a group prefix, a method and a clip path longer
    // than these are cut when the group is made (the fixed groups fit).
    static constexpr std::size_t kMaxPrefix = 15;
    static constexpr std::size_t kMaxMethod = 31;
    static constexpr std::size_t kMaxClipPath = 39;
    // A texture name (prefix, '_', player name) longer than this is refused.
    static constexpr std::size_t kMaxTextureName = 31;

    struct Entry
    {
        std::string name;
        boost::intrusive_ptr<zanith::video::ITexture> texture;
    };

    AvatarGroup(const char* prefix, const char* method, const char* clipPath);
    ~AvatarGroup();
    AvatarGroup(const AvatarGroup&) = delete;
    AvatarGroup& operator=(const AvatarGroup&) = delete;

    const std::string& GetPrefix() const { return m_prefix; }
    const std::string& GetMethod() const { return m_method; }
    const std::string& GetClipPath() const { return m_clipPath; }

    // The index of the first entry of that exact name, -1 when none.
    std::int32_t FindAvatar(const std::string& name) const;
    bool HasAvatar(const std::string& name) const { return FindAvatar(name) != -1; }
    // The entry's texture, else the fallback.
    boost::intrusive_ptr<zanith::video::ITexture> GetTexture(
        const std::string& name, const boost::intrusive_ptr<zanith::video::ITexture>& fallback) const;
    void AddAvatar(const std::string& name, const boost::intrusive_ptr<zanith::video::ITexture>& texture);
    // The picture in the image-file bytes registered as "<prefix>_<name>"
    // with the default avatar's alpha mask, added, and the movie told.
    // Nothing (and nobody told) for null bytes, a name that does not fit
    // the texture name, no texture manager, or bytes no loader decodes.
    // The bytes stay the caller's. True when an entry was added.
    bool AddPicture(const std::string& name, const void* bytes, std::size_t size,
                    const boost::intrusive_ptr<zanith::video::ITexture>& defaultAvatar,
                    zanith::video::CTextureManager* textures);
    void RemoveAvatar(const std::string& name);
    // Every entry whose name is not among the names removed, order kept.
    void KeepAvatars(const std::vector<std::string>& names);
    void Clear();

    std::size_t GetCount() const;
    // The entries' names in order.
    std::vector<std::string> GetNames() const;

private:
    std::int32_t FindLocked(const std::string& name) const;
    void TellMovie(const std::string& name) const;

    std::string m_prefix;
    std::string m_method;
    std::string m_clipPath;
    mutable brum::Mutex m_lock;
    std::vector<Entry> m_entries;
};
