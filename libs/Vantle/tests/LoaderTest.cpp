/*
 * Drives the script-visible Loader from a url to its content and its "complete" event. The url's
 * text decides the route: a movie is instantiated and runs its scripts during the load, while an
 * image is looked up at once but waits in the root's request queue until the next advance. On both
 * routes "complete" reaches listeners on the LoaderInfo during an advance, and one shared listener
 * records the loaders in order. The fixture resets that shared record, so tests must advance
 * before they look for completions. Later tests drive the request queue directly and check how
 * frame labels turn into text.
 */
#include "support/AbcBuilder.h"
#include "support/Avm2Assembler.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/ASBitmap.h"
#include "vantle/display/ASBitmapData.h"
#include "vantle/display/ASFrameLabel.h"
#include "vantle/display/ASLoader.h"
#include "vantle/display/ASLoaderInfo.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/ImageRequest.h"
#include "vantle/player/ImageRequestQueue.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASURLRequest.h"

#include <brum/Task.h>
#include <brum/TaskManager.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::ASFrameLabel;
using vantle::ASLoader;
using vantle::ASLoaderInfo;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Character;
using vantle::ImageRequest;
using vantle::ImageRequestQueue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::Bytes;
using vantle_test::CapturingHost;
using Lines = std::vector<CapturingHost::Line>;

namespace {

// What "complete" listeners saw: the loader of the LoaderInfo each event
// reached, in order.
std::vector<ASLoader*> s_completed;
// When set, the first "complete" makes its loader load this name.
const char* s_loadOnComplete = nullptr;

void onComplete(const vantle::FunctionCall& fn)
{
    // The event is the listener's first argument and its target is the LoaderInfo, so the loader
    // has to be reached through the weak link back.
    auto* event = static_cast<vantle::ASEvent*>(fn.arg(0).toObject());
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(event->m_type.c_str(), "complete");
    ASObject* target = event->m_target.get();
    ASSERT_TRUE(target && target->is(vantle::CLASS_LOADER_INFO));
    ASLoader* loader = static_cast<ASLoaderInfo*>(target)->getLoader();
    s_completed.push_back(loader);
    if (s_loadOnComplete && loader) {
        const char* name = s_loadOnComplete;
        // Cleared before the load, so that the "complete" of the second file does not start a
        // third one.
        s_loadOnComplete = nullptr;
        loader->loadUrl(name);
    }
}

Bytes stageMovie()
{
    // The stage movie has one frame and no code block, so the completions and calls seen by the
    // tests come from what the loaders load.
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeFileAttributes(out, 0x08);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 10);
}

// Methods of the scripted movie's code block.
enum ScriptedMethod { ENTRY_SCRIPT = 0, MAIN_CONSTRUCTOR = 1 };

// A version-3 movie whose code block has one script, whose initialiser is
// the movie's entry script, and a document class game.Main.
Bytes scriptedMovie()
{
    vantle_test::AbcBuilder abc;
    // Methods are numbered in the order they are created: the entry script is 0, the instance
    // constructor 1 and the class initialiser 2. The enum above depends on this order.
    std::uint32_t entry = abc.method();
    vantle_test::AbcClass main;
    main.name = abc.qname("game", "Main");
    main.iinit = abc.method();
    main.cinit = abc.method();
    abc.addClass(main);
    abc.script(entry);
    abc.body(entry);
    abc.body(main.iinit);
    abc.body(main.cinit);
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeFileAttributes(out, 0x08);
    vantle_test::writeTag(out, 82, abc.doAbcBody("main"), true);
    // Character id 0 stands for the movie itself, which is what makes game.Main its document
    // class.
    vantle_test::writeSymbolClass(out, {{0, "game.Main"}});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 10);
}

