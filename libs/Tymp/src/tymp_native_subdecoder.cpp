/*
 * Plays up to three overlapping segments into one 16-bit buffer and moves their slots through
 * repeats, delays and fades. Decode trims a request to whole frames, applies a transition that
 * falls due, and then either decodes the main slot straight into the buffer or mixes the slots
 * through 32-bit accumulators. Skip makes the same moves without producing samples, so that both
 * leave the same position behind. The codec subclasses read and seek the coded data; they share
 * one stream cursor among the slots. A slot that ends is only marked with state 1, and
 * ClearFinishedSlots empties it once the request is done.
 */
#include "tymp_native_subdecoder.h"

#include "tymp_memory.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tymp {
namespace {
// The value has to be limited while it is still 64 bits wide, since narrowing first would wrap:
// 2147483648 becomes 2147483647 here, not a negative number.
std::int32_t Saturate32(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
}

TympNativeSubDecoder::TympNativeSubDecoder(StreamCursorInterface* cursor, const NativeFormat& format,
                                           std::int32_t dataPosition, const DecoderNative* containers,
                                           NativePlaylistsManager* playlists)
    : m_cursor(cursor), m_format(format), m_dataPosition(dataPosition), m_containers(containers),
      m_playlists(playlists)
{
    // A slot is built with role 1, so the other two need theirs set before anything runs: the role
    // decides who triggers transitions and who ends after one request.
    fadeOutSlot.role = 3;
    transitionSlot.role = 2;
    mainSlot.role = 1;
    // Segments are read only inside the bytes the stream holds, so that a short
    // file ends a slot the same way whether it is decoded or skipped.
    if (m_cursor) {
        // The position is put back below, so measuring the stream does not disturb its reader. If
        // the seek to the end fails, m_streamSize stays 0 and SegmentOf finds no bytes to offer.
        std::int32_t here = m_cursor->Tell();
        if (m_cursor->Seek(0, 2) == 0)
            m_streamSize = std::max(0, m_cursor->Tell());
        m_cursor->Seek(here, 0);
    }
    // A cleared format gives a frame size of 0, on which Decode and Skip return 0 at once.
    if (m_format.channels < 1 || m_format.channels > 8)
        m_format = NativeFormat{};
}

TympNativeSubDecoder::~TympNativeSubDecoder()
{
    TympFree(m_mixing);
}

// The role belongs to the slot and not to the segment in it, so it survives. The default state is
// 2, idle, which ClearFinishedSlots leaves alone. The block buffer number is forgotten here, which
// is why ResetSlot releases the buffer first.
void TympNativeSubDecoder::EmptySlot(NativeSegmentSlot& slot)
{
    std::int32_t role = slot.role;
    slot = NativeSegmentSlot{};
    slot.role = role;
}

void TympNativeSubDecoder::Reset()
{
    if (m_playlists) {
        for (std::int32_t i = 0; i < m_playlists->GetPlaylistCount(); ++i)
            m_playlists->ResetPlaylist(i);
    }
    EmptySlot(fadeOutSlot);
    EmptySlot(transitionSlot);
    EmptySlot(mainSlot);
    music = NativeMusicState{};
    // Has to follow the reset of music, because it stores music.currentState, now -1, for the
    // engine's thread.
    PublishState();
    transitionPoint = -1;
    leadIn = 0;
    activeSlots = 0;
    // Takes back the 0 that ResetSlot stores when the main slot ends.
    m_hasData = 1;
}

// Copies the role and the block buffer number along with the position.
void TympNativeSubDecoder::CopySlot(NativeSegmentSlot& destination, const NativeSegmentSlot& source)
{
    destination = source;
}

// Fills four values. The sample size is 16 bits for a playable format and 0 for a cleared one.
void TympNativeSubDecoder::GetFormat(std::int32_t* out) const
{
    out[0] = m_format.channels;
    out[1] = std::int32_t(std::min<std::uint32_t>(m_format.sampleRate, std::numeric_limits<std::int32_t>::max()));
    out[2] = m_format.channels ? 16 : 0;
    out[3] = 0;
}


bool TympNativeSubDecoder::SegmentOf(const NativeSegmentSlot& slot, std::int64_t& start, std::int32_t& size,
                                     std::int32_t& frames) const
{
    if (!m_containers || slot.segment < 0 || std::size_t(slot.segment) >= m_containers->segments.size())
        return false;
    const NativeSegmentInfo& info = m_containers->segments[std::size_t(slot.segment)];
    start = std::int64_t(m_dataPosition) + info.offset;
    // A segment cut off by the end of the stream keeps only the bytes present: with a start of
    // 1000, a size of 500 and a stream of 1200 bytes, size becomes 200. The frame count is not
    // shortened with it.
    std::int64_t available = std::max<std::int64_t>(0, m_streamSize - start);
    size = std::int32_t(std::min<std::int64_t>(info.size, available));
    frames = std::int32_t(std::min<std::uint32_t>(info.frames, std::numeric_limits<std::int32_t>::max()));
    return start <= std::numeric_limits<std::int32_t>::max();
}

bool TympNativeSubDecoder::PositionStream(const NativeSegmentSlot& slot)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    if (!SegmentOf(slot, start, size, frames))
        return false;
    std::int64_t expected = start + slot.byteOffset;
    if (expected < 0 || expected > std::numeric_limits<std::int32_t>::max())
        return false;
    // The slots share one cursor, so reading another slot may have moved it. The seek is left out
    // when the position already fits, as it does when one slot reads on.
    if (m_cursor->Tell() != expected)
        return m_cursor->Seek(std::int32_t(expected), 0) == 0;
    return true;
}

