/*
 * Builds the native script packages from tables of classes, constants and methods, which
 * buildPackage turns into class objects for one player. The tables are static and shared, while
 * each call makes a new package with new classes. Packages lean on each other through base
 * classes: flash.display, flash.utils and flash.net take EventDispatcher from flash.events, and
 * flash.text and quorin.extensions take theirs from flash.display. Those bases are looked up
 * through the player's engine while the package is being built. flash.utils and flash.geom add to
 * their package after buildPackage returns.
 */
#include "vantle/script/builtinPackages.h"

#include "vantle/display/ASBitmap.h"
#include "vantle/display/ASBitmapData.h"
#include "vantle/display/ASBlurFilter.h"
#include "vantle/display/ASColorMatrixFilter.h"
#include "vantle/display/ASDisplacementMapFilter.h"
#include "vantle/display/ASDisplayObject.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/ASModel3D.h"
#include "vantle/display/ASMovieClip.h"
#include "vantle/display/ASParticleSystem.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASModel3DEvent.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ASFocusEvent.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/script/ASMouseEvent.h"
#include "vantle/script/ASNetStatusEvent.h"
#include "vantle/script/ASTimerEvent.h"
#include "vantle/display/ASStage.h"
#include "vantle/display/ASFrameLabel.h"
#include "vantle/display/ASLoader.h"
#include "vantle/display/ASLoaderInfo.h"
#include "vantle/display/ASVideo.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASDictionary.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASNetConnection.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ASTextField.h"
#include "vantle/script/ASTransform.h"
#include "vantle/script/ASTimer.h"
#include "vantle/script/ASURLRequest.h"
#include "vantle/script/utilsFunctions.h"

