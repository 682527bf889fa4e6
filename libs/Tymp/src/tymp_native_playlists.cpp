/*
 * Decides which element of a playlist plays next. NativePlaylistsManager finds the playlist by
 * index; the playlist chooses a group by its group mode, and the group hands back an element
 * number, in list order or by weighted chance, which the playlist looks up in its own element
 * list. Groups and playlists count passes down and stop at zero, and saved copies of the counters
 * and positions serve UndoLastPick. Records have to arrive as playlist, then its groups, then
 * their elements, because each refers to the one before; a record that doesn't fit clears m_valid.
 */
#include "tymp_native_playlists.h"

#include "tymp_new.h"

#include <atomic>
#include <limits>

namespace tymp {
namespace {
// The copy constructor of NativePlaylistsManager seeds its own generator from this value.
std::atomic<std::uint32_t> g_seed{1};

// Pass and pick counts from the file that are negative never run out; counting
// them down stops at the lowest value instead of wrapping into a positive count.
std::int32_t CountDown(std::int32_t count)
{
    return count == std::numeric_limits<std::int32_t>::min() ? count : count - 1;
}
}

void NativeRandom::SetSeed(std::uint32_t seed)
{
    g_seed.store(seed);
}

std::uint32_t NativeRandom::GetSeed()
{
    return g_seed.load();
}

SegmentGroup::SegmentGroup(std::int32_t kind, std::int32_t passes, std::int32_t picks)
    : m_kind(kind), m_initialPasses(passes), m_passes(passes), m_savedPasses(passes), m_initialPicks(picks),
      m_picks(picks), m_savedPicks(picks)
{
}

// Copies the initial counts as well as the running ones, so a later Reset goes back to the other
// group's limits. Positions, candidates and history are left to the derived classes.
void SegmentGroup::CopyBaseFrom(const SegmentGroup& other)
{
    m_valid = other.m_valid;
    m_kind = other.m_kind;
    m_initialPasses = other.m_initialPasses;
    m_passes = other.m_passes;
    m_savedPasses = other.m_savedPasses;
    m_initialPicks = other.m_initialPicks;
    m_picks = other.m_picks;
    m_savedPicks = other.m_savedPicks;
}

// --- sequential groups ---

std::int32_t SequentialGroup::GetNext()
{
    // The -1 tells NativePlaylist::Next that this group has nothing to give, so that it tries
    // another group.
    if (m_picks == 0 || m_passes == 0 || m_elements.empty())
        return -1;
    const std::int32_t at = m_position;
    m_savedPicks = m_picks;
    m_previousPosition = m_position;
    ++m_position;
    m_picks = CountDown(m_picks);
    // Reaching the end of the list spends a pass. Elements 4, 5, 6 with two passes and unlimited
    // picks give 4, 5, 6, 4, 5, 6 and then -1.
    if (m_position >= std::int32_t(m_elements.size())) {
        m_savedPasses = m_passes;
        m_passes = CountDown(m_passes);
        m_position = 0;
    }
    return m_elements[std::size_t(at)];
}

// With always set, the element at the position is returned even when the counts are spent;
// NativePlaylist::PeekNext asks this way for the group that follows the current one.
std::int32_t SequentialGroup::Peek(bool always)
{
    if (m_elements.empty() || m_position >= std::int32_t(m_elements.size()))
        return -1;
    if (!always && (m_picks == 0 || m_passes == 0))
        return -1;
    return m_elements[std::size_t(m_position)];
}

// A kept pick count spans several passes of the playlist. With three elements, one pass and five
// picks, the group gives three elements in the playlist's first pass and two in its second,
// because NativePlaylist::Next resets with keepPicks set. NativePlaylist::Reset hands back the
// full count.
void SequentialGroup::Reset(bool keepPicks)
{
    m_savedPasses = m_passes;
    m_passes = m_initialPasses;
    if (!keepPicks) {
        m_savedPicks = m_picks;
        m_picks = m_initialPicks;
    }
    m_previousPosition = m_position;
    m_position = 0;
}

void SequentialGroup::Undo()
{
    m_passes = m_savedPasses;
    m_picks = m_savedPicks;
    m_position = m_previousPosition;
}

void SequentialGroup::GetState(SegmentGroupState& s) const
{
    s.passes = m_passes;
    s.picks = m_picks;
    s.position = m_position;
    s.savedPasses = m_savedPasses;
    s.savedPicks = m_savedPicks;
    s.previousPosition = m_previousPosition;
}

void SequentialGroup::SetState(const SegmentGroupState& s)
{
    m_passes = s.passes;
    m_picks = s.picks;
    m_savedPasses = s.savedPasses;
    m_savedPicks = s.savedPicks;
    // Positions outside this group's list start it over.
    const std::int32_t size = std::int32_t(m_elements.size());
    // GetNext indexes the list with m_position without an upper check, so this test is what keeps
    // it in bounds.
    m_position = s.position >= 0 && s.position < size ? s.position : 0;
    m_previousPosition = s.previousPosition >= 0 && s.previousPosition < size ? s.previousPosition : 0;
}

// Takes over counts and position but not the element list, so it suits groups that already hold
// the same elements.
void SequentialGroup::CopyFrom(const SegmentGroup& other)
{
    SegmentGroupState state;
    other.GetState(state);
    CopyBaseFrom(other);
    SetState(state);
}

bool SequentialGroup::AddElement(std::int32_t element, std::int32_t)
{
    m_elements.push_back(element);
    return true;
}

SegmentGroup* SequentialGroup::Clone(NativeRandom*) const
{
    SequentialGroup* copy = TympNew<SequentialGroup>("NativePlaylist", m_initialPasses, m_initialPicks);
    if (!copy)
        return nullptr;
    // Replaces the initial counts given to the constructor with the running ones, so the copy goes
    // on from the same place in the list. RandomGroup::Clone instead starts a new round with a
    // pick of its own.
    copy->CopyBaseFrom(*this);
    copy->m_elements = m_elements;
    copy->m_position = m_position;
    copy->m_previousPosition = m_previousPosition;
    return copy;
}

// --- random groups ---

RandomGroup::RandomGroup(std::int32_t kind, std::int32_t passes, std::int32_t picks, std::int32_t depth,
                         NativeRandom* random)
    : SegmentGroup(kind, passes, picks), m_depth(depth < 0 ? 0 : depth), m_rawDepth(depth), m_random(random)
{
}

// Returns an index into m_candidates, not an element number, and -1 if there is nothing to choose
// from. The result holds only until the candidates change.
std::int32_t RandomGroup::Choose()
{
    if (m_candidates.empty() || !m_random)
        return -1;
    // Candidates that weigh nothing in total are picked evenly.
    if (m_totalWeight <= 0)
        return std::int32_t(m_random->Next() % std::int32_t(m_candidates.size()));
    // The first candidate whose running sum exceeds r wins. Weights 1, 3, 2 give sums 1, 4, 6, so
    // r = 3 picks index 1 and r = 4 picks index 2. A zero weight adds nothing to the sum and is
    // passed over.
    const std::int64_t r = m_random->Next() % m_totalWeight;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        sum += m_candidates[i].second;
        if (sum > r)
            return std::int32_t(i);
    }
    return std::int32_t(m_candidates.size()) - 1;
}

