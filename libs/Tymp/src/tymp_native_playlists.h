/*
 * Declares three levels that together pick the next segment of interactive music. A manager holds
 * playlists, a playlist holds segment groups and a table of elements, and a group yields plain
 * element numbers, in sequence or by weighted random choice. The tables are filled from chunk
 * records through the Add calls, and the copies that get played draw from a random generator of
 * their own. Playlists and the manager can also copy mere state from another of their kind, which
 * the sub-decoder uses to take a snapshot and to go back to it.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace tymp {
// The 15-bit random numbers (0..32767) of the random groups. Every playlists
// manager copy draws from its own generator, seeded from the engine-wide seed
// when the copy is made, so nothing shares the C library's random state.
class NativeRandom {
public:
    explicit NativeRandom(std::uint32_t seed = 1) : m_state(seed) {}
    // One linear congruential step: the state wraps modulo 2^32, which unsigned arithmetic
    // defines, and bits 16 to 30 of it are the result. From seed 1 the state becomes 1103527590
    // and the first number is 16838.
    int Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return int((m_state >> 16) & 0x7FFF);
    }
    // The seed of the generators of playlists copies made from now on.
    static void SetSeed(std::uint32_t seed);
    static std::uint32_t GetSeed();

private:
    std::uint32_t m_state;
};

// Records of the "Plst", "Grps" and "Grpe" chunks.
struct NativePlaylistRecord {
    std::int32_t groupMode = 0;
    std::int32_t passCount = 1;
};
struct NativeGroupRecord {
    std::int32_t playlist = 0;
    std::int32_t unused = 0;
    std::int32_t kind = 0; // 0 sequential, other random
    std::int32_t depth = 0; // -1: the group's element count
    std::int32_t passCount = 0;
    std::int32_t pickCount = 0;
};
struct NativeElementRecord {
    std::int32_t playlist = 0;
    std::int32_t element = 0;
    std::int32_t group = 0;
    std::int32_t segment = 0;
    std::int32_t startAtBeginning = 0;
    std::int32_t playTail = 0;
    std::int32_t playCount = 0;
    std::int32_t weight = 0;
};

// The answer to a pick. A segment of -1 names none, and the sub-decoder's SegmentOf refuses such a
// number.
struct NativePlaylistElement {
    std::int32_t segment = -1;
    std::int32_t continuePosition = 0;
    std::int32_t startAtBeginning = 0;
    std::int32_t playTail = 0;
    std::int32_t playCount = 1;
};

// A group's whole position, as carried from one playlist to another.
struct SegmentGroupState {
    // The live counters stand next to their saved counterparts, so both travel together when a
    // position is carried over.
    std::int32_t passes = 0, picks = 0, savedPasses = 0, savedPicks = 0;
    std::int32_t position = 0, previousPosition = 0; // sequential
    std::int32_t currentPick = -1, totalWeight = 0, picksLeft = 0, savedPick = -1, savedPicksLeft = 0; // random
    std::vector<std::pair<std::int32_t, std::int32_t>> candidates, history;
};

// Common base of both kinds of group, with each counter held three times: initial, live and saved.
// The destructor is virtual because playlists hold their groups through pointers to this base.
class SegmentGroup {
public:
    SegmentGroup(std::int32_t kind, std::int32_t passes, std::int32_t picks);
    virtual ~SegmentGroup() = default;
    virtual std::int32_t GetNext() = 0;
    virtual std::int32_t Peek(bool always) = 0;
    virtual void Reset(bool keepPicks) = 0;
    void CopyBaseFrom(const SegmentGroup& other);
    virtual void Undo() = 0;
    virtual void GetState(SegmentGroupState& state) const = 0;
    virtual void CopyFrom(const SegmentGroup& other) = 0;
    virtual void SetState(const SegmentGroupState& state) = 0;
    virtual bool AddElement(std::int32_t element, std::int32_t weight) = 0;
    // Takes the generator that the copy is to draw from. A random group stores a pointer to its
    // generator, so a copy that kept the old pointer would advance the random sequence of the
    // playlists it came from.
    virtual SegmentGroup* Clone(NativeRandom* random) const = 0;

    bool IsValid() const { return m_valid; }
    std::int32_t GetKind() const { return m_kind; }

protected:
    bool m_valid = true;
    std::int32_t m_kind;
    std::int32_t m_initialPasses, m_passes, m_savedPasses;
    std::int32_t m_initialPicks, m_picks, m_savedPicks;
};

class SequentialGroup : public SegmentGroup {
public:
    // Kind 0 matches the sequential value of NativeGroupRecord::kind.
    SequentialGroup(std::int32_t passes, std::int32_t picks) : SegmentGroup(0, passes, picks) {}
    std::int32_t GetNext() override;
    std::int32_t Peek(bool always) override;
    void Reset(bool keepPicks) override;
    void Undo() override;
    void GetState(SegmentGroupState& state) const override;
    void CopyFrom(const SegmentGroup& other) override;
    void SetState(const SegmentGroupState& state) override;
    bool AddElement(std::int32_t element, std::int32_t weight) override;
    SegmentGroup* Clone(NativeRandom* random) const override;

private:
    // Bare element numbers: unlike the pairs of a random group, they leave no place for the weight
    // that AddElement is given.
    std::vector<std::int32_t> m_elements;
    std::int32_t m_position = 0;
    std::int32_t m_previousPosition = 0;
};

class RandomGroup : public SegmentGroup {
public:
    RandomGroup(std::int32_t kind, std::int32_t passes, std::int32_t picks, std::int32_t depth, NativeRandom* random);
    std::int32_t GetNext() override;
    std::int32_t Peek(bool always) override;
    void Reset(bool keepPicks) override;
    void Undo() override;
    void GetState(SegmentGroupState& state) const override;
    void CopyFrom(const SegmentGroup& other) override;
    void SetState(const SegmentGroupState& state) override;
    bool AddElement(std::int32_t element, std::int32_t weight) override;
    SegmentGroup* Clone(NativeRandom* random) const override;

private:
    std::int32_t Choose();
    void ReturnOldest();

    std::vector<std::pair<std::int32_t, std::int32_t>> m_candidates; // (element, weight)
    std::deque<std::pair<std::int32_t, std::int32_t>> m_history;
    std::int32_t m_elementCount = 0;
    std::int32_t m_depth = 0;
    std::int32_t m_rawDepth = 0;
    std::int32_t m_currentPick = -1;
    // 64 bits wide, so that adding up many 32-bit weights cannot overflow.
    std::int64_t m_totalWeight = 0;
    std::int32_t m_picksLeft = 0;
    std::int32_t m_savedPick = -1;
    std::int32_t m_savedPicksLeft = 0;
    bool m_returned = false;
    // Points at a generator held elsewhere, which must outlive this group; the manager keeps one
    // by value in m_random.
    NativeRandom* m_random;
};

class NativePlaylist {
public:
    NativePlaylist(const NativePlaylistRecord& record);
    // Stands in for the deleted copy constructor, because a copy cannot be made without naming the
    // generator for its random groups.
    NativePlaylist(const NativePlaylist& other, NativeRandom* random);
    ~NativePlaylist();
    // Copying and assigning member by member would leave two playlists pointing at the same groups
    // in m_groups.
    NativePlaylist(const NativePlaylist&) = delete;
    NativePlaylist& operator=(const NativePlaylist&) = delete;

    void AddGroup(const NativeGroupRecord& record, NativeRandom* random);
    void AddPlaylistElement(const NativeElementRecord& record);
    const NativePlaylistElement* Next();
    const NativePlaylistElement* Current() const;
    const NativePlaylistElement* Element(std::int32_t number) const;
    const NativePlaylistElement* PeekNext() const;
    void Reset();
    void UndoLastPick();
    void TakePositionOf(const NativePlaylist& from);
    void CopyStateFrom(const NativePlaylist& other);

    bool IsValid() const { return m_valid; }
    // True when every element plays a segment below count.
    bool SegmentsBelow(std::int32_t count) const;
    std::size_t GetGroupCount() const { return m_groups.size(); }
    std::size_t GetElementCount() const { return m_elements.size(); }

private:
    const NativePlaylistElement* ElementOrNull(std::int32_t number) const;
    void ResetGroups(bool keepPicks);

    bool m_valid = true;
    std::int32_t m_groupMode;
    std::int32_t m_passCount;
    std::int32_t m_currentGroup = 0;
    std::int32_t m_currentElement = 0;
    std::int32_t m_passesLeft;
    std::int32_t m_savedGroup = 0;
    std::int32_t m_savedElement = 0;
    std::int32_t m_savedPassesLeft;
    std::vector<SegmentGroup*> m_groups;
    std::vector<NativePlaylistElement> m_elements;
};

// The playlists of one native music file. The decoder's own manager is built by
// the reader and never played; every cursor plays a deep copy.
class NativePlaylistsManager {
public:
    NativePlaylistsManager() = default;
    // Written out because both the playlist pointers and the generator pointers inside random
    // groups must not be shared with the other manager.
    NativePlaylistsManager(const NativePlaylistsManager& other);
    ~NativePlaylistsManager();
    NativePlaylistsManager& operator=(const NativePlaylistsManager&) = delete;

    // A group record names its playlist, and an element record names both a playlist and a group.
    // The tables are therefore filled from the top down: Init, AddPlaylist, AddGroup,
    // AddPlaylistElement.
    void Init(std::int32_t count);
    void AddPlaylist(std::int32_t index, const NativePlaylistRecord& record);
    void AddGroup(const NativeGroupRecord& record);
    void AddPlaylistElement(const NativeElementRecord& record);
    bool IsValid() const { return m_valid; }
    bool SegmentsBelow(std::int32_t count) const;
    std::int32_t GetPlaylistCount() const { return std::int32_t(m_playlists.size()); }

    // op 0: next element (advances); 1: current; 2: the element numbered element.
    const NativePlaylistElement* GetElement(std::int32_t playlist, std::int32_t op, std::int32_t element = 0);
    const NativePlaylistElement* PeekNextElement(std::int32_t playlist) const;
    void ResetPlaylist(std::int32_t playlist);
    void UndoLastPick(std::int32_t playlist);
    void TransferPlaylistPosition(std::int32_t from, std::int32_t to);
    // Works on playlists that already exist: a snapshot gets its full copy once, when it is
    // constructed, and SaveState and RestoreState then move only the state through this call.
    void CopyStateFrom(const NativePlaylistsManager& other);

private:
    NativePlaylist* At(std::int32_t index) const;

    bool m_valid = true;
    std::vector<NativePlaylist*> m_playlists;
    // In a default-built manager this starts from seed 1, the default argument of NativeRandom.
    NativeRandom m_random;
};
}
