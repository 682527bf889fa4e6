#pragma once

// Kind data of the two-dimensional parametric controllers, written with the
// scene-database builder: a grid of square cells, each split along its diagonal
// into two triangles, every triangle with its own clip set and the three corner
// weight vectors of the identity (so clip k weighs barycentric value k).

#include "SceneDatabaseBuilder.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/collada/animation/CSphericalParametricController2d.h"
#include "zanith/collada/animation/IParametricController.h"
#include "zanith/res/File.h"

#include <functional>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// A database with no file behind it, for controllers whose records come from a
// builder's image.
inline const collada::CColladaDatabase& noDatabase()
{
    static const collada::CColladaDatabase database(static_cast<const char*>(nullptr));
    return database;
}

// Writers put the 12-byte description at a new record, or at the given one (a
// controller table entry of a package).
constexpr SceneDatabaseBuilder::Record NewRecord = 0xFFFFFFFFu;

struct SGridOptions
{
    std::int32_t columns = 4;
    std::int32_t rows = 4;
    // Clip set of each of the two triangles of a cell (triangle 2c and 2c + 1).
    std::uint32_t lowerClips[3] = {0, 1, 2};
    std::uint32_t upperClips[3] = {3, 1, 3};
    bool upperFirst = false; // list the upper-left triangle first in every cell
};

// Fills a 12-byte controller description with its id, its kind code and a
// reference to new kind data of size bytes; answers the kind data.
inline SceneDatabaseBuilder::Record writeDescription(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record description,
                                                     const std::string& id, std::uint32_t kindCode,
                                                     std::uint32_t size)
{
    b.string(description, 0, id);
    b.u32(description, 4, kindCode);
    const SceneDatabaseBuilder::Record kind = b.add(size);
    b.relative(description, 8, kind);
    return kind;
}

// A face grid of columns x rows square cells from minimum, extent / columns on
// a side, every cell split along its diagonal into a lower-right and an
// upper-left lookup triangle (listed in that order, or the other way round)
// that stand for triangles first + 2c and first + 2c + 1 of cell c.
inline void writeLookupGrid(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record grid, std::int32_t columns,
                            std::int32_t rows, std::uint32_t first, float minimum, float extent, bool upperFirst)
{
    using Record = SceneDatabaseBuilder::Record;
    const std::uint32_t cells = static_cast<std::uint32_t>(columns * rows);
    const float h = 1.0f / static_cast<float>(columns);
    b.i32(grid, 0, columns);
    b.i32(grid, 4, rows);
    b.f32(grid, 8, minimum);
    b.f32(grid, 12, minimum);
    b.f32(grid, 24, extent);
    b.f32(grid, 28, extent);
    b.f32(grid, 32, h * extent);
    b.f32(grid, 36, h * extent);
    const Record gridTriangles = b.table(grid, 40, 2 * cells, 40);
    const Record cellTable = b.table(grid, 48, cells, 8);
    const Record list = b.table(grid, 56, 2 * cells, 2);
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::uint32_t c = static_cast<std::uint32_t>(row * columns + column);
            const float x0 = static_cast<float>(column) * h, y0 = static_cast<float>(row) * h;
            // Lower right (x0, y0), (x0 + h, y0), (x0 + h, y0 + h); upper left
            // (x0, y0), (x0 + h, y0 + h), (x0, y0 + h); bk = ak + xk x + yk y.
            const float lower[9] = {1 + x0 / h, (y0 - x0) / h, -y0 / h, -1 / h, 1 / h, 0, 0, -1 / h, 1 / h};
            const float upper[9] = {1 + y0 / h, -x0 / h, (x0 - y0) / h, 0, 1 / h, -1 / h, -1 / h, 0, 1 / h};
            const Record lookup = gridTriangles + 80 * c;
            b.u32(lookup, 0, first + 2 * c);
            b.u32(lookup + 40, 0, first + 2 * c + 1);
            for (std::uint32_t k = 0; k < 9; ++k) {
                b.f32(lookup, 4 + 4 * k, lower[k]);
                b.f32(lookup + 40, 4 + 4 * k, upper[k]);
            }
            b.i32(cellTable + 8 * c, 0, static_cast<std::int32_t>(2 * c));
            b.i32(cellTable + 8 * c, 4, 2);
            const std::uint32_t a = upperFirst ? 2 * c + 1 : 2 * c, z = upperFirst ? 2 * c : 2 * c + 1;
            b.u8(list, 4 * c, static_cast<std::uint8_t>(a));
            b.u8(list, 4 * c + 1, static_cast<std::uint8_t>(a >> 8));
            b.u8(list, 4 * c + 2, static_cast<std::uint8_t>(z));
            b.u8(list, 4 * c + 3, static_cast<std::uint8_t>(z >> 8));
        }
}

