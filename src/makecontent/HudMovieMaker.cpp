#include "makecontent/HudMovieMaker.h"

#include "contentkit/Conditions.h"
#include "moviebuilder/AbcBuilder.h"
#include "moviebuilder/ActionAssembler.h"
#include "moviebuilder/Avm2Assembler.h"
#include "moviebuilder/MovieBuilder.h"
#include "resources/FileManager.h"

#include <algorithm>
#include <map>

namespace {

namespace mb = vantle_test;

constexpr std::int32_t kTwips = 20;
// The layout's control types of a stick, its tip and a touch pad, and a
// stick's linear response curve.
constexpr std::int32_t kStick = 6;
constexpr std::int32_t kTip = 7;
constexpr std::int32_t kPad = 8;
constexpr std::int32_t kLinearCurve = 64;
// A control's condition of its press, and its action that raises a HUD
// input flag.
constexpr std::int32_t kConditionPressed = 405;
constexpr std::int32_t kActionRaiseFlag = 238;
constexpr int kDefineShape3 = 32;
constexpr int kDefineEditText = 37;
constexpr int kPlaceObject2 = 26;
constexpr int kDoAction = 12;
constexpr std::uint8_t kActionStop = 0x07;
constexpr int kDefineFont2 = 48;
constexpr int kDoAbc = 82;
// A script movie's file attributes: its scripts are version-3 code.
constexpr std::uint8_t kScriptAttributes = 0x08;
constexpr std::uint8_t kScriptMovieVersion = 10;
constexpr std::uint8_t kPlainMovieVersion = 8;
// The package of a script movie's class.
constexpr const char* kScriptPackage = "arkwarden.menus";
// The look of a locked button: its opacity.
constexpr double kLockedAlpha = 0.4;
// A text's size unless its source gives one: this share of its box's
// height.
constexpr float kTextShareOfBox = 0.7f;

const HudSpec::Clip* FindClip(const HudSpec& hud, const std::string& id)
{
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

// The clip on its movie's root that holds the clip (the clip itself when it
// is on the root): its page.
const HudSpec::Clip* PageOf(const HudSpec& hud, const HudSpec::Clip& clip)
{
    const HudSpec::Clip* at = &clip;
    // Parents are given before their children, so the walk ends.
    while (!at->parent.empty()) {
        const HudSpec::Clip* parent = FindClip(hud, at->parent);
        if (!parent)
            break;
        at = parent;
    }
    // A clip that goes with a page is part of it.
    if (const HudSpec::Clip* page = at->with.empty() ? nullptr : FindClip(hud, at->with))
        return page;
    return at;
}

// Whether a script movie hides the clip itself: a hidden page, which must
// take no clicks either (a transparent one still would).
bool HiddenPage(const HudSpec::Clip& clip) { return clip.parent.empty() && !clip.visible; }

// Whether a script movie makes the clip take the mouse: a button whose name
// the movie player does not give the mouse by itself.
bool TakesMouseByScript(const HudSpec::Clip& clip) { return clip.button && clip.name.compare(0, 3, "btn") != 0; }

// Whether a click on the clip does something: it raises an event or calls a
// native.
bool Acts(const HudSpec::Clip& clip) { return !clip.event.empty() || !clip.native.empty(); }

// Whether the game's key handler takes the keys of the button's page (the
// pause row): the button answers its "release" and shows the focus by its
// frames.
bool TakesGameKeys(const HudSpec& hud, const HudSpec::Clip& clip)
{
    const HudSpec::Clip* page = PageOf(hud, clip);
    return page != nullptr && page->gameKeys && Acts(clip);
}

// The frames of a button the game's key handler focuses (as the game's
// button rows have them): focused, resting (the handler reads frame 50,
// counted from 0, as rest) and the focus played out; labelled by their
// numbers, so that a label and a frame number find the same frame.
constexpr std::int32_t kFocusedFrame = 43;
constexpr std::int32_t kRestingFrame = 51;
constexpr std::int32_t kFocusOutFrame = 52;
// The focused button's picture is lighter by this much opacity.
constexpr std::int32_t kFocusedAlphaOffset = 110;

// The names of a clip's path from its movie's root, in order.
std::vector<std::string> PathSteps(const std::string& path)
{
    std::vector<std::string> steps;
    std::size_t from = 0;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', from)) {
        steps.push_back(path.substr(from, dot - from));
        from = dot + 1;
    }
    steps.push_back(path.substr(from));
    return steps;
}

// The clips of a movie whose texts are labels of the string packs.
std::vector<const HudSpec::Clip*> LabelledClips(const HudSpec& hud, const std::string& movie)
{
    std::vector<const HudSpec::Clip*> labelled;
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.movie == movie && clip.label >= 0 && clip.hasText)
            labelled.push_back(&clip);
    return labelled;
}

// The framework's key codes the pages take: the arrows, Return (a
// controller's A) and the system back (Escape, a controller's Back).
constexpr std::int32_t kKeyUp = 19;
constexpr std::int32_t kKeyDown = 20;
constexpr std::int32_t kKeyLeft = 21;
constexpr std::int32_t kKeyRight = 22;
constexpr std::int32_t kKeySelect = 23;
constexpr std::int32_t kKeyBack = 54;
// The menu's back button (Backspace, a controller's B) presses the page's
// back button as the system back does.
constexpr std::int32_t kKeyBackButton = 123;
// The focused button's scale.
constexpr double kFocusScale = 1.06;

// The key listener of a script movie (its this the root). Locals: 1 the
// event, 2 its key code, 3 the focus.
mb::Avm2Assembler BuildKeys(mb::AbcBuilder& b, const HudSpec& hud, const std::string& movie)
{
    const auto name = [&b](const char* text) { return b.qname("", text); };
    mb::Avm2Assembler key;
    key.op("getlocal_1").op("getproperty", {name("keyCode")}).op("convert_i").op("setlocal_2");
    key.op("getlocal_0").op("getproperty", {name("menuFocus")}).op("convert_i").op("setlocal_3");
    int labels = 0;
    const auto label = [&labels](const char* what) { return std::string(what) + std::to_string(labels++); };
    // A button found by its path from the root, on the stack.
    const auto push = [&](const HudSpec::Clip& button) {
        key.op("getlocal_0");
        for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, button.id)))
            key.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1});
    };
    // A button pressed as a click on it would: the click listener called
    // with an event whose target is the button, from the root.
    const auto press = [&](const HudSpec::Clip& button) {
        key.op("getlocal_0").op("pushstring", {b.string("target")});
        push(button);
        key.op("pushstring", {b.string("currentTarget")}).op("getlocal_0").op("newobject", {2});
        key.op("callpropvoid", {name("menuClick"), 1}).op("returnvoid");
    };
    const auto isKey = [&](std::int32_t code, const std::string& otherwise) {
        key.op("getlocal_2").op("pushint", {b.integer(code)}).branch("ifne", otherwise);
    };
    for (const HudSpec::Clip& page : hud.clips) {
        if (page.movie != movie || !page.parent.empty())
            continue;
        std::vector<const HudSpec::Clip*> buttons;
        for (const HudSpec::Clip& clip : hud.clips)
            if (clip.movie == movie && Acts(clip) && &clip != &page && PageOf(hud, clip) == &page)
                buttons.push_back(&clip);
        if (buttons.empty())
            continue;
        const std::string nextPage = label("page");
        key.op("getlocal_0").op("pushstring", {b.string(page.name)}).op("callproperty", {name("getChildByName"), 1});
        key.op("dup").branch("iffalse", nextPage + "gone").op("getproperty", {name("visible")});
        key.branch("iffalse", nextPage);
        const auto back = std::find_if(buttons.begin(), buttons.end(), [](const HudSpec::Clip* c) { return c->back; });
        if (back != buttons.end()) {
            const std::string other = label("key"), taken = label("key");
            key.op("getlocal_2").op("pushint", {b.integer(kKeyBack)}).branch("ifeq", taken);
            isKey(kKeyBackButton, other);
            key.label(taken);
            press(**back);
            key.label(other);
        }
        // The game's key handler moves the focus and presses on the page.
        if (page.gameKeys) {
            key.op("returnvoid");
            key.label(nextPage + "gone").op("pop");
            key.label(nextPage);
            continue;
        }
        const std::string notSelect = label("key");
        isKey(kKeySelect, notSelect);
        // A page of one button (the mission's page and its start) presses
        // it whether or not the arrows have reached it.
        if (buttons.size() == 1)
            press(*buttons.front());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const std::string other = label("focus");
            key.op("getlocal_3").op("pushint", {b.integer(static_cast<std::int32_t>(i))}).branch("ifne", other);
            press(*buttons[i]);
            key.label(other);
        }
        key.op("returnvoid").label(notSelect);
        // The arrows: down and right on, up and left back, round the page.
        const std::string notForward = label("key"), moved = label("moved"), backward = label("key");
        const std::int32_t count = static_cast<std::int32_t>(buttons.size());
        key.op("getlocal_2").op("pushint", {b.integer(kKeyDown)}).branch("ifeq", label("fwd"));
        const std::string forwardAt = "fwd" + std::to_string(labels - 1);
        key.op("getlocal_2").op("pushint", {b.integer(kKeyRight)}).branch("ifeq", forwardAt);
        key.branch("jump", notForward);
        key.label(forwardAt).op("getlocal_3").op("increment_i").op("setlocal_3");
        key.op("getlocal_3").op("pushint", {b.integer(count)}).branch("iflt", moved);
        key.op("pushint", {b.integer(0)}).op("setlocal_3").branch("jump", moved);
        key.label(notForward);
        key.op("getlocal_2").op("pushint", {b.integer(kKeyUp)}).branch("ifeq", backward);
        key.op("getlocal_2").op("pushint", {b.integer(kKeyLeft)}).branch("ifeq", backward);
        key.op("returnvoid");
        key.label(backward).op("getlocal_3").op("decrement_i").op("setlocal_3");
        key.op("getlocal_3").op("pushint", {b.integer(0)}).branch("ifge", moved);
        key.op("pushint", {b.integer(count - 1)}).op("setlocal_3");
        // The focus kept, and each button drawn at its size, the focused one
        // larger.
        key.label(moved).op("getlocal_0").op("getlocal_3").op("setproperty", {name("menuFocus")});
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const std::string other = label("size"), set = label("size");
            push(*buttons[i]);
            key.op("dup").op("getlocal_3").op("pushint", {b.integer(static_cast<std::int32_t>(i))});
            key.branch("ifne", other).op("pushdouble", {b.number(kFocusScale)}).branch("jump", set);
            key.label(other).op("pushdouble", {b.number(1.0)});
            key.label(set).op("dup").op("setlocal_1");
            key.op("setproperty", {name("scaleX")}).op("getlocal_1").op("setproperty", {name("scaleY")});
        }
        key.op("returnvoid");
        key.label(nextPage + "gone").op("pop");
        key.label(nextPage);
    }
    key.op("returnvoid");
    return key;
}

