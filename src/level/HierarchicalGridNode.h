#pragma once

#include <cstdint>

#include "resources/DataStream.h"

// A node of a hierarchical grid: a large two-dimensional array of one-byte
// values, most of them the empty value, stored as a tree. Inner nodes split
// their rectangle into four quadrants, leaves hold a row-major array, and a
// quadrant that holds only the empty value has no node. Coordinates handed to
// a node are relative to its own rectangle; outside it a node reads empty.
//
// Stream form (in the DataStream's byte order): an inner node is split x and
// split y (16-bit) and four child records, each a kind byte (0 none, 1 leaf,
// 2 inner node) followed by the child; a leaf is width and height (16-bit)
// and width x height bytes.
template <typename T, T Empty>
class HierarchicalGridNode
{
public:
    static_assert(sizeof(T) == 1, "the stream form holds one byte per cell");

    static constexpr int k_noNode = 0;
    static constexpr int k_leaf = 1;
    static constexpr int k_innerNode = 2;
    static constexpr T k_empty = Empty;

    // What a reader of a tree keeps while it reads: the stream, the values a
    // cell may hold besides the empty one (below limit), how deep inner nodes
    // may nest, and the first reason the tree was refused (null while good).
    // A stream's content is outside input: every size is checked against the
    // rectangle it must cover and against the bytes left before it is used.
    struct Reader
    {
        Reader(DataStream& in, T valueLimit, int depthLimit) : stream(in), limit(valueLimit), maxDepth(depthLimit) {}
        // Whether n more bytes are there; refuses the tree when not.
        bool Take(std::int64_t n)
        {
            if (static_cast<std::int64_t>(stream.GetSize()) - stream.Tell() >= n)
                return true;
            Fail("the grid holds more bytes than the file has left");
            return false;
        }
        void Fail(const char* reason)
        {
            if (!error)
                error = reason;
        }

        DataStream& stream;
        T limit;
        int maxDepth;
        const char* error = nullptr;
    };

    HierarchicalGridNode() = default;
    HierarchicalGridNode(const HierarchicalGridNode&) = delete;
    HierarchicalGridNode& operator=(const HierarchicalGridNode&) = delete;
    virtual ~HierarchicalGridNode() = default;

    // 1 for a leaf, 2 for an inner node (the root included).
    virtual int GetType() const = 0;
    // The value at (x, y) of the node's rectangle; empty outside it.
    virtual T Get(int x, int y) const = 0;
    // The node in the stream form.
    virtual void Write(DataStream& stream) const = 0;
};
