#pragma once

#include "tymp_decoder_native.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace tymp {
class StreamCursorInterface;

// One playing segment of interactive music.
struct NativeSegmentSlot {
    std::int32_t segment = -1; // -1: empty
    std::int32_t role = 1;     // 1 main, 2 transition, 3 fade-out
    std::int32_t byteOffset = 0;
    std::int32_t frame = 0;
    std::int32_t loopStart = 0;
    std::int32_t endFrame = 0; // inclusive
    std::int32_t playCount = 1;
    std::int32_t playsLeft = 1;
    std::int32_t playTail = 0;
    // 0 stopped, 1 finished, 2 idle, 3 playing (repeats while plays are left),
    // 4 playing until the end frame.
    std::int32_t state = 2;
    std::int32_t delay = 0;
    std::int32_t fadeLength = 0;
    std::int32_t fadeFramesLeft = 0;
    std::int32_t gainStep = 0; // 1.0 = 2^30; negative: fading out
    std::int32_t gain = 0;
    std::int32_t blockBuffer = -1;
    std::uint8_t refill = 0;
};

// Where interactive music stands: the states, playlists and segments played
// before, now and next, and the rule of the change under way.
struct NativeMusicState {
    std::int32_t previousState = -1;
    std::int32_t currentState = -1;
    std::int32_t nextState = -1;
    std::uint8_t transitionPending = 0;
    std::int32_t previousPlaylist = -1;
    std::int32_t currentPlaylist = -1;
    std::int32_t nextPlaylist = -1;
    std::uint8_t restartPlaylist = 1;
    NativePlaylistElement previous;
    NativePlaylistElement current;
    NativePlaylistElement next;
    std::int32_t currentRule = -1;
    std::int32_t nextRule = -1;
};

// A snapshot of a sub-decoder, with which the native cursor takes back output it
// already delivered. It owns a copy of the playlists.
class NativeSubDecoderState {
public:
    explicit NativeSubDecoderState(const NativePlaylistsManager& playlists) : playlists(playlists) {}
    virtual ~NativeSubDecoderState() = default;

    NativePlaylistsManager playlists;
    NativeMusicState music;
    std::int32_t activeSlots = 0;
    NativeSegmentSlot fadeOutSlot;
    NativeSegmentSlot transitionSlot;
    NativeSegmentSlot mainSlot;
    std::int32_t transitionPoint = -1;
    std::int32_t leadIn = 0;
    std::uint8_t hasData = 1;
    // Block buffers in use (ADPCM codecs).
    std::uint8_t blockBufferInUse[3] = {};
};

// Decodes and mixes up to three segments of one native file at once: the main
// slot, the transition slot being left and an older fade-out slot. The codec
// subclasses read one slot's coded bytes.
class TympNativeSubDecoder {
public:
    TympNativeSubDecoder(StreamCursorInterface* cursor, const NativeFormat& format, std::int32_t dataPosition,
                         const DecoderNative* containers, NativePlaylistsManager* playlists);
    virtual ~TympNativeSubDecoder();
    TympNativeSubDecoder(const TympNativeSubDecoder&) = delete;
    TympNativeSubDecoder& operator=(const TympNativeSubDecoder&) = delete;

