/*
 * Runs one movie player from construction to teardown: it fills the script globals, collects
 * script objects and turns file names into movie definitions and roots. Objects enter one list
 * that holds a reference, marked with the current generation; startCollect raises the generation,
 * the caller marks what is still reachable, and collectStep sweeps the entries left behind.
 * loadFile gets its definition from createMovie, which asks the library before the disk, then
 * makes and starts an instance. Teardown empties the heap before the movie library.
 */
#include "vantle/player/Player.h"
#include "vantle/HostInterface.h"
#include "vantle/core/StringI.h"
#include "vantle/core/log.h"
#include "vantle/io/File.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/player/as_stage.h"
#include "vantle/display/ASStage.h"
#include "vantle/vantle.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/clock.h"
#include "vantle/core/random.h"
#include "vantle/display/GenericCharacter.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASBoolean.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASDate.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASSprite.h"
#include "vantle/script/ASString.h"
#include "vantle/script/ASTextField.h"
#include "vantle/script/ASTextFormat.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/mathObject.h"
#include "vantle/script/ASLocalConnection.h"
#include "vantle/script/ASMovieClipLoader.h"
#include "vantle/script/ASNetConnection.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/script/ASSound.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/as_selection.h"
#include "vantle/script/ASBroadcaster.h"
#include "vantle/script/ASColor.h"
#include "vantle/script/ASGlobal.h"
#include "vantle/script/flashPackageObject.h"
#include "vantle/script/ASKey.h"
#include "vantle/text/EditTextCharacter.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace vantle {

bool s_use_cached_movie_def = true;

namespace {

Player::CalendarClock s_calendarClock = getSystemTime;

} // namespace

void Player::setCalendarClock(CalendarClock clock)
{
    s_calendarClock = clock ? clock : getSystemTime;
}

Mutex& getPlayerMutex()
{
    // Never destroyed: players may still go during the program's exit.
    static Mutex* mutex = new Mutex(1);
    return *mutex;
}

Player::Player(PlayerContext* context)
    : m_context(context)
    , m_clock(getTicksMs)
{
    m_classManager.init(this);
    // The player's own references are taken before the objects' first
    // reference to it could be the last.
    m_global = new ASObject(this);
    m_stage = new as_stage(this);
    m_objectValue.setObject(new ASObject(this));
    m_spriteCtor.setCppFunction(ASSprite::ctor);
    registerGlobals();
    if (m_context)
        m_context->addPlayer(this);
    // Players made in the same second still draw different sequences.
    std::uint32_t draws = s_calendarClock() & 0xFF;
    // The low byte gives 0 to 255 draws: a time of 1000 is 3 * 256 + 232, so 232 values are thrown
    // away.
    for (std::uint32_t i = 0; i < draws; ++i)
        randomUInt();
}

Player::~Player()
{
    m_root = nullptr;
    m_stage = nullptr;
    m_global = nullptr;
    if (m_context)
        m_context->removePlayer(this);
    // Has to run in the destructor's body, while the object list, the strings and the block memory
    // still exist: members are destroyed only after the body ends.
    clearHeap();
    std::lock_guard<Mutex> lock(getPlayerMutex());
    clearMovieLibrary();
}

