/*
 * Turns plain structs for effects and materials into linked records of a scene database. A caller
 * fills effects and materials, then calls write, which lays down the image, effect and material
 * tables through the given builder. Records are handled as numbers, so a table element is reached
 * by adding its index times the record size, and data of varying length lies in blocks linked into
 * the record. One running image number ties sampler parameters to the image table, so both walks
 * over the images must keep the same order.
 */
#pragma once

// Effects, materials and instance-material records of scene databases, written
// through the scene-database builder: effect i of n
// lies in the document's effect table, its programmable profile block holds
// techniques of passes (source names, define texts, render states, binds) and
// parameters with element counts and values.

#include "bsdb/SceneDatabaseBuilder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace bsdb {

class EffectDatabaseBuilder
{
public:
    using Record = SceneDatabaseBuilder::Record;

    // kind decides which of the last two members is written, since both go to the same word of the
    // record.
    struct Bind
    {
        std::string symbol;
        std::uint8_t kind = 0; // 1: a global parameter
        std::uint8_t stage = 0;
        std::string global;     // kind 1
        std::uint32_t parameter = 0; // other kinds
    };
    struct Pass
    {
        std::string vertex = "v.glsl";
        std::string vertexDefines;
        std::string fragment = "f.glsl";
        std::string fragmentDefines;
        std::vector<std::uint8_t> states = std::vector<std::uint8_t>(60, 0);
        std::vector<Bind> binds;
    };
    struct Technique
    {
        std::string name;
        std::vector<Pass> passes;
        // Written instead of the number of passes when not negative.
        std::int64_t passCount = -1;
    };
    // The value comes from one source: strings if present, else images with words as their sampler
    // words, else words alone. count is written as given and not derived from these lists.
    struct Parameter
    {
        std::string name;
        std::uint32_t valueType = 4;  // database value type
        std::uint32_t engineType = 5; // engine value type
        std::int32_t dimension = 1;
        std::uint32_t count = 1;
        std::vector<std::uint32_t> words; // value data; strings go in strings
        std::vector<std::string> strings; // light URLs, one per element
        std::vector<std::string> images;  // sampler image file names, one per element ("" for none)
    };
    // Left out of the effect when columns is empty, even if rows or bytes hold something.
    struct Selection
    {
        std::vector<std::string> rows;
        std::vector<std::string> columns;
        std::vector<std::uint8_t> bytes; // rows × columns
    };
    struct Effect
    {
        std::string id;
        std::string name;
        std::vector<Technique> techniques;
        std::vector<Parameter> parameters;
        Selection selection;
    };
    // With value type 22 the technique name is the value and words is ignored.
    struct Override
    {
        std::string name;
        std::uint32_t valueType = 4;
        std::uint32_t count = 1;
        std::vector<std::uint32_t> words;
        std::string technique; // value type 22
    };
    struct Material
    {
        std::string id;
        std::string effectUrl;
        std::int32_t effect = -1; // index into the effect table
        std::vector<Override> overrides;
    };

    // Gives the bit pattern of a float for use in words, such as 0x3F800000 for 1.0, where a
    // conversion would yield the integer 1.
    static std::uint32_t f(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }

