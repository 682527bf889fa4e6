#pragma once

// Writes scene-database files in memory: records in the body, strings, tables
// and pointer fields, with the offset table collected from the pointer fields as
// they are written. The data generator writes the engine's own files with it;
// the tests and fuzz seeds write their fixtures and hostile variants with it.

#include "bsdb/ByteWriting.h"

#include <algorithm>
#include <array>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace bsdb {

// What a geometry block of a scene database holds, for the builder below.
struct GeometrySource
{
    std::uint32_t offset = 0;     // inside a vertex, or inside the vertex data
    std::uint32_t stride = 0;
    std::uint32_t format = 0;     // value type in the high 16 bits
    std::uint32_t components = 0;
    bool decoded = false;
    float decode[6] = {};         // scale triple, offset triple
};

struct GeometryPrimitive
{
    std::uint32_t kind = 0;
    // Source of each attribute in record order: Position, Normal, Color0,
    // Color1, TexCoord0-3, Binormal0-3, Tangent0-3, SkinWeights, SkinIndices.
    std::int8_t sources[18] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::uint32_t smallest = 0;
    std::uint32_t largest = 0;
    // Written 16-bit when largest - smallest < 65535, else 32-bit.
    std::vector<std::uint32_t> indices;
};

struct Geometry
{
    bool singleStride = true;
    std::uint32_t vertexCount = 0;
    std::vector<GeometrySource> sources;
    Bytes vertexData;
    std::vector<GeometryPrimitive> primitives;
    // The block's bounding box (minimum, then maximum), written right after
    // the header when set.
    bool hasBox = false;
    float box[6] = {};
};

// What a skin record of a scene database holds, for the builder below.
struct SkinInfluence
{
    float weight = 0;
    std::uint16_t vertex = 0; // from the buffer's first vertex
};

struct Skin
{
    // The reference to the source geometry: a leading character, then its id.
    std::string source = "#geo";
    std::vector<std::string> joints;
    // Per joint, 16 floats in column-major order; missing ones are identity.
    std::vector<std::array<float, 16>> inverseBinds;
    std::array<float, 16> bindShape = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // N, the weights per influence record.
    std::uint8_t influenceCount = 4;
    // Per vertex: four joint indices, then N weights.
    struct Vertex
    {
        std::uint8_t joints[4] = {};
        float weights[4] = {};
    };
    std::vector<Vertex> vertices;
    // Per buffer, per joint, the influences of that joint.
    std::vector<std::vector<std::vector<SkinInfluence>>> bufferLists;
    // Per joint: minimum x, y, z, maximum x, y, z; written with the flag set
    // when not empty.
    std::vector<std::array<float, 6>> jointBoxes;
};

// Where each part of a written skin record lies in the body.
struct SkinRecords
{
    std::uint32_t record = 0;
    std::uint32_t jointTable = 0;
    std::uint32_t influences = 0;
    // In a bare body: the fields holding references to be listed as the
    // block's relocation entries.
    std::vector<std::uint32_t> relocated;
};

// Where each part of a written geometry block lies in the body.
struct GeometryRecords
{
    std::uint32_t block = 0;
    std::uint32_t strides = 0;
    std::uint32_t offsets = 0;
    std::uint32_t formats = 0;
    std::uint32_t components = 0;
    std::uint32_t decodes = 0;
    std::uint32_t vertexData = 0;
    std::vector<std::uint32_t> primitives;
    std::vector<std::uint32_t> indexData;
};

// One time segment of animation key data, for animationSegments below: kept in
// the image (resident) or in a streaming file.
struct AnimationSegment
{
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool resident = false;
    // A multiple of 4 bytes.
    Bytes keyData;
    // Offsets of the key-data fields holding self-relative references, listed
    // as the segment's fix-up entries in the streaming file.
    std::vector<std::uint32_t> relocated;
};

// A streaming file of segments: a 16-byte header, then per streamed segment
// its fix-up entries (each relative to its own position) and its key data.
struct AnimationStream
{
    Bytes file;
    // Per segment: file offset and size (both 0 for a resident one).
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> sizes;