// A version-3 movie whose entry script loads the file "a.swf" into a new
// Loader: saved as a.swf, it loads itself.
Bytes selfLoadingMovie()
{
    vantle_test::AbcBuilder abc;
    std::uint32_t loaderClass = abc.qname("flash.display", "Loader");
    std::uint32_t requestClass = abc.qname("flash.net", "URLRequest");
    std::uint32_t load = abc.qname("", "load");
    std::uint32_t entry = abc.method();
    vantle_test::Avm2Assembler code;
    // The new Loader stays on the operand stack as the receiver while the URLRequest is built from
    // its one string argument. The final call then takes both off and discards its result.
    code.op("findpropstrict", {loaderClass}).op("constructprop", {loaderClass, 0});
    code.op("findpropstrict", {requestClass}).op("pushstring", {abc.string("a.swf")});
    code.op("constructprop", {requestClass, 1}).op("callpropvoid", {load, 1}).op("returnvoid");
    abc.script(entry);
    abc.body(code.body(entry));
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeFileAttributes(out, 0x08);
    vantle_test::writeTag(out, 82, abc.doAbcBody("main"), true);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 10);
}

// A version-3 player whose folder is "data/", running a stage movie, with
// "complete" listened to on the loaders it makes.
struct VantleLoader : ::testing::Test
{
    VantleLoader()
        : env(session.player.get())
    {
        // The script version and the folder are set before the root movie is loaded, so the root
        // already runs under both.
        session.player->setAS3(true);
        session.player->setWorkdir("data/");
        root = session.loadRoot(stageMovie(), "stage.swf");
        s_completed.clear();
        s_loadOnComplete = nullptr;
        // One function value serves the loaders of a test, so their completions end up in a single
        // ordered record.
        complete = vantle_test::nativeValue(session.player, onComplete);
    }
    // A test that stops early may leave the name set, and it would otherwise make a later test's
    // listener load something.
    ~VantleLoader() override { s_loadOnComplete = nullptr; }

    SmartPtr<ASLoader> makeLoader()
    {
        // The loader is created through the engine by package and class name, as a script's "new
        // Loader" would be, and not by calling its constructor here.
        SmartPtr<ASObject> made(
            session.player->getAS3Engine().createObject(String("flash.display"), String("Loader")));
        EXPECT_TRUE(made && made->is(vantle::CLASS_LOADER));
        SmartPtr<ASLoader> loader(static_cast<ASLoader*>(made.get()));
        if (loader && loader->getContentLoaderInfo())
            loader->getContentLoaderInfo()->addListener(String("complete"), complete.toFunction(), false, 0, false);
        return loader;
    }

    // "load" called by a script with a URLRequest of that text.
    void load(ASLoader* loader, const char* url)
    {
        // The native "load" reads its url from a request object, so the text is wrapped in one and
        // passed through the same call path a script uses.
        SmartPtr<vantle::ASURLRequest> request(new vantle::ASURLRequest(session.player));
        request->m_url = url;
        vantle_test::callNative(env, ASLoader::load, loader, {vantle_test::objectValue(request.get())});
    }

    // One frame of time; this is the step in which finished images are delivered and pending
    // "complete" events are sent.
    void advance() { root->advance(1.0f / 30.0f, false); }

    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        // Other log levels are left out, so informational lines cannot upset a test that expects
        // no errors.
        for (const auto& line : session.host.lines)
            if (line.level == 1)
                texts.push_back(line.text);
        return texts;
    }

    vantle_test::MovieSession session;
    vantle::ASEnvironment env;
    SmartPtr<vantle::Root> root;
    ASValue complete;
};

} // namespace

