/*
 * Plays a timeline as a display object: it runs the tags of each frame, which place, move and
 * remove children and queue actions, and then runs those actions. advance drives this once per
 * tick: actions left by a goto come first, then the step to the next frame, the enter-frame event,
 * the queued actions, and last the base class's advance. gotoFrame rebuilds the display state of
 * another frame and leaves that frame's actions for the next advance. Script calls that create
 * children share the placement checks of mayInstantiate with the tags. Code that may run script
 * holds a reference on the sprite, since a script can remove it.
 */
#include "vantle/display/SpriteInstance.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/core/utf8.h"
#include "vantle/display/ASFrameLabel.h"
#include "vantle/display/ASGraphics.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/DragState.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/finite.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/player/SpriteDefinition.h"
#include "vantle/player/swf_event.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/WithStackEntry.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/call_method.h"
#include "vantle/sound/SoundHandler.h"
#include "vantle/display/ASBitmapFilter.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASTransform.h"
#include "vantle/text/EditTextCharacterDef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vantle {

namespace {

// Goto passes one advance runs before the rest waits for the next.
constexpr int kGotoPasses = 12;
// Frame actions that call frames run inside one another at most this deep.
constexpr std::int32_t kMaxCallFrameDepth = 64;
// Queued action buffers a step copies without going to the heap.
constexpr std::int32_t kLocalBuffers = 32;

// A missing name matches only a character without one. The address comparison merely saves
// comparing the text when both are the same string object.
bool sameName(const Character* character, const String* name)
{
    const String& own = character->getName();
    if (!name)
        return own.length() == 0;
    return &own == name || own == *name;
}

// How many ancestors a character has, counted up to the display depth cap.
std::int32_t treeDepth(Character* character)
{
    // The walk ends one past the cap, so a very deep tree costs a bounded number of steps and the
    // result still compares as too deep in mayInstantiate.
    std::int32_t depth = 0;
    for (Character* c = character->getParent(); c && depth <= limits::kDisplayDepth; c = c->getParent())
        ++depth;
    return depth;
}

// The movie file a timeline comes from (a sprite's, through the movie that
// owns it), or null.
MovieDefImpl* fileOf(MovieDefinitionSub* definition)
{
    if (definition && definition->is(CLASS_SPRITE_DEFINITION))
        definition = static_cast<SpriteDefinition*>(definition)->getOwningMovie();
    return definition && definition->is(CLASS_MOVIE_DEF_IMPL) ? static_cast<MovieDefImpl*>(definition) : nullptr;
}

// The placement budget of a run for a timeline of that movie.
std::int32_t placementWorkOf(MovieDefinitionSub* definition)
{
    // A timeline that leads to no movie file, a null definition included, gets the budget for zero
    // loaded bytes.
    const MovieDefImpl* file = fileOf(definition);
    return limits::placementWork(file ? file->getLoadedBytes() : 0);
}

// What the outermost run on this thread placed, and what it may place: the
// budget of the largest movie whose timelines placed in it, so that a small
// movie that loads a large one does not starve it. Negative while no run is
// active.
thread_local std::int32_t t_placementsAllowed = -1;
thread_local std::int32_t t_placementsSpent = 0;
thread_local bool t_placementsReported = false;
// The depth cap is reported once per run as well.
thread_local bool t_depthReported = false;

// Opens the placement budget for the outermost run of frame tags (an advance
// or a goto of a sprite and what they run); nested runs share it.
class PlacementRun
{
public:
    // A negative allowance means that no run is active, so the first object made on the thread
    // opens the budget and remembers that it did. Objects made while it lives find a non-negative
    // allowance and change nothing, neither here nor in their destructors.
    explicit PlacementRun(MovieDefinitionSub* definition)
        : m_outermost(t_placementsAllowed < 0)
    {
        if (m_outermost) {
            t_placementsAllowed = placementWorkOf(definition);
            t_placementsSpent = 0;
            t_placementsReported = false;
            t_depthReported = false;
        }
    }
    ~PlacementRun()
    {
        if (m_outermost)
            t_placementsAllowed = -1;
    }
    PlacementRun(const PlacementRun&) = delete;
    PlacementRun& operator=(const PlacementRun&) = delete;

private:
    bool m_outermost;
};

// A zero-terminated UTF-16 text as UTF-8 (a surrogate pair makes one
// character; a lone surrogate stands for itself).
String wideToString(const std::uint16_t* text)
{
    // Counts units up to the terminating zero. That zero also makes the look at text[i + 1] below
    // valid for the last unit: a high surrogate at the end sees 0 and is taken as a lone one.
    std::int32_t units = 0;
    while (text[units])
        ++units;
    String out;
    // Three bytes per unit is the upper bound: one unit needs at most three bytes in UTF-8, and a
    // surrogate pair needs four for its two units. The string is cut to the bytes written at the
    // end.
    out.resize(units * 3);
    int length = 0;
    for (std::int32_t i = 0; i < units; ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Joins the ten low bits of each half. For 0xD83D, 0xDE00 this is 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        encodeUtf8Char(out.buffer(), length, code);
    }
    out.resize(length);
    return out;
}

} // namespace

// The movie root is the one given, else the parent's, else the sprite itself, so a sprite made
// with neither starts a movie of its own. The record of which frames have run their init actions
// is made only for definitions that have such actions; elsewhere a null m_initActionState skips
// that work.
SpriteInstance::SpriteInstance(Player* player, MovieDefinitionSub* definition, Character* movieRoot,
    Character* parent, std::int32_t id)
    : ASDisplayObjectContainer(player, parent, id)
    , m_definition(definition)
{
    Character* root = movieRoot ? movieRoot : parent ? parent->getMovieRoot() : nullptr;
    m_movieRoot = root ? root : this;
    if (definition && definition->hasInitActions()) {
        m_initActionState.reset(new InitActionState);
        m_initActionState->ran.resize(definition->getFrameCount());
        for (std::int32_t i = 0; i < m_initActionState->ran.size(); ++i)
            m_initActionState->ran[i] = false;
    }
    if (player) {
        setCtor(player->getSpriteCtor());
        if (player->isAS3()) {
            if (ASClass* cls = player->getAS3Engine().findClass(String("flash.display"), String("MovieClip"), true))
                cls->initInstance(this);
        }
    }
}

SpriteInstance::~SpriteInstance()
{
    m_filters = nullptr;
    m_transform = nullptr;
    m_graphics = nullptr;
    m_frameScripts.reset();
    m_initActionState.reset();
    m_environment.reset();
    m_deferredFrameScript = nullptr;
    m_pendingFrameScript = nullptr;
    m_gotoActions.resize(0);
    m_frameActions.resize(0);
    m_movieRoot = nullptr;
    m_definition = nullptr;
}

bool SpriteInstance::is(int classId) const
{
    return classId == CLASS_SPRITE_INSTANCE || ASDisplayObjectContainer::is(classId);
}

const char* SpriteInstance::typeOf()
{
    return "movieclip";
}

CharacterDef* SpriteInstance::getCharacterDef()
{
    return m_definition.get();
}

std::int32_t SpriteInstance::getFrameCount()
{
    return m_definition ? m_definition->getFrameCount() : 0;
}

// Made on first use with this sprite as its target, and then kept, so action buffers and variable
// lookups of the sprite work in the same environment. Frame scripts and class constructors do not
// use it; they get a temporary one.
ASEnvironment* SpriteInstance::getEnvironment()
{
    if (!m_environment) {
        m_environment.reset(new ASEnvironment(getPlayer()));
        m_environment->setTarget(this);
    }
    return m_environment.get();
}

