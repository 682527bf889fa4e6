/*
 * Exercises the script MovieClipLoader by calling its native methods directly on a small stage of
 * two empty clips. A load that finds its file raises onLoadStart and queues a record; a later step
 * of the root's advance listeners swaps in the new clip and raises the remaining events. The
 * fixture LoaderStage supplies in-memory files, listeners that write each event as a text line
 * into heard, and advance, which runs one such step. Tests therefore follow one pattern: load,
 * take the heard lines, advance, take them again. A loader is stepped only while it is on the
 * root's frame list, which addListener puts it on.
 */
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingFunction.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/DisplayList.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASMovieClipLoader.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace movie_clip_loader_test {

using vantle::ASMovieClipLoader;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;
using Lines = std::vector<std::string>;

// A movie whose header claims lengthDelta bytes more than it holds.
vantle_test::Bytes movie(std::uint16_t frames, std::uint8_t red, std::int32_t lengthDelta = 0)
{
    // The header's frame count and the number of show-frame tags come from the same argument, so
    // getFrameCount can later tell one test movie from another.
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 200 * 20, 100 * 20, 0x1800, frames);
    vantle_test::writeSetBackgroundColor(out, red, 0, 0);
    for (std::uint16_t i = 0; i < frames; ++i)
        vantle_test::writeShowFrame(out);
    // Tag 0 with no body is the end tag that closes the tag stream.
    vantle_test::writeTag(out, 0, {});
    // Only the claimed length changes, not the bytes: with a delta of 10 the header promises ten
    // bytes that never arrive.
    return vantle_test::movieFile(out.bytes(), false, 8, lengthDelta);
}

// A root playing "data/stage.swf" in a player whose folder is "data/"; the
// folder also holds "child.swf" and "other.swf". The top clip holds the
// empty clips "slotA" (depth 1) and "slotB" (depth 2), and the environment
// targets it, as a frame script's does. Listeners log
// "<who> <event> <arguments...>".
class LoaderStage : public ::testing::Test
{
protected:
    LoaderStage()
    {
        // The folder and its files must be in place before loadRoot, and the root before its
        // clips, since each step uses what the previous one set up.
        session.player->setWorkdir("data/");
        session.host.files["data/child.swf"] = child;
        session.host.files["data/other.swf"] = other;
        root = session.loadRoot(movie(1, 0), "data/stage.swf");
        top = static_cast<SpriteInstance*>(root->getRootMovie());
        slotA = top->createEmptyMovieClip(String("slotA"), 1);
        slotB = top->createEmptyMovieClip(String("slotB"), 2);
        // With the top clip as target, a path string such as "slotA" resolves to the clip of that
        // name.
        env.setTarget(top);
    }
    // The body runs before any member is destroyed, so the environment lets go of the top clip and
    // the clips leave the stage while the session is still whole.
    ~LoaderStage() override
    {
        env.setTarget(nullptr);
        top->clearDisplayList();
    }

