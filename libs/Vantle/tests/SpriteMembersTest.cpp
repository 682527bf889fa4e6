// A movie clip seen as an object: its members by number and by name, its
// drawing with reflection, the enabled and mouse rules, the host's variable
// access, the forwarders to the root and the collector's hooks.

#include "support/DisplayFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/display/ASGraphics.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/render/RenderState.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/display/ASBitmapFilter.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using vantle::ASArray;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Character;
using vantle::Root;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::BitWriter;
using vantle_test::CallLog;
using vantle_test::MovieSession;
using vantle_test::numberValue;
using vantle_test::objectValue;

namespace {

// A 12-frame 800 x 480 movie labelled "one" at frame 1 and "eleven" at
// frame 11, loaded into a root.
class LabelledMovie
{
public:
    LabelledMovie()
    {
        BitWriter out;
        // Sizes go into the header in twips, twenty to the pixel, so this is the 800 x 480 stage
        // that the viewport test scales against.
        vantle_test::writeMovieHeader(out, 800 * 20, 480 * 20, 0x1800, 12);
        for (int frame = 0; frame < 12; ++frame) {
            if (frame == 1)
                vantle_test::writeFrameLabel(out, "one");
            else if (frame == 11)
                vantle_test::writeFrameLabel(out, "eleven");
            else
                vantle_test::writeShowFrame(out);
        }
        vantle_test::writeTag(out, 0, {});
        root = session.loadRoot(vantle_test::movieFile(out.bytes(), false, 8));
        // The pointer is borrowed from the root, which the fixture holds for as long as the test
        // uses the clip.
        clip = static_cast<SpriteInstance*>(root->getRootMovie());
    }

    // Makes a sprite with no definition and puts it into its owner's display list at the same
    // depth it was built with. Without a parent argument the owner is the movie's top clip. The
    // list and the returned pointer both hold the sprite, so a test may drop the result and still
    // find the child by name.
    SmartPtr<SpriteInstance> child(const char* name, int depth, SpriteInstance* parent = nullptr)
    {
        SpriteInstance* owner = parent ? parent : clip;
        SmartPtr<SpriteInstance> made(new SpriteInstance(session.player, nullptr, nullptr, owner, depth));
        made->setName(String(name));
        owner->getDisplayList().addDisplayObject(made, depth, true, nullptr, nullptr, nullptr, 0, 0);
        return made;
    }

