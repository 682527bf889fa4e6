/*
 * Writes animation packages and the graphs inside them into a scene database, so that tests can
 * open them through the engine. Plain structs describe the content; writePackages lays out the
 * package table at the database root and hands each graph to writeGraph, which picks a node's data
 * layout from its type. Both write into a builder the caller owns and must still build, while
 * writeAnimationLibrary returns a finished document of its own. Offsets and record sizes are
 * literal numbers, so a table's record size and the stride that steps through it must change
 * together. TestGraphFactory serves the loading side.
 */
#pragma once

// Package records and animation graph descriptions written with the
// scene-database builder, and a factory for the graphs built from them.

#include "AnimationTimelineFixtures.h"
#include "SceneDatabaseBuilder.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/ISceneNode.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zanith {
namespace test {

// Name, type and root mark are written for every node; of the rest, writeGraph reads only what the
// type calls for and ignores the others silently.
struct SGraphNode
{
    std::string name;
    std::uint32_t type = 0;
    std::int16_t rootMark = 0;
    std::uint32_t mode = 0;
    float speed = 1.f;
    // When set, the node ends after its root mark and the data reference at byte 12 is never
    // written, whatever the type.
    bool noData = false;
    // Clip player: set word and initial clip.
    std::uint32_t setWord = 0;
    std::int32_t initialClip = 0;
    // Blenders: blend word and weights; types 3 and 5 child word.
    std::uint32_t blendWord = 0;
    // Written for types 2 to 6 alike, as many as given; the count is not compared with the edges
    // or the clips.
    std::vector<float> weights;
    std::uint32_t childWord = 0;
    // Type 3 clip list; type 4 track-weights name, type 5 controller name;
    // type 6 controller names and initial parameter.
    std::vector<std::int32_t> clips;
    std::string listName;
    std::vector<std::string> controllers;
    float initial[3] = {0, 0, 0};
    // Type 9: the database's IK-solver description.
    std::uint32_t ikSolver = 0;
};

// Stored in 8 bytes: child at 0, parent at 4, slot at 6. Bytes 2 and 3 are not written.
struct SGraphEdge
{
    std::int16_t child, parent, slot;
};

// Names its parameter rather than indexing it, so sorting the parameters on writing cannot break
// the link.
struct SGraphInput
{
    std::string parameter;
    std::uint16_t node;
    std::string input;
};

// Parameter kinds: float 1, string 2, vector3 4, clip 6.
struct SGraphParameter
{
    std::string name;
    std::uint32_t kind;
};

struct SGraphDesc
{
    std::string name;
    std::vector<SGraphNode> nodes;
    std::vector<SGraphEdge> edges;
    std::vector<SGraphInput> inputs;
    std::vector<SGraphParameter> parameters; // written in ascending name order
};

// Fills a 36-byte graph description record.
inline void writeGraph(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record at, const SGraphDesc& g)
{
    using Record = SceneDatabaseBuilder::Record;
    b.string(at, 0, g.name);
    const Record nodes = b.table(at, 4, static_cast<std::uint32_t>(g.nodes.size()), 16);
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        const SGraphNode& n = g.nodes[i];
        const Record d = nodes + 16 * static_cast<Record>(i);
        b.string(d, 0, n.name);
        b.u32(d, 4, n.type);
        // The mark goes out low byte first: 258 becomes 2 then 1, and -1 becomes 255 twice, as the
        // cast to unsigned keeps the bit pattern.
        b.u8(d, 8, static_cast<std::uint8_t>(n.rootMark));
        b.u8(d, 9, static_cast<std::uint8_t>(static_cast<std::uint16_t>(n.rootMark) >> 8));
        if (n.noData)
            continue;
        // A type 9 node's data is a single word, without the mode, speed and reference the other
        // types carry.
        if (n.type == 9) {
            const Record data = b.add(4);
            b.u32(data, 0, n.ikSolver);
            b.relative(d, 12, data);
            continue;
        }
        // Common data: mode, speed and a reference at byte 8 to a record that depends on the type.
        // Types outside 0, 2 to 6 and 9 leave that reference unwritten.
        const Record data = b.add(12);
        b.relative(d, 12, data);
        b.u32(data, 0, n.mode);
        b.f32(data, 4, n.speed);
        if (n.type == 0) {
            const Record kind = b.add(8);
            b.relative(data, 8, kind);
            b.u32(kind, 0, n.setWord);
            b.i32(kind, 4, n.initialClip);
        } else if (n.type >= 2 && n.type <= 6) {
            // Shared by the blenders: blend word at 0, weights table at 4, and at 12 a reference
            // to the list record.
            const Record kind = b.add(16);
            b.relative(data, 8, kind);
            b.u32(kind, 0, n.blendWord);
            const Record weights = b.table(kind, 4, static_cast<std::uint32_t>(n.weights.size()), 4);
            for (std::size_t k = 0; k < n.weights.size(); ++k)
                b.f32(weights + 4 * static_cast<Record>(k), 0, n.weights[k]);
            // 24 bytes fit the largest user, type 6, whose third float starts at 20. The record is
            // added and referenced for type 2 as well, with nothing written into it.
            const Record list = b.add(24);
            b.relative(kind, 12, list);
            if (n.type == 3) {
                b.u32(list, 0, n.childWord);
                const Record clips = b.table(list, 4, static_cast<std::uint32_t>(n.clips.size()), 4);
                for (std::size_t k = 0; k < n.clips.size(); ++k)
                    b.i32(clips + 4 * static_cast<Record>(k), 0, n.clips[k]);
            } else if (n.type == 4) {
                b.string(list, 0, n.listName);
            } else if (n.type == 5) {
                b.u32(list, 0, n.childWord);
                b.string(list, 4, n.listName);
            } else if (n.type == 6) {
                const Record names = b.table(list, 4, static_cast<std::uint32_t>(n.controllers.size()), 4);
                for (std::size_t k = 0; k < n.controllers.size(); ++k)
                    b.string(names + 4 * static_cast<Record>(k), 0, n.controllers[k]);
                for (int k = 0; k < 3; ++k)
                    b.f32(list, 12 + 4 * k, n.initial[k]);
            }
        }
    }
    const Record edges = b.table(at, 12, static_cast<std::uint32_t>(g.edges.size()), 8);
    for (std::size_t i = 0; i < g.edges.size(); ++i) {
        const Record e = edges + 8 * static_cast<Record>(i);
        // Widened to unsigned first, so that the shift below is well defined for negative values
        // too.
        const std::uint16_t values[3] = {static_cast<std::uint16_t>(g.edges[i].child),
                                         static_cast<std::uint16_t>(g.edges[i].parent),
                                         static_cast<std::uint16_t>(g.edges[i].slot)};
        // Not evenly spaced: the parent starts at 4, not at 2.
        const std::uint32_t offsets[3] = {0, 4, 6};
        for (int k = 0; k < 3; ++k) {
            b.u8(e, offsets[k], static_cast<std::uint8_t>(values[k]));
            b.u8(e, offsets[k] + 1, static_cast<std::uint8_t>(values[k] >> 8));
        }
    }
    // Sorts a copy, since the description is const. The order is that of std::string, by character
    // code, so "Zoom" comes before "angle".
    std::vector<SGraphParameter> parameters = g.parameters;
    std::sort(parameters.begin(), parameters.end(),
              [](const SGraphParameter& x, const SGraphParameter& y) { return x.name < y.name; });
    const Record records = b.table(at, 20, static_cast<std::uint32_t>(parameters.size()), 12);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Record r = records + 12 * static_cast<Record>(i);
        b.string(r, 0, parameters[i].name);
        b.u32(r, 4, parameters[i].kind);
        // Every kind gets a 16-byte value record, but only a string parameter has anything written
        // into it.
        const Record value = b.add(16);
        b.relative(r, 8, value);
        if (parameters[i].kind == 2)
            b.string(value, 0, "initial");
    }
    const Record inputs = b.table(at, 28, static_cast<std::uint32_t>(g.inputs.size()), 16);
    for (std::size_t i = 0; i < g.inputs.size(); ++i) {
        const Record c = inputs + 16 * static_cast<Record>(i);
        b.string(c, 4, g.inputs[i].parameter);
        // Low byte first again: node 300 is written as 44, then 1.
        b.u8(c, 8, static_cast<std::uint8_t>(g.inputs[i].node));
        b.u8(c, 9, static_cast<std::uint8_t>(g.inputs[i].node >> 8));
        b.string(c, 12, g.inputs[i].input);
    }
}