// The code block of a script movie: its entry script, which runs on the
// movie's root before its first frame, makes one object of the movie's
// class (a component movie's host hears the game's events on its stage once
// one of its script classes is initialised) and listens on the root to
// every click on its way down (whatever its target) and to the root's
// frames.
//  - Each frame, until the pages are set (the root's member "menuPagesSet"),
//    the hidden pages are hidden and the buttons not named "btn..." made
//    mouse-enabled; they are set once every page and button is placed.
//  - A click whose target is a button (by its name) dispatches an event of
//    the button's event name from the stage, its member "data" an object
//    of the button's fields when it has some, then hides the button's page
//    and shows the page the button names. A locked button (its member
//    "locked" true) raises nothing.
//  - Keys (the framework's codes, which the root hears once the pages are
//    set, when it takes the stage's focus): on the page shown, the arrows
//    move a focus through its buttons in the source's order (the focused
//    one drawn larger, the root's member "menuFocus" its index, -1 none),
//    Return presses the focused button and the back key (the system back or
//    the menu's back button) the page's back button, as a click would
//    (Return on a page of one button presses it, focused or not). A shown
//    page starts without a focus. A page
//    with a back button has its member "menuBack" true once the pages are
//    set.
//  - A button that calls a native calls the static method of that name of
//    the movie's class "Natives" (declared with empty bodies, for the game
//    to bind); a button that closes hides its page after its event or
//    native.
//  - A clip with a label takes its text from the game's string table (the
//    class Text's "getString", for the game to bind) once the pages are set
//    and after each click's event, which may have changed the language (a
//    clip that its page's answer fills, only when the pages are set); until
//    then, and when the table gives none, it shows its English text.
//  - A page that asks the game listens on the stage to its answer from the
//    time the pages are set, and raises its question when it is shown
//    (then, for a page shown from the first; else after the click that
//    shows it). Its answer fills the page's texts and locks its buttons.
mb::Bytes BuildScript(const HudSpec& hud, const std::string& movie)
{
    mb::AbcBuilder b;
    const auto name = [&b](const char* text) { return b.qname("", text); };
    const std::uint32_t eventClass = b.qname("flash.events", "Event");
    const std::uint32_t pagesSet = name("menuPagesSet");
    mb::AbcMethod listener;
    listener.paramCount = 1;
    const std::uint32_t onClick = b.method(listener);
    const std::uint32_t onFrame = b.method(listener);
    const std::uint32_t onKey = b.method(listener);
    const std::uint32_t entry = b.method();
    mb::AbcClass menuClass;
    menuClass.name = b.qname(kScriptPackage, "MenuPages");
    menuClass.superName = b.qname("", "Object");
    menuClass.iinit = b.method();
    menuClass.cinit = b.method();
    b.addClass(menuClass);
    b.body(menuClass.iinit);
    b.body(menuClass.cinit);
    // The natives the buttons call: static methods of the class "Natives",
    // empty until the game binds its host functions to them.
    std::vector<std::string> natives;
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.movie == movie && !clip.native.empty() &&
            std::find(natives.begin(), natives.end(), clip.native) == natives.end())
            natives.push_back(clip.native);
    const std::uint32_t nativesClassName = b.qname("", "Natives");
    if (!natives.empty()) {
        mb::AbcClass nativesClass;
        nativesClass.name = nativesClassName;
        nativesClass.superName = b.qname("", "Object");
        nativesClass.iinit = b.method();
        nativesClass.cinit = b.method();
        std::vector<std::uint32_t> bodies = {nativesClass.iinit, nativesClass.cinit};
        for (const std::string& native : natives) {
            const std::uint32_t method = b.method();
            bodies.push_back(method);
            nativesClass.classTraits.push_back(mb::AbcTrait::method(b.qname("", native), method));
        }
        b.addClass(nativesClass);
        for (const std::uint32_t body : bodies)
            b.body(body);
    }
    // The clips with labels: their texts come from the game's string table
    // through the static method "getString" of the class Text of
    // "quorin.extensions" (declared with an empty body, for the game to
    // bind), so that they follow the language the game has loaded.
    const std::vector<const HudSpec::Clip*> labelled = LabelledClips(hud, movie);
    const std::uint32_t textClassName = b.qname("quorin.extensions", "Text");
    mb::AbcMethod withFlag;
    withFlag.paramCount = 1;
    const std::uint32_t relabel = labelled.empty() ? 0 : b.method(withFlag);
    if (!labelled.empty()) {
        mb::AbcClass textClass;
        textClass.name = textClassName;
        textClass.superName = b.qname("", "Object");
        textClass.iinit = b.method();
        textClass.cinit = b.method();
        mb::AbcMethod getter;
        getter.paramCount = 1;
        const std::uint32_t getString = b.method(getter);
        textClass.classTraits.push_back(mb::AbcTrait::method(b.qname("", "getString"), getString));
        b.addClass(textClass);
        for (const std::uint32_t body : {textClass.iinit, textClass.cinit, getString})
            b.body(body);
    }
    // The pages that ask the game, each with the listener of its answer.
    std::vector<std::pair<const HudSpec::Clip*, std::uint32_t>> asking;
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.movie == movie && clip.parent.empty() && !clip.answer.empty())
            asking.emplace_back(&clip, b.method(listener));
    // The buttons the game presses, each with the listener of its event.
    std::vector<std::pair<const HudSpec::Clip*, std::uint32_t>> pressed;
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.movie == movie && !clip.pressedOn.empty())
            pressed.emplace_back(&clip, b.method(listener));
    // The buttons the game's key handler presses by a "release" on them,
    // each with the listener of its release.
    std::vector<std::pair<const HudSpec::Clip*, std::uint32_t>> released;
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.movie == movie && TakesGameKeys(hud, clip))
            released.emplace_back(&clip, b.method(listener));
    // The clips on the root that go with a page, each with its page.
    std::vector<std::pair<const HudSpec::Clip*, const HudSpec::Clip*>> followers;
    for (const HudSpec::Clip& clip : hud.clips)
        if (const HudSpec::Clip* page = clip.movie == movie && !clip.with.empty() ? FindClip(hud, clip.with) : nullptr)
            followers.emplace_back(&clip, page);
    // An event of the name dispatched from the stage that the assembler's
    // code pushes.
    const auto raise = [&](mb::Avm2Assembler& code, const std::string& event, const auto& pushStage) {
        pushStage();
        code.op("findpropstrict", {eventClass}).op("pushstring", {b.string(event)});
        code.op("constructprop", {eventClass, 1}).op("callpropvoid", {name("dispatchEvent"), 1});
    };
    // The root's member that holds whether an asking page has asked since
    // it was last shown.
    const auto askedName = [&](const HudSpec::Clip& page) { return b.qname("", ("menuAsked_" + page.name).c_str()); };

    mb::Avm2Assembler start;
    start.op("getlocal_0").op("pushscope");
    start.op("findpropstrict", {menuClass.name}).op("constructprop", {menuClass.name, 0}).op("pop");
    // The click listener is also the root's member "menuClick", which the
    // keys call with an event of their own.
    start.op("getlocal_0").op("newfunction", {onClick}).op("setproperty", {name("menuClick")});
    start.op("getlocal_0").op("pushstring", {b.string("click")});
    start.op("getlocal_0").op("getproperty", {name("menuClick")}).op("pushtrue");
    start.op("callpropvoid", {name("addEventListener"), 3});
    start.op("getlocal_0").op("pushstring", {b.string("keyDown")}).op("newfunction", {onKey});
    start.op("callpropvoid", {name("addEventListener"), 2});
    start.op("getlocal_0").op("pushstring", {b.string("enterFrame")}).op("newfunction", {onFrame});
    start.op("callpropvoid", {name("addEventListener"), 2});
    if (relabel != 0)
        start.op("getlocal_0").op("newfunction", {relabel}).op("setproperty", {name("menuRelabel")});
    start.op("returnvoid");

    // The root's "menuRelabel" (locals: 0 the root, 1 whether the clips
    // that a page's answer fills are relabelled too, which their answers
    // would otherwise keep): each label's field, found by its path (skipped
    // when it is not there), takes the string table's text of its string
    // id; an empty answer (no table, or no such string) leaves the text it
    // has.
    mb::Avm2Assembler relabelling;
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const HudSpec::Clip& clip = *labelled[i];
        const std::string at = std::to_string(i);
        if (!clip.fills.empty())
            relabelling.op("getlocal_1").branch("iffalse", "next" + at);
        relabelling.op("getlocal_0");
        std::vector<std::string> steps = PathSteps(HudMovieMaker::ClipPath(hud, clip.id));
        steps.push_back(clip.textName);
        for (const std::string& step : steps) {
            relabelling.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1});
            relabelling.op("dup").branch("iffalse", "gone" + at);
        }
        relabelling.op("getlex", {textClassName}).op("pushint", {b.integer(clip.label)});
        relabelling.op("callproperty", {name("getString"), 1}).op("dup").branch("iffalse", "kept" + at);
        relabelling.op("coerce_s").op("setproperty", {name("text")}).branch("jump", "next" + at);
        relabelling.label("kept" + at).op("pop").op("pop").branch("jump", "next" + at);
        relabelling.label("gone" + at).op("pop");
        relabelling.label("next" + at);
    }
    relabelling.op("returnvoid");

    // Locals: 1 the event, 2 the root, 3 whether every page was found.
    mb::Avm2Assembler frame;
    frame.op("getlocal_1").op("getproperty", {name("currentTarget")}).op("setlocal_2");
    // Every frame the clips that go with a page show as it does (the game
    // shows and hides its menus by their pages).
    for (std::size_t i = 0; i < followers.size(); ++i) {
        const std::string at = std::to_string(i);
        frame.op("getlocal_2").op("pushstring", {b.string(followers[i].first->name)});
        frame.op("callproperty", {name("getChildByName"), 1}).op("dup").branch("iffalse", "unfollowed" + at);
        frame.op("getlocal_2").op("pushstring", {b.string(followers[i].second->name)});
        frame.op("callproperty", {name("getChildByName"), 1}).op("dup").branch("iffalse", "pageless" + at);
        frame.op("getproperty", {name("visible")}).op("setproperty", {name("visible")}).branch("jump", "followed" + at);
        frame.label("pageless" + at).op("pop");
        frame.label("unfollowed" + at).op("pop");
        frame.label("followed" + at);
    }
    frame.op("getlocal_2").op("getproperty", {pagesSet}).branch("iftrue", "watch");
    frame.op("pushtrue").op("setlocal_3");
    int pages = 0;
    for (const HudSpec::Clip& clip : hud.clips) {
        if (clip.movie != movie || !HiddenPage(clip))
            continue;
        const std::string missing = "missing" + std::to_string(pages);
        const std::string next = "next" + std::to_string(pages++);
        frame.op("getlocal_2").op("pushstring", {b.string(clip.name)}).op("callproperty", {name("getChildByName"), 1});
        frame.op("dup").branch("iffalse", missing);
        frame.op("pushfalse").op("setproperty", {name("visible")}).branch("jump", next);
        frame.label(missing).op("pop").op("pushfalse").op("setlocal_3");
        frame.label(next);
    }
    // The buttons not named "btn..." take the mouse once they are placed.
    for (const HudSpec::Clip& clip : hud.clips) {
        if (clip.movie != movie || !TakesMouseByScript(clip))
            continue;
        const std::string missing = "missing" + std::to_string(pages);
        const std::string next = "next" + std::to_string(pages++);
        frame.op("getlocal_2");
        for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, clip.id))) {
            frame.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1});
            frame.op("dup").branch("iffalse", missing);
        }
        frame.op("pushtrue").op("setproperty", {name("mouseEnabled")}).branch("jump", next);
        frame.label(missing).op("pop").op("pushfalse").op("setlocal_3");
        frame.label(next);
    }
    frame.op("getlocal_3").branch("iffalse", "done");
    // The answers are heard on the stage, which the root has once it is
    // placed.
    if (!asking.empty() || !pressed.empty())
        frame.op("getlocal_2").op("getproperty", {name("stage")}).branch("iffalse", "done");
    frame.op("getlocal_2").op("pushtrue").op("setproperty", {pagesSet});
    // The labels in the language the game has loaded.
    if (relabel != 0)
        frame.op("getlocal_2").op("pushtrue").op("callpropvoid", {name("menuRelabel"), 1});
    // A page with a back button says so (its member "menuBack"), for the
    // game to leave the back key to it.
    int backs = 0;
    for (const HudSpec::Clip& clip : hud.clips) {
        const HudSpec::Clip* page = clip.movie == movie && clip.back && Acts(clip) ? PageOf(hud, clip) : nullptr;
        if (page == nullptr)
            continue;
        const std::string missing = "nopage" + std::to_string(backs++);
        frame.op("getlocal_2").op("pushstring", {b.string(page->name)}).op("callproperty", {name("getChildByName"), 1});
        frame.op("dup").branch("iffalse", missing).op("pushtrue").op("setproperty", {name("menuBack")});
        frame.branch("jump", missing + "set").label(missing).op("pop").label(missing + "set");
    }
    // The keys come to the root once it has the stage's focus.
    frame.op("getlocal_2").op("pushint", {b.integer(-1)}).op("setproperty", {name("menuFocus")});
    frame.op("getlocal_2").op("getproperty", {name("stage")}).op("dup").branch("iffalse", "unfocused");
    frame.op("getlocal_2").op("setproperty", {name("focus")}).branch("jump", "focused");
    frame.label("unfocused").op("pop").label("focused");
    const auto rootStage = [&] { frame.op("getlocal_2").op("getproperty", {name("stage")}); };
    for (const auto& [page, answered] : asking) {
        rootStage();
        frame.op("pushstring", {b.string(page->answer)}).op("newfunction", {answered});
        frame.op("callpropvoid", {name("addEventListener"), 2});
    }
    for (const auto& [button, heard] : pressed) {
        rootStage();
        frame.op("pushstring", {b.string(button->pressedOn)}).op("newfunction", {heard});
        frame.op("callpropvoid", {name("addEventListener"), 2});
    }
    for (std::size_t i = 0; i < released.size(); ++i) {
        const std::string at = std::to_string(i);
        frame.op("getlocal_2");
        for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, released[i].first->id)))
            frame.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1}).op("dup")
                .branch("iffalse", "unreleased" + at);
        frame.op("pushstring", {b.string("release")}).op("newfunction", {released[i].second});
        frame.op("callpropvoid", {name("addEventListener"), 2}).branch("jump", "listened" + at);
        frame.label("unreleased" + at).op("pop");
        frame.label("listened" + at);
    }
    // Every frame once the pages are set: an asking page shown since the
    // last frame (the first page at the start, a page the game shows)
    // asks, once until it is hidden again.
    frame.label("watch");
    int watched = 0;
    for (const auto& [page, answered] : asking) {
        if (page->asks.empty())
            continue;
        const std::string at = std::to_string(watched++);
        frame.op("getlocal_2").op("pushstring", {b.string(page->name)}).op("callproperty", {name("getChildByName"), 1});
        frame.op("dup").branch("iffalse", "unplaced" + at).op("getproperty", {name("visible")});
        frame.branch("iffalse", "hidden" + at);
        frame.op("getlocal_2").op("getproperty", {askedName(*page)}).branch("iftrue", "watched" + at);
        frame.op("getlocal_2").op("pushtrue").op("setproperty", {askedName(*page)});
        raise(frame, page->asks, rootStage);
        frame.branch("jump", "watched" + at);
        frame.label("hidden" + at).op("getlocal_2").op("pushfalse").op("setproperty", {askedName(*page)});
        frame.branch("jump", "watched" + at);
        frame.label("unplaced" + at).op("pop");
        frame.label("watched" + at);
    }
    frame.label("done").op("returnvoid");

    // Locals: 1 the event, 2 the name of its target.
    mb::Avm2Assembler click;
    click.op("getlocal_1").op("getproperty", {name("target")}).op("getproperty", {name("name")}).op("setlocal_2");
    int follows = 0;
    const auto setPage = [&](const std::string& page, bool visible) {
        click.op("getlocal_1").op("getproperty", {name("currentTarget")});
        click.op("pushstring", {b.string(page)}).op("callproperty", {name("getChildByName"), 1});
        click.op(visible ? "pushtrue" : "pushfalse").op("setproperty", {name("visible")});
        // The clips that go with the page, at once.
        for (const auto& [follower, followed] : followers) {
            if (followed->name != page)
                continue;
            const std::string at = std::to_string(follows++);
            click.op("getlocal_1").op("getproperty", {name("currentTarget")});
            click.op("pushstring", {b.string(follower->name)}).op("callproperty", {name("getChildByName"), 1});
            click.op("dup").branch("iffalse", "nofollower" + at);
            click.op(visible ? "pushtrue" : "pushfalse").op("setproperty", {name("visible")});
            click.branch("jump", "follower" + at).label("nofollower" + at).op("pop").label("follower" + at);
        }
        if (visible)
            click.op("getlocal_1").op("getproperty", {name("currentTarget")}).op("pushint", {b.integer(-1)})
                .op("setproperty", {name("menuFocus")});
    };
    int buttons = 0;
    bool locking = false;
    std::uint32_t stack = 6;
    for (const HudSpec::Clip& clip : hud.clips) {
        if (clip.movie != movie || !Acts(clip))
            continue;
        const std::string other = "other" + std::to_string(buttons++);
        click.op("getlocal_2").op("pushstring", {b.string(clip.name)}).branch("ifne", other);
        if (!clip.locks.empty()) {
            locking = true;
            click.op("getlocal_1").op("getproperty", {name("target")}).op("getproperty", {name("locked")});
            click.branch("iftrue", "locked");
        }
        if (!clip.native.empty()) {
            click.op("getlex", {nativesClassName}).op("callpropvoid", {b.qname("", clip.native), 0});
            if (const HudSpec::Clip* page = PageOf(hud, clip); page != nullptr && clip.closes)
                setPage(page->name, false);
            click.op("returnvoid");
            click.label(other);
            continue;
        }
        click.op("getlocal_1").op("getproperty", {name("currentTarget")}).op("getproperty", {name("stage")});
        click.op("findpropstrict", {eventClass}).op("pushstring", {b.string(clip.event)});
        click.op("constructprop", {eventClass, 1});
        if (!clip.data.empty() || !clip.textData.empty()) {
            click.op("dup");
            for (const HudSpec::Field& field : clip.data) {
                click.op("pushstring", {b.string(field.name)});
                if (field.kind == HudSpec::Field::Kind::kWhole)
                    click.op("pushint", {b.integer(field.whole)});
                else if (field.kind == HudSpec::Field::Kind::kNumber)
                    click.op("pushdouble", {b.number(field.number)});
                else
                    click.op("pushstring", {b.string(field.text)});
            }
            // An input's text: its field found from the root by its path.
            std::uint32_t deepest = 0;
            for (const auto& [field, input] : clip.textData) {
                click.op("pushstring", {b.string(field)});
                click.op("getlocal_1").op("getproperty", {name("currentTarget")});
                const HudSpec::Clip* source = FindClip(hud, input);
                std::vector<std::string> steps = PathSteps(HudMovieMaker::ClipPath(hud, input));
                steps.push_back(source != nullptr ? source->textName : "lbl");
                for (const std::string& step : steps)
                    click.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1});
                click.op("getproperty", {name("text")});
                deepest = 2;
            }
            const std::size_t fields = clip.data.size() + clip.textData.size();
            click.op("newobject", {static_cast<std::int64_t>(fields)});
            click.op("setproperty", {name("data")});
            stack = std::max(stack, static_cast<std::uint32_t>(4 + 2 * fields + deepest));
        }
        click.op("callpropvoid", {name("dispatchEvent"), 1});
        // The game's answer to the event may have changed the language.
        if (relabel != 0)
            click.op("getlocal_1").op("getproperty", {name("currentTarget")}).op("pushfalse")
                .op("callpropvoid", {name("menuRelabel"), 1});
        if (const HudSpec::Clip* page = PageOf(hud, clip); page != nullptr && clip.closes)
            setPage(page->name, false);
        if (const HudSpec::Clip* shown = FindClip(hud, clip.shows)) {
            setPage(PageOf(hud, clip)->name, false);
            setPage(shown->name, true);
            if (!shown->answer.empty() && !shown->asks.empty()) {
                click.op("getlocal_1").op("getproperty", {name("currentTarget")}).op("pushtrue");
                click.op("setproperty", {askedName(*shown)});
                raise(click, shown->asks, [&] {
                    click.op("getlocal_1").op("getproperty", {name("currentTarget")}).op("getproperty", {name("stage")});
                });
            }
        }
        click.op("returnvoid");
        click.label(other);
    }
    click.op("returnvoid");
    if (locking)
        click.label("locked").op("returnvoid");

    // Locals: 0 the root, 1 the answer, 2 the answered value, 3 the clip.
    // Each clip that reads the answer: found by its path (skipped when it
    // is not there), its value read step by step (none when a step is
    // missing), then its text set, its lock and look, or whether it shows.
    enum class Read
    {
        kFills,
        kLocks,
        kWhen,
        kUnless
    };
    std::vector<mb::Avm2Assembler> answers(asking.size());
    for (std::size_t i = 0; i < asking.size(); ++i) {
        mb::Avm2Assembler& code = answers[i];
        int reads = 0;
        for (const HudSpec::Clip& clip : hud.clips) {
            if (clip.movie != movie || PageOf(hud, clip) != asking[i].first)
                continue;
            for (const Read read : {Read::kFills, Read::kLocks, Read::kWhen, Read::kUnless}) {
                const bool fills = read == Read::kFills;
                const std::string& path = read == Read::kFills   ? clip.fills
                                          : read == Read::kLocks ? clip.locks
                                          : read == Read::kWhen  ? clip.when
                                                                 : clip.unless;
                if (path.empty())
                    continue;
                const std::string at = std::to_string(reads++);
                code.op("getlocal_0");
                for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, clip.id))) {
                    code.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1});
                    code.op("dup").branch("iffalse", "gone" + at);
                }
                code.op("setlocal_3");
                code.op("getlocal_1").op("getproperty", {name("data")});
                for (const std::string& step : PathSteps(path))
                    code.op("dup").branch("iffalse", "none" + at).op("getproperty", {name(step.c_str())});
                code.op("dup").op("pushundefined").branch("ifstricteq", "none" + at).op("setlocal_2");
                if (fills) {
                    code.op("getlocal_3").op("pushstring", {b.string(clip.textName)});
                    code.op("callproperty", {name("getChildByName"), 1}).op("dup").branch("iffalse", "gone" + at);
                    code.op("getlocal_2").op("coerce_s").op("setproperty", {name("text")}).branch("jump", "next" + at);
                    code.label("none" + at).op("pop").branch("jump", "next" + at);
                } else if (read != Read::kLocks) {
                    // Shown by the value, or by its opposite.
                    code.op("getlocal_3").op("getlocal_2").op("convert_b");
                    if (read == Read::kUnless)
                        code.op("not");
                    code.op("setproperty", {name("visible")}).branch("jump", "next" + at);
                    code.label("none" + at).op("pop").op("getlocal_3").op("pushfalse");
                    code.op("setproperty", {name("visible")}).branch("jump", "next" + at);
                } else {
                    code.op("getlocal_3").op("pushtrue").op("setproperty", {name("visible")});
                    code.op("getlocal_3").op("getlocal_2").op("convert_b").op("setproperty", {name("locked")});
                    code.op("getlocal_3").op("getlocal_2").op("convert_b").branch("iftrue", "dim" + at);
                    code.op("getlocal_3").op("pushdouble", {b.number(1.0)}).op("setproperty", {name("alpha")});
                    code.branch("jump", "next" + at);
                    code.label("dim" + at).op("getlocal_3").op("pushdouble", {b.number(kLockedAlpha)});
                    code.op("setproperty", {name("alpha")}).branch("jump", "next" + at);
                    code.label("none" + at).op("pop").op("getlocal_3").op("pushfalse");
                    code.op("setproperty", {name("visible")}).branch("jump", "next" + at);
                }
                code.label("gone" + at).op("pop");
                code.label("next" + at);
            }
        }
        code.op("returnvoid");
    }

    b.script(entry);
    b.body(start.body(entry, 1, 4));
    b.body(frame.body(onFrame, 4, 4));
    b.body(click.body(onClick, 3, stack));
    b.body(BuildKeys(b, hud, movie).body(onKey, 4, 8));
    if (relabel != 0)
        b.body(relabelling.body(relabel, 2, 8));
    for (std::size_t i = 0; i < asking.size(); ++i)
        b.body(answers[i].body(asking[i].second, 4, 4));
    // Locals: 0 the root, 1 the game's event. The button pressed as the keys
    // press one.
    for (const auto& [button, heard] : pressed) {
        mb::Avm2Assembler code;
        code.op("getlocal_0").op("pushstring", {b.string("target")}).op("getlocal_0");
        for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, button->id)))
            code.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1});
        code.op("pushstring", {b.string("currentTarget")}).op("getlocal_0").op("newobject", {2});
        code.op("callpropvoid", {name("menuClick"), 1}).op("returnvoid");
        b.body(code.body(heard, 2, 6));
    }
    // Locals: 0 the root, 1 the release, 2 the button. A shown button is
    // pressed as a click on it would press it; a hidden one (its page not
    // shown) is not.
    for (const auto& [button, heard] : released) {
        mb::Avm2Assembler code;
        code.op("getlocal_0");
        for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, button->id)))
            code.op("pushstring", {b.string(step)}).op("callproperty", {name("getChildByName"), 1}).op("dup")
                .branch("iffalse", "gone");
        code.op("dup").op("getproperty", {name("visible")}).branch("iffalse", "gone").op("setlocal_2");
        code.op("getlocal_0").op("pushstring", {b.string("target")}).op("getlocal_2");
        code.op("pushstring", {b.string("currentTarget")}).op("getlocal_0").op("newobject", {2});
        code.op("callpropvoid", {name("menuClick"), 1}).op("returnvoid");
        code.label("gone").op("pop").op("returnvoid");
        b.body(code.body(heard, 3, 6));
    }
    return b.doAbcBody("menus");
}

