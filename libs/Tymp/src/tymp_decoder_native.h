#pragma once

#include "tymp_decoder_interface.h"
#include "tymp_native_playlists.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tymp {
// Records of a native segmented music file ("TymN").
struct NativeFormat {
    std::uint16_t formatTag = 0; // 1 PCM, 2 MS ADPCM, 17 IMA ADPCM, 2048 Musepack
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockSize = 0;
    std::uint16_t bitsPerSample = 0;
};
struct NativeSegmentInfo {
    std::uint32_t offset = 0; // from the data offset
    std::uint32_t size = 0;
    std::uint32_t frames = 0;
};
struct NativeTransition {
    std::int32_t rule = -1; // -1: not allowed
    std::int32_t restart = 0;
};
struct NativeTransitionRule {
    std::int32_t continuePlaylist = 0;
    std::int32_t synchronisation = 0;
    std::int32_t startAtBeginning = 0;
    std::int32_t playTail = 0;
    float fadeInLength = 0.0f;
    float fadeInEnd = 0.0f;
    float fadeOutLength = 0.0f;
    float fadeOutDelay = 0.0f;
};
struct NativeFmtExtendedInfos {
    std::uint16_t size = 0;
    std::uint16_t samplesPerBlock = 0;
    std::uint16_t coefficientCount = 0;
    std::int16_t coefficients[256][2] = {};
};

// The decoder of native segmented music files: what the reader found in the
// file, shared by every cursor. It is parsed by its first cursor.
class DecoderNative : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    std::int32_t GetDecoderType() override { return 4; }
    void* GetDecoderParams() override { return nullptr; }

    // Reads the file through the stream cursor into this decoder; false when the
    // file is damaged (the containers read before the failure stay).
    bool ParseFile(StreamCursorInterface* cursor);
    // Completes every segment's cue list: [0, 0, E, E] without cues, [0, c, E, E]
    // with one, [0, c1, c2, ..., E] with more (E the last frame).
    void CompleteSegmentCues();

    std::uint32_t magic = 0;
    std::uint32_t headerSize = 0;
    std::uint8_t headerBody[16] = {};
    std::uint32_t dataOffset = 0;
    std::uint32_t formatChunkTag = 0;
    std::uint32_t formatChunkSize = 0;
    NativeFormat format;
    std::vector<NativeSegmentInfo> segments;
    NativePlaylistsManager playlists;
    std::vector<std::int32_t> states; // each state's playlist
    std::vector<NativeTransitionRule> rules;
    std::vector<std::vector<std::int32_t>> cues;
    std::vector<std::vector<NativeTransition>> transitions;
    std::map<std::string, std::int32_t> stateNames;
    std::unique_ptr<NativeFmtExtendedInfos> extendedInfos;
    bool needsParsing = true;
};
}