namespace vantle {

namespace {

// Adds each method to its class in the package; a class the package lacks
// is skipped.
void addBuiltinMethods(ASPackage* package, const BuiltinMethod* methods, std::int32_t count)
{
    // Rows are matched by class name in this package alone, so a method cannot be put on a base
    // class that lives elsewhere, and a misspelled name drops the row without a report.
    for (std::int32_t i = 0; i < count; ++i) {
        ASClass* cls = package->findClass(String(methods[i].className), false);
        if (!cls)
            continue;
        ASValue value;
        value.setCppFunction(methods[i].native);
        cls->addBuiltinMember(String(methods[i].name), value);
    }
}

} // namespace

// The passes run in a fixed order: all classes are in the package before the constants and methods
// look theirs up by name. A table may be null as long as its count is 0, since its loop then reads
// nothing.
ASPackage* buildPackage(Player* player, const char* packageName, const BuiltinClass* classes, std::int32_t count,
    const BuiltinConstant* constants, std::int32_t constantCount, const BuiltinMethod* methods, std::int32_t methodCount)
{
    ASPackage* package = new ASPackage(player, String(packageName));
    // The package fills as this loop runs, so a base in the same package must stand above the
    // classes derived from it: MovieClip finds Sprite only because Sprite's row was added first.
    for (std::int32_t i = 0; i < count; ++i) {
        const BuiltinClass& decl = classes[i];
        ASClass* superClass = nullptr;
        // A row with both names takes its base from another package through the engine, and
        // without a player that base is null. With superName alone the search stays in the new
        // package. DisplayObject, for example, names flash.events and EventDispatcher, while
        // Sprite names only DisplayObjectContainer.
        if (decl.superName && decl.superPackage)
            superClass = player ? player->getAS3Engine().findClass(String(decl.superPackage), String(decl.superName), true)
                                : nullptr;
        else if (decl.superName)
            superClass = package->findClass(String(decl.superName), true);
        ASValue ctor;
        if (decl.ctor)
            ctor.setCppFunction(decl.ctor);
        // The choice rests on superName, not on whether the base was found, so a failed lookup
        // still uses the constructor that takes a base, with null. That form is not given
        // decl.recycle: the flag counts only for rows without a base.
        ASClass* cls = decl.superName
            ? new ASClass(player, superClass, String(decl.name), decl.newOp, ctor, nullptr)
            : new ASClass(player, String(decl.name), decl.newOp, ctor, decl.recycle);
        package->addClass(cls);
    }
    for (std::int32_t i = 0; i < constantCount; ++i) {
        const BuiltinConstant& constant = constants[i];
        ASClass* cls = package->findClass(String(constant.className), false);
        if (!cls)
            continue;
        ASValue value;
        // Text wins over number: a row with text ignores its number, so the 0 in such rows has no
        // effect. CAPTURING_PHASE has null text and becomes the number 1.
        if (constant.text)
            value.setString(*player->getPermanentString(String(constant.text)));
        else
            value.setNumber(constant.number);
        cls->builtinMember(String(constant.name), value);
    }
    addBuiltinMethods(package, methods, methodCount);
    return package;
}

ASPackage* createFlashEventsPackage(Player* player)
{
    // EventPhase has neither native functions nor a base and serves only to carry constants. Event
    // must stay above the mouse, keyboard and focus classes, which name it as their base.
    static const BuiltinClass kClasses[] = {
        {"EventPhase", nullptr, nullptr, nullptr, nullptr, false},
        {"Event", nullptr, nullptr, ASEvent::newOp, ASEvent::init, false},
        {"MouseEvent", nullptr, "Event", ASMouseEvent::newOp, ASMouseEvent::init, false},
        {"KeyboardEvent", nullptr, "Event", ASKeyboardEvent::newOp, ASKeyboardEvent::init, false},
        // Declared without a base: scripts see none of Event's methods on
        // them, while their native objects are events.
        {"TimerEvent", nullptr, nullptr, ASTimerEvent::newOp, ASTimerEvent::init, false},
        {"EventDispatcher", nullptr, nullptr, ASEventDispatcher::newOp, ASEventDispatcher::init, false},
        {"NetStatusEvent", nullptr, nullptr, ASNetStatusEvent::newOp, ASNetStatusEvent::init, false},
        {"FocusEvent", nullptr, "Event", ASFocusEvent::newOp, ASFocusEvent::init, false},
    };
    // Apart from the phases, these are the event type strings that listeners are registered under,
    // so a changed text no longer matches scripts that spell the old one out.
    static const BuiltinConstant kConstants[] = {
        {"EventPhase", "CAPTURING_PHASE", nullptr, 1},
        {"EventPhase", "AT_TARGET", nullptr, 2},
        {"EventPhase", "BUBBLING_PHASE", nullptr, 3},
        {"Event", "ENTER_FRAME", "enterFrame", 0},
        {"Event", "ADDED", "added", 0},
        {"Event", "REMOVED", "removed", 0},
        {"Event", "COMPLETE", "complete", 0},
        {"Event", "RESIZE", "resize", 0},
        {"MouseEvent", "MOUSE_DOWN", "mouseDown", 0},
        {"MouseEvent", "MOUSE_UP", "mouseUp", 0},
        {"MouseEvent", "MOUSE_OUT", "mouseOut", 0},
        {"MouseEvent", "MOUSE_OVER", "mouseOver", 0},
        {"MouseEvent", "MOUSE_MOVE", "mouseMove", 0},
        {"MouseEvent", "CLICK", "click", 0},
        {"KeyboardEvent", "KEY_DOWN", "keyDown", 0},
        {"KeyboardEvent", "KEY_UP", "keyUp", 0},
        {"TimerEvent", "TIMER", "timer", 0},
        {"TimerEvent", "TIMER_COMPLETE", "timerComplete", 0},
        {"NetStatusEvent", "NET_STATUS", "netStatus", 0},
        {"FocusEvent", "FOCUS_IN", "focusIn", 0},
        {"FocusEvent", "FOCUS_OUT", "focusOut", 0},
    };
    // Methods are placed on the base alone: Event's two reach mouse, keyboard and focus events
    // through their superclass, and EventDispatcher's four serve the classes of other packages
    // that derive from it.
    static const BuiltinMethod kMethods[] = {
        {"Event", "stopPropagation", ASEvent::stopPropagation},
        {"Event", "stopImmediatePropagation", ASEvent::stopImmediatePropagation},
        {"EventDispatcher", "addEventListener", ASEventDispatcher::addEventListener},
        {"EventDispatcher", "removeEventListener", ASEventDispatcher::removeEventListener},
        {"EventDispatcher", "hasEventListener", ASEventDispatcher::hasEventListener},
        {"EventDispatcher", "dispatchEvent", ASEventDispatcher::dispatchEvent},
    };
    return buildPackage(player, "flash.events", kClasses, countOf(kClasses), kConstants, countOf(kConstants),
        kMethods, countOf(kMethods));
}

ASPackage* createFlashDisplayPackage(Player* player)
{
    // Script classes and native types do not match one to one. DisplayObjectContainer is created
    // by ASDisplayObject's functions, Sprite by ASMovieClip's, and Stage has its own newOp but
    // ASDisplayObject's init. The order follows the chain DisplayObject, DisplayObjectContainer,
    // Sprite, MovieClip, each the base of the next.
    static const BuiltinClass kClasses[] = {
        {"FrameLabel", nullptr, nullptr, ASFrameLabel::newOp, ASFrameLabel::init, false},
        {"DisplayObject", "flash.events", "EventDispatcher", ASDisplayObject::newOp, ASDisplayObject::init, false},
        {"DisplayObjectContainer", nullptr, "DisplayObject", ASDisplayObject::newOp, ASDisplayObject::init, false},
        {"Sprite", nullptr, "DisplayObjectContainer", ASMovieClip::newOp, ASMovieClip::init, false},
        {"MovieClip", nullptr, "Sprite", ASMovieClip::newOp, ASMovieClip::init, false},
        {"Loader", nullptr, "DisplayObjectContainer", ASLoader::newOp, ASLoader::init, false},
        {"LoaderInfo", "flash.events", "EventDispatcher", ASLoaderInfo::newOp, ASLoaderInfo::init, false},
        {"StageAlign", nullptr, nullptr, nullptr, nullptr, false},
        {"Stage", nullptr, "DisplayObjectContainer", ASStage::newOp, ASDisplayObject::init, false},
        {"BitmapDataChannel", nullptr, nullptr, nullptr, nullptr, false},
        {"BitmapData", nullptr, nullptr, ASBitmapData::newOp, ASBitmapData::init, false},
        {"Bitmap", nullptr, "DisplayObject", ASBitmap::newOp, ASBitmap::init, false},
    };
    // The channel values are single bits, so they can be combined: RED with BLUE is 1 | 4 = 5. The
    // StageAlign values are letter codes, the longer ones joining a vertical and a horizontal
    // letter, as TL for top left.
    static const BuiltinConstant kConstants[] = {
        {"StageAlign", "BOTTOM", "B", 0},
        {"StageAlign", "BOTTOM_LEFT", "BL", 0},
        {"StageAlign", "BOTTOM_RIGHT", "BR", 0},
        {"StageAlign", "LEFT", "L", 0},
        {"StageAlign", "RIGHT", "R", 0},
        {"StageAlign", "TOP", "T", 0},
        {"StageAlign", "TOP_LEFT", "TL", 0},
        {"StageAlign", "TOP_RIGHT", "TR", 0},
        {"BitmapDataChannel", "ALPHA", nullptr, 8},
        {"BitmapDataChannel", "BLUE", nullptr, 4},
        {"BitmapDataChannel", "GREEN", nullptr, 2},
        {"BitmapDataChannel", "RED", nullptr, 1},
    };
    // The play and goto methods are on MovieClip only, so Sprite's script class lacks them
    // although the same native functions create it. Sprite, Loader and Stage share the child
    // methods through DisplayObjectContainer.
    static const BuiltinMethod kMethods[] = {
        {"DisplayObject", "getBounds", ASDisplayObject::getBounds},
        {"DisplayObject", "localToGlobal", ASDisplayObject::localToGlobal},
        {"DisplayObject", "globalToLocal", ASDisplayObject::globalToLocal},
        {"DisplayObject", "hitTestObject", ASDisplayObject::hitTestObject},
        {"DisplayObject", "hitTestPoint", ASDisplayObject::hitTestPoint},
        {"DisplayObjectContainer", "addChild", ASDisplayObjectContainer::addChild},
        {"DisplayObjectContainer", "addChildAt", ASDisplayObjectContainer::addChildAt},
        {"DisplayObjectContainer", "removeChild", ASDisplayObjectContainer::removeChild},
        {"DisplayObjectContainer", "removeChildAt", ASDisplayObjectContainer::removeChildAt},
        {"DisplayObjectContainer", "getChildAt", ASDisplayObjectContainer::getChildAt},
        {"DisplayObjectContainer", "getChildByName", ASDisplayObjectContainer::getChildByName},
        {"DisplayObjectContainer", "getChildIndex", ASDisplayObjectContainer::getChildIndex},
        {"DisplayObjectContainer", "contains", ASDisplayObjectContainer::contains},
        {"DisplayObjectContainer", "swapChildren", ASDisplayObjectContainer::swapChildren},
        {"DisplayObjectContainer", "swapChildrenAt", ASDisplayObjectContainer::swapChildrenAt},
        {"MovieClip", "addFrameScript", ASMovieClip::addFrameScript},
        {"MovieClip", "startDrag", ASMovieClip::startDrag},
        {"MovieClip", "stopDrag", ASMovieClip::stopDrag},
        {"MovieClip", "play", ASMovieClip::play},
        {"MovieClip", "stop", ASMovieClip::stop},
        {"MovieClip", "gotoAndPlay", ASMovieClip::gotoAndPlay},
        {"MovieClip", "gotoAndStop", ASMovieClip::gotoAndStop},
        {"MovieClip", "nextFrame", ASMovieClip::nextFrame},
        {"MovieClip", "prevFrame", ASMovieClip::prevFrame},
        {"Loader", "load", ASLoader::load},
        {"Loader", "unload", ASLoader::unload},
        {"BitmapData", "draw", ASBitmapData::draw},
        {"BitmapData", "getPixel", ASBitmapData::getPixel},
    };
    return buildPackage(player, "flash.display", kClasses, countOf(kClasses), kConstants, countOf(kConstants),
        kMethods, countOf(kMethods));
}

ASPackage* createFlashFiltersPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"BitmapFilter", nullptr, nullptr, ASBitmapFilter::newOp, ASBitmapFilter::init, false},
        {"BlurFilter", nullptr, "BitmapFilter", ASBlurFilter::newOp, ASBlurFilter::init, false},
        {"ColorMatrixFilter", nullptr, "BitmapFilter", ASColorMatrixFilter::newOp, ASColorMatrixFilter::init, false},
        {"DisplacementMapFilter", nullptr, "BitmapFilter", ASDisplacementMapFilter::newOp,
            ASDisplacementMapFilter::init, false},
    };
    // Only the class table is given; the other parameters fall back to their declared defaults, as
    // no constants or methods are listed for the filters.
    return buildPackage(player, "flash.filters", kClasses, countOf(kClasses));
}