TEST_F(VantleLoader, ANewLoaderHasItsOwnLoaderInfoThatPointsBackWeakly)
{
    ASSERT_TRUE(root);
    SmartPtr<ASLoader> loader = makeLoader();
    SmartPtr<ASLoaderInfo> info(loader->getContentLoaderInfo());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getLoader(), loader.get());

    const struct
    {
        // A loader is a display object container and thus also a character and an event
        // dispatcher. Its LoaderInfo shares just the event dispatcher and object part of that
        // chain, so code must not treat it as something that can be displayed.
        int id;
        bool loader;
        bool info;
    } kinds[] = {{vantle::CLASS_LOADER, true, false}, {vantle::CLASS_DISPLAY_OBJECT_CONTAINER, true, false},
        {vantle::CLASS_CHARACTER, true, false}, {vantle::CLASS_EVENT_DISPATCHER, true, true},
        {vantle::CLASS_OBJECT, true, true}, {vantle::CLASS_LOADER_INFO, false, true}};
    for (const auto& k : kinds) {
        EXPECT_EQ(loader->is(k.id), k.loader) << k.id;
        EXPECT_EQ(info->is(k.id), k.info) << k.id;
    }

    ASValue value;
    EXPECT_TRUE(ASObject::readMember(loader.get(), String("contentLoaderInfo"), &value));
    EXPECT_EQ(value.toObject(), info.get());
    EXPECT_TRUE(ASObject::readMember(info.get(), String("loader"), &value));
    EXPECT_EQ(value.toObject(), loader.get());
    // Nothing loaded: no content either way.
    EXPECT_TRUE(ASObject::readMember(loader.get(), String("content"), &value));
    // Missing content reads as a null object and not as undefined, so a script can compare it with
    // null.
    EXPECT_TRUE(value.isObject() && !value.toObject());
    EXPECT_FALSE(info->getStandardMember(vantle::M_FRAME, &value));

    // The LoaderInfo does not keep its loader alive.
    session.player->unregisterObject(loader.get());
    loader = nullptr;
    EXPECT_TRUE(ASObject::readMember(info.get(), String("loader"), &value));
    EXPECT_EQ(value.toObject(), nullptr);
    EXPECT_TRUE(ASObject::readMember(info.get(), String("content"), &value));
    EXPECT_EQ(value.toObject(), nullptr);

    // A LoaderInfo made by a script has no loader; frame labels cannot be made.
    EXPECT_EQ(ASFrameLabel::newOp(session.player), nullptr);
}

TEST_F(VantleLoader, UrlsResolveInsideTheFolderAndTheirTextChoosesWhatLoads)
{
    // The picture is registered under the lower-case name alone, so "pic.SWF" counts as a missing
    // image.
    session.host.images["data/pic.png"] = vantle_test::HostTexture{4, 4};
    session.host.files["data/a.swf"] = scriptedMovie();
    const struct
    {
        const char* url;
        const char* stored;
        // Whether content is there as soon as the load returns. It is false for "pic.png" because
        // images arrive with the next advance.
        bool content;
        // Whether the following advance sends "complete". Movies that cannot be opened do not,
        // missing images do, and "config.xml", which is taken for neither kind, does nothing
        // beyond storing its url.
        bool completes;
        const char* error;
    } cases[] = {
        {"a.swf", "data/a.swf", true, true, nullptr},
        {"pic.png", "data/pic.png", false, true, nullptr},
        // ".swf" anywhere, with its letter case, names a movie.
        {"menu.swf.png", "data/menu.swf.png", false, false, "error: file opener can't open 'data/menu.swf.png'\n"},
        {"pic.SWF", "data/pic.SWF", false, true, nullptr},
        {"config.xml", "data/config.xml", false, false, nullptr},
        {"", "data/", false, true, nullptr},
        // Names that would leave the folder open nothing: a movie stays
        // empty, an image completes as a missing one.
        {"/x/a.swf", "/x/a.swf", false, false, "error: refused file name '/x/a.swf'\n"},
        {"c:a.swf", "c:a.swf", false, false, "error: refused file name 'c:a.swf'\n"},
        {"../pic.png", "../pic.png", false, true, "error: refused file name '../pic.png'\n"},
    };
    for (const auto& c : cases) {
        SmartPtr<ASLoader> loader = makeLoader();
        session.host.lines.clear();
        session.host.requested.clear();
        s_completed.clear();
        load(loader.get(), c.url);
        EXPECT_STREQ(loader->getUrl().c_str(), c.stored) << c.url;
        EXPECT_EQ(loader->getContent() != nullptr, c.content) << c.url;
        EXPECT_EQ(loader->getDisplayList().size(), c.content ? 1 : 0) << c.url;
        // Even a movie that is already in place reports its completion later, so a script can
        // attach its listener after calling "load".
        EXPECT_TRUE(s_completed.empty()) << c.url;
        std::vector<std::string> logged = errors();
        if (c.error) {
            ASSERT_FALSE(logged.empty()) << c.url;
            EXPECT_EQ(logged[0], c.error) << c.url;
        } else {
            EXPECT_TRUE(logged.empty()) << c.url << ": " << (logged.empty() ? "" : logged[0]);
        }
        // A search that may match at position 0 alone tests for a prefix. For refused names the
        // host must not have been asked at all, unlike for names that merely fail to open.
        if (c.error && std::string(c.error).rfind("error: refused", 0) == 0) {
            EXPECT_TRUE(session.host.requested.empty()) << c.url;
        }
        advance();
        EXPECT_EQ(s_completed.size(), c.completes ? 1u : 0u) << c.url;
        loader->clearDisplayList();
    }
    // Every texture that was looked up was given back.
    EXPECT_EQ(session.host.images["data/pic.png"].references(), 0);
}