    // Members are destroyed in reverse order, so the session and its player outlive the root
    // declared after them.
    MovieSession session;
    SmartPtr<Root> root;
    SpriteInstance* clip = nullptr;
};

// Gives a member as its type name, a space and its text, such as "number 12", so one string
// comparison checks both kind and value. A member the object does not answer reads "<declined>",
// which differs from a member that is there but null, read as "null null".
std::string read(ASObject* object, int member)
{
    ASValue value;
    if (!object->getStandardMember(member, &value))
        return "<declined>";
    String buffer;
    return std::string(value.typeOf()) + " " + value.convertToString(buffer).c_str();
}

TEST(SpriteMembersTest, FrameCountersLabelsAndFieldOfView)
{
    LabelledMovie movie;
    SpriteInstance* clip = movie.clip;
    struct Case
    {
        int frame;
        int member;
        const char* expected;
    };
    // Frames are 0-based for gotoFrame() but 1-based when script reads them, so frame 5 reads 6.
    // The label cases look ahead: frame 0 already reads "one" and frame 5 already "eleven", so the
    // member is not simply the last label passed.
    const Case cases[] = {
        {0, vantle::M_CURRENTFRAME, "number 1"},
        {0, vantle::M_TOTALFRAMES, "number 12"},
        {0, vantle::M_FRAMESLOADED, "number 12"},
        {0, vantle::M_ENABLED, "boolean true"},
        {0, vantle::M_CURRENT_LABEL, "string one"},
        {1, vantle::M_CURRENT_LABEL, "string one"},
        {5, vantle::M_CURRENTFRAME, "number 6"},
        {5, vantle::M_CURRENT_LABEL, "string eleven"},
        {11, vantle::M_CURRENT_LABEL, "string eleven"},
        {0, vantle::M_FOV, "number 55"},
        {0, vantle::M_FILTERS, "null null"},
    };
    for (const Case& c : cases) {
        clip->gotoFrame(c.frame);
        EXPECT_EQ(read(clip, c.member), c.expected) << c.frame << " member " << c.member;
    }
    ASValue labels;
    ASSERT_TRUE(clip->getStandardMember(vantle::M_CURRENT_LABELS, &labels));
    ASSERT_TRUE(labels.toObject() && labels.toObject()->is(vantle::CLASS_ARRAY));
    EXPECT_EQ(static_cast<ASArray*>(labels.toObject())->size(), 2);

    // A clip without labels reads null; one without a root a zero field of
    // view.
    SmartPtr<SpriteInstance> bare = movie.child("bare", 3);
    EXPECT_EQ(read(bare, vantle::M_CURRENT_LABEL), "null null");
    // The child was built with a null definition, so there are no frames to count.
    EXPECT_EQ(read(bare, vantle::M_TOTALFRAMES), "number 0");

    // "_fov" writes go to the root, within (0, 180).
    clip->setStandardMember(vantle::M_FOV, numberValue(70));
    // Both ends of the range are tried after the 70. Had either been accepted it would have
    // overwritten the 70 that the root is asked for below.
    clip->setStandardMember(vantle::M_FOV, numberValue(0));
    clip->setStandardMember(vantle::M_FOV, numberValue(180));
    EXPECT_FLOAT_EQ(movie.root->getFieldOfView(), 70.0f);
}

TEST(SpriteMembersTest, TransformFiltersAndReflectionWrites)
{
    LabelledMovie movie;
    SpriteInstance* clip = movie.clip;
    vantle::Player* player = movie.session.player.get();

    // Reading "transform" refreshes the clip's own transform object.
    clip->setStandardMember(vantle::M_X, numberValue(4));
    ASValue value;
    // The position was changed just before this read, so the matrix found inside the object shows
    // whether the read refreshed it. The object itself must be the one the clip already owns, not
    // a new one for each read.
    ASSERT_TRUE(clip->getStandardMember(vantle::M_TRANSFORM, &value));
    ASSERT_EQ(value.toObject(), clip->getTransformObject());
    ASSERT_TRUE(clip->getTransformObject()->getMember(String("matrix"), &value));
    ASSERT_TRUE(value.toObject() && value.toObject()->is(vantle::CLASS_MATRIX));
    EXPECT_FLOAT_EQ(static_cast<vantle::ASMatrix*>(value.toObject())->m_matrix.m[0][2], 4.0f);

    // Writing one copies its matrix, colour transform and 3D values.
    vantle::Matrix moved;
    // Column 2 of the matrix holds the translation, x in row 0 and y in row 1. The two values
    // differ so that swapped axes would show up.
    moved.m[0][2] = 7.0f;
    moved.m[1][2] = 8.0f;
    vantle::CxForm faded;
    faded.m[3][0] = 0.5f;
    // The transform is made without a target. After the write the clip's own transform object must
    // still point at the clip, which the getTarget() check below confirms.
    SmartPtr<vantle::ASTransform> given(new vantle::ASTransform(player, nullptr));
    given->setMember(String("matrix"), objectValue(new vantle::ASMatrix(player, &moved)));
    given->setMember(String("colorTransform"), objectValue(new vantle::ASColorTransform(player, &faded)));
    given->setMember(String("_z"), numberValue(3));
    EXPECT_TRUE(clip->setStandardMember(vantle::M_TRANSFORM, objectValue(given)));
    EXPECT_FLOAT_EQ(clip->getMatrix().m[0][2], 7.0f);
    EXPECT_FLOAT_EQ(clip->getMatrix().m[1][2], 8.0f);
    EXPECT_FLOAT_EQ(clip->getCxForm().m[3][0], 0.5f);
    // The extras can be missing on a clip, so this stops the test before the lines below follow
    // the pointer.
    ASSERT_NE(clip->findExtras(), nullptr);
    EXPECT_TRUE(clip->findExtras()->has3D);
    EXPECT_FLOAT_EQ(clip->findExtras()->values3D[vantle::CharacterExtras::Z], 3.0f);
    EXPECT_EQ(clip->getTransformObject()->getTarget(), clip);
    // Other kinds are ignored but handled.
    EXPECT_TRUE(clip->setStandardMember(vantle::M_TRANSFORM, numberValue(1)));
    EXPECT_FLOAT_EQ(clip->getMatrix().m[0][2], 7.0f);

    // Filters: the filter objects of an array, in order.
    vantle::FilterRecord glow;
    glow.type = 2;
    vantle::FilterRecord shadow;
    shadow.type = 0;
    SmartPtr<ASArray> filters(ASArray::create(player));
    filters->pushBack(objectValue(new vantle::ASBitmapFilter(player, glow)));
    // A plain object between two filters: it has to be skipped without ending the copy, so three
    // entries give two filter records, types 2 and 0.
    filters->pushBack(objectValue(new ASObject(player)));
    filters->pushBack(objectValue(new vantle::ASBitmapFilter(player, shadow)));
    EXPECT_TRUE(clip->setStandardMember(vantle::M_FILTERS, objectValue(filters)));
    ASSERT_EQ(clip->getEffect().filters.size(), 2);
    EXPECT_EQ(clip->getEffect().filters[0].type, 2u);
    EXPECT_EQ(clip->getEffect().filters[1].type, 0u);
    // A number is reported as handled but changes nothing: the member still reads back the array
    // written before it.
    EXPECT_TRUE(clip->setStandardMember(vantle::M_FILTERS, numberValue(1)));
    ASSERT_TRUE(clip->getStandardMember(vantle::M_FILTERS, &value));
    EXPECT_EQ(value.toObject(), filters.get());

    // The reflection members switch reflection on and report not handled,
    // so a write by name also keeps the value as a member.
    clip->setMember(String("_reflectionAlpha"), numberValue(0.5));
    // Each switch has its own flag: entry 1 is turned on by the reflection members and entry 0 by
    // the camera distance sort.
    EXPECT_TRUE(clip->findExtras()->flags3D[1]);
    ASSERT_TRUE(clip->getMember(String("_reflectionAlpha"), &value));
    EXPECT_EQ(value.toNumber(), 0.5);
    // False tells the write by name to go on and store the value as an ordinary member, which is
    // how the 0.5 above could be read back.
    EXPECT_FALSE(clip->setStandardMember(vantle::M_REFLECTION_DISTANCE, numberValue(10)));
    EXPECT_FALSE(clip->setStandardMember(vantle::M_CAMERA_DISTANCE_SORT, vantle_test::boolValue(true)));
    EXPECT_TRUE(clip->findExtras()->flags3D[0]);
}

TEST(SpriteMembersTest, ChildrenHideMembersAndMethods)
{
    LabelledMovie movie;
    SpriteInstance* clip = movie.clip;
    ASValue value;
    ASSERT_TRUE(clip->getMember(String("stop"), &value));
    EXPECT_TRUE(value.isFunction());
    SmartPtr<SpriteInstance> stop = movie.child("Stop", 1);
    // Now a method, a plain member and a child compete for one name. The child wins, and it is
    // found without regard to case, since "STOP" reaches the clip named "Stop".
    clip->setMember(String("stop"), numberValue(1));
    ASSERT_TRUE(clip->getMember(String("STOP"), &value));
    EXPECT_EQ(value.toObject(), stop.get());
    ASSERT_TRUE(clip->getMember(String("gotoAndPlay"), &value));
    EXPECT_TRUE(value.isFunction());
    EXPECT_FALSE(clip->getMember(String("noSuchThing"), &value));

    // Enumeration: members first, then named children.
    vantle::array<ASValue> keys;
    clip->enumerateKeys(keys);
    std::vector<std::string> names;
    String buffer;
    for (std::int32_t i = 0; i < keys.size(); ++i)
        names.push_back(keys[i].convertToString(buffer).c_str());
    // The checks below use back() and end() - 1, neither of which is valid on an empty vector.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Stop");
    // The search leaves out the last entry, the child, and compares case exactly, so it can only
    // succeed on the member "stop" set above. Both the member and the child that hides it are
    // listed.
    EXPECT_NE(std::find(names.begin(), names.end() - 1, "stop"), names.end() - 1);

    testing::internal::CaptureStdout();
    String indent;
    clip->dump(indent);
    std::string dumped = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The address after "0x" changes between runs and is left out.
    EXPECT_EQ(dumped.rfind("  *** movieclip 0x", 0), 0u) << dumped;
    // The dump indents through the caller's string and has to give it back as it found it, or
    // later output would drift to the right.
    EXPECT_EQ(indent.length(), 0);
}

// A character that records, for each draw, its world translation y, y
// scale and alpha multiplier.
class DrawProbe : public Character
{
public:
    // The log is borrowed, not owned, and must still exist whenever the probe is drawn.
    DrawProbe(vantle::Player* player, Character* parent, std::vector<std::string>* log)
        : Character(player, parent, 9)
        , m_log(log)
    {
    }
    void display() override
    {
        // World values are read rather than the probe's own, so a change that the parent makes to
        // itself while drawing its reflection is visible here.
        const vantle::Matrix& m = getWorldMatrix();
        const vantle::CxForm& c = getWorldCxForm();
        m_log->push_back("draw ty " + CallLogNumber(m.m[1][2]) + " sy " + CallLogNumber(m.m[1][1]) + " a "
            + CallLogNumber(c.m[3][0]));
    }
    static std::string CallLogNumber(double v) { return vantle_test::RecordingRenderHandler::number(v); }

private:
    std::vector<std::string>* m_log;
};

TEST(SpriteMembersTest, DisplayDrawsTheReflectionMirroredAndFaded)
{
    LabelledMovie movie;
    CallLog log;
    // The handler writes to the same log as the probe, which puts its "flush" in order between the
    // two draws.
    vantle_test::RecordingRenderHandler handler(log);
    SmartPtr<SpriteInstance> clip = movie.child("clip", 1);
    SmartPtr<DrawProbe> probe(new DrawProbe(movie.session.player, clip, &log));
    clip->getDisplayList().addDisplayObject(probe, 1, true, nullptr, nullptr, nullptr, 0, 0);
    vantle::Matrix at;
    at.m[1][2] = 5.0f;
    clip->setMatrix(at);

    // Not advanced yet: the first draw advances it.
    EXPECT_FALSE(clip->hasAdvancedOnce());
    clip->display();
    EXPECT_TRUE(clip->hasAdvancedOnce());
    EXPECT_EQ(log, (CallLog{"draw ty 5 sy 1 a 1"}));

    log.clear();
    clip->setStandardMember(vantle::M_REFLECTION_DISTANCE, numberValue(10));
    clip->setStandardMember(vantle::M_REFLECTION_ALPHA, numberValue(0.25));
    clip->display();
    // The second pass is the mirrored one: y scale -1, alpha 0.25, and a y of 25, which equals 5 +
    // 2 * 10 for the distance of 10. The flush comes between the passes.
    EXPECT_EQ(log, (CallLog{"draw ty 5 sy 1 a 1", "flush", "draw ty 25 sy -1 a 0.25"}));
    // The mirroring must not stay behind in the clip's own matrix and colour transform, or the
    // next draw would start from the reflected state.
    EXPECT_FLOAT_EQ(clip->getMatrix().m[1][2], 5.0f);
    EXPECT_FLOAT_EQ(clip->getMatrix().m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(clip->getCxForm().m[3][0], 1.0f);

    // Invisible, or shown by a scene node: nothing.
    log.clear();
    clip->setVisible(false);
    clip->display();
    // Visibility is restored first, so that the next draw is held back by the scene node alone.
    clip->setVisible(true);
    // The test needs only a pointer that is not null, so the address of the log stands in for a
    // node. It is cleared again below, before the clip is destroyed.
    clip->getExtras()->sceneNode = reinterpret_cast<vantle::SceneNode*>(&log);
    clip->display();
    clip->getExtras()->sceneNode = nullptr;
    EXPECT_TRUE(log.empty());
}

TEST(SpriteMembersTest, EnabledAndMouseTargets)
{
    LabelledMovie movie;
    SmartPtr<SpriteInstance> panel = movie.child("panel", 1);
    struct Case
    {
        const char* name;
        bool mouseEnabled;
        bool parentEnabled;
        bool wants;
    };
    // A name starting with a lower-case "btn" is enough to want the mouse, while "BtnOk" needs the
    // mouse flag. A disabled parent overrules both, as the last row shows.
    const Case cases[] = {
        {"btnOk", false, true, true},
        {"BtnOk", false, true, false},
        {"BtnOk", true, true, true},
        {"plain", false, true, false},
        {"btnOk", true, false, false},
    };
    int depth = 1;
    for (const Case& c : cases) {
        SmartPtr<SpriteInstance> button = movie.child(c.name, depth++, panel);
        button->setMouseEnabled(c.mouseEnabled);
        // The panel is set anew for each row because its state carries over. The button's own flag
        // is not touched, so isEnabled() here reports what it takes from its parent.
        panel->setStandardMember(vantle::M_ENABLED, vantle_test::boolValue(c.parentEnabled));
        EXPECT_EQ(button->isEnabled(), c.parentEnabled) << c.name;
        EXPECT_EQ(button->wantsMouseEvents(), c.wants) << c.name << " " << c.mouseEnabled;
    }

    // A dead parent counts as none.
    SmartPtr<SpriteInstance> orphan;
    {
        SmartPtr<SpriteInstance> gone(new SpriteInstance(movie.session.player, nullptr, nullptr, nullptr, 1));
        gone->setStandardMember(vantle::M_ENABLED, vantle_test::boolValue(false));
        orphan = new SpriteInstance(movie.session.player, nullptr, nullptr, gone, 1);
        EXPECT_FALSE(orphan->isEnabled());
        // The player must let go of the parent too, so that leaving the block destroys it. The
        // orphan's link does not keep it alive, which is why the answer changes from false to true
        // below.
        movie.session.player->unregisterObject(gone.get());
    }
    EXPECT_TRUE(orphan->isEnabled());
}

void countRender(const vantle::RenderState&, void* count)
{
    ++*static_cast<int*>(count);
}

TEST(SpriteMembersTest, HostVariableAccessByPath)
{
    LabelledMovie movie;
    SpriteInstance* clip = movie.clip;
    SmartPtr<SpriteInstance> child = movie.child("child", 1);
    // Loading may have written lines of its own, and the comparison below expects exactly the two
    // errors.
    movie.session.host.lines.clear();
    clip->setVariable(nullptr, "1");
    clip->setVariable("a", nullptr);
    const std::vector<vantle_test::CapturingHost::Line> expected = {
        {1, "error: NULL path_to_var passed to setVariable()\n"},
        {1, "error: NULL passed to setVariable('a', NULL)\n"},
    };
    EXPECT_EQ(movie.session.lines(), expected);
    ASValue value;
    EXPECT_FALSE(clip->getMember(String("a"), &value));

    clip->setVariable("a", "5");
    clip->setVariable("child.b", "six");
    // UTF-16 with a terminating zero. The last two units are a surrogate pair for U+1F600, which
    // has to come out as one four-byte UTF-8 sequence, F0 9F 98 80, and not as two separate
    // characters.
    const std::uint16_t wide[] = {0x68, 0xE9, 0xD83D, 0xDE00, 0};
    clip->setVariableWide("/:w", wide);
    ASSERT_TRUE(clip->getMember(String("a"), &value));
    // Text from the host stays text, even when it looks like a number.
    EXPECT_TRUE(value.isString());
    // Each result is the caller's own copy.
    String first = clip->getVariable("a");
    String second = clip->getVariable("child.b");
    EXPECT_STREQ(first.c_str(), "5");
    EXPECT_STREQ(second.c_str(), "six");
    EXPECT_STREQ(clip->getVariable("w").c_str(), "h\xC3\xA9\xF0\x9F\x98\x80");
    // Other kinds and missing variables read as an empty text.
    clip->setMember(String("n"), numberValue(3));
    EXPECT_STREQ(clip->getVariable("n").c_str(), "");
    EXPECT_STREQ(clip->getVariable("missing.x").c_str(), "");

    int renders = 0;
    clip->setRenderCallbackAt("child", countRender, &renders);
    // This path leads to a text variable and not to a clip, so the call has nothing to register on
    // and must leave the child's callback as it was.
    clip->setRenderCallbackAt("a", countRender, &renders);
    ASSERT_NE(child->findExtras(), nullptr);
    EXPECT_EQ(child->findExtras()->renderCallback, countRender);
    EXPECT_EQ(child->findExtras()->renderUserData, &renders);
}

TEST(SpriteMembersTest, ForwardersReachTheRoot)
{
    LabelledMovie movie;
    SmartPtr<SpriteInstance> child = movie.child("child", 1);
    // The width would allow 1024 / 800 = 1.28 and the height 600 / 480 = 1.25. Showing the whole
    // movie takes the smaller scale.
    movie.root->setDisplayViewport(0, 0, 1024, 600, Root::SHOW_ALL);
    EXPECT_FLOAT_EQ(child->getPixelScale(), 1.25f);
    movie.root->setMouseState(3, 4, 1);
    std::int32_t x = 0, y = 0, buttons = 0;
    child->getMouseState(&x, &y, &buttons);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(buttons, 1);
    child->setBackgroundColor(vantle::RGBA{0, 0, 0, 102});
    // The alpha byte 102 out of 255 is 0.4.
    EXPECT_FLOAT_EQ(child->getBackgroundAlpha(), 0.4f);
    // Only the first rate is taken. 0.5 and 121 are refused, so the frame time stays at a sixtieth
    // of a second instead of following the last call.
    for (float fps : {60.0f, 0.5f, 121.0f})
        child->setFPS(fps);
    EXPECT_FLOAT_EQ(movie.root->getFrameTime(), 1.0f / 60.0f);
    vantle::DragState drag;
    drag.character = child.get();
    child->setDragState(drag);
    EXPECT_EQ(movie.root->getDragState().character, child.get());
}

TEST(SpriteMembersTest, CollectionKeepsWhatAReachedClipHolds)
{
    LabelledMovie movie;
    vantle::Player* player = movie.session.player.get();
    SpriteInstance* clip = movie.clip;
    SmartPtr<SpriteInstance> child = movie.child("child", 1);
    SmartPtr<ASObject> local(new ASObject(player));
    // Held by the clip's environment as a local, this object tests that marking passes from a clip
    // into its script state.
    clip->getEnvironment()->addLocal(String("held"), objectValue(local));
    SmartPtr<ASArray> filters(ASArray::create(player));
    clip->setStandardMember(vantle::M_FILTERS, objectValue(filters));
    clip->getGraphicsObject();
    Character* drawing = clip->getGraphicsObject()->getDrawing();
    // The drawing goes above the children present when it was made.
    EXPECT_EQ(drawing->getDepth(), 16384);
    SmartPtr<ASObject> loose(new ASObject(player));

    // The order matters: starting the collection opens a new generation, marking stamps the clip
    // and what it holds with it, and the sweep comes last. The generation is therefore read after
    // the start.
    player->startCollect();
    ASObject::markReached(clip);
    const std::int32_t generation = player->getGeneration();
    // The casts give the list one element type, as the five pointers are of different classes.
    for (ASObject* held : {static_cast<ASObject*>(child.get()), local.get(), static_cast<ASObject*>(filters.get()),
             static_cast<ASObject*>(clip->getGraphicsObject()), static_cast<ASObject*>(drawing)})
        EXPECT_EQ(held->getMark(), generation);
    // Nothing reachable from the clip refers to this object, so its mark stays behind the current
    // generation.
    EXPECT_LT(loose->getMark(), generation);
    player->collectAll();
    // A reached clip keeps its environment and filters through the sweep.
    ASValue value;
    EXPECT_EQ(clip->getEnvironment()->localFrames().size(), 1);
    ASSERT_TRUE(clip->getStandardMember(vantle::M_FILTERS, &value));
    EXPECT_EQ(value.toObject(), filters.get());
}

} // namespace
