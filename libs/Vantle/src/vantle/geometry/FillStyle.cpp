/*
 * Reads fill styles, blends them and hands them to the render handler. A gradient is drawn as a
 * texture: reading it builds a matrix from shape pixels to texels and a bitmap, and apply makes
 * the bitmap when there is none. setLerp relies on that by dropping the bitmap, so that the next
 * apply samples the blended records. Solid fills, and gradients with no records, clear the
 * handler's bitmap and set its colour instead.
 */
#include "vantle/geometry/FillStyle.h"

#include "vantle/core/ImageRGBA.h"
#include "vantle/core/image.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/finite.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"

#include <cmath>

namespace vantle {

namespace {

// The file's matrix with its scale and rotate terms taken to pixels.
Matrix readStyleMatrix(Stream* in)
{
    Matrix m;
    m.read(in);
    // Only the 2 by 2 part is scaled here; the translation in column 2 stays as Matrix::read left
    // it.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            m.m[row][col] = finiteOrZero(m.m[row][col] * 0.05f);
    return m;
}

RGBA lerpColor(const RGBA& a, const RGBA& b, float t)
{
    RGBA c;
    c.setLerp(a, b, t);
    return c;
}

} // namespace

Matrix gradientBaseMatrix(std::int32_t type)
{
    // The gradient square runs from -16384 to 16384 on both axes. For a linear gradient x goes
    // from -16384 / 128 + 128 = 0 to 256; for a radial one both axes go from -16384 / 512 + 32 = 0
    // to 64.
    Matrix g;
    const bool radial = type == FillStyle::RADIAL_GRADIENT;
    const float scale = radial ? 0.001953125f : 0.0078125f;
    g.m[0][0] = scale;
    g.m[1][1] = scale;
    g.m[0][2] = radial ? 32.0f : 128.0f;
    g.m[1][2] = radial ? 32.0f : 0.0f;
    return g;
}

void FillStyle::read(Stream* in, int tagType, MovieDefinitionSub* movie)
{
    type = in->readU8();
    if (type == SOLID) {
        color.read(in, tagType);
    } else if (isGradient()) {
        Matrix inverse;
        // The file's matrix leads from the gradient square to the shape, while drawing needs the
        // way back from shape to texels, hence the inverse.
        inverse.setInverse(readStyleMatrix(in));
        gradientMatrix = gradientBaseMatrix(type);
        gradientMatrix.concatenate(inverse);
        // Only the low four bits are the count, which limits a style to 15 records.
        const int count = in->readU8() & 0x0F;
        gradients.resize(count);
        for (GradientRecord& record : gradients) {
            record.ratio = in->readU8();
            record.color.read(in, tagType);
        }
        if (count != 0)
            color = gradients[0].color;
        // A gradient without records has nothing to sample: it draws as a
        // solid fill and needs no bitmap.
        if (count == 0)
            return;
        if (movie && movie->getCreateBitmaps() != 0)
            gradientBitmap = render::createBitmapInfoEmpty(1, 1);
        else
            gradientBitmap = createGradientBitmap();
        if (movie && gradientBitmap)
            movie->addBitmapInfo(gradientBitmap.get());
    } else if (type == FOCAL_GRADIENT) {
        // Read past and not drawn.
        Matrix unused;
        // The fields are still consumed, so that the stream stands at the next style afterwards.
        unused.read(in);
        const int count = in->readU8() & 0x0F;
        for (int i = 0; i < count; ++i) {
            in->readU8();
            RGBA skipped;
            skipped.readRGBA(in);
        }
        in->readU16();
    } else if (type >= BITMAP_FIRST && type <= BITMAP_LAST) {
        const int id = in->readU16();
        bitmapCharacter = movie ? movie->getBitmapCharacter(id) : nullptr;
        bitmapMatrix.setInverse(readStyleMatrix(in));
    }
}

void FillStyle::apply(int, float)
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    if (type == SOLID || (isGradient() && gradients.size() == 0)) {
        handler->currentBitmap = nullptr;
        handler->bitmapWrap = 0;
        handler->currentColor = color;
        return;
    }
    if (isGradient()) {
        if (!gradientBitmap)
            gradientBitmap = createGradientBitmap();
        if (!gradientBitmap)
            return;
        handler->currentBitmap = gradientBitmap.get();
        handler->currentBitmapMatrix = gradientMatrix;
        handler->bitmapWrap = 1;
        return;
    }
    BitmapInfo* bitmap = bitmapCharacter ? bitmapCharacter->getBitmapInfo() : nullptr;
    if (!bitmap)
        return;
    handler->currentBitmap = bitmap;
    handler->currentBitmapMatrix = bitmapMatrix;
    handler->bitmapWrap = type == BITMAP_UNWRAPPED ? 0 : 1;
}

