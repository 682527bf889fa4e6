#pragma once

#include "vantle/core/RefCounted.h"

namespace vantle {

// The pixels of a bitmap as the renderer holds them. Bitmaps are not read
// yet: the object only stands for one.
class BitmapInfo : public RefCounted
{
public:
    BitmapInfo() = default;
    ~BitmapInfo() override = default;
};

} // namespace vantle