// Takes part in the collection of unreachable objects. A mark of at least generation means that
// thisAlive reached the sprite, which then keeps its own state. An unreached sprite lets go of
// everything that could hold it in a cycle, so that the reference counts can fall to zero.
void SpriteInstance::clearRefs(std::int32_t generation)
{
    if (getMark() >= generation) {
        // Reached: only what it holds of unreached objects goes.
        ASDisplayObjectContainer::clearRefs(generation);
        if (m_environment)
            m_environment->clearDeadRefs(generation);
        if (m_filters) {
            m_filters->clearRefs(generation);
            if (m_filters->getMark() < generation)
                m_filters = nullptr;
        }
        if (m_frameScripts) {
            // The entry stays in the table with a null function. selectFrameScript then picks null
            // for that frame, which is the same as having no script.
            for (auto it = m_frameScripts->begin(); it != m_frameScripts->end(); ++it) {
                if (it.value() && it.value()->getMark() < generation)
                    it.value() = nullptr;
            }
        }
        return;
    }
    m_environment.reset();
    m_frameScripts.reset();
    m_pendingFrameScript = nullptr;
    m_deferredFrameScript = nullptr;
    m_graphics = nullptr;
    m_transform = nullptr;
    m_filters = nullptr;
    // A definition that keeps its root (and so this sprite) is let go too.
    m_definition = nullptr;
    ASDisplayObjectContainer::clearRefs(generation);
}

// Runs once, for the first advance or an earlier call. Under AS3 it only sets the flag, because
// the class is applied and its constructor called in runClassConstructor instead.
void SpriteInstance::construct()
{
    if (m_constructed)
        return;
    // Set before any script can run, so that a constructor that leads back here does not start the
    // construction again.
    m_constructed = true;
    Player* player = getPlayer();
    if (!player || player->isAS3())
        return;
    if (m_definition)
        m_definition->applyRegisteredClass(this);
    getDisplayList().constructAll();
}

// Returns whether a handler member was called. An AS3 player gets its enter-frame event through
// the listeners instead and false is returned for every event there.
bool SpriteInstance::onEvent(const EventId& id)
{
    Player* player = getPlayer();
    if (!player)
        return false;
    if (player->isAS3()) {
        if (id.id == EventId::ENTER_FRAME) {
            if (ASEvent* event = player->getAS3Engine().getEvent(String("enterFrame")))
                dispatchEvent(event);
        }
        return false;
    }
    const String& name = id.getFunctionName();
    ASValue handler;
    // The handler is an ordinary member lookup by the event's function name, so a member that is
    // not a function counts as no handler.
    if (name.length() == 0 || !getMember(name, &handler) || !handler.isFunction())
        return false;
    SmartPtr<SpriteInstance> hold(this);
    ASEnvironment* env = getEnvironment();
    std::int32_t nargs = id.args ? id.args->size() : 0;
    // Pushed last to first, so that the first argument ends on top of the stack, where getTopIndex
    // points call_method. The same number is dropped after the call to leave the environment's
    // stack as it was.
    for (std::int32_t i = nargs - 1; i >= 0; --i)
        env->push((*id.args)[i]);
    ASValue self;
    self.setObject(this);
    call_method(handler, env, self, nargs, env->getTopIndex(), name.c_str());
    env->drop(nargs);
    return true;
}

