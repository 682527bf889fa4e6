#pragma once

// The byte layout of fuzz_meshset_build's input, read by the fuzzer and
// written by its seed maker: one place for both.
//   byte 0       mode flags: bit 0 the fringe flag, bit 1 the solid-strokes flag
//   bytes 1-4    the tolerance (a float's bits, any value)
//   byte 5       fill style count (mod 5), then one kind byte per fill style
//   next byte    line style count (mod 5), then a width (float bits) per line style
//   paths to the end of the input, each:
//     byte       fill on side 0 (low nibble) and side 1 (high nibble), 1-based
//     byte       line style (low nibble), bit 7 starts a new sub-shape
//     8 bytes    start point (two floats' bits)
//     byte       edge count, then each edge: a byte (odd: curved) and the
//                anchor, or the control point and the anchor (floats' bits)
// Styles above the counts are kept: the builder must skip them.

#include "vantle/geometry/Edge.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Path.h"
#include "vantle/geometry/ShapeCharacterDef.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vantle_test {

class MeshSetFuzzReader
{
public:
    MeshSetFuzzReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // Fills the shape; false when the input is too short for the header.
    bool read(vantle::ShapeCharacterDef& shape, int& flags, float& tolerance)
    {
        if (m_size < 7)
            return false;
        flags = byte() & 3;
        tolerance = number();
        for (int n = byte() % 5; n > 0; --n) {
            vantle::FillStyle style;
            style.type = byte();
            shape.getFillStyles().push_back(style);
        }
        for (int n = byte() % 5; n > 0 && left() >= 4; --n) {
            vantle::LineStyle style;
            style.width = number();
            shape.getLineStyles().push_back(style);
        }
        while (left() >= 11) {
            vantle::Path path;
            const std::uint8_t fills = byte();
            const std::uint8_t line = byte();
            path.fill0 = fills & 15;
            path.fill1 = fills >> 4;
            path.line = line & 15;
            path.newShape = (line & 0x80) != 0;
            path.startX = number();
            path.startY = number();
            for (int n = byte(); n > 0 && left() >= 9; --n) {
                const bool curved = byte() & 1;
                if (curved && left() < 16)
                    break;
                const float cx = number();
                const float cy = number();
                if (curved) {
                    const float ax = number();
                    const float ay = number();
                    path.edges.push_back(vantle::Edge(cx, cy, ax, ay));
                } else {
                    path.edges.push_back(vantle::Edge(cx, cy, cx, cy));
                }
            }
            shape.getPaths().push_back(path);
        }
        return true;
    }

private:
    std::size_t left() const { return m_size - m_at; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    float number()
    {
        std::uint8_t bytes[4] = {byte(), byte(), byte(), byte()};
        float value;
        std::memcpy(&value, bytes, 4);
        return value;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

class MeshSetFuzzWriter
{
public:
    MeshSetFuzzWriter(int flags, float tolerance, const std::vector<std::uint8_t>& fillKinds,
        const std::vector<float>& lineWidths)
    {
        bytes.push_back(std::uint8_t(flags));
        number(tolerance);
        bytes.push_back(std::uint8_t(fillKinds.size()));
        bytes.insert(bytes.end(), fillKinds.begin(), fillKinds.end());
        bytes.push_back(std::uint8_t(lineWidths.size()));
        for (float width : lineWidths)
            number(width);
    }
    // Starts a path; its edge count is kept up to date as edges are added.
    MeshSetFuzzWriter& path(int fill0, int fill1, int line, float x, float y, bool newShape = false)
    {
        bytes.push_back(std::uint8_t(fill0 | fill1 << 4));
        bytes.push_back(std::uint8_t(line | (newShape ? 0x80 : 0)));
        number(x);
        number(y);
        m_count = bytes.size();
        bytes.push_back(0);
        return *this;
    }
    MeshSetFuzzWriter& lineTo(float x, float y)
    {
        ++bytes[m_count];
        bytes.push_back(0);
        number(x);
        number(y);
        return *this;
    }
    MeshSetFuzzWriter& curveTo(float cx, float cy, float ax, float ay)
    {
        ++bytes[m_count];
        bytes.push_back(1);
        number(cx);
        number(cy);
        number(ax);
        number(ay);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    void number(float value)
    {
        std::uint8_t b[4];
        std::memcpy(b, &value, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }

    std::size_t m_count = 0;
};

} // namespace vantle_test