// Answers the description record (12 bytes: id, kind 1, kind data).
inline SceneDatabaseBuilder::Record writePlanarController(SceneDatabaseBuilder& b, const std::string& id,
                                                          const SGridOptions& o = SGridOptions(),
                                                          SceneDatabaseBuilder::Record at = NewRecord)
{
    using Record = SceneDatabaseBuilder::Record;
    const std::uint32_t cells = static_cast<std::uint32_t>(o.columns * o.rows);
    const Record description = at == NewRecord ? b.add(12) : at;
    const Record kind = writeDescription(b, description, id, 1, 44);
    const Record axes = b.add(24);
    b.f32(axes, 0, 1);
    b.f32(axes, 16, 1);
    b.relative(kind, 0, axes);
    const Record clipSets = b.table(kind, 4, 2, 12);
    for (int k = 0; k < 3; ++k) {
        b.u32(clipSets, 4 * k, o.lowerClips[k]);
        b.u32(clipSets + 12, 4 * k, o.upperClips[k]);
    }
    const Record weights = b.table(kind, 12, 3, 12);
    for (int k = 0; k < 3; ++k)
        b.f32(weights + 12 * k, 4 * k, 1);
    const Record cornerSets = b.table(kind, 20, 1, 12);
    for (int k = 0; k < 3; ++k)
        b.u32(cornerSets, 4 * k, k);
    const Record triangles = b.table(kind, 28, 2 * cells, 44);
    for (std::uint32_t t = 0; t < 2 * cells; ++t)
        b.u32(triangles + 44 * t, 0, t % 2);
    writeLookupGrid(b, b.table(kind, 36, 1, 64), o.columns, o.rows, 0, 0.f, 1.f, o.upperFirst);
    return description;
}

// A spherical controller (kind 2): triangle f has the samples 3f, 3f + 1, 3f + 2,
// the unit weight rows and, unless replaced, the corners (sx, 0, 0), (0, sy, 0),
// (0, 0, sz) of octant f's signs (bits 4, 2, 1 of f set: positive). The grid of
// a covered face is one cell with one lookup triangle (triangle f) that holds
// every point within 100 of the face's centre; an uncovered face has no cells.
struct SSphericalOptions
{
    SSphericalOptions()
    {
        for (std::uint32_t f = 0; f < 8; ++f)
            for (std::uint32_t k = 0; k < 3; ++k)
                for (std::uint32_t c = 0; c < 3; ++c)
                    corners[f][3 * k + c] = k != c ? 0.f : (f & (4u >> k)) ? 1.f : -1.f;
    }
    std::uint32_t gridCount = 8;
    std::uint32_t covered = 0xFFu; // bit f: face f has its triangle
    float corners[8][9];
};

