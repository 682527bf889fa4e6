#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingFunction.h"
#include "support/RecordingSoundHandler.h"
#include "support/ScriptFixtures.h"
#include "support/SoundButtonTags.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASSound.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/as_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sound_selection_test {

using vantle::ASObject;
using vantle::ASSound;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::boolValue;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;
using Calls = std::vector<std::string>;

// A version-8 movie exporting the sound "beep" and the sprite "Panel", played
// by a root of a player whose folder is "data/", with a recording sound
// handler installed before the movie is read (so "beep" has handle 100).
// The top clip holds "menu", which holds "button1"; the environment targets
// the top clip, as a frame script's does.
class SoundStage : public ::testing::Test
{
protected:
    static vantle_test::Bytes movie()
    {
        vantle_test::BitWriter sprite;
        vantle_test::writeShowFrame(sprite);
        vantle_test::writeTag(sprite, 0, {});
        vantle_test::BitWriter out;
        vantle_test::writeMovieHeader(out, 400 * 20, 300 * 20, 0x1800, 1);
        vantle_test::writeDefineSound(out, vantle_test::SoundRecord{1, 3, 3, true, false, 2, {1, 2, 3, 4}});
        vantle_test::writeDefineSprite(out, 2, 1, sprite.bytes());
        vantle_test::writeExportAssets(out, {{1, "beep"}, {2, "Panel"}});
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        return vantle_test::movieFile(out.bytes(), false, 8);
    }

    SoundStage()
    {
        session.player->setWorkdir("data/");
        root = session.loadRoot(movie(), "data/movie.swf");
        top = static_cast<vantle::SpriteInstance*>(root->getRootMovie());
        menu = top->createEmptyMovieClip(String("menu"), 1);
        button = menu->createEmptyMovieClip(String("button1"), 1);
        env.setTarget(top);
        handler->calls.clear();
    }
    ~SoundStage() override
    {
        env.setTarget(nullptr);
        top->clearDisplayList();
    }

    ASValue call(vantle::NativeFunction native, ASObject* self, std::vector<ASValue> args = {})
    {
        return vantle_test::callNative(env, native, self, args);
    }
    // new Sound(args...) from the top clip's script.
    SmartPtr<ASSound> newSound(std::vector<ASValue> args = {})
    {
        ASValue made = call(ASSound::ctor, nullptr, std::move(args));
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_SOUND));
        return SmartPtr<ASSound>(static_cast<ASSound*>(made.toObject()));
    }
    // Reads a member as a script does (properties run their getter).
    ASValue member(ASObject* object, const char* name)
    {
        ASValue value;
        object->getMember(-1, String(name), &value);
        if (!value.isProperty())
            return value;
        ASValue read;
        value.callGetter(&read);
        return read;
    }
    Calls takeCalls()
    {
        Calls calls;
        calls.swap(handler->calls);
        return calls;
    }
    std::vector<std::string> takeErrors()
    {
        std::vector<std::string> errors = session.host.errors();
        session.host.lines.clear();
        return errors;
    }

    std::unique_ptr<vantle_test::RecordingSoundHandler> handler{new vantle_test::RecordingSoundHandler()};
    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root;
    SmartPtr<vantle::SpriteInstance> top;
    SmartPtr<vantle::SpriteInstance> menu;
    SmartPtr<vantle::SpriteInstance> button;
    vantle::ASEnvironment env{session.player.get()};
};

TEST_F(SoundStage, ConstructorHoldsADisplayTargetAndHidesItsMembers)
{
    SmartPtr<ASSound> plain = newSound();
    EXPECT_EQ(plain->getSoundHandle(), -1);
    EXPECT_FALSE(plain->ownsSound());
    EXPECT_EQ(plain->getTarget(), nullptr);
    for (const char* name : {"attachSound", "start", "stop", "setVolume", "loadSound"})
        EXPECT_TRUE(member(plain.get(), name).isFunction()) << name;
    ASValue position;
    ASSERT_TRUE(plain->getOwnMember(String("position"), &position));
    EXPECT_TRUE(position.isProperty());
    for (const char* name : {"getVolume", "duration", "onSoundComplete"})
        EXPECT_FALSE(plain->getMember(-1, String(name), nullptr)) << name;
    vantle::array<ASValue> keys;
    plain->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);

    // A path from the calling clip or a display object is held; anything
    // else leaves the sound without a target.
    SmartPtr<ASObject> object(new ASObject(session.player.get()));
    const struct
    {
        ASValue target;
        vantle::Character* held;
    } cases[] = {
        {stringValue(String("menu.button1")), button.get()},
        {objectValue(menu.get()), menu.get()},
        {stringValue(String("nothing")), nullptr},
        {objectValue(object.get()), nullptr},
        {numberValue(3), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newSound({c.target})->getTarget(), c.held) << vantle_test::text(c.target);
}

