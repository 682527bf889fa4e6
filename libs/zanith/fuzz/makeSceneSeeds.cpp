// Writes small scene-database files into the folder given, as seeds of the scene
// fuzz target.

#include "AnimationPackageBuilders.h"
#include "AnimationTrackBuilders.h"
#include "DatabaseMeshFiles.h"
#include "MorphingMeshFiles.h"
#include "ParametricBuilders.h"
#include "SceneConstructionBuilders.h"
#include "SceneDatabaseBuilder.h"
#include "SkinnedMeshFiles.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

using namespace zanith::test;

namespace {

// Builds scene databases in memory with SceneDatabaseBuilder and writes one file per feature. For
// each, main adds records and tables, links them to one another or to words of the root record,
// then calls build and passes the bytes to write. Two helpers make raw inputs for other fuzz
// targets, where a short prefix or a fixed record layout replaces the database file. Each result
// is folded into ok with &=, so a failed write does not stop the later seeds but makes main return
// 1.
bool write(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Copies the bits through memcpy, since reading a float through an integer pointer is undefined,
// and lets put32 append them in the same byte order as the integers.
void putFloat(Bytes& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}

// Geometry blocks for the mesh-buffer fuzz target: a flags byte (bit 0 strips
// tangents), the block's offset in the image, then the image.
bool writeGeometrySeeds(const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    bool ok = true;
    for (int variant = 0; variant < 4; ++variant) {
        // Variants 0 and 1 share the interleaved layout, 2 and 3 the separate arrays. Within each
        // pair only the flags byte, variant & 1, differs.
        const bool interleaved = variant < 2;
        Geometry g;
        g.singleStride = interleaved;
        g.vertexCount = 4;
        // Offset and stride lead each source. Interleaved vertices take 12 + 12 + 4 = 28 bytes.
        // Separate arrays for four vertices start at 0, 48 and 96 and end at 112.
        if (interleaved)
            g.sources = {{0, 28, 6u << 16, 3}, {12, 28, 6u << 16, 3}, {24, 28, 0, 4}};
        else
            g.sources = {{0, 12, 6u << 16, 3, true, {1, 1, 1, 0, 0, 0}}, {48, 12, 6u << 16, 3}, {96, 4, 1u << 16, 4}};
        // 28 floats are 112 bytes, which is exactly four vertices in either layout, so changing
        // the vertex count or a stride means changing this too.
        for (int i = 0; i < 28; ++i)
            putFloat(g.vertexData, 0.5f * i);
        GeometryPrimitive list;
        // The values are indices into g.sources, so slots 4 and 8 both read source 2, the
        // four-byte one.
        list.sources[0] = 0;
        list.sources[4] = 2;
        list.sources[8] = 2;
        list.sources[12] = 1;
        list.largest = 3;
        // Two triangles that share the edge between vertices 1 and 2; largest above is the highest
        // index used here.
        list.indices = {0, 1, 2, 2, 1, 3};
        // The copy keeps the slot mapping, so both primitives read the same vertex arrays.
        GeometryPrimitive strip = list;
        strip.kind = 1;
        strip.smallest = 1;
        strip.indices = {0, 1, 2};
        g.primitives = {list, strip};
        SceneDatabaseBuilder builder;
        const GeometryRecords records = builder.geometry(g);
        Bytes seed;
        seed.push_back(static_cast<std::uint8_t>(variant & 1));
        // The offset counts from the start of the image, not of the seed: the image itself begins
        // at byte 5, after the flags byte and these four.
        put32(seed, builder.fileOffset(records.block));
        const Bytes image = builder.build();
        seed.insert(seed.end(), image.begin(), image.end());
        ok &= write(folder + "/geometry" + std::to_string(variant), seed);
    }
    return ok;
}

// Inputs of the emitter-record fuzzer: a record, its shape and render-type
// blocks, then forces (layout in EmitterRecordFuzzer.cpp), for each render type.
bool writeEmitterSeeds(const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    bool ok = true;
    // Overwrites four bytes in place, unlike putFloat, which appends, so the target must already
    // be large enough.
    const auto f32 = [](Bytes& out, std::size_t at, float value) { std::memcpy(&out[at], &value, 4); };
    const std::uint8_t shapes[] = {0, 1, 5, 7};
    for (std::uint8_t renderType = 0; renderType < 3; ++renderType) {
        // The record takes 372 bytes, then come 28 for the shape and 28 for the render type. The
        // forces are appended after this fixed part, so the shape starts at 372 and the
        // render-type block at 400.
        Bytes seed(372 + 28 + 28, 0);
        seed[48] = 64;
        seed[52] = 7;
        seed[56] = shapes[renderType];
        f32(seed, 64, 200.f);
        f32(seed, 80, 1.f);
        seed[92] = renderType;
        for (int k = 0; k < 3; ++k)
            f32(seed, 100 + 4 * k, 1.f);
        f32(seed, 152, 2.f);
        f32(seed, 176, 1.f);
        for (int k = 0; k < 3; ++k)
            f32(seed, 372 + 4 * k, 1.f + k);
        seed[372 + 28 + 0] = renderType == 2 ? 8 : 0;
        seed[372 + 28 + 2] = 1;
        f32(seed, 372 + 28 + 4, 1.f);
        // The force count, which must match the loop below. Each force adds two bytes and a block
        // of 52, so a seed is 428 + 1 + 4 * 54 = 645 bytes long.
        seed.push_back(4);
        for (std::uint8_t kind = 0; kind < 4; ++kind) {
            seed.push_back(kind);
            seed.push_back(kind & 1);
            Bytes block(52, 0);
            // Twelve floats from 0.5 to 11.5 fill 48 of the 52 bytes; the last four stay zero.
            for (int k = 0; k < 12; ++k)
                f32(block, 4 * k, 0.5f + k);
            seed.insert(seed.end(), block.begin(), block.end());
        }
        ok &= write(folder + "/emitter" + std::to_string(renderType), seed);
    }
    // write succeeds for an empty vector, because fwrite then returns 0 and that equals the size.
    ok &= write(folder + "/empty", Bytes());
    return ok;
}

} // namespace

// The first argument is required and receives the database files. A second one names the folder
// for geometry seeds and a third the folder for emitter seeds, so emitter seeds cannot be asked
// for without geometry seeds. Missing the first gives exit code 2, a failed write 1.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    bool ok = true;

