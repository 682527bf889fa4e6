/*
 * Builds small parameter descriptions in memory, loads them as a resource file and checks how
 * CAnimationIO reads defaults, answers lookups and tells listeners about changes. A list of name
 * and kind pairs goes through SDescription, which writes the records, loads the bytes and creates
 * the object under test. The tests then use its typed getters and setters, and go to single
 * parameters where they need a listener list or the changed flag.
 */
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CAnimationIO.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// The kind decides which typed getter answers: 0 int, 1 float, 2 string, 3 two-component vector, 4
// three-component vector, 5 quaternion, 6 clip.
struct SParam
{
    const char* name;
    std::uint32_t kind;
};

// A parameter description with every default value distinct: int 7, float 2.5,
// string "walk", vectors (1, 2) and (1, 2, 3), quaternion (1, 2, 3, 4), clip 4.
struct SDescription
{
    explicit SDescription(const std::vector<SParam>& params)
    {
        SceneDatabaseBuilder b;
        description = b.add(8);
        // A record takes 12 bytes: the name at 0, the kind at 4 and a relative reference to the
        // default value at 8.
        const Record records = b.table(description, 0, static_cast<std::uint32_t>(params.size()), 12);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Record r = records + 12 * static_cast<Record>(i);
            b.string(r, 0, params[i].name);
            b.u32(r, 4, params[i].kind);
            // Int and float defaults sit at offset 8 of the target, string and clip at 0, vectors
            // and the quaternion as floats from 0. Sixteen bytes hold the largest, four floats.
            const Record target = b.add(16);
            switch (params[i].kind) {
            case 0: b.i32(target, 8, 7); break;
            case 1: b.f32(target, 8, 2.5f); break;
            case 2: b.string(target, 0, "walk"); break;
            case 6: b.i32(target, 0, 4); break;
            default:
                // Kinds 3, 4 and 5 share this branch. A kind without a case, such as 9, also lands
                // here, so its record still refers to a value.
                for (int c = 0; c < 4; ++c)
                    b.f32(target, 4 * c, static_cast<float>(c + 1));
            }
            b.relative(r, 8, target);
        }
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        io = new CAnimationIO(nullptr, file.getRoot().advance(description, 8));
    }

    Record description = 0;
    Bytes bytes;
    res::File file;
    boost::intrusive_ptr<CAnimationIO> io;
};

const std::vector<SParam> AllKinds = {{"blend", 1}, {"clip", 6}, {"count", 0}, {"countdown", 0},
                                      {"dir", 4},   {"mode", 2}, {"move", 3},  {"turn", 5}};

} // namespace

TEST(AnimationIO, DefaultsLookupsAndAbsentValues)
{
    SDescription d(AllKinds);
    CAnimationIO& io = *d.io;
    ASSERT_EQ(io.getParameterCount(), 8u);
    EXPECT_EQ(io.getInt("count"), 7);
    EXPECT_EQ(io.getFloat("blend"), 2.5f);
    EXPECT_EQ(io.getString("mode"), "walk");
    EXPECT_EQ(io.getVector2("move"), core::vector2d<float>(1, 2));
    EXPECT_EQ(io.getVector3("dir"), core::vector3d<float>(1, 2, 3));
    EXPECT_EQ(io.getClip("clip"), 4);
    // The cast is unchecked and relies on index 7 being "turn", the last of the eight names and of
    // kind 5.
    const auto turn = boost::static_pointer_cast<CAnimationIO::QuaternionParam>(io.getParameter(7));
    EXPECT_EQ(turn->getValue().W, 4.f);
    EXPECT_EQ(io.getParameterType("turn"), 5);

    // A prefix finds its own parameter; a missing name or another kind is absent.
    EXPECT_EQ(io.getIntParameter("count")->getName(), "count");
    // "coun" begins both "count" and "countdown" but equals neither, so the type is 0xFF, as for a
    // name that matches nothing.
    EXPECT_EQ(io.getParameterType("coun"), 0xFF);
    EXPECT_EQ(io.getParameterType("zzz"), 0xFF);
    EXPECT_EQ(io.getClip("count"), -1);
    EXPECT_EQ(io.getInt("blend"), 0);
    EXPECT_EQ(io.getString("nothing"), "");
    EXPECT_EQ(io.getVector3("move"), core::vector3d<float>(0, 0, 0));
    EXPECT_FALSE(io.getFloatParameter("count"));
    EXPECT_FALSE(io.getParameter(8));

    io.setFloat("count", 9.f);  // kind 0: nothing happens
    EXPECT_EQ(io.getInt("count"), 7);
    EXPECT_FALSE(io.getIntParameter("count")->isChanged());
}

TEST(AnimationIO, NotifyReachesListenersInOrderOncePerChange)
{
    SDescription d(AllKinds);
    CAnimationIO& io = *d.io;
    std::vector<std::string> calls;
    auto count = io.getIntParameter("count");
    count->m_listeners.push_back([&](int v) { calls.push_back("first " + std::to_string(v)); });
    count->m_listeners.push_back(CAnimationIO::IntParam::Listener());  // no target: skipped
    count->m_listeners.push_back([&](int v) {
        calls.push_back("second " + std::to_string(v));
        // This write lands while the listeners are being called: the third one receives 3 + 100 =
        // 103, the first is not called again, and the changed flag still ends up cleared.
        io.setInt("count", v + 100);  // writing its own parameter
    });
    count->m_listeners.push_back([&](int v) { calls.push_back("third " + std::to_string(v)); });

    io.notifyAll();
    EXPECT_TRUE(calls.empty());
    io.setInt("count", 3);
    io.notifyAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "second 3", "third 103"}));
    EXPECT_FALSE(count->isChanged());

    calls.clear();
    io.setInt("count", 103);  // the same value still counts as a change
    io.notifyAll();
    EXPECT_EQ(calls.size(), 3u);

    std::string received;
    auto mode = io.getStringParameter("mode");
    mode->m_listeners.push_back([&](const std::string& s) { received = s; });
    io.setAllChanged(true);
    io.notifyAll();
    EXPECT_EQ(received, "walk");
    io.setAllChanged(true);
    io.setAllChanged(false);
    EXPECT_FALSE(mode->isChanged());
}

TEST(AnimationIO, UnknownKindsAndUnsortedDescriptions)
{
    // The logger must exist before the descriptions, because the lines counted below are logged
    // while they are constructed.
    RecordingLogger log;
    SDescription withHole({{"a", 0}, {"b", 9}, {"c", 1}});
    // The record of kind 9 is dropped and not counted, and "c" behind it is still found.
    EXPECT_EQ(withHole.io->getParameterCount(), 2u);
    EXPECT_EQ(withHole.io->getFloat("c"), 2.5f);
    EXPECT_EQ(withHole.io->getParameterType("b"), 0xFF);
    EXPECT_EQ(log.lines.size(), 1u);

    SDescription unsorted({{"zeta", 0}, {"alpha", 1}, {"mid", 6}});
    // The count runs on from the description above: one line for the unknown kind, one more for
    // names out of order. Lookups by name work all the same.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(unsorted.io->getInt("zeta"), 7);
    EXPECT_EQ(unsorted.io->getFloat("alpha"), 2.5f);
    EXPECT_EQ(unsorted.io->getClip("mid"), 4);

    SDescription none({});
    EXPECT_EQ(none.io->getParameterCount(), 0u);
    EXPECT_EQ(none.io->getParameterType("a"), 0xFF);
}
