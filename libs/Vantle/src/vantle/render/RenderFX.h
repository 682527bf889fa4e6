#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/FunctionCall.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <utility>

namespace brum {
struct CoreEvent;
}

namespace zanith::video {
class ITexture;
}

namespace vantle {

class ASClass;
class ASEvent;
class Character;
struct FilterRecord;
class PlayerContext;
struct Point;

// The host-side owner of one loaded movie: it makes the player for a movie
// file, keeps the movie's root, hands out handles on its clips and finds
// them by path, advances and draws the movie and tells the host's listener
// what the movie asks of it. The game's menus, its HUD and its loading
// screens each hold one. Every operation that reaches the movie does nothing
// (or answers an empty value) while no movie is loaded.
class RenderFX
{
public:
    // Kinds of the input events the pointer routing derives.
    enum InputEventKind : std::int32_t
    {
        EVENT_FOCUS_IN = 0,
        EVENT_FOCUS_OUT = 1,
        EVENT_PRESS = 3,
        // The pointer moved while pressed on the focused character.
        EVENT_DRAG = 4,
        EVENT_RELEASE = 5,
        EVENT_RELEASE_OUTSIDE = 6,
        // A release on the character where the press began.
        EVENT_CLICK = 7,
        EVENT_ROLL_OVER = 8,
        EVENT_ROLL_OUT = 9,
        EVENT_DRAG_OVER = 10,
        EVENT_DRAG_OUT = 11,
        EVENT_MOVE = 12,
        // Sent once the clip's click animation has stopped.
        EVENT_CLICKED = 13,
    };

    // A point of an input event with the controller's button state.
    struct EventPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        bool buttonDown = false;
    };

    // One derived input event, built on the stack for its delivery.
    struct InputEvent
    {
        std::int32_t kind = 0;
        Character* target = nullptr;
        std::int32_t controller = 0;
        // Set by the listener's first look: the movie then sees nothing.
        bool handled = false;
        // In the target's own coordinates.
        EventPoint local;
        // In root movie coordinates.
        EventPoint stage;
    };

    // What the host learns from the movie; every default does nothing (and
    // allows every event).
    class EventListener
    {
    public:
        virtual ~EventListener() = default;
        // Sees every input event before the movie; may set its handled flag.
        virtual void onInputEvent(InputEvent& event, int reserved)
        {
            (void)event;
            (void)reserved;
        }
        // A script "FSCommand:" request; both texts are data from the movie.
        virtual void onFSCommand(const char* command, const char* arguments)
        {
            (void)command;
            (void)arguments;
        }
        // False vetoes the event.
        virtual bool onBeforeEvent(const InputEvent& event)
        {
            (void)event;
            return true;
        }
        // A script class of the movie has been initialised.
        virtual void onClassInitialized(ASClass* cls) { (void)cls; }
    };

    // One input controller: an independent pointer with its own focus. The
    // references are strong, so that a character that leaves the display
    // list while held stays alive until the controller drops it.
    struct Controller
    {
        // The last raw position given (screen coordinates).
        float x = 0.0f;
        float y = 0.0f;
        bool buttonDown = false;
        SmartPtr<Character> focus;
        // What was under the pointer at the last input.
        SmartPtr<Character> hover;
        // A character whose clicked event waits until it stops playing.
        SmartPtr<Character> pendingClick;
        // Pressed and not yet released.
        SmartPtr<Character> pressed;
        // Where the current press began.
        SmartPtr<Character> pressOrigin;
        bool enabled = true;
    };

    // A pointer's state as the host's input code hands it over.
    struct PointerInput
    {
        float x = 0.0f;
        float y = 0.0f;
        bool buttonDown = false;
        std::int32_t touchId = -1;
    };

    static constexpr int kControllers = 4;
    // Bits of the mode word that select the input behaviour.
    enum ModeBits : std::int32_t
    {
        // A press or rest on nothing keeps the focus; a release is always
        // one of the focused character.
        MODE_KEEP_FOCUS = 1,
        // The hit test starts at the root's top-level movie.
        MODE_HIT_ROOT_MOVIE = 2,
        // Menus only: covered screens have their clips disabled.
        MODE_DISABLE_COVERED = 4,
        // The focus moves only on a press (and on drags with bit 32).
        MODE_FOCUS_ON_PRESS = 8,
        // Flash input behaviour: no host labels, no focus or drag events,
        // clicked events never deferred.
        MODE_FLASH_INPUT = 16,
        // While the button is down and the pointer moves, the focus follows.
        MODE_FOCUS_ON_DRAG = 32,
        // Input on a controller with a pending click is ignored.
        MODE_BLOCK_PENDING = 64,
    };
    // The mode of flash input behaviour, which setInputSuspended switches to.
    static constexpr std::int32_t kFlashInputMode = 16;

    RenderFX();
    virtual ~RenderFX();
    RenderFX(const RenderFX&) = delete;
    RenderFX& operator=(const RenderFX&) = delete;