    // Passes self on unchecked, so tests can also give a null or foreign object as "this".
    ASValue call(vantle::NativeFunction native, ASObject* self, std::vector<ASValue> args = {})
    {
        return vantle_test::callNative(env, native, self, args);
    }
    SmartPtr<ASMovieClipLoader> newLoader()
    {
        // The constructor is called without a "this": the loader is the value it returns, not an
        // object passed in.
        ASValue made = call(ASMovieClipLoader::ctor, nullptr);
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_MOVIE_CLIP_LOADER));
        return SmartPtr<ASMovieClipLoader>(static_cast<ASMovieClipLoader*>(made.toObject()));
    }
    // A listener object with the five handlers; each runs action after
    // logging, when one is given.
    SmartPtr<ASObject> listener(const char* who, vantle_test::RecordingFunction::Action action = nullptr)
    {
        SmartPtr<ASObject> object(new ASObject(session.player.get()));
        for (const char* event : {"onLoadStart", "onLoadInit", "onLoadProgress", "onLoadComplete", "onLoadError"}) {
            std::string label = std::string(who) + " " + event;
            // The lambda keeps the fixture's address, so a listener must not run after the fixture
            // is gone. The label and the action are copied, so who need not outlive this call
            // except as RecordingFunction uses it.
            auto log = [this, label, action](const vantle::FunctionCall& fn) {
                std::string line = label;
                for (int i = 0; i < fn.nargs; ++i)
                    line += " " + vantle_test::text(fn.arg(i));
                // Logged before the action runs, so an action can read its own event from
                // heard.back().
                heard.push_back(line);
                if (action)
                    action(fn);
            };
            // RecordingFunction gets scratch as its list, which keeps whatever it records apart
            // from the lines compared in heard.
            object->setMember(String(event),
                objectValue(new vantle_test::RecordingFunction(session.player.get(), scratch, who, log)));
        }
        return object;
    }
    // The target may be a clip object or a path string; the result is what the script call itself
    // would return.
    bool loadClip(ASMovieClipLoader* loader, const char* url, const ASValue& target)
    {
        return call(ASMovieClipLoader::loadClip, loader, {stringValue(String(url)), target}).toBool();
    }
    // Steps the advance listeners alone, without advancing the root itself, so one call is exactly
    // one step for the loaders.
    void advance() { root->getAdvanceListeners().advance(1.0f / 30.0f); }
    // Compares addresses, so it finds this very loader and not merely one of the same class.
    bool listed(ASObject* loader)
    {
        for (std::int32_t i = 0; i < root->getAdvanceListeners().count(); ++i)
            if (root->getAdvanceListeners().at(i) == loader)
                return true;
        return false;
    }
    vantle::Character* atDepth(std::int32_t depth) { return top->getDisplayList().getCharacterAtDepth(depth); }
    std::string size(const vantle_test::Bytes& file) { return std::to_string(file.size()); }

    // Two frames here and one in other, with a different background, so a test can tell which file
    // a slot received.
    const vantle_test::Bytes child = movie(2, 10);
    const vantle_test::Bytes other = movie(1, 20);
    // Declared before the root, the clips and the environment, so it is destroyed after all of
    // them.
    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root;
    SmartPtr<SpriteInstance> top;
    SmartPtr<SpriteInstance> slotA;
    SmartPtr<SpriteInstance> slotB;
    vantle::ASEnvironment env{session.player.get()};
    Lines heard;
    Lines scratch;
};

TEST_F(LoaderStage, ListenersNeedExactlyOneArgumentAndPutTheLoaderOnTheFrameList)
{
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    // The methods are found by name, yet the enumeration below lists none of them.
    for (const char* name : {"addListener", "removeListener", "loadClip", "unloadClip", "getProgress"}) {
        ASValue method;
        EXPECT_TRUE(loader->getMember(-1, String(name), &method) && method.isFunction()) << name;
    }
    vantle::array<ASValue> keys;
    loader->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);

    SmartPtr<ASObject> a = listener("a");
    SmartPtr<ASObject> plain(new ASObject(session.player.get()));
    // Wrong argument counts and a "this" that is no loader. Two arguments fail even when both are
    // valid listeners.
    const struct
    {
        vantle::NativeFunction method;
        ASObject* self;
        std::vector<ASValue> args;
        bool result;
    } cases[] = {
        {ASMovieClipLoader::addListener, loader.get(), {}, false},
        {ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get()), objectValue(a.get())}, false},
        {ASMovieClipLoader::addListener, plain.get(), {objectValue(a.get())}, false},
        {ASMovieClipLoader::removeListener, loader.get(), {}, false},
        {ASMovieClipLoader::removeListener, plain.get(), {objectValue(a.get())}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.method, c.self, c.args).toBool(), c.result);
    // Checked after the whole table: a refused call must neither list the listener nor put the
    // loader on the frame list.
    EXPECT_FALSE(listed(loader.get()));
    EXPECT_EQ(loader->getListeners().count(), 0);

    // A value that is no object is not listed, but the loader still joins
    // the frame list.
    EXPECT_TRUE(call(ASMovieClipLoader::addListener, loader.get(), {numberValue(4)}).toBool());
    EXPECT_EQ(loader->getListeners().count(), 0);
    EXPECT_TRUE(listed(loader.get()));
    EXPECT_TRUE(call(ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get())}).toBool());
    EXPECT_EQ(loader->getListeners().count(), 1);
    EXPECT_TRUE(call(ASMovieClipLoader::removeListener, loader.get(), {objectValue(a.get())}).toBool());
    EXPECT_EQ(loader->getListeners().count(), 0);
    // Removing the last listener does not take the loader off the frame list; only a step that
    // finds no records does.
    EXPECT_TRUE(listed(loader.get()));
    // With nothing to load, the next advance takes it off.
    advance();
    EXPECT_FALSE(listed(loader.get()));
}

