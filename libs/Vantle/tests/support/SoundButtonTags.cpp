/*
 * Builds the bytes of sound and button tags. Tags with several fields are first written to a body
 * of their own, which then goes to writeTag with the tag's code. Sound info and button records are
 * shared pieces written straight into the writer they are given, so the caller must have reached
 * the right place. The order and bit widths of the writes are the format itself. encodeAdpcm
 * stands apart and makes data that a sound tag can carry.
 */
#include "support/SoundButtonTags.h"

#include <cstdlib>

namespace vantle_test {

namespace {

// Looked up by Predictor::index, which apply keeps within 0 to 88 to match the 89 entries.
const std::int32_t kSteps[89] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50,
    55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494,
    544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327,
    3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500,
    20350, 22385, 24623, 27086, 29794, 32767};

std::int32_t indexAdjust(int codeBits, std::int32_t magnitude)
{
    // Magnitudes in the lower half shrink the step; the upper half grows it.
    static const std::int32_t k2[] = {-1, 2}, k3[] = {-1, -1, 2, 4}, k4[] = {-1, -1, -1, -1, 2, 4, 6, 8},
                              k5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
    // Chosen by codeBits - 2, so codeBits must be 2 to 5. Each table has one entry per magnitude,
    // that is 2 to the power codeBits - 1.
    static const std::int32_t* const tables[] = {k2, k3, k4, k5};
    return tables[codeBits - 2][magnitude];
}

// The state a decoder keeps for one channel. apply is const so that the encoder can try every code
// from the same state before it commits to one.
struct Predictor
{
    std::int32_t sample = 0;
    std::int32_t index = 0;

    // The sample a code gives, without changing the predictor.
    std::int32_t apply(std::uint32_t code, int codeBits, std::int32_t* nextIndex) const
    {
        std::uint32_t sign = 1u << (codeBits - 1);
        std::int32_t magnitude = std::int32_t(code & (sign - 1));
        // The top bit of a code is its sign, the rest its magnitude. With 4 bits, index 0 (step 7)
        // and magnitude 3, delta is 7 * 7 >> 3 = 6, so code 3 adds 6 and code 11 subtracts 6.
        std::int32_t delta = (kSteps[index] * (2 * magnitude + 1)) >> (codeBits - 1);
        std::int32_t value = (code & sign) ? sample - delta : sample + delta;
        value = value < -32768 ? -32768 : value > 32767 ? 32767 : value;
        // The index moves by magnitude alone, whatever the sign, and is then held inside kSteps:
        // from 0 an adjustment of -1 stays at 0.
        std::int32_t next = index + indexAdjust(codeBits, magnitude);
        *nextIndex = next < 0 ? 0 : next > 88 ? 88 : next;
        return value;
    }
};

} // namespace

// Tries every code for every sample and keeps the nearest, which is slow but simple. A leftover
// value that does not fill a stereo pair is dropped: five values give two pairs.
Bytes encodeAdpcm(const std::vector<std::int16_t>& samples, bool stereo, int codeBits,
    std::vector<std::int16_t>* decoded)
{
    const std::size_t channels = stereo ? 2 : 1;
    const std::size_t count = samples.size() / channels;
    BitWriter out;
    out.writeUInt(std::uint32_t(codeBits - 2), 2);
    Predictor state[2];
    if (decoded)
        decoded->clear();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            std::int32_t target = samples[i * channels + c];
            // At sample 0, 4096, 8192 and so on, each channel writes 22 bits instead of a code, so
            // in stereo both headers come before the packet's first code.
            if (i % 4096 == 0) {
                // A packet starts with the sample itself and a fresh index.
                state[c].sample = target;
                state[c].index = 0;
                out.writeSInt(target, 16);
                out.writeUInt(0, 6);
            } else {
                // The code whose result comes nearest.
                std::uint32_t best = 0;
                std::int32_t bestError = -1;
                for (std::uint32_t code = 0; code < (1u << codeBits); ++code) {
                    std::int32_t ignored;
                    std::int32_t error = std::abs(state[c].apply(code, codeBits, &ignored) - target);
                    // Strictly less, so on a tie the lowest code wins; -1 means that no code has
                    // been tried yet.
                    if (bestError < 0 || error < bestError) {
                        bestError = error;
                        best = code;
                    }
                }
                std::int32_t nextIndex;
                // Continues from the decoded value, not from target. The next code is then chosen
                // from what a decoder would hold, and rounding errors do not pile up.
                state[c].sample = state[c].apply(best, codeBits, &nextIndex);
                state[c].index = nextIndex;
                out.writeUInt(best, codeBits);
            }
            if (decoded)
                decoded->push_back(std::int16_t(state[c].sample));
        }
    }
    return out.bytes();
}

void writeDefineSound(BitWriter& out, const SoundRecord& sound)
{
    BitWriter body;
    body.writeU16(sound.id);
    // The next four fields take 4 + 2 + 1 + 1 bits, one full byte, so the sample count starts on a
    // byte boundary.
    body.writeUInt(std::uint32_t(sound.format), 4);
    body.writeUInt(std::uint32_t(sound.rateCode), 2);
    body.writeUInt(sound.sixteenBits, 1);
    body.writeUInt(sound.stereo, 1);
    body.writeU32(sound.sampleCount);
    body.writeBytes(sound.data);
    writeTag(out, 14, body.bytes());
}