    // Makes a player for the context (the default one for null) and loads
    // the file into it; the folders of the name become the player's working
    // directory. A file that cannot be loaded leaves the root empty.
    virtual void load(const char* fileName, PlayerContext* context);
    // Drops the movie and the player; the object can load again.
    virtual void reset();
    // Advances the movie by milliseconds, then sends the deferred clicks.
    virtual void update(std::int32_t milliseconds, std::int32_t advanceFlag);
    // One pointer sample for a controller (0 to 3): derives the press,
    // release, click, roll, drag and move events, moves the focus, plays the
    // button labels and delivers the events to the movie.
    virtual void onInput(const PointerInput& input, int controller);
    virtual void notifyClassInitialized(ASClass* cls);
    // On: keeps the current mode and switches to flash input behaviour. Off:
    // restores the kept mode (a kept mode of 0 leaves the mode as it is).
    virtual void setInputSuspended(bool suspended);

    // Whether the movie's drawing may differ from its last one
    // (Player::hasDisplayChanged); false without a player. display clears it.
    bool hasDisplayChanged() const { return m_player && m_player->hasDisplayChanged(); }
    // The changes so far taken as shown, for a host that leaves the movie
    // undrawn (a movie hidden under another).
    void forgetDisplayChanges()
    {
        if (m_player)
            m_player->clearDisplayChanged();
    }
    // Drawing, each bracket holding the root for its duration.
    void beginDisplay();
    void endDisplay();
    // Draws the movie with value in the render handler's display-context
    // word, which is 0 again afterwards.
    void display(std::int32_t value);
    // The display viewport; an AS3 stage hears "resize" when it changed.
    void setViewport(int x, int y, int width, int height, int scaleMode);
    // The same without the change test and without the event.
    void setViewportUnchecked(int x, int y, int width, int height, int scaleMode);
    void refreshViewport(std::int32_t value);
    // (height / frame height) / (width / frame width) for a screen size.
    float getScaleRatio(int width, int height) const;
    // Makes the render handler draw its pending batches.
    void flushText();
    // Makes the textures of the context's glyph caches and of the movie's
    // bitmaps; with draw, draws each bitmap once in a frame of its own, so
    // that the textures exist before the first real frame.
    void preloadBitmaps(bool draw);
    // Every bitmap of the movie lets go of its texture.
    void releaseBitmaps();

