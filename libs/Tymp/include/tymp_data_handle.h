#pragma once

#include "tymp_handle.h"

namespace tymp {
// A handle of a data source; every live handle with an engine holds one count on
// it, and dropping one puts the data source on the engine's data work queue.
class DataHandle : public Handle {
public:
    DataHandle() = default;
    DataHandle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object, std::uint32_t serial,
               std::uint32_t slot);
    DataHandle(const DataHandle& other);
    DataHandle& operator=(const DataHandle& other);
    ~DataHandle() override;
};
}