    SceneDatabaseBuilder plain;
    // The arguments are the owning record, the offset of the table in it, the number of entries
    // and their size. Entries lie one after another, so images + 12 is the second image.
    const auto images = plain.table(plain.root(), 104, 2, 12);
    plain.string(images, 0, "image_a");
    plain.pointer(images, 4, images + 12);
    // Points the field back at the record that holds it, so this image refers to itself.
    plain.relative(images, 8, images);
    plain.string(images + 12, 0, "image_b");
    plain.tail(Bytes(8, 1));
    ok &= write(folder + "/plain.bsdb", plain.build());

    SceneDatabaseBuilder shared(true);
    shared.add(16);
    ok &= write(folder + "/shared.bsdb", shared.build());

    SceneDatabaseBuilder dependent;
    dependent.sharedName("shared.bsdb");
    // The sum is 0x80000044: the top bit set over the offset 44 + 8 + 16 = 68.
    dependent.rawPointer(dependent.root(), 200, 0x80000000u + 44 + 4 * 2 + 16);
    ok &= write(folder + "/dependent.bsdb", dependent.build());

    // A document with a node tree, a node reference, a material with a sampler
    // value, a morph controller, a level-of-detail group and an animation.
    SceneDatabaseBuilder scene;
    const auto visual = scene.table(scene.root(), 176, 1, 16);
    // Two root nodes of 80 bytes each: the first gets a name and a child, the second, at roots +
    // 80, the instances.
    const auto roots = scene.table(visual, 8, 2, 80);
    scene.string(roots, 0, "a");
    const auto child = scene.table(roots, 56, 1, 80);
    scene.string(child, 0, "b");
    const auto instances = scene.table(roots + 80, 64, 2, 8);
    // Each instance is a kind at 0 and a link to its own record at 4. Kind 10 is the node
    // reference and 15, below, the level-of-detail group.
    scene.u32(instances, 0, 10);
    const auto reference = scene.add(8);
    // The reference names node a, the other root, by its id with a leading #.
    scene.string(reference, 4, "#a");
    scene.relative(instances, 4, reference);
    scene.u32(instances + 8, 0, 15);
    const auto group = scene.add(108);
    scene.string(group, 0, "other.bsdb");
    scene.string(group, 4, "#sel");
    scene.relative(instances + 8, 4, group);
    const auto material = scene.table(scene.root(), 120, 1, 36);
    scene.string(material, 0, "a");
    scene.i32(material, 24, -1);
    scene.string(material, 8, "fx.bsdb");
    const auto parameter = scene.table(material, 16, 1, 24);
    // The sampler value sits behind two links: parameter word 20 leads to slot, and slot leads to
    // index.
    const auto slot = scene.add(4);
    const auto index = scene.add(4);
    scene.relative(slot, 0, index);
    scene.relative(parameter, 20, slot);
    // Word 0 is the kind of controller and word 8 the link to the data for that kind, here the
    // morph record.
    const auto controller = scene.table(scene.root(), 144, 1, 12);
    scene.u32(controller, 0, 1);
    const auto morph = scene.add(32);
    scene.relative(controller, 8, morph);
    scene.table(morph, 16, 1, 4);
    scene.table(morph, 24, 1, 4);
    const auto animation = scene.table(scene.root(), 36, 1, 32);
    const auto target = scene.add(12);
    // The animation aims at its node by name, so this string has to match the id given to the
    // first root.
    scene.string(target, 0, "a");
    scene.u32(target, 4, 3);
    scene.relative(animation, 16, target);
    ok &= write(folder + "/scene.bsdb", scene.build());