// Pushes the value of the variable of that name.
void PushVariable(mb::ActionAssembler& code, const std::string& name)
{
    code.push({mb::PushItem::string(name)}).op(mb::ActionAssembler::Code::GetVariable);
}

// this[member] = the variable of that name.
void KeepAsMember(mb::ActionAssembler& code, const char* member, const char* from)
{
    PushVariable(code, "this");
    code.push({mb::PushItem::string(member)});
    PushVariable(code, from);
    code.op(mb::ActionAssembler::Code::SetMember);
}

// The first frame's script of an objective marker: it gives the clip its
// three methods (members of the clip, so that the game's calls find them
// whichever frame the clip shows) and stops the clip there.
mb::Bytes BuildMarkerScript(const HudSpec::Clip& clip)
{
    using Op = mb::ActionAssembler::Code;
    using Item = mb::PushItem;

    // this.<field>.text = the text and the second text, a space between
    // them when both are given.
    mb::ActionAssembler label;
    PushVariable(label, "this");
    label.push({Item::string(clip.textName)}).op(Op::GetMember);
    label.push({Item::string("text")});
    PushVariable(label, "text");
    label.push({Item::string("")}).op(Op::Equals2).branchIf("alone");
    PushVariable(label, "text");
    PushVariable(label, "second");
    label.push({Item::string("")}).op(Op::Equals2).branchIf("set");
    label.push({Item::string(" ")}).op(Op::Add2);
    PushVariable(label, "second");
    label.op(Op::Add2).jump("set");
    label.label("alone");
    PushVariable(label, "second");
    label.label("set").op(Op::SetMember);

    mb::ActionAssembler type;
    KeepAsMember(type, "carried", "carried");

    // this.edgeFrame = edge; this.gotoAndStop(kind + 1)
    mb::ActionAssembler frame;
    KeepAsMember(frame, "edgeFrame", "edge");
    PushVariable(frame, "kind");
    frame.push({Item::integer(1)}).op(Op::Add2);
    frame.push({Item::integer(1)});
    PushVariable(frame, "this");
    frame.push({Item::string("gotoAndStop")}).op(Op::CallMethod).op(Op::Pop);

    mb::ActionAssembler script;
    const auto method = [&](const char* name, const std::vector<std::string>& params,
                            const mb::ActionAssembler& body) {
        PushVariable(script, "this");
        script.push({Item::string(name)});
        script.defineFunction("", params, body);
        script.op(Op::SetMember);
    };
    method("SetObjectiveString", {"text", "second"}, label);
    method("SetObjectiveType", {"carried"}, type);
    method("SetObjectiveFrame", {"kind", "edge"}, frame);
    script.op(Op::Stop).end();
    return script.bytes();
}