// The history must not be empty. Its front is the element picked longest ago, and its weight
// counts again once it is back among the candidates.
void RandomGroup::ReturnOldest()
{
    m_candidates.push_back(m_history.front());
    m_totalWeight += m_history.front().second;
    m_history.pop_front();
}

// Hands out the pick drawn earlier and draws the following one before returning, which is how Peek
// can name the next element without drawing.
std::int32_t RandomGroup::GetNext()
{
    if (m_picks == 0 || m_passes == 0 || m_currentPick < 0 || m_currentPick >= std::int32_t(m_candidates.size()))
        return -1;
    const std::int32_t result = m_candidates[std::size_t(m_currentPick)].first;
    if (m_depth >= 1) {
        const auto taken = m_candidates[std::size_t(m_currentPick)];
        m_history.push_back(taken);
        m_totalWeight -= taken.second;
        // Filling the gap with the last candidate avoids shifting the rest, but it changes their
        // order, so indices taken before this point no longer hold.
        m_candidates[std::size_t(m_currentPick)] = m_candidates.back();
        m_candidates.pop_back();
        // With a depth of 2, the third pick makes the history three long and the first element
        // returns, so at least two other picks lie between two plays of the same element.
        m_returned = std::int32_t(m_history.size()) > m_depth;
        if (m_returned)
            ReturnOldest();
    }
    m_savedPicks = m_picks;
    m_picks = CountDown(m_picks);
    m_savedPicksLeft = m_picksLeft;
    m_picksLeft = CountDown(m_picksLeft);
    // A random group has no end of list, so a pass is counted as that many picks as elements were
    // added. While passes remain, the count starts afresh.
    if (m_picksLeft == 0) {
        m_savedPasses = m_passes;
        m_passes = CountDown(m_passes);
        if (m_passes != 0)
            m_picksLeft = m_elementCount;
    }
    m_savedPick = m_currentPick;
    // Drawn only after the taken candidate has left the list, as the pick is an index into the
    // list as it now stands.
    m_currentPick = Choose();
    return result;
}