inline SceneDatabaseBuilder::Record writeSphericalController(SceneDatabaseBuilder& b, const std::string& id,
                                                             const SSphericalOptions& o = SSphericalOptions())
{
    using Record = SceneDatabaseBuilder::Record;
    const Record description = b.add(12);
    const Record kind = writeDescription(b, description, id, 2, 44);
    const Record samples = b.table(kind, 4, 8, 12);
    for (std::uint32_t f = 0; f < 8; ++f)
        for (std::uint32_t k = 0; k < 3; ++k)
            b.u32(samples + 12 * f, 4 * k, 3 * f + k);
    const Record weights = b.table(kind, 12, 3, 12);
    for (std::uint32_t k = 0; k < 3; ++k)
        b.f32(weights + 12 * k, 4 * k, 1);
    const Record rows = b.table(kind, 20, 1, 12);
    for (std::uint32_t k = 0; k < 3; ++k)
        b.u32(rows, 4 * k, k);
    const Record triangles = b.table(kind, 28, 8, 44);
    for (std::uint32_t f = 0; f < 8; ++f) {
        b.u32(triangles + 44 * f, 0, f);
        for (std::uint32_t c = 0; c < 9; ++c)
            b.f32(triangles + 44 * f, 8 + 4 * c, o.corners[f][c]);
    }
    const Record grids = b.table(kind, 36, o.gridCount, 64);
    for (std::uint32_t f = 0; f < o.gridCount; ++f) {
        const Record grid = grids + 64 * f;
        b.i32(grid, 0, 1);
        b.i32(grid, 4, 1);
        b.f32(grid, 8, -100);
        b.f32(grid, 12, -100);
        for (std::uint32_t field = 24; field < 40; field += 4)
            b.f32(grid, field, 200);
        if (f >= 8 || !(o.covered & (1u << f)))
            continue;
        const Record lookup = b.table(grid, 40, 1, 40);
        b.u32(lookup, 0, f);
        b.f32(lookup, 4, 1); // corner weights (1, 0, 0) wherever the point lies
        const Record cell = b.table(grid, 48, 1, 8);
        b.i32(cell, 4, 1);
        b.table(grid, 56, 1, 2);
    }
    return description;
}

// A spherical controller whose eight faces each hold an n x n lookup grid over
// the face's plane coordinates from -1.5 to 1.5 (every direction of the face's
// octant lies within), with a triangle of the face's plane behind every lookup
// triangle; every triangle plays samples 0, 1, 2 with the unit weight rows.
inline SceneDatabaseBuilder::Record writeSphericalGrid(SceneDatabaseBuilder& b, const std::string& id, std::int32_t n)
{
    using Record = SceneDatabaseBuilder::Record;
    using Spherical = collada::CSphericalParametricController2d;
    const float minimum = -1.5f, extent = 3.f, h = 1.f / static_cast<float>(n);
    const std::uint32_t perFace = static_cast<std::uint32_t>(2 * n * n);
    const Record description = b.add(12);
    const Record kind = writeDescription(b, description, id, 2, 44);
    const Record samples = b.table(kind, 4, 1, 12);
    const Record weights = b.table(kind, 12, 3, 12);
    const Record rows = b.table(kind, 20, 1, 12);
    for (std::uint32_t k = 0; k < 3; ++k) {
        b.u32(samples, 4 * k, k);
        b.f32(weights + 12 * k, 4 * k, 1);
        b.u32(rows, 4 * k, k);
    }
    const Record triangles = b.table(kind, 28, 8 * perFace, 44);
    const Record grids = b.table(kind, 36, 8, 64);
    for (std::uint32_t f = 0; f < 8; ++f) {
        writeLookupGrid(b, grids + 64 * f, n, n, f * perFace, minimum, extent, false);
        const auto corner = [&](float x, float y) {
            return Spherical::GridPlaneNormals[f] + Spherical::GridPlaneTangents[f] * (minimum + x * extent) +
                   Spherical::GridPlaneBitangents[f] * (minimum + y * extent);
        };
        for (std::int32_t row = 0; row < n; ++row)
            for (std::int32_t column = 0; column < n; ++column) {
                const float x0 = static_cast<float>(column) * h, y0 = static_cast<float>(row) * h;
                const core::vector3d<float> lower[3] = {corner(x0, y0), corner(x0 + h, y0), corner(x0 + h, y0 + h)};
                const core::vector3d<float> upper[3] = {corner(x0, y0), corner(x0 + h, y0 + h), corner(x0, y0 + h)};
                const std::uint32_t c = static_cast<std::uint32_t>(row * n + column);
                const Record t = triangles + 44 * (f * perFace + 2 * c);
                for (std::uint32_t k = 0; k < 3; ++k) {
                    const float lowerXyz[3] = {lower[k].X, lower[k].Y, lower[k].Z};
                    const float upperXyz[3] = {upper[k].X, upper[k].Y, upper[k].Z};
                    for (std::uint32_t a = 0; a < 3; ++a) {
                        b.f32(t, 8 + 12 * k + 4 * a, lowerXyz[a]);
                        b.f32(t + 44, 8 + 12 * k + 4 * a, upperXyz[a]);
                    }
                }
            }
    }
    return description;
}

