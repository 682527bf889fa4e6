#include "vantle/display/SpriteInstance.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/SpriteDefinition.h"
#include "vantle/player/swf_event.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/call_method.h"
#include "vantle/standin/ASEvent.h"
#include "vantle/standin/EditTextCharacterDef.h"
#include "vantle/standin/Root.h"
#include "vantle/standin/SoundHandler.h"

#include <cstring>

namespace vantle {

namespace {

// Goto passes one advance runs before the rest waits for the next.
constexpr int kGotoPasses = 12;
// Frame actions that call frames run inside one another at most this deep.
constexpr std::int32_t kMaxCallFrameDepth = 64;
// Queued action buffers a step copies without going to the heap.
constexpr std::int32_t kLocalBuffers = 32;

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
    std::int32_t depth = 0;
    for (Character* c = character->getParent(); c && depth <= limits::kDisplayDepth; c = c->getParent())
        ++depth;
    return depth;
}

// What is left of the placements of the outermost run on this thread;
// negative while no run is active.
thread_local std::int32_t t_placementsLeft = -1;
thread_local bool t_placementsReported = false;
// The depth cap is reported once per run as well.
thread_local bool t_depthReported = false;

// Opens the placement budget for the outermost run of frame tags (an advance
// or a goto of a sprite and what they run); nested runs share it.
class PlacementRun
{
public:
    PlacementRun()
        : m_outermost(t_placementsLeft < 0)
    {
        if (m_outermost) {
            t_placementsLeft = limits::kPlacementWorkPerRun;
            t_placementsReported = false;
            t_depthReported = false;
        }
    }
    ~PlacementRun()
    {
        if (m_outermost)
            t_placementsLeft = -1;
    }
    PlacementRun(const PlacementRun&) = delete;
    PlacementRun& operator=(const PlacementRun&) = delete;

private:
    bool m_outermost;
};

} // namespace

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

ASEnvironment* SpriteInstance::getEnvironment()
{
    if (!m_environment) {
        m_environment.reset(new ASEnvironment(getPlayer()));
        m_environment->setTarget(this);
    }
    return m_environment.get();
}

void SpriteInstance::clearRefs(std::int32_t generation)
{
    m_environment.reset();
    m_frameScripts.reset();
    m_pendingFrameScript = nullptr;
    m_deferredFrameScript = nullptr;
    // A definition that keeps its root (and so this sprite) is let go too.
    m_definition = nullptr;
    ASDisplayObjectContainer::clearRefs(generation);
}

void SpriteInstance::construct()
{
    if (m_constructed)
        return;
    m_constructed = true;
    Player* player = getPlayer();
    if (!player || player->isAS3())
        return;
    if (m_definition)
        m_definition->applyRegisteredClass(this);
    getDisplayList().constructAll();
}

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
    if (name.length() == 0 || !getMember(name, &handler) || !handler.isFunction())
        return false;
    SmartPtr<SpriteInstance> hold(this);
    ASEnvironment* env = getEnvironment();
    std::int32_t nargs = id.args ? id.args->size() : 0;
    for (std::int32_t i = nargs - 1; i >= 0; --i)
        env->push((*id.args)[i]);
    ASValue self;
    self.setObject(this);
    call_method(handler, env, self, nargs, env->getTopIndex(), name.c_str());
    env->drop(nargs);
    return true;
}