    virtual bool HasData() { return m_hasData != 0; }
    virtual std::int32_t Seek(std::int32_t) { return 0; }
    virtual void Reset();
    virtual void CopySlot(NativeSegmentSlot& destination, const NativeSegmentSlot& source);
    std::int32_t DecodeMainSegment(void* buffer, std::int32_t bytes);
    virtual std::int32_t DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot) = 0;
    virtual std::int32_t AcquireBlockBuffer() { return -1; }
    virtual void ReleaseBlockBuffer(std::int32_t) {}
    // 0 on success; a frame below 0 means the slot's loop start.
    virtual std::int32_t SeekSegment(std::int32_t frame, NativeSegmentSlot& slot) = 0;
    virtual void SetMainSegmentPosition(std::int32_t frame) = 0;
    virtual std::int32_t DecodeSlotBlock(NativeSegmentSlot&) { return 0; }
    std::int32_t SkipMainSegment(std::int32_t bytes);
    virtual std::int32_t SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot) = 0;

    // channels, sampling rate, bits per sample, 0.
    void GetFormat(std::int32_t* out) const;
    std::int32_t Decode(void* buffer, std::int32_t bytes);
    std::int32_t Skip(std::int32_t bytes);
    std::int32_t MixMultipleSegments(void* buffer, std::int32_t bytes);
    void ResetSlot(NativeSegmentSlot& slot);
    void SwapMainAndTransitionSlots();
    virtual void SaveState(NativeSubDecoderState& state) const;
    virtual void RestoreState(const NativeSubDecoderState& state);

    // Kept for the engine's shutdown call: every sub-decoder owns its mixing
    // buffer, so there is nothing shared to free.
    static void FreeMixingBuffer() {}

    // Interactive music.
    // Read by the engine's thread while this one decodes.
    std::int32_t GetState() const { return m_publishedState.load(std::memory_order_relaxed); }
    bool IsTransitionPending() const { return music.transitionPending != 0; }
    bool IsTransitionAllowed(std::int32_t from, std::int32_t to) const;
    // A request to move to a state; ignored when the playing state has no rule to it.
    void SetState(std::int32_t state);
    // Runs the change waiting at the transition point or at the end of the main
    // segment's last play: the next segment of the playlist, or of the new state.
    void ApplyTransition();
    // Replaces the transition logic, so that tests can fill the slots themselves.
    std::function<void(TympNativeSubDecoder&)> transitionHandler;
    // Truncation toward zero, NaN 0, limited to 32 bits.
    static std::int32_t SaturatingFloatToInt(float value);

    // A format the sub-decoder cannot play is cleared to zero.
    const NativeFormat& GetNativeFormat() const { return m_format; }
    std::int32_t FrameSize() const { return std::int32_t(m_format.channels) * 2; }
    std::int32_t MixingBufferBytes() const { return m_mixingBytes; }

    NativeMusicState music;
    std::int32_t activeSlots = 0;
    NativeSegmentSlot fadeOutSlot;
    NativeSegmentSlot transitionSlot;
    NativeSegmentSlot mainSlot;
    std::int32_t transitionPoint = -1;
    std::int32_t leadIn = 0;

protected:
    static void EmptySlot(NativeSegmentSlot& slot);
    // The segment's bytes inside the stream and its frame count; false for an
    // empty slot or a segment outside the table.
    bool SegmentOf(const NativeSegmentSlot& slot, std::int64_t& start, std::int32_t& size,
                   std::int32_t& frames) const;
    // Seeks the stream to the slot's read position when it is elsewhere.
    bool PositionStream(const NativeSegmentSlot& slot);
    // Called with the slot's frame just past its end frame.
    void HandleEndFrame(NativeSegmentSlot& slot);
    // A slot's decoded (or skipped) n bytes: the delay and fade advance; with
    // samples, they are added to the accumulators.
    void MixSlot(NativeSegmentSlot& slot, std::int32_t n, const std::int16_t* samples);
    // Ends a decode or skip of a slot: state 1 when it stopped early, and always
    // for the fade-out slot.
    static void FinishSlotRequest(NativeSegmentSlot& slot, bool stoppedEarly);
    void ClearFinishedSlots();
    // Before a request of frames: when the transition point lies within it (or
    // has passed), sets the lead-in from it and applies the transition.
    void ReachTransitionPoint(std::int32_t frames);
    void ClearFormat() { m_format = NativeFormat{}; }
    virtual void AfterSkip() {}

    const NativeTransitionRule* RuleAt(std::int32_t index) const;
    std::int32_t CueOf(std::int32_t segment, std::int32_t index) const;
    std::int32_t LastCueOf(std::int32_t segment) const;
    // Seconds of the file's rate in frames: truncated, NaN 0, limited to 32 bits.
    std::int32_t SecondsToFrames(float seconds) const;
    void PublishState() { m_publishedState.store(music.currentState, std::memory_order_relaxed); }
    void ScheduleTransition(std::int32_t rule);
    NativePlaylistElement ChooseTransitionSegment(const NativeTransitionRule* rule);
    bool IsTransitionInProgress() const;
    bool NeedsOverlap(const NativeTransitionRule* rule, const NativePlaylistElement& incoming) const;
    void StartMainSegment(const NativeTransitionRule* rule, const NativePlaylistElement& incoming);
    void MoveMainToTransition(const NativeTransitionRule* rule);
    void MoveTransitionToFadeOut(const NativeTransitionRule* rule);

    StreamCursorInterface* m_cursor;
    NativeFormat m_format;
    std::int32_t m_dataPosition;
    const DecoderNative* m_containers;
    NativePlaylistsManager* m_playlists;
    std::int64_t m_streamSize = 0;
    std::uint8_t m_hasData = 1;
    std::atomic<std::int32_t> m_publishedState{-1};
    std::int32_t* m_mixing = nullptr;
    std::int32_t m_mixingBytes = 0;
};
}