void FillStyle::setLerp(const FillStyle& a, const FillStyle& b, float t)
{
    type = a.type;
    color = lerpColor(a.color, b.color, t);
    gradientMatrix.setLerp(a.gradientMatrix, b.gradientMatrix, t);
    for (int i = 0; i < gradients.size(); ++i) {
        // Styles read in pairs have equal counts; a shorter side keeps the
        // record as it is.
        if (i >= a.gradients.size() || i >= b.gradients.size())
            break;
        const GradientRecord& from = a.gradients[i];
        const GradientRecord& to = b.gradients[i];
        gradients[i].ratio = RGBA::lerpByte(from.ratio, to.ratio, t);
        gradients[i].color = lerpColor(from.color, to.color, t);
    }
    gradientBitmap = nullptr;
    bitmapCharacter = a.bitmapCharacter;
    bitmapMatrix.setLerp(a.bitmapMatrix, b.bitmapMatrix, t);
}

RGBA FillStyle::sampleGradient(int ratio) const
{
    const int n = gradients.size();
    if (n == 0)
        return color;
    if (ratio < gradients[0].ratio || n == 1)
        return gradients[0].color;
    // With stops at 50 and 150, ratio 100 ends at k = 1 with t = 50 / 100 = 0.5; a ratio above 150
    // runs out of the loop and gets the last colour.
    for (int k = 1; k < n; ++k) {
        const GradientRecord& high = gradients[k];
        if (high.ratio < ratio)
            continue;
        const GradientRecord& low = gradients[k - 1];
        float t = 0.0f;
        // Two stops at the same ratio would divide by zero; t stays 0 and the lower record's
        // colour is used.
        if (high.ratio != low.ratio)
            t = float(ratio - low.ratio) / float(high.ratio - low.ratio);
        return lerpColor(low.color, high.color, t);
    }
    return gradients[n - 1].color;
}

BitmapInfo* FillStyle::createGradientBitmap() const
{
    if (gradients.size() == 0)
        return nullptr;
    ImageRGBA* image = nullptr;
    const char* name = nullptr;
    if (type == LINEAR_GRADIENT) {
        image = createImageRGBA(256, 8);
        name = "GradientLinear";
        if (image) {
            for (int x = 0; x < 256; ++x) {
                // The column number is the ratio, so the eight rows are alike.
                const RGBA c = sampleGradient(x);
                for (int y = 0; y < 8; ++y)
                    image->setPixel(x, y, c.r, c.g, c.b, c.a);
            }
        }
    } else if (type == RADIAL_GRADIENT) {
        image = createImageRGBA(64, 64);
        name = "GradientRadial";
        if (image) {
            const float c = float(64 - 1) / 2.0f;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const float dy = (float(y) - c) / c;
                    const float dx = (float(x) - c) / c;
                    const float r = std::sqrt(dy * dy + dx * dx);
                    // At pixel (31, 31) both offsets are -0.5 / 31.5, so r is about 0.022 and the
                    // ratio is 5; a corner has r of about 1.41 and is held at 255.
                    float scaled = std::floor(r * 255.5f);
                    const int ratio = scaled < 255.0f ? int(scaled) : 255;
                    const RGBA s = sampleGradient(ratio);
                    image->setPixel(x, y, s.r, s.g, s.b, s.a);
                }
            }
        }
    }
    if (!image)
        return nullptr;
    BitmapInfo* info = render::createBitmapInfoRGBA(image, name);
    // The image belongs to this method and is only needed until the bitmap info has been made from
    // it.
    delete image;
    return info;
}

} // namespace vantle