// With playCount 3, the first two calls lower playsLeft to 2 and 1 and seek back to the loop
// start. The third finds the last play over, lowers playsLeft to 0, lets a tail sound if there is
// one and, for the main slot, applies the transition.
void TympNativeSubDecoder::HandleEndFrame(NativeSegmentSlot& slot)
{
    const std::vector<std::int32_t>* cues = nullptr;
    if (m_containers && slot.segment >= 0 && std::size_t(slot.segment) < m_containers->cues.size())
        cues = &m_containers->cues[std::size_t(slot.segment)];
    // playsLeft still equals playCount only at the end of the first play. From then on repeats
    // begin at the second cue, wherever the first play began.
    if (slot.playCount > 1 && slot.playsLeft == slot.playCount && cues && cues->size() > 1)
        slot.loopStart = (*cues)[1];
    // Read before the decrement. Afterwards 0 could mean a play that has just ended or one that
    // ended earlier, and the transition would be applied again.
    bool lastPlay = slot.playsLeft == 1;
    // Plays left never go below 0: a slot past its last play reads on to its
    // end instead of repeating again.
    slot.playsLeft = std::max(0, slot.playsLeft - 1);
    if (lastPlay) {
        // Moving the end frame to the last cue keeps a slot in state 4 from being finished by the
        // test below before its tail has sounded.
        if (slot.playTail && cues && !cues->empty())
            slot.endFrame = cues->back();
        if (slot.role == 1)
            ApplyTransition();
    }
    // slot is a reference, so for the main slot these tests see whatever ApplyTransition has left
    // there.
    if (slot.state == 3 && slot.playsLeft != 0) {
        if (SeekSegment(-1, slot) != 0)
            slot.state = 1;
    } else if (slot.state == 4 && slot.frame > slot.endFrame) {
        slot.state = 1;
    }
}

void TympNativeSubDecoder::FinishSlotRequest(NativeSegmentSlot& slot, bool stoppedEarly)
{
    // State 1 makes ClearFinishedSlots empty the slot at the end of the request. A fade-out slot
    // thus sounds for one request, and MixSlot shortens its fade to fit.
    if (stoppedEarly || slot.role == 3)
        slot.state = 1;
}

// The result counts the silence too. For 4096 bytes of stereo and a lead-in of 300 frames, 1200
// bytes are zeroed and the segment is asked for the other 2896.
std::int32_t TympNativeSubDecoder::DecodeMainSegment(void* buffer, std::int32_t bytes)
{
    std::int32_t frameSize = FrameSize();
    std::int32_t written = 0;
    if (leadIn > 0 && frameSize > 0) {
        // Silence before the new segment, never more than the request holds; the
        // rest of the lead-in waits for the next request.
        std::int32_t frames = std::min(leadIn, bytes / frameSize);
        written = frames * frameSize;
        std::memset(buffer, 0, std::size_t(written));
        leadIn -= frames;
        if (written >= bytes)
            return written;
    }
    return written + DecodeSegment(static_cast<std::uint8_t*>(buffer) + written, bytes - written, mainSlot);
}