    // Writes the effects, images and materials into the document's tables.
    void write(SceneDatabaseBuilder& b) const
    {
        // Names in the order effect, parameter, element, with empty ones skipped and repeats kept.
        // The position here is the number that writeEffect hands out through nextImage: "a", "",
        // "b" take 0, none and 1.
        std::vector<std::string> images;
        for (const Effect& e : effects)
            for (const Parameter& p : e.parameters)
                for (const std::string& image : p.images)
                    if (!image.empty())
                        images.push_back(image);
        const Record imageTable = b.table(b.root(), 104, static_cast<std::uint32_t>(images.size()), 12);
        for (std::size_t i = 0; i < images.size(); ++i)
            b.string(imageTable + static_cast<Record>(i) * 12, 8, images[i]);

        // Passed by reference, so that the numbering goes on from one effect to the next.
        std::uint32_t nextImage = 0;
        const Record effectTable = b.table(b.root(), 112, static_cast<std::uint32_t>(effects.size()), 260);
        for (std::size_t i = 0; i < effects.size(); ++i)
            writeEffect(b, effectTable + static_cast<Record>(i) * 260, effects[i], nextImage);

        const Record materialTable = b.table(b.root(), 120, static_cast<std::uint32_t>(materials.size()), 36);
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const Record m = materialTable + static_cast<Record>(i) * 36;
            const Material& material = materials[i];
            b.string(m, 0, material.id);
            b.string(m, 12, material.effectUrl);
            b.i32(m, 24, material.effect);
            const Record first = b.table(m, 16, static_cast<std::uint32_t>(material.overrides.size()), 24);
            for (std::size_t k = 0; k < material.overrides.size(); ++k) {
                const Override& o = material.overrides[k];
                const Record r = first + static_cast<Record>(k) * 24;
                b.string(r, 0, o.name);
                b.u32(r, 8, o.valueType);
                writeCount(b, r, o.count);
                if (o.valueType == 22) {
                    const Record data = b.add(8);
                    b.string(data, 4, o.technique);
                    b.relative(r, 0x14, data);
                } else {
                    writeWords(b, r, o.words);
                }
            }
        }
    }

    std::vector<Effect> effects;
    std::vector<Material> materials;

