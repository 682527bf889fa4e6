#pragma once

#include "contentkit/HudLayoutWriter.h"
#include "contentkit/RecordWriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The HUD as its readable description gives it: the movies (the HUD movie
// and the in-game menu movie), their clips (nested, each with filled
// rectangles and at most one text field) and the layout's controls bound to
// those clips. Positions and sizes are in pixels of the movie's stage, which
// is the HUD's design size.
struct HudSpec
{
    struct Movie
    {
        std::string name;
        std::int32_t resourceId = -1;
        std::int32_t width = 960;
        std::int32_t height = 640;
    };
    struct Rect
    {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        std::array<std::uint8_t, 4> colour{{255, 255, 255, 255}};
    };
    // A field of a button's request: a whole number, a number with a point
    // or an exponent (a slider's position, "0.5"), or a text ("en").
    struct Field
    {
        enum class Kind
        {
            kWhole,
            kNumber,
            kText
        };
        std::string name;
        Kind kind = Kind::kWhole;
        std::int32_t whole = 0;
        double number = 0.0;
        std::string text{};
    };
    struct Clip
    {
        // The source's name of the clip, which parents and controls name
        // it by, and the instance name it is placed under.
        std::string id;
        std::string name;
        std::string movie;
        std::string parent; // the parent's id; empty: on the movie's root
        std::int32_t x = 0, y = 0;
        bool visible = true;
        std::vector<Rect> rects;
        // A text field placed in the clip as textName.
        bool hasText = false;
        std::string text;
        std::string textName = "lbl";
        Rect textBox;
        // The text's height in pixels of the stage; 0: its box's share
        // (a line that fills the box).
        std::int32_t textSize = 0;
        // The clip's frame count (at least 1, at most 65535).
        std::int32_t frames = 1;
        // A clip the game animates by label: its rest pose on the first
        // frame, its own picture and text transparent there, then one frame
        // per label, the picture shown at "show" and transparent at every
        // other label; each frame stops. Replaces frames.
        std::vector<std::string> labels{};
        // The string (pack << 16 | entry) whose English text the text is
        // (the text a movie shows until the game's string table gives that
        // string's text in its language); -1 for a text of the source's own.
        std::int32_t label = -1;
        // A menu page's button (its name begins with "btn", which the movie
        // player gives the mouse): a click raises this event of the game's
        // event table on its movie's stage, its request's data the fields
        // given (in order), then shows the page of the clip "shows" names
        // (a clip on the movie's root) in place of its own.
        std::string event{};
        std::vector<Field> data{};
        // Fields of the request whose values are the texts of text inputs
        // (field name, the input clip's id), after the others.
        std::vector<std::pair<std::string, std::string>> textData{};
        std::string shows{};
        // A button that calls this native of the game when it is clicked,
        // in place of an event: a static method of its movie's script class
        // "Natives", which the game binds to its host function as the movie
        // starts ("NativeResumeGame").
        std::string native{};
        // A button that hides its page once it has raised its event or
        // called its native (a menu the game put up, which leaves with it).
        bool closes = false;
        // A text input: the clip's text field takes the keyboard when it is
        // clicked and holds at most kInputLength characters the player types.
        bool input = false;
        // A clip that takes the mouse though its name does not begin with
        // "btn" (the names the game's key handlers give, "next_btn"): its
        // movie's script makes it mouse-enabled. The host hears its clicks
        // as those of any button; it may also raise an event.
        bool button = false;
        // A page that asks the game for what it shows: each time it is
        // shown (at the start for a page shown from the first, by a button,
        // or by the game), its movie's script raises the event "asks" names
        // on the stage; the
        // game answers with the event "answer" names, whose member "data"
        // the clips on the page read by path ("0.name": the name of the
        // first entry of the answer's list).
        std::string asks{};
        std::string answer{};
        // A clip on such a page whose text is the answered value of this
        // path (left as it is when the answer has none).
        std::string fills{};
        // A button on such a page locked while the answered value of this
        // path is true: dimmed, it raises nothing; hidden when the answer
        // has no value there.
        std::string locks{};
        // A clip on such a page shown while the answered value of this
        // path is true (when) or false (unless), hidden otherwise and when
        // the answer has no value there.
        std::string when{};
        std::string unless{};
        // The button the back key (Escape, a controller's Back) presses on
        // its page.
        bool back = false;
        // A page whose keys the game's key handler takes (the pause row of
        // the in-game menu: its buttons "btn0".."btn5" on the movie's root):
        // its movie's script moves no focus on it and presses nothing by
        // Return (the back key still presses its back button). The game
        // presses a button by dispatching "release" on it, which presses a
        // shown button as a click would, and shows its focus by the button's
        // frames: "43" focused (its picture lighter), "51" resting (the 51st
        // frame, which the handler reads as rest), "focus_out" resting.
        bool gameKeys = false;
        // A clip on its movie's root that goes with the page of this id: it
        // shows and hides with the page (each frame, and at once with its
        // buttons' clicks) and counts as part of it (its back button, its
        // keys, its closing), drawn over it when given after it. A page's
        // buttons so stand on the root, where the game finds the pause row.
        std::string with{};
        // A button the game presses: when this event is dispatched on its
        // movie's stage, the button is pressed as a click on it would be.
        std::string pressedOn{};
        // An objective marker, which the game drives through three methods
        // of the clip: "SetObjectiveString" (text, second text) writes both
        // into its text field, a space between them when both are given;
        // "SetObjectiveType" (carried) keeps the number as the clip's member
        // "carried"; "SetObjectiveFrame" (kind, edge pose) stops the clip at
        // frame kind + 1 (one frame per icon kind, 0 to kMarkerKinds - 1)
        // and keeps the edge pose as its member "edgeFrame". Replaces
        // frames; it has a text and no labels.
        bool objectiveMarker = false;
        // A method of the clip that the game calls (a member of the clip,
        // whichever frame it shows): it writes the arguments at its
        // positions (from 0, in the order given, a space between them) as
        // HTML into the text field of its target (the clip itself or
        // another clip of its movie, by id) and shows the target (alpha 100,
        // visible); a target that plays starts playing.
        struct Method
        {
            std::string name;
            std::string target; // the target's id; empty: the clip itself
            std::vector<std::int32_t> arguments;
        };
        std::vector<Method> methods{};
        // A pop-up that plays once a method shows it: it rests stopped and
        // transparent on its first frame, plays this many frames more and
        // on the last turns transparent again and stops. 0: no pop-up.
        // Replaces frames.
        std::int32_t plays = 0;
        // Where the clip keeps to when the movie's 3:2 stage lies in a
        // wider or taller window: the share of the window's room beyond
        // the stage (across, then down) by which the movie's
        // "resetHudPosition" moves it from its place (0 the stage's left
        // or top edge, 1 the window's right or bottom edge, 0.5 the
        // middle); a clip that spans the window is stretched over that
        // room instead. A clip of a movie with buttons keeps its place.
        bool anchored = false;
        bool spansWindow = false;
        float anchorX = 0.0f;
        float anchorY = 0.0f;
    };
    static constexpr std::size_t kMaxMethodArguments = 8;
    static constexpr std::int32_t kMaxPlayFrames = 600;
    // A text's height, in pixels of the stage, at most.
    static constexpr std::int32_t kMaxTextSize = 200;
    static constexpr std::int32_t kMarkerKinds = 45;
    // A pulse grows a control to at most twice its layout size.
    static constexpr std::int32_t kMaxPulseScale = 100;
    static constexpr std::int32_t kInputLength = 40;
    static constexpr std::size_t kMaxLabels = 8;
    struct Control
    {
        // The source's name and the name the game finds the control by.
        std::string id;
        std::string name;
        std::string parent; // the parent's id; empty: the layout's root
        std::string clip;   // the clip's id
        // 1: a clip shown by the HUD, 3: a button, 6: a stick, 7: its tip,
        // 8: a touch pad.
        std::int32_t type = 1;
        std::int32_t width = 100, height = 100;
        // A button's HUD input flag (-1 none), raised each frame it is held
        // (held) or once per press.
        std::int32_t flag = -1;
        bool held = false;
        // How much larger than its layout size the control's pulse makes
        // it at the pulse's peak, in per cent: the game grows the control's
        // clip about the clip's origin.
        std::int32_t pulseScale = 20;
    };
    std::vector<Movie> movies;
    std::vector<Clip> clips;
    std::vector<Control> controls;
    // The font of the movies' text fields: the name the movies ask the
    // player's host for, and the TrueType file the tool copies into the data
    // folder under that name.
    struct Font
    {
        std::string id;
        std::string name;
        std::string file;
        contentkit::Bytes bytes;
    };
    std::vector<Font> fonts;
};

