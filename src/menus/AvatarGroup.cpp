/*
 * Keeps a list of named avatar textures behind one mutex and tells the menu on top when a picture
 * has been added. The public methods take m_lock and search with FindLocked, which takes no lock
 * itself. AddPicture makes the texture before locking, locks just for the append and calls
 * TellMovie afterwards, so neither decoding nor script runs under the lock. Entries stay in the
 * order they were added, and a search finds the first of a name.
 */
#include "menus/AvatarGroup.h"

#include "brum/ScopedLock.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/ASValue.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/texture/CTextureManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using Lock = brum::ScopedLock<brum::Mutex>;

std::string Cut(const char* text, std::size_t width)
{
    // Null becomes an empty string; a longer text keeps its first width bytes.
    std::string out = text != nullptr ? text : "";
    if (out.size() > width)
        out.resize(width);
    return out;
}

} // namespace

AvatarGroup::AvatarGroup(const char* prefix, const char* method, const char* clipPath)
    : m_prefix(Cut(prefix, kMaxPrefix)), m_method(Cut(method, kMaxMethod)), m_clipPath(Cut(clipPath, kMaxClipPath))
{
}

AvatarGroup::~AvatarGroup()
{
    Clear();
}

std::int32_t AvatarGroup::FindLocked(const std::string& name) const
{
    // The caller must hold m_lock, since the list may otherwise change during the scan.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t AvatarGroup::FindAvatar(const std::string& name) const
{
    Lock hold(m_lock);
    // The lock ends with the return, so the index is a snapshot that a later removal can make
    // stale.
    return FindLocked(name);
}

boost::intrusive_ptr<zanith::video::ITexture> AvatarGroup::GetTexture(
    const std::string& name, const boost::intrusive_ptr<zanith::video::ITexture>& fallback) const
{
    Lock hold(m_lock);
    const std::int32_t index = FindLocked(name);
    // The pointer is copied under the lock and counts its own reference, so the texture outlives a
    // removal of its entry.
    return index >= 0 ? m_entries[static_cast<std::size_t>(index)].texture : fallback;
}

void AvatarGroup::AddAvatar(const std::string& name, const boost::intrusive_ptr<zanith::video::ITexture>& texture)
{
    Lock hold(m_lock);
    // Names are not compared with those present: a second entry of a name stands behind the first,
    // which searches go on finding.
    m_entries.push_back(Entry{name, texture});
}

bool AvatarGroup::AddPicture(const std::string& name, const void* bytes, std::size_t size,
                             const boost::intrusive_ptr<zanith::video::ITexture>& defaultAvatar,
                             zanith::video::CTextureManager* textures)
{
    if (bytes == nullptr || textures == nullptr)
        return false;
    // The player's name only makes the registry key: a name cut to fit
    // could name another player's picture, so one that does not fit is
    // refused.
    const std::string textureName = m_prefix + "_" + name;
    // The limit covers the whole key, so a prefix of 6 bytes leaves the name kMaxTextureName minus
    // 7.
    if (textureName.size() > kMaxTextureName) {
        AKLogger::Log(AKLP_MENU, 3, "AvatarGroup::AddPicture: the name of %lu bytes does not fit group %s",
                      name.size(), m_prefix.c_str());
        return false;
    }
    // The file takes its length as a 32-bit signed number, so a larger size could not survive the
    // cast below.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        AKLogger::Log(AKLP_MENU, 3, "AvatarGroup::AddPicture: a picture of %lu bytes is refused", size);
        return false;
    }
    // The picture is read from memory, never from a file: a copy the file
    // owns, since a texture may keep its source file to read it again
    // after the caller's bytes are gone.
    auto* copy = new std::uint8_t[size + 1];
    std::memcpy(copy, bytes, size);
    // The final true hands the copy over to the file, which is why it is not deleted here. The
    // length passed leaves out the extra byte of the allocation.
    const zanith::io::IReadFilePtr file(
        new zanith::io::CMemoryReadFile(copy, static_cast<std::int32_t>(size), textureName.c_str(), true));
    boost::intrusive_ptr<zanith::video::ITexture> texture = textures->getTexture(file, textureName.c_str());
    if (!texture)
        return false;
    // Every picture takes the default avatar's alpha mask.
    if (defaultAvatar && defaultAvatar->getState().AlphaTexture)
        texture->setAlphaTexture(defaultAvatar->getState().AlphaTexture, 0);
    {
        // The inner block releases the lock before TellMovie, so a script that asks this group for
        // the new picture does not meet a lock still held.
        Lock hold(m_lock);
        m_entries.push_back(Entry{name, texture});
    }
    TellMovie(name);
    return true;
}

void AvatarGroup::TellMovie(const std::string& name) const
{
    // A group made without a method name adds pictures silently.
    if (m_method.empty())
        return;
    MenuManager* menus = MenuManager::GetInstance();
    MenuBase* top = menus != nullptr ? menus->GetTopState(-1) : nullptr;
    if (top == nullptr || !top->clip.isValid())
        return;
    // An empty clip path means the menu's own clip; otherwise the target is searched below it and
    // may not be found.
    vantle::CharacterHandle target =
        m_clipPath.empty() ? top->clip : MenuBase::FindBelow(top->clip, m_clipPath.c_str());
    if (!target.isValid())
        return;
    vantle::ASValue argument;
    argument.setString(vantle::String(name.c_str()));
    target.invokeMethod(vantle::String(m_method.c_str()), &argument, 1);
}

void AvatarGroup::RemoveAvatar(const std::string& name)
{
    Lock hold(m_lock);
    const std::int32_t index = FindLocked(name);
    // One entry goes, the first of that name; an unknown name changes nothing.
    if (index >= 0)
        m_entries.erase(m_entries.begin() + index);
}

void AvatarGroup::KeepAvatars(const std::vector<std::string>& names)
{
    Lock hold(m_lock);
    // The kept entries hold their order, and an empty names list removes them all.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&names](const Entry& entry) {
                                       return std::find(names.begin(), names.end(), entry.name) == names.end();
                                   }),
                    m_entries.end());
}

void AvatarGroup::Clear()
{
    // Declared outside the inner block so that it is destroyed after the lock is released; the
    // swap leaves m_entries empty at once.
    std::vector<Entry> gone;
    {
        Lock hold(m_lock);
        gone.swap(m_entries);
    }
    // The textures are released outside the lock: their release hook may
    // reach the texture manager.
}

std::size_t AvatarGroup::GetCount() const
{
    Lock hold(m_lock);
    return m_entries.size();
}

std::vector<std::string> AvatarGroup::GetNames() const
{
    Lock hold(m_lock);
    // A copy in list order, which the caller can walk without the lock.
    std::vector<std::string> names;
    for (const Entry& entry : m_entries)
        names.push_back(entry.name);
    return names;
}
