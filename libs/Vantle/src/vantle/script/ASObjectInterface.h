#pragma once

#include "vantle/core/RefCounted.h"

namespace vantle {

// What every script object and character definition shares: a count, a weak
// proxy and the type test by class id (ClassId).
class ASObjectInterface : public RefCounted
{
public:
    ~ASObjectInterface() override = default;
    virtual bool is(int classId) const = 0;
};

} // namespace vantle
