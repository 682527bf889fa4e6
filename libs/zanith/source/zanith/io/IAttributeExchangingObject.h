#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/io/SAttributeReadWriteOptions.h"

namespace zanith {
namespace io {

class IAttributes;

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
