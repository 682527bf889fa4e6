#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/geometry/BaseFillStyle.h"
#include "vantle/geometry/GradientRecord.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;
class Stream;

// A fill of a shape: a solid colour, a linear or radial gradient drawn
// through a small gradient bitmap, or a bitmap. A plain value: shapes keep
// styles in arrays and copy them; copies share the bitmaps.
class FillStyle : public BaseFillStyle
{
public:
    // The type byte of the file.
    enum Type : std::int32_t
    {
        SOLID = 0x00,
        LINEAR_GRADIENT = 0x10,
        RADIAL_GRADIENT = 0x12,
        FOCAL_GRADIENT = 0x13,
        BITMAP_FIRST = 0x40,
        // The one bitmap fill whose edge texels stretch instead of repeating.
        BITMAP_UNWRAPPED = 0x42,
        BITMAP_LAST = 0x43,
    };
    // Gradients keep at most this many records.
    static constexpr int kMaxGradients = 15;

    // One fill-style record of a shape tag of that type.
    void read(Stream* in, int tagType, MovieDefinitionSub* movie);
    // A gradient without records draws as a solid fill of its colour.
    void apply(int fillSide, float ratio) override;
    // This style between a and b at t; the records keep this style's count
    // (which is a's), and the gradient bitmap is built again on next use.
    void setLerp(const FillStyle& a, const FillStyle& b, float t);
    // The bitmap of a linear or radial gradient with records, or null.
    BitmapInfo* createGradientBitmap() const;
    // The gradient's colour at a ratio from 0 to 255.
    RGBA sampleGradient(int ratio) const;
    bool isGradient() const { return type == LINEAR_GRADIENT || type == RADIAL_GRADIENT; }

    std::int32_t type = SOLID;
    RGBA color;
    // Shape pixels to texels of the gradient bitmap.
    Matrix gradientMatrix;
    array<GradientRecord> gradients;
    SmartPtr<BitmapInfo> gradientBitmap;
    SmartPtr<BitmapCharacterDef> bitmapCharacter;
    // Shape pixels to bitmap pixels.
    Matrix bitmapMatrix;
};

// The gradient bitmap's own square: a gradient of type 0x10 (256 texels
// wide) or 0x12 (64 by 64) from the file's gradient square of 32768 twips.
Matrix gradientBaseMatrix(std::int32_t type);

} // namespace vantle