    // A scene that construction builds: a billboard, nodes with light, camera,
    // geometry, node-reference, LOD-group and modular-skin instances, a camera target, controllers,
    // external files and bindings.
    SceneDatabaseBuilder built;
    const auto light = built.table(built.root(), 96, 1, 48);
    built.string(light, 0, "lamp");
    const auto camera = built.table(built.root(), 80, 1, 52);
    built.string(camera, 0, "cam");
    built.string(camera, 48, "#a");
    const auto controllers = built.table(built.root(), 144, 2, 12);
    // Of the two controllers the first is named sel, for the level-of-detail group, and the second
    // skin, for the modular mesh. The ids in the instances below must match these strings.
    built.u32(controllers, 0, 3);
    built.string(controllers, 4, "sel");
    built.string(controllers + 12, 4, "skin");
    const auto builtGeometry = built.table(built.root(), 132, 1, 16);
    built.string(builtGeometry, 0, "box");
    const auto nodes = visualScene(built, "vs", "Main", 2);
    writeNode(built, nodes, {"a", "A"});
    // Node a is a billboard turning about the y axis.
    const auto board = built.add(32);
    built.i32(board, 0, 2);
    built.f32(board, 16, 1);
    built.f32(board, 24, 1);
    built.relative(nodes, 76, board);
    writeNode(built, nodes + 80, {"b", "B"});
    // Qualified because the local variable instances, declared earlier in main for the previous
    // scene, hides the function of that name.
    const auto entries = zanith::test::instances(built, nodes + 80, 6);
    // The last two arguments here are the entry's position and its kind. The names after # are the
    // ids set above, so renaming lamp, cam or box breaks the link.
    built.string(instance(built, entries, 0, 4), 4, "#lamp");
    built.string(instance(built, entries, 1, 1), 4, "#cam");
    built.string(instance(built, entries, 2, 3), 4, "#box");
    built.string(instance(built, entries, 3, 10), 4, "#a");
    // The group record is 108 bytes because it embeds a node: 80 bytes from offset 8 end at 88,
    // which leaves room for the child table at 96 and the controller link at 104.
    const auto lod = instance(built, entries, 4, 15, 108);
    built.string(lod, 4, "#sel");
    built.relative(lod, 104, controllers);
    writeNode(built, lod + 8, {"main", "Main"});
    // A modular skinned mesh whose modules name the skin controller.
    zanith::test::modularSkin(built, instance(built, entries, 5, 13, 20),
                              {{"Head", "skin", {"#skin", "skin"}}, {"Extra", "skin", {"skin"}}}, 1);
    const auto childGroup = built.table(lod, 96, 1, 8);
    // The only child entry leads back to lod, so the groups form a loop that a reader has to cut.
    built.relative(childGroup, 4, lod);
    const auto externals = built.table(built.root(), 184, 1, 4);
    built.string(externals, 0, "other.bsdb");
    // One binding pairs the names of the two nodes, a and b.
    const auto bindings = built.table(built.root(), 192, 1, 8);
    built.string(bindings, 0, "a");
    built.string(bindings, 4, "b");
    ok &= write(folder + "/construct.bsdb", built.build());