    explicit AnimationStream(const std::vector<AnimationSegment>& segments)
    {
        putText(file, "ASTR");
        file.resize(16, 0);
        for (const AnimationSegment& segment : segments) {
            if (segment.resident) {
                offsets.push_back(0);
                sizes.push_back(0);
                continue;
            }
            const std::uint32_t at = static_cast<std::uint32_t>(file.size());
            const std::uint32_t n = static_cast<std::uint32_t>(segment.relocated.size());
            const std::uint32_t data = at + 4 * n;
            for (std::uint32_t i = 0; i < n; ++i)
                put32(file, data + segment.relocated[i] - (at + 4 * i));
            file.insert(file.end(), segment.keyData.begin(), segment.keyData.end());
            offsets.push_back(at);
            sizes.push_back(static_cast<std::uint32_t>(file.size()) - at);
        }
    }
};

class SceneDatabaseBuilder
{
public:
    // A record: its byte offset in the body. The root is record 0.
    using Record = std::uint32_t;

    static constexpr std::uint32_t RootSize = 216;

    explicit SceneDatabaseBuilder(bool shared = false, std::uint32_t headerSize = 44)
        : m_base(shared ? 0x80000000u : 0), m_headerSize(headerSize)
    {
        add(RootSize);
        m_fields.push_back({0, FieldKind::Version, 0});
    }
    // A body of records only, without root (for blocks kept outside the
    // image, such as those of the on-demand tail); read it with body().
    struct BareBody
    {
    };
    explicit SceneDatabaseBuilder(BareBody) : m_base(0), m_headerSize(44), m_bare(true) {}
    const Bytes& body() const { return m_body; }

    std::uint32_t base() const { return m_base; }
    Record root() const { return 0; }

    // A zero-filled record of size bytes (rounded up to 4) at the end of the body.
    Record add(std::uint32_t size)
    {
        const Record at = static_cast<Record>(m_body.size());
        m_body.resize(m_body.size() + ((size + 3) & ~3u), 0);
        return at;
    }

    void u32(Record record, std::uint32_t offset, std::uint32_t value) { set32(m_body, record + offset, value); }
    void i32(Record record, std::uint32_t offset, std::int32_t value) { u32(record, offset, static_cast<std::uint32_t>(value)); }
    void f32(Record record, std::uint32_t offset, float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(record, offset, bits);
    }
    void u8(Record record, std::uint32_t offset, std::uint8_t value) { m_body[record + offset] = value; }