std::int32_t RandomGroup::Peek(bool)
{
    if (m_currentPick < 0 || m_currentPick >= std::int32_t(m_candidates.size()))
        return -1;
    return m_candidates[std::size_t(m_currentPick)].first;
}

void RandomGroup::Reset(bool keepPicks)
{
    // The history goes back first, so that the new pick below is drawn from the full set of
    // elements.
    while (!m_history.empty())
        ReturnOldest();
    m_savedPicksLeft = m_picksLeft;
    m_picksLeft = m_elementCount;
    m_savedPick = m_currentPick;
    m_savedPasses = m_passes;
    m_passes = m_initialPasses;
    m_currentPick = Choose();
    if (!keepPicks) {
        m_savedPicks = m_picks;
        m_picks = m_initialPicks;
    }
}

void RandomGroup::Undo()
{
    m_passes = m_savedPasses;
    m_picks = m_savedPicks;
    m_currentPick = m_savedPick;
    m_picksLeft = m_savedPicksLeft;
    // Without a depth a pick stays among the candidates, so there is nothing to move back.
    if (m_depth < 1 || m_history.empty())
        return;
    if (m_returned && !m_candidates.empty()) {
        const auto returned = m_candidates.back();
        m_candidates.pop_back();
        m_totalWeight -= returned.second;
        m_candidates.push_back(m_history.back());
        m_totalWeight += m_history.back().second;
        m_history.pop_back();
        m_history.push_back(returned);
    } else {
        m_candidates.push_back(m_history.back());
        m_totalWeight += m_history.back().second;
        m_history.pop_back();
    }
    // The saved pick indexed the candidates as they stood before the pick.
    if (m_currentPick >= std::int32_t(m_candidates.size()))
        m_currentPick = Choose();
}

void RandomGroup::GetState(SegmentGroupState& s) const
{
    s.passes = m_passes;
    s.picks = m_picks;
    s.currentPick = m_currentPick;
    s.totalWeight = std::int32_t(m_totalWeight);
    s.picksLeft = m_picksLeft;
    s.savedPasses = m_savedPasses;
    s.savedPicks = m_savedPicks;
    s.savedPick = m_savedPick;
    s.savedPicksLeft = m_savedPicksLeft;
    s.candidates = m_candidates;
    s.history.assign(m_history.begin(), m_history.end());
}

void RandomGroup::SetState(const SegmentGroupState& s)
{
    m_passes = s.passes;
    m_picks = s.picks;
    m_picksLeft = s.picksLeft;
    m_savedPasses = s.savedPasses;
    m_savedPicks = s.savedPicks;
    m_savedPicksLeft = s.savedPicksLeft;
    m_candidates = s.candidates;
    m_history.assign(s.history.begin(), s.history.end());
    // Summed afresh from the candidates instead of read from s.totalWeight, which GetState narrows
    // to 32 bits.
    m_totalWeight = 0;
    for (const auto& c : m_candidates)
        m_totalWeight += c.second;
    const std::int32_t size = std::int32_t(m_candidates.size());
    // A pick of -1 is kept, as it means nothing was left to choose; one past the end is drawn
    // again. Choose needs the candidates and their total, so both are set before this.
    m_currentPick = s.currentPick < size ? s.currentPick : Choose();
    m_savedPick = s.savedPick < size ? s.savedPick : -1;
}

void RandomGroup::CopyFrom(const SegmentGroup& other)
{
    // Snapshots copy the no-repeat history too, so that going back to one
    // reproduces the same picks.
    SegmentGroupState state;
    other.GetState(state);
    CopyBaseFrom(other);
    SetState(state);
}