    // Cameras of both projections over the z up axis, and coronas, one of
    // them spinning.
    SceneDatabaseBuilder view;
    view.upAxis(2);
    SceneDatabaseBuilder::Camera perspective;
    perspective.id = "persp";
    SceneDatabaseBuilder::Camera ortho;
    ortho.id = "ortho";
    // perspective sets nothing but its id and so keeps the default projection; 1 selects the
    // orthographic one.
    ortho.projection = 1;
    ortho.value = 2.0f;
    view.cameras({perspective, ortho});
    SceneDatabaseBuilder::Corona still;
    still.id = "still";
    SceneDatabaseBuilder::Corona spinning;
    spinning.id = "spin";
    spinning.width = 0.0f;
    spinning.speed = 1.0f;
    spinning.offset = -0.5f;
    view.coronas({still, spinning});
    ok &= write(folder + "/view.bsdb", view.build());

    // An events block of millisecond keys and a graph parameter description.
    SceneDatabaseBuilder graph;
    const auto block = graph.add(24);
    graph.u32(block, 0, 4);
    graph.u32(block, 8, 2);
    const auto keys = graph.add(8);
    // The keys are 100 and 950 milliseconds, in rising order. The 2 stored at word 8 is their
    // number and has to follow when keys are added.
    graph.i32(keys, 0, 100);
    graph.i32(keys, 4, 950);
    graph.relative(block, 12, keys);
    // One list of event names for each key, in the same order: a belongs to the first, b to the
    // second.
    const auto lists = graph.table(block, 16, 2, 8);
    graph.string(graph.table(lists, 0, 1, 4), 0, "a");
    graph.string(graph.table(lists + 8, 0, 1, 4), 0, "b");
    graph.relative(graph.root(), 200, block);
    const auto description = graph.add(8);
    // Each record of 12 bytes holds a name, a number for its type and a link to its value.
    const auto records = graph.table(description, 0, 3, 12);
    const char* names[] = {"a", "b", "c"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        graph.string(records + 12 * i, 0, names[i]);
        graph.u32(records + 12 * i, 4, i);
        const auto value = graph.add(12);
        // Only the last value gets a string, matching type number 2; the other two stay as add
        // left them.
        if (i == 2)
            graph.string(value, 0, "text");
        graph.relative(records + 12 * i, 8, value);
    }
    graph.relative(graph.root(), 204, description);
    ok &= write(folder + "/graph.bsdb", graph.build());