// Uses up the lead-in exactly as DecodeMainSegment does, or the new segment would start at a
// different moment after a skip.
std::int32_t TympNativeSubDecoder::SkipMainSegment(std::int32_t bytes)
{
    std::int32_t frameSize = FrameSize();
    std::int32_t skipped = 0;
    if (leadIn > 0 && frameSize > 0) {
        std::int32_t frames = std::min(leadIn, bytes / frameSize);
        skipped = frames * frameSize;
        leadIn -= frames;
        if (skipped >= bytes)
            return skipped;
    }
    return skipped + SkipSegment(bytes - skipped, mainSlot);
}

void TympNativeSubDecoder::ReachTransitionPoint(std::int32_t frames)
{
    // With the main slot at frame 1000 and a request of 512 frames, a point at 1300 gives a
    // lead-in of 300, one at 900 gives -100, and one at 1600 waits. The sum is taken in 64 bits so
    // that it cannot overflow.
    if (transitionPoint < 0 || std::int64_t(transitionPoint) > std::int64_t(mainSlot.frame) + frames)
        return;
    // Negative when the point had already passed (a change requested after
    // the outgoing segment's exit cue): the new segment then starts that many
    // frames in, so it keeps time with the outgoing one.
    leadIn = std::int32_t(std::clamp<std::int64_t>(std::int64_t(transitionPoint) - mainSlot.frame,
                                                   std::numeric_limits<std::int32_t>::min() + 1,
                                                   std::numeric_limits<std::int32_t>::max()));
    ApplyTransition();
    // The overshoot is spent on this start; a later segment starts as usual.
    if (leadIn < 0)
        leadIn = 0;
}

void TympNativeSubDecoder::ClearFinishedSlots()
{
    // Below 2 means stopped or finished; idle slots are already empty.
    if (fadeOutSlot.state < 2)
        ResetSlot(fadeOutSlot);
    if (transitionSlot.state < 2)
        ResetSlot(transitionSlot);
    if (mainSlot.state < 2)
        ResetSlot(mainSlot);
}

std::int32_t TympNativeSubDecoder::Decode(void* buffer, std::int32_t bytes)
{
    std::int32_t frameSize = FrameSize();
    if (!buffer || frameSize <= 0)
        return 0;
    // Only whole frames are decoded: a request shorter than one frame asks
    // for nothing and must not reach the mixer with an empty buffer.
    bytes -= bytes % frameSize;
    if (bytes <= 0)
        return 0;
    ReachTransitionPoint(bytes / frameSize);
    std::int32_t result = 0;
    // A single slot without a fade needs no accumulators. A fade sends even a lone slot through
    // the mixer, because the gain is applied only in MixSlot.
    if (activeSlots == 1 && mainSlot.fadeFramesLeft == 0)
        result = DecodeSegment(buffer, bytes, mainSlot);
    else if (activeSlots >= 1)
        result = MixMultipleSegments(buffer, bytes);
    ClearFinishedSlots();
    return result;
}

std::int32_t TympNativeSubDecoder::Skip(std::int32_t bytes)
{
    std::int32_t frameSize = FrameSize();
    if (frameSize <= 0)
        return 0;
    bytes -= bytes % frameSize;
    if (bytes <= 0)
        return 0;
    ReachTransitionPoint(bytes / frameSize);
    std::int32_t result = 0;
    if (activeSlots == 1 && mainSlot.fadeFramesLeft == 0) {
        result = SkipSegment(bytes, mainSlot);
    } else if (activeSlots >= 1) {
        for (NativeSegmentSlot* slot : {&fadeOutSlot, &transitionSlot}) {
            if (slot->state == 3 || slot->state == 4) {
                std::int32_t n = SkipSegment(bytes, *slot);
                // Without samples MixSlot still advances the delay, the gain and the end of the
                // fade, so a later Decode goes on at the right level.
                MixSlot(*slot, n, nullptr);
                result = std::max(result, n);
            }
        }
        // The main slot comes last, since reaching its end frame can apply a transition that
        // rearranges the slots the loop above works on.
        std::int32_t n = SkipMainSegment(bytes);
        MixSlot(mainSlot, n, nullptr);
        result = std::max(result, n);
    }
    ClearFinishedSlots();
    AfterSkip();
    return result;
}