// A negative weight is refused because the running sum in Choose relies on weights that don't
// lower it. No pick is drawn here; Reset and Clone draw one once the list is filled.
bool RandomGroup::AddElement(std::int32_t element, std::int32_t weight)
{
    if (weight < 0)
        return false;
    m_candidates.push_back({element, weight});
    m_totalWeight += weight;
    ++m_elementCount;
    m_picksLeft = m_elementCount;
    // A depth given as -1 grows with the group: with four elements m_depth is 4, the history can
    // hold them all, and none comes again until Reset returns them.
    if (m_rawDepth == -1)
        ++m_depth;
    return true;
}

SegmentGroup* RandomGroup::Clone(NativeRandom* random) const
{
    RandomGroup* copy = TympNew<RandomGroup>("RandomGroup", m_kind, m_initialPasses, m_initialPicks, m_rawDepth, random);
    if (!copy)
        return nullptr;
    copy->CopyBaseFrom(*this);
    copy->m_candidates = m_candidates;
    copy->m_elementCount = std::int32_t(m_candidates.size());
    copy->m_picksLeft = copy->m_elementCount;
    copy->m_savedPicksLeft = copy->m_elementCount;
    // The constructor turns a raw depth of -1 into 0, so the depth that AddElement has built up
    // must be carried over.
    copy->m_depth = m_depth;
    copy->m_totalWeight = m_totalWeight;
    copy->m_returned = m_returned;
    copy->m_savedPick = -1;
    // Drawn from the generator passed in, and only now that the candidates and their total weight
    // are in place.
    copy->m_currentPick = copy->Choose();
    return copy;
}

// --- playlists ---

NativePlaylist::NativePlaylist(const NativePlaylistRecord& record)
    : m_groupMode(record.groupMode), m_passCount(record.passCount), m_passesLeft(record.passCount),
      m_savedPassesLeft(record.passCount)
{
}

// Copies the elements by value and clones the groups, so the two playlists share no group. The
// clones draw from the given generator. A group that fails to clone is left out and the copy
// becomes invalid.
NativePlaylist::NativePlaylist(const NativePlaylist& other, NativeRandom* random)
    : m_valid(other.m_valid), m_groupMode(other.m_groupMode), m_passCount(other.m_passCount),
      m_currentGroup(other.m_currentGroup), m_currentElement(other.m_currentElement),
      m_passesLeft(other.m_passesLeft), m_savedGroup(other.m_savedGroup), m_savedElement(other.m_savedElement),
      m_savedPassesLeft(other.m_savedPassesLeft), m_elements(other.m_elements)
{
    for (SegmentGroup* group : other.m_groups) {
        SegmentGroup* copy = group->Clone(random);
        if (!copy) {
            m_valid = false;
            continue;
        }
        m_groups.push_back(copy);
    }
}

NativePlaylist::~NativePlaylist()
{
    // The playlist owns its groups, whether they came from AddGroup or from cloning.
    for (SegmentGroup* group : m_groups)
        TympDelete(group);
}

// Kind 0 gives a sequential group and any other kind a random one. A group's number is its place
// in the order of these calls, and element records refer to it by that number.
void NativePlaylist::AddGroup(const NativeGroupRecord& record, NativeRandom* random)
{
    SegmentGroup* group;
    if (record.kind == 0)
        group = TympNew<SequentialGroup>("AddGroup", record.passCount, record.pickCount);
    else
        group = TympNew<RandomGroup>("AddGroup", record.kind, record.passCount, record.pickCount, record.depth, random);
    if (!group) {
        m_valid = false;
        return;
    }
    m_groups.push_back(group);
}

void NativePlaylist::AddPlaylistElement(const NativeElementRecord& record)
{
    // An element's number is its order among the playlist's elements, and it
    // names a group the playlist already has.
    if (record.element != std::int32_t(m_elements.size()) || record.group < 0 ||
        record.group >= std::int32_t(m_groups.size()) || record.weight < 0) {
        m_valid = false;
        return;
    }
    NativePlaylistElement element;
    element.segment = record.segment;
    element.startAtBeginning = record.startAtBeginning;
    element.playTail = record.playTail;
    element.playCount = record.playCount;
    m_elements.push_back(element);
    // The group receives only the number and weight; Next turns the number it gets back into the
    // element through ElementOrNull.
    SegmentGroup* group = m_groups[std::size_t(record.group)];
    if (!group->AddElement(record.element, record.weight) || !group->IsValid())
        m_valid = false;
}

