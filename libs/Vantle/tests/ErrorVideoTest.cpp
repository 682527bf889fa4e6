/*
 * Checks the natives behind the script classes Error and Video by calling them the way scripts do,
 * with argument lists of varying type and length. Objects come from the version-3 engine by
 * package and class name, and the natives are then called on them with the fixture's environment.
 * The results are read back through the C++ objects and, for errors, also through the script's
 * member lookup. The natives are also called on a plain object, which they must leave unchanged.
 */
#include "support/ScriptFixtures.h"

#include "vantle/display/ASVideo.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASError.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/display/VideoStreamInstance.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using vantle::ASError;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

namespace {

using Args = std::vector<ASValue>;

// A version-3 session that calls natives as scripts do.
struct VantleErrorVideo : ::testing::Test
{
    VantleErrorVideo()
        : env(session.player.get())
    {
        // Set before any test body asks for the version-3 engine through make.
        session.player->setAS3(true);
    }

    SmartPtr<ASObject> make(const char* package, const char* name)
    {
        return SmartPtr<ASObject>(session.player->getAS3Engine().createObject(String(package), String(name)));
    }

    vantle_test::ScriptSession session;
    vantle::ASEnvironment env;
};

} // namespace

TEST_F(VantleErrorVideo, AnErrorKeepsOnlyAStringMessageAndReadsItBackAfterAWrite)
{
    SmartPtr<ASObject> plain(new ASObject(session.player));
    // Longer than the text form can show: after the 8 characters of "[Error] " only 127 - 8 = 119
    // of the 300 remain, while the stored message keeps them all.
    const std::string longText(300, 'm');
    const struct
    {
        Args args;
        std::string message;
        std::string text;
    } cases[] = {
        {{stringValue(String("boom"))}, "boom", "[Error] boom"},
        {{numberValue(5)}, "", "[Error] "},
        {{}, "", "[Error] "},
        {{objectValue(plain.get())}, "", "[Error] "},
        {{stringValue(String("a")), stringValue(String("b"))}, "a", "[Error] a"},
        // The text form is cut to its buffer.
        {{stringValue(String(longText.c_str()))}, longText, "[Error] " + longText.substr(0, 127 - 8)},
    };
    for (const auto& c : cases) {
        SmartPtr<ASObject> made = make("", "Error");
        // The cast below relies on this check, so a failure has to end the test here.
        ASSERT_TRUE(made && made->is(vantle::CLASS_ERROR));
        auto* error = static_cast<ASError*>(made.get());
        vantle_test::callNative(env, ASError::init, error, c.args);
        EXPECT_EQ(std::string(error->getMessage().c_str()), c.message);
        EXPECT_EQ(std::string(error->toString()), c.text);
        ASValue message;
        EXPECT_TRUE(ASObject::readMember(error, String("message"), &message));
        EXPECT_EQ(std::string(message.toCStr()), c.message);
    }

    // A script's write goes to the member table; "message" still reads the
    // message.
    SmartPtr<ASObject> made = make("", "Error");
    vantle_test::callNative(env, ASError::init, made.get(), {stringValue(String("boom"))});
    made->setMember(String("message"), stringValue(String("other")));
    ASValue value;
    EXPECT_TRUE(ASObject::readMember(made.get(), String("message"), &value));
    EXPECT_STREQ(value.toCStr(), "boom");
    // Both values exist side by side: readMember asks the error first, while getOwnMember looks
    // into the member table that the write changed.
    EXPECT_TRUE(made->getOwnMember(String("message"), &value));
    EXPECT_STREQ(value.toCStr(), "other");

    // Another receiver is left alone.
    vantle_test::callNative(env, ASError::init, plain.get(), {stringValue(String("boom"))});
    EXPECT_FALSE(plain->getOwnMember(String("message"), &value));
}