void Player::registerGlobals()
{
    m_startTime = m_clock();
    ASObject* global = m_global.get();
    if (!global)
        return;
    global->setMark(m_generation);
    std::int32_t entries = global->getMemberCount();
    // Reserves half as many again as the larger of 32 and the present count: an empty object gets
    // room for 48 members, one with 40 gets 60.
    global->reserveMembers((entries > 32 ? entries : 32) * 3 / 2);

    auto native = [global](const char* name, NativeFunction func) {
        ASValue value;
        value.setObject(new ASCppFunction(nullptr, func));
        global->builtinMember(String(name), value);
    };
    auto object = [global](const char* name, ASObject* made) {
        ASValue value;
        value.setObject(made);
        global->builtinMember(String(name), value);
    };
    native("trace", ASGlobal::trace);
    native("Object", ASObject::ctor);
    native("Sound", ASSound::ctor);
    object("Array", ASArray::createConstructor(this));
    native("MovieClip", ASSprite::ctor);
    object("TextField", createTextFieldClass(this));
    native("TextFormat", ASTextFormat::ctor);
    native("MovieClipLoader", ASMovieClipLoader::ctor);
    native("String", ASString::ctor);
    native("Number", ASNumber::ctor);
    native("Boolean", ASBoolean::ctor);
    native("Color", ASColor::ctor);
    native("Date", ASDate::ctor);
    object("Selection", createSelectionObject(this));
    native("ASSetPropFlags", ASGlobal::ASSetPropFlags);
    native("NetStream", ASNetStream::ctor);
    native("NetConnection", ASNetConnection::ctor);
    native("LocalConnection", ASLocalConnection::ctor);
    object("math", createMathObject(this));
    object("Key", createKeyObject(this));
    object("AsBroadcaster", createAsBroadcasterObject(this));
    object("flash", createFlashPackageObject(this));
    native("setInterval", ASGlobal::setInterval);
    native("clearInterval", ASGlobal::clearInterval);
    native("getVersion", ASGlobal::getVersion);
    native("parseFloat", ASNumber::parseFloat);
    native("parseInt", ASNumber::parseInt);
    native("isNaN", ASNumber::isNaN);
    ASValue version;
    version.setString(*getPermanentString(String(getVersionString())));
    global->builtinMember(String("$version"), version);
    native("getActiveController", ASGlobal::getActiveController);
}

void Player::registerObject(ASObject* object)
{
    if (!object)
        return;
    // With this mark the new object is not below m_generation, so a sweep already running passes
    // over it although nobody marked it as reached.
    object->setMark(m_generation);
    m_objects.push_back(object);
    // A dead root is forgotten by the weak reference itself.
    if (Root* root = m_root.get())
        root->countNewObject();
}

void Player::unregisterObject(ASObject* object)
{
    for (std::int32_t i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects[i].get() != object)
            continue;
        // Held across the shift: the list's reference may be the last one.
        SmartPtr<ASObject> keep(object);
        // Entries above i move down one slot. A running sweep may then meet an entry twice but
        // cannot skip one, because it walks towards index 0.
        for (std::int32_t j = i; j + 1 < m_objects.size(); ++j)
            m_objects[j] = m_objects[j + 1].get();
        m_objects.resize(m_objects.size() - 1);
        return;
    }
}

void Player::startCollect()
{
    // A running sweep is finished under its own generation, because the objects it must keep were
    // marked with that number.
    if (m_phase != 0)
        collectAll();
    m_retry = false;
    m_phase = 1;
    // Objects listed so far now lie below this number, so the caller's marking must be complete
    // before the first collectStep.
    ++m_generation;
    m_position = m_objects.size() - 1;
}