    // Animation tracks behind root word 208, their key data behind root word 192:
    // a 16-bit position-y track over frame keys, an 8-bit rotation track and
    // the value tracks below.
    {
        STrackSpec position;
        position.kind = 3;
        position.keyCode = 1;
        position.timeType = 1;
        position.times = {0, 10, 20};
        position.elements = 1;
        // The ends and the middle of the signed 16-bit range. There must be times.size() *
        // elements values, here 3 * 1.
        position.values = {-32768, 0, 32767};
        position.scale = {0.5f};
        position.bias = {1.f};
        position.defaults = {1.f, 2.f, 3.f};
        STrackSpec rotation;
        rotation.kind = 5;
        rotation.keyCode = 0;
        rotation.times = {0, 500, 1000};
        rotation.elements = 4;
        // Three keys of four components. Scaled by 0.0078, 127 becomes about 0.99 and 90 about
        // 0.70, so each key is a quaternion of nearly unit length.
        rotation.values = {0, 0, 0, 127, 0, 90, 0, 90, 0, 0, 0, -127};
        rotation.scale = {0.0078f, 0.0078f, 0.0078f, 0.0078f};
        rotation.bias = {0, 0, 0, 0};
        // A material colour channel over its default, and a five-float emitter parameter.
        STrackSpec channel;
        channel.kind = 109;
        channel.keyCode = 0;
        channel.times = {0, 100};
        channel.elements = 1;
        // 200 does not fit a signed byte, so these values need the unsigned reading.
        channel.values = {7, 200};
        channel.valueType = 1;
        channel.valueCount = 1;
        channel.defaultMask = 2;
        channel.defaultCount = 4;
        // Four bytes, one for each default counted by defaultCount.
        channel.byteDefaults = {1, 2, 3, 4};
        STrackSpec emitter;
        emitter.kind = 77;
        emitter.times = {0, 100};
        emitter.elements = 5;
        // Two keys of five floats: 1 to 5 belong to time 0 and 6 to 10 to time 100.
        emitter.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // A visibility channel over 8-bit frame keys, a float channel, and a
        // texture transform of three channels with keys of their own.
        STrackSpec visibility;
        visibility.kind = 24;
        visibility.timeType = 1;
        visibility.times = {0, 15, 30};
        visibility.elements = 1;
        visibility.values = {0.f, 1.f, 2.f};
        // Starts from visibility to keep its single element per key, then replaces kind, time
        // type, times and values.
        STrackSpec scalar = visibility;
        scalar.kind = 59;
        scalar.timeType = 4;
        // The repeated 100 makes an interval of zero length, where interpolation must not divide
        // by the time between keys.
        scalar.times = {0, 100, 100, 400};
        scalar.values = {1.f, 2.f, 3.f, 4.f};
        STrackSpec texture;
        texture.kind = 112;
        texture.times = {0, 500};
        texture.elements = 1;
        texture.values = {0.f, 90.f};
        texture.defaults = {0.f, 0.f, 0.f, 1.f, 1.f};
        SChannelSpec offset;
        offset.kind = 110;
        offset.timeType = 3;
        offset.times = {0, 10, 20};
        offset.values = {0.f, 0.5f, 1.f};
        // Inherits the time type of offset, but has a single key, so there is no second key to
        // interpolate towards.
        SChannelSpec scale = offset;
        scale.kind = 114;
        scale.times = {5};
        scale.values = {2.f};
        texture.channels = {offset, scale};
        // specs and names are matched by position, so a new track needs an entry at the same place
        // in both and a higher loop limit.
        const STrackSpec* specs[] = {&position, &rotation, &channel, &emitter, &visibility, &scalar, &texture};
        const char* names[] = {"/track_position.bsdb", "/track_rotation.bsdb", "/track_material.bsdb",
                               "/track_emitter.bsdb", "/track_visibility.bsdb", "/track_float.bsdb",
                               "/track_texture.bsdb"};
        for (int i = 0; i < 7; ++i) {
            // A new builder for each track keeps every file down to one animation and its key
            // data.
            SceneDatabaseBuilder track;
            const STrackRecords records = addTrack(track, *specs[i]);
            track.relative(track.root(), 208, records.animation);
            track.relative(track.root(), 192, records.keyData);
            ok &= write(folder + names[i], track.build());
        }
    }

    // Parametric controllers of each kind with kind data behind root word 212.
    {
        SceneDatabaseBuilder planar;
        SGridOptions options;
        options.columns = options.rows = 2;
        planar.relative(planar.root(), 212, writePlanarController(planar, "plane", options));
        ok &= write(folder + "/planar.bsdb", planar.build());
        SceneDatabaseBuilder circle;
        circle.relative(circle.root(), 212,
                        writeCircularController(circle, {{0, 0.f, {1, 0, 0}}, {1, 0.5f, {-1, 0, 0}}}, {{0, 1, 2.f}},
                                                {{0, 1}, {0, 0}}, {0}));
        ok &= write(folder + "/circle.bsdb", circle.build());
        const float size[3] = {1, 1, 1};
        const std::uint32_t ids[4] = {0, 1, 2, 3};
        SceneDatabaseBuilder volume;
        // The count 4 must equal the length of ids.
        volume.relative(volume.root(), 212, write3dController(volume, 4, size, ids));
        ok &= write(folder + "/volume.bsdb", volume.build());
    }

    // An animation library: the clip table timeline controllers read.
    {
        // The numbers are start and end times. Walk begins where idle ends, and turn starts and
        // ends at 2000, a clip of zero length.
        const std::string text = writeAnimationLibrary({{"idle", 0, 1000}, {"Walk", 1000, 1500}, {"turn", 2000, 2000}});
        ok &= write(folder + "/clips.bsdb", Bytes(text.begin(), text.end()));
    }