// The order of the steps matters: actions from an earlier goto run before the timeline moves, and
// the new frame's tags run before its actions, so that scripts find the children the frame places.
// The hold keeps the sprite alive when one of those scripts removes it.
void SpriteInstance::advance(float deltaTime)
{
    SmartPtr<SpriteInstance> hold(this);
    // One advance of a tree, its children's included, shares one budget.
    PlacementRun placements(m_definition.get());
    // The first advance constructs the sprite and sends its load event, but neither steps the
    // timeline nor sends the enter-frame event, so the starting frame lasts until the second
    // advance.
    const bool first = !m_advancedOnce;
    if (first) {
        construct();
        EventId load;
        load.id = EventId::LOAD;
        onEvent(load);
    }
    // A hidden sprite stands still from its second advance on: its timeline, queued gotos and
    // children all wait. The first advance goes through regardless, so that construction and the
    // load event are not put off.
    if (!isVisible() && m_advancedOnce)
        return;
    bool needsAdvance = m_gotoActions.size() > 0;
    // A dragged sprite follows the mouse before its frame runs.
    updateDrag();

    // Running the queue may cause another goto, which fills it again for the next pass. Two clips
    // or frames that keep jumping would never finish, so after kGotoPasses passes the remaining
    // actions stay queued for the next advance.
    for (int pass = 0; m_gotoActions.size() > 0; ++pass) {
        if (pass == kGotoPasses) {
            logMsg("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
            break;
        }
        runQueued(m_gotoActions);
    }

    // The script of the frame that a goto reached, run after the actions the goto queued.
    if (m_deferredFrameScript)
        runFrameScript(m_deferredFrameScript);

    const std::int32_t frameCount = getFrameCount();
    // State 0 is playing. The next frame wraps to 0 after the last: with 3 frames, frame 2 is
    // followed by 0. With a single frame the result equals the current frame, so its tags are not
    // run again.
    if (m_playState == 0) {
        needsAdvance = needsAdvance || frameCount > 1;
        if (!first) {
            std::int32_t next = m_currentFrame + 1 >= frameCount ? 0 : m_currentFrame + 1;
            if (next != m_currentFrame) {
                m_currentFrame = next;
                if (next == 0 && frameCount > 1) {
                    // Children that frame 0 does not place go when the
                    // timeline wraps.
                    array<std::int32_t> depths;
                    if (const array<ExecuteTag*>* tags = m_definition->getPlaylist(0)) {
                        // The depth sits in the upper 16 bits of the tag's value: 0x00030007 gives
                        // depth 3. The shift is done unsigned because a depth of 0x8000 or more
                        // would otherwise come out negative and its child would be removed.
                        for (ExecuteTag* tag : *tags)
                            depths.push_back(std::int32_t(std::uint32_t(tag->getDepthIdOfReplaceOrAddTag()) >> 16));
                    }
                    getDisplayList().removeAllExcept(depths);
                }
                // m_currentFrame already holds the new frame here, so a tag or script that asks
                // for the current frame gets the one being entered.
                executeFrameTags(next, false);
                needsAdvance = true;
            }
        }
    }
    if (m_hasEnterFrameHandler) {
        if (!first) {
            EventId enterFrame;
            enterFrame.id = EventId::ENTER_FRAME;
            onEvent(enterFrame);
        }
        needsAdvance = true;
    }
    doActions();
    // Collected in a local because the call after the base class's advance overwrites the flag.
    // The flag is read again there, since a child that called requestAdvance meanwhile has marked
    // its ancestors, this sprite among them.
    needsAdvance = needsAdvance || m_frameActions.size() > 0 || getNeedsAdvance();
    ASDisplayObjectContainer::advance(deltaTime);
    setNeedsAdvance(needsAdvance || getNeedsAdvance());
    m_advancedOnce = true;
}

// Runs every buffer queued so far, in order, and none that is added meanwhile. It takes no
// reference on the sprite itself, as advance and runEntryScript already hold one.
void SpriteInstance::runQueued(array<const ActionBuffer*>& queue)
{
    // Most steps queue a few buffers: they are copied to the stack, and to
    // the heap only past kLocalBuffers.
    const ActionBuffer* local[kLocalBuffers];
    array<const ActionBuffer*> spilled;
    const ActionBuffer** copy = local;
    const std::int32_t count = queue.size();
    if (count > kLocalBuffers) {
        spilled.resize(count);
        copy = spilled.data();
    }
    for (std::int32_t i = 0; i < count; ++i)
        copy[i] = queue[i];
    // Emptied before anything is executed: the buffers may queue more into the same array, and
    // clearing it afterwards would lose those.
    queue.resize(0);
    ASEnvironment* env = getEnvironment();
    for (std::int32_t i = 0; i < count; ++i)
        copy[i]->execute(env);
}

void SpriteInstance::doActions()
{
    if (m_frameActions.size() > 0) {
        // runQueued leaves the queue empty, so this flag is what tells advance afterwards that
        // there were actions.
        setNeedsAdvance(true);
        runQueued(m_frameActions);
    }
    if (m_pendingFrameScript)
        runFrameScript(m_pendingFrameScript);
}

// Takes the script out of the slot passed in, which is either the pending or the deferred one, and
// calls it with the sprite as this.
void SpriteInstance::runFrameScript(SmartPtr<ASFunction>& script)
{
    SmartPtr<SpriteInstance> hold(this);
    ASValue function;
    function.setObject(script.get());
    // Cleared before the call, with function now keeping the script alive. A goto made by the
    // script may put another one into the same slot, and clearing it later would drop that.
    script = nullptr;
    ASEnvironment env(getPlayer());
    ASValue self;
    self.setObject(this);
    call_method(function, &env, self, 0, env.getTopIndex(), "<Frame Script>");
}

// Makes the given frame's script the pending one. The slot is emptied first, so that a frame
// without a script does not run the script of the frame before it.
void SpriteInstance::selectFrameScript(std::int32_t frame)
{
    m_pendingFrameScript = nullptr;
    if (!m_frameScripts)
        return;
    auto it = m_frameScripts->find(frame);
    if (it != m_frameScripts->end())
        m_pendingFrameScript = it.value();
}

// Frames count from 0 here, and one outside the timeline is ignored. A later script for the same
// frame takes the place of the earlier one.
void SpriteInstance::addFrameScript(std::int32_t frame, ASFunction* function)
{
    if (frame < 0 || frame >= getFrameCount())
        return;
    if (!m_frameScripts)
        m_frameScripts.reset(new hash<std::int32_t, SmartPtr<ASFunction>>());
    m_frameScripts->set(frame, SmartPtr<ASFunction>(function));
    // Scripts are picked when a frame is entered, so one added for the frame already showing has
    // to be picked here to run without the timeline coming round again.
    if (frame == m_currentFrame)
        selectFrameScript(frame);
}

// Enters a frame: init actions not yet run, then the frame's tags, its stream sound and the choice
// of its script. With stateOnly set the tags apply just their effect on the display state and the
// sound is left alone; gotoFrame uses that for the frames it passes over.
void SpriteInstance::executeFrameTags(std::int32_t frame, std::int32_t stateOnly)
{
    if (!m_definition)
        return;
    SmartPtr<SpriteInstance> hold(this);
    PlacementRun placements(m_definition.get());
    // ran is indexed by frame and keeps the init actions from being repeated when the timeline
    // loops or a goto comes back. They run ahead of the frame's own tags.
    if (m_initActionState && frame >= 0 && frame < m_initActionState->ran.size() && !m_initActionState->ran[frame]) {
        const array<ExecuteTag*>* inits = m_definition->getInitActions(frame);
        if (inits && inits->size() > 0) {
            for (ExecuteTag* tag : *inits)
                tag->execute(this);
            m_initActionState->ran[frame] = true;
        }
        for (const ActionBuffer* buffer : m_frameActions)
            m_initActionState->pending.push_back(buffer);
        m_frameActions.resize(0);
    }
    if (const array<ExecuteTag*>* tags = m_definition->getPlaylist(frame)) {
        for (ExecuteTag* tag : *tags) {
            if (stateOnly)
                tag->executeState(this);
            else
                tag->execute(this);
        }
    }
    // The stream sound starts over whenever its first frame is played.
    SoundHandler* sound = getSoundHandler();
    const std::int32_t stream = m_definition->getSoundStreamHandle();
    if (!stateOnly && sound && stream >= 0 && frame == m_definition->getSoundStreamStartFrame()) {
        sound->stopSound(stream);
        sound->playSound(stream, 0);
    }
    selectFrameScript(frame);
    requestAdvance();
}

// Rebuilds the display state of the target frame from the current one. Going from 5 to 2 undoes 5,
// 4 and 3; going from 2 to 5 applies the state of 3 and 4. The target's own tags then run in full
// in both cases. The sprite is left stopped whatever the result, so a caller that wants it to play
// sets the state afterwards.
bool SpriteInstance::gotoFrame(std::int32_t frame)
{
    PlacementRun placements(m_definition.get());
    if (frame < 0 || frame >= getFrameCount()) {
        m_playState = 1;
        return false;
    }
    // Already there: the tags are not run again and only the play state changes.
    if (frame == m_currentFrame) {
        m_playState = 1;
        return true;
    }
    SmartPtr<SpriteInstance> hold(this);
    // Actions still waiting from the frame being left are moved aside first, because the frame
    // queue is emptied below. They stay ahead of the target frame's actions.
    m_gotoActions = m_frameActions;
    m_frameActions.resize(0);
    m_deferredFrameScript = m_pendingFrameScript;
    m_pendingFrameScript = nullptr;
    if (frame < m_currentFrame) {
        for (std::int32_t f = m_currentFrame; f > frame; --f)
            undoFrame(f);
    } else {
        for (std::int32_t f = m_currentFrame + 1; f < frame; ++f)
            executeFrameTags(f, true);
    }
    // Nothing that the passed-over frames may have queued is to run, so the queue holds just the
    // target frame's actions after the next call.
    m_frameActions.resize(0);
    executeFrameTags(frame, false);
    m_playState = 1;
    m_currentFrame = frame;
    // The target's actions are not run here but join the goto queue, which the next advance runs.
    // This way a script that calls a goto finishes before the actions of the new frame begin.
    for (const ActionBuffer* buffer : m_frameActions)
        m_gotoActions.push_back(buffer);
    m_frameActions.resize(0);
    m_deferredFrameScript = m_pendingFrameScript;
    m_pendingFrameScript = nullptr;
    Player* player = getPlayer();
    if (player && player->isAS3())
        getDisplayList().constructAll();
    requestAdvance();
    invalidate();
    return true;
}

// Takes back a frame's tags, last one first, since a later tag may build on what an earlier one
// placed. The definition must be set; gotoFrame ensures that, as without one the frame count is 0
// and no frame passes its range check.
void SpriteInstance::undoFrame(std::int32_t frame)
{
    SmartPtr<SpriteInstance> hold(this);
    const array<ExecuteTag*>* tags = m_definition->getPlaylist(frame);
    if (!tags)
        return;
    for (std::int32_t i = tags->size() - 1; i >= 0; --i)
        (*tags)[i]->executeStateReverse(this, frame);
}

bool SpriteInstance::gotoLabeledFrame(const char* label)
{
    int frame = -1;
    if (!m_definition || !m_definition->getLabeledFrame(label, &frame))
        return false;
    return gotoFrame(frame);
}

std::int32_t SpriteInstance::findLabeledFrame(const String& label) const
{
    int frame = -1;
    if (!m_definition || !m_definition->getLabeledFrame(label.c_str(), &frame))
        return -1;
    return frame;
}

// Text that reads as a number is a frame counted from 1: "5" goes to frame index 4. Zero and
// negative numbers become -1, which gotoFrame rejects while stopping the clip. Anything that gives
// NaN, and empty text, is looked up as a label.
bool SpriteInstance::gotoFrameByString(const String& text)
{
    ASValue value;
    value.setString(text);
    double number = value.toNumber();
    // Held to the 32-bit range first: "Infinity" and "1e300" are numbers too.
    if (number == number && text.length() > 0) {
        std::int32_t frame = value.toInt();
        return gotoFrame(frame > 0 ? frame - 1 : -1);
    }
    return gotoLabeledFrame(text.c_str());
}

// Finds the tag that last put this character at this depth before the given frame. It goes
// backwards through the frames and through the tags within each, so the first match is the most
// recent one.
ExecuteTag* SpriteInstance::findPlaceTag(std::int32_t frame, std::int32_t depth, std::int32_t id)
{
    if (!m_definition)
        return nullptr;
    // The same packing as the tag's own value, depth above id: depth 3 with id 7 gives 0x00030007.
    // The id is masked, as a negative one would otherwise overwrite the depth bits.
    const std::int32_t key = std::int32_t(std::uint32_t(depth) << 16 | std::uint32_t(id & 0xFFFF));
    for (std::int32_t f = frame - 1; f >= 0; --f) {
        const array<ExecuteTag*>* tags = m_definition->getPlaylist(f);
        if (!tags)
            continue;
        for (std::int32_t i = tags->size() - 1; i >= 0; --i) {
            if ((*tags)[i]->getDepthIdOfReplaceOrAddTag() == key)
                return (*tags)[i];
        }
    }
    return nullptr;
}

// Keeps only the address, so the buffer has to outlive its stay in the queues.
void SpriteInstance::addActionBuffer(const ActionBuffer& buffer)
{
    m_frameActions.push_back(&buffer);
}

void SpriteInstance::executeActions(const array<ActionBuffer*>& buffers)
{
    ASEnvironment* env = getEnvironment();
    for (ActionBuffer* buffer : buffers)
        buffer->execute(env);
}

// Runs the actions of another frame at once, without moving the timeline or touching the display
// list: only the frame's action tags are executed. They append to the frame queue, and the part of
// the queue from before onwards is then run and removed, while actions that were already waiting
// stay for their normal turn.
void SpriteInstance::callFrameActions(const ASValue& value)
{
    std::int32_t frame = -1;
    if (value.isString()) {
        String text;
        frame = findLabeledFrame(value.convertToString(text));
        if (frame < 0)
            frame = value.toInt();
    } else {
        frame = value.toInt() - 1;
    }
    if (frame < 0 || frame >= getFrameCount()) {
        String text;
        logError("error: call_frame('%s') -- unknown frame\n", value.convertToString(text).c_str());
        return;
    }
    // Until the interpreter bounds calls of its own, a frame whose actions
    // call frames stops here.
    if (m_callFrameDepth >= kMaxCallFrameDepth) {
        logError("call_frame nested more than %d deep; frame %d not run\n", int(kMaxCallFrameDepth), int(frame));
        return;
    }
    SmartPtr<SpriteInstance> hold(this);
    const std::int32_t before = m_frameActions.size();
    if (const array<ExecuteTag*>* tags = m_definition->getPlaylist(frame)) {
        for (ExecuteTag* tag : *tags) {
            if (tag->isActionTag())
                tag->execute(this);
        }
    }
    ++m_callFrameDepth;
    // Takes the oldest new buffer each time, so buffers that the executed ones add at the end run
    // in this loop too. The queue can change during the execution, so the buffer is searched for
    // again before it is removed, and the size is read afresh in each round.
    while (m_frameActions.size() > before) {
        const ActionBuffer* buffer = m_frameActions[before];
        buffer->execute(getEnvironment());
        for (std::int32_t i = before; i < m_frameActions.size(); ++i) {
            if (m_frameActions[i] != buffer)
                continue;
            for (std::int32_t j = i; j + 1 < m_frameActions.size(); ++j)
                m_frameActions[j] = m_frameActions[j + 1];
            m_frameActions.resize(m_frameActions.size() - 1);
            break;
        }
    }
    --m_callFrameDepth;
}

// State 0 plays and is the one value for which advance steps the timeline. gotoFrame leaves state
// 1 behind, so playing on from a new frame takes a call with 0 after it.
void SpriteInstance::setPlayState(std::int32_t state)
{
    // The stream sound is paused while the clip stands still: a play or stop
    // that does not change the state leaves the sound as the state has it.
    SoundHandler* sound = getSoundHandler();
    if (sound && m_definition && m_definition->getSoundStreamHandle() >= 0)
        sound->pauseSound(m_definition->getSoundStreamHandle(), state != 0);
    m_playState = std::uint8_t(state);
    requestAdvance();
}

// Switches on what a handler of that name needs, either enter-frame events or mouse input; the
// handler itself is not stored here. Names that match nothing are ignored, so it can be called for
// any assigned member.
void SpriteInstance::registerEventHandler(const String& name)
{
    Player* player = getPlayer();
    if (!player)
        return;
    const char* text = name.c_str();
    if (player->isAS3()) {
        if (std::strcmp(text, "enterFrame") == 0) {
            m_hasEnterFrameHandler = true;
            // An idle sprite may have been left out of the advance walk, so it and its ancestors
            // are marked to have the event sent.
            requestAdvance();
        } else if (std::strncmp(text, "mouse", 5) == 0) {
            setMouseEnabled(true);
        }
        return;
    }
    if (std::strcmp(text, "onEnterFrame") == 0) {
        m_hasEnterFrameHandler = true;
        requestAdvance();
        return;
    }
    // Spelled exactly so: "onRollOver" is not one of them.
    static const char* const kMouseHandlers[] = {"onKeyPress", "onRelease", "onDragOver", "onDragOut", "onPress",
        "onReleaseOutside", "onRollout", "onRollover"};
    for (const char* handler : kMouseHandlers) {
        if (std::strcmp(text, handler) == 0) {
            setMouseEnabled(true);
            return;
        }
    }
    // Clip events of a place tag become members under the event table's
    // names ("onRoll_Over"); the pointer events among them take mouse input
    // as the script names do.
    for (std::uint8_t code = EventId::PRESS; code <= EventId::KEY_PRESS; ++code) {
        EventId event;
        event.id = code;
        if (name == event.getFunctionName()) {
            setMouseEnabled(true);
            return;
        }
    }
}

void SpriteInstance::onMemberAssigned(const String& name, const ASValue& value)
{
    ASDisplayObjectContainer::onMemberAssigned(name, value);
    // Version-3 handlers are listeners; a plain member of that name (such as
    // a dynamic "mouseCount") is none.
    Player* player = getPlayer();
    if (player && player->isAS3() && !hasListener(name) && !hasCaptureListener(name))
        return;
    registerEventHandler(name);
}

// Marks the ancestors as well as the sprite, because a container that needs no advance itself
// would not bring the walk down to this one.
void SpriteInstance::requestAdvance()
{
    for (Character* c = this; c; c = c->getParent())
        c->setNeedsAdvance(true);
}

// The id is looked up among the characters first and among the bitmaps second. m_definition must
// not be null; both callers that place by id check it beforehand.
CharacterDef* SpriteInstance::findDefinition(std::int32_t id) const
{
    CharacterDef* definition = m_definition->getCharacterDef(id);
    return definition ? definition : m_definition->getBitmapCharacter(id);
}

// Decides whether one more child may be made in this sprite, and charges for it. The id appears
// only in the messages. Two limits apply: the depth of the tree, and, while a run is active, the
// placement budget. Outside a run only the depth counts.
bool SpriteInstance::mayInstantiate(std::int32_t id)
{
    // A movie that places itself inside itself would otherwise nest without
    // end.
    const std::int32_t depth = treeDepth(this);
    if (depth >= limits::kDisplayDepth) {
        if (!t_depthReported)
            logError("display tree deeper than %d; character %d is not placed\n", int(limits::kDisplayDepth), int(id));
        // Remembered only within a run, whose start resets it. Outside one it stays false, so each
        // refusal there is reported.
        t_depthReported = t_placementsAllowed >= 0;
        return false;
    }
    if (t_placementsAllowed < 0)
        return true;
    // Raised to the largest budget of the movies that place in this run, and never lowered.
    t_placementsAllowed = std::max(t_placementsAllowed, placementWorkOf(m_definition.get()));
    // A placement costs the sprite's depth plus one, so deep nesting uses the budget up faster.
    // With 100 allowed, 97 spent and a depth of 2, the 3 left just cover the cost; after that
    // nothing is left and the next one is refused.
    if (t_placementsAllowed - t_placementsSpent <= depth) {
        if (!t_placementsReported)
            logError("too many characters placed at once; character %d and later ones are not placed\n", int(id));
        t_placementsReported = true;
        // Marks the budget as used up, so that a cheaper placement higher in the tree does not
        // slip through after this refusal. A larger movie joining the run can still raise the
        // allowance.
        t_placementsSpent = t_placementsAllowed;
        return false;
    }
    t_placementsSpent += depth + 1;
    return true;
}

// Places a character for a tag. Returns the new child, or null when nothing was created, which
// includes the case where the depth already held the same character and was only moved.
Character* SpriteInstance::addDisplayObject(std::int32_t characterId, const String* className, const String* name,
    const array<swf_event*>* events, std::int32_t depth, bool replaceIfTaken, const CxForm* cxForm,
    const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth, std::uint8_t flags)
{
    if (!m_definition)
        return nullptr;
    // Only the low 16 bits name the character: 0x10005 is looked up as 5.
    std::int32_t id = characterId & 0xFFFF;
    CharacterDef* definition = findDefinition(id);
    // An id unknown to this movie may stand for a class imported from another one. The imported id
    // then replaces the tag's, so that the comparison with the existing child and the new instance
    // both use it.
    if (!definition && className) {
        std::uint16_t importedId = 0;
        if (MovieDefImpl* movie = fileOf(m_definition.get())) {
            definition = movie->getImportedResource(*className, &importedId);
            if (definition)
                id = importedId;
        }
    }
    if (!definition) {
        logError("sprite::addDisplayObject(): unknown cid = %d\n", int(characterId));
        return nullptr;
    }
    Character* existing = getDisplayList().getCharacterAtDepth(depth);
    // Happens when a frame is played again, as in a loop. Keeping the child preserves its own
    // timeline and script state, and because nothing is created it is not charged to the budget.
    if (existing && existing->getId() == id && sameName(existing, name)) {
        moveDisplayObject(depth, cxForm, matrix, effect, ratio, clipDepth);
        return nullptr;
    }
    if (!mayInstantiate(id))
        return nullptr;
    SmartPtr<Character> character(definition->createCharacterInstance(this, id));
    if (!character)
        return nullptr;
    if (name && name->length() > 0)
        character->setName(*name);
    // Bit 0 of the place record's flags: drawn from a cached bitmap.
    character->setCacheAsBitmap((flags & 1) != 0);
    if (events) {
        // The handlers become members before the construct event is sent below, since onEvent
        // finds them by member name.
        for (const swf_event* event : *events)
            character->setMember(event->event.getFunctionName(), event->handler);
    }
    getDisplayList().addDisplayObject(character.get(), depth, replaceIfTaken, cxForm, matrix, effect, ratio, clipDepth);
    EventId construct;
    construct.id = EventId::CONSTRUCT;
    character->onEvent(construct);
    // Called only after the child is in the display list, so its constructor finds it already
    // placed under its parent.
    if (getPlayer() && getPlayer()->isAS3() && character->is(CLASS_SPRITE_INSTANCE))
        static_cast<SpriteInstance*>(character.get())->runClassConstructor();
    invalidate();
    return character.get();
}

void SpriteInstance::moveDisplayObject(std::int32_t depth, const CxForm* cxForm, const Matrix* matrix,
    const Effect* effect, float ratio, std::int32_t)
{
    getDisplayList().moveDisplayObject(depth, cxForm, matrix, effect, ratio);
}

// Unlike addDisplayObject this makes a new instance even when the same character is already at the
// depth. The display list lets it inherit the transforms that are passed as null.
void SpriteInstance::replaceDisplayObject(std::int32_t characterId, const String* name, std::int32_t depth,
    const CxForm* cxForm, const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth)
{
    if (!m_definition)
        return;
    CharacterDef* definition = findDefinition(characterId);
    if (!definition) {
        logError("sprite::replaceDisplayObject(): unknown cid = %d\n", int(characterId));
        return;
    }
    if (!mayInstantiate(characterId))
        return;
    SmartPtr<Character> character(definition->createCharacterInstance(this, characterId));
    if (!character)
        return;
    if (name && name->length() > 0)
        character->setName(*name);
    getDisplayList().replaceDisplayObject(character.get(), depth, cxForm, matrix, effect, ratio, clipDepth);
    if (getPlayer() && getPlayer()->isAS3() && character->is(CLASS_SPRITE_INSTANCE))
        static_cast<SpriteInstance*>(character.get())->runClassConstructor();
    invalidate();
}

// The same replacement for an instance that exists already. Nothing is created here, so no budget
// is charged; a null character changes nothing.
void SpriteInstance::replaceDisplayObjectWith(Character* character, const String* name, std::int32_t depth,
    const CxForm* cxForm, const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth)
{
    if (!character)
        return;
    if (name && name->length() > 0)
        character->setName(*name);
    getDisplayList().replaceDisplayObject(character, depth, cxForm, matrix, effect, ratio, clipDepth);
    invalidate();
}

// Makes a sibling with the same definition, transforms and enumerable members. The sprite needs a
// parent that is itself a sprite, which is why a root cannot be cloned.
Character* SpriteInstance::cloneDisplayObject(const String& name, std::int32_t depth)
{
    Character* parent = getParent();
    Player* player = getPlayer();
    if (!parent || !parent->is(CLASS_SPRITE_INSTANCE) || !player) {
        logError("can't clone _root\n");
        return nullptr;
    }
    auto* container = static_cast<SpriteInstance*>(parent);
    // The copy becomes a child of the container, so the container's depth and budget count, not
    // this sprite's.
    if (!container->mayInstantiate(getId()))
        return nullptr;
    // A clip made by script keeps this sprite's definition: the duplicate
    // needs one to play.
    const std::int32_t id = getId() == -1 ? -1 : 0;
    SmartPtr<Character> copy(player->createSpriteInstance(m_definition.get(), nullptr, parent, id));
    if (!copy)
        return nullptr;
    copy->setName(name);
    // Clips that attachMovie made leave their drawing behind.
    if (id == 0)
        copyCanvasTo(static_cast<SpriteInstance*>(copy.get()));
    container->getDisplayList().addDisplayObject(copy.get(), depth, true, nullptr, nullptr, nullptr, getRatio(),
        getClipDepth());
    // The list was given null transforms, which mean identity, so the sprite's own are set once
    // the copy is in place.
    copy->setCxForm(getCxForm());
    copy->setMatrix(getMatrix());
    copy->setEffect(getEffect());
    array<ASValue> keys;
    enumerateKeys(keys);
    for (const ASValue& key : keys) {
        ASValue value;
        if (getMemberByKey(key, &value))
            copy->setMemberByKey(key, value);
    }
    return copy.get();
}

// Puts an instance of another definition at this sprite's depth, under its name, ratio and clip
// depth. The null transforms make the parent's list carry over the ones in use.
Character* SpriteInstance::replaceWith(CharacterDef* definition)
{
    Character* parent = getParent();
    if (!parent) {
        logError("character can't replace _root\n");
        return nullptr;
    }
    if (!definition)
        return nullptr;
    SmartPtr<Character> replacement(definition->createCharacterInstance(parent, 0));
    if (!replacement)
        return nullptr;
    parent->replaceDisplayObjectWith(replacement.get(), &getName(), getDepth(), nullptr, nullptr, nullptr, getRatio(),
        getClipDepth());
    invalidate();
    return replacement.get();
}

void SpriteInstance::removeDisplayObject(std::int32_t depth, std::int32_t id)
{
    getDisplayList().removeDisplayObject(depth, id);
}

void SpriteInstance::removeDisplayObjectAt(Character* child)
{
    invalidate();
    getDisplayList().removeCharacter(child);
}

// The name has to match in letter case too, unlike the lookup in getMember. An unknown name does
// nothing.
void SpriteInstance::removeDisplayObjectByName(const String& name)
{
    if (Character* child = getDisplayList().getCharacterByExactName(name))
        removeDisplayObject(child->getDepth(), child->getId());
}

// Asks this sprite's definition when it is a movie file, then climbs through the parents. The
// nearest movie that exports the name therefore wins, and a clip inside a loaded movie sees that
// movie's exports before those of its host.
CharacterDef* SpriteInstance::findExportedResource(const String& name)
{
    if (m_definition && m_definition->is(CLASS_MOVIE_DEF_IMPL)) {
        if (CharacterDef* resource = m_definition->getExportedResource(name))
            return resource;
    }
    Character* parent = getParent();
    return parent ? parent->findExportedResource(name) : nullptr;
}

bool SpriteInstance::hasKeyPressHandler()
{
    ASValue value;
    return getMember(String("onKeyPress"), &value);
}

SpriteInstance* SpriteInstance::attachMovie(const String& exportName, const String& name, std::int32_t depth)
{
    CharacterDef* resource = findExportedResource(exportName);
    Player* player = getPlayer();
    if (!resource || !resource->is(CLASS_SPRITE_DEFINITION) || !player || !mayInstantiate(-1))
        return nullptr;
    SmartPtr<SpriteInstance> sprite(static_cast<SpriteInstance*>(
        player->createSpriteInstance(static_cast<MovieDefinitionSub*>(resource), nullptr, this, -1)));
    if (!sprite)
        return nullptr;
    sprite->setName(name);
    getDisplayList().addDisplayObject(sprite.get(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    sprite->setCxForm(getCxForm());
    sprite->setMatrix(getMatrix());
    sprite->setEffect(getEffect());
    // Advanced once right away, so that it is constructed and has had its load event before the
    // caller gets it.
    sprite->advance(1.0f);
    return sprite.get();
}

SpriteInstance* SpriteInstance::createEmptyMovieClip(const String& name, std::int32_t depth)
{
    Player* player = getPlayer();
    if (!player || !mayInstantiate(0))
        return nullptr;
    // A fresh definition without content gives the clip a timeline of its own to play. The local
    // reference goes at the end of the call, and from then on the display list's entry keeps the
    // clip.
    SmartPtr<SpriteDefinition> empty(new SpriteDefinition(player, nullptr));
    SmartPtr<SpriteInstance> sprite(static_cast<SpriteInstance*>(player->createSpriteInstance(empty.get(), nullptr, this, 0)));
    if (!sprite)
        return nullptr;
    sprite->setName(name);
    getDisplayList().addDisplayObject(sprite.get(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    return sprite.get();
}

Character* SpriteInstance::createTextField(const String& name, std::int32_t depth, std::int32_t x, std::int32_t y,
    std::int32_t width, std::int32_t height)
{
    Player* player = getPlayer();
    if (!player || !mayInstantiate(0))
        return nullptr;
    SmartPtr<EditTextCharacterDef> definition(new EditTextCharacterDef(player, width, height));
    SmartPtr<Character> field(definition->createCharacterInstance(this, 0));
    if (!field)
        return nullptr;
    field->setName(name);
    getDisplayList().addDisplayObject(field.get(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    // The third column of the matrix holds the translation, so the field is moved to x, y without
    // being scaled.
    Matrix matrix;
    matrix.m[0][2] = float(x);
    matrix.m[1][2] = float(y);
    field->setMatrix(matrix);
    return field.get();
}

std::int32_t SpriteInstance::getNextHighestDepth()
{
    return getDisplayList().getNextHighestDepth();
}

// An empty depth gives -1, but that is also the id given to clips made by attachMovie, so -1 does
// not prove that the depth is free.
std::int32_t SpriteInstance::getIdAtDepth(std::int32_t depth)
{
    const Character* child = getDisplayList().getCharacterAtDepth(depth);
    return child ? child->getId() : -1;
}

// Replaces this sprite by a new one playing the given definition. A child is swapped in place and
// keeps name, depth, ratio and clip depth; a sprite without a parent has no list to be swapped in,
// so the player gets a new root instead.
Character* SpriteInstance::attachDefinition(MovieDefinitionSub* definition)
{
    // Only a definition with a timeline makes a sprite that can play.
    Character* parent = getParent();
    Player* player = getPlayer();
    if (!definition || !definition->is(CLASS_MOVIE_DEFINITION_SUB) || !player)
        return nullptr;
    if (!parent) {
        // A top-level clip gives way to a new root of the movie, which the
        // player runs from now on.
        Root* root = definition->createInstance();
        if (!root)
            return nullptr;
        player->setRoot(root);
        return root->getRootMovie();
    }
    SmartPtr<SpriteInstance> sprite(
        static_cast<SpriteInstance*>(player->createSpriteInstance(definition, nullptr, parent, -1)));
    if (!sprite)
        return nullptr;
    parent->replaceDisplayObjectWith(sprite.get(), &getName(), getDepth(), nullptr, nullptr, nullptr, getRatio(),
        getClipDepth());
    // Run once the sprite is in the list, so that the script finds it under its parent.
    sprite->runEntryScript();
    invalidate();
    return sprite.get();
}

// The registered class is applied first, because that may decide which class getClass returns. A
// sprite whose class has no constructor is left as it is.
void SpriteInstance::runClassConstructor()
{
    Player* player = getPlayer();
    if (!player)
        return;
    SmartPtr<SpriteInstance> hold(this);
    if (m_definition)
        m_definition->applyRegisteredClass(this);
    ASClass* cls = getClass();
    if (!cls || !cls->getConstructor())
        return;
    ASValue constructor;
    constructor.setObject(cls->getConstructor());
    ASEnvironment env(player);
    ASValue self;
    self.setObject(this);
    call_method(constructor, &env, self, 0, env.getTopIndex(), "<constructor>");
}

void SpriteInstance::runEntryScript()
{
    SmartPtr<SpriteInstance> hold(this);
    Player* player = getPlayer();
    if (player && player->isAS3() && m_definition && m_definition->is(CLASS_MOVIE_DEF_IMPL))
        if (abc_def* block = static_cast<MovieDefImpl*>(m_definition.get())->getAbc())
            block->runEntryScript(this);
    if (!m_initActionState)
        return;
    // The action buffers that executeFrameTags set aside while it handled init actions. They run
    // after the movie's entry script.
    runQueued(m_initActionState->pending);
}

std::int32_t SpriteInstance::getBytesLoaded() const
{
    if (!m_definition || !m_definition->is(CLASS_MOVIE_DEF_IMPL))
        return 0;
    return static_cast<MovieDefImpl*>(m_definition.get())->getLoadedBytes();
}

std::int32_t SpriteInstance::getBytesTotal() const
{
    if (!m_definition || !m_definition->is(CLASS_MOVIE_DEF_IMPL))
        return 0;
    return static_cast<MovieDefImpl*>(m_definition.get())->getFileBytes();
}

void SpriteInstance::executeRemoveTags(std::int32_t frame)
{
    if (!m_definition)
        return;
    if (const array<ExecuteTag*>* tags = m_definition->getPlaylist(frame)) {
        for (ExecuteTag* tag : *tags) {
            if (tag->isRemoveTag())
                tag->executeState(this);
        }
    }
}

// ------------------------------------------------------------ members

bool SpriteInstance::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_CURRENTFRAME: {
        std::int32_t frame = getCurrentFrame();
        // Scripts count frames from 1, so index 0 is reported as 1. A negative index has no such
        // number and reads as undefined.
        if (frame < 0)
            out->setUndefined();
        else
            out->setNumber(double(frame) + 1.0);
        return true;
    }
    case M_TOTALFRAMES:
    case M_FRAMESLOADED: {
        std::int32_t count = member == M_TOTALFRAMES ? getFrameCount() : getLoadedFrameCount();
        if (count < 0)
            out->setUndefined();
        else
            out->setNumber(double(count));
        return true;
    }
    case M_ENABLED:
        out->setBool(m_enabled);
        return true;
    case M_TRANSFORM: {
        ASTransform* transform = getTransformObject();
        // The transform object is kept between reads and is brought up to date with the sprite
        // before a script gets it.
        transform->refresh();
        out->setObject(transform);
        return true;
    }
    case M_GRAPHICS:
        out->setObject(getGraphicsObject());
        return true;
    case M_FILTERS:
        out->setObject(m_filters.get());
        return true;
    case M_CURRENT_LABEL: {
        ASArray* labels = m_definition ? m_definition->getFrameLabels() : nullptr;
        const String* name = nullptr;
        ASValue entry;
        for (std::int32_t i = 0; labels && i < labels->size(); ++i) {
            if (!labels->getAt(i, &entry))
                continue;
            ASObject* object = entry.toObject();
            if (!object || !object->is(CLASS_FRAME_LABEL))
                continue;
            ASFrameLabel* label = static_cast<ASFrameLabel*>(object);
            name = label->getName();
            if (label->getFrame() >= m_currentFrame)
                break;
        }
        if (name)
            out->setString(*name);
        else
            out->setObject(nullptr);
        return true;
    }
    case M_CURRENT_LABELS:
        out->setObject(m_definition ? m_definition->getFrameLabels() : nullptr);
        return true;
    case M_FOV: {
        Root* root = getRoot();
        out->setNumber(root ? double(root->getFieldOfView()) : 0.0);
        return true;
    }
    default:
        return ASDisplayObjectContainer::getStandardMember(member, out);
    }
}

bool SpriteInstance::setStandardMember(int member, const ASValue& value)
{
    switch (member) {
    case M_ENABLED:
        m_enabled = value.toBool();
        return true;
    case M_TRANSFORM: {
        ASObject* object = value.toObject();
        // A value of the wrong kind is ignored, yet true is returned: the member is taken care of
        // here and keeps its old value.
        if (!object || !object->is(CLASS_TRANSFORM))
            return true;
        SmartPtr<ASObject> hold(object);
        ASTransform* own = getTransformObject();
        // The values are copied into the sprite's own object rather than adopting the given one,
        // which may belong to another character. Assigning the sprite's own transform back skips
        // the copy but still applies its parts below.
        if (object != own) {
            object->copyTo(own);
            own->setTarget(this);
        }
        ASValue part;
        if (object->getMember(-1, String("matrix"), &part) && part.toObject() && part.toObject()->is(CLASS_MATRIX))
            setMatrix(static_cast<ASMatrix*>(part.toObject())->m_matrix);
        static const struct {
            int member;
            const char* name;
        } kValues3D[] = {{M_Z, "_z"}, {M_XROTATION, "_xrotation"}, {M_YROTATION, "_yrotation"}};
        for (const auto& value3D : kValues3D) {
            if (object->getMember(-1, String(value3D.name), &part))
                ASDisplayObjectContainer::setStandardMember(value3D.member, part);
        }
        if (object->getMember(-1, String("colorTransform"), &part) && part.toObject()
            && part.toObject()->is(CLASS_COLOR_TRANSFORM))
            setCxForm(static_cast<ASColorTransform*>(part.toObject())->m_cxform);
        return true;
    }
    case M_FILTERS: {
        ASObject* object = value.toObject();
        if (!object || !object->is(CLASS_ARRAY))
            return true;
        ASArray* filters = static_cast<ASArray*>(object);
        // Starts from a copy of the present effect so that the blend mode survives, and only the
        // records are replaced. Entries that are not bitmap filters are left out.
        Effect effect(getEffect());
        effect.filters.resize(0);
        ASValue entry;
        for (std::int32_t i = 0; i < filters->size(); ++i) {
            if (!filters->getAt(i, &entry))
                continue;
            ASObject* filter = entry.toObject();
            if (filter && filter->is(CLASS_BITMAP_FILTER))
                effect.filters.push_back(static_cast<ASBitmapFilter*>(filter)->record);
        }
        setEffect(effect);
        // Kept so that reading the member gives back the same array. The effect has copies of the
        // records, so a filter changed later shows only when the array is assigned again.
        m_filters = filters;
        return true;
    }
    case M_FOV:
        if (Root* root = getRoot())
            root->setFieldOfView(float(value.toNumber()));
        return true;
    case M_CAMERA_DISTANCE_SORT:
        getExtras()->flags3D[0] = value.toBool();
        return false;
    case M_REFLECTION_DISTANCE:
    case M_REFLECTION_ALPHA: {
        CharacterExtras* extras = getExtras();
        extras->flags3D[1] = true;
        int slot = member == M_REFLECTION_DISTANCE ? CharacterExtras::REFLECTION_DISTANCE
                                                   : CharacterExtras::REFLECTION_ALPHA;
        extras->values3D[slot] = finiteOrZero(float(value.toNumber()));
        return false;
    }
    default:
        return ASDisplayObjectContainer::setStandardMember(member, value);
    }
}

// Children come first, so a child hides a member of the same name. The built-in sprite methods
// come last, which lets a script override them with members of its own.
bool SpriteInstance::getMember(const String& name, ASValue* out)
{
    if (Character* child = getDisplayList().getCharacterByName(name)) {
        if (out)
            out->setObject(child);
        return true;
    }
    if (ASDisplayObjectContainer::getMember(name, out))
        return true;
    return getBuiltinMember(BUILTIN_SPRITE, name, out);
}

void SpriteInstance::display()
{
    CharacterExtras* extras = findExtras();
    // A sprite with a scene node is not drawn here, just like a hidden one.
    if (!isVisible() || (extras && extras->sceneNode))
        return;
    SmartPtr<SpriteInstance> hold(this);
    // A sprite placed since the last tick has not been constructed yet, so it is advanced once
    // before it is drawn.
    if (!m_advancedOnce)
        advance(1.0f);
    ASDisplayObjectContainer::display();
    // Looked up afresh, because an advance and the drawing of the children may have run since the
    // first lookup. Without the reflection flag the work ends here.
    extras = findExtras();
    if (!extras || !extras->flags3D[1])
        return;
    if (s_render_handler)
        s_render_handler->flushPendingBatches();
    const CxForm savedCxForm = getCxForm();
    const Matrix savedMatrix = getMatrix();
    // The mirror about the horizontal line at the reflection distance.
    Matrix mirror;
    // Flipping y and then adding twice the distance leaves points on the line where they are: for
    // a distance of 50, y = 30 goes to -30 + 100 = 70 and y = 50 stays 50.
    mirror.m[1][2] = 2.0f * extras->values3D[CharacterExtras::REFLECTION_DISTANCE];
    mirror.setScaleRotation(1.0f, -1.0f, 0.0f);
    Matrix reflected = savedMatrix;
    reflected.concatenate(mirror);
    CxForm faded = savedCxForm;
    // Only the alpha multiplier is scaled, so the reflection keeps the sprite's colours.
    faded.m[3][0] = finiteOrZero(faded.m[3][0] * extras->values3D[CharacterExtras::REFLECTION_ALPHA]);
    setMatrix(reflected);
    setCxForm(faded);
    ASDisplayObjectContainer::display();
    // The reflection borrowed the sprite's own transforms for its second drawing. Without putting
    // them back, the sprite would stay mirrored and fade further with each display.
    setMatrix(savedMatrix);
    setCxForm(savedCxForm);
}

// A disabled ancestor disables everything below it, so the answer comes from the whole chain of
// parents.
bool SpriteInstance::isEnabled()
{
    if (!m_enabled)
        return false;
    Character* parent = getParent();
    return parent ? parent->isEnabled() : true;
}

// Besides sprites that a handler has enabled for the mouse, one whose name begins with "btn" takes
// mouse events, as in "btnOk". The comparison respects letter case.
bool SpriteInstance::wantsMouseEvents()
{
    if (!isEnabled())
        return false;
    if (isMouseEnabled())
        return true;
    return std::strncmp(getName().c_str(), "btn", 3) == 0;
}

void SpriteInstance::setVariable(const char* path, const char* value)
{
    if (!path) {
        logError("error: NULL path_to_var passed to setVariable()\n");
        return;
    }
    if (!value) {
        logError("error: NULL passed to setVariable('%s', NULL)\n", path);
        return;
    }
    ASValue text;
    text.setString(value);
    // With no with-scopes the path is resolved from this sprite, the environment's target.
    array<WithStackEntry> noWith;
    getEnvironment()->setVariable(String(path), text, noWith);
}

void SpriteInstance::setVariableWide(const char* path, const std::uint16_t* value)
{
    if (!path || !value) {
        // The same messages as the 8-bit form.
        setVariable(path, path ? nullptr : "");
        return;
    }
    setVariable(path, wideToString(value).c_str());
}

String SpriteInstance::getVariable(const char* path)
{
    if (!path)
        return String();
    array<WithStackEntry> noWith;
    ASValue value = getEnvironment()->getVariable(String(path), noWith);
    // Numbers, objects and undefined values are not converted; they read as an empty string.
    return value.isString() ? value.toString() : String();
}

void SpriteInstance::setRenderCallbackAt(const char* path, RenderCallback callback, void* userData)
{
    if (!path)
        return;
    array<WithStackEntry> noWith;
    ASValue value = getEnvironment()->getVariable(String(path), noWith);
    ASObject* object = value.toObject();
    // A path that does not lead to a character is ignored without a message.
    if (object && object->is(CLASS_CHARACTER))
        static_cast<Character*>(object)->setRenderCallback(callback, userData);
}

void SpriteInstance::getMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons)
{
    if (Root* root = getRoot()) {
        root->getMouseState(x, y, buttons);
        return;
    }
    *x = 0;
    *y = 0;
    *buttons = 0;
}

float SpriteInstance::getPixelScale()
{
    Root* root = getRoot();
    return root ? root->getPixelScale() : 1.0f;
}

void SpriteInstance::getDragState(DragState* state)
{
    if (Root* root = getRoot())
        *state = root->getDragState();
}

void SpriteInstance::setDragState(const DragState& state)
{
    if (Root* root = getRoot())
        root->getDragState() = state;
}

void SpriteInstance::stopDrag()
{
    if (Root* root = getRoot())
        root->stopDrag();
}

void SpriteInstance::setBackgroundColor(const RGBA& color)
{
    if (Root* root = getRoot())
        root->setBackgroundColor(color);
}

float SpriteInstance::getBackgroundAlpha()
{
    Root* root = getRoot();
    return root ? root->getBackgroundAlpha() : 1.0f;
}

void SpriteInstance::setFPS(float fps)
{
    if (Root* root = getRoot())
        root->setFrameRate(fps);
}

// Marks what the sprite holds as reachable for the current collection. A sprite already marked in
// this generation returns at once, which ends the walk where objects refer back to each other.
void SpriteInstance::thisAlive()
{
    Player* player = getPlayer();
    if (player && getMark() >= player->getGeneration())
        return;
    ASDisplayObjectContainer::thisAlive();
    if (m_environment)
        m_environment->markAlive();
    markReached(m_graphics.get());
    markReached(m_transform.get());
    markReached(m_filters.get());
    if (m_frameScripts) {
        for (auto it = m_frameScripts->begin(); it != m_frameScripts->end(); ++it)
            markReached(it.value().get());
    }
}

// Named children are listed after the members, since getMember answers to their names too.
// Children without a name cannot be reached that way and are left out.
void SpriteInstance::enumerateKeys(array<ASValue>& keys)
{
    ASDisplayObjectContainer::enumerateKeys(keys);
    DisplayList& children = getDisplayList();
    for (std::int32_t i = 0; i < children.size(); ++i) {
        const String& name = children.getCharacter(i)->getName();
        if (name.length() == 0)
            continue;
        ASValue value;
        value.setString(name);
        keys.push_back(value);
    }
}

void SpriteInstance::dump(String& indent)
{
    // The indent is widened by two spaces for this level and cut back at the end, so the caller's
    // string comes back unchanged.
    const std::int32_t length = indent.length();
    indent.resize(length + 2);
    indent.buffer()[length] = ' ';
    indent.buffer()[length + 1] = ' ';
    std::printf("%s*** movieclip 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
    ASDisplayObjectContainer::dump(indent);
    getDisplayList().dump(indent);
    indent.resize(length);
}

// Created on first use, so merely reading the graphics member adds the drawing as a child. It goes
// one above the highest depth present, which is at least 16384, and so covers the children that
// are there at that moment.
ASGraphics* SpriteInstance::getGraphicsObject()
{
    if (!m_graphics) {
        m_graphics = new ASGraphics(getPlayer(), this);
        if (Character* drawing = m_graphics->getDrawing())
            getDisplayList().addDisplayObject(drawing, getNextHighestDepth(), true, nullptr, nullptr, nullptr, 0.0f, 0);
    }
    return m_graphics.get();
}

ASTransform* SpriteInstance::getTransformObject()
{
    if (!m_transform)
        m_transform = new ASTransform(getPlayer(), this);
    return m_transform.get();
}

} // namespace vantle