TEST_F(VantleLoader, AMovieRunsItsScriptsUnderTheLoaderAndCompletesAtTheNextAdvance)
{
    // The movie is loaded beforehand under the path the loader will resolve, and the loader then
    // uses this same definition. That is what allows its methods to be replaced before they run.
    vantle::MovieDefImpl* movie = session.load(scriptedMovie(), "data/a.swf");
    ASSERT_TRUE(movie && movie->getAbc());
    vantle_test::NativeRecorder recorder;
    auto& methods = movie->getAbc()->getMethods();
    ASSERT_EQ(methods.size(), 3);
    // The recorder takes the place of the entry script and the document class constructor; the
    // class initialiser is left alone, so exactly two calls are expected.
    for (int method : {ENTRY_SCRIPT, MAIN_CONSTRUCTOR})
        methods[method]->setNative(new vantle::ASCppFunction(nullptr, vantle_test::NativeRecorder::record));

    SmartPtr<ASLoader> loader = makeLoader();
    SmartPtr<ASLoaderInfo> info(loader->getContentLoaderInfo());
    load(loader.get(), "a.swf");
    Character* content = loader->getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->is(vantle::CLASS_SPRITE_INSTANCE));
    EXPECT_EQ(content->getParent(), loader.get());
    EXPECT_EQ(content->getMovieRoot(), content);
    EXPECT_EQ(loader->getMovieDefinition(), movie);
    EXPECT_EQ(loader->getCharacterDef(), movie);
    ASSERT_EQ(recorder.calls.size(), 2u);
    // The entry script runs before the constructor, and both receive the loaded sprite as their
    // "this" object.
    EXPECT_EQ(recorder.calls[0].name, "<Entry Script>");
    EXPECT_EQ(recorder.calls[1].name, "<constructor>");
    for (const auto& call : recorder.calls)
        EXPECT_EQ(call.thisPtr, content);
    EXPECT_TRUE(s_completed.empty());

    advance();
    EXPECT_EQ(s_completed, std::vector<ASLoader*>{loader.get()});
    advance();
    // A load completes once; the second advance adds nothing.
    EXPECT_EQ(s_completed.size(), 1u);

    // Unloading forgets the content; the LoaderInfo stays the same object.
    SmartPtr<Character> held(content);
    vantle_test::callNative(env, ASLoader::unload, loader.get(), {});
    EXPECT_EQ(loader->getContent(), nullptr);
    EXPECT_EQ(loader->getDisplayList().size(), 0);
    EXPECT_EQ(loader->getContentLoaderInfo(), info.get());
    // Unloading drops the sprite but not the definition. A failed load of another movie, further
    // down, is what clears the definition.
    EXPECT_EQ(loader->getMovieDefinition(), movie);

    // A new load takes the previous content out first; one that cannot be
    // opened leaves the loader empty, its url set.
    load(loader.get(), "a.swf");
    SmartPtr<Character> second(loader->getContent());
    ASSERT_TRUE(second);
    load(loader.get(), "a.swf");
    EXPECT_EQ(loader->getDisplayList().size(), 1);
    // The earlier sprite is still held, so a different address really means a new instance and not
    // reused memory.
    EXPECT_NE(loader->getContent(), second.get());
    EXPECT_EQ(second->getParent(), nullptr);
    load(loader.get(), "gone.swf");
    EXPECT_EQ(loader->getDisplayList().size(), 0);
    EXPECT_EQ(loader->getMovieDefinition(), nullptr);
    EXPECT_STREQ(loader->getUrl().c_str(), "data/gone.swf");
    EXPECT_EQ(loader->getContentLoaderInfo(), info.get());

    // An argument that is not a URLRequest names the folder itself, which
    // is taken as an image.
    advance();
    s_completed.clear();
    vantle_test::callNative(env, ASLoader::load, loader.get(), {vantle_test::numberValue(5)});
    EXPECT_STREQ(loader->getUrl().c_str(), "data/");
    advance();
    EXPECT_EQ(s_completed, std::vector<ASLoader*>{loader.get()});

    // Receivers that are not loaders do nothing.
    SmartPtr<ASObject> plain(new ASObject(session.player));
    vantle_test::callNative(env, ASLoader::load, plain.get(), {});
    vantle_test::callNative(env, ASLoader::unload, nullptr, {});
    loader->clearDisplayList();
}