TEST_F(SoundStage, AttachSoundFindsExportedSoundsFromTheTargetOrTheCallingClip)
{
    // From the target up its parents' movies, or from the calling clip.
    SmartPtr<ASSound> targeted = newSound({objectValue(button.get())});
    call(ASSound::attach, targeted.get(), {stringValue(String("beep"))});
    EXPECT_EQ(targeted->getSoundHandle(), 100);
    SmartPtr<ASSound> untargeted = newSound();
    call(ASSound::attach, untargeted.get(), {stringValue(String("BEEP"))});
    EXPECT_EQ(untargeted->getSoundHandle(), 100);
    EXPECT_FALSE(untargeted->ownsSound());

    // A dead target gives way to the calling clip.
    SmartPtr<ASSound> orphan = newSound({objectValue(button.get())});
    session.player->unregisterObject(button.get());
    menu->clearDisplayList();
    button = nullptr;
    ASSERT_EQ(orphan->getTarget(), nullptr);
    call(ASSound::attach, orphan.get(), {stringValue(String("beep"))});
    EXPECT_EQ(orphan->getSoundHandle(), 100);

    // Misses keep the sound: silently for a missing name, with a message for
    // an export that is no sound.
    const struct
    {
        std::vector<ASValue> args;
        std::vector<std::string> errors;
    } cases[] = {
        {{}, {"attach sound needs one argument\n"}},
        {{stringValue(String("missing"))}, {}},
        {{numberValue(1)}, {}},
        {{stringValue(String("Panel"))}, {"sound sample is NULL\n"}},
    };
    takeErrors();
    for (const auto& c : cases) {
        call(ASSound::attach, untargeted.get(), c.args);
        EXPECT_EQ(untargeted->getSoundHandle(), 100);
        EXPECT_EQ(takeErrors(), c.errors);
    }
    // Nothing went to the handler, and without one attaching works the same.
    EXPECT_EQ(takeCalls(), Calls{});
    handler.reset();
    SmartPtr<ASSound> silent = newSound();
    call(ASSound::attach, silent.get(), {stringValue(String("beep"))});
    EXPECT_EQ(silent->getSoundHandle(), 100);
}

TEST_F(SoundStage, PlaybackCallsReachTheHandlerWithTheirArguments)
{
    SmartPtr<ASSound> sound = newSound();
    call(ASSound::attach, sound.get(), {stringValue(String("beep"))});
    const struct
    {
        vantle::NativeFunction method;
        std::vector<ASValue> args;
        Calls calls;
    } cases[] = {
        {ASSound::start, {numberValue(0), numberValue(3)}, {"play 100 3"}},
        {ASSound::start, {numberValue(5)}, {"play 100 0"}},
        {ASSound::start, {}, {"play 100 0"}},
        {ASSound::stop, {stringValue(String("other"))}, {"stop 100"}},
        {ASSound::volume, {numberValue(0)}, {"volume 100 0"}},
        {ASSound::volume, {numberValue(100)}, {"volume 100 100"}},
        {ASSound::volume, {numberValue(-1)}, {}},
        {ASSound::volume, {numberValue(101)}, {}},
        {ASSound::volume, {}, {}},
    };
    for (const auto& c : cases) {
        call(c.method, sound.get(), c.args);
        EXPECT_EQ(takeCalls(), c.calls) << (c.calls.empty() ? "ignored" : c.calls[0]);
    }
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"set volume of sound needs one argument\n"});

    handler->position = 250;
    EXPECT_EQ(member(sound.get(), "position").toNumber(), 250);
    EXPECT_EQ(takeCalls(), Calls{"position 100"});

    // Another object as this: nothing happens.
    SmartPtr<ASObject> other(new ASObject(session.player.get()));
    for (auto method : {ASSound::start, ASSound::stop, ASSound::volume, ASSound::attach, ASSound::load})
        call(method, other.get(), {stringValue(String("beep")), numberValue(1)});
    EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(SoundStage, LoadedSoundsStayInsideTheFolderAndAreDeletedWhenReplaced)
{
    handler->loadable = {{"data/music.ogg", 7}, {"data/sfx/hit.ogg", 8}};
    SmartPtr<ASSound> sound = newSound();
    const ASValue no = boolValue(false);

    // One argument is not enough.
    call(ASSound::load, sound.get(), {stringValue(String("music.ogg"))});
    EXPECT_EQ(takeCalls(), Calls{});

    call(ASSound::load, sound.get(), {stringValue(String("music.ogg")), no});
    EXPECT_EQ(takeCalls(), Calls{"load data/music.ogg"});
    EXPECT_EQ(sound->getSoundHandle(), 7);
    EXPECT_TRUE(sound->ownsSound());

    // A file that gives no sound, or a name that leaves the folder, keeps
    // the loaded one; refused names never reach the handler.
    call(ASSound::load, sound.get(), {stringValue(String("none.ogg")), no});
    EXPECT_EQ(takeCalls(), Calls{"load data/none.ogg"});
    takeErrors();
    for (const char* name : {"../music.ogg", "/data/music.ogg", "sfx/../../music.ogg", "C:/music.ogg"}) {
        call(ASSound::load, sound.get(), {stringValue(String(name)), no});
        EXPECT_EQ(takeCalls(), Calls{}) << name;
        EXPECT_EQ(takeErrors(), std::vector<std::string>{std::string("error: refused file name '") + name + "'\n"});
    }
    EXPECT_EQ(sound->getSoundHandle(), 7);
    EXPECT_TRUE(sound->ownsSound());

    // A new loaded sound replaces the old one, which is deleted.
    call(ASSound::load, sound.get(), {stringValue(String("sfx/hit.ogg")), no});
    EXPECT_EQ(takeCalls(), (Calls{"load data/sfx/hit.ogg", "delete 7"}));
    EXPECT_EQ(sound->getSoundHandle(), 8);

    // Attaching a symbol deletes the loaded sound too, and the symbol's
    // sound is never the object's to delete.
    call(ASSound::attach, sound.get(), {stringValue(String("beep"))});
    EXPECT_EQ(takeCalls(), Calls{"delete 8"});
    EXPECT_EQ(sound->getSoundHandle(), 100);
    EXPECT_FALSE(sound->ownsSound());
    session.player->unregisterObject(sound.get());
    sound = nullptr;
    EXPECT_EQ(takeCalls(), Calls{});

    // A sound that still owns a loaded one deletes it as it goes.
    SmartPtr<ASSound> loaded = newSound();
    call(ASSound::load, loaded.get(), {stringValue(String("music.ogg")), no});
    takeCalls();
    session.player->unregisterObject(loaded.get());
    loaded = nullptr;
    EXPECT_EQ(takeCalls(), Calls{"delete 7"});
}