// The first frame's script of a clip with methods or a pop-up: it gives the
// clip its methods (members of the clip, so that the game's calls find them
// whichever frame the clip shows) and stops a pop-up there. A method writes
// its arguments into its target's text field as HTML and shows the target;
// a target that is a pop-up plays from its second frame.
mb::Bytes BuildMethodsScript(const HudSpec& hud, const HudSpec::Clip& clip)
{
    using Op = mb::ActionAssembler::Code;
    using Item = mb::PushItem;
    mb::ActionAssembler script;
    for (const HudSpec::Clip::Method& method : clip.methods) {
        const HudSpec::Clip* target = method.target.empty() ? &clip : FindClip(hud, method.target);
        if (!target)
            continue;
        // The target: the clip itself, or its path from the movie's root.
        const auto pushTarget = [&](mb::ActionAssembler& code) {
            if (target == &clip) {
                PushVariable(code, "this");
                return;
            }
            PushVariable(code, "_root");
            for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, target->id)))
                code.push({Item::string(step)}).op(Op::GetMember);
        };
        std::int32_t count = 0;
        for (const std::int32_t argument : method.arguments)
            count = std::max(count, argument + 1);
        std::vector<std::string> params;
        for (std::int32_t n = 0; n < count; ++n)
            params.push_back("a" + std::to_string(n));

        mb::ActionAssembler body;
        // target.<field>.htmlText = the arguments that are not empty, a
        // space between them; the text grows on the stack.
        pushTarget(body);
        body.push({Item::string(target->textName)}).op(Op::GetMember);
        body.push({Item::string("htmlText")});
        body.push({Item::string("")});
        for (std::size_t n = 0; n < method.arguments.size(); ++n) {
            const std::string argument = "a" + std::to_string(method.arguments[n]);
            const std::string skip = "skip" + std::to_string(n);
            const std::string first = "first" + std::to_string(n);
            PushVariable(body, argument);
            // Strictly: a number 0 is written, only an empty text is not.
            body.push({Item::string("")}).op(Op::StrictEquals).branchIf(skip);
            body.op(Op::PushDuplicate).push({Item::string("")}).op(Op::StrictEquals).branchIf(first);
            body.push({Item::string(" ")}).op(Op::Add2);
            PushVariable(body, argument);
            body.op(Op::Add2).jump(skip);
            body.label(first).op(Op::Pop);
            PushVariable(body, argument);
            body.label(skip);
        }
        body.op(Op::SetMember);
        pushTarget(body);
        body.push({Item::string("_alpha"), Item::integer(100)}).op(Op::SetMember);
        pushTarget(body);
        body.push({Item::string("_visible"), Item::boolean(true)}).op(Op::SetMember);
        if (target->plays > 0) {
            body.push({Item::integer(2), Item::integer(1)});
            pushTarget(body);
            body.push({Item::string("gotoAndPlay")}).op(Op::CallMethod).op(Op::Pop);
        }

        PushVariable(script, "this");
        script.push({Item::string(method.name)});
        script.defineFunction("", params, body);
        script.op(Op::SetMember);
    }
    if (clip.plays > 0)
        script.op(Op::Stop);
    script.end();
    return script.bytes();
}