    // An absolute pointer field designating a record of this file (listed).
    void pointer(Record record, std::uint32_t offset, Record target, std::uint32_t targetOffset = 0)
    {
        m_fields.push_back({record + offset, FieldKind::Body, target + targetOffset});
    }
    // An absolute pointer field holding a value as given (listed): positions of a
    // shared file, or hostile values.
    void rawPointer(Record record, std::uint32_t offset, std::uint32_t value)
    {
        m_fields.push_back({record + offset, FieldKind::Raw, value});
    }
    // A string field (listed); every call adds its own copy to the string table.
    void string(Record record, std::uint32_t offset, const std::string& text)
    {
        for (Field& field : m_fields)
            if (field.at == record + offset) {
                field.kind = FieldKind::String;
                field.target = addString(text);
                return;
            }
        m_fields.push_back({record + offset, FieldKind::String, addString(text)});
    }
    // Clears a field written before (pointer or string) so that it is no longer listed.
    void unlist(Record record, std::uint32_t offset)
    {
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].at == record + offset) {
                m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    // A self-relative field designating target (0 target offset and record 0 mean
    // the root, not none; leave the field at 0 for none).
    void relative(Record record, std::uint32_t offset, Record target, std::uint32_t targetOffset = 0)
    {
        i32(record, offset, static_cast<std::int32_t>(target + targetOffset) - static_cast<std::int32_t>(record + offset));
    }
    // A {count, self-relative offset} table with count zero-filled elements of
    // recordSize bytes; answers the first element (0 when count is 0).
    Record table(Record record, std::uint32_t offset, std::uint32_t count, std::uint32_t recordSize)
    {
        u32(record, offset, count);
        if (!count)
            return 0;
        const Record first = add(count * recordSize);
        relative(record, offset + 4, first);
        return first;
    }

    // A geometry block: the 0x40-byte header, the per-source arrays, the decode
    // values, the 56-byte primitive records, their index data and then the
    // vertex data, every reference self-relative.
    GeometryRecords geometry(const Geometry& g)
    {
        GeometryRecords r;
        const std::uint32_t n = static_cast<std::uint32_t>(g.sources.size());
        r.block = add(0x40);
        if (g.hasBox) {
            add(24);
            for (std::uint32_t k = 0; k < 6; ++k)
                f32(r.block, 0x40 + 4 * k, g.box[k]);
        }
        u32(r.block, 0x00, g.singleStride ? 1 : 0);
        u32(r.block, 0x04, g.vertexCount);
        u32(r.block, 0x08, n);
        u32(r.block, 0x10, n);
        r.strides = add(4 * n);
        r.offsets = add(4 * n);
        r.formats = add(4 * n);
        r.components = add(4 * n);
        r.decodes = add(4 * n);
        relative(r.block, 0x0c, r.strides);
        relative(r.block, 0x14, r.offsets);
        relative(r.block, 0x1c, r.formats);
        relative(r.block, 0x24, r.components);
        relative(r.block, 0x2c, r.decodes);
        for (std::uint32_t i = 0; i < n; ++i) {
            const GeometrySource& source = g.sources[i];
            u32(r.strides, 4 * i, source.stride);
            u32(r.offsets, 4 * i, source.offset);
            u32(r.formats, 4 * i, source.format);
            u32(r.components, 4 * i, source.components);
            if (source.decoded) {
                const Record values = add(24);
                for (std::uint32_t k = 0; k < 6; ++k)
                    f32(values, 4 * k, source.decode[k]);
                relative(r.decodes, 4 * i, values);
            }
        }
        const std::uint32_t count = static_cast<std::uint32_t>(g.primitives.size());
        u32(r.block, 0x38, count);
        const Record records = add(56 * count);
        if (count)
            relative(r.block, 0x3c, records);
        for (std::uint32_t i = 0; i < count; ++i) {
            const GeometryPrimitive& p = g.primitives[i];
            const Record record = records + 56 * i;
            r.primitives.push_back(record);
            u32(record, 0x00, p.kind);
            for (std::uint32_t k = 0; k < 18; ++k)
                u8(record, 0x0c + k, static_cast<std::uint8_t>(p.sources[k]));
            u32(record, 0x20, p.smallest);
            u32(record, 0x24, p.largest);
            u32(record, 0x28, static_cast<std::uint32_t>(p.indices.size()));
            const bool wide = p.largest - p.smallest >= 65535;
            const Record data = add(static_cast<std::uint32_t>(p.indices.size()) * (wide ? 4 : 2));
            for (std::size_t k = 0; k < p.indices.size(); ++k) {
                if (wide) {
                    u32(data, static_cast<std::uint32_t>(4 * k), p.indices[k]);
                } else {
                    m_body[data + 2 * k] = static_cast<std::uint8_t>(p.indices[k]);
                    m_body[data + 2 * k + 1] = static_cast<std::uint8_t>(p.indices[k] >> 8);
                }
            }
            relative(record, 0x2c, data);
            r.indexData.push_back(data);
        }
        r.vertexData = add(static_cast<std::uint32_t>(g.vertexData.size()));
        std::copy(g.vertexData.begin(), g.vertexData.end(), m_body.begin() + r.vertexData);
        relative(r.block, 0x30, r.vertexData);
        return r;
    }

    // A skin record (113 bytes) and what it refers to, every reference
    // self-relative except the slots: the source reference and the joint
    // names are string fields in a file, and in a bare body texts of the body
    // referred to relative to their field (listed in relocated).
    SkinRecords skin(const Skin& s)
    {
        SkinRecords r;
        const std::uint32_t joints = static_cast<std::uint32_t>(s.joints.size());
        r.record = add(113);
        for (std::uint32_t k = 0; k < 16; ++k)
            f32(r.record, 8 + 4 * k, s.bindShape[k]);
        slotString(r, r.record, 72, s.source);
        u32(r.record, 76, joints);
        u32(r.record, 84, static_cast<std::uint32_t>(s.vertices.size()));
        u8(r.record, 112, s.influenceCount);
        if (joints) {
            const Record matrices = add(64 * joints);
            for (std::uint32_t j = 0; j < joints; ++j)
                for (std::uint32_t k = 0; k < 16; ++k)
                    f32(matrices, 64 * j + 4 * k,
                        j < s.inverseBinds.size() ? s.inverseBinds[j][k] : (k % 5 == 0 ? 1.0f : 0.0f));
            relative(r.record, 4, matrices);
            r.jointTable = add(4 * joints);
            relative(r.record, 80, r.jointTable);
            for (std::uint32_t j = 0; j < joints; ++j)
                slotString(r, r.jointTable, 4 * j, s.joints[j]);
        }
        const std::uint32_t stride = (s.influenceCount + 1u) * 4u;
        if (!s.vertices.empty()) {
            r.influences = add(stride * static_cast<std::uint32_t>(s.vertices.size()));
            for (std::size_t v = 0; v < s.vertices.size(); ++v) {
                const Record at = r.influences + stride * static_cast<std::uint32_t>(v);
                for (std::uint32_t k = 0; k < 4; ++k)
                    u8(at, k, s.vertices[v].joints[k]);
                for (std::uint32_t k = 0; k < s.influenceCount && k < 4; ++k)
                    f32(at, 4 + 4 * k, s.vertices[v].weights[k]);
            }
            relative(r.record, 88, r.influences);
        }
        if (!s.bufferLists.empty()) {
            const std::uint32_t buffers = static_cast<std::uint32_t>(s.bufferLists.size());
            const Record entries = add(8 * buffers);
            relative(r.record, 96, entries);
            for (std::uint32_t b = 0; b < buffers; ++b) {
                const auto& lists = s.bufferLists[b];
                u32(entries, 8 * b, static_cast<std::uint32_t>(lists.size()));
                if (lists.empty())
                    continue;
                const Record headers = add(8 * static_cast<std::uint32_t>(lists.size()));
                relative(entries, 8 * b + 4, headers);
                for (std::uint32_t k = 0; k < lists.size(); ++k) {
                    u32(headers, 8 * k, static_cast<std::uint32_t>(lists[k].size()));
                    if (lists[k].empty())
                        continue;
                    const Record influences = add(8 * static_cast<std::uint32_t>(lists[k].size()));
                    relative(headers, 8 * k + 4, influences);
                    for (std::uint32_t i = 0; i < lists[k].size(); ++i) {
                        f32(influences, 8 * i, lists[k][i].weight);
                        u8(influences, 8 * i + 4, static_cast<std::uint8_t>(lists[k][i].vertex));
                        u8(influences, 8 * i + 5, static_cast<std::uint8_t>(lists[k][i].vertex >> 8));
                    }
                }
            }
        }
        if (!s.jointBoxes.empty()) {
            u32(r.record, 100, 1);
            const Record boxes = add(24 * joints);
            for (std::uint32_t j = 0; j < joints && j < s.jointBoxes.size(); ++j)
                for (std::uint32_t k = 0; k < 6; ++k)
                    f32(boxes, 24 * j + 4 * k, s.jointBoxes[j][k]);
            relative(r.record, 104, boxes);
        }
        return r;
    }

    // The document's up axis: the root word at byte 12 (0 x, 1 y, 2 z).
    void upAxis(std::uint32_t axis) { u32(root(), 12, axis); }

    struct Camera
    {
        std::string id;
        std::uint32_t projection = 0; // 0 perspective, else orthographic
        float value = 1.0f;           // field of view or magnification
        float aspect = 1.0f;
        float nearPlane = 1.0f;
        float farPlane = 1000.0f;
        float up[3] = {0, 1, 0};
        float direction[3] = {0, 0, -1};
    };
    // The camera table (root 80, 52-byte records); answers the first record.
    Record cameras(const std::vector<Camera>& list)
    {
        const Record first = table(root(), 80, static_cast<std::uint32_t>(list.size()), 52);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Camera& c = list[i];
            const Record r = first + 52 * static_cast<std::uint32_t>(i);
            string(r, 0, c.id);
            u32(r, 4, c.projection);
            f32(r, 8, c.value);
            f32(r, 12, c.aspect);
            f32(r, 16, c.nearPlane);
            f32(r, 20, c.farPlane);
            for (std::uint32_t k = 0; k < 3; ++k) {
                f32(r, 24 + 4 * k, c.up[k]);
                f32(r, 36 + 4 * k, c.direction[k]);
            }
        }
        return first;
    }

    // The animation part of a document: the whole-animation clip (root +24),
    // one 32-byte animation record per segment (root +36), the clips given as
    // {start, end} (root +56), the segment table (root +48) laid out as stream
    // places them, resident key data in the body, and the streaming file's name
    // (root +4) unless it is empty. Answers the first segment record.
    Record animationSegments(const std::vector<AnimationSegment>& segments, const AnimationStream& stream,
                             const std::string& streamName,
                             const std::vector<std::pair<std::int32_t, std::int32_t>>& clips = {})
    {
        const std::uint32_t count = static_cast<std::uint32_t>(segments.size());
        if (!streamName.empty())
            string(root(), 4, streamName);
        i32(root(), 28, count ? segments.front().start : 0);
        i32(root(), 32, count ? segments.back().end : 0);
        table(root(), 36, count ? count : 1, 32);
        const Record clipRecords = table(root(), 56, static_cast<std::uint32_t>(clips.size()), 12);
        for (std::size_t i = 0; i < clips.size(); ++i) {
            i32(clipRecords + 12 * static_cast<std::uint32_t>(i), 4, clips[i].first);
            i32(clipRecords + 12 * static_cast<std::uint32_t>(i), 8, clips[i].second);
        }
        const Record header = add(8);
        relative(root(), 48, header);
        const Record first = table(header, 0, count, 28);
        for (std::uint32_t i = 0; i < count; ++i) {
            const AnimationSegment& segment = segments[i];
            const Record record = first + 28 * i;
            i32(record, 0, segment.start);
            i32(record, 4, segment.end);
            i32(record, 12, static_cast<std::int32_t>(segment.relocated.size()));
            if (segment.resident) {
                i32(record, 8, 1);
                const Record data = add(static_cast<std::uint32_t>(segment.keyData.size()));
                std::copy(segment.keyData.begin(), segment.keyData.end(), m_body.begin() + data);
                relative(record, 24, data);
            } else {
                u32(record, 16, stream.offsets[i]);
                u32(record, 20, stream.sizes[i]);
            }
        }
        return first;
    }

    struct Corona
    {
        std::string id;
        float width = 1.0f;
        float height = 1.0f;
        float speed = 0.0f;  // turns per 100 units of distance
        float offset = 0.0f; // radians
    };
    // The corona table (root 168, 36-byte records, id at 4); answers the first record.
    Record coronas(const std::vector<Corona>& list)
    {
        const Record first = table(root(), 168, static_cast<std::uint32_t>(list.size()), 36);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Corona& c = list[i];
            const Record r = first + 36 * static_cast<std::uint32_t>(i);
            string(r, 4, c.id);
            f32(r, 8, c.width);
            f32(r, 12, c.height);
            f32(r, 16, c.speed);
            f32(r, 20, c.offset);
        }
        return first;
    }

    struct ForceField
    {
        std::string id;
        std::string name;
        std::uint8_t kind = 0; // 0 gravity, 1 wind, 2 deflector, 3 vortex
        bool isAbsolute = false;
        Bytes block;           // the kind's parameter block, as it lies in the file
    };
    // The force-field table (root 160, 16-byte records), each parameter block
    // after it; answers the first record.
    Record forceFields(const std::vector<ForceField>& list)
    {
        const Record first = table(root(), 160, static_cast<std::uint32_t>(list.size()), 16);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ForceField& f = list[i];
            const Record r = first + 16 * static_cast<std::uint32_t>(i);
            string(r, 0, f.id);
            string(r, 4, f.name);
            u8(r, 8, f.kind);
            u8(r, 9, f.isAbsolute ? 1 : 0);
            if (!f.block.empty()) {
                const Record block = add(static_cast<std::uint32_t>(f.block.size()));
                std::copy(f.block.begin(), f.block.end(), m_body.begin() + block);
                relative(r, 12, block);
            }
        }
        return first;
    }

    // Offset-table entries as given, appended after the collected ones.
    void rawEntry(std::uint32_t position) { m_rawEntries.push_back(position); }
    // Entry 0; by default it designates header field 24.
    void entry0(std::uint32_t position) { m_entry0 = position; m_entry0Set = true; }

    // The version string, always the first of the string table.
    void version(const std::string& text) { m_version = text; }
    void sharedName(const std::string& name) { m_sharedName = name; m_sharedLength = static_cast<std::int32_t>(name.size() + 1); }
    // The length word of the name record as given (hostile variants).
    void sharedNameLength(std::int32_t length) { m_sharedLength = length; }
    void tail(const Bytes& bytes) { m_tail = bytes; }

    std::uint32_t entryCount() const { return 2 + static_cast<std::uint32_t>(m_fields.size() + m_rawEntries.size()); }
    std::uint32_t headerSize() const { return m_headerSize; }
    std::uint32_t offsetTableEnd() const { return m_headerSize + 4 * entryCount(); }
    std::uint32_t stringTableSize() const { return versionBytes() + static_cast<std::uint32_t>(m_strings.size()); }
    // The file offset of a body byte and its stored position (base added).
    std::uint32_t fileOffset(Record record, std::uint32_t offset = 0) const
    {
        return offsetTableEnd() + stringTableSize() + record + offset;
    }
    std::uint32_t position(Record record, std::uint32_t offset = 0) const { return m_base + fileOffset(record, offset); }
    // The stored position of the characters of the string a field designates.
    std::uint32_t stringPosition(Record record, std::uint32_t offset) const
    {
        for (const Field& field : m_fields)
            if (field.at == record + offset)
                return stringValue(field);
        return 0;
    }

    Bytes build() const
    {
        Bytes body = m_body;
        const std::uint32_t nameRecord = static_cast<std::uint32_t>(body.size());
        put32(body, static_cast<std::uint32_t>(m_sharedLength));
        if (m_sharedLength > 1) {
            putText(body, m_sharedName);
            body.push_back(0);
            while (body.size() % 4)
                body.push_back(0);
        }
        for (const Field& field : m_fields) {
            std::uint32_t value = field.target;
            if (field.kind == FieldKind::Body)
                value = position(field.target);
            else if (field.kind != FieldKind::Raw)
                value = stringValue(field);
            set32(body, field.at, value);
        }

        Bytes out;
        const std::uint32_t total = fileOffset(0) + static_cast<std::uint32_t>(body.size() + m_tail.size());
        putText(out, "BRES");
        put16(out, 0);
        put16(out, 0);
        put32(out, m_headerSize);
        put32(out, total);
        put32(out, entryCount());
        put32(out, m_base);
        put32(out, 0);
        put32(out, m_base + offsetTableEnd());
        put32(out, position(0));
        put32(out, fileOffset(nameRecord));
        put32(out, static_cast<std::uint32_t>(m_tail.size()));
        out.resize(m_headerSize);
        put32(out, m_entry0Set ? m_entry0 : m_base + 24);
        put32(out, m_base + 32);
        for (const Field& field : m_fields)
            put32(out, position(field.at));
        for (std::uint32_t raw : m_rawEntries)
            put32(out, raw);
        Bytes version;
        putString(version, m_version);
        out.insert(out.end(), version.begin(), version.end());
        out.insert(out.end(), m_strings.begin(), m_strings.end());
        out.insert(out.end(), body.begin(), body.end());
        out.insert(out.end(), m_tail.begin(), m_tail.end());
        return out;
    }

    std::string buildText() const
    {
        const Bytes bytes = build();
        return std::string(bytes.begin(), bytes.end());
    }