const NativePlaylistElement* NativePlaylist::ElementOrNull(std::int32_t number) const
{
    if (number < 0 || number >= std::int32_t(m_elements.size()))
        return nullptr;
    return &m_elements[std::size_t(number)];
}

void NativePlaylist::ResetGroups(bool keepPicks)
{
    for (SegmentGroup* group : m_groups)
        group->Reset(keepPicks);
}

// Returns null once the passes are spent or no group has an element to give.
const NativePlaylistElement* NativePlaylist::Next()
{
    const std::int32_t count = std::int32_t(m_groups.size());
    if (m_passesLeft == 0 || count == 0)
        return nullptr;
    if (m_currentGroup < 0 || m_currentGroup >= count)
        m_currentGroup = 0;
    std::int32_t r;
    // Mode 0 plays one group until it has nothing left before moving on. With group A holding a1,
    // a2 and group B holding b1, one pass each and unlimited picks, two playlist passes give a1,
    // a2, b1, a1, a2, b1 and then null.
    if (m_groupMode == 0) {
        r = m_groups[std::size_t(m_currentGroup)]->GetNext();
        if (r == -1) {
            m_savedGroup = m_currentGroup;
            if (++m_currentGroup == count) {
                m_currentGroup = 0;
                m_savedPassesLeft = m_passesLeft;
                m_passesLeft = CountDown(m_passesLeft);
                ResetGroups(true);
            }
            if (m_passesLeft == 0)
                return nullptr;
            r = m_groups[std::size_t(m_currentGroup)]->GetNext();
        }
    } else {
        // Other modes take one element from each group in turn and skip groups that have run out.
        // With A holding a1, a2, a3 and B holding b1, one pass each and unlimited picks, the order
        // is a1, b1, a2, a3.
        r = -1;
        for (std::int32_t attempt = 0; attempt < count; ++attempt) {
            r = m_groups[std::size_t(m_currentGroup)]->GetNext();
            m_savedGroup = m_currentGroup;
            m_currentGroup = (m_currentGroup + 1) % count;
            if (r != -1)
                break;
            // A playlist pass is spent only when every group has been asked in this call and none
            // gave an element. The new pass starts with group 0.
            if (attempt == count - 1) {
                m_savedPassesLeft = m_passesLeft;
                m_passesLeft = CountDown(m_passesLeft);
                ResetGroups(true);
                m_savedGroup = m_currentGroup;
                m_currentGroup = 0;
                if (m_passesLeft != 0) {
                    r = m_groups[0]->GetNext();
                    m_savedGroup = 0;
                    // The remainder keeps the index at 0 when there is just one group.
                    m_currentGroup = 1 % count;
                }
            }
        }
    }
    // Leaves m_currentElement alone, so Current still returns the last element after the playlist
    // has run out.
    if (r < 0)
        return nullptr;
    m_savedElement = m_currentElement;
    m_currentElement = r;
    return ElementOrNull(r);
}

const NativePlaylistElement* NativePlaylist::Current() const
{
    return ElementOrNull(m_currentElement);
}

// Looks an element up without moving the position. Unlike Current, it returns null once the passes
// are spent.
const NativePlaylistElement* NativePlaylist::Element(std::int32_t number) const
{
    return m_passesLeft != 0 ? ElementOrNull(number) : nullptr;
}

// Follows the same group order as Next but changes nothing, so a change to how Next moves between
// groups has to be made here too.
const NativePlaylistElement* NativePlaylist::PeekNext() const
{
    const std::int32_t count = std::int32_t(m_groups.size());
    if (m_passesLeft == 0 || count == 0)
        return nullptr;
    const std::int32_t current = m_currentGroup >= 0 && m_currentGroup < count ? m_currentGroup : 0;
    std::int32_t r;
    if (m_groupMode == 0) {
        r = m_groups[std::size_t(current)]->Peek(false);
        if (r == -1) {
            std::int32_t next = current + 1;
            if (next == count) {
                // Wrapping round would spend the last pass, and Next would then return null. A
                // negative count doesn't run out and goes on to group 0.
                if (m_passesLeft == 1)
                    return nullptr;
                next = 0;
            }
            r = m_groups[std::size_t(next)]->Peek(true);
        }
    } else {
        r = -1;
        for (std::int32_t i = 0; i < count && r == -1; ++i)
            r = m_groups[std::size_t((current + i) % count)]->Peek(false);
        if (r == -1 && m_passesLeft != 1)
            r = m_groups[0]->Peek(false);
    }
    return r < 0 ? nullptr : ElementOrNull(r);
}

