/*
 * Loads movie files into target clips for script and reports each load to listeners. loadClip
 * opens the file at once and queues a record; advance later makes the clip, raises the events and
 * drops the record when its bytes are in. addListener puts the loader on the root's advance list,
 * and advance takes it off when no record is left. Listeners run in the middle of these steps and
 * may start further loads, so the code holds a reference to the loader and works on copies of its
 * records.
 */
#include "vantle/script/ASMovieClipLoader.h"

#include "vantle/display/Character.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"

namespace vantle {

namespace {

ASMovieClipLoader* asMovieClipLoaderLoaderOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_MOVIE_CLIP_LOADER) ? static_cast<ASMovieClipLoader*>(fn.thisPtr)
                                                                  : nullptr;
}

// The loaded and total bytes of a movie file's definition; 0 each for any
// other definition.
void movieBytes(MovieDefinitionSub* definition, int* loaded, int* total)
{
    // A null definition gives 0 of 0 too, which advance takes as fully loaded.
    const bool movie = definition && definition->is(CLASS_MOVIE_DEF_IMPL);
    *loaded = movie ? static_cast<MovieDefImpl*>(definition)->getLoadedBytes() : 0;
    *total = movie ? static_cast<MovieDefImpl*>(definition)->getFileBytes() : 0;
}

} // namespace

ASMovieClipLoader::ASMovieClipLoader(Player* player)
    : ASObject(player)
{
}

ASMovieClipLoader::~ASMovieClipLoader() = default;

bool ASMovieClipLoader::is(int classId) const
{
    return classId == CLASS_MOVIE_CLIP_LOADER || ASObject::is(classId);
}

void ASMovieClipLoader::notify(std::uint8_t code, const array<ASValue>& args)
{
    // The event points at the caller's array without taking it over, so args must live until the
    // listeners have returned.
    EventId event;
    event.id = code;
    event.args = &args;
    m_listeners.notify(event);
}

void ASMovieClipLoader::removeRecord(std::uint32_t serial)
{
    // An unknown serial changes nothing. Taking B out of A, B, C moves C down one place and cuts
    // the last slot.
    std::int32_t count = m_records.size();
    for (std::int32_t i = 0; i < count; ++i) {
        if (m_records[i].serial != serial)
            continue;
        for (std::int32_t j = i + 1; j < count; ++j)
            m_records[j - 1] = m_records[j];
        m_records.resize(count - 1);
        return;
    }
}

void ASMovieClipLoader::advance(float)
{
    // A listener may drop the last other reference to the loader; this one keeps it alive to the
    // end of the step.
    SmartPtr<ASObject> hold(this);
    if (m_records.size() == 0) {
        if (Root* root = getRoot())
            root->getAdvanceListeners().remove(this);
        return;
    }
    // Only the records there when the step began: a listener that starts a
    // load from inside an event waits for the next step rather than keeping
    // this one going forever.
    std::int32_t budget = m_records.size();
    // With A and B queued the budget is 2: if A completes and its listener queues C, the array is
    // B, C and only B is still handled.
    std::int32_t index = 0;
    while (index < m_records.size() && budget-- > 0) {
        // A copy: listeners may add records, which moves the array.
        LoadRecord record = m_records[index];
        MovieDefinitionSub* definition = record.definition.get();
        // True once per record at most. clipMade is set even when the target has gone meanwhile,
        // and the events then carry a null clip.
        const bool makeClip = definition && definition->getLoadingFrame() > 0 && !record.clipMade;
        if (makeClip) {
            Character* target = record.target.get();
            if (target)
                record.clip = target->attachDefinition(definition);
            record.clipMade = true;
            record.target = nullptr;
            // Written back before a listener runs. New records go to the end, so index still names
            // this one.
            m_records[index] = record;
        }
        // The clip as it stands now, so that every event of the step that
        // made it carries it.
        array<ASValue> args;
        ASValue clip;
        clip.setObject(record.clip.get());
        args.push_back(clip);
        // Raised before the byte counts join args: LOAD_INIT carries the clip alone, the two later
        // events the clip, loaded and total.
        if (makeClip)
            notify(EventId::LOAD_INIT, args);
        int loaded = 0;
        int total = 0;
        movieBytes(definition, &loaded, &total);
        ASValue number;
        number.setNumber(loaded);
        args.push_back(number);
        number.setNumber(total);
        args.push_back(number);
        notify(EventId::LOAD_PROGRESS, args);
        // 100 of 400 bytes keeps the record for the next step. A record without a movie definition
        // counts 0 of 0, so it completes on its first step.
        if (loaded < total) {
            ++index;
            continue;
        }
        notify(EventId::LOAD_COMPLETE, args);
        // The next record moves into this place and is handled now.
        removeRecord(record.serial);
    }
}

