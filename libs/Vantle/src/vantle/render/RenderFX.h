#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/FunctionCall.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <utility>

namespace zanith::video {
class ITexture;
}

namespace vantle {

class ASClass;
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
    // What the host learns from the movie; every default does nothing.
    class EventListener
    {
    public:
        virtual ~EventListener() = default;
        // A script "FSCommand:" request; both texts are data from the movie.
        virtual void onFSCommand(const char* command, const char* arguments)
        {
            (void)command;
            (void)arguments;
        }
        // A script class of the movie has been initialised.
        virtual void onClassInitialized(ASClass* cls) { (void)cls; }
    };

    // One input controller: its focus and the references its pointer
    // routing keeps.
    struct Controller
    {
        float x = 0.0f;
        float y = 0.0f;
        weak_ptr<Character> focus;
        weak_ptr<Character> hover;
        weak_ptr<Character> pressed;
        weak_ptr<Character> pressOrigin;
        // A click seen during the frame, sent after the next advance.
        weak_ptr<Character> pendingClick;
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
    // Pointer input for a controller; routed by the input layer.
    virtual void onInput(const PointerInput& input, int controller);
    virtual void notifyClassInitialized(ASClass* cls);
    // On: keeps the current mode and switches to flash input behaviour. Off:
    // restores the kept mode (a kept mode of 0 leaves the mode as it is).
    virtual void setInputSuspended(bool suspended);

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
    bool isControllerEnabled(int index) const;
    Root* getRoot() const { return m_root.get(); }
    Player* getPlayer() const { return m_player.get(); }
    // Drives a player made elsewhere (tests, hosts that load by hand).
    void setPlayer(Player* player) { m_player = player; }
    // The controller's focus (0 to 3; others are ignored). With notify, a
    // real change tells the old holder it lost the focus and the new one it
    // got it.
    void setFocus(const CharacterHandle& to, int controller, bool notify);
    Character* getFocus(int controller) const;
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

private:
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
