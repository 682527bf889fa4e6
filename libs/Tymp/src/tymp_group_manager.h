#pragma once

#include "tymp_mutex.h"
#include "tymp_records.h"

#include <cstdint>

namespace tymp {
// A volume group: its volume fades on every change, and a disabled group fades
// to silence.
struct Group {
    std::int32_t id = -1; // -1: a free slot
    float volume = 1.0f;
    std::int32_t parent = -1;
    char name[32] = {};
    bool enabled = true;
    float fadeStart = 1.0f;
    float fadeTarget = 1.0f;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    bool fadeDone = false;
    float effectiveVolume = 1.0f;
};

// The engine's volume hierarchy; group 0 is "master", the root. At most 501
// groups exist. The slots are reserved up front and guarded by the manager's own
// lock, the innermost of the engine, so readers on other threads never see a
// group move or change half-way.
class GroupManager {
public:
    static constexpr std::int32_t kMaxGroups = 501;

    GroupManager();
    ~GroupManager();
    GroupManager(const GroupManager&) = delete;
    GroupManager& operator=(const GroupManager&) = delete;

    std::int32_t AddGroup(const GroupDesc& desc);
    bool SetGroup(std::int32_t index, const GroupDesc& desc);
    std::int32_t GetGroupIndex(const char* name);
    bool GetGroupName(std::int32_t index, char* buffer, std::uint32_t size);
    bool IsGroupValid(std::int32_t index);
    bool IsGroupEnabled(std::int32_t index);
    float GetGroupVolume(std::int32_t index);
    bool SetGroupVolume(std::int32_t index, float volume, float fadeTime);
    bool SetGroupEnabled(std::int32_t index, bool enabled, float fadeTime);
    bool IsInGroup(std::int32_t index, std::int32_t ancestor);
    float GetEffectiveVolume(std::int32_t index);
    void Update(float dt);
    std::int32_t GetGroupCount();

private:
    bool Valid(std::int32_t index) const;
    static float FadeValue(const Group& g);
    static void StartFade(Group& g, float target, float fadeTime);
    void SetVolumeLocked(Group& g, float volume, float fadeTime);
    void SetEnabledLocked(Group& g, bool enabled, float fadeTime);
    float EffectiveLocked(std::int32_t index) const;

    Group* m_groups = nullptr;
    std::int32_t m_count = 0;
    Mutex m_lock;
};
}
