#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/display/ASDisplayObjectContainer.h"

#include <cstdint>
#include <memory>

namespace vantle {

class ASArray;
class ASEnvironment;
class ASFunction;
class ASGraphics;
class ASTransform;
class ActionBuffer;
class MovieDefinitionSub;

// The running instance of a movie clip: it plays the frames of a movie or
// sprite definition, keeps its children in the display list, queues and
// runs the actions of its frames and delivers movie events to its handlers.
class SpriteInstance : public ASDisplayObjectContainer
{
public:
    // movieRoot is the top-level clip of the movie; null makes the sprite
    // take its parent's, or be its own when it has no parent.
    SpriteInstance(Player* player, MovieDefinitionSub* definition, Character* movieRoot, Character* parent,
        std::int32_t id);
    ~SpriteInstance() override;

    bool is(int classId) const override;
    // "movieclip".
    const char* typeOf() override;
    // An unreached sprite lets go of its environment (which targets it), its
    // frame scripts and its definition; a reached one only of what its
    // environment, filters and frame scripts hold of unreached objects.
    void clearRefs(std::int32_t generation) override;
    void construct() override;
    bool onEvent(const EventId& id) override;
    ASEnvironment* getEnvironment() override;
    // The per-frame step: the first call constructs the sprite and fires
    // its load event; later calls move one frame while playing.
    void advance(float deltaTime) override;

    MovieDefinitionSub* getMovieDefinition() override { return m_definition.get(); }
    CharacterDef* getCharacterDef() override;
    Character* getMovieRoot() override { return m_movieRoot.get(); }
    std::int32_t getCurrentFrame() override { return m_currentFrame; }
    std::int32_t getFrameCount() override;
    std::int32_t getLoadedFrameCount() override { return getFrameCount(); }
    void setPlayState(std::int32_t state) override;
    std::int32_t getPlayState() override { return m_playState; }
    bool gotoFrame(std::int32_t frame) override;
    bool gotoLabeledFrame(const char* label) override;
    // The latest tag before frame that placed id (all 16 bits, -1 for any)
    // at depth.
    ExecuteTag* findPlaceTag(std::int32_t frame, std::int32_t depth, std::int32_t id) override;
    void executeFrameTags(std::int32_t frame, std::int32_t stateOnly) override;
    void addActionBuffer(const ActionBuffer& buffer) override;
    void executeActions(const array<ActionBuffer*>& buffers) override;
    // Runs a frame's action buffers without going there: text is a label or
    // else a 0-based index, a number is 1-based.
    void callFrameActions(const ASValue& frame) override;

    // Timeline placement: the definition of the id from the movie's
    // characters, bitmaps, then imports; the same id and name at the depth
    // only moves it.
    Character* addDisplayObject(std::int32_t characterId, const String* className, const String* name,
        const array<swf_event*>* events, std::int32_t depth, bool replaceIfTaken, const CxForm* cxForm,
        const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth, std::uint8_t flags) override;
    void moveDisplayObject(std::int32_t depth, const CxForm* cxForm, const Matrix* matrix, const Effect* effect,
        float ratio, std::int32_t clipDepth) override;
    void replaceDisplayObject(std::int32_t characterId, const String* name, std::int32_t depth,
        const CxForm* cxForm, const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth) override;
    void replaceDisplayObjectWith(Character* character, const String* name, std::int32_t depth,
        const CxForm* cxForm, const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth) override;
    void removeDisplayObject(std::int32_t depth, std::int32_t id) override;
    // duplicateMovieClip: a new sprite of this definition beside this one in
    // the parent, with copies of its transforms and script members and,
    // unless attachMovie made this one (id -1), of its drawing; null for a
    // top-level clip.
    Character* cloneDisplayObject(const String& name, std::int32_t depth) override;
    // An instance of another definition in this sprite's place; null for a
    // top-level clip.
    Character* replaceWith(CharacterDef* definition) override;
    // Removes that child (found by identity).
    void removeDisplayObjectAt(Character* child) override;
    // The child whose name is exactly name (letter case counts).
    void removeDisplayObjectByName(const String& name) override;
    // The movie's export of that name, else the parent's.
    CharacterDef* findExportedResource(const String& name) override;
    // Whether a member "onKeyPress" exists, whatever its value.
    bool hasKeyPressHandler() override;

    // Frame counters, "enabled", the transform, graphics and filter
    // objects, the labels and "_fov" by standard member number; the rest
    // goes to the container. Writes of "_cameraDistanceSort",
    // "_reflectionDistance" and "_reflectionAlpha" report not handled, so
    // the caller also keeps the value as a member.
    bool getStandardMember(int member, ASValue* out) override;
    bool setStandardMember(int member, const ASValue& value) override;
    // A child named so (letter case ignored) hides members and methods;
    // then the object's own lookup, then the movie-clip methods.
    bool getMember(const String& name, ASValue* out) override;
    // Nothing while invisible or shown by a scene node; a sprite that never
    // advanced advances by one second first; with reflection on, the
    // children are drawn a second time mirrored below the clip.
    void display() override;
    // False when this sprite or a living ancestor is disabled.
    bool isEnabled() override;
    // Enabled, and mouse-enabled or named "btn..." (letter case counts).
    bool wantsMouseEvents() override;
    // The host's access to script variables by path, through this sprite's
    // environment.
    void setVariable(const char* path, const char* value) override;
    void setVariableWide(const char* path, const std::uint16_t* value) override;
    String getVariable(const char* path) override;
    void setRenderCallbackAt(const char* path, RenderCallback callback, void* userData) override;
    // Forwarders to the player's root (zeros, 1 or nothing without one).
    void getMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons) override;
    float getPixelScale() override;
    void getDragState(DragState* state) override;
    void setDragState(const DragState& state) override;
    void stopDrag() override;
    void setBackgroundColor(const RGBA& color) override;
    float getBackgroundAlpha() override;
    // Kept by the root only within 1 .. 120 frames per second.
    void setFPS(float fps);
    void thisAlive() override;
    // Members first, then the names of the named children in display-list
    // order.
    void enumerateKeys(array<ASValue>& keys) override;
    void dump(String& indent) override;
    // Made on first use; the graphics object's drawing goes above the
    // children present then.
    ASGraphics* getGraphicsObject();
    ASTransform* getTransformObject();