// The entries are written in the order given, unlike graph parameters, so the caller has to sort
// them.
struct SPackageDictionary
{
    std::string name;
    std::string base;
    // Sorted by name: (name, library, clip).
    std::vector<std::array<std::string, 3>> entries;
};

struct SPackageTrackWeights
{
    std::string name;
    std::vector<std::pair<std::string, float>> entries;
};

struct SPackageDesc
{
    std::string name;
    // (library name, file name relative to the package's file)
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<SPackageDictionary> dictionaries;
    std::vector<SPackageTrackWeights> trackWeights;
    // Each fills the 12-byte controller description at the record given.
    std::vector<std::function<void(SceneDatabaseBuilder&, SceneDatabaseBuilder::Record)>> controllers;
    std::vector<SGraphDesc> graphs;
};

// The package records, in order, as the document's package table.
inline void writePackages(SceneDatabaseBuilder& b, const std::vector<SPackageDesc>& packages)
{
    using Record = SceneDatabaseBuilder::Record;
    // A package record is 44 bytes: the name at 0, then five table fields 8 bytes apart, at 4, 12,
    // 20, 28 and 36.
    const Record first = b.table(b.root(), 64, static_cast<std::uint32_t>(packages.size()), 44);
    for (std::size_t p = 0; p < packages.size(); ++p) {
        const SPackageDesc& d = packages[p];
        const Record at = first + 44 * static_cast<Record>(p);
        b.string(at, 0, d.name);
        const Record files = b.table(at, 4, static_cast<std::uint32_t>(d.files.size()), 8);
        for (std::size_t i = 0; i < d.files.size(); ++i) {
            b.string(files + 8 * static_cast<Record>(i), 0, d.files[i].first);
            b.string(files + 8 * static_cast<Record>(i), 4, d.files[i].second);
        }
        const Record dictionaries = b.table(at, 12, static_cast<std::uint32_t>(d.dictionaries.size()), 16);
        for (std::size_t i = 0; i < d.dictionaries.size(); ++i) {
            const SPackageDictionary& dictionary = d.dictionaries[i];
            const Record r = dictionaries + 16 * static_cast<Record>(i);
            b.string(r, 0, dictionary.name);
            // The base is written even when empty, whereas an empty entry field below is skipped
            // and its reference left unwritten.
            b.string(r, 4, dictionary.base);
            const Record entries = b.table(r, 8, static_cast<std::uint32_t>(dictionary.entries.size()), 12);
            // Name, library and clip land at bytes 0, 4 and 8 of the 12-byte entry.
            for (std::size_t e = 0; e < dictionary.entries.size(); ++e)
                for (std::uint32_t k = 0; k < 3; ++k)
                    if (!dictionary.entries[e][k].empty())
                        b.string(entries + 12 * static_cast<Record>(e), 4 * k, dictionary.entries[e][k]);
        }
        const Record sets = b.table(at, 20, static_cast<std::uint32_t>(d.trackWeights.size()), 12);
        for (std::size_t i = 0; i < d.trackWeights.size(); ++i) {
            const Record r = sets + 12 * static_cast<Record>(i);
            b.string(r, 0, d.trackWeights[i].name);
            const Record entries = b.table(r, 4, static_cast<std::uint32_t>(d.trackWeights[i].entries.size()), 8);
            for (std::size_t e = 0; e < d.trackWeights[i].entries.size(); ++e) {
                b.string(entries + 8 * static_cast<Record>(e), 0, d.trackWeights[i].entries[e].first);
                b.f32(entries + 8 * static_cast<Record>(e), 4, d.trackWeights[i].entries[e].second);
            }
        }
        const Record controllers = b.table(at, 28, static_cast<std::uint32_t>(d.controllers.size()), 12);
        // Each callback runs after its table exists and may add further records through the same
        // builder. An empty std::function here would throw.
        for (std::size_t i = 0; i < d.controllers.size(); ++i)
            d.controllers[i](b, controllers + 12 * static_cast<Record>(i));
        const Record graphs = b.table(at, 36, static_cast<std::uint32_t>(d.graphs.size()), 36);
        for (std::size_t i = 0; i < d.graphs.size(); ++i)
            writeGraph(b, graphs + 36 * static_cast<Record>(i), d.graphs[i]);
    }
}

// An animation library: a document whose clip table holds (name, start, end).
inline std::string writeAnimationLibrary(const std::vector<SClip>& clips)
{
    SceneDatabaseBuilder b;
    b.table(b.root(), 36, 0, 32);
    writeClipTable(b, clips);
    return b.buildText();
}

// The engine's factory with IK solvers that need no solver data: each is
// named after the description's first field.
class TestGraphFactory : public collada::CColladaFactory
{
public:
    // The database is ignored, and every solver is a two-bone limb whatever the description holds.
    // The returned pointer takes ownership of the new solver.
    boost::intrusive_ptr<scene::CIKSolver> createIKSolver(const collada::CColladaDatabase&,
                                                          const res::SRecord& solver) override
    {
        // A description without a name yields a solver with an empty one instead of passing null
        // on.
        const char* name = solver.string(0);
        return new scene::CIKSolver(name ? name : "", scene::CIKSolver::TwoBoneLimb);
    }
};

} // namespace test
} // namespace zanith