void SpriteInstance::advance(float deltaTime)
{
    SmartPtr<SpriteInstance> hold(this);
    // One advance of a tree, its children's included, shares one budget.
    PlacementRun placements;
    const bool first = !m_advancedOnce;
    if (first) {
        construct();
        EventId load;
        load.id = EventId::LOAD;
        onEvent(load);
    }
    if (!isVisible() && m_advancedOnce)
        return;
    bool needsAdvance = m_gotoActions.size() > 0;

    for (int pass = 0; m_gotoActions.size() > 0; ++pass) {
        if (pass == kGotoPasses) {
            logMsg("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
            break;
        }
        runQueued(m_gotoActions);
    }

    if (m_deferredFrameScript)
        runFrameScript(m_deferredFrameScript);

    const std::int32_t frameCount = getFrameCount();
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
                        for (ExecuteTag* tag : *tags)
                            depths.push_back(std::int32_t(std::uint32_t(tag->getDepthIdOfReplaceOrAddTag()) >> 16));
                    }
                    getDisplayList().removeAllExcept(depths);
                }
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
    needsAdvance = needsAdvance || m_frameActions.size() > 0 || getNeedsAdvance();
    ASDisplayObjectContainer::advance(deltaTime);
    setNeedsAdvance(needsAdvance || getNeedsAdvance());
    m_advancedOnce = true;
}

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
    queue.resize(0);
    ASEnvironment* env = getEnvironment();
    for (std::int32_t i = 0; i < count; ++i)
        copy[i]->execute(env);
}

void SpriteInstance::doActions()
{
    if (m_frameActions.size() > 0) {
        setNeedsAdvance(true);
        runQueued(m_frameActions);
    }
    if (m_pendingFrameScript)
        runFrameScript(m_pendingFrameScript);
}

void SpriteInstance::runFrameScript(SmartPtr<ASFunction>& script)
{
    SmartPtr<SpriteInstance> hold(this);
    ASValue function;
    function.setObject(script.get());
    script = nullptr;
    ASEnvironment env(getPlayer());
    ASValue self;
    self.setObject(this);
    call_method(function, &env, self, 0, env.getTopIndex(), "<Frame Script>");
}

void SpriteInstance::selectFrameScript(std::int32_t frame)
{
    m_pendingFrameScript = nullptr;
    if (!m_frameScripts)
        return;
    auto it = m_frameScripts->find(frame);
    if (it != m_frameScripts->end())
        m_pendingFrameScript = it.value();
}

void SpriteInstance::addFrameScript(std::int32_t frame, ASFunction* function)
{
    if (frame < 0 || frame >= getFrameCount())
        return;
    if (!m_frameScripts)
        m_frameScripts.reset(new hash<std::int32_t, SmartPtr<ASFunction>>());
    m_frameScripts->set(frame, SmartPtr<ASFunction>(function));
    if (frame == m_currentFrame)
        selectFrameScript(frame);
}

