/*
 * Turns script drawing calls into canvas commands. A native resolves its receiver to a graphics
 * object, converts pixel coordinates to twips and colours to bytes, and writes into the canvas; a
 * receiver of another class ends the call there. The constructor makes the canvas, a character
 * that shows it under the owner, and the method members that scripts call. clear and drawRect
 * finish by having that character take the canvas's bounds again.
 */
#include "vantle/display/ASGraphics.h"

#include "vantle/core/String.h"
#include "vantle/display/GenericCharacter.h"
#include "vantle/geometry/Canvas.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/finite.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

namespace {

ASGraphics* graphicsOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_GRAPHICS) ? static_cast<ASGraphics*>(fn.thisPtr) : nullptr;
}

// Red, green and blue from bits 16-23, 8-15 and 0-7 of the colour
// truncated to 32 bits; colours of 2^31 and more saturate to white.
RGBA colorOf(const ASValue& value, std::uint8_t alpha)
{
    // Masking after each shift drops the higher bits and any sign extension: 0xFF8000 gives 255,
    // 128 and 0, and -1 gives 255 three times.
    std::int32_t n = value.toInt();
    return RGBA{std::uint8_t((n >> 16) & 255), std::uint8_t((n >> 8) & 255), std::uint8_t(n & 255), alpha};
}

// An alpha from 0 to 1 as a byte (NaN: 0).
std::uint8_t alphaOf(const ASValue& value)
{
    float alpha = float(value.toNumber());
    // Written as a negated test so that NaN, which fails every ordered comparison, ends here too
    // instead of reaching the byte cast.
    if (!(alpha > 0.0f))
        return 0;
    if (alpha > 1.0f)
        alpha = 1.0f;
    // The fraction is cut, not rounded: 0.5 gives 127.5 and so 127.
    return std::uint8_t(alpha * 255.0f);
}

// A script coordinate in twips; a value that is not finite draws at 0.
float twips(const ASValue& value)
{
    // The finite test follows the scaling, so a product too large for float also becomes 0; 2.5
    // pixels give 50.
    return finiteOrZero(float(value.toNumber()) * 20.0f);
}

// The canvas of a Graphics receiver, or null.
Canvas* canvasOf(const FunctionCall& fn)
{
    ASGraphics* graphics = graphicsOf(fn);
    return graphics ? graphics->getCanvas() : nullptr;
}

} // namespace

ASGraphics::ASGraphics(Player* player, Character* owner)
    : ASObject(player)
    , m_canvas(new Canvas(player))
{
    if (player) {
        SmartPtr<Character> made(player->createGenericCharacter(m_canvas.get(), owner, -1));
        if (made && made->is(CLASS_GENERIC_CHARACTER))
            m_character = static_cast<GenericCharacter*>(made.get());
    }
    static const struct
    {
        const char* name;
        NativeFunction native;
    } kMethods[] = {
        {"beginFill", beginFill},
        {"endFill", endFill},
        {"clear", clear},
        {"moveTo", moveTo},
        {"lineTo", lineTo},
        {"curveTo", curveTo},
        {"lineStyle", lineStyle},
        {"drawRect", drawRect},
    };
    for (const auto& method : kMethods) {
        ASValue value;
        value.setCppFunction(method.native);
        builtinMember(String(method.name), value);
    }
}

ASGraphics::~ASGraphics()
{
    // The character was made over the canvas, so its reference is let go first.
    m_character = nullptr;
    m_canvas = nullptr;
}

bool ASGraphics::is(int classId) const
{
    return classId == CLASS_GRAPHICS || ASObject::is(classId);
}

void ASGraphics::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    // A mark below the generation means the collector's pass did not reach the character: in
    // generation 5, a mark of 4 drops the reference.
    if (m_character && m_character->getMark() < generation)
        m_character = nullptr;
}

void ASGraphics::thisAlive()
{
    ASObject::thisAlive();
    markReached(m_character.get());
}

Character* ASGraphics::getDrawing() const
{
    return m_character.get();
}

