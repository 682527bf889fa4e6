#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// Three words, the components in file order.
class Color_ : public Record
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
};

} // namespace Structs