    // Handles and lookup.
    // The character a path names: the target path from start, then from the
    // root movie, then a breadth-first search below start and below the
    // root movie; an empty handle when none.
    CharacterHandle find(const char* path, const CharacterHandle& start = CharacterHandle());
    CharacterHandle getRootHandle() const { return m_rootHandle; }
    CharacterHandle getRootMovieHandle() const;
    // Empty in AS2 movies.
    CharacterHandle getStageHandle() const;
    // A script class of the movie, initialised on the way; empty when the
    // player or the class is missing.
    weak_ptr<ASClass> findClass(const char* packageName, const char* className);
    // Flags of findCharacters.
    enum FindFlags
    {
        SKIP_INVISIBLE = 1,
        SKIP_DISABLED = 2,
        SKIP_UNNAMED = 4,
        ONLY_SPRITES = 8,
        EXACT_NAME = 64,
    };
    // Handles on the characters at and below under that pass the flags and
    // the name test, parents before children; the count.
    std::int32_t findCharacters(array<CharacterHandle>& found, const CharacterHandle& under, const char* name,
        int flags);
    // Makes every edit text at and below under (the root movie for an
    // empty handle) build the glyphs of its text.
    void preloadTextGlyphs(CharacterHandle& under);
    // Flags of dumpHierarchy; a skipped character is left out with its
    // whole subtree.
    enum DumpFlags
    {
        // Invisible characters and those whose world alpha multiplier is 0.
        DUMP_SKIP_HIDDEN = 1,
        // Characters whose world colour transform is up to date (nothing
        // changed it since it was last computed).
        DUMP_SKIP_SETTLED = 32,
    };
    // A debug listing of the tree through the player's log. Null starts at
    // the root movie.
    void dumpHierarchy(Character* character, int flags, int depth);
    void dumpHierarchy(const CharacterHandle& handle, int flags);
    // A script object of the class; a handle on it when it is a character.
    CharacterHandle createInstance(const char* packageName, const char* className);
    // Every loaded movie's exported bitmap of that name shows the texture,
    // with size as its logical size when given.
    void replaceExportedBitmap(const char* exportName, const boost::intrusive_ptr<zanith::video::ITexture>& texture,
        const std::pair<std::int32_t, std::int32_t>* size);
    // Builds the glyph of every character code of the UTF-8 text in the
    // font and style at size into the context's glyph caches, so that text
    // in it draws without building glyphs; a drop shadow, blur or glow
    // filter also caches the glyphs widened by its blur. The number of codes
    // in the text.
    std::int32_t preloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic,
        const FilterRecord* filter);

    // Accessors.
    void setEventListener(EventListener* listener) { m_listener = listener ? listener : &m_defaultListener; }
    EventListener* getEventListener() const { return m_listener; }
    void setMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t getMode() const { return m_mode; }
    void setControllerEnabled(int index, bool enabled);
    // The movie's input flag (on after construction): while it is off the
    // movie takes no pointer samples and no framework input events.
    void setInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool isInputEnabled() const { return m_inputEnabled; }
    bool isControllerEnabled(int index) const;
    Root* getRoot() const { return m_root.get(); }
    Player* getPlayer() const { return m_player.get(); }
    // Drives a player made elsewhere (tests, hosts that load by hand).
    void setPlayer(Player* player) { m_player = player; }
    // The controller's focus (0 to 3; others are ignored). With notify, a
    // real change tells the old holder it lost the focus and the new one it
    // got it (AS3 focus events too); without, a holder that keeps its focus
    // (an editable text) neither gives it up nor takes it. Outside flash
    // input mode the clips play "focus_out" and "focus_in" with their focus
    // events, and the listener may veto the new focus.
    void setFocus(const CharacterHandle& to, int controller, bool notify);
    Character* getFocus(int controller) const;
    // Clears the focus as a hover would and drops the pressed character.
    void clearFocus(int controller);
    // Controller 0's focus when it is an edit text and input is on.
    Character* getFocusedEditText() const;
    // Null for an index outside 0 to 3.
    Controller* getController(int index);
    // Delivers one event: the listener's first look, then the movie's AS3
    // mouse event or AS2 handler method.
    void dispatchInputEvent(InputEvent& event);
    // AS3 delivery of an event object: the capture listeners of the target's
    // ancestors from the outermost inwards, then the target's own; no
    // bubbling.
    void dispatchScriptEvent(ASEvent* event, Character* target);
    // A clicked event of the controller for the handle's character, without
    // asking the listener's veto.
    void sendClicked(const CharacterHandle& target, int controller);
    // Framework mouse, key and touch records into controller input.
    void handleInputEvent(const brum::CoreEvent& event);
    // A point in root movie coordinates in the character's own.
    static Point globalToLocal(Character* character, float x, float y);
    void notifyFSCommand(const char* command, const char* arguments);
    // The loaded movie's deferred-text flag: while it is set the renderer
    // draws the movie's text after the rest of each batch.
    void setRootFlag(bool on);
    // The loaded movie's glyph-preload flag: while it is set every edit text
    // that is not editable builds its glyphs after each layout.
    void setRootGlyphPreload(bool on);
    // A plain flag kept on the player, which the player does not read.
    void setPlayerFlag(bool on);
    void setCollectionTimeSlice(int milliseconds);
    void setCollectionInterval(int milliseconds);
    void setCollectionThreshold(int objects);
    int getViewportWidth() const;
    int getViewportHeight() const;
    int getFittedViewportWidth() const;
    int getFittedViewportHeight() const;
    int getMovieWidth() const;
    int getMovieHeight() const;
    void screenToMovie(Point* point) const;
    void movieToScreen(Point* point) const;
    void setMovieSize(int width, int height);
    const String& getFileName() const { return m_fileName; }

protected:
    // Where hit tests start (menu screens move it to the top screen's clip).
    void setRootHandle(const CharacterHandle& handle) { m_rootHandle = handle; }

private:
    // Asks the listener, then delivers: the common path of vetoable events.
    void offerInputEvent(InputEvent& event);
    InputEvent makeEvent(std::int32_t kind, Character* target, int controller, float x, float y, bool buttonDown);
    // The host's button label on a clip; false when it has none.
    static bool playLabel(Character* character, const char* label);
    bool isAS3() const;
    void sendDeferredClicks();

    // One step of the breadth-first search: a character and the part of the
    // path still to match below it.
    using SearchEntry = std::pair<Character*, const char*>;
    Character* searchBelow(Character* start, const char* path);
    void collect(array<CharacterHandle>& found, Character* character, const char* name, int flags, int depth);

    // The search's work lists, kept so that repeated searches reuse them.
    array<std::int32_t> m_searchLevels;
    array<SearchEntry> m_searchQueue;
    SmartPtr<Player> m_player;
    SmartPtr<Root> m_root;
    CharacterHandle m_rootHandle;
    String m_fileName;
    std::int32_t m_savedMode = 0;
    Controller m_controllers[kControllers];
    PointerInput m_pointers[kControllers];
    bool m_inputEnabled = true;
    std::int32_t m_mode = 0;
    EventListener m_defaultListener;
    EventListener* m_listener = &m_defaultListener;
};

// The script native "forceFlashInputBehavior": one boolean argument, handed
// to setInputSuspended of the caller's RenderFX.
void NativeForceFlashInputBehavior(const FunctionCall& fn);

} // namespace vantle