// The first frame's script of a clip that a control of the layout binds: the
// three methods the control drives its clip through, members of the clip so
// that its calls find them whichever frame the clip shows. "setAnim" (label)
// keeps the state's label as the clip's member "anim"; "setFrame" (n) keeps
// n as "frame" and, on a clip of several frames, stops at frame n (from 0)
// when the clip has it; "setImageForm" (away) keeps its number as
// "imageForm". The clip's picture stays shown whatever state it is given:
// the HUD shows and hides it by its visibility and alpha.
mb::Bytes BuildControlScript(std::int32_t frames)
{
    using Op = mb::ActionAssembler::Code;
    using Item = mb::PushItem;
    mb::ActionAssembler anim;
    KeepAsMember(anim, "anim", "label");
    mb::ActionAssembler frame;
    KeepAsMember(frame, "frame", "n");
    if (frames > 1) {
        // Frames 0 to frames - 1 (a number that is not one is neither).
        PushVariable(frame, "n");
        frame.push({Item::integer(0)}).op(Op::Less2).branchIf("end");
        PushVariable(frame, "n");
        frame.push({Item::integer(frames)}).op(Op::Less2).op(Op::Not).branchIf("end");
        PushVariable(frame, "n");
        frame.push({Item::integer(1)}).op(Op::Add2);
        frame.push({Item::integer(1)});
        PushVariable(frame, "this");
        frame.push({Item::string("gotoAndStop")}).op(Op::CallMethod).op(Op::Pop);
        frame.label("end");
    }
    mb::ActionAssembler form;
    KeepAsMember(form, "imageForm", "away");

    mb::ActionAssembler script;
    const auto method = [&](const char* name, const char* param, const mb::ActionAssembler& body) {
        PushVariable(script, "this");
        script.push({Item::string(name)});
        script.defineFunction("", {param}, body);
        script.op(Op::SetMember);
    };
    method("setAnim", "label", anim);
    method("setFrame", "n", frame);
    method("setImageForm", "away", form);
    script.end();
    return script.bytes();
}