struct SSample1D
{
    std::uint32_t id;
    float coordinate;
    float parameter[3];
};
struct SSegment1D
{
    std::uint16_t first, second;
    float inverseLength;
};

// A circular controller (kind 0) with axes A = (1, 0, 0), B = (0, 1, 0); cells of
// (first, count) into a segment index list.
inline SceneDatabaseBuilder::Record writeCircularController(SceneDatabaseBuilder& b, const std::vector<SSample1D>& samples,
                                                            const std::vector<SSegment1D>& segments,
                                                            const std::vector<std::pair<std::uint16_t, std::uint16_t>>& cells,
                                                            const std::vector<std::uint16_t>& indices,
                                                            SceneDatabaseBuilder::Record at = NewRecord)
{
    using Record = SceneDatabaseBuilder::Record;
    const Record description = at == NewRecord ? b.add(12) : at;
    b.string(description, 0, "circle");
    const Record kind = b.add(36);
    b.relative(description, 8, kind);
    const Record axes = b.add(24);
    b.f32(axes, 0, 1);
    b.f32(axes, 16, 1);
    b.relative(kind, 0, axes);
    const Record s = b.table(kind, 4, static_cast<std::uint32_t>(samples.size()), 20);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Record r = s + 20 * static_cast<Record>(i);
        b.u32(r, 0, samples[i].id);
        for (int k = 0; k < 3; ++k)
            b.f32(r, 4 + 4 * k, samples[i].parameter[k]);
        b.f32(r, 16, samples[i].coordinate);
    }
    const Record g = b.table(kind, 12, static_cast<std::uint32_t>(segments.size()), 8);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Record r = g + 8 * static_cast<Record>(i);
        b.u8(r, 0, static_cast<std::uint8_t>(segments[i].first));
        b.u8(r, 2, static_cast<std::uint8_t>(segments[i].second));
        b.f32(r, 4, segments[i].inverseLength);
    }
    const Record c = b.table(kind, 20, static_cast<std::uint32_t>(cells.size()), 4);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        b.u8(c + 4 * static_cast<Record>(i), 0, static_cast<std::uint8_t>(cells[i].first));
        b.u8(c + 4 * static_cast<Record>(i), 2, static_cast<std::uint8_t>(cells[i].second));
    }
    const Record x = b.table(kind, 28, static_cast<std::uint32_t>(indices.size()), 2);
    for (std::size_t i = 0; i < indices.size(); ++i)
        b.u8(x + 2 * static_cast<Record>(i), 0, static_cast<std::uint8_t>(indices[i]));
    return description;
}

