#pragma once

#include "vantle/core/BlockAllocator.h"
#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

class ASObject;
class Character;
class CharacterDef;
class EditTextCharacterDef;
class MovieDefinitionSub;
class Mutex;
class PlayerContext;
class RenderFX;
class Root;

// The lock that every player of the program shares (recursive): held while a
// movie library is emptied and around each advance of a root.
Mutex& getPlayerMutex();

// Whether createMovie answers a file name loaded before from the library.
extern bool s_use_cached_movie_def;

// One running movie player: it lists every script object made for it (the
// collector's list), interns the names its scripts use, holds the script
// globals, the version-3 class manager and the movies it loaded, and knows
// its root weakly.
class Player : public RefCounted
{
public:
    // The millisecond clock that the collector's deadlines and the start
    // time are read from.
    using Clock = std::int64_t (*)();
    // The calendar time in seconds whose low byte says how many random
    // values a new player discards.
    using CalendarClock = std::uint32_t (*)();
    // A calendar other than the system's (tests), for players made from now
    // on; null restores it.
    static void setCalendarClock(CalendarClock clock);

    // Builds the script globals; with a context, the player joins its list.
    explicit Player(PlayerContext* context = nullptr);
    ~Player() override;

    // Lists an object made for this player; the list holds a reference. The
    // object's mark becomes the current generation, and a live root counts
    // it as made since the last collection.
    void registerObject(ASObject* object);
    // Takes an object out of the list for good (nothing when it is not there).
    void unregisterObject(ASObject* object);
    // Begins a collection (finishing a running one first); the caller then
    // marks the roots with thisAlive.
    void startCollect();
    // Sweeps until the collection ends or the clock passes the deadline.
    void collectStep(std::int64_t deadline);
    void collectAll();
    // Releases every listed object, reached or not (player destruction).
    void clearHeap();
    bool isCollecting() const { return m_phase != 0; }
    std::int32_t getObjectCount() const { return m_objects.size(); }
    std::int32_t getGeneration() const { return m_generation; }
    // A clock other than the framework's (tests); null restores it.
    void setClock(Clock clock);

    // Fills "_global" with the global functions, classes and objects and
    // takes the start time (run once by the constructor).
    void registerGlobals();

    // The player's permanent copy of a text (exact match); valid for the
    // player's life.
    const String* getPermanentString(const String& text);
    BlockAllocator& getBlockAllocator() { return m_blockMemory; }

    // The root movie this player runs, or null when it has none or it is gone.
    Root* getRoot() const;
    void setRoot(Root* root);
    // The "_global" object of the scripts.
    ASObject* getGlobal() const { return m_global.get(); }
    // The Stage object of the scripts.
    ASObject* getStageObject() const { return m_stage.get(); }
    // The player's millisecond clock now.
    std::int64_t getClockMs() const { return m_clock(); }
    // The clock reading taken when the globals were registered.
    std::int64_t getStartTime() const { return m_startTime; }
    // The base directory of relative file names; null changes nothing.
    const char* getWorkdir() const { return m_workdir.c_str(); }
    void setWorkdir(const char* dir);
    // The name=value pairs that the root sets on its movie at the first frame.
    void setStartupVariables(const String& text);
    const String& getStartupVariables() const { return m_startupVariables; }
    // Movie definitions by file name (letter case ignored).
    stringi_hash<SmartPtr<MovieDefinitionSub>>& getMovieLibrary() { return m_movieLibrary; }
    // Empties the movie library, reporting the definitions still held
    // elsewhere on the standard output.
    void clearMovieLibrary();
    // Reads the movie file of that name through the host's file opener; null
    // without a host or when the name cannot be opened. With the cache on,
    // the library keeps the definition and a name read before (in any letter
    // case) is answered from it; with it off, the caller holds the one
    // reference.
    MovieDefinitionSub* createMovie(const char* fileName);
    // Whether a movie of that name (letter case ignored) is being read, and
    // how many movies are being read inside one another (a movie that
    // imports another is still being read while the other is).
    bool isReadingMovie(const char* fileName) const;
    std::int32_t getReadingDepth() const { return m_readingMovies.size(); }
    // Reads the movie and makes its root: version 2 runs the top clip's
    // frame 0 tags, version 3 gives the root movie to a new stage. Null,
    // with a line on the standard error, when either step fails.
    SmartPtr<Root> loadFile(const char* fileName);
    // Display objects of this player: a sprite of a sprite definition (null
    // without one; the root's movie is its root movie), an edit text, and a
    // generic character, a definition's instance without a class of its own.
    Character* createSpriteInstance(MovieDefinitionSub* definition, Root* root, Character* parent, int id);
    Character* createEditTextCharacter(EditTextCharacterDef* definition, Character* parent, int id);
    Character* createGenericCharacter(CharacterDef* definition, Character* parent, int id);
    // Hands a script's "FSCommand:" request to the RenderFX, when there is one.
    void notifyFSCommand(const char* command, const char* args);

