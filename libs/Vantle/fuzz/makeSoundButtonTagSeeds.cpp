// Writes the seed corpus of fuzz_sound_button_tags: a type byte and the
// body of each sound and button tag as the tests' writers make it, ADPCM
// sounds of every code width included.
#include "moviebuilder/MovieBuilder.h"
#include "support/SeedFiles.h"
#include "support/SoundButtonTags.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using vantle_test::BitWriter;
using vantle_test::Bytes;

namespace {

// The type byte that chooses the tag, then the body of the one tag write
// makes (its header dropped).
Bytes seed(std::uint8_t choice, const std::function<void(BitWriter&)>& write)
{
    BitWriter out;
    write(out);
    const Bytes& tag = out.bytes();
    // The low six bits of a tag's first byte belong to its length. All ones mean that a four-byte
    // length follows the two header bytes, so 6 bytes go; a five-byte body has 5 there and loses
    // only 2.
    const std::size_t header = (tag[0] & 0x3f) == 0x3f ? 6 : 2;
    Bytes bytes = {choice};
    bytes.insert(bytes.end(), tag.begin() + std::ptrdiff_t(header), tag.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    using namespace vantle_test;
    std::vector<Bytes> seeds;
    for (int codeBits = 2; codeBits <= 5; ++codeBits) {
        // Widths 3 and 5 are stereo, 2 and 4 mono; stereo needs 600 values for the same 300
        // samples per channel.
        const bool stereo = codeBits % 2 != 0;
        std::vector<std::int16_t> samples(std::size_t(stereo ? 2 : 1) * 300);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(12000 * std::sin(double(i) * 0.05));
        const Bytes adpcm = encodeAdpcm(samples, stereo, codeBits);
        // The lambda runs before seed returns, so it can capture the loop's locals by reference.
        seeds.push_back(seed(0, [&](BitWriter& out) {
            writeDefineSound(out, SoundRecord{21, 1, codeBits - 2, true, stereo, 300, adpcm});
        }));
    }
    seeds.push_back(seed(0, [](BitWriter& out) { writeDefineSound(out, SoundRecord{22, 3, 1, false, false, 4, {1, 2, 3, 4}}); }));
    SoundInfoRecord info;
    info.loops = 3;
    info.inPoint = 1;
    info.outPoint = 9;
    info.envelope = {{0, 1, 2}};
    seeds.push_back(seed(1, [&](BitWriter& out) { writeStartSound(out, 20, info); }));
    // A button has four sound slots, one per change of state; id 0 leaves a slot silent, so the
    // second entry carries no settings.
    seeds.push_back(seed(2, [&](BitWriter& out) {
        writeDefineButtonSound(out, 50,
            {ButtonSoundEntry{20, info}, ButtonSoundEntry{0, {}}, ButtonSoundEntry{20, {}}, ButtonSoundEntry{21, info}});
    }));
    seeds.push_back(seed(3, [](BitWriter& out) { writeSoundStreamHead(out, 18, 2, 2, true, 576); }));
    seeds.push_back(seed(4, [](BitWriter& out) { writeSoundStreamBlock(out, {1, 2, 3, 4, 5}); }));
    seeds.push_back(seed(5, [](BitWriter& out) { writeSoundStreamHead(out, 45, 3, 3, false, 100); }));
    ButtonRecordFields up;
    up.states = 0x09;
    up.characterId = 3;
    seeds.push_back(seed(6, [&](BitWriter& out) { writeDefineButton(out, 60, {up}, {0x06, 0x00}); }));
    const Bytes blur = {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 0x20};
    // Copied from up, so character id 3 carries over; the states then grow from bits 0 and 3 to
    // all four low bits.
    ButtonRecordFields effects = up;
    effects.states = 0x0f;
    // Only the address is stored, so blur must live until the writer has run.
    effects.filters = &blur;
    effects.blendMode = 3;
    effects.cxForm.hasMultipliers = true;
    // The second action's condition, 17 << 9 or 0x2200, keeps its low nine bits clear and holds 17
    // in the seven above them.
    seeds.push_back(seed(7, [&](BitWriter& out) {
        writeDefineButton2(out, 61, 1, {up, effects},
            {ButtonActionFields{0x0d, {0x07, 0x00}}, ButtonActionFields{std::uint16_t(17 << 9), {0x00}}});
    }));
    return writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