ASPackage* createFlashMediaPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"Video", nullptr, nullptr, ASVideo::newOp, ASVideo::init, false},
    };
    static const BuiltinMethod kMethods[] = {
        {"Video", "attachNetStream", ASVideo::attachNetStream},
    };
    // Video has a method but no constants, and the method table comes later in the parameter list,
    // so null and 0 must fill the constants' place.
    return buildPackage(player, "flash.media", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
}

ASPackage* createExtensionsPackage(Player* player)
{
    // Model3D needs flash.display to be found by the engine, and that package in turn needs
    // flash.events. ParticleSystem creates its own native object but shares ASModel3D's init, and
    // gets the methods below through its base, since every row names Model3D.
    static const BuiltinClass kClasses[] = {
        {"Model3D", "flash.display", "DisplayObjectContainer", ASModel3D::newOp, ASModel3D::init, false},
        {"ParticleSystem", nullptr, "Model3D", ASParticleSystem::newOp, ASModel3D::init, false},
        {"Model3DEvent", "flash.events", "Event", ASModel3DEvent::newOp, ASModel3DEvent::init, false},
    };
    // This text has an underscore, unlike the camel-case names in flash.events, and listeners must
    // use it as it stands.
    static const BuiltinConstant kConstants[] = {
        {"Model3DEvent", "TIMELINE_END", "timeline_end", 0},
    };
    static const BuiltinMethod kMethods[] = {
        {"Model3D", "load", ASModel3D::load},
        {"Model3D", "unload", ASModel3D::unload},
        {"Model3D", "addChildNode", ASModel3D::addChildNode},
        {"Model3D", "removeChildNode", ASModel3D::removeChildNode},
        {"Model3D", "setCurrentAnimation", ASModel3D::setCurrentAnimation},
        {"Model3D", "setClip", ASModel3D::setClip},
        {"Model3D", "setTransitionTime", ASModel3D::setTransitionTime},
        {"Model3D", "setLoop", ASModel3D::setLoop},
        {"Model3D", "setWeight", ASModel3D::setWeight},
        {"Model3D", "getCurrentAnimation", ASModel3D::getCurrentAnimation},
        {"Model3D", "setTechnique", ASModel3D::setTechnique},
        {"Model3D", "addLight", ASModel3D::addLight},
        {"Model3D", "setLightPosition", ASModel3D::setLightPosition},
        {"Model3D", "setLightDiffuse", ASModel3D::setLightDiffuse},
    };
    return buildPackage(player, "quorin.extensions", kClasses, countOf(kClasses), kConstants, countOf(kConstants),
        kMethods, countOf(kMethods));
}