void NativePlaylist::Reset()
{
    m_savedGroup = m_currentGroup;
    m_savedElement = m_currentElement;
    m_savedPassesLeft = m_passCount;
    m_currentGroup = 0;
    // Until Next is called, Current returns the first element, if there is one.
    m_currentElement = 0;
    m_passesLeft = m_passCount;
    ResetGroups(false);
}

void NativePlaylist::UndoLastPick()
{
    if (m_savedGroup >= 0 && m_savedGroup < std::int32_t(m_groups.size()))
        m_groups[std::size_t(m_savedGroup)]->Undo();
    m_currentGroup = m_savedGroup;
    m_currentElement = m_savedElement;
    m_passesLeft = m_savedPassesLeft;
}

// Carries a position over between two different playlists. Unlike CopyStateFrom, it leaves m_valid
// and the groups' initial counts as they are, so a later Reset returns to this playlist's own
// limits. Groups without a counterpart in the other playlist are not touched.
void NativePlaylist::TakePositionOf(const NativePlaylist& from)
{
    m_currentGroup = from.m_currentGroup;
    m_currentElement = from.m_currentElement;
    m_passesLeft = from.m_passesLeft;
    m_savedGroup = from.m_savedGroup;
    m_savedElement = from.m_savedElement;
    m_savedPassesLeft = from.m_savedPassesLeft;
    for (std::size_t i = 0; i < m_groups.size() && i < from.m_groups.size(); ++i) {
        // Groups of different kinds have no position in common.
        if ((m_groups[i]->GetKind() == 0) != (from.m_groups[i]->GetKind() == 0))
            continue;
        SegmentGroupState state;
        from.m_groups[i]->GetState(state);
        m_groups[i]->SetState(state);
    }
}

// Restores a state between copies of one playlist: groups are paired by index, and the element
// list and pass limit are not copied.
void NativePlaylist::CopyStateFrom(const NativePlaylist& other)
{
    m_valid = other.m_valid;
    m_currentGroup = other.m_currentGroup;
    m_currentElement = other.m_currentElement;
    m_passesLeft = other.m_passesLeft;
    m_savedGroup = other.m_savedGroup;
    m_savedElement = other.m_savedElement;
    m_savedPassesLeft = other.m_savedPassesLeft;
    for (std::size_t i = 0; i < m_groups.size() && i < other.m_groups.size(); ++i)
        if ((m_groups[i]->GetKind() == 0) == (other.m_groups[i]->GetKind() == 0))
            m_groups[i]->CopyFrom(*other.m_groups[i]);
}

// Checks the segment numbers against a count of segments; with a count of 10, numbers 0 to 9 pass.
// A playlist without elements passes too.
bool NativePlaylist::SegmentsBelow(std::int32_t count) const
{
    for (const NativePlaylistElement& e : m_elements)
        if (e.segment < 0 || e.segment >= count)
            return false;
    return true;
}

// --- manager ---

bool NativePlaylistsManager::SegmentsBelow(std::int32_t count) const
{
    // Slots that hold no playlist are skipped, so they don't make the check fail.
    for (const NativePlaylist* playlist : m_playlists)
        if (playlist && !playlist->SegmentsBelow(count))
            return false;
    return true;
}

// The copied playlists get this manager's own generator, so they don't depend on the other manager
// staying alive.
NativePlaylistsManager::NativePlaylistsManager(const NativePlaylistsManager& other)
    : m_valid(other.m_valid), m_random(NativeRandom::GetSeed())
{
    for (NativePlaylist* playlist : other.m_playlists) {
        NativePlaylist* copy = nullptr;
        if (playlist) {
            copy = TympNew<NativePlaylist>("NativePlaylistsManager", *playlist, &m_random);
            if (!copy || !copy->IsValid())
                m_valid = false;
        }
        // Added even when null, so that each playlist keeps its index.
        m_playlists.push_back(copy);
    }
}

