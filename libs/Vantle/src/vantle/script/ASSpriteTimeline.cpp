// ASSprite's frame, load-progress, frame-rate, geometry, hit-test, drag and
// load methods.
#include "vantle/script/ASSprite.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/display/ASMovieClip.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <cmath>

namespace vantle {

namespace {

// Runs a clip native of the version-3 class on the clip of the call: both
// script versions play, step and drag a clip the same way.
void onClip(const FunctionCall& fn, NativeFunction native)
{
    SpriteInstance* sprite = ASSprite::getSprite(fn);
    if (!sprite)
        return;
    FunctionCall call = fn;
    call.thisPtr = sprite;
    native(call);
}

// A hit-test coordinate: a number other than NaN, else 0 (a string is not
// converted).
float coordinateOf(const ASValue& value)
{
    return value.isNumber() && !std::isnan(value.toNumber()) ? float(value.toNumber()) : 0.0f;
}

// A member read as a single-precision number; a member that cannot be read
// counts as 0.
float memberOf(ASObject* object, const char* name)
{
    ASValue value;
    return ASObject::readMember(object, String(name), &value) ? float(value.toNumber()) : 0.0f;
}

// The URL of loadMovie: the characters of a string value, else empty.
String urlOf(const ASValue& value)
{
    return value.isString() ? value.toString() : String();
}

void loadInto(const FunctionCall& fn, const String& url)
{
    if (!fn.env)
        return;
    ASValue target;
    target.setObject(fn.thisPtr);
    fn.env->loadMovie(url.c_str(), target);
}

} // namespace

void ASSprite::transformPoint(ASObject* point, const Matrix& matrix)
{
    if (!point)
        return;
    const float x = memberOf(point, "x");
    const float y = memberOf(point, "y");
    // Each product and sum rounded to single precision, in this order.
    const float a = matrix.m[0][0];
    const float b = matrix.m[0][1];
    const float c = matrix.m[1][0];
    const float d = matrix.m[1][1];
    const float ax = a * x;
    const float by = b * y;
    const float cx = c * x;
    const float dy = d * y;
    const float left = matrix.m[0][2] + ax;
    const float top = matrix.m[1][2] + cx;
    point->setMember(String("x"), ASValue(double(left + by)));
    point->setMember(String("y"), ASValue(double(top + dy)));
}

void ASSprite::play(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::play);
}

void ASSprite::stop(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::stop);
}

void ASSprite::gotoAndPlay(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::gotoAndPlay);
}

void ASSprite::gotoAndStop(const FunctionCall& fn)
{
    // Unlike the version-3 method, a goto that went nowhere (an unknown
    // label) leaves the play state as it was.
    SpriteInstance* sprite = getSprite(fn);
    if (sprite &&
        ASMovieClip::gotoFrameArgument(sprite, fn, "error: sprite_goto_and_stop needs one arg\n") ==
            ASMovieClip::Goto::MOVED)
        sprite->setPlayState(Character::STOP);
}

void ASSprite::nextFrame(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::nextFrame);
}

void ASSprite::prevFrame(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::prevFrame);
}

void ASSprite::getBytesLoaded(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = getSprite(fn))
        fn.result->setNumber(sprite->getBytesLoaded());
}

void ASSprite::getBytesTotal(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = getSprite(fn))
        fn.result->setNumber(sprite->getBytesTotal());
}

void ASSprite::setFPS(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (sprite && fn.nargs == 1)
        sprite->setFPS(float(fn.arg(0).toNumber()));
}

void ASSprite::getBounds(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    // Anything but one display object leaves the clip's own space.
    Character* target = sprite;
    if (fn.nargs == 1) {
        ASObject* object = fn.arg(0).toObject();
        if (object && object->is(CLASS_CHARACTER))
            target = static_cast<Character*>(object);
    }
    // A clip without a box (nothing drawn, no children) answers the point
    // at its origin.
    Rect bounds;
    sprite->getBounds(&bounds);
    if (Character* parent = sprite->getParent())
        parent->getWorldMatrix().transform(&bounds);
    Matrix inverse;
    inverse.setInverse(target->getWorldMatrix());
    inverse.transform(&bounds);

    Player* player = sprite->getPlayer();
    if (player && player->isAS3()) {
        ASRectangle* box = ASRectangle::create(player);
        if (box) {
            box->m_xMin = bounds.xMin;
            box->m_xMax = bounds.xMax;
            box->m_yMin = bounds.yMin;
            box->m_yMax = bounds.yMax;
        }
        fn.result->setObject(box);
        return;
    }
    SmartPtr<ASObject> box(new ASObject(player));
    box->setMember(String("xMin"), ASValue(double(bounds.xMin)));
    box->setMember(String("yMin"), ASValue(double(bounds.yMin)));
    box->setMember(String("xMax"), ASValue(double(bounds.xMax)));
    box->setMember(String("yMax"), ASValue(double(bounds.yMax)));
    fn.result->setObject(box.get());
}

void ASSprite::localToGlobal(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (sprite && fn.nargs == 1)
        transformPoint(fn.arg(0).toObject(), sprite->getWorldMatrix());
}

void ASSprite::globalToLocal(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite || fn.nargs != 1)
        return;
    Matrix inverse;
    inverse.setInverse(sprite->getWorldMatrix());
    transformPoint(fn.arg(0).toObject(), inverse);
}

void ASSprite::hitTest(const FunctionCall& fn)
{
    fn.result->setBool(false);
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    if (fn.nargs == 0) {
        logError("hitTest() wrong parameters\n");
        return;
    }
    if (fn.nargs == 1) {
        ASObject* found = fn.env ? fn.env->findTarget(fn.arg(0)) : nullptr;
        if (!found || !found->is(CLASS_CHARACTER)) {
            logError("hitTest: can't find target\n");
            return;
        }
        fn.result->setBool(sprite->hitTestCharacter(static_cast<Character*>(found)));
        return;
    }
    const bool shape = fn.nargs == 3 && fn.arg(2).toBool();
    fn.result->setBool(sprite->hitTestPoint(coordinateOf(fn.arg(0)), coordinateOf(fn.arg(1)), shape));
}

void ASSprite::startDrag(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::startDrag);
}

void ASSprite::stopDrag(const FunctionCall& fn)
{
    onClip(fn, ASMovieClip::stopDrag);
}

void ASSprite::loadMovie(const FunctionCall& fn)
{
    if (fn.nargs >= 1)
        loadInto(fn, urlOf(fn.arg(0)));
}

void ASSprite::unloadMovie(const FunctionCall& fn)
{
    loadInto(fn, String());
}

} // namespace vantle