    // A new sprite of a loaded movie in this sprite's place, its entry script
    // run; null for anything but a definition with a timeline. A top-level
    // clip is instead replaced by a new root of the movie (createInstance),
    // made the player's root; the result is that root's clip, and the root
    // keeps the reference createInstance leaves for whoever runs it.
    Character* attachDefinition(MovieDefinitionSub* definition) override;
    // Version 3: gives the sprite the class bound to its definition and runs
    // its class's constructor on it.
    void runClassConstructor();
    // Version 3: runs the entry script of a top-level movie's script block.
    // Then runs the init actions that the frames played so far queued.
    void runEntryScript();
    // The loaded and total bytes of a top-level movie's file; 0 otherwise.
    std::int32_t getBytesLoaded() const;
    std::int32_t getBytesTotal() const;
    // The state part of a frame's remove tags.
    void executeRemoveTags(std::int32_t frame);

    // A new sprite of an exported sprite definition at depth, advanced once
    // so that its first frame has run; null when the export is no sprite.
    SpriteInstance* attachMovie(const String& exportName, const String& name, std::int32_t depth);
    // A new empty sprite at depth, not advanced.
    SpriteInstance* createEmptyMovieClip(const String& name, std::int32_t depth);
    // A new text field of that size at depth, moved to (x, y).
    Character* createTextField(const String& name, std::int32_t depth, std::int32_t x, std::int32_t y,
        std::int32_t width, std::int32_t height);
    // One above the highest depth in use, at least 16384.
    std::int32_t getNextHighestDepth();
    // The character id of the child at exactly that depth, -1 when none.
    std::int32_t getIdAtDepth(std::int32_t depth);
    // The sprite's drawing, made on first use and shown above every child
    // present then; null when the instance there is not a canvas.
    class Canvas* getCanvas();
    // Takes the canvas out of the display list and forgets it, so that the
    // next drawing starts a fresh one; nothing without a canvas.
    void removeCanvas();

    // A 1-based number in text, else a label.
    bool gotoFrameByString(const String& text);
    // The frame of a label (letter case ignored), -1 when unknown.
    std::int32_t findLabeledFrame(const String& label) const;
    // A version-3 frame script: runs at the end of every step that plays the
    // frame, after the frame's action buffers (a null function clears it).
    void addFrameScript(std::int32_t frame, ASFunction* function);
    // Told that a handler member or listener of that name was installed: an
    // enter-frame handler makes the sprite fire enter-frame events, mouse
    // handlers make it mouse-enabled.
    void registerEventHandler(const String& name);
    // Members a version-2 script sets and listeners added in version 3 are
    // offered to registerEventHandler, so handlers installed by script take
    // effect.
    void onMemberAssigned(const String& name, const ASValue& value) override;
    bool hasEnterFrameHandler() const { return m_hasEnterFrameHandler; }
    // Sets the needs-advance flag here and on every ancestor.
    void requestAdvance();
    bool hasAdvancedOnce() const { return m_advancedOnce; }
    std::int32_t getQueuedActionCount() const { return m_frameActions.size(); }

private:
    struct InitActionState
    {
        array<const ActionBuffer*> pending;
        array<bool> ran;
    };

    // Empties the queue, then runs what it held in order (each buffer may
    // queue more).
    void runQueued(array<const ActionBuffer*>& queue);
    void doActions();
    void undoFrame(std::int32_t frame);
    void selectFrameScript(std::int32_t frame);
    void runFrameScript(SmartPtr<ASFunction>& script);
    // The definition of an id among the movie's characters, then its bitmaps.
    CharacterDef* findDefinition(std::int32_t id) const;
    // False, with a log line, when the display tree is already as deep as
    // instantiation may go.
    bool mayInstantiate(std::int32_t id);
    // The copy's canvas takes this sprite's drawing, when it has one.
    void copyCanvasTo(SpriteInstance* copy);

    SmartPtr<MovieDefinitionSub> m_definition;
    weak_ptr<Character> m_movieRoot;
    // The instance that shows the canvas, once made.
    SmartPtr<Character> m_canvasInstance;
    array<const ActionBuffer*> m_frameActions;
    array<const ActionBuffer*> m_gotoActions;
    std::unique_ptr<InitActionState> m_initActionState;
    std::unique_ptr<ASEnvironment> m_environment;
    std::unique_ptr<hash<std::int32_t, SmartPtr<ASFunction>>> m_frameScripts;
    SmartPtr<ASGraphics> m_graphics;
    SmartPtr<ASTransform> m_transform;
    SmartPtr<ASArray> m_filters;
    SmartPtr<ASFunction> m_pendingFrameScript;
    SmartPtr<ASFunction> m_deferredFrameScript;
    // Wider than the 16 bits frame numbers need: files may declare up to
    // 65535 frames.
    std::int32_t m_currentFrame = 0;
    std::uint8_t m_playState = 0;
    std::int32_t m_callFrameDepth = 0;
    bool m_hasEnterFrameHandler = false;
    bool m_constructed = false;
    bool m_advancedOnce = false;
    bool m_enabled = true;
};

} // namespace vantle