    // A package with a dictionary and a variant of it, track weights, controllers and a graph of
    // every node kind, with edges and input connections.
    {
        SceneDatabaseBuilder package;
        SPackageDesc p;
        p.name = "hero";
        p.files = {{"walk", "walk.bsdb"}};
        // The variant names main as its base. It redefines b, which main also has, and adds e,
        // which main lacks.
        p.dictionaries = {{"main", "", {{{"a", "walk", "idle"}}, {{"b", "walk", ""}}, {{"c", "walk", "run"}}, {{"d", "walk", ""}}}},
                          {"variant", "main", {{{"b", "walk", "walk"}}, {{"e", "walk", ""}}}}};
        p.trackWeights = {{"upper", {{"spine", 0.5f}}}};
        const std::uint32_t ids[4] = {0, 1, 2, 3};
        const float size[3] = {1, 1, 1};
        // Each controller is a callback that writes into the record at when the package is laid
        // out. The first captures size and ids by reference, so both arrays must live until
        // writePackages returns.
        p.controllers = {[&](SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record at) {
                             write3dController(b, 4, size, ids, at);
                         },
                         [](SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record at) {
                             writePlanarController(b, "plane", SGridOptions(), at);
                         }};
        SGraphDesc g;
        g.name = "g";
        g.nodes.resize(9);
        // Node types by position. 8 is left out, so the ninth node, index 8, has type 9.
        const std::uint32_t types[9] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
        for (std::uint32_t i = 0; i < 9; ++i) {
            // Names run from a for node 0 to i for node 8.
            g.nodes[i].name = std::string(1, static_cast<char>('a' + i));
            g.nodes[i].type = types[i];
            g.nodes[i].weights = {0.5f, 0.5f};
        }
        g.nodes[3].clips = {0, 2};
        // Refers by name to the track weight list upper defined above.
        g.nodes[4].listName = "upper";
        g.nodes[5].listName = "volume";
        g.nodes[6].controllers = {"volume", "plane"};
        // Edges refer to nodes by index, so reordering types or resizing nodes would change what
        // they connect.
        g.edges = {{0, 1, 0}, {0, 2, 0}, {0, 3, 1}, {0, 4, 0}, {3, 7, 0}, {8, 7, 0}, {0, 5, 0}};
        g.parameters = {{"w", 1}, {"c", 6}, {"v", 4}, {"n", 2}};
        // Each input gives a parameter name, a node index and the name of the input on that node.
        // The first string must be one of the four parameters just above.
        g.inputs = {{"w", 3, "w1"}, {"c", 3, "clip2"}, {"v", 5, "vector"}, {"n", 5, "controllername"},
                    {"w", 6, "w2"}, {"n", 6, "ctrl1"}, {"c", 0, "clip"}, {"v", 6, "vector"}};
        // Copies g, so the graph has to be complete before this point.
        p.graphs = {g};
        writePackages(package, {p});
        package.string(package.table(package.root(), 88, 1, 16), 0, "hand");
        ok &= write(folder + "/package.bsdb", package.build());
    }

    SceneDatabaseBuilder shortHeader(false, 36);
    ok &= write(folder + "/short_header.bsdb", shortHeader.build());

    // A geometry with command nodes in the image, and one in the on-demand tail.
    ok &= write(folder + "/mesh.bsdb", meshtest::buildMemoryDatabase(true).build());
    // The on-demand helpers return a struct that holds the builder among its members, hence the
    // extra .builder.
    ok &= write(folder + "/on_demand.bsdb", meshtest::buildOnDemandDatabase(true).builder.build());
    // A skin controller over its geometry, in the image and in the tail.
    {
        Skin skin = skintest::twoJointSkin();
        // One box for each of the two joints, given as two corners of three floats.
        skin.jointBoxes = {{{0, 0, 0, 1, 1, 1}}, {{0, 0, 0, 2, 2, 2}}};
        ok &= write(folder + "/skin.bsdb", skintest::buildSkinDatabase(skin).build());
        ok &= write(folder + "/skin_on_demand.bsdb", skintest::buildOnDemandSkinDatabase().builder.build());
    }
    {
        // Hides the outer morph record of the scene seed. The same spec is written twice, so the
        // plain file must be built before onDemand and method are changed.
        morphtest::MorphSpec morph;
        ok &= write(folder + "/morph.bsdb", morphtest::buildMorphDatabase(morph).build());
        morph.onDemand = true;
        morph.method = 1;
        ok &= write(folder + "/morph_on_demand.bsdb", morphtest::buildMorphDatabase(morph).build());
        ok &= write(folder + "/lod_mesh.bsdb", morphtest::buildLODSceneDatabase().build());
    }
    if (argc > 2)
        ok &= writeGeometrySeeds(argv[2]);
    if (argc > 3)
        ok &= writeEmitterSeeds(argv[3]);
    return ok ? 0 : 1;
}
