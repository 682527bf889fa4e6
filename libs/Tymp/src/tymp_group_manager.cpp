/*
 * Keeps the volume groups as a tree in one array of slots and computes how loud each group is by
 * multiplying fades up the chain of parents. Changes of volume or state start a fade; Update
 * advances the fades and then stores the resulting products. The public methods take the lock, and
 * the private helpers rely on it being held. If the slot array cannot be allocated, the count
 * stays 0 and no index is valid.
 */
#include "tymp_group_manager.h"

#include "tymp_memory.h"
#include "tymp_scoped_lock.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

namespace tymp {
GroupManager::GroupManager()
{
    void* block = TYMP_ALLOC(sizeof(Group) * kMaxGroups, "GroupManager");
    if (!block)
        return;
    m_groups = static_cast<Group*>(block);
    // The allocation is raw memory, so each slot is constructed in place here and destroyed by
    // hand in the destructor before the block is freed.
    for (std::int32_t i = 0; i < kMaxGroups; ++i)
        new (&m_groups[i]) Group();
    Group& master = m_groups[0];
    master.id = 0;
    std::strcpy(master.name, "master");
    master.parent = -1;
    m_count = 1;
}

GroupManager::~GroupManager()
{
    ScopedLock lock(&m_lock);
    if (m_groups) {
        for (std::int32_t i = 0; i < kMaxGroups; ++i)
            m_groups[i].~Group();
        TympFree(m_groups);
    }
    m_groups = nullptr;
    m_count = 0;
}

bool GroupManager::Valid(std::int32_t index) const
{
    return index >= 0 && index < m_count && m_groups[index].id != -1;
}

float GroupManager::FadeValue(const Group& g)
{
    // The negated comparison also sends NaN times to the target, and a duration of 0 arrives there
    // at once. From 1.0 to 0.0 over 2.0, an elapsed 0.5 gives 0.75.
    if (!(g.fadeElapsed < g.fadeDuration))
        return g.fadeTarget;
    if (g.fadeDuration > 0.0f)
        return g.fadeStart + (g.fadeTarget - g.fadeStart) * g.fadeElapsed / g.fadeDuration;
    return g.fadeStart;
}

void GroupManager::StartFade(Group& g, float target, float fadeTime)
{
    // Must come first, since it reads the fade fields that the next lines overwrite. Starting from
    // the current value avoids a jump when a running fade is interrupted.
    g.fadeStart = FadeValue(g);
    g.fadeTarget = target;
    g.fadeElapsed = 0.0f;
    g.fadeDuration = fadeTime;
    g.fadeDone = false;
}

void GroupManager::SetVolumeLocked(Group& g, float volume, float fadeTime)
{
    // NaN would pass both limits and reach the mixer: it counts as 1.0.
    if (std::isnan(volume))
        volume = 1.0f;
    volume = volume < 0.0f ? 0.0f : (volume > 2.0f ? 2.0f : volume);
    // Stored even while the group is disabled: the fade then aims at 0, and enabling the group
    // later fades to this volume.
    g.volume = volume;
    StartFade(g, g.enabled ? volume : 0.0f, fadeTime);
}

void GroupManager::SetEnabledLocked(Group& g, bool enabled, float fadeTime)
{
    // Only a change of state starts a fade, so repeating a call does not restart one that is
    // running.
    if (g.enabled && !enabled)
        StartFade(g, 0.0f, fadeTime);
    else if (!g.enabled && enabled)
        StartFade(g, g.volume, fadeTime);
    g.enabled = enabled;
}

std::int32_t GroupManager::AddGroup(const GroupDesc& desc)
{
    ScopedLock lock(&m_lock);
    // The parent must already exist, so -1 is refused and no second root can be added.
    if (!desc.name || m_count == 0 || !Valid(desc.parent))
        return -1;
    std::int32_t index = m_count;
    // The lowest free slot is reused; otherwise the group goes to the end, where 500 is the last
    // index of the 501 slots.
    for (std::int32_t i = 0; i < m_count; ++i) {
        if (m_groups[i].id == -1) {
            index = i;
            break;
        }
    }
    if (index > 500)
        return -1;
    Group& g = m_groups[index];
    g = Group();
    g.id = index;
    std::strncpy(g.name, desc.name, 31);
    g.name[31] = '\0';
    g.parent = desc.parent;
    if (index == m_count)
        ++m_count;
    // A fade time of 0 puts the new group at its target from the start: its volume, or 0 when it
    // is disabled.
    SetVolumeLocked(g, desc.volume, 0.0f);
    SetEnabledLocked(g, desc.enabled != 0, 0.0f);
    return index;
}

// Applies only the volume and the enabled state; the name and parent in the description are
// ignored.
bool GroupManager::SetGroup(std::int32_t index, const GroupDesc& desc)
{
    ScopedLock lock(&m_lock);
    if (!Valid(index))
        return false;
    SetEnabledLocked(m_groups[index], desc.enabled != 0, 0.0f);
    SetVolumeLocked(m_groups[index], desc.volume, 0.0f);
    return true;
}

std::int32_t GroupManager::GetGroupIndex(const char* name)
{
    if (!name)
        return -1;
    ScopedLock lock(&m_lock);
    // AddGroup keeps 31 characters and the comparison stops there too, so a longer name still
    // finds its group. Case is ignored, and the lowest index wins among equal names.
    for (std::int32_t i = 0; i < m_count; ++i)
        if (m_groups[i].id != -1 && strncasecmp(m_groups[i].name, name, 31) == 0)
            return i;
    return -1;
}

bool GroupManager::GetGroupName(std::int32_t index, char* buffer, std::uint32_t size)
{
    ScopedLock lock(&m_lock);
    // The terminator counts, so "master" needs 7 bytes; a smaller buffer is left unchanged.
    if (!Valid(index) || !buffer || std::strlen(m_groups[index].name) + 1 > size)
        return false;
    std::strncpy(buffer, m_groups[index].name, size);
    return true;
}

bool GroupManager::IsGroupValid(std::int32_t index)
{
    ScopedLock lock(&m_lock);
    return Valid(index);
}

bool GroupManager::IsGroupEnabled(std::int32_t index)
{
    ScopedLock lock(&m_lock);
    return Valid(index) && m_groups[index].enabled;
}

float GroupManager::GetGroupVolume(std::int32_t index)
{
    ScopedLock lock(&m_lock);
    return Valid(index) ? m_groups[index].volume : 0.0f;
}

bool GroupManager::SetGroupVolume(std::int32_t index, float volume, float fadeTime)
{
    ScopedLock lock(&m_lock);
    if (!Valid(index))
        return false;
    SetVolumeLocked(m_groups[index], volume, fadeTime);
    return true;
}

bool GroupManager::SetGroupEnabled(std::int32_t index, bool enabled, float fadeTime)
{
    ScopedLock lock(&m_lock);
    if (!Valid(index))
        return false;
    SetEnabledLocked(m_groups[index], enabled, fadeTime);
    return true;
}

bool GroupManager::IsInGroup(std::int32_t index, std::int32_t ancestor)
{
    ScopedLock lock(&m_lock);
    if (index < 0 || index >= m_count)
        return false;
    // Parents always precede their children, so the walk ends; the bound only
    // guards against a damaged chain.
    for (std::int32_t steps = 0; index >= 0 && index < m_count && steps <= kMaxGroups; ++steps) {
        // Tested before moving up, so a group counts as being in itself.
        if (index == ancestor)
            return true;
        index = m_groups[index].parent;
    }
    return false;
}

float GroupManager::EffectiveLocked(std::int32_t index) const
{
    if (index < 0 || index >= m_count)
        return 1.0f;
    // With fades of 0.5, 0.8 for the parent and 1.0 for the master, the product is 0.4. Two fades
    // of 2.0 would give 4.0 and are capped at 2.0. An index out of range yields the neutral 1.0.
    float product = FadeValue(m_groups[index]);
    index = m_groups[index].parent;
    for (std::int32_t steps = 0; index >= 0 && index < m_count && steps <= kMaxGroups; ++steps) {
        product *= FadeValue(m_groups[index]);
        index = m_groups[index].parent;
    }
    return product > 2.0f ? 2.0f : product;
}

float GroupManager::GetEffectiveVolume(std::int32_t index)
{
    ScopedLock lock(&m_lock);
    return EffectiveLocked(index);
}

void GroupManager::Update(float dt)
{
    ScopedLock lock(&m_lock);
    for (std::int32_t i = 0; i < m_count; ++i) {
        Group& g = m_groups[i];
        if (g.id == -1)
            continue;
        if (g.fadeElapsed < g.fadeDuration)
            g.fadeElapsed += dt;
        else
            g.fadeDone = true;
    }
    // A second pass, because each product reads the fades of the parents: all of them must have
    // advanced first.
    for (std::int32_t i = 0; i < m_count; ++i)
        if (m_groups[i].id != -1)
            m_groups[i].effectiveVolume = EffectiveLocked(i);
}

std::int32_t GroupManager::GetGroupCount()
{
    ScopedLock lock(&m_lock);
    return m_count;
}
}