private:
    // The count lies in a 4-byte block linked at 0x10. Parameters and overrides share that field
    // and the value link at 0x14, so this helper and writeWords serve both.
    static void writeCount(SceneDatabaseBuilder& b, Record r, std::uint32_t count)
    {
        const Record c = b.add(4);
        b.u32(c, 0, count);
        b.relative(r, 0x10, c);
    }
    // An empty list adds no block and leaves the link at 0x14 unset.
    static Record writeWords(SceneDatabaseBuilder& b, Record r, const std::vector<std::uint32_t>& words)
    {
        if (words.empty())
            return 0;
        const Record data = b.add(static_cast<std::uint32_t>(words.size() * 4));
        for (std::size_t w = 0; w < words.size(); ++w)
            b.u32(data, static_cast<std::uint32_t>(w * 4), words[w]);
        b.relative(r, 0x14, data);
        return data;
    }

    static void writeEffect(SceneDatabaseBuilder& b, Record e, const Effect& effect, std::uint32_t& nextImage)
    {
        b.string(e, 0, effect.id);
        b.string(e, 4, effect.name);
        // The technique, parameter and selection tables hang from this block inside the effect
        // record, so their offsets count from here.
        const Record block = e + 0x38;
        const Record techniques = b.table(block, 0x00, static_cast<std::uint32_t>(effect.techniques.size()), 12);
        for (std::size_t t = 0; t < effect.techniques.size(); ++t) {
            const Technique& technique = effect.techniques[t];
            const Record tr = techniques + static_cast<Record>(t) * 12;
            b.string(tr, 0, technique.name);
            // A passCount of 0 or more replaces the real number: with one pass and a passCount of
            // 5 the record says 5, but a single pass is stored.
            b.u32(tr, 4, static_cast<std::uint32_t>(technique.passCount >= 0 ? technique.passCount
                                                                               : std::int64_t(technique.passes.size())));
            // Without passes the link at 8 stays unset, whatever count was written above.
            if (technique.passes.empty())
                continue;
            const Record passes = b.add(static_cast<std::uint32_t>(technique.passes.size() * 116));
            b.relative(tr, 8, passes);
            for (std::size_t p = 0; p < technique.passes.size(); ++p) {
                const Pass& pass = technique.passes[p];
                const Record pr = passes + static_cast<Record>(p) * 116;
                b.string(pr, 0x04, pass.vertex);
                b.string(pr, 0x0C, pass.vertexDefines);
                b.string(pr, 0x10, pass.fragment);
                b.string(pr, 0x18, pass.fragmentDefines);
                // The states fill 0x1C to 0x57. The limit of 60 keeps a longer list from running
                // into the fields behind them, such as the binds at 0x6C.
                for (std::size_t k = 0; k < pass.states.size() && k < 60; ++k)
                    b.u8(pr, static_cast<std::uint32_t>(0x1C + k), pass.states[k]);
                const Record binds = b.table(pr, 0x6C, static_cast<std::uint32_t>(pass.binds.size()), 16);
                for (std::size_t k = 0; k < pass.binds.size(); ++k) {
                    const Bind& bind = pass.binds[k];
                    const Record br = binds + static_cast<Record>(k) * 16;
                    b.string(br, 4, bind.symbol);
                    b.u8(br, 8, bind.kind);
                    b.u8(br, 9, bind.stage);
                    if (bind.kind == 1)
                        b.string(br, 12, bind.global);
                    else
                        b.u32(br, 12, bind.parameter);
                }
            }
        }
        const Record parameters = b.table(block, 0x08, static_cast<std::uint32_t>(effect.parameters.size()), 24);
        for (std::size_t j = 0; j < effect.parameters.size(); ++j) {
            const Parameter& p = effect.parameters[j];
            const Record pr = parameters + static_cast<Record>(j) * 24;
            b.string(pr, 0, p.name);
            b.u32(pr, 4, p.valueType);
            b.u32(pr, 8, p.engineType);
            b.i32(pr, 12, p.dimension);
            writeCount(b, pr, p.count);
            if (!p.strings.empty()) {
                const Record data = b.add(static_cast<std::uint32_t>(p.strings.size() * 4));
                for (std::size_t s = 0; s < p.strings.size(); ++s)
                    b.string(data, static_cast<std::uint32_t>(s * 4), p.strings[s]);
                b.relative(pr, 0x14, data);
            } else if (!p.images.empty()) {
                // Per element: the image link, then the sampler words given.
                const std::size_t per = p.words.size() / p.images.size();
                // Two images with six words give per = 3: each element is 4 words or 16 bytes, and
                // the second takes words 3 to 5. The division rounds down, so words beyond an
                // equal share are not written.
                const Record data = b.add(static_cast<std::uint32_t>(p.images.size() * (per + 1) * 4));
                for (std::size_t s = 0; s < p.images.size(); ++s) {
                    const Record element = data + static_cast<Record>(s * (per + 1) * 4);
                    // An element without an image keeps its place but gets no link and uses up no
                    // image number.
                    if (!p.images[s].empty()) {
                        const Record link = b.add(4);
                        b.u32(link, 0, nextImage++);
                        b.relative(element, 0, link);
                    }
                    for (std::size_t w = 0; w < per; ++w)
                        b.u32(element, static_cast<std::uint32_t>(4 + w * 4), p.words[s * per + w]);
                }
                b.relative(pr, 0x14, data);
            } else {
                writeWords(b, pr, p.words);
            }
        }
        const Selection& s = effect.selection;
        if (!s.columns.empty()) {
            const Record rows = b.table(block, 0x18, static_cast<std::uint32_t>(s.rows.size()), 4);
            for (std::size_t r = 0; r < s.rows.size(); ++r)
                b.string(rows + static_cast<Record>(r) * 4, 0, s.rows[r]);
            const Record columns = b.table(block, 0x20, static_cast<std::uint32_t>(s.columns.size()), 4);
            for (std::size_t c = 0; c < s.columns.size(); ++c)
                b.string(columns + static_cast<Record>(c) * 4, 0, s.columns[c]);
            b.u32(block, 0x28, 1);
            // Sized by bytes itself and not by the two tables, so 2 rows and 3 columns call for 6
            // bytes from the caller.
            const Record bytes = b.add(static_cast<std::uint32_t>(s.bytes.size()));
            for (std::size_t k = 0; k < s.bytes.size(); ++k)
                b.u8(bytes, static_cast<std::uint32_t>(k), s.bytes[k]);
            b.relative(block, 0x2C, bytes);
        }
    }
};

} // namespace bsdb
} // namespace zanith