void ASGraphics::refreshBounds()
{
    if (m_character)
        m_character->refreshDefinitionBounds();
}

void ASGraphics::beginFill(const FunctionCall& fn)
{
    Canvas* canvas = canvasOf(fn);
    if (!canvas)
        return;
    if (fn.nargs < 1) {
        canvas->beginFill(RGBA{0, 0, 0, 255});
        return;
    }
    std::uint8_t alpha = fn.nargs > 1 ? alphaOf(fn.arg(1)) : 255;
    canvas->beginFill(colorOf(fn.arg(0), alpha));
}

void ASGraphics::endFill(const FunctionCall& fn)
{
    if (Canvas* canvas = canvasOf(fn))
        canvas->endFill();
}

void ASGraphics::clear(const FunctionCall& fn)
{
    ASGraphics* graphics = graphicsOf(fn);
    if (!graphics)
        return;
    graphics->m_canvas->clear();
    graphics->refreshBounds();
}

void ASGraphics::moveTo(const FunctionCall& fn)
{
    Canvas* canvas = canvasOf(fn);
    if (canvas && fn.nargs >= 2)
        canvas->moveTo(twips(fn.arg(0)), twips(fn.arg(1)));
}

void ASGraphics::lineTo(const FunctionCall& fn)
{
    Canvas* canvas = canvasOf(fn);
    if (canvas && fn.nargs >= 2)
        canvas->lineTo(twips(fn.arg(0)), twips(fn.arg(1)));
}

void ASGraphics::curveTo(const FunctionCall& fn)
{
    Canvas* canvas = canvasOf(fn);
    if (canvas && fn.nargs >= 4)
        canvas->curveTo(twips(fn.arg(0)), twips(fn.arg(1)), twips(fn.arg(2)), twips(fn.arg(3)));
}

void ASGraphics::lineStyle(const FunctionCall& fn)
{
    Canvas* canvas = canvasOf(fn);
    if (!canvas)
        return;
    if (fn.nargs < 1) {
        canvas->selectLineStyle(0);
        return;
    }
    float thickness = float(fn.arg(0).toNumber());
    // Negative and NaN widths become 0 and the top is 255, so the integer cast below stays in
    // range; it cuts the fraction, 2.7 giving 2. Unlike coordinates, the width is not scaled to
    // twips here.
    if (!(thickness > 0.0f))
        thickness = 0.0f;
    else if (thickness > 255.0f)
        thickness = 255.0f;
    std::uint8_t alpha = fn.nargs > 2 ? alphaOf(fn.arg(2)) : 255;
    RGBA color{0, 0, 0, alpha};
    if (fn.nargs > 1) {
        // Line colours pass through single precision first.
        ASValue narrowed;
        // Integers up to 2^24 come through unchanged, so plain RGB values do too; 16777217 rounds
        // to 16777216, and its blue goes from 1 to 0.
        narrowed.setNumber(double(float(fn.arg(1).toNumber())));
        color = colorOf(narrowed, alpha);
    }
    canvas->lineStyle(std::uint16_t(thickness), color);
}

void ASGraphics::drawRect(const FunctionCall& fn)
{
    ASGraphics* graphics = graphicsOf(fn);
    if (!graphics)
        return;
    if (fn.nargs >= 4) {
        Canvas* canvas = graphics->m_canvas.get();
        const float x0 = twips(fn.arg(0));
        const float y0 = twips(fn.arg(1));
        // The third and fourth arguments are sizes, not a corner: x 10 and width 5 give 200 and
        // 300. Two finite floats can still add up to infinity, hence the second test on the sum.
        const float x1 = finiteOrZero(x0 + twips(fn.arg(2)));
        const float y1 = finiteOrZero(y0 + twips(fn.arg(3)));
        canvas->moveTo(x0, y0);
        canvas->lineTo(x0, y1);
        canvas->lineTo(x1, y1);
        canvas->lineTo(x1, y0);
        canvas->lineTo(x0, y0);
    }
    graphics->refreshBounds();
}

} // namespace vantle