void ASMovieClipLoader::ctor(const FunctionCall& fn)
{
    SmartPtr<ASMovieClipLoader> loader(new ASMovieClipLoader(fn.env ? fn.env->getPlayer() : nullptr));
    static const BuiltinFunction kMethods[] = {{"addListener", addListener}, {"removeListener", removeListener},
        {"loadClip", loadClip}, {"unloadClip", unloadClip}, {"getProgress", getProgress}};
    // The methods are put on the instance itself, so each new loader gets its own set.
    loader->builtinFunctions(kMethods);
    fn.result->setObject(loader.get());
}

void ASMovieClipLoader::addListener(const FunctionCall& fn)
{
    ASMovieClipLoader* loader = asMovieClipLoaderLoaderOf(fn);
    if (!loader || fn.nargs != 1) {
        fn.result->setBool(false);
        return;
    }
    loader->m_listeners.add(fn.arg(0).toObject());
    // Without a root the listener is still registered and the answer is still true.
    if (Root* root = loader->getRoot())
        root->getAdvanceListeners().add(loader);
    fn.result->setBool(true);
}

void ASMovieClipLoader::removeListener(const FunctionCall& fn)
{
    ASMovieClipLoader* loader = asMovieClipLoaderLoaderOf(fn);
    if (!loader || fn.nargs != 1) {
        fn.result->setBool(false);
        return;
    }
    loader->m_listeners.remove(fn.arg(0).toObject());
    fn.result->setBool(true);
}

void ASMovieClipLoader::loadClip(const FunctionCall& fn)
{
    fn.result->setBool(false);
    ASMovieClipLoader* loader = asMovieClipLoaderLoaderOf(fn);
    Player* player = loader ? loader->getPlayer() : nullptr;
    if (!player || fn.nargs != 2)
        return;
    SmartPtr<ASMovieClipLoader> hold(loader);
    array<ASValue> args;
    // Stands in the clip's place in the events raised here, since no clip has been made yet.
    args.push_back(ASValue());
    // Names that leave the player's folder are not found, as missing files.
    String path;
    const String url = fn.arg(0).toString();
    SmartPtr<MovieDefinitionSub> definition;
    if (getFullUrl(player->getWorkdir(), url.c_str(), &path))
        definition = openMovieFile(player, path.c_str());
    if (!definition) {
        ASValue error;
        error.setString(String("URLNotFound"));
        args.push_back(error);
        loader->notify(EventId::LOAD_ERROR, args);
        return;
    }
    LoadRecord record;
    // Another kind of definition is not kept: its record makes no clip and completes with 0 of 0
    // bytes.
    if (definition->is(CLASS_MOVIE_DEF_IMPL))
        record.definition = definition;
    ASObject* target = fn.env ? fn.env->findTarget(fn.arg(1)) : nullptr;
    // A target that is no character leaves the record without one; the load goes on and still
    // answers true.
    if (target && target->is(CLASS_CHARACTER))
        record.target = static_cast<Character*>(target);
    record.serial = loader->m_nextSerial++;
    loader->m_records.push_back(record);
    // The record is queued first, so a listener of LOAD_START already finds it in the loader.
    loader->notify(EventId::LOAD_START, args);
    fn.result->setBool(true);
}

void ASMovieClipLoader::unloadClip(const FunctionCall& fn)
{
    if (fn.nargs != 1) {
        fn.result->setBool(false);
        return;
    }
    if (fn.env)
        fn.env->loadMovie("", fn.arg(0));
    // One argument is enough for true, even with no environment to unload through.
    fn.result->setBool(true);
}

void ASMovieClipLoader::getProgress(const FunctionCall& fn)
{
    ASObject* clip = fn.nargs == 1 ? fn.arg(0).toObject() : nullptr;
    if (!clip || !clip->is(CLASS_SPRITE_INSTANCE)) {
        fn.result->setObject(nullptr);
        return;
    }
    int loaded = 0;
    int total = 0;
    // A sprite whose definition is not a movie file's gets an object with 0 and 0, not null.
    movieBytes(static_cast<Character*>(clip)->getMovieDefinition(), &loaded, &total);
    SmartPtr<ASObject> progress(new ASObject(fn.env ? fn.env->getPlayer() : clip->getPlayer()));
    ASValue number;
    number.setNumber(loaded);
    progress->setMember(String("bytesLoaded"), number);
    number.setNumber(total);
    progress->setMember(String("bytesTotal"), number);
    fn.result->setObject(progress.get());
}

} // namespace vantle