TEST_F(LoaderStage, FilesThatAreMissingOrOutsideTheFolderOnlyRaiseLoadError)
{
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    SmartPtr<ASObject> a = listener("a");
    call(ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get())});
    // The same file by names that leave the folder is not found either.
    session.host.files["child.swf"] = child;
    // The host now holds files under names that leave the folder: from "data/", both
    // "../child.swf" and "sub/../../child.swf" lead to "child.swf". A load that merely joined the
    // paths could find them.
    session.host.files["/data/child.swf"] = child;
    for (const char* url : {"missing.swf", "../child.swf", "/data/child.swf", "sub/../../child.swf", "C:/child.swf"}) {
        EXPECT_FALSE(loadClip(loader.get(), url, stringValue(String("slotA")))) << url;
        // The error is the single event: no onLoadStart comes first, and the clip argument is
        // undefined.
        EXPECT_EQ(vantle_test::takeLines(heard), Lines{"a onLoadError undefined URLNotFound"}) << url;
    }
    EXPECT_EQ(loader->getRecords().size(), 0);

    // Any count but two does nothing at all.
    for (std::vector<ASValue> args : std::vector<std::vector<ASValue>>{
             {stringValue(String("child.swf"))},
             {stringValue(String("child.swf")), stringValue(String("slotA")), numberValue(1)}}) {
        ASValue result = call(ASMovieClipLoader::loadClip, loader.get(), args);
        // The answer must be a real false, not an undefined value that converts to it.
        EXPECT_TRUE(result.isBool() && !result.toBool());
    }
    SmartPtr<ASObject> plain(new ASObject(session.player.get()));
    EXPECT_FALSE(call(ASMovieClipLoader::loadClip, plain.get(), {stringValue(String("child.swf")), stringValue(String("slotA"))})
                     .toBool());
    // A malformed call is silent, unlike a missing file, which raises onLoadError.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(loader->getRecords().size(), 0);
    EXPECT_EQ(atDepth(1), slotA.get());
}

TEST_F(LoaderStage, ALoadStartsAtOnceAndCompletesAtTheNextAdvanceWithTheNewClip)
{
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    SmartPtr<ASObject> a = listener("a");
    call(ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get())});

    EXPECT_TRUE(loadClip(loader.get(), "child.swf", stringValue(String("slotA"))));
    EXPECT_EQ(vantle_test::takeLines(heard), Lines{"a onLoadStart undefined"});
    ASSERT_EQ(loader->getRecords().size(), 1);
    // The start event and the record exist already, but the old clip keeps its depth until the
    // next step.
    EXPECT_EQ(atDepth(1), slotA.get());

    advance();
    vantle::Character* clip = atDepth(1);
    // These stop the test on failure, because the lines below read through clip.
    ASSERT_NE(clip, slotA.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getMovieDefinition()->getFrameCount(), 2);
    const std::string name = vantle_test::text(objectValue(clip));
    // Loaded and total bytes are equal for a complete file, which is why onLoadComplete follows in
    // the same step.
    const std::string bytes = size(child) + " " + size(child);
    EXPECT_EQ(vantle_test::takeLines(heard), (Lines{"a onLoadInit " + name, "a onLoadProgress " + name + " " + bytes,
                                                 "a onLoadComplete " + name + " " + bytes}));
    EXPECT_EQ(loader->getRecords().size(), 0);
    EXPECT_EQ(atDepth(2), slotB.get());

    // Progress of the loaded clip, of a clip of no file, and of no sprite.
    ASValue progress = call(ASMovieClipLoader::getProgress, loader.get(), {objectValue(clip)});
    ASSERT_NE(progress.toObject(), nullptr);
    ASValue loaded, total;
    progress.toObject()->getMember(-1, String("bytesLoaded"), &loaded);
    progress.toObject()->getMember(-1, String("bytesTotal"), &total);
    EXPECT_EQ(std::to_string(int(loaded.toNumber())) + " " + std::to_string(int(total.toNumber())), bytes);
    // Works without a "this": the numbers come from the clip passed as argument, not from the
    // loader's records.
    ASValue empty = call(ASMovieClipLoader::getProgress, nullptr, {objectValue(slotB.get())});
    ASSERT_NE(empty.toObject(), nullptr);
    empty.toObject()->getMember(-1, String("bytesTotal"), &total);
    EXPECT_EQ(total.toNumber(), 0);
    SmartPtr<ASObject> plain(new ASObject(session.player.get()));
    for (std::vector<ASValue> args : std::vector<std::vector<ASValue>>{
             {objectValue(plain.get())}, {stringValue(String("slotB"))}, {}, {objectValue(clip), objectValue(clip)}}) {
        // Each of these gives a null object rather than undefined. The path "slotB" is among them,
        // so getProgress does not resolve strings as loadClip does.
        ASValue none = call(ASMovieClipLoader::getProgress, loader.get(), args);
        EXPECT_TRUE(none.isObject() && !none.toObject());
    }

    // The step after the last record takes the loader off the frame list.
    EXPECT_TRUE(listed(loader.get()));
    // The step that finished the record left the loader listed; this one finds no records and
    // removes it.
    advance();
    EXPECT_FALSE(listed(loader.get()));
    EXPECT_TRUE(heard.empty());
}