TEST_F(SoundStage, WithoutAUsableHandlerOnlyLookupsAndMessagesHappen)
{
    handler->loadable = {{"data/music.ogg", 7}};
    handler->usable = false;
    SmartPtr<ASSound> sound = newSound();
    call(ASSound::attach, sound.get(), {stringValue(String("beep"))});
    call(ASSound::start, sound.get(), {numberValue(0), numberValue(2)});
    call(ASSound::stop, sound.get());
    call(ASSound::volume, sound.get(), {numberValue(50)});
    call(ASSound::load, sound.get(), {stringValue(String("music.ogg")), boolValue(true)});
    EXPECT_TRUE(member(sound.get(), "position").isUndefined());
    EXPECT_EQ(takeCalls(), Calls{});
    EXPECT_EQ(sound->getSoundHandle(), 100);
    call(ASSound::volume, sound.get());
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"set volume of sound needs one argument\n"});
}

TEST_F(SoundStage, SelectionSendsTheSetFocusEventToDisplayObjectsOnly)
{
    SmartPtr<ASObject> selection(vantle::createSelectionObject(session.player.get()));
    EXPECT_TRUE(selection->is(vantle::CLASS_SELECTION));
    EXPECT_TRUE(member(selection.get(), "setFocus").isFunction());
    vantle::array<ASValue> keys;
    selection->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);

    std::vector<std::string> heard;
    button->setMember(String("onSetFocus"),
        objectValue(new vantle_test::RecordingFunction(session.player.get(), heard, "button1")));
    SmartPtr<ASObject> object(new ASObject(session.player.get()));
    const struct
    {
        std::vector<ASValue> args;
        bool result;
        std::size_t heard;
    } cases[] = {
        {{stringValue(String("menu.button1"))}, true, 1},
        {{objectValue(button.get())}, true, 1},
        // A clip without the handler still takes the event.
        {{stringValue(String("menu"))}, true, 0},
        {{stringValue(String("nothing"))}, false, 0},
        {{objectValue(object.get())}, false, 0},
        {{}, false, 0},
    };
    for (const auto& c : cases) {
        ASValue result = call(vantle::as_selection_setfocus, selection.get(), c.args);
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.result) << (c.args.empty() ? "()" : vantle_test::text(c.args[0]));
        EXPECT_EQ(vantle_test::takeLines(heard).size(), c.heard);
    }

    // Another this-object: nothing at all.
    EXPECT_TRUE(call(vantle::as_selection_setfocus, object.get(), {objectValue(button.get())}).isUndefined());
    EXPECT_TRUE(heard.empty());

    // A version-3 player sends no script handler the event, and still
    // answers true.
    session.player->setAS3(true);
    EXPECT_TRUE(call(vantle::as_selection_setfocus, selection.get(), {objectValue(button.get())}).toBool());
    EXPECT_TRUE(heard.empty());
    session.player->setAS3(false);
}

} // namespace sound_selection_test
