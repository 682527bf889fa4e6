// ASSprite's drawing methods: script values turned into the commands of the
// clip's canvas.
#include "vantle/script/ASSprite.h"

#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Canvas.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/finite.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

namespace {

// Black, opaque: the colour of a style given no colour.
constexpr RGBA kBlack{0, 0, 0, 255};

// Runs a drawing command on the clip's canvas, made first when the clip has
// none; the clip and its ancestors then take the new drawing into their
// bounds and bitmap caches.
template <class Command> void drawOnCanvas(const FunctionCall& fn, Command command)
{
    SpriteInstance* sprite = ASSprite::getSprite(fn);
    Canvas* canvas = sprite ? sprite->getCanvas() : nullptr;
    if (!canvas)
        return;
    command(*canvas);
    sprite->invalidate();
}

// Red, green and blue from bits 16-23, 8-15 and 0-7.
RGBA drawingColorOf(std::int32_t rgb, std::uint8_t alpha)
{
    return RGBA{std::uint8_t((rgb >> 16) & 255), std::uint8_t((rgb >> 8) & 255), std::uint8_t(rgb & 255), alpha};
}

// A pen coordinate: the clip's pixels in single precision, in the canvas's
// twips; a value that is not finite draws at 0.
float drawingTwips(const ASValue& value)
{
    return finiteOrZero(float(value.toNumber()) * 20.0f);
}

// A percentage within 0 .. 100; NaN is 100.
float percentOf(float value)
{
    if (!(value <= 100.0f))
        return 100.0f;
    return value < 0.0f ? 0.0f : value;
}

} // namespace

void ASSprite::lineStyle(const FunctionCall& fn)
{
    drawOnCanvas(fn, [&fn](Canvas& canvas) {
        if (fn.nargs < 1) {
            canvas.selectLineStyle(0);
            return;
        }
        float thickness = float(fn.arg(0).toNumber());
        if (!(thickness <= 255.0f))
            thickness = 255.0f;
        else if (thickness < 0.0f)
            thickness = 0.0f;
        RGBA color = kBlack;
        if (fn.nargs >= 2) {
            // The colour passes through single precision, then truncates.
            const ASValue narrowed(double(float(fn.arg(1).toNumber())));
            color = drawingColorOf(narrowed.toInt(), 255);
        }
        if (fn.nargs >= 3)
            color.a = std::uint8_t(percentOf(float(fn.arg(2).toNumber())) * 2.55f);
        canvas.lineStyle(std::uint16_t(thickness), color);
    });
}

void ASSprite::beginFill(const FunctionCall& fn)
{
    drawOnCanvas(fn, [&fn](Canvas& canvas) {
        RGBA color = kBlack;
        if (fn.nargs >= 1)
            color = drawingColorOf(fn.arg(0).toInt(), 255);
        if (fn.nargs >= 2) {
            std::int32_t percent = fn.arg(1).toInt();
            percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
            color.a = std::uint8_t(percent * 255 / 100);
        }
        canvas.beginFill(color);
    });
}

void ASSprite::endFill(const FunctionCall& fn)
{
    drawOnCanvas(fn, [](Canvas& canvas) { canvas.endFill(); });
}

void ASSprite::moveTo(const FunctionCall& fn)
{
    drawOnCanvas(fn, [&fn](Canvas& canvas) {
        if (fn.nargs >= 2)
            canvas.moveTo(drawingTwips(fn.arg(0)), drawingTwips(fn.arg(1)));
    });
}

void ASSprite::lineTo(const FunctionCall& fn)
{
    drawOnCanvas(fn, [&fn](Canvas& canvas) {
        if (fn.nargs >= 2)
            canvas.lineTo(drawingTwips(fn.arg(0)), drawingTwips(fn.arg(1)));
    });
}

void ASSprite::curveTo(const FunctionCall& fn)
{
    drawOnCanvas(fn, [&fn](Canvas& canvas) {
        if (fn.nargs >= 4)
            canvas.curveTo(drawingTwips(fn.arg(0)), drawingTwips(fn.arg(1)), drawingTwips(fn.arg(2)), drawingTwips(fn.arg(3)));
    });
}

void ASSprite::clear(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = getSprite(fn))
        sprite->removeCanvas();
}

} // namespace vantle