// A three-dimensional controller (kind 3, or 4 with axes A = (1, 0, 0) and
// B = (0, 1, 0)) over one cell of the box from 0 to size, holding one
// tetrahedron whose corner weights are (1 - u - v - w, u, v, w), with unit
// weight rows and the given four sample ids. A cylindrical controller lists
// the ids of its ring controllers after the axes (an empty id: none).
inline SceneDatabaseBuilder::Record write3dController(SceneDatabaseBuilder& b, std::uint32_t kindCode, const float size[3],
                                                      const std::uint32_t ids[4],
                                                      SceneDatabaseBuilder::Record at = NewRecord,
                                                      const std::vector<std::string>& rings = {})
{
    using Record = SceneDatabaseBuilder::Record;
    const Record description = at == NewRecord ? b.add(12) : at;
    b.string(description, 0, "volume");
    b.u32(description, 4, kindCode);
    const Record kind = b.add(112);
    b.relative(description, 8, kind);
    const Record axes = b.add(40);
    b.f32(axes, 0, 1);
    b.f32(axes, 16, 1);
    for (std::size_t j = 0; j < rings.size() && j < 4; ++j)
        if (!rings[j].empty())
            b.string(axes, 24 + 4 * static_cast<std::uint32_t>(j), rings[j]);
    b.relative(kind, 0, axes);
    const Record quad = b.table(kind, 4, 1, 16);
    for (int k = 0; k < 4; ++k)
        b.u32(quad, 4 * k, ids[k]);
    const Record rows = b.table(kind, 12, 4, 16);
    for (int k = 0; k < 4; ++k)
        b.f32(rows + 16 * k, 4 * k, 1);
    const Record rowQuad = b.table(kind, 20, 1, 16);
    for (int k = 0; k < 4; ++k)
        b.u32(rowQuad, 4 * k, k);
    for (int k = 0; k < 3; ++k) {
        b.i32(kind, 28 + 4 * k, 1);
        b.f32(kind, 64 + 4 * k, size[k]);
        b.f32(kind, 76 + 4 * k, size[k]);
    }
    const Record t = b.table(kind, 88, 1, 72);
    const float coefficients[16] = {1, 0, 0, 0, -1, 1, 0, 0, -1, 0, 1, 0, -1, 0, 0, 1};
    for (int k = 0; k < 16; ++k)
        b.f32(t, 8 + 4 * k, coefficients[k]);
    const Record cell = b.table(kind, 96, 1, 8);
    b.i32(cell, 4, 1);
    b.table(kind, 104, 1, 2);
    return description;
}