NativePlaylistsManager::~NativePlaylistsManager()
{
    for (NativePlaylist* playlist : m_playlists)
        TympDelete(playlist);
}

NativePlaylist* NativePlaylistsManager::At(std::int32_t index) const
{
    if (index < 0 || index >= std::int32_t(m_playlists.size()))
        return nullptr;
    return m_playlists[std::size_t(index)];
}

// Drops the playlists held so far and makes empty slots for AddPlaylist to fill. Until then At
// returns null for them, and group or element records naming them make the manager invalid.
void NativePlaylistsManager::Init(std::int32_t count)
{
    for (NativePlaylist* playlist : m_playlists)
        TympDelete(playlist);
    m_playlists.clear();
    if (count < 0) {
        m_valid = false;
        return;
    }
    m_playlists.assign(std::size_t(count), nullptr);
}

void NativePlaylistsManager::AddPlaylist(std::int32_t index, const NativePlaylistRecord& record)
{
    if (index < 0 || index >= std::int32_t(m_playlists.size())) {
        m_valid = false;
        return;
    }
    // A second record for the same index replaces the playlist together with its groups and
    // elements.
    TympDelete(m_playlists[std::size_t(index)]);
    m_playlists[std::size_t(index)] = TympNew<NativePlaylist>("AddPlaylist", record);
    if (!m_playlists[std::size_t(index)])
        m_valid = false;
}

void NativePlaylistsManager::AddGroup(const NativeGroupRecord& record)
{
    NativePlaylist* playlist = At(record.playlist);
    if (!playlist) {
        m_valid = false;
        return;
    }
    // Random groups store this pointer, so the playlists must not outlive the manager.
    playlist->AddGroup(record, &m_random);
    // One bad record keeps the manager invalid, even if the records after it are sound.
    m_valid = m_valid && playlist->IsValid();
}

void NativePlaylistsManager::AddPlaylistElement(const NativeElementRecord& record)
{
    NativePlaylist* playlist = At(record.playlist);
    if (!playlist) {
        m_valid = false;
        return;
    }
    playlist->AddPlaylistElement(record);
    m_valid = m_valid && playlist->IsValid();
}

// Only op 0 moves the playlist on; op 1 returns the current element again, and op 2 is the one
// that uses the element number.
const NativePlaylistElement* NativePlaylistsManager::GetElement(std::int32_t index, std::int32_t op,
                                                                std::int32_t element)
{
    NativePlaylist* playlist = At(index);
    if (!playlist)
        return nullptr;
    switch (op) {
    case 0:
        return playlist->Next();
    case 1:
        return playlist->Current();
    case 2:
        return playlist->Element(element);
    default:
        return nullptr;
    }
}

const NativePlaylistElement* NativePlaylistsManager::PeekNextElement(std::int32_t index) const
{
    NativePlaylist* playlist = At(index);
    return playlist ? playlist->PeekNext() : nullptr;
}

void NativePlaylistsManager::ResetPlaylist(std::int32_t index)
{
    if (NativePlaylist* playlist = At(index))
        playlist->Reset();
}

void NativePlaylistsManager::UndoLastPick(std::int32_t index)
{
    if (NativePlaylist* playlist = At(index))
        playlist->UndoLastPick();
}

void NativePlaylistsManager::TransferPlaylistPosition(std::int32_t from, std::int32_t to)
{
    NativePlaylist* source = At(from);
    NativePlaylist* target = At(to);
    // Both playlists must exist and differ; otherwise the call does nothing.
    if (source && target && source != target)
        target->TakePositionOf(*source);
}

// Pairs playlists by index and skips pairs where either is missing. The generator m_random is not
// part of the copied state.
void NativePlaylistsManager::CopyStateFrom(const NativePlaylistsManager& other)
{
    m_valid = other.m_valid;
    for (std::size_t i = 0; i < m_playlists.size() && i < other.m_playlists.size(); ++i)
        if (m_playlists[i] && other.m_playlists[i])
            m_playlists[i]->CopyStateFrom(*other.m_playlists[i]);
}
}
