#pragma once

#include "tymp_handlable.h"

namespace tymp {
// A data source: sound data the engine's emitters play from. So far it carries
// what the registries need; loading and the source pass build on it.
class DataObj : public Handlable {
public:
    DataObj(std::uint64_t id, std::uint32_t slot) : Handlable(id, slot) {}

    // Whether the data source waits on the data work queue; read and written
    // under the engine's queue mutex only.
    bool m_onWorkQueue = false;
};
}