ASPackage* createFlashTextPackage(Player* player)
{
    // TextField's base comes from flash.display, so the engine must be able to find that package
    // when this one is built; StyleSheet stands alone.
    static const BuiltinClass kClasses[] = {
        {"StyleSheet", nullptr, nullptr, ASStyleSheet::newOp, ASStyleSheet::init, false},
        {"TextField", "flash.display", "DisplayObject", ASTextField::newOp, ASTextField::init, false},
    };
    return buildPackage(player, "flash.text", kClasses, countOf(kClasses));
}

ASPackage* createFlashUtilsPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"Timer", "flash.events", "EventDispatcher", ASTimer::newOp, ASTimer::init, false},
        {"Dictionary", nullptr, nullptr, ASDictionary::newOp, ASDictionary::init, false},
    };
    // Timer gets its listener methods from EventDispatcher; the rows here add only the control of
    // its running.
    static const BuiltinMethod kMethods[] = {
        {"Timer", "start", ASTimer::start},
        {"Timer", "stop", ASTimer::stop},
        {"Timer", "reset", ASTimer::reset},
    };
    ASPackage* package =
        buildPackage(player, "flash.utils", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
    // These are functions of the package itself, not of a class. The method table cannot carry
    // them, since each of its rows is matched to a class by name, so they are added once the
    // package exists.
    ASValue function;
    function.setCppFunction(getTimer);
    package->addMember(String("getTimer"), function);
    function.setCppFunction(getDefinitionByName);
    package->addMember(String("getDefinitionByName"), function);
    return package;
}