    // The version-2 movie-clip constructor that sprites take.
    const ASValue& getSpriteCtor() const { return m_spriteCtor; }
    // Whether the movie runs version-3 scripts.
    bool isAS3() const { return m_isAS3; }
    void setAS3(bool as3) { m_isAS3 = as3; }
    // Text fields keep and replay the quads of their text while it is on.
    bool getTextMeshCaching() const { return m_textMeshCaching; }
    void setTextMeshCaching(bool on) { m_textMeshCaching = on; }
    AS3Engine& getAS3Engine() { return m_classManager; }
    PlayerContext* getContext() const { return m_context; }
    // The host-side owner of the player (may be null).
    RenderFX* getRenderFX() const { return m_renderFX; }
    void setRenderFX(RenderFX* fx) { m_renderFX = fx; }
    // A flag the host layer keeps on the player; the player itself never
    // reads it.
    void setRenderFXFlag(bool on) { m_renderFXFlag = on; }
    bool getRenderFXFlag() const { return m_renderFXFlag; }
    // Whether what the movie draws may differ from its last drawing: set by
    // every change to its display tree (a character placed, moved, removed,
    // shown, hidden or recoloured, a text laid out again, a button's state, a
    // bitmap drawn into) and by content that changes every time it is drawn
    // (a video, a 3D model, a host's render callback, a focused text's
    // caret); cleared when the movie is drawn. A host may leave a frame
    // undrawn while it stays clear. Set in a new player.
    void noteDisplayChanged() { m_displayChanged = true; }
    bool hasDisplayChanged() const { return m_displayChanged; }
    void clearDisplayChanged() { m_displayChanged = false; }

    // The walk stack and the display stack of the display tree.
    array<SmartPtr<ASObject>>& getHeldObjects() { return m_heldObjects; }
    array<void*>& getDisplayStack() { return m_plainPointers; }
    // The masks of the containers being drawn, innermost last; a container
    // under a masked one draws without its own mask.
    array<Character*>& getMaskStack() { return m_maskStack; }

private:
    PlayerContext* m_context;
    array<SmartPtr<ASObject>> m_objects;
    array<SmartPtr<ASObject>> m_heldObjects;
    PermanentStringCache m_permanentStrings;
    BlockAllocator m_blockMemory;
    std::int32_t m_generation = 1;
    // 0 idle, 1 sweeping, 2 the pass that drops references to swept objects.
    std::int32_t m_phase = 0;
    std::int32_t m_position = -1;
    bool m_retry = false;
    SmartPtr<ASObject> m_global;
    SmartPtr<ASObject> m_stage;
    std::int64_t m_startTime = 0;
    weak_ptr<Root> m_root;
    String m_workdir;
    stringi_hash<SmartPtr<MovieDefinitionSub>> m_movieLibrary;
    array<String> m_readingMovies;
    String m_startupVariables;
    ASValue m_objectValue;
    ASValue m_spriteCtor;
    RenderFX* m_renderFX = nullptr;
    bool m_renderFXFlag = false;
    bool m_displayChanged = true;
    array<void*> m_plainPointers;
    array<Character*> m_maskStack;
    bool m_isAS3 = false;
    bool m_textMeshCaching = true;
    AS3Engine m_classManager;
    Clock m_clock;
};

} // namespace vantle