void Player::collectStep(std::int64_t deadline)
{
    // Objects that a display-list walk holds only on its stack would look
    // unreached: collection steps run between walks.
    assert(m_heldObjects.size() == 0);
    std::int32_t visits = 0;
    auto pastDeadline = [this, &visits, deadline]() {
        // The clock is read on visits 1024, 2048 and so on, so even a deadline already past allows
        // 1024 visits.
        return ++visits % 1024 == 0 && m_clock() > deadline;
    };
    while (m_phase != 0) {
        // Entries taken out during the sweep may leave the position past the
        // end: continue from the last entry.
        if (m_position >= m_objects.size())
            m_position = m_objects.size() - 1;
        if (m_position < 0) {
            // The second pass runs only when a swept object was still held elsewhere, and at most
            // once: from phase 2 the collection goes idle.
            m_phase = (m_phase == 1 && m_retry) ? 2 : 0;
            m_position = m_objects.size() - 1;
            continue;
        }
        ASObject* object = m_objects[m_position].get();
        if (m_phase == 1 && object && object->getMark() < m_generation) {
            // Held until the entry has left the list: clearRefs and the
            // release may free further objects and change the list.
            SmartPtr<ASObject> swept(object);
            object->clearRefs(m_generation);
            // clearRefs may take out lower entries and so shift this object down. The slot then
            // holds another object, nothing is cut here, and the walk meets the swept one again at
            // its lower index.
            std::int32_t index = m_position < m_objects.size() && m_objects[m_position].get() == object
                ? m_position : -1;
            if (index >= 0) {
                // The last entry fills the gap. It was visited earlier or added during the sweep
                // with the current mark, so nothing is missed: with [A, B, C, D] at position 1, D
                // takes B's slot, the size falls to 3 and the walk goes on with A.
                m_objects[index] = m_objects[m_objects.size() - 1].get();
                m_objects.resize(m_objects.size() - 1);
            }
            // Once the slot is cut, swept accounts for one reference; a higher count means that
            // something else still points at the object, which calls for phase 2.
            if (swept->getRefCount() > 1)
                m_retry = true;
        } else if (m_phase == 2 && object) {
            object->clearRefs(m_generation);
        }
        --m_position;
        if (pastDeadline())
            return;
    }
}

void Player::collectAll()
{
    // No clock reading exceeds INT64_MAX, so the step returns only when the collection is idle.
    collectStep(INT64_MAX);
}

void Player::clearHeap()
{
    startCollect();
    // Minus one is below the generation, which starts at 1 and only goes up, so the sweep also
    // takes objects that are still in use. The marks are set after startCollect because that call
    // may first finish an older sweep.
    for (std::int32_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i])
            m_objects[i]->setMark(-1);
    }
    collectAll();
    // Phase 2 is forced without asking m_retry, so whatever is still listed, such as objects made
    // during the sweep, gets clearRefs before the list lets go.
    m_phase = 2;
    m_position = m_objects.size() - 1;
    collectAll();
    m_objects.clear();
}

void Player::setClock(Clock clock)
{
    m_clock = clock ? clock : getTicksMs;
}

const String* Player::getPermanentString(const String& text)
{
    return m_permanentStrings.get(text);
}

Root* Player::getRoot() const
{
    return m_root.get();
}

void Player::setRoot(Root* root)
{
    m_root = root;
}

void Player::setWorkdir(const char* dir)
{
    if (dir)
        m_workdir = dir;
}

void Player::setStartupVariables(const String& text)
{
    m_startupVariables = text;
}

void Player::clearMovieLibrary()
{
    for (auto it = m_movieLibrary.begin(); it != m_movieLibrary.end(); ++it) {
        MovieDefinitionSub* definition = it.value().get();
        // One reference is the library's own, so a count of 2 means one holder elsewhere. Clearing
        // drops only the library's and leaves such a definition alive.
        if (definition && definition->getRefCount() > 1) {
            std::printf("memory leaks is found out: on exit MovieDefinitionSub ref_count > 1\n");
            std::printf("this = 0x%p, ref_count = %d\n", static_cast<void*>(definition),
                int(definition->getRefCount()));
        }
    }
    m_movieLibrary.clear();
}