private:
    enum class FieldKind { Body, String, Version, Raw };
    struct Field
    {
        std::uint32_t at;     // body offset of the field
        FieldKind kind;
        std::uint32_t target; // body offset, offset of the characters after the version, or the raw value
    };

    // Strings are padded to 4 bytes so that the body stays aligned.
    static std::uint32_t putString(Bytes& out, const std::string& text)
    {
        put32(out, static_cast<std::uint32_t>(text.size()));
        const std::uint32_t characters = static_cast<std::uint32_t>(out.size());
        putText(out, text);
        out.push_back(0);
        while (out.size() % 4)
            out.push_back(0);
        return characters;
    }
    std::uint32_t addString(const std::string& text) { return putString(m_strings, text); }
    // A slot designating a text: a string field in a file, a relocated
    // reference to a text of the body in a bare one.
    void slotString(SkinRecords& r, Record record, std::uint32_t offset, const std::string& text)
    {
        if (!m_bare) {
            string(record, offset, text);
            return;
        }
        const Record at = add(static_cast<std::uint32_t>(text.size()) + 1);
        std::copy(text.begin(), text.end(), m_body.begin() + at);
        relative(record, offset, at);
        r.relocated.push_back(record + offset);
    }
    std::uint32_t versionBytes() const { return (4 + static_cast<std::uint32_t>(m_version.size()) + 1 + 3) & ~3u; }
    std::uint32_t stringValue(const Field& field) const
    {
        if (field.kind == FieldKind::Version)
            return m_base + offsetTableEnd() + 4;
        return field.kind == FieldKind::String ? m_base + offsetTableEnd() + versionBytes() + field.target : 0;
    }

    std::uint32_t m_base;
    std::uint32_t m_headerSize;
    bool m_bare = false;
    Bytes m_body;
    Bytes m_strings;
    Bytes m_tail;
    std::vector<Field> m_fields;
    std::vector<std::uint32_t> m_rawEntries;
    std::uint32_t m_entry0 = 0;
    bool m_entry0Set = false;
    std::string m_version = "0,0,0,872";
    std::string m_sharedName;
    std::int32_t m_sharedLength = 0;
};

} // namespace bsdb
} // namespace zanith