ASPackage* createFlashNetPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"URLRequest", nullptr, nullptr, ASURLRequest::newOp, ASURLRequest::init, false},
        {"NetConnection", nullptr, nullptr, ASNetConnection::newOp, ASNetConnection::init, false},
        {"NetStream", "flash.events", "EventDispatcher", ASNetStream::newOp, ASNetStream::init, false},
    };
    // All rows belong to NetStream; URLRequest and NetConnection get no methods from this table.
    static const BuiltinMethod kMethods[] = {
        {"NetStream", "close", ASNetStream::close},
        {"NetStream", "pause", ASNetStream::pause},
        {"NetStream", "resume", ASNetStream::resume},
        {"NetStream", "play", ASNetStream::play},
        {"NetStream", "seek", ASNetStream::seek},
        {"NetStream", "setBufferTime", ASNetStream::setBufferTime},
        {"NetStream", "setLoopCount", ASNetStream::setLoopCount},
    };
    return buildPackage(player, "flash.net", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
}

ASPackage* createFlashGeomPackage(Player* player)
{
    // The last field marks Point, ColorTransform and Matrix for pooling. It takes effect because
    // they have no base; buildPackage does not pass it on for a class with one. The same three
    // classes are listed in kResets below, and the two lists must stay in step.
    static const BuiltinClass kClasses[] = {
        {"Rectangle", nullptr, nullptr, ASRectangle::newOp, ASRectangle::init, false},
        {"Point", nullptr, nullptr, ASPoint::newOp, ASPoint::init, true},
        {"ColorTransform", nullptr, nullptr, ASColorTransform::newOp, ASColorTransform::init, true},
        {"Matrix", nullptr, nullptr, ASMatrix::newOp, ASMatrix::init, true},
        {"Transform", nullptr, nullptr, ASTransform::newOp, ASTransform::init, false},
    };
    static const BuiltinMethod kMethods[] = {
        {"Rectangle", "contains", ASRectangle::contains},
        {"Rectangle", "intersects", ASRectangle::intersects},
    };
    ASPackage* package =
        buildPackage(player, "flash.geom", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
    // A pooled instance comes back with its creator's values, never an old
    // script's.
    static const struct
    {
        const char* name;
        InstanceReset reset;
    } kResets[] = {{"Point", ASPoint::reset}, {"ColorTransform", ASColorTransform::reset}, {"Matrix", ASMatrix::reset}};
    // The reset is set on the class object, so this has to follow buildPackage. The lookup is by
    // name: a row that matches no class is passed over, and the class it was meant for gets no
    // reset.
    for (const auto& pooled : kResets) {
        if (ASClass* cls = package->findClass(String(pooled.name), false))
            cls->setInstanceReset(pooled.reset);
    }
    return package;
}

ASPackage* createFlashXmlPackage(Player* player)
{
    // The package exists by name but brings scripts no classes, constants or methods.
    return buildPackage(player, "flash.xml", nullptr, 0);
}

} // namespace vantle