TEST_F(LoaderStage, RecordsWaitForAListenerAndCompleteInRecordOrder)
{
    // Without a listener the loader is not on the frame list: the records
    // wait and the targets stay.
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    EXPECT_TRUE(loadClip(loader.get(), "child.swf", stringValue(String("slotA"))));
    EXPECT_TRUE(loadClip(loader.get(), "other.swf", objectValue(slotB.get())));
    advance();
    // The step did not reach the loader, so both records are still queued.
    EXPECT_EQ(loader->getRecords().size(), 2);
    EXPECT_EQ(atDepth(1), slotA.get());

    // A listener added now hears all but the starts, record by record.
    SmartPtr<ASObject> late = listener("late");
    // Adding the listener is also what puts the loader on the frame list, so the next step handles
    // both waiting records.
    call(ASMovieClipLoader::addListener, loader.get(), {objectValue(late.get())});
    advance();
    const std::string first = vantle_test::text(objectValue(atDepth(1)));
    const std::string second = vantle_test::text(objectValue(atDepth(2)));
    const std::string a = size(child) + " " + size(child);
    const std::string b = size(other) + " " + size(other);
    // The first record raises all three of its events before the second raises any; the records
    // are not interleaved.
    EXPECT_EQ(vantle_test::takeLines(heard),
        (Lines{"late onLoadInit " + first, "late onLoadProgress " + first + " " + a,
            "late onLoadComplete " + first + " " + a, "late onLoadInit " + second,
            "late onLoadProgress " + second + " " + b, "late onLoadComplete " + second + " " + b}));
    EXPECT_EQ(atDepth(1)->getMovieDefinition()->getFrameCount(), 2);
    EXPECT_NE(atDepth(2), slotB.get());
    EXPECT_EQ(loader->getRecords().size(), 0);

    // removeListener of the last listener leaves a pending record to
    // complete all the same.
    slotA = static_cast<SpriteInstance*>(atDepth(1));
    EXPECT_TRUE(loadClip(loader.get(), "other.swf", objectValue(slotA.get())));
    // The loader is still listed, because no step has yet found it without records; that is why
    // the load completes with nobody listening.
    call(ASMovieClipLoader::removeListener, loader.get(), {objectValue(late.get())});
    advance();
    EXPECT_EQ(loader->getRecords().size(), 0);
    EXPECT_NE(atDepth(1), slotA.get());
    EXPECT_EQ(vantle_test::takeLines(heard), Lines{"late onLoadStart undefined"});
}

TEST_F(LoaderStage, TargetsThatAreDeadOrNoCharacterGiveANullClip)
{
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    SmartPtr<ASObject> a = listener("a");
    call(ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get())});
    SmartPtr<ASObject> plain(new ASObject(session.player.get()));
    // All three loads return true: a target is not judged when the load starts, only when the step
    // needs a clip.
    EXPECT_TRUE(loadClip(loader.get(), "other.swf", objectValue(plain.get())));
    EXPECT_TRUE(loadClip(loader.get(), "other.swf", stringValue(String("nothing"))));
    EXPECT_TRUE(loadClip(loader.get(), "other.swf", objectValue(slotB.get())));
    // slotB goes before the step.
    session.player->unregisterObject(slotB.get());
    top->removeDisplayObjectAt(slotB.get());
    // Drops the fixture's own reference, after the player and the display list have let the clip
    // go.
    slotB = nullptr;
    // Discards the three onLoadStart lines, so the comparison below covers the step alone.
    vantle_test::takeLines(heard);

    advance();
    const std::string bytes = size(other) + " " + size(other);
    Lines once = {"a onLoadInit null", "a onLoadProgress null " + bytes, "a onLoadComplete null " + bytes};
    Lines expected;
    // One block of three lines for each of the three records. They are identical, as neither the
    // kind of target nor the reason it failed shows in the events.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(vantle_test::takeLines(heard), expected);
    // The stage had two clips and slotB was removed; a count of one shows that no load added a
    // clip of its own.
    EXPECT_EQ(top->getDisplayList().size(), 1);
    EXPECT_EQ(atDepth(1), slotA.get());
}