TEST_F(VantleLoader, AMovieThatLoadsItselfStopsAtTheCallDepthLimit)
{
    session.host.files["data/a.swf"] = selfLoadingMovie();
    SmartPtr<ASLoader> loader = makeLoader();
    // Each copy's entry script loads the next copy while it is still running, so the calls nest
    // until the limit of 256 aborts the innermost script. The outer load still returns with its
    // content in place.
    load(loader.get(), "a.swf");
    std::vector<std::string> logged = errors();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "error: script aborted: call depth 256 exceeded\n");
    ASSERT_NE(loader->getContent(), nullptr);
    loader->clearDisplayList();
}

TEST_F(VantleLoader, ImagesArriveAtTheNextAdvanceAndMissingOnesStillComplete)
{
    vantle_test::HostTexture& texture = session.host.images["data/pic.png"];
    texture.width = texture.height = 8;
    SmartPtr<ASLoader> found = makeLoader();
    SmartPtr<ASLoader> missing = makeLoader();
    SmartPtr<ASLoader> gone = makeLoader();
    load(found.get(), "pic.png");
    load(missing.get(), "nothing.png");
    load(gone.get(), "pic.png");
    // Each image was looked up once, at once, and is held until delivery.
    EXPECT_EQ(texture.references(), 2);
    // The missing image counts as finished too, because the queue also has to deliver its empty
    // result.
    EXPECT_EQ(root->getImageRequests().getFinishedCount(), 3);
    EXPECT_TRUE(s_completed.empty());

    // A loader that died in between gets nothing; its texture goes back.
    session.player->unregisterObject(gone.get());
    gone = nullptr;
    advance();
    // Delivery follows the order of the loads, and the missing image takes its turn with a
    // completion but no content.
    EXPECT_EQ(s_completed, (std::vector<ASLoader*>{found.get(), missing.get()}));
    EXPECT_EQ(root->getImageRequests().getFinishedCount(), 0);
    EXPECT_EQ(texture.references(), 0);
    ASSERT_NE(found->getContent(), nullptr);
    EXPECT_TRUE(found->getContent()->is(vantle::CLASS_BITMAP));
    EXPECT_EQ(missing->getContent(), nullptr);
}