TEST_F(VantleErrorVideo, AVideoTakesItsSizeAndHoldsOneNetStream)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes keep 16 bits: 70000 becomes 70000 - 65536 = 4464 and -1 becomes 65535. NaN gives 0,
    // 1e300 gives 65535, text is converted to its number, and a missing argument falls back to 320
    // or 240.
    const struct
    {
        Args args;
        int width;
        int height;
    } sizes[] = {
        {{}, 320, 240},
        {{numberValue(100)}, 100, 240},
        {{numberValue(70000)}, 4464, 240},
        {{numberValue(100), numberValue(70000)}, 100, 4464},
        {{numberValue(-1), numberValue(nan)}, 65535, 0},
        {{stringValue(String("50")), numberValue(1e300)}, 50, 65535},
    };
    for (const auto& c : sizes) {
        SmartPtr<ASObject> made = make("flash.media", "Video");
        ASSERT_TRUE(made && made->is(vantle::CLASS_VIDEO_STREAM_INSTANCE));
        auto* video = static_cast<vantle::VideoStreamInstance*>(made.get());
        // A fresh video is 1 wide, so the widths checked after init, the default included, come
        // from init itself.
        EXPECT_EQ(video->getPictureWidth(), 1);
        vantle_test::callNative(env, vantle::ASVideo::init, video, c.args);
        EXPECT_EQ(video->getPictureWidth(), c.width) << c.width;
        EXPECT_EQ(video->getPictureHeight(), c.height) << c.height;
    }

    SmartPtr<ASObject> made = make("flash.media", "Video");
    auto* video = static_cast<vantle::VideoStreamInstance*>(made.get());
    for (int kind : {vantle::CLASS_VIDEO_STREAM_INSTANCE, vantle::CLASS_CHARACTER, vantle::CLASS_EVENT_DISPATCHER,
             vantle::CLASS_OBJECT})
        EXPECT_TRUE(video->is(kind)) << kind;
    EXPECT_EQ(video->getClass(),
        session.player->getAS3Engine().findClass(String("flash.media"), String("Video"), false));

    SmartPtr<vantle::ASNetStream> stream(new vantle::ASNetStream(session.player));
    // The baseline count. Comparing with it shows just the reference the video adds or gives up,
    // since the argument lists that carry the stream are temporaries, gone after each call.
    const int alone = stream->getRefCount();
    vantle_test::callNative(env, vantle::ASVideo::attachNetStream, video, {objectValue(stream.get())});
    EXPECT_EQ(video->getStream(), stream.get());
    EXPECT_EQ(stream->getRefCount(), alone + 1);
    // The same stream again is held once.
    vantle_test::callNative(env, vantle::ASVideo::attachNetStream, video, {objectValue(stream.get())});
    EXPECT_EQ(stream->getRefCount(), alone + 1);

    SmartPtr<ASObject> plain(new ASObject(session.player));
    // Undefined, null, a number, an object of another class and no argument at all each mean
    // detach.
    const Args detaching[] = {{ASValue()}, {objectValue(nullptr)}, {numberValue(5)}, {objectValue(plain.get())}, {}};
    for (const auto& args : detaching) {
        // Attached anew for each case, otherwise the later ones would start with no stream to
        // release.
        vantle_test::callNative(env, vantle::ASVideo::attachNetStream, video, {objectValue(stream.get())});
        vantle_test::callNative(env, vantle::ASVideo::attachNetStream, video, args);
        EXPECT_EQ(video->getStream(), nullptr);
        EXPECT_EQ(stream->getRefCount(), alone);
    }

    // Other receivers are left alone.
    vantle_test::callNative(env, vantle::ASVideo::init, plain.get(), {numberValue(1)});
    // A receiver that is no video must not take a reference, which the unchanged count shows.
    vantle_test::callNative(env, vantle::ASVideo::attachNetStream, plain.get(), {objectValue(stream.get())});
    EXPECT_EQ(stream->getRefCount(), alone);
}