void SpriteInstance::executeFrameTags(std::int32_t frame, std::int32_t stateOnly)
{
    if (!m_definition)
        return;
    SmartPtr<SpriteInstance> hold(this);
    PlacementRun placements;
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

bool SpriteInstance::gotoFrame(std::int32_t frame)
{
    PlacementRun placements;
    if (frame < 0 || frame >= getFrameCount()) {
        m_playState = 1;
        return false;
    }
    if (frame == m_currentFrame) {
        m_playState = 1;
        return true;
    }
    SmartPtr<SpriteInstance> hold(this);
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
    m_frameActions.resize(0);
    executeFrameTags(frame, false);
    m_playState = 1;
    m_currentFrame = frame;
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

bool SpriteInstance::gotoFrameByString(const String& text)
{
    ASValue value;
    value.setString(text);
    double number = value.toNumber();
    if (number == number && text.length() > 0)
        return gotoFrame(std::int32_t(number) - 1);
    return gotoLabeledFrame(text.c_str());
}

ExecuteTag* SpriteInstance::findPlaceTag(std::int32_t frame, std::int32_t depth, std::int32_t id)
{
    if (!m_definition)
        return nullptr;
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

void SpriteInstance::registerEventHandler(const String& name)
{
    Player* player = getPlayer();
    if (!player)
        return;
    const char* text = name.c_str();
    if (player->isAS3()) {
        if (std::strcmp(text, "enterFrame") == 0) {
            m_hasEnterFrameHandler = true;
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
        if (std::strcmp(text, handler) == 0)
            setMouseEnabled(true);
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

void SpriteInstance::requestAdvance()
{
    for (Character* c = this; c; c = c->getParent())
        c->setNeedsAdvance(true);
}

CharacterDef* SpriteInstance::findDefinition(std::int32_t id) const
{
    CharacterDef* definition = m_definition->getCharacterDef(id);
    return definition ? definition : m_definition->getBitmapCharacter(id);
}

bool SpriteInstance::mayInstantiate(std::int32_t id)
{
    // A movie that places itself inside itself would otherwise nest without
    // end.
    const std::int32_t depth = treeDepth(this);
    if (depth >= limits::kDisplayDepth) {
        if (!t_depthReported)
            logError("display tree deeper than %d; character %d is not placed\n", int(limits::kDisplayDepth), int(id));
        t_depthReported = t_placementsLeft >= 0;
        return false;
    }
    if (t_placementsLeft < 0)
        return true;
    if (t_placementsLeft <= depth) {
        if (!t_placementsReported)
            logError("too many characters placed at once; character %d and later ones are not placed\n", int(id));
        t_placementsReported = true;
        t_placementsLeft = 0;
        return false;
    }
    t_placementsLeft -= depth + 1;
    return true;
}

Character* SpriteInstance::addDisplayObject(std::int32_t characterId, const String* className, const String* name,
    const array<swf_event*>* events, std::int32_t depth, bool replaceIfTaken, const CxForm* cxForm,
    const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth, std::uint8_t)
{
    if (!m_definition)
        return nullptr;
    std::int32_t id = characterId & 0xFFFF;
    CharacterDef* definition = findDefinition(id);
    if (!definition && className) {
        MovieDefinitionSub* movie = m_definition.get();
        if (movie->is(CLASS_SPRITE_DEFINITION))
            movie = static_cast<SpriteDefinition*>(movie)->getOwningMovie();
        std::uint16_t importedId = 0;
        if (movie && movie->is(CLASS_MOVIE_DEF_IMPL)) {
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
    if (events) {
        for (const swf_event* event : *events)
            character->setMember(event->event.getFunctionName(), event->handler);
    }
    getDisplayList().addDisplayObject(character.get(), depth, replaceIfTaken, cxForm, matrix, effect, ratio, clipDepth);
    EventId construct;
    construct.id = EventId::CONSTRUCT;
    character->onEvent(construct);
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

Character* SpriteInstance::cloneDisplayObject(const String& name, std::int32_t depth)
{
    Character* parent = getParent();
    Player* player = getPlayer();
    if (!parent || !parent->is(CLASS_SPRITE_INSTANCE) || !player) {
        logError("can't clone _root\n");
        return nullptr;
    }
    auto* container = static_cast<SpriteInstance*>(parent);
    if (!container->mayInstantiate(getId()))
        return nullptr;
    // A clip made by script keeps this sprite's definition: the duplicate
    // needs one to play.
    const std::int32_t id = getId() == -1 ? -1 : 0;
    SmartPtr<Character> copy(player->createSpriteInstance(m_definition.get(), nullptr, parent, id));
    if (!copy)
        return nullptr;
    copy->setName(name);
    container->getDisplayList().addDisplayObject(copy.get(), depth, true, nullptr, nullptr, nullptr, getRatio(),
        getClipDepth());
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

void SpriteInstance::removeDisplayObjectByName(const String& name)
{
    if (Character* child = getDisplayList().getCharacterByExactName(name))
        removeDisplayObject(child->getDepth(), child->getId());
}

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
    sprite->advance(1.0f);
    return sprite.get();
}

SpriteInstance* SpriteInstance::createEmptyMovieClip(const String& name, std::int32_t depth)
{
    Player* player = getPlayer();
    if (!player || !mayInstantiate(0))
        return nullptr;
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

std::int32_t SpriteInstance::getIdAtDepth(std::int32_t depth)
{
    const Character* child = getDisplayList().getCharacterAtDepth(depth);
    return child ? child->getId() : -1;
}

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
    sprite->runEntryScript();
    invalidate();
    return sprite.get();
}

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

} // namespace vantle