TEST_F(VantleLoader, ADeliveredTextureBecomesABitmapOverItsBitmapDataInPlaceOfAMovie)
{
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler(log);
    boost::intrusive_ptr<zanith::video::ITexture> texture(new vantle_test::SizedTexture(8, 6));
    session.host.files["data/a.swf"] = scriptedMovie();
    SmartPtr<ASLoader> loader = makeLoader();
    load(loader.get(), "a.swf");
    ASSERT_NE(loader->getMovieDefinition(), nullptr);
    SmartPtr<Character> movie(loader->getContent());
    // This leaves the loader without content but with its movie definition, so the test can show
    // that an image delivery clears the definition.
    loader->unloadContent();
    // The movie's pending completion is sent here; left in place it would be counted together with
    // those of the deliveries below.
    advance();
    s_completed.clear();

    // Called directly and not through the queue, the delivery sets the content and sends
    // "complete" before it returns.
    loader->onImageDelivered(texture);
    EXPECT_EQ(loader->getMovieDefinition(), nullptr);
    Character* content = loader->getContent();
    ASSERT_TRUE(content && content->is(vantle::CLASS_BITMAP));
    EXPECT_EQ(content->getParent(), loader.get());
    ASSERT_EQ(loader->getDisplayList().size(), 1);
    EXPECT_EQ(loader->getDisplayList().getCharacter(0), content);
    const vantle::ASBitmapData* data = static_cast<vantle::ASBitmap*>(content)->getBitmapData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getWidth(), 8);
    EXPECT_EQ(data->getHeight(), 6);
    // The bitmap data was created from the delivered texture itself, which the handler records as
    // one "texture" entry.
    EXPECT_EQ(handler.bitmaps, std::vector<std::string>{"texture"});
    EXPECT_EQ(static_cast<vantle::ASBitmap*>(content)->getOwnBounds().xMax, 8.0f);
    EXPECT_EQ(s_completed, std::vector<ASLoader*>{loader.get()});

    // An empty texture only completes: the content stays.
    loader->onImageDelivered(nullptr);
    EXPECT_EQ(loader->getContent(), content);
    // The record was last cleared before the first delivery, so the count of two is one completion
    // for the real texture and one for the empty one.
    EXPECT_EQ(s_completed.size(), 2u);
}

TEST_F(VantleLoader, ACompleteHandlerThatLoadsAgainIsServedAtTheFollowingAdvance)
{
    SmartPtr<ASLoader> loader = makeLoader();
    // Neither picture exists, which does not matter here: missing images complete as well, and the
    // order of events is what is tested.
    s_loadOnComplete = "second.png";
    load(loader.get(), "first.png");
    advance();
    EXPECT_EQ(s_completed.size(), 1u);
    EXPECT_STREQ(loader->getUrl().c_str(), "data/second.png");
    // The listener's load ran in the middle of the delivery. Its request is finished but stays
    // queued, so a listener that keeps loading gets one turn per advance and cannot hold the
    // delivery in a loop.
    EXPECT_EQ(root->getImageRequests().getFinishedCount(), 1);
    advance();
    EXPECT_EQ(s_completed.size(), 2u);
    EXPECT_EQ(root->getImageRequests().getFinishedCount(), 0);
}

