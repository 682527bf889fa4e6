#pragma once

#include "tymp_handle.h"

namespace tymp {
// A handle of an emitter; every live handle with an engine holds one count on it.
class EmitterHandle : public Handle {
public:
    EmitterHandle() = default;
    EmitterHandle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object, std::uint32_t serial,
                  std::uint32_t slot);
    EmitterHandle(const EmitterHandle& other);
    EmitterHandle& operator=(const EmitterHandle& other);
    ~EmitterHandle() override;
};
}