// The last frame's script of a pop-up: transparent again, and stopped.
mb::Bytes BuildPopupEndScript()
{
    using Op = mb::ActionAssembler::Code;
    using Item = mb::PushItem;
    mb::ActionAssembler script;
    script.push({Item::string("this")}).op(Op::GetVariable);
    script.push({Item::string("_alpha"), Item::integer(0)}).op(Op::SetMember);
    script.op(Op::Stop).end();
    return script.bytes();
}

// Whether a control of the layout binds the clip.
bool BoundByControl(const HudSpec& hud, const HudSpec::Clip& clip)
{
    return std::any_of(hud.controls.begin(), hud.controls.end(),
                       [&](const HudSpec::Control& control) { return control.clip == clip.id; });
}

// Whether a movie has clips that keep to the window's edges.
bool HasAnchors(const HudSpec& hud, const std::string& movie)
{
    return std::any_of(hud.clips.begin(), hud.clips.end(),
                       [&](const HudSpec::Clip& clip) { return clip.movie == movie && clip.anchored; });
}

// The root's first-frame script of a movie with anchored clips: it gives
// the root the method "resetHudPosition" that the host calls with the
// window's size (an object with "width" and "height" in pixels). The host
// lays the movie on a 3:2 stage from the window's corner: the window's
// height at most 1.5 times as wide, else its width at most 2/3 as high,
// the stage's movie units scaled onto it, so the window shows dx movie
// units more across and dy more down. Each anchored clip goes to its
// place plus its shares of dx and dy; a clip that spans the window is
// stretched over it. A size that is not a positive number leaves every
// clip where it is; the places are the source's, so the method can be
// called again for another window.
mb::Bytes BuildAnchorScript(const HudSpec& hud, const HudSpec::Movie& stage)
{
    using Op = mb::ActionAssembler::Code;
    using Item = mb::PushItem;
    mb::ActionAssembler body;
    const auto get = [&body](const char* name) { body.push({Item::string(name)}).op(Op::GetVariable); };
    // local = the value the code leaves on the stack.
    const auto local = [&body](const char* name, const auto& value) {
        body.push({Item::string(name)});
        value();
        body.op(Op::DefineLocal);
    };
    // Leaves the method unless the local is above 0 (a NaN is not).
    const auto positive = [&](const char* name) {
        get(name);
        body.push({Item::integer(0)}).op(Op::Greater).op(Op::Not).branchIf("end");
    };
    const double width = stage.width;
    const double height = stage.height;
    local("w", [&] {
        get("size");
        body.push({Item::string("width")}).op(Op::GetMember);
    });
    local("h", [&] {
        get("size");
        body.push({Item::string("height")}).op(Op::GetMember);
    });
    positive("w");
    positive("h");
    local("lw", [&] { get("w"); });
    local("lh", [&] { get("h"); });
    // Wider than 3:2 (w * 2 > h * 3): lw = int(h * 1.5); higher: lh =
    // int(w * 0.6666667), as the host truncates them.
    get("w");
    body.push({Item::integer(2)}).op(Op::Multiply);
    get("h");
    body.push({Item::integer(3)}).op(Op::Multiply).op(Op::Greater).op(Op::Not).branchIf("notWide");
    local("lw", [&] {
        get("h");
        body.push({Item::number(1.5)}).op(Op::Multiply).op(Op::ToInteger);
    });
    body.jump("sized").label("notWide");
    get("h");
    body.push({Item::integer(3)}).op(Op::Multiply);
    get("w");
    body.push({Item::integer(2)}).op(Op::Multiply).op(Op::Greater).op(Op::Not).branchIf("sized");
    local("lh", [&] {
        get("w");
        body.push({Item::floating(0.6666667f)}).op(Op::Multiply).op(Op::ToInteger);
    });
    body.label("sized");
    positive("lw");
    positive("lh");
    // dx = w * width / lw - width, and dy likewise.
    local("dx", [&] {
        get("w");
        body.push({Item::number(width)}).op(Op::Multiply);
        get("lw");
        body.op(Op::Divide).push({Item::number(width)}).op(Op::Subtract);
    });
    local("dy", [&] {
        get("h");
        body.push({Item::number(height)}).op(Op::Multiply);
        get("lh");
        body.op(Op::Divide).push({Item::number(height)}).op(Op::Subtract);
    });
    for (const HudSpec::Clip& clip : hud.clips) {
        if (clip.movie != stage.name || !clip.anchored)
            continue;
        const auto pushClip = [&] {
            get("this");
            for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, clip.id)))
                body.push({Item::string(step)}).op(Op::GetMember);
        };
        // member = base + shift * share, or 100 * (extent + shift) / extent.
        const auto place = [&](const char* member, double base, const char* shift, double share) {
            pushClip();
            body.push({Item::string(member), Item::number(base)});
            get(shift);
            body.push({Item::number(share)}).op(Op::Multiply).op(Op::Add2).op(Op::SetMember);
        };
        const auto stretch = [&](const char* member, double extent, const char* shift) {
            pushClip();
            body.push({Item::string(member), Item::number(extent)});
            get(shift);
            body.op(Op::Add2).push({Item::number(100.0 / extent)}).op(Op::Multiply).op(Op::SetMember);
        };
        if (clip.spansWindow) {
            stretch("_xscale", width, "dx");
            stretch("_yscale", height, "dy");
        } else {
            place("_x", clip.x, "dx", clip.anchorX);
            place("_y", clip.y, "dy", clip.anchorY);
        }
    }
    body.label("end");

    mb::ActionAssembler script;
    script.push({Item::string("this")}).op(Op::GetVariable);
    script.push({Item::string("resetHudPosition")});
    script.defineFunction("", {"size"}, body);
    script.op(Op::SetMember).end();
    return script.bytes();
}

// The root's first-frame script of a movie without buttons whose clips
// have labels: each label's field, found by its path, takes the text the
// game's native "NativeGetString" gives for its string id in the language
// the game has loaded (a member every object of the player has once the
// game registers it); an empty answer, or none (no native, no such
// string), leaves the English text it was made with. The HUD movie is
// loaded with each level, after the language is chosen, so once is enough.
mb::Bytes BuildLabelScript(const HudSpec& hud, const std::string& movie)
{
    using Op = mb::ActionAssembler::Code;
    using Item = mb::PushItem;
    mb::ActionAssembler script;
    const std::vector<const HudSpec::Clip*> labelled = LabelledClips(hud, movie);
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const HudSpec::Clip& clip = *labelled[i];
        const std::string at = std::to_string(i);
        // field, "text", NativeGetString(id): set unless the text is empty.
        script.push({Item::string("this")}).op(Op::GetVariable);
        for (const std::string& step : PathSteps(HudMovieMaker::ClipPath(hud, clip.id)))
            script.push({Item::string(step)}).op(Op::GetMember);
        script.push({Item::string(clip.textName)}).op(Op::GetMember);
        script.push({Item::string("text"), Item::integer(clip.label), Item::integer(1)});
        script.push({Item::string("this")}).op(Op::GetVariable);
        script.push({Item::string("NativeGetString")}).op(Op::CallMethod);
        script.op(Op::PushDuplicate).op(Op::Not).branchIf("kept" + at);
        script.op(Op::SetMember).jump("next" + at);
        script.label("kept" + at).op(Op::Pop).op(Op::Pop).op(Op::Pop);
        script.label("next" + at);
    }
    script.end();
    return script.bytes();
}

