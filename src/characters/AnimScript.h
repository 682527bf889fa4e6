#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "characters/AnimDope.h"
#include "tymp_emitter_handle.h"

class Character;
class GameObject;
class RecordReader;

// The timed events of one game object's animations, from its dope file: a
// sheet of frame-stamped events per animation index. Update fires every
// event whose frame has been reached. Every script over one dope file shares
// one loaded set, freed with the last script. Main thread only.
class AnimScript
{
public:
    static constexpr std::int32_t kSoundSlots = 5;

    struct AnimDopeSheet
    {
        std::int32_t eventCount = 0;
        std::vector<std::unique_ptr<Structs::AnimDope>> events;
        std::vector<std::int32_t> frames;
    };

    // One loaded dope file. A file that breaks off (a name longer than 255
    // bytes, an event count that cannot fit, an unknown kind, a truncated
    // entry) keeps the sheets read before it with one log line.
    struct AnimDopeSheetSet
    {
        AnimDopeSheetSet(std::int32_t resourceId, GameObject* owner);
        // Reads the entries of a file that runs to the reader's end.
        void Read(RecordReader& in, std::int32_t resourceId);

        std::vector<AnimDopeSheet> sheets;
        std::int32_t sheetCount = 0;
        std::int32_t referenceCount = 0;
        GameObject* owner = nullptr;
    };

    AnimScript(std::int32_t dopeResourceId, GameObject* owner);
    ~AnimScript();
    AnimScript(const AnimScript&) = delete;
    AnimScript& operator=(const AnimScript&) = delete;

    void Update(std::int32_t animationIndex, std::int32_t frame, bool restart);
    // Drops the pending events: the sheet is followed again from its start.
    void Reset();
    void OnDopeEvent(const Structs::AnimDope* event);
    void StopAllSounds();
    // The first slot not in use or no longer playing; -1 when all play.
    std::int32_t FindFreeSoundSlot();
    bool IsSoundPlaying(std::int32_t soundId);
    // The record of the kind at the reader's position, read, with its sounds
    // loaded; null for a kind without a record (nothing is consumed then).
    static std::unique_ptr<Structs::AnimDope> CreateDope(RecordReader& in);

    std::int32_t GetDopeResourceId() const { return m_dopeResourceId; }
    GameObject* GetOwner() const { return m_owner; }
    const AnimDopeSheetSet* GetSet() const { return m_set; }

    static std::map<std::int32_t, AnimDopeSheetSet*> s_AnimDopeSheetSets;

    std::int32_t m_currentAnimation = -1;
    std::int32_t m_lastFrame = -1;
    std::int32_t m_nextEvent = 0;

private:
    // Kind 0's and kind 1's looping play: into a free slot, once per sound.
    tymp::EmitterHandle* TakeLoopSlot(std::int32_t soundId);
    void Fire(const Structs::AnimDopeFire& fire);
    // A humanoid's fire event: its weapon's shoot animation, whose own script fires.
    void StartShootAnimation(Character* character);

    GameObject* m_owner;
    std::int32_t m_dopeResourceId;
    tymp::EmitterHandle m_soundHandles[kSoundSlots];
    std::int32_t m_soundIds[kSoundSlots] = {-1, -1, -1, -1, -1};
    AnimDopeSheetSet* m_set = nullptr;
};
