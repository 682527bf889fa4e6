#pragma once

#include <cstdint>
#include <vector>

class SceneEntity;
class RecordReader;

namespace Structs {
class SoundScript;
}

// The lip-sync script of a voice sound: timed switches of the speaking
// character's lip-sync animation, read once from the sound's script resource
// and run by SoundScriptInstance while the sound plays.
//
// Resource (little-endian): an ignored word, an ignored string (32-bit
// length and bytes), the entry count, then per entry its time in
// milliseconds and one record whose type word decides its kind. A record of
// an unknown type stays null and is not read: the next entry begins where it
// began.
class SoundScript
{
public:
    // The longest ignored string kept while reading.
    static constexpr std::int32_t kMaxNameBytes = 256;
    // Sound scripts switch with this transition time (ms).
    static constexpr std::int32_t kLipSyncTransitionMs = 132;

    // An empty script (count 0).
    SoundScript() = default;
    // Reads the resource with that index; a resource that does not open, is
    // empty or is damaged leaves the script empty.
    explicit SoundScript(std::int32_t fileIndex);
    virtual ~SoundScript();
    SoundScript(const SoundScript&) = delete;
    SoundScript& operator=(const SoundScript&) = delete;

    // Replaces the entries by the resource at the reader's position. A
    // damaged resource (a count the bytes cannot hold, a read past its end)
    // leaves the script empty, logs one line and answers false.
    bool Read(RecordReader& in);

    // The record of the stream's next type word: a lip-sync switch for type
    // 0, read; null for any other type, with nothing read.
    static Structs::SoundScript* CreateRecord(RecordReader& in);

    // Performs entry index on the target: only a lip-sync switch, and only on
    // a character or vehicle.
    void Apply(std::int32_t index, SceneEntity* target) const;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_times.size()); }
    std::int32_t GetTime(std::int32_t index) const;
    // Null for an entry of an unknown type or an index outside the script.
    const Structs::SoundScript* GetRecord(std::int32_t index) const;

private:
    void Clear();

    std::vector<Structs::SoundScript*> m_records;
    std::vector<std::int32_t> m_times;
};
