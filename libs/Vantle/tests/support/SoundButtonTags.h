#pragma once

#include "moviebuilder/MovieBuilder.h"

#include <array>
#include <cstdint>
#include <vector>

// Writers of the sound and button tags, for the tests and the fuzz seeds.
namespace vantle_test {

// An ADPCM stream as a DefineSound tag holds it: the 2-bit code size, then
// packets of 4096 samples per channel. samples are interleaved when stereo;
// decoded receives what a decoder gives back (the encoder's own
// reconstruction).
Bytes encodeAdpcm(const std::vector<std::int16_t>& samples, bool stereo, int codeBits,
    std::vector<std::int16_t>* decoded = nullptr);

// DefineSound (14): id, format, rate code, 16-bit and stereo flags, sample
// count and the data.
struct SoundRecord
{
    std::uint16_t id = 1;
    int format = 3;
    int rateCode = 3;
    bool sixteenBits = true;
    bool stereo = false;
    std::uint32_t sampleCount = 0;
    Bytes data;
};
void writeDefineSound(BitWriter& out, const SoundRecord& sound);

// The sound-info record of start-sound tags and button sounds.
struct SoundInfoRecord
{
    bool stop = false;
    bool noMultiple = false;
    int inPoint = -1;  // -1: none
    int outPoint = -1; // -1: none
    int loops = -1;    // -1: none
    std::vector<std::array<std::uint32_t, 3>> envelope; // position, left, right
    bool hasEnvelope = false;
};
void writeSoundInfo(BitWriter& out, const SoundInfoRecord& info);
void writeStartSound(BitWriter& out, std::uint16_t id, const SoundInfoRecord& info);
// SoundStreamHead (18) or SoundStreamHead2 (45); MP3 (format 2) heads carry
// a latency seek.
void writeSoundStreamHead(BitWriter& out, int type, int format, int rateCode, bool stereo, std::uint16_t sampleCount);
void writeSoundStreamBlock(BitWriter& out, const Bytes& data);

// One button record; DefineButton2 records also carry the colour
// transform, the filters and the blend mode.
struct ButtonRecordFields
{
    std::uint8_t states = 0x0f; // 0x08 hit test, 0x04 down, 0x02 over, 0x01 up
    std::uint16_t characterId = 1;
    std::uint16_t depth = 1;
    MatrixRecord matrix;
    CxFormRecord cxForm;
    const Bytes* filters = nullptr; // the filter list's bytes, count first
    int blendMode = -1;
};
// A DefineButton2 condition action: the condition word and the action
// records (with their end action).
struct ButtonActionFields
{
    std::uint16_t conditions = 0x08;
    Bytes actions = {0x00};
};
// DefineButton (7): records, the end flag and the actions of a release.
void writeDefineButton(BitWriter& out, std::uint16_t id, const std::vector<ButtonRecordFields>& records,
    const Bytes& actions);
// The body of a DefineButton2 (34): the track-as-menu flags, the action
// offset (0 when there are no actions), the records and the condition
// actions, each with the size of its record (0 for the last).
Bytes defineButton2Body(std::uint16_t id, std::uint8_t flags, const std::vector<ButtonRecordFields>& records,
    const std::vector<ButtonActionFields>& actions);
void writeDefineButton2(BitWriter& out, std::uint16_t id, std::uint8_t flags,
    const std::vector<ButtonRecordFields>& records, const std::vector<ButtonActionFields>& actions);
// DefineButtonSound (17): four entries of a sound id (0: none) and, for
// ids that are not 0, a sound-info record.
struct ButtonSoundEntry
{
    std::uint16_t soundId = 0;
    SoundInfoRecord info;
};
void writeDefineButtonSound(BitWriter& out, std::uint16_t buttonId, const std::array<ButtonSoundEntry, 4>& entries);

} // namespace vantle_test