// Writes the clip's contents and its own sprite into the movie's tags,
// children first; answers the sprite's id.
class MovieWriter
{
public:
    MovieWriter(const HudSpec& hud, mb::BitWriter& out, bool scripted)
        : m_hud(hud), m_out(out), m_scripted(scripted)
    {
    }

    // A device font: its name and no glyphs, so that the player draws its
    // texts with the glyphs of the host's file of that name.
    void DefineFont(const HudSpec::Font& font)
    {
        m_fontId = NextId();
        mb::Bytes body = {static_cast<std::uint8_t>(m_fontId & 0xFF), static_cast<std::uint8_t>(m_fontId >> 8),
                          0, 0, static_cast<std::uint8_t>(font.name.size())};
        for (const char c : font.name)
            body.push_back(static_cast<std::uint8_t>(c));
        // No glyphs; the code table right after its own offset.
        for (const std::uint8_t byte : {0, 0, 2, 0})
            body.push_back(byte);
        mb::writeTag(m_out, kDefineFont2, body);
    }

    std::uint16_t Define(const HudSpec::Clip& clip)
    {
        mb::BitWriter inner;
        std::uint16_t depth = 1;
        // A labelled clip's own picture rests transparent.
        const bool labelled = !clip.labels.empty();
        mb::CxFormRecord transparent;
        transparent.hasMultipliers = true;
        transparent.multipliers[3] = 0;
        if (!clip.rects.empty()) {
            const std::uint16_t shape = NextId();
            WriteShape(shape, clip.rects);
            mb::MatrixRecord identity;
            mb::PlaceRecord place;
            place.depth = depth++;
            place.characterId = shape;
            place.matrix = &identity;
            place.cxForm = labelled ? &transparent : nullptr;
            mb::writePlaceObject2(inner, place);
        }
        if (clip.hasText) {
            const std::uint16_t text = NextId();
            mb::EditTextTag field;
            field.id = text;
            field.bounds = {clip.textBox.x * kTwips, (clip.textBox.x + clip.textBox.width) * kTwips,
                            clip.textBox.y * kTwips, (clip.textBox.y + clip.textBox.height) * kTwips};
            field.readOnly = !clip.input;
            field.noSelect = !clip.input;
            if (clip.input)
                field.maxLength = HudSpec::kInputLength;
            field.hasColor = true;
            field.r = clip.textBox.colour[0];
            field.g = clip.textBox.colour[1];
            field.b = clip.textBox.colour[2];
            field.a = clip.textBox.colour[3];
            field.hasText = true;
            field.text = clip.text;
            if (m_fontId != 0) {
                field.fontId = m_fontId;
                const float size = clip.textSize > 0 ? static_cast<float>(clip.textSize)
                                                     : static_cast<float>(clip.textBox.height) * kTextShareOfBox;
                field.height = static_cast<std::uint16_t>(size * static_cast<float>(kTwips));
            }
            mb::writeTag(m_out, kDefineEditText, mb::defineEditTextBody(field));
            mb::MatrixRecord identity;
            mb::PlaceRecord place;
            place.depth = depth++;
            place.characterId = text;
            place.name = clip.textName.c_str();
            place.matrix = &identity;
            place.cxForm = labelled ? &transparent : nullptr;
            mb::writePlaceObject2(inner, place);
        }
        const std::uint16_t ownDepths = static_cast<std::uint16_t>(depth - 1);
        for (const HudSpec::Clip& child : m_hud.clips)
            if (child.parent == clip.id)
                Place(inner, child, depth++);
        // A clip the HUD steps through by frame (a dial, a gauge) has as many
        // frames as it shows values, each the same picture.
        std::int32_t frames = std::clamp(clip.frames, 1, 65535);
        if (labelled) {
            frames = static_cast<std::int32_t>(clip.labels.size()) + 1;
            WriteStop(inner);
            mb::writeShowFrame(inner);
            mb::CxFormRecord opaque;
            opaque.hasMultipliers = true;
            for (const std::string& label : clip.labels) {
                mb::writeFrameLabel(inner, label.c_str());
                // The picture's opacity changes in place: its text field
                // keeps what the game wrote into it.
                for (std::uint16_t own = 1; own <= ownDepths; ++own) {
                    mb::PlaceRecord change;
                    change.move = true;
                    change.depth = own;
                    change.cxForm = label == "show" ? &opaque : &transparent;
                    mb::writePlaceObject2(inner, change);
                }
                WriteStop(inner);
                mb::writeShowFrame(inner);
            }
        } else if (TakesGameKeys(m_hud, clip)) {
            // The focus frames of the game's key handler: at rest on the
            // first, lighter at "43", at rest again at "51" and "focus_out";
            // each stops.
            frames = kFocusOutFrame;
            WriteStop(inner);
            mb::writeShowFrame(inner);
            mb::CxFormRecord lighter;
            lighter.hasOffsets = true;
            lighter.offsets[3] = kFocusedAlphaOffset;
            const mb::CxFormRecord plain;
            for (std::int32_t frame = 2; frame <= frames; ++frame) {
                const std::string label = frame == kFocusOutFrame ? "focus_out" : std::to_string(frame);
                if (frame == kFocusedFrame || frame == kRestingFrame || frame == kFocusOutFrame) {
                    mb::writeFrameLabel(inner, label.c_str());
                    for (std::uint16_t own = 1; own <= ownDepths; ++own) {
                        mb::PlaceRecord change;
                        change.move = true;
                        change.depth = own;
                        change.cxForm = frame == kFocusedFrame ? &lighter : &plain;
                        mb::writePlaceObject2(inner, change);
                    }
                    WriteStop(inner);
                }
                mb::writeShowFrame(inner);
            }
        } else {
            if (BoundByControl(m_hud, clip))
                mb::writeTag(inner, kDoAction, BuildControlScript(clip.plays > 0 ? 1 : frames));
            if (clip.objectiveMarker) {
                frames = HudSpec::kMarkerKinds;
                mb::writeTag(inner, kDoAction, BuildMarkerScript(clip));
            } else if (!clip.methods.empty() || clip.plays > 0) {
                mb::writeTag(inner, kDoAction, BuildMethodsScript(m_hud, clip));
            }
            if (clip.plays > 0)
                frames = std::clamp(clip.plays, 1, HudSpec::kMaxPlayFrames) + 1;
            for (std::int32_t frame = 0; frame < frames; ++frame) {
                if (clip.plays > 0 && frame == frames - 1)
                    mb::writeTag(inner, kDoAction, BuildPopupEndScript());
                mb::writeShowFrame(inner);
            }
        }
        mb::writeTag(inner, 0, {});
        const std::uint16_t id = NextId();
        mb::writeDefineSprite(m_out, id, static_cast<std::uint16_t>(frames), inner.bytes());
        return id;
    }

    // Defines the clip and places it under its name at depth in out.
    void Place(mb::BitWriter& out, const HudSpec::Clip& clip, std::uint16_t depth)
    {
        const std::uint16_t id = Define(clip);
        mb::MatrixRecord matrix;
        matrix.translateX = clip.x * kTwips;
        matrix.translateY = clip.y * kTwips;
        // A hidden clip is placed fully transparent: the HUD shows it by
        // its alpha, as it does every control. A script movie's script hides
        // its hidden pages.
        mb::CxFormRecord hidden;
        hidden.hasMultipliers = true;
        hidden.multipliers[3] = 0;
        mb::PlaceRecord place;
        place.depth = depth;
        place.characterId = id;
        place.name = clip.name.c_str();
        place.matrix = &matrix;
        place.cxForm = clip.visible || (m_scripted && HiddenPage(clip)) ? nullptr : &hidden;
        place.type = kPlaceObject2;
        mb::writePlaceObject2(out, place);
    }

private:
    std::uint16_t NextId() { return m_nextId++; }

    // A frame action that stops the clip's timeline.
    static void WriteStop(mb::BitWriter& frames)
    {
        mb::BitWriter action;
        mb::writeAction(action, kActionStop);
        action.writeU8(0);
        mb::writeTag(frames, kDoAction, action.bytes());
    }

