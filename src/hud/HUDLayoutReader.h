#pragma once

#include <cstdint>

class HUDControl;
class HUDEngine;
class RecordReader;
namespace Structs {
class HUDControlBase;
}

// Reads a HUD layout: one control record, then its child count and that
// many controls, depth first in file order. Layouts are outside data: every
// length and count is checked against the bytes left, and a tag outside 1
// to 11, more than 8 links, link lists shorter than the link kinds, more
// than 64 children or nesting deeper than 32 make the layout damaged. A
// damaged layout gives no tree at all (what was built is deleted) and one
// level-3 line.
class HUDLayoutReader
{
public:
    static constexpr std::int32_t kMaxDepth = 32;

    // The control of a record, constructed and initialised (its Init run);
    // takes the record. Null when the kind makes no control.
    using Factory = HUDControl* (*)(Structs::HUDControlBase* record, HUDEngine* engine, HUDControl* parent);

    // The layout of a numbered resource; null (one log line) when it is
    // missing or damaged.
    static HUDControl* Load(std::int32_t resourceId, HUDEngine* engine, Factory factory);
    // The control tree at the reader's position; null when damaged (the
    // reader is then bad and says why).
    static HUDControl* ReadTree(RecordReader& in, HUDEngine* engine, Factory factory, HUDControl* parent = nullptr,
                                std::int32_t depth = 1);
    // One record of the kind its peeked tag names, read whole and checked;
    // null when damaged.
    static Structs::HUDControlBase* ReadRecord(RecordReader& in);
};