// A three-dimensional controller (kind 3) over a grid of n[0] x n[1] x n[2]
// unit cells from the origin, each cut into six tetrahedra along its diagonal
// from (0, 0, 0) to (1, 1, 1); the sample of a grid vertex (x, y, z) is
// x + (n[0] + 1) (y + (n[1] + 1) z), the weight rows are the unit rows and each
// cell lists its own six tetrahedra (cells x fastest, then y, then z). The
// cell extent written can be spoilt.
inline SceneDatabaseBuilder::Record write3dGrid(SceneDatabaseBuilder& b, const std::int32_t n[3], float cellExtent = 1)
{
    using Record = SceneDatabaseBuilder::Record;
    const Record description = b.add(12);
    b.string(description, 0, "grid");
    b.u32(description, 4, 3);
    const Record kind = b.add(112);
    b.relative(description, 8, kind);
    const std::uint32_t cellCount = static_cast<std::uint32_t>(n[0] * n[1] * n[2]);
    const std::uint32_t tetrahedra = 6 * cellCount;
    const Record quads = b.table(kind, 4, tetrahedra, 16);
    const Record rows = b.table(kind, 12, 4, 16);
    for (int k = 0; k < 4; ++k)
        b.f32(rows + 16 * static_cast<Record>(k), 4 * static_cast<std::uint32_t>(k), 1);
    const Record rowQuad = b.table(kind, 20, 1, 16);
    for (int k = 0; k < 4; ++k)
        b.u32(rowQuad, 4 * static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k));
    for (int k = 0; k < 3; ++k) {
        b.i32(kind, 28 + 4 * static_cast<std::uint32_t>(k), n[k]);
        b.f32(kind, 64 + 4 * static_cast<std::uint32_t>(k), static_cast<float>(n[k]));
        b.f32(kind, 76 + 4 * static_cast<std::uint32_t>(k), cellExtent);
    }
    const Record t = b.table(kind, 88, tetrahedra, 72);
    const Record cells = b.table(kind, 96, cellCount, 8);
    const Record indices = b.table(kind, 104, tetrahedra, 2);
    static const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const auto vertex = [&](const int p[3]) {
        return static_cast<std::uint32_t>(p[0] + (n[0] + 1) * (p[1] + (n[1] + 1) * p[2]));
    };
    std::uint32_t tetrahedron = 0;
    for (int z = 0; z < n[2]; ++z)
        for (int y = 0; y < n[1]; ++y)
            for (int x = 0; x < n[0]; ++x) {
                const int cell[3] = {x, y, z};
                const Record c = cells + 8 * (static_cast<Record>(tetrahedron) / 6);
                b.i32(c, 0, static_cast<std::int32_t>(tetrahedron));
                b.i32(c, 4, 6);
                for (const auto& order : orders) {
                    const Record r = t + 72 * static_cast<Record>(tetrahedron);
                    b.u32(r, 0, tetrahedron);
                    // Local coordinates l = n u - cell; the corner weights are
                    // 1 - l[o0], l[o0] - l[o1], l[o1] - l[o2], l[o2] over the
                    // corners cell, + e[o0], + e[o1], + e[o2].
                    float coefficients[4][4] = {}; // [corner][constant, u, v, w]
                    const auto add = [&](int corner, int axis, float sign) {
                        coefficients[corner][0] -= sign * static_cast<float>(cell[axis]);
                        coefficients[corner][1 + axis] += sign * static_cast<float>(n[axis]);
                    };
                    coefficients[0][0] = 1;
                    add(0, order[0], -1);
                    add(1, order[0], 1);
                    add(1, order[1], -1);
                    add(2, order[1], 1);
                    add(2, order[2], -1);
                    add(3, order[2], 1);
                    int corner[3] = {x, y, z};
                    for (int k = 0; k < 4; ++k) {
                        if (k > 0)
                            ++corner[order[k - 1]];
                        b.u32(quads + 16 * static_cast<Record>(tetrahedron), 4 * static_cast<std::uint32_t>(k),
                              vertex(corner));
                        for (int j = 0; j < 4; ++j)
                            b.f32(r, 8 + 16 * static_cast<std::uint32_t>(j) + 4 * static_cast<std::uint32_t>(k),
                                  coefficients[k][j]);
                    }
                    const Record index = indices + 2 * static_cast<Record>(tetrahedron);
                    b.u8(index, 0, static_cast<std::uint8_t>(tetrahedron));
                    b.u8(index, 1, static_cast<std::uint8_t>(tetrahedron >> 8));
                    ++tetrahedron;
                }
            }
    return description;
}

// A controller description written by a writer, loaded and kept with its bytes.
struct SLoadedDescription
{
    explicit SLoadedDescription(const std::function<SceneDatabaseBuilder::Record(SceneDatabaseBuilder&)>& write)
    {
        SceneDatabaseBuilder b;
        description = write(b);
        bytes = b.build();
        BytesReader reader(bytes);
        loaded = file.load(reader, nullptr) == 0;
    }
    res::SRecord record() const { return file.getRoot().advance(description, 12); }

    SceneDatabaseBuilder::Record description = 0;
    Bytes bytes;
    res::File file;
    bool loaded = false;
};

// A dictionary over a list of entries.
class TestDictionary : public collada::IAnimationDictionary
{
public:
    explicit TestDictionary(std::vector<collada::SAnimationClipRef> entries) : m_entries(std::move(entries)) {}
    std::uint32_t getEntryCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    const collada::SAnimationClipRef* getEntry(std::uint32_t index) const override
    {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }

private:
    std::vector<collada::SAnimationClipRef> m_entries;
};

} // namespace test
} // namespace zanith