TEST_F(VantleLoader, PostedRequestsRunInPlaceOrWaitForTheQueuesEnd)
{
    // The task manager is shared by the whole process, so the test first makes sure that nothing
    // is left in it, since the counts below start from zero.
    brum::TaskManager& tasks = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    ASSERT_EQ(tasks.GetTaskCount(), 0u);
    vantle_test::HostTexture& texture = session.host.images["data/pic.png"];
    SmartPtr<ASLoader> loader = makeLoader();
    {
        ImageRequestQueue queue(session.player);
        // With the flag set, posting runs the request on the calling thread before it returns. The
        // flag is reset at once because the second half needs a task that stays queued.
        tasks.m_RunInPlace = 1;
        queue.post(String("data/pic.png"), loader.get());
        tasks.m_RunInPlace = 0;
        EXPECT_EQ(tasks.GetTaskCount(), 0u);
        EXPECT_EQ(queue.getFinishedCount(), 1);
        EXPECT_FALSE(queue.isBusy());
        // The finished request owns a texture reference until it is delivered.
        EXPECT_EQ(texture.references(), 1);
        queue.deliver();
        EXPECT_EQ(s_completed, std::vector<ASLoader*>{loader.get()});
        EXPECT_EQ(texture.references(), 0);

        // Queued for a worker: the queue's end runs it first, then frees
        // it undelivered.
        queue.post(String("data/pic.png"), loader.get());
        EXPECT_EQ(tasks.GetTaskCount(), 1u);
        // Nothing has run yet, so the request is neither finished nor holding a texture. That
        // changes as the queue goes out of scope at the end of this block.
        EXPECT_EQ(queue.getFinishedCount(), 0);
    }
    EXPECT_EQ(tasks.GetTaskCount(), 0u);
    // Still the one completion from the first half: the request that ran at the queue's end was
    // freed without telling its loader.
    EXPECT_EQ(s_completed.size(), 1u);
    EXPECT_EQ(texture.references(), 0);

    // With nothing of its own outstanding the queue's end still runs every
    // CPU task queued, whoever posted it.
    int foreignRuns = 0;
    {
        ImageRequestQueue idle(session.player);
        auto count = [&foreignRuns] { ++foreignRuns; };
        // The task is put straight into the shared manager and is unknown to the queue, which has
        // posted nothing itself.
        tasks.PushTask(new brum::Task(new brum::task_detail::TRunnable<decltype(count)>(count), true));
        EXPECT_EQ(tasks.GetTaskCount(), 1u);
    }
    EXPECT_EQ(foreignRuns, 1);
    EXPECT_EQ(tasks.GetTaskCount(), 0u);

    // Without a player there is no image source: the request finishes empty.
    {
        ImageRequestQueue orphan(nullptr);
        // The request is run here directly, without the task manager. It finishes with an empty
        // texture, and delivering it still completes the loader, which brings the count to two.
        orphan.run(new ImageRequest(String("data/pic.png"), loader.get(), false));
        orphan.deliver();
        EXPECT_EQ(s_completed.size(), 2u);
        EXPECT_EQ(texture.references(), 0);
    }
}

TEST(FrameLabelTest, LabelsCountFramesFromOneAndCutLongTexts)
{
    vantle_test::ScriptSession session;
    // Longer than the text form can hold. "[FrameLabel 2:" takes 14 characters of the 255 kept, so
    // 241 letters of the name follow and the closing bracket is cut off.
    std::string longName(400, 'n');
    const struct
    {
        int frame;
        std::string name;
        std::string text;
        // The stored frame counts from zero and scripts see one more. For 2147483647 the result is
        // 2147483648, so the addition must not be done in a 32-bit signed integer.
        double scriptFrame;
    } cases[] = {
        {4, "intro", "[FrameLabel 5:intro]", 5},
        {0, "", "[FrameLabel 1:]", 1},
        {2147483647, "end", "[FrameLabel 2147483648:end]", 2147483648.0},
        {1, longName, "[FrameLabel 2:" + longName.substr(0, 255 - 14) , 2},
    };
    for (const auto& c : cases) {
        SmartPtr<ASFrameLabel> label(new ASFrameLabel(session.player, c.frame, String(c.name.c_str())));
        EXPECT_EQ(std::string(label->toString()), c.text) << c.frame;
        ASValue value;
        EXPECT_TRUE(ASObject::readMember(label.get(), String("frame"), &value));
        EXPECT_EQ(value.toNumber(), c.scriptFrame);
        EXPECT_TRUE(ASObject::readMember(label.get(), String("name"), &value));
        // The cut applies to the text form alone; the "name" member gives back all 400 letters.
        EXPECT_EQ(std::string(value.toCStr()), c.name);
        EXPECT_TRUE(label->is(vantle::CLASS_FRAME_LABEL) && label->is(vantle::CLASS_OBJECT));
        // A frame label is a plain script object, so listeners cannot be attached to it.
        EXPECT_FALSE(label->is(vantle::CLASS_EVENT_DISPATCHER));
    }
}
