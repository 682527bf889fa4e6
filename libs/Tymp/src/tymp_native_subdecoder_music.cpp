// The interactive-music half of TympNativeSubDecoder: which segment follows,
// when a requested state takes over, and how the outgoing and incoming segments
// overlap and fade.
#include "tymp_native_subdecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tymp {
namespace {
// Gains are fixed-point numbers with this value as full volume.
constexpr std::int32_t cFullGain = 1 << 30;

// No frames left means no fade, so the zero gain isn't silence: MoveMainToTransition takes such a
// slot to be at full gain.
void ClearFade(NativeSegmentSlot& slot)
{
    slot.delay = slot.fadeLength = slot.fadeFramesLeft = slot.gainStep = slot.gain = 0;
}

// Cues are any 32-bit frame numbers the file holds: a transition point made of
// two of them is kept within 32 bits (a negative one schedules nothing).
std::int32_t CueDifference(std::int32_t later, std::int32_t earlier)
{
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(later) - earlier, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
}

std::int32_t TympNativeSubDecoder::SaturatingFloatToInt(float value)
{
    // NaN fails both range checks below, and casting it or an out-of-range float to an integer is
    // undefined, so these cases are settled before the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

std::int32_t TympNativeSubDecoder::SecondsToFrames(float seconds) const
{
    return SaturatingFloatToInt(float(m_format.sampleRate) * seconds);
}

const NativeTransitionRule* TympNativeSubDecoder::RuleAt(std::int32_t index) const
{
    if (!m_containers || index < 0 || std::size_t(index) >= m_containers->rules.size())
        return nullptr;
    return &m_containers->rules[std::size_t(index)];
}

// An index past the list gives the last cue, and a segment without cues gives 0: with cues 0, 4800
// and 96000, index 5 gives 96000. StartMainSegment takes cue 0 as the start when playing from the
// beginning, cue 1 as the entry and cue 2 as the end frame.
std::int32_t TympNativeSubDecoder::CueOf(std::int32_t segment, std::int32_t index) const
{
    if (!m_containers || segment < 0 || std::size_t(segment) >= m_containers->cues.size())
        return 0;
    const std::vector<std::int32_t>& cues = m_containers->cues[std::size_t(segment)];
    return std::size_t(index) < cues.size() ? cues[std::size_t(index)] : (cues.empty() ? 0 : cues.back());
}

std::int32_t TympNativeSubDecoder::LastCueOf(std::int32_t segment) const
{
    if (!m_containers || segment < 0 || std::size_t(segment) >= m_containers->cues.size() ||
        m_containers->cues[std::size_t(segment)].empty())
        return 0;
    return m_containers->cues[std::size_t(segment)].back();
}

// With no state yet, any target is allowed. Otherwise the table must have a cell with a rule for
// the pair; SetState relies on these bounds checks when it indexes the table.
bool TympNativeSubDecoder::IsTransitionAllowed(std::int32_t from, std::int32_t to) const
{
    if (from < 0)
        return true;
    if (to < 0 || !m_containers || std::size_t(from) >= m_containers->transitions.size())
        return false;
    const std::vector<NativeTransition>& row = m_containers->transitions[std::size_t(from)];
    return std::size_t(to) < row.size() && row[std::size_t(to)].rule >= 0;
}

// Records the wanted state, then either switches at once or leaves the switch pending. A
// transition that isn't allowed returns before anything changes, so an earlier request stands.
void TympNativeSubDecoder::SetState(std::int32_t state)
{
    const NativeTransition* cell = nullptr;
    if (music.currentState >= 0) {
        if (!IsTransitionAllowed(music.currentState, state))
            return;
        cell = &m_containers->transitions[std::size_t(music.currentState)][std::size_t(state)];
    }
    music.nextState = state;
    music.transitionPending = 0;
    // Without a current state there is no table cell, and the rule and restart flag keep their
    // values.
    if (cell) {
        music.nextRule = cell->rule;
        music.restartPlaylist = cell->restart != 0;
    }
    music.nextPlaylist = m_containers && state >= 0 && std::size_t(state) < m_containers->states.size()
                             ? m_containers->states[std::size_t(state)]
                             : -1;
    if (music.nextRule >= 0) {
        music.transitionPending = 1;
        ScheduleTransition(music.nextRule);
    } else {
        ApplyTransition();
    }
}

void TympNativeSubDecoder::ScheduleTransition(std::int32_t ruleIndex)
{
    const NativeTransitionRule* rule = RuleAt(ruleIndex);
    if (!rule || rule->synchronisation == 0) {
        ApplyTransition();
        return;
    }
    // Only peeks, because the element is picked later, when ApplyTransition runs.
    const NativePlaylistElement* next = m_playlists ? m_playlists->PeekNextElement(music.nextPlaylist) : nullptr;
    if (!next) {
        ApplyTransition();
        return;
    }
    // Places the switch so that the next segment's entry cue falls on the current one's cue 2:
    // with cue 2 at 96000 and an entry at 4800, the point is 91200.
    transitionPoint = CueDifference(CueOf(mainSlot.segment, 2), next->startAtBeginning ? CueOf(next->segment, 1) : 0);
}

// Makes the requested state current: picks a segment, shifts the slots, starts the main one and
// then updates the history. A transitionHandler replaces all of this, history included. A first
// state, or the same state again, simply takes the playlist's next element without a rule.
void TympNativeSubDecoder::ApplyTransition()
{
    if (transitionHandler) {
        transitionHandler(*this);
        return;
    }
    const NativeTransitionRule* rule = nullptr;
    NativePlaylistElement incoming;
    incoming.segment = -1;
    if (music.nextState == music.currentState || music.currentState < 0) {
        const NativePlaylistElement* e = m_playlists ? m_playlists->GetElement(music.nextPlaylist, 0) : nullptr;
        if (e)
            incoming = *e;
    } else {
        rule = RuleAt(music.nextRule);
        incoming = ChooseTransitionSegment(rule);
        music.transitionPending = 0;
    }
    // An element naming a segment outside the table ends the music like an empty playlist.
    if (incoming.segment >= 0 && (!m_containers || std::size_t(incoming.segment) >= m_containers->segments.size()))
        incoming.segment = -1;
    if (incoming.segment == -1) {
        StartMainSegment(rule, incoming);
    } else {
        // The count decides what survives: at 1 the new segment takes over the main slot in place,
        // at 2 the old main segment plays on in the transition slot, and at 3 both older segments
        // move down one slot.
        if (NeedsOverlap(rule, incoming) && activeSlots < 3)
            ++activeSlots;
        if (activeSlots == 3) {
            // The older segment moves first, since moving the main one overwrites the transition
            // slot.
            MoveTransitionToFadeOut(rule);
            MoveMainToTransition(rule);
        } else if (activeSlots == 2) {
            MoveMainToTransition(rule);
        }
        StartMainSegment(rule, incoming);
        // The new segment's block is read afresh from its start position.
        mainSlot.refill = 1;
        transitionPoint = -1;
        // On the last play the follower's start is scheduled now. If it starts at its beginning,
        // its entry cue is lined up with cue 2 of this segment; if this segment just has a tail to
        // play, the point is cue 2 itself.
        if (mainSlot.playsLeft == 1) {
            const NativePlaylistElement* next =
                m_playlists ? m_playlists->PeekNextElement(music.nextPlaylist) : nullptr;
            if (next && next->startAtBeginning)
                transitionPoint = CueDifference(CueOf(mainSlot.segment, 2), CueOf(next->segment, 1));
            else if (next && incoming.playTail)
                transitionPoint = CueOf(mainSlot.segment, 2);
        }
    }
    // The previous values must be saved before the current ones are replaced, as the next
    // transition may go back to them.
    music.previousState = music.currentState;
    music.currentState = music.nextState;
    music.previousPlaylist = music.currentPlaylist;
    music.currentPlaylist = music.nextPlaylist;
    music.previous = music.current;
    music.current = incoming;
    music.currentRule = music.nextRule;
    PublishState();
}

// A segment that continues a position counts as still coming in while it is quieter than the
// outgoing one. A segment played from its beginning counts until it reaches its entry cue.
bool TympNativeSubDecoder::IsTransitionInProgress() const
{
    if (activeSlots < 2)
        return false;
    if (music.current.continuePosition)
        return music.currentState != music.nextState && mainSlot.gain < transitionSlot.gain;
    return music.current.startAtBeginning && mainSlot.frame < CueOf(mainSlot.segment, 1);
}

NativePlaylistElement TympNativeSubDecoder::ChooseTransitionSegment(const NativeTransitionRule* rule)
{
    bool inProgress = IsTransitionInProgress();
    const NativePlaylistElement* e = nullptr;
    // Continuing hands the old playlist's position to the new one. If the last transition is still
    // under way, it is abandoned: the position comes from the playlist before it, after undoing
    // the last pick if both states used the same playlist, and the slots are swapped so that the
    // outgoing segment is the main one again.
    if (rule && rule->continuePlaylist == 1) {
        if (!inProgress) {
            m_playlists->TransferPlaylistPosition(music.currentPlaylist, music.nextPlaylist);
        } else {
            if (music.currentPlaylist == music.previousPlaylist)
                m_playlists->UndoLastPick(music.previousPlaylist);
            m_playlists->TransferPlaylistPosition(music.previousPlaylist, music.nextPlaylist);
            SwapMainAndTransitionSlots();
        }
        e = m_playlists->GetElement(music.nextPlaylist, 1);
        // Without a fade-out, the other playing slots are dropped at once, and the count falls
        // with each so that it matches what still sounds.
        if (SecondsToFrames(rule->fadeOutLength) <= 0) {
            for (NativeSegmentSlot* slot : {&transitionSlot, &fadeOutSlot}) {
                if (slot->state > 2) {
                    slot->state = 0;
                    activeSlots = std::max(0, activeSlots - 1);
                }
            }
        }
    } else {
        if (music.restartPlaylist) {
            m_playlists->ResetPlaylist(music.nextPlaylist);
            music.restartPlaylist = 0;
        }
        e = m_playlists->GetElement(music.nextPlaylist, 0);
    }
    NativePlaylistElement incoming;
    incoming.segment = -1;
    if (e) {
        incoming = *e;
        if (rule) {
            incoming.continuePosition = rule->continuePlaylist;
            incoming.startAtBeginning = rule->startAtBeginning;
        }
    }
    return incoming;
}

bool TympNativeSubDecoder::NeedsOverlap(const NativeTransitionRule* rule, const NativePlaylistElement& incoming) const
{
    // With nothing playing, the answer is yes so that the caller raises the count from 0 to 1.
    if (activeSlots == 0)
        return true;
    if (rule)
        return rule->synchronisation != 0 || rule->fadeOutLength > 0.0f;
    return music.current.playTail || incoming.startAtBeginning;
}

void TympNativeSubDecoder::StartMainSegment(const NativeTransitionRule* rule, const NativePlaylistElement& incoming)
{
    NativeSegmentSlot& slot = mainSlot;
    // With no segment to start, the slot keeps what it has and goes to state 4 with one play left.
    if (incoming.segment == -1) {
        transitionPoint = -1;
        slot.playCount = slot.playsLeft = 1;
        slot.state = 4;
        return;
    }
    std::int32_t entry = CueOf(incoming.segment, 1);
    std::int32_t base = 0;
    // A continued position changes the segment but keeps the slot's frame, end frame and play
    // counts.
    if (incoming.continuePosition) {
        slot.segment = incoming.segment;
        SetMainSegmentPosition(slot.frame);
        base = slot.frame;
    } else {
        slot.segment = incoming.segment;
        slot.loopStart = incoming.startAtBeginning ? CueOf(incoming.segment, 0) : entry;
        // A negative leadIn sets the first frame directly: -480 starts at frame 480.
        slot.frame = leadIn < 0 ? -leadIn : slot.loopStart;
        slot.endFrame = CueOf(incoming.segment, 2);
        slot.playCount = slot.playsLeft = incoming.playCount;
        slot.playTail = incoming.playTail;
        SetMainSegmentPosition(slot.frame);
        slot.state = 3;
    }
    // If the old segment moved to the transition slot, it took its buffer along and the main slot
    // needs another. A main slot taken over in place keeps the one it has.
    if (slot.blockBuffer < 0 && (m_format.formatTag == 17 || m_format.formatTag == 2))
        slot.blockBuffer = AcquireBlockBuffer();
    if (!rule)
        return;
    std::int32_t fade = SecondsToFrames(rule->fadeInLength);
    if (fade <= 0) {
        ClearFade(slot);
        return;
    }
    std::int64_t delay = 0;
    if (rule->synchronisation == 0) {
        delay = SecondsToFrames(rule->fadeInEnd - rule->fadeInLength);
        base = incoming.continuePosition ? slot.frame : (incoming.startAtBeginning ? 0 : entry);
    } else if (rule->synchronisation == 6 && !incoming.continuePosition) {
        // Times the fade against the entry cue. With entry 4800, fadeInEnd 0, a fade of 2400
        // frames, a start from the beginning and leadIn 0, the delay is 2400 and the fade ends
        // right at the entry.
        base = entry;
        delay = std::int64_t(SecondsToFrames(rule->fadeInEnd)) - fade;
        if (incoming.startAtBeginning) {
            delay += entry;
            base = 0;
        }
        delay += leadIn;
    } else {
        delay = slot.delay;
        base = 0;
    }
    std::int64_t frames = fade;
    // The part of a fade that would lie before the start is cut off. At 48000 Hz, a 2-second fade
    // meant to end after 1.5 seconds has a delay of -24000, so 72000 of its 96000 frames remain.
    if (delay < 0) {
        frames = std::max<std::int64_t>(0, frames + delay);
        delay = 0;
    }
    // On the last play the fade can't outlast the segment. The final cue is included: from base 0
    // with a cue at 9599, at most 9600 frames remain.
    if (slot.playsLeft == 1)
        frames = std::min<std::int64_t>(
            frames, 1 - std::int64_t(base) + (rule->playTail == 1 ? LastCueOf(slot.segment) : CueOf(slot.segment, 2)));
    if (frames <= 0) {
        ClearFade(slot);
        return;
    }
    slot.delay = std::int32_t(std::min<std::int64_t>(delay, std::numeric_limits<std::int32_t>::max()));
    slot.fadeLength = slot.fadeFramesLeft = std::int32_t(frames);
    // Division rounds down, so the sum never passes full gain: over 48000 frames the step is
    // 22369.
    slot.gainStep = std::int32_t(cFullGain / frames);
    slot.gain = 0;
}

// Turns the main segment into the outgoing one and frees the main slot for its successor. The
// transition slot's old buffer is released before the copy overwrites its index, and the main slot
// then gives up its index so that two slots don't share a buffer.
void TympNativeSubDecoder::MoveMainToTransition(const NativeTransitionRule* rule)
{
    ReleaseBlockBuffer(transitionSlot.blockBuffer);
    transitionSlot.blockBuffer = -1;
    CopySlot(transitionSlot, mainSlot);
    transitionSlot.role = 2;
    mainSlot.blockBuffer = -1;
    NativeSegmentSlot& slot = transitionSlot;
    auto playOut = [&slot] {
        slot.playCount = slot.playsLeft = 1;
        slot.state = 4;
    };
    if (!rule) {
        playOut();
        ClearFade(slot);
        return;
    }
    slot.playTail = rule->playTail;
    std::int64_t fade = SecondsToFrames(rule->fadeOutLength);
    if (fade <= 0) {
        ClearFade(slot);
        playOut();
        return;
    }
    std::int32_t p = slot.frame;
    std::int64_t extra = SecondsToFrames(rule->fadeOutDelay);
    std::int32_t cue = p;
    // Finds the first listed cue later than the current frame, beginning at the given index. If
    // there is none it returns the current frame, which adds no wait.
    auto firstCueAfter = [&](std::size_t from) {
        if (m_containers && slot.segment >= 0 && std::size_t(slot.segment) < m_containers->cues.size()) {
            const std::vector<std::int32_t>& cues = m_containers->cues[std::size_t(slot.segment)];
            for (std::size_t i = from; i < cues.size(); ++i)
                if (cues[i] > p)
                    return cues[i];
        }
        return p;
    };
    std::int32_t sync = rule->synchronisation;
    if (sync == 4)
        cue = firstCueAfter(0);
    else if (sync == 5)
        cue = firstCueAfter(3);
    else if (sync == 6)
        cue = CueOf(slot.segment, 2);
    // The fade waits for the cue. At frame 40000 with cue 2 at 48000 and no extra delay,
    // synchronisation 6 gives 8000 frames.
    std::int64_t delay = sync == 0 ? extra : std::int64_t(cue) - p + extra;
    if (delay < 0) {
        fade = std::max<std::int64_t>(0, fade + delay);
        delay = 0;
    }
    bool lastPlay = slot.playsLeft == 1;
    // Limits the fade to what is left after the cue. With the cue at 48000, a playTail of 1 and a
    // last cue at 60000, at most 12001 frames can fade.
    if (sync != 0 || lastPlay)
        fade = std::min<std::int64_t>(fade, 1 - std::int64_t(sync == 0 ? p : cue) +
                                                (rule->playTail == 1 ? LastCueOf(slot.segment) : CueOf(slot.segment, 2)));
    // A segment still fading in starts its fade-out from the gain it has reached, which avoids a
    // jump to full volume.
    std::int32_t gain = slot.fadeFramesLeft > 0 && slot.gainStep > 0 ? slot.gain : cFullGain;
    if (fade <= 0) {
        ClearFade(slot);
    } else {
        slot.delay = std::int32_t(std::min<std::int64_t>(delay, std::numeric_limits<std::int32_t>::max()));
        slot.fadeLength = slot.fadeFramesLeft = std::int32_t(fade);
        slot.gain = gain;
        slot.gainStep = std::int32_t(-(std::int64_t(gain) / fade));
    }
    // An unsynchronised fade with plays left keeps the slot's state, so the segment can repeat
    // while it fades; in the other cases this is its last play.
    if (!(sync == 0 && !lastPlay))
        playOut();
}

// Moves the outgoing segment to the last slot to make room for the main one. As in
// MoveMainToTransition, the buffer index travels with the copy and is cleared at the source.
void TympNativeSubDecoder::MoveTransitionToFadeOut(const NativeTransitionRule* rule)
{
    ReleaseBlockBuffer(fadeOutSlot.blockBuffer);
    fadeOutSlot.blockBuffer = -1;
    CopySlot(fadeOutSlot, transitionSlot);
    fadeOutSlot.role = 3;
    transitionSlot.blockBuffer = -1;
    NativeSegmentSlot& slot = fadeOutSlot;
    if (slot.state == 3)
        slot.state = 4;
    // A segment with no fade running gets a short one of 256 frames from full gain, unless a rule
    // sets the length. A running fade goes on from its present gain.
    std::int64_t gain = cFullGain, length = 256;
    if (slot.fadeFramesLeft > 0) {
        gain = slot.gain;
        length = slot.fadeFramesLeft;
    }
    if (rule)
        length = SecondsToFrames(rule->fadeOutLength);
    length = std::min<std::int64_t>(
        length, 1 - std::int64_t(slot.frame) + (slot.playTail == 1 ? LastCueOf(slot.segment) : CueOf(slot.segment, 2)));
    // ClearFade also zeroes the delay, so it is saved first.
    std::int32_t delay = slot.delay;
    ClearFade(slot);
    if (length > 0) {
        slot.delay = delay;
        slot.fadeLength = slot.fadeFramesLeft = std::int32_t(length);
        slot.gain = std::int32_t(gain);
        slot.gainStep = std::int32_t(-(gain / length));
    }
}
}