TEST_F(LoaderStage, AnUnfinishedLoadKeepsItsClipOnlyWhileTheClipLives)
{
    // The header claims more bytes than the file holds: the clip is made
    // once, and the record then reports progress at every step.
    const vantle_test::Bytes longer = movie(1, 30, 10);
    session.host.files["data/long.swf"] = longer;
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    SmartPtr<ASObject> a = listener("a");
    call(ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get())});
    EXPECT_TRUE(loadClip(loader.get(), "long.swf", objectValue(slotA.get())));
    vantle_test::takeLines(heard);
    // The loaded count is the file's real size and the total is ten more, so the two never meet
    // and onLoadComplete is not raised.
    const std::string bytes = size(longer) + " " + std::to_string(longer.size() + 10);

    advance();
    // An owning pointer, so the clip stays alive until the test releases it below.
    SmartPtr<vantle::Character> clip(atDepth(1));
    ASSERT_NE(clip.get(), slotA.get());
    const std::string name = vantle_test::text(objectValue(clip.get()));
    EXPECT_EQ(vantle_test::takeLines(heard), (Lines{"a onLoadInit " + name, "a onLoadProgress " + name + " " + bytes}));
    advance();
    // No second onLoadInit: the clip was made in the first step and is not made again.
    EXPECT_EQ(vantle_test::takeLines(heard), Lines{"a onLoadProgress " + name + " " + bytes});

    // Once the clip is gone the record names no clip.
    session.player->unregisterObject(clip.get());
    top->removeDisplayObjectAt(clip.get());
    clip = nullptr;
    advance();
    EXPECT_EQ(vantle_test::takeLines(heard), Lines{"a onLoadProgress null " + bytes});
    // The unfinished record stays queued without its clip, and the display list holds just slotB,
    // so the file is not placed a second time.
    EXPECT_EQ(loader->getRecords().size(), 1);
    EXPECT_EQ(top->getDisplayList().size(), 1);
}

TEST_F(LoaderStage, ALoadStartedByAListenerWaitsForTheNextStep)
{
    SmartPtr<ASMovieClipLoader> loader = newLoader();
    // Every completion starts another load into the first slot.
    SmartPtr<ASObject> a = listener("a", [this, &loader](const vantle::FunctionCall& fn) {
        // onLoadProgress also passes three arguments, so the count alone is not enough. rfind with
        // position 0 is a prefix test on the line this handler has just logged.
        if (fn.nargs == 3 && heard.back().rfind("a onLoadComplete", 0) == 0)
            loadClip(loader.get(), "other.swf", objectValue(atDepth(1)));
    });
    call(ASMovieClipLoader::addListener, loader.get(), {objectValue(a.get())});
    loadClip(loader.get(), "other.swf", objectValue(slotA.get()));
    for (int step = 0; step < 3; ++step) {
        vantle_test::takeLines(heard);
        advance();
        const Lines lines = vantle_test::takeLines(heard);
        // Init, progress and complete of the old record, then the start of the new one. Were the
        // new record handled in the same step, its events would follow here and start yet another
        // load.
        ASSERT_EQ(lines.size(), 4u) << step;
        EXPECT_EQ(lines[3], "a onLoadStart undefined");
        EXPECT_EQ(loader->getRecords().size(), 1);
    }
}

TEST_F(LoaderStage, UnloadClipEmptiesItsTargetWhateverThisIs)
{
    SmartPtr<ASObject> plain(new ASObject(session.player.get()));
    // The cases share one stage and must run in this order: the children fall from 2 to 1 when
    // slotA goes, then to 0 when slotB goes.
    const struct
    {
        ASObject* self;
        std::vector<ASValue> args;
        bool result;
        std::int32_t children;
    } cases[] = {
        {plain.get(), {}, false, 2},
        {plain.get(), {stringValue(String("slotA")), stringValue(String("slotB"))}, false, 2},
        {plain.get(), {stringValue(String("nothing"))}, true, 2},
        {plain.get(), {stringValue(String("slotA"))}, true, 1},
        {nullptr, {objectValue(slotB.get())}, true, 0},
    };
    for (const auto& c : cases) {
        // A single argument is enough for true, even when the path "nothing" names no clip and the
        // stage stays as it was.
        ASValue result = call(ASMovieClipLoader::unloadClip, c.self, c.args);
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.result);
        EXPECT_EQ(top->getDisplayList().size(), c.children);
    }
}

} // namespace movie_clip_loader_test