class HudMovieMaker
{
public:
    // The movie file of one movie of the description: each clip a sprite
    // placed under its name in its parent (its rectangles one shape, its
    // text an edit text), the top-level clips on the root's first frame.
    // The text fields ask for the description's first font, named in the
    // movie without outlines of its own. A movie with buttons is a
    // version-3 script movie whose script raises a button's event when it
    // is clicked and hides its hidden pages (clips on its root); a movie
    // with anchored clips answers the host's "resetHudPosition" (the
    // window's width and height) by placing them for the window, and one
    // with labels asks the game's "NativeGetString" for their texts as it
    // starts; the other movies have no script.
    static contentkit::Bytes BuildMovie(const HudSpec& hud, const std::string& movie);
    // Whether a movie of the description has buttons.
    static bool HasButtons(const HudSpec& hud, const std::string& movie);
    // Where a font's file lies in the data folder and its lookup name there
    // ("data/2d/fonts/dejavu_sans.ttf" and "dejavu_sans_ttf" for "DejaVu
    // Sans"), which is where the player's host looks for a font of its name.
    static std::string FontPath(const HudSpec::Font& font);
    static std::string FontLookupName(const HudSpec::Font& font);
    // The path of the clip of that id from its movie's root
    // ("menu_newHUD.Reticle").
    static std::string ClipPath(const HudSpec& hud, const std::string& clip);
    // The layout: its root control and the rest below their parents, each at
    // its clip's place on the stage (hidden at the start when its clip is
    // placed hidden), run by the automaton resource that automata gives for
    // its id, if any.
    static contentkit::HudControlSpec BuildLayout(const HudSpec& hud,
                                                  const std::map<std::string, std::int32_t>& automata = {});
    // The automaton of a button with a flag: idle until pressed, then
    // raising its flag (HUD action 238) each frame while it is held, or on
    // the press alone; idle again once it is let go.
    static contentkit::Bytes BuildButtonAutomaton(const HudSpec::Control& button);
};
