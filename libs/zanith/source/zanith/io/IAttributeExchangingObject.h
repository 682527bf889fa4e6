#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {
namespace io {

class IAttributes;

// Options of an attribute exchange. Their meaning is the exchanging object's:
// a flags value of 2 asks for the values only (no definitions), and scene
// nodes then also exchange their drawing-order settings.
struct SAttributeReadWriteOptions
{
    std::uint32_t Flags = 0;
};

// An engine object that describes itself as a typed attribute set and reads
// itself back from one. Both operations do nothing when the set is null.
class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
    virtual void serializeAttributes(IAttributes* out, const SAttributeReadWriteOptions* options) const = 0;
    virtual void deserializeAttributes(IAttributes* in, const SAttributeReadWriteOptions* options) = 0;
};

} // namespace io
} // namespace zanith