// Splits the decoded frames into three stretches: those still in the delay, those on the gain
// ramp, and the rest at full level. A gain of 2^30 is 1.0; shifted right by 15 it multiplies a
// sample, and the product is shifted by 15 again. At 2^29 the level is 16384, and a sample of 1000
// adds 500.
void TympNativeSubDecoder::MixSlot(NativeSegmentSlot& slot, std::int32_t n, const std::int16_t* samples)
{
    std::int32_t frameSize = FrameSize();
    if (n >= 1 && frameSize > 0) {
        std::int32_t channels = m_format.channels;
        std::int32_t frames = n / frameSize;
        std::int32_t* acc = m_mixing;
        // At most three slots add into an accumulator zeroed for each request,
        // each at most 32768 × 65536 >> 15 = 65536 per sample: the sums stay far
        // inside 32 bits, so plain additions give what saturating ones would.
        auto addFull = [&](std::int32_t from, std::int32_t count) {
            if (!samples)
                return;
            const std::int64_t end = std::int64_t(from + count) * channels;
            for (std::int64_t i = std::int64_t(from) * channels; i < end; ++i)
                acc[i] += samples[i];
        };
        // A delay longer than the request is spread over several: 1000 frames with requests of 512
        // leave 488 for the next one.
        std::int32_t delayed = std::min(frames, std::max(0, slot.delay));
        slot.delay = std::max(0, slot.delay - frames);
        // A slot fading out still sounds during its delay; one fading in has not
        // started yet.
        if (slot.gainStep < 0)
            addFull(0, delayed);
        std::int32_t after = frames - delayed;
        std::int32_t rest = delayed;
        if (slot.fadeFramesLeft > 0) {
            std::int32_t ramp = std::min(slot.fadeFramesLeft, after);
            // The fade-out slot ends with this request, so a longer fade is made steeper to reach
            // silence in the frames left. From a gain of 2^30 over 512 frames the step becomes
            // -2097152. The test for after > 0 prevents a division by zero.
            if (after < slot.fadeFramesLeft && slot.role == 3 && after > 0)
                slot.gainStep = std::int32_t(-(std::int64_t(slot.gain) / after));
            std::int64_t gain = slot.gain;
            const std::int64_t rampEnd = gain + std::int64_t(slot.gainStep) * ramp;
            if (samples && rampEnd >= std::numeric_limits<std::int32_t>::min() &&
                rampEnd <= std::numeric_limits<std::int32_t>::max()) {
                // The gain moves in a straight line: when its end stays in range,
                // so does every step, and no step needs clamping.
                const std::int64_t step = slot.gainStep;
                std::int32_t* out = acc + std::int64_t(delayed) * channels;
                const std::int16_t* in = samples + std::int64_t(delayed) * channels;
                if (channels == 2) {
                    for (std::int32_t f = 0; f < ramp; ++f) {
                        const std::int64_t level = (gain + step * f) >> 15;
                        out[2 * f] += std::int32_t((in[2 * f] * level) >> 15);
                        out[2 * f + 1] += std::int32_t((in[2 * f + 1] * level) >> 15);
                    }
                } else {
                    for (std::int32_t f = 0; f < ramp; ++f) {
                        const std::int64_t level = (gain + step * f) >> 15;
                        for (std::int32_t c = 0; c < channels; ++c)
                            out[f * channels + c] += std::int32_t((in[f * channels + c] * level) >> 15);
                    }
                }
                gain = rampEnd;
            } else if (samples) {
                // Here the ramp would leave the 32-bit range, so the gain is limited after each
                // frame and not computed from the frame number.
                for (std::int32_t f = 0; f < ramp; ++f) {
                    std::int64_t level = gain >> 15;
                    std::int64_t base = std::int64_t(delayed + f) * channels;
                    for (std::int32_t c = 0; c < channels; ++c)
                        acc[base + c] = Saturate32(std::int64_t(acc[base + c]) + ((samples[base + c] * level) >> 15));
                    gain = std::clamp<std::int64_t>(gain + slot.gainStep, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
                }
            } else {
                // Limits the gain frame by frame like the loop above, so that skipping ends at the
                // same gain as decoding.
                for (std::int32_t f = 0; f < ramp; ++f)
                    gain = std::clamp<std::int64_t>(gain + slot.gainStep, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
            }
            slot.gain = std::int32_t(gain);
            slot.fadeFramesLeft = std::max(0, slot.fadeFramesLeft - ramp);
            rest += ramp;
        }
        if (slot.fadeFramesLeft == 0) {
            // Must be read before the next line clears gainStep, which is the only sign of the
            // fade's direction.
            bool fadingOut = slot.gainStep < 0;
            slot.delay = slot.fadeLength = slot.fadeFramesLeft = slot.gainStep = slot.gain = 0;
            if (fadingOut)
                slot.state = 1;
            else
                addFull(rest, frames - rest);
        }
    }
    // Outside the test on n, so the fade-out slot ends even when it delivered nothing.
    if (slot.role == 3)
        slot.state = 1;
}

std::int32_t TympNativeSubDecoder::MixMultipleSegments(void* buffer, std::int32_t bytes)
{
    // Each 16-bit sample needs a 32-bit accumulator: 4096 bytes of output take 8192 bytes here.
    // The buffer is kept between requests and replaced only by a larger one.
    std::int64_t need = std::int64_t(bytes) * 2;
    if (need > m_mixingBytes) {
        TympFree(m_mixing);
        m_mixing = need <= std::numeric_limits<std::int32_t>::max()
                       ? static_cast<std::int32_t*>(TYMP_ALLOC(std::size_t(need), "NativeMixingBuffer"))
                       : nullptr;
        m_mixingBytes = m_mixing ? std::int32_t(need) : 0;
        if (!m_mixing) {
            // With no accumulators nothing can be mixed. State 1 lets ClearFinishedSlots empty all
            // the slots, and emptying the main one reports the end of the data.
            fadeOutSlot.state = transitionSlot.state = mainSlot.state = 1;
            return 0;
        }
    }
    std::memset(m_mixing, 0, std::size_t(need));
    auto* samples = static_cast<std::int16_t*>(buffer);
    std::int32_t result = 0;
    for (NativeSegmentSlot* slot : {&fadeOutSlot, &transitionSlot}) {
        if (slot->state == 3 || slot->state == 4) {
            // The caller's buffer doubles as scratch space: each slot is decoded into it and added
            // to the accumulators before the next one overwrites it.
            std::int32_t n = DecodeSegment(buffer, bytes, *slot);
            MixSlot(*slot, n, samples);
            result = std::max(result, n);
        }
    }
    std::int32_t n = DecodeMainSegment(buffer, bytes);
    MixSlot(mainSlot, n, samples);
    result = std::max(result, n);
    // The whole request is written, not just the bytes of the longest slot. Frames that no slot
    // reached come out as silence, which also removes scratch samples left in the buffer.
    std::int32_t count = m_format.channels * (bytes / FrameSize());
    for (std::int32_t i = 0; i < count; ++i)
        samples[i] = std::int16_t(std::clamp<std::int32_t>(m_mixing[i], -32768, 32767));
    return result;
}

void TympNativeSubDecoder::ResetSlot(NativeSegmentSlot& slot)
{
    // Must come before EmptySlot, which sets the buffer number back to -1.
    ReleaseBlockBuffer(slot.blockBuffer);
    // Only a finished slot was counted as active. The floor of 0 matters when idle slots were
    // marked finished after a failed allocation.
    if (slot.state == 1)
        activeSlots = std::max(0, activeSlots - 1);
    if (slot.role == 1)
        m_hasData = 0;
    EmptySlot(slot);
}

void TympNativeSubDecoder::SwapMainAndTransitionSlots()
{
    std::swap(mainSlot, transitionSlot);
    // The swap exchanges the roles along with the segments, so each slot gets its own back.
    mainSlot.role = 1;
    transitionSlot.role = 2;
}

// The accumulators are left out because they are zeroed for each mix. So is the stream position,
// which PositionStream finds again from a slot's byteOffset.
void TympNativeSubDecoder::SaveState(NativeSubDecoderState& state) const
{
    if (m_playlists)
        state.playlists.CopyStateFrom(*m_playlists);
    state.music = music;
    state.activeSlots = activeSlots;
    state.fadeOutSlot = fadeOutSlot;
    state.transitionSlot = transitionSlot;
    state.mainSlot = mainSlot;
    state.transitionPoint = transitionPoint;
    state.leadIn = leadIn;
    state.hasData = m_hasData;
}

void TympNativeSubDecoder::RestoreState(const NativeSubDecoderState& state)
{
    if (m_playlists)
        m_playlists->CopyStateFrom(state.playlists);
    // The pending flag keeps its present value through the restore, while the rest of music
    // returns to the snapshot.
    std::uint8_t pending = music.transitionPending;
    music = state.music;
    music.transitionPending = pending;
    // The engine's thread reads only the published copy, so it has to be stored again after music
    // changes.
    PublishState();
    activeSlots = state.activeSlots;
    fadeOutSlot = state.fadeOutSlot;
    transitionSlot = state.transitionSlot;
    mainSlot = state.mainSlot;
    transitionPoint = state.transitionPoint;
    leadIn = state.leadIn;
    m_hasData = state.hasData;
}
}