void writeSoundInfo(BitWriter& out, const SoundInfoRecord& info)
{
    // hasEnvelope allows an envelope without points: the flag is set and the count is 0.
    const bool envelope = info.hasEnvelope || !info.envelope.empty();
    out.writeUInt(0, 2);
    out.writeUInt(info.stop, 1);
    out.writeUInt(info.noMultiple, 1);
    out.writeUInt(envelope, 1);
    // Presence flags go loops, out point, in point, but the values follow in the opposite order. 0
    // counts as present; only negative values are left out.
    out.writeUInt(info.loops >= 0, 1);
    out.writeUInt(info.outPoint >= 0, 1);
    out.writeUInt(info.inPoint >= 0, 1);
    if (info.inPoint >= 0)
        out.writeU32(std::uint32_t(info.inPoint));
    if (info.outPoint >= 0)
        out.writeU32(std::uint32_t(info.outPoint));
    if (info.loops >= 0)
        out.writeU16(std::uint16_t(info.loops));
    if (envelope) {
        // The count is a single byte, so an envelope can hold at most 255 points.
        out.writeU8(std::uint8_t(info.envelope.size()));
        for (const auto& point : info.envelope) {
            out.writeU32(point[0]);
            out.writeU16(std::uint16_t(point[1]));
            out.writeU16(std::uint16_t(point[2]));
        }
    }
}

void writeStartSound(BitWriter& out, std::uint16_t id, const SoundInfoRecord& info)
{
    BitWriter body;
    body.writeU16(id);
    writeSoundInfo(body, info);
    writeTag(out, 15, body.bytes());
}

void writeSoundStreamHead(BitWriter& out, int type, int format, int rateCode, bool stereo, std::uint16_t sampleCount)
{
    BitWriter body;
    body.writeU8(0);
    body.writeUInt(std::uint32_t(format), 4);
    body.writeUInt(std::uint32_t(rateCode), 2);
    // The 16-bit flag is always set in stream heads.
    body.writeUInt(1, 1);
    body.writeUInt(stereo, 1);
    body.writeU16(sampleCount);
    if (format == 2)
        body.writeU16(0);
    writeTag(out, type, body.bytes());
}

void writeSoundStreamBlock(BitWriter& out, const Bytes& data)
{
    writeTag(out, 19, data);
}

namespace {

void writeButtonRecords(BitWriter& out, const std::vector<ButtonRecordFields>& records, bool version2)
{
    for (const ButtonRecordFields& record : records) {
        // The low four bits are the states. 0x10 and 0x20 announce the filters and blend mode
        // written below, so each flag must be set under the same condition as its data.
        std::uint8_t flags = record.states & 0x0f;
        if (version2 && record.filters)
            flags |= 0x10;
        if (version2 && record.blendMode >= 0)
            flags |= 0x20;
        out.writeU8(flags);
        out.writeU16(record.characterId);
        out.writeU16(record.depth);
        writeMatrix(out, record.matrix);
        if (version2) {
            writeCxForm(out, record.cxForm, true);
            if (record.filters)
                out.writeBytes(*record.filters);
            if (record.blendMode >= 0)
                out.writeU8(std::uint8_t(record.blendMode));
        }
    }
    // A zero flag byte ends the list, so a real record needs at least one flag set.
    out.writeU8(0);
}

} // namespace

void writeDefineButton(BitWriter& out, std::uint16_t id, const std::vector<ButtonRecordFields>& records,
    const Bytes& actions)
{
    BitWriter body;
    body.writeU16(id);
    writeButtonRecords(body, records, false);
    // Copied as they stand; no end action is added here.
    body.writeBytes(actions);
    writeTag(out, 7, body.bytes());
}

Bytes defineButton2Body(std::uint16_t id, std::uint8_t flags, const std::vector<ButtonRecordFields>& records,
    const std::vector<ButtonActionFields>& actions)
{
    // Written apart because the action offset, which precedes the records, depends on their size.
    BitWriter recordBytes;
    writeButtonRecords(recordBytes, records, true);
    const Bytes& recordList = recordBytes.bytes();
    BitWriter body;
    body.writeU16(id);
    body.writeU8(flags);
    // Counted from the offset field itself, hence the 2 for its own bytes. With no records the
    // list is just its end byte, and the offset is 3.
    body.writeU16(actions.empty() ? 0 : std::uint16_t(2 + recordList.size()));
    body.writeBytes(recordList);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const bool last = i + 1 == actions.size();
        // The 4 covers this size field and the condition word. A one-byte action that is not the
        // last gives 5.
        body.writeU16(last ? 0 : std::uint16_t(4 + actions[i].actions.size()));
        body.writeU16(actions[i].conditions);
        body.writeBytes(actions[i].actions);
    }
    return body.bytes();
}

void writeDefineButton2(BitWriter& out, std::uint16_t id, std::uint8_t flags,
    const std::vector<ButtonRecordFields>& records, const std::vector<ButtonActionFields>& actions)
{
    writeTag(out, 34, defineButton2Body(id, flags, records, actions));
}

void writeDefineButtonSound(BitWriter& out, std::uint16_t buttonId, const std::array<ButtonSoundEntry, 4>& entries)
{
    BitWriter body;
    body.writeU16(buttonId);
    for (const ButtonSoundEntry& entry : entries) {
        body.writeU16(entry.soundId);
        // An entry with id 0 is only its two bytes, so a button with no sounds has a body of 2 + 4
        // * 2 = 10 bytes.
        if (entry.soundId)
            writeSoundInfo(body, entry.info);
    }
    writeTag(out, 17, body.bytes());
}

} // namespace vantle_test
