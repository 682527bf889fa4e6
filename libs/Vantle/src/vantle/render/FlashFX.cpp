/*
 * Joins a movie's scripts to the host in both directions. From the movie, a native that needs the
 * host finds the FlashFX through the player of the calling environment, copies its arguments out
 * of the script values, calls a virtual hook and writes the answer to fn.result. Natives become
 * reachable as globals registered by the constructor and as class methods bound when a class of
 * the extension package is initialized. Towards the movie, button changes and the send calls
 * invoke methods on the root movie. The cursor objects are kept per controller until reset.
 */
#include "vantle/render/FlashFX.h"

#include "vantle/core/array.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"

#include <cstring>
#include <string>

namespace vantle {

namespace {

// The cast gives null when the player is driven by a RenderFX of another kind, so the natives must
// test the result. On null they return and leave fn.result as it was.
FlashFX* hostOf(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    return player ? dynamic_cast<FlashFX*>(player->getRenderFX()) : nullptr;
}

// A string argument copied out of the script value (empty: not a string).
struct TextArgument
{
    // Keeps its own copy because the value passed in may be a temporary, as in NativeGetString.
    // The pointer from get lasts only as long as this object.
    explicit TextArgument(const ASValue& value)
        : given(value.isString())
    {
        if (given)
            text = value.toCStr();
    }
    // Null means the argument was no string, while an empty string still gives a valid pointer to
    // "", so a hook can tell the two apart.
    const char* get() const { return given ? text.c_str() : nullptr; }
    bool given;
    std::string text;
};

// Any value that is not a number counts as 0, so a string passed as a controller index selects
// controller 0.
std::int32_t intArgument(const ASValue& value)
{
    return value.isNumber() ? value.toInt() : 0;
}

void setResultBool(const FunctionCall& fn, bool value)
{
    // The result slot may be null; the hook has already run by then and only its answer is
    // dropped.
    if (fn.result)
        fn.result->setBool(value);
}

struct NativeBinding
{
    const char* className;
    const char* method;
    NativeFunction function;
};

// A class has one row for each method bound to it, and registerNatives compares both names exactly
// as spelled here.
const NativeBinding kBindings[] = {
    {"Device", "getViewportBounds", NativeGetViewportBounds},
    {"Device", "setWindowSize", NativeSetWindowSize},
    {"Device", "setGraphicsAntiAliasing", NativeSetGraphicsAntiAliasing},
    {"Debug", "assert", NativeAssert},
    {"Sound", "playSound", NativePlaySound},
    {"Text", "getString", NativeGetString},
    {"Text", "preloadGlyphs", NativePreloadGlyphs},
    {"Text", "hasMissingGlyphs", NativeHasMissingGlyphs},
    {"Text", "setGlyphTransforms", NativeSetGlyphTransforms},
};

} // namespace

FlashFX::FlashFX()
{
    // The listener must be set for onClassInitialized to arrive, and that call is what binds the
    // class methods.
    setEventListener(this);
    setMode(kFlashInputMode);
    // Starts at 1 so that controller 0 is left as it is.
    for (int c = 1; c < kControllers; ++c)
        setControllerEnabled(c, false);
    // These names are the global route. Some natives, such as playSound, also appear in kBindings
    // and then share one function.
    registerNativeFunction("playSound", NativePlaySound);
    registerNativeFunction("stopSound", NativeStopSound);
    registerNativeFunction("getString", NativeGetString);
    registerNativeFunction("setLanguage", NativeSetLanguage);
    registerNativeFunction("preloadGlyphs", NativePreloadGlyphs);
    registerNativeFunction("hasMissingGlyphs", NativeHasMissingGlyphs);
    registerNativeFunction("getKeyState", NativeGetKeyState);
    registerNativeFunction("getCursorState", NativeGetCursorState);
    registerNativeFunction("getGameData", NativeGetGameData);
    registerNativeFunction("setGameData", NativeSetGameData);
}

FlashFX::~FlashFX()
{
    for (SmartPtr<ASObject>& cursor : m_cursors)
        cursor = nullptr;
    // The EventListener base is destroyed before the RenderFX base, so a notice sent while the
    // latter is torn down would reach an object that is already gone.
    setEventListener(nullptr);
}

void FlashFX::reset()
{
    RenderFX::reset();
    // Dropped so that the next getCursorState call makes fresh objects with the player of that
    // time.
    for (SmartPtr<ASObject>& cursor : m_cursors)
        cursor = nullptr;
}

void FlashFX::onInput(const PointerInput& input, int controller)
{
    Controller* ctl = getController(controller);
    // Read before the base routes the input, because the comparison after it is what reveals a
    // press or release. A pointer move with the button held gives down before and down after, and
    // no call to the movie.
    const bool before = ctl && ctl->buttonDown;
    RenderFX::onInput(input, controller);
    if (!ctl || ctl->buttonDown == before || !getPlayer() || getPlayer()->isAS3())
        return;
    // The hook is the movie's to offer: a movie without it does not want the
    // cursor's state, which is no error of its script.
    const String hook("onReceiveCursorState");
    CharacterHandle root = getRootMovieHandle();
    if (!root.getMember(hook).isFunction())
        return;
    ASValue arguments[2];
    arguments[0].setNumber(controller);
    arguments[1].setBool(ctl->buttonDown);
    root.invokeMethod(hook, arguments, 2);
}

ASObject* FlashFX::getCursorState(int controller)
{
    Player* player = getPlayer();
    Controller* ctl = getController(controller);
    // The test of ctl must stay ahead of the m_cursors access below, since it is also the check on
    // the index.
    if (!player || player->isAS3() || !ctl)
        return nullptr;
    SmartPtr<ASObject>& cursor = m_cursors[controller];
    // Made on the first request and reused, so a script that holds the object sees later updates
    // in it.
    if (!cursor)
        cursor = new ASObject(player);
    // The controller's position is in screen coordinates and is converted in place on a copy,
    // which leaves the controller unchanged.
    Point position;
    position.x = ctl->x;
    position.y = ctl->y;
    screenToMovie(&position);
    ASValue value;
    value.setNumber(position.x);
    cursor->setMember(String("x"), value);
    value.setNumber(position.y);
    cursor->setMember(String("y"), value);
    value.setBool(ctl->buttonDown);
    cursor->setMember(String("state"), value);
    // The array keeps its own reference; the caller receives a plain pointer.
    return cursor.get();
}

void FlashFX::registerNatives(ASClass* cls)
{
    // Runs for each class notice, so a class without a package or from another package has to be
    // passed over quietly.
    ASPackage* package = cls ? cls->getPackage() : nullptr;
    if (!package || std::strcmp(package->getName().c_str(), "quorin.extensions") != 0)
        return;
    weak_ptr<ASClass> ref(cls);
    for (const NativeBinding& binding : kBindings) {
        // The loop goes on after a match because a class can have several rows: "Text" picks up
        // four methods, "Debug" one.
        if (std::strcmp(cls->getName().c_str(), binding.className) == 0)
            ASClass::setNativeMethod(ref, String(binding.method), binding.function);
    }
}

void FlashFX::sendControllerState(double number, bool state)
{
    ASValue arguments[2];
    arguments[0].setNumber(number);
    arguments[1].setBool(state);
    getRootMovieHandle().invokeMethod(String("onReceiveControllerState"), arguments, 2);
}

void FlashFX::sendKeyState(double first, double second, double third)
{
    ASValue arguments[3];
    arguments[0].setNumber(first);
    arguments[1].setNumber(second);
    arguments[2].setNumber(third);
    getRootMovieHandle().invokeMethod(String("onReceiveKeyState"), arguments, 3);
}

// ------------------------------------------------------------------ natives

void NativeSetWindowSize(const FunctionCall&)
{
}

void NativeAssert(const FunctionCall&)
{
}

// Answers the viewport as a rectangle in movie coordinates. Without a host, a root or a result
// slot nothing is created.
void NativeGetViewportBounds(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    Root* root = fx ? fx->getRoot() : nullptr;
    if (!root || !fn.result)
        return;
    const Root::Viewport& viewport = root->getViewport();
    Point topLeft;
    topLeft.x = float(viewport.x);
    topLeft.y = float(viewport.y);
    // The far corner is converted as a point of its own, not as a size: x 10 and width 200 give a
    // right edge of 210 on the screen, which screenToMovie then maps.
    Point bottomRight;
    bottomRight.x = float(viewport.x + viewport.width);
    bottomRight.y = float(viewport.y + viewport.height);
    root->screenToMovie(&topLeft);
    root->screenToMovie(&bottomRight);
    ASRectangle* bounds = ASRectangle::create(fx->getPlayer());
    if (!bounds)
        return;
    bounds->m_xMin = topLeft.x;
    bounds->m_yMin = topLeft.y;
    bounds->m_xMax = bottomRight.x;
    bounds->m_yMax = bottomRight.y;
    fn.result->setObject(bounds);
}

void NativeSetGraphicsAntiAliasing(const FunctionCall& fn)
{
    ASObject* graphics = fn.arg(0).toObject();
    if (!hostOf(fn) || !graphics || !graphics->is(CLASS_GRAPHICS) || !fn.arg(1).isBool())
        return;
    // The drawing canvas has no anti-aliasing switch of its own yet: its
    // meshes are drawn with the movie's edge fringe.
}

namespace {

// The request only borrows the name, so the TextArgument must outlive the hook call; both callers
// keep it in a local variable.
FlashFX::SoundRequest makeSoundRequest(const FunctionCall& fn, const TextArgument& name, bool withOptions)
{
    FlashFX::SoundRequest request;
    request.name = name.get();
    // Each option is checked on its own and otherwise keeps its default: a string for the volume
    // and true for the loop give volume 1 and loop true.
    if (withOptions && fn.arg(1).isNumber())
        request.volume = float(fn.arg(1).toNumber());
    if (withOptions && fn.arg(2).isBool())
        request.loop = fn.arg(2).toBool();
    return request;
}

} // namespace

void NativePlaySound(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    const TextArgument name(fn.arg(0));
    // A name that was no string reaches the hook as null, so the host's override has to handle
    // that.
    setResultBool(fn, fx->playSound(makeSoundRequest(fn, name, true)));
}

void NativeStopSound(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    const TextArgument name(fn.arg(0));
    // Stopping goes by name only: volume and loop stay at their defaults even when the movie
    // passes them.
    setResultBool(fn, fx->stopSound(makeSoundRequest(fn, name, false)));
}

void NativeGetString(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    // With two arguments the first is the table and the second the key; with one it is the key and
    // the table is null. So ("ui", "ok") asks for "ok" in "ui", and ("ok") asks with no table. Any
    // other count calls the hook with two nulls.
    const TextArgument table(fn.nargs == 2 ? fn.arg(0) : ASValue());
    const TextArgument key(fn.nargs == 1 ? fn.arg(0) : fn.nargs == 2 ? fn.arg(1) : ASValue());
    const char* text = fx->getString(table.get(), key.get());
    // When the hook has no text the result is left untouched, not set to an empty string.
    if (text && fn.result)
        fn.result->setString(text);
}

void NativeSetLanguage(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    const TextArgument language(fn.arg(0));
    // The host must accept the language first; a refusal, a wrong argument count or a value that
    // is no string answers false and no sprite is told.
    if (fn.nargs != 1 || !language.given || !fx->setLanguage(language.get())) {
        setResultBool(fn, false);
        return;
    }
    array<CharacterHandle> sprites;
    // The sprites are gathered before any of them is called, so the loop does not walk the display
    // tree while scripts may be changing it.
    fx->findCharacters(sprites, fx->getRootMovieHandle(), nullptr, RenderFX::ONLY_SPRITES);
    ASValue argument;
    argument.setString(language.get());
    for (CharacterHandle& sprite : sprites)
        sprite.invokeMethod(String("onChangeLanguage"), &argument, 1);
    setResultBool(fn, true);
}

void NativePreloadGlyphs(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    CharacterHandle under(fn.arg(0));
    // A missing argument, or one that names no character, means the whole movie.
    if (!under.isValid())
        under = fx->getRootMovieHandle();
    fx->preloadTextGlyphs(under);
    setResultBool(fn, true);
}

void NativeHasMissingGlyphs(const FunctionCall& fn)
{
    if (!hostOf(fn))
        return;
    const CharacterHandle text(fn.arg(0));
    // The kind is tested first, so anything but an edit text answers false.
    setResultBool(fn, text.isEditText() && text.hasMissingGlyphs());
}

void NativeSetGlyphTransforms(const FunctionCall& fn)
{
    if (!hostOf(fn) || fn.nargs != 2 || !CharacterHandle(fn.arg(0)).isEditText())
        return;
    // The edit-text character keeps no per-glyph transforms yet; the
    // arguments are checked and the call ends here.
}

void NativeGetKeyState(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    // The third field of the query keeps its default of 0; the movie supplies only the first two.
    FlashFX::KeyStateQuery query;
    query.first = intArgument(fn.arg(0));
    query.second = intArgument(fn.arg(1));
    const int state = fx->getKeyState(query);
    if (fn.result)
        fn.result->setInt(state);
}

void NativeGetCursorState(const FunctionCall& fn)
{
    FlashFX* fx = hostOf(fn);
    if (!fx || !fn.result)
        return;
    // The index comes from the movie: one outside the controllers answers
    // null rather than reaching past them.
    const int controller = fn.nargs == 1 ? intArgument(fn.arg(0)) : 0;
    ASObject* cursor = fx->getCursorState(controller);
    // A null cursor is stored as well, so the result is set in this case too.
    fn.result->setObject(cursor);
}

namespace {

// Both game-data natives: a name and a value handed to the hook.
void gameData(const FunctionCall& fn, bool (FlashFX::*hook)(const char*, ASValue&))
{
    FlashFX* fx = hostOf(fn);
    if (!fx)
        return;
    const TextArgument name(fn.arg(0));
    // The hook takes a non-const reference, so it is given a local value instead of the call's own
    // argument.
    ASValue value = fn.arg(1);
    // A call through a pointer to a virtual member is still dispatched virtually, so a host's
    // override runs although the callers name the FlashFX functions.
    setResultBool(fn, (fx->*hook)(name.get(), value));
}

} // namespace

void NativeGetGameData(const FunctionCall& fn)
{
    gameData(fn, &FlashFX::getGameData);
}

void NativeSetGameData(const FunctionCall& fn)
{
    gameData(fn, &FlashFX::setGameData);
}

} // namespace vantle