MovieDefinitionSub* Player::createMovie(const char* fileName)
{
    if (!getHostInterface()) {
        std::printf("\nerror: no host interface; can't create movie,\n");
        logError("error: no host interface; can't create movie,\n");
        return nullptr;
    }
    if (!fileName)
        return nullptr;
    // A hit adds no reference for the caller: the pointer is held by the library, so a caller who
    // keeps it takes one.
    if (s_use_cached_movie_def) {
        auto it = m_movieLibrary.find(StringI(fileName));
        if (it != m_movieLibrary.end())
            return it.value().get();
    }
    File* file = new File(fileName, "rb");
    if (file->error() != File::kNoError) {
        std::printf("\nerror: file opener can't open '%s'\n", fileName);
        logError("error: file opener can't open '%s'\n", fileName);
        delete file;
        return nullptr;
    }
    tag_loaders::registerAll();
    SmartPtr<MovieDefImpl> definition(new MovieDefImpl(this, 0, 0, String(fileName)));
    // Listed while the file is read, since the library learns of the movie only afterwards. Nested
    // reads push and pop in pairs, so this name is last again when read returns.
    m_readingMovies.push_back(String(fileName));
    definition->read(file);
    m_readingMovies.resize(m_readingMovies.size() - 1);
    // The File opened by name is closed last, after the reader's own.
    file->close();
    delete file;
    if (s_use_cached_movie_def)
        m_movieLibrary.set(StringI(fileName), SmartPtr<MovieDefinitionSub>(definition.get()));
    // The library holds the definition; without it the caller takes it.
    if (!s_use_cached_movie_def)
        definition->addRef();
    return definition.get();
}

bool Player::isReadingMovie(const char* fileName) const
{
    if (!fileName)
        return false;
    // While "a.swf" is importing "b.swf" the list holds both names, and asking for "A.SWF" gives
    // true.
    for (std::int32_t i = 0; i < m_readingMovies.size(); ++i) {
        if (StringI(m_readingMovies[i]) == StringI(fileName))
            return true;
    }
    return false;
}

SmartPtr<Root> Player::loadFile(const char* fileName)
{
    MovieDefinitionSub* made = createMovie(fileName);
    if (!made) {
        std::fprintf(stderr, "error: can't create a movie from '%s'\n", fileName ? fileName : "");
        return nullptr;
    }
    // This reference is taken before dropRef gives the handed one back; in the other order the
    // count could reach zero and destroy the definition.
    SmartPtr<MovieDefinitionSub> definition(made);
    // Without the cache, createMovie's reference was handed to this call.
    if (!s_use_cached_movie_def)
        made->dropRef();
    Root* instance = definition->createInstance();
    if (!instance) {
        std::fprintf(stderr, "error: can't create movie instance\n");
        return nullptr;
    }
    SmartPtr<Root> root(instance);
    // Without the instance cache, createInstance's reference is this call's.
    if (!s_use_cached_movie_instance)
        instance->dropRef();
    Character* movie = root->getRootMovie();
    if (m_isAS3) {
        // When no Stage can be made, m_stage keeps the object it had and addRootMovie receives
        // null for the stage.
        SmartPtr<ASObject> stage(m_classManager.createObject(String("flash.display"), String("Stage")));
        if (stage)
            m_stage = stage;
        ASStage::addRootMovie(stage && stage->is(CLASS_STAGE) ? static_cast<ASStage*>(stage.get()) : nullptr,
            movie && movie->is(CLASS_SPRITE_INSTANCE) ? static_cast<SpriteInstance*>(movie) : nullptr);
    } else if (movie) {
        movie->executeFrameTags(0, 0);
    }
    return root;
}

Character* Player::createSpriteInstance(MovieDefinitionSub* definition, Root* root, Character* parent, int id)
{
    if (!definition)
        return nullptr;
    // A null root is accepted and leaves the sprite without a root movie. The new object comes
    // back as a bare pointer, so the caller must hold it.
    return new SpriteInstance(this, definition, root ? root->getRootMovie() : nullptr, parent, id);
}

Character* Player::createEditTextCharacter(EditTextCharacterDef* definition, Character* parent, int id)
{
    return new EditTextCharacter(this, parent, definition, id);
}

Character* Player::createGenericCharacter(CharacterDef* definition, Character* parent, int id)
{
    return new GenericCharacter(this, definition, parent, id);
}

void Player::notifyFSCommand(const char* command, const char* args)
{
    // Without a RenderFX the request is dropped silently.
    if (m_renderFX)
        m_renderFX->notifyFSCommand(command, args);
}

} // namespace vantle