    void WriteShape(std::uint16_t id, const std::vector<HudSpec::Rect>& rects)
    {
        std::vector<mb::FillStyleRecord> fills;
        mb::ShapeBounds bounds{rects.front().x * kTwips, rects.front().x * kTwips, rects.front().y * kTwips,
                               rects.front().y * kTwips};
        for (const HudSpec::Rect& rect : rects) {
            mb::FillStyleRecord fill;
            fill.r = rect.colour[0];
            fill.g = rect.colour[1];
            fill.b = rect.colour[2];
            fill.a = rect.colour[3];
            fills.push_back(fill);
            bounds.xMin = std::min(bounds.xMin, rect.x * kTwips);
            bounds.yMin = std::min(bounds.yMin, rect.y * kTwips);
            bounds.xMax = std::max(bounds.xMax, (rect.x + rect.width) * kTwips);
            bounds.yMax = std::max(bounds.yMax, (rect.y + rect.height) * kTwips);
        }
        int fillBits = 1;
        while ((1u << fillBits) <= rects.size())
            ++fillBits;
        const mb::Bytes body = mb::shapeBody(
            id, kDefineShape3, bounds, fills, {}, fillBits, 0, [&](mb::ShapeRecordWriter& records) {
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    const HudSpec::Rect& r = rects[i];
                    records.change(true, r.x * kTwips, r.y * kTwips, -1, static_cast<int>(i + 1), -1);
                    records.line(r.width * kTwips, 0);
                    records.line(0, r.height * kTwips);
                    records.line(-r.width * kTwips, 0);
                    records.line(0, -r.height * kTwips);
                }
                records.end();
            });
        mb::writeTag(m_out, kDefineShape3, body);
    }

    const HudSpec& m_hud;
    mb::BitWriter& m_out;
    bool m_scripted = false;
    std::uint16_t m_nextId = 1;
    std::uint16_t m_fontId = 0;
};

} // namespace

contentkit::Bytes HudMovieMaker::BuildMovie(const HudSpec& hud, const std::string& movie)
{
    const HudSpec::Movie* stage = nullptr;
    for (const HudSpec::Movie& m : hud.movies)
        if (m.name == movie)
            stage = &m;
    if (!stage)
        return {};
    const bool scripted = HasButtons(hud, movie);
    mb::BitWriter out;
    mb::writeMovieHeader(out, stage->width * kTwips, stage->height * kTwips, 30 << 8, 1);
    if (scripted)
        mb::writeFileAttributes(out, kScriptAttributes);
    // No background: the frame under the HUD shows through.
    MovieWriter writer(hud, out, scripted);
    if (!hud.fonts.empty())
        writer.DefineFont(hud.fonts.front());
    if (scripted)
        mb::writeTag(out, kDoAbc, BuildScript(hud, movie), true);
    std::uint16_t depth = 1;
    for (const HudSpec::Clip& clip : hud.clips)
        if (clip.movie == movie && clip.parent.empty())
            writer.Place(out, clip, depth++);
    // After the clips are placed, so that the root's first frame has them.
    if (!scripted && HasAnchors(hud, movie))
        mb::writeTag(out, kDoAction, BuildAnchorScript(hud, *stage));
    if (!scripted && !LabelledClips(hud, movie).empty())
        mb::writeTag(out, kDoAction, BuildLabelScript(hud, movie));
    mb::writeShowFrame(out);
    mb::writeTag(out, 0, {});
    return mb::movieFile(out.bytes(), true, scripted ? kScriptMovieVersion : kPlainMovieVersion);
}

bool HudMovieMaker::HasButtons(const HudSpec& hud, const std::string& movie)
{
    return std::any_of(hud.clips.begin(), hud.clips.end(),
                       [&](const HudSpec::Clip& clip) {
                           return clip.movie == movie && (Acts(clip) || clip.button);
                       });
}


std::string HudMovieMaker::FontLookupName(const HudSpec::Font& font)
{
    std::string name = font.name + ".ttf";
    FileManager::NormalizeName(name.data());
    return name;
}

std::string HudMovieMaker::FontPath(const HudSpec::Font& font)
{
    std::string name = FontLookupName(font);
    name.replace(name.size() - 4, 4, ".ttf");
    return "data/2d/fonts/" + name;
}

std::string HudMovieMaker::ClipPath(const HudSpec& hud, const std::string& clip)
{
    std::string path;
    // Parents are given before their children, so the walk ends.
    for (const HudSpec::Clip* at = FindClip(hud, clip); at; at = FindClip(hud, at->parent))
        path = path.empty() ? at->name : at->name + "." + path;
    return path;
}

contentkit::Bytes HudMovieMaker::BuildButtonAutomaton(const HudSpec::Control& button)
{
    using namespace contentkit::cond;
    const Expr pressed = var(kConditionPressed);
    contentkit::HudStateSpec idle("idle", {to(pressed, 1)});
    contentkit::HudStateSpec down("pressed", {to(not_(pressed), 0)});
    if (button.held) {
        down.updateAction = kActionRaiseFlag;
        down.updateArg = button.flag;
    } else {
        down.enterAction = kActionRaiseFlag;
        down.enterArg = button.flag;
    }
    return contentkit::BuildHudAutomaton({idle, down});
}

contentkit::HudControlSpec HudMovieMaker::BuildLayout(const HudSpec& hud,
                                                      const std::map<std::string, std::int32_t>& automata)
{
    std::map<std::string, contentkit::HudControlSpec> made;
    const auto place = [&](const HudSpec::Control& control) {
        contentkit::HudControlSpec spec;
        if (const auto automaton = automata.find(control.id); automaton != automata.end())
            spec.automatonResource = automaton->second;
        spec.type = control.type;
        spec.name = control.name;
        spec.width = control.width;
        spec.height = control.height;
        spec.pulseScale = control.pulseScale;
        spec.clipPath = ClipPath(hud, control.clip);
        if (const auto automaton = automata.find(control.id); automaton != automata.end())
            spec.automatonResource = automaton->second;
        // The control sits where its clip does on the stage.
        for (const HudSpec::Clip* at = FindClip(hud, control.clip); at; at = FindClip(hud, at->parent)) {
            spec.x += at->x;
            spec.y += at->y;
        }
        spec.startTouchable = spec.touchEnabled = control.type == 3 || control.type == kStick || control.type == kPad;
        // A control of a clip placed hidden starts hidden: bound, the
        // control's alpha makes its clip opaque, and the HUD shows it when
        // it has something to show (a hit, damage, a match's clock).
        if (const HudSpec::Clip* clip = FindClip(hud, control.clip); clip && !clip->visible)
            spec.startVisible = 0;
        // Within a parent control a control's place is from the parent's.
        const auto parent = std::find_if(hud.controls.begin(), hud.controls.end(),
                                         [&](const HudSpec::Control& c) { return c.id == control.parent; });
        if (parent != hud.controls.end() && !parent->parent.empty())
            for (const HudSpec::Clip* at = FindClip(hud, parent->clip); at; at = FindClip(hud, at->parent)) {
                spec.x -= at->x;
                spec.y -= at->y;
            }
        if (control.type == kStick) {
            // A linear stick of radius 100 without dead zone, at full
            // sensitivity, led by its tip: the first tip among its children.
            spec.kindWords = {100, 0, 100, 0, 0, kLinearCurve, 100, 0, 0, kLinearCurve};
            for (const HudSpec::Control& child : hud.controls)
                if (child.parent == control.id && child.type == kTip) {
                    spec.kindText = child.name;
                    break;
                }
        } else if (control.type == kPad) {
            // Four frames of the finger's motion, at up to twice its pace.
            spec.kindWords = {3, 0, 200, 0, 0, 200, 0};
        } else if (control.type == kTip && parent != hud.controls.end()) {
            // The tip follows the finger that presses its stick and goes
            // home when it lifts.
            spec.partnerName = parent->name;
            spec.followFinger = spec.returnHome = 1;
        }
        return spec;
    };
    // Children are given after their parents: build from the last up.
    contentkit::HudControlSpec root;
    for (auto it = hud.controls.rbegin(); it != hud.controls.rend(); ++it) {
        contentkit::HudControlSpec spec = place(*it);
        const auto children = made.find(it->id);
        if (children != made.end())
            spec.children.insert(spec.children.end(), children->second.children.begin(),
                                 children->second.children.end());
        if (it->parent.empty()) {
            root = std::move(spec);
        } else {
            auto& siblings = made[it->parent].children;
            siblings.insert(siblings.begin(), std::move(spec));
        }
    }
    return root;
}
