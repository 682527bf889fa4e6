// Color, ColorTransform and Transform over real movie clips: what each reads
// from a clip and writes into it, called as scripts call them.

#include "support/DisplayFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/CharacterExtras.h"
#include "vantle/display/DisplayList.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASColor.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASTransform.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace color_transform_test {

using vantle::ASColor;
using vantle::ASColorTransform;
using vantle::ASMatrix;
using vantle::ASObject;
using vantle::ASTransform;
using vantle::ASValue;
using vantle::CxForm;
using vantle::NativeFunction;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The eight values in script order: the four multipliers, then the four
// offsets.
std::vector<float> values(const CxForm& c)
{
    return {c.m[0][0], c.m[1][0], c.m[2][0], c.m[3][0], c.m[0][1], c.m[1][1], c.m[2][1], c.m[3][1]};
}

CxForm cxForm(std::vector<float> v)
{
    CxForm c;
    for (int i = 0; i < 4; ++i) {
        c.m[i][0] = v[i];
        c.m[i][1] = v[i + 4];
    }
    return c;
}

// A one-frame movie whose top clip holds the clip "child", which holds
// "grandchild".
class VantleColorTransform : public ::testing::Test
{
protected:
    VantleColorTransform()
    {
        vantle_test::BitWriter out;
        vantle_test::writeMovieHeader(out, 100 * 20, 100 * 20, 0x1800, 1);
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        root = session.loadRoot(vantle_test::movieFile(out.bytes(), false, 8));
        top = static_cast<SpriteInstance*>(root->getRootMovie());
        child = newClip("child", top);
        grandchild = newClip("grandchild", child);
    }
    SmartPtr<SpriteInstance> newClip(const char* name, SpriteInstance* parent)
    {
        SmartPtr<SpriteInstance> made(new SpriteInstance(session.player, nullptr, nullptr, parent, 1));
        made->setName(String(name));
        parent->getDisplayList().addDisplayObject(made, 1, true, nullptr, nullptr, nullptr, 0, 0);
        return made;
    }
    ASValue call(NativeFunction native, ASObject* self, std::vector<ASValue> args = {})
    {
        return vantle_test::callNative(env, native, self, args);
    }
    ASValue member(ASObject* object, const char* name)
    {
        ASValue value;
        object->getMember(-1, String(name), &value);
        return value;
    }
    SmartPtr<ASColor> newColor(ASObject* target)
    {
        ASValue made = call(ASColor::ctor, nullptr, {objectValue(target)});
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_COLOR));
        return SmartPtr<ASColor>(static_cast<ASColor*>(made.toObject()));
    }
    SmartPtr<ASColorTransform> newColorTransform(std::vector<ASValue> args)
    {
        ASValue made = call(ASColorTransform::ctor, nullptr, std::move(args));
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_COLOR_TRANSFORM));
        return SmartPtr<ASColorTransform>(static_cast<ASColorTransform*>(made.toObject()));
    }
    // clip.transform, as a script reads it.
    ASTransform* transformOf(SpriteInstance* clip)
    {
        ASValue value;
        EXPECT_TRUE(clip->getStandardMember(vantle::M_TRANSFORM, &value));
        EXPECT_TRUE(value.toObject() && value.toObject()->is(vantle::CLASS_TRANSFORM));
        return static_cast<ASTransform*>(value.toObject());
    }
    template <class T> T* held(ASObject* object, const char* name, int kind)
    {
        ASObject* value = member(object, name).toObject();
        EXPECT_TRUE(value && value->is(kind)) << name;
        return value && value->is(kind) ? static_cast<T*>(value) : nullptr;
    }
    // Clears the changed marks that a redraw would clear.
    void settle()
    {
        for (SpriteInstance* clip : {top, child.get(), grandchild.get()})
            clip->clearBoundsDirty();
    }

    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root;
    SpriteInstance* top = nullptr;
    SmartPtr<SpriteInstance> child;
    SmartPtr<SpriteInstance> grandchild;
    vantle::ASEnvironment env{session.player};
};

TEST_F(VantleColorTransform, SetCxFormGivesTheClipItsOwnRecordAndMarksItsAncestors)
{
    // A clip placed without a name has no record of its own yet.
    SmartPtr<SpriteInstance> bare(new SpriteInstance(session.player, nullptr, nullptr, grandchild, 1));
    grandchild->getDisplayList().addDisplayObject(bare, 1, true, nullptr, nullptr, nullptr, 0, 0);
    settle();
    ASSERT_EQ(bare->findExtras(), nullptr);
    bare->setCxForm(cxForm({0.5f, 1, 1, 1, 10, 0, 0, 0}));
    ASSERT_NE(bare->findExtras(), nullptr);
    EXPECT_EQ(bare->getCxFormPointer(), &bare->findExtras()->cxForm);
    EXPECT_EQ(values(bare->getCxForm()), (std::vector<float>{0.5f, 1, 1, 1, 10, 0, 0, 0}));
    // The own matrix of the new record is the identity.
    EXPECT_EQ(bare->findExtras()->matrix.m[0][0], 1);
    EXPECT_EQ(bare->findExtras()->matrix.m[0][2], 0);
    EXPECT_TRUE(bare->isWorldCxFormDirty());
    for (SpriteInstance* ancestor : {grandchild.get(), child.get(), top})
        EXPECT_TRUE(ancestor->isBoundsDirty());
}

TEST_F(VantleColorTransform, ColorReadsAndWritesTheClipsColour)
{
    // Only exactly one display object makes a Color.
    SmartPtr<ASObject> plain(new ASObject(session.player));
    for (const std::vector<ASValue>& args : std::vector<std::vector<ASValue>>{
             {}, {objectValue(child), objectValue(child)}, {objectValue(plain)}, {numberValue(1)}})
        EXPECT_TRUE(call(ASColor::ctor, nullptr, args).isUndefined()) << args.size();

    SmartPtr<ASColor> color = newColor(child);
    vantle::array<ASValue> keys;
    color->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    EXPECT_TRUE(member(color, "setRGB").isFunction());
    EXPECT_EQ(call(ASColor::getRGB, color).toNumber(), 16777215);
    SmartPtr<ASObject> identity(call(ASColor::getTransform, color).toObject());
    ASSERT_TRUE(identity);
    for (const char* name : {"ra", "ga", "ba", "aa"})
        EXPECT_EQ(member(identity, name).toNumber(), 100) << name;
    for (const char* name : {"rb", "gb", "bb", "ab"})
        EXPECT_EQ(member(identity, name).toNumber(), 255) << name;

    // setRGB: zero multipliers, the bytes as offsets, alpha back to 1 and 0.
    child->setCxForm(cxForm({1, 1, 1, 0.5f, 0, 0, 0, 9}));
    call(ASColor::setRGB, color, {numberValue(51 * 65536 + 102 * 256 + 153)});
    EXPECT_EQ(values(child->getCxForm()), (std::vector<float>{0, 0, 0, 1, 51, 102, 153, 0}));
    EXPECT_EQ(call(ASColor::getRGB, color).toNumber(), 0);
    // A negative colour is taken as its unsigned bytes.
    call(ASColor::setRGB, color, {numberValue(-1)});
    EXPECT_EQ(values(child->getCxForm()), (std::vector<float>{0, 0, 0, 1, 255, 255, 255, 0}));
    call(ASColor::setRGB, color, {});
    EXPECT_EQ(values(child->getCxForm()), (std::vector<float>{0, 0, 0, 1, 255, 255, 255, 0}));

    // A second Color of the clip sees the first one's change.
    SmartPtr<ASColor> other = newColor(child);
    child->setCxForm(cxForm({0.5f, 0.2f, -1, 2, 7, 7, 7, 7}));
    EXPECT_EQ(call(ASColor::getRGB, other).toNumber(), 128 * 65536 + 51 * 256 + 0);
    SmartPtr<ASObject> read(call(ASColor::getTransform, other).toObject());
    EXPECT_EQ(member(read, "rb").toNumber(), 128);
    EXPECT_EQ(member(read, "ra").toNumber(), double(128.0f * (100.0f / 255.0f)));
    EXPECT_EQ(member(read, "bb").toNumber(), 0);
    EXPECT_EQ(member(read, "ab").toNumber(), 254);

    // setTransform starts from the identity: "xa" percentages, "xb" offsets,
    // values that are not numbers give 0.
    SmartPtr<ASObject> given(new ASObject(session.player));
    given->setMember(String("ra"), numberValue(50));
    given->setMember(String("gb"), stringValue(String("abc")));
    given->setMember(String("bb"), numberValue(-20));
    given->setMember(String("aa"), numberValue(1e300));
    call(ASColor::setTransform, color, {objectValue(given)});
    EXPECT_EQ(values(child->getCxForm()), (std::vector<float>{0.5f, 1, 1, 0, 0, 0, -20, 0}));
    call(ASColor::setTransform, color, {numberValue(3)});
    EXPECT_EQ(values(child->getCxForm()), (std::vector<float>{0.5f, 1, 1, 0, 0, 0, -20, 0}));
}

TEST_F(VantleColorTransform, AColorOfAGoneClipDoesNothing)
{
    SmartPtr<SpriteInstance> gone = newClip("gone", top);
    SmartPtr<ASColor> color = newColor(gone);
    top->getDisplayList().removeCharacter(gone);
    gone = nullptr;
    // A collection that reaches the movie and the Color frees the clip.
    vantle::Player* player = session.player.get();
    player->startCollect();
    top->thisAlive();
    color->thisAlive();
    player->collectAll();
    EXPECT_EQ(color->getTarget(), nullptr);
    for (NativeFunction method : {ASColor::getRGB, ASColor::setRGB, ASColor::getTransform, ASColor::setTransform})
        EXPECT_TRUE(call(method, color, {numberValue(5)}).isUndefined());
    // Neither does one called on another object.
    EXPECT_TRUE(call(ASColor::getRGB, child).isUndefined());
}

TEST_F(VantleColorTransform, ColorTransformMembersAndConstruction)
{
    // 1 to 8 arguments in the order rMul, gMul, bMul, aMul, rOff, gOff,
    // bOff, aOff; none or nine change nothing.
    const struct
    {
        std::vector<ASValue> args;
        std::vector<float> expected;
    } cases[] = {
        {{}, {1, 1, 1, 1, 0, 0, 0, 0}},
        {{numberValue(1), numberValue(0.5), numberValue(0.25)}, {1, 0.5f, 0.25f, 1, 0, 0, 0, 0}},
        {{numberValue(1), numberValue(2), numberValue(3), numberValue(4), numberValue(5), numberValue(6),
             numberValue(7), numberValue(kNaN)},
            {1, 2, 3, 4, 5, 6, 7, 0}},
        {std::vector<ASValue>(9, numberValue(3)), {1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(newColorTransform(c.args)->m_cxform), c.expected) << c.args.size() << " arguments";

    SmartPtr<ASColorTransform> t = newColorTransform({});
    t->setMember(String("REDMULTIPLIER"), numberValue(0.5));
    t->setMember(String("alphaOffset"), numberValue(kNaN));
    t->setMember(String("blueOffset"), numberValue(-3));
    EXPECT_EQ(member(t, "redMultiplier").toNumber(), 0.5);
    EXPECT_EQ(member(t, "BlueOffset").toNumber(), -3);
    EXPECT_EQ(member(t, "alphaOffset").toNumber(), 0);

    // A packed colour: the bytes as offsets over zero colour multipliers,
    // alpha kept; it reads undefined.
    t->setMember(String("alphaMultiplier"), numberValue(0.5));
    t->setMember(String("RGB"), numberValue(0xFF8000));
    EXPECT_EQ(values(t->m_cxform), (std::vector<float>{0, 0, 0, 0.5f, 255, 128, 0, 0}));
    EXPECT_TRUE(member(t, "rgb").isUndefined());
    t->setMember(String("color"), numberValue(0x010203));
    EXPECT_EQ(values(t->m_cxform), (std::vector<float>{0, 0, 0, 0.5f, 1, 2, 3, 0}));
    EXPECT_TRUE(member(t, "Color").isUndefined());

    // Other names are ordinary members.
    t->setMember(String("foo"), numberValue(4));
    EXPECT_EQ(member(t, "foo").toNumber(), 4);
    // init on another object changes nothing.
    SmartPtr<ASObject> plain(new ASObject(session.player));
    EXPECT_TRUE(call(ASColorTransform::init, plain, {numberValue(2)}).isUndefined());
}

TEST_F(VantleColorTransform, TransformMembersAreFreshCopiesOfTheClip)
{
    child->setMatrix(vantle_test::translation(10, 20));
    top->setMatrix(vantle_test::translation(1, 2));
    top->setCxForm(cxForm({0.5f, 1, 1, 1, 0, 0, 0, 0}));

    ASTransform* transform = transformOf(child);
    EXPECT_EQ(transformOf(child), transform);
    ASMatrix* matrix = held<ASMatrix>(transform, "matrix", vantle::CLASS_MATRIX);
    ASMatrix* world = held<ASMatrix>(transform, "concatenatedMatrix", vantle::CLASS_MATRIX);
    ASSERT_TRUE(matrix && world);
    EXPECT_EQ(matrix->m_matrix.m[0][2], 10);
    EXPECT_EQ(world->m_matrix.m[0][2], 11);
    EXPECT_EQ(world->m_matrix.m[1][2], 22);
    ASColorTransform* worldColor =
        held<ASColorTransform>(transform, "concatenatedColorTransform", vantle::CLASS_COLOR_TRANSFORM);
    ASSERT_TRUE(worldColor);
    EXPECT_EQ(worldColor->m_cxform.m[0][0], 0.5f);
    // None of the members is listed, and a clip without 3D mode has no 3D
    // members.
    vantle::array<ASValue> keys;
    transform->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    EXPECT_TRUE(member(transform, "_z").isUndefined());

    // A second read of clip.transform has new objects with the new values;
    // the concatenated colour is updated in place on every read, the
    // concatenated matrix only by a refresh.
    child->setMatrix(vantle_test::translation(30, 20));
    top->setCxForm(cxForm({0.25f, 1, 1, 1, 0, 0, 0, 0}));
    top->setMatrix(vantle_test::translation(5, 5));
    EXPECT_EQ(held<ASColorTransform>(transform, "concatenatedColorTransform", vantle::CLASS_COLOR_TRANSFORM),
        worldColor);
    EXPECT_EQ(worldColor->m_cxform.m[0][0], 0.25f);
    EXPECT_EQ(held<ASMatrix>(transform, "concatenatedMatrix", vantle::CLASS_MATRIX)->m_matrix.m[0][2], 11);
    transformOf(child);
    ASMatrix* fresh = held<ASMatrix>(transform, "matrix", vantle::CLASS_MATRIX);
    EXPECT_NE(fresh, matrix);
    EXPECT_EQ(fresh->m_matrix.m[0][2], 30);
    EXPECT_EQ(held<ASMatrix>(transform, "concatenatedMatrix", vantle::CLASS_MATRIX)->m_matrix.m[0][2], 35);

    // Writes of the concatenated members and of other kinds are ignored.
    transform->setMember(String("concatenatedMatrix"), objectValue(fresh));
    transform->setMember(String("concatenatedColorTransform"), numberValue(1));
    transform->setMember(String("matrix"), numberValue(5));
    transform->setMember(String("colorTransform"), objectValue(fresh));
    EXPECT_EQ(member(transform, "matrix").toObject(), fresh);
    EXPECT_NE(member(transform, "concatenatedMatrix").toObject(), fresh);
    EXPECT_TRUE(member(transform, "colorTransform").toObject()->is(vantle::CLASS_COLOR_TRANSFORM));
    EXPECT_TRUE(member(transform, "concatenatedColorTransform").toObject()->is(vantle::CLASS_COLOR_TRANSFORM));
}

TEST_F(VantleColorTransform, AssigningAMatrixOrColorTransformBackChangesTheClip)
{
    ASTransform* transform = transformOf(child);
    settle();
    // m = clip.transform.matrix; m.tx += 10 moves nothing ...
    ASMatrix* m = held<ASMatrix>(transform, "matrix", vantle::CLASS_MATRIX);
    ASSERT_TRUE(m);
    m->setMember(String("tx"), numberValue(10));
    EXPECT_EQ(child->getMatrix().m[0][2], 0);
    EXPECT_FALSE(top->isBoundsDirty());
    // ... until it is assigned back: the clip moves, its world matrix is
    // stale and its ancestors are marked.
    transform->setMember(String("matrix"), objectValue(m));
    EXPECT_EQ(child->getMatrix().m[0][2], 10);
    EXPECT_EQ(child->getMatrixPointer(), &child->findExtras()->matrix);
    EXPECT_TRUE(child->isWorldMatrixDirty());
    EXPECT_TRUE(top->isBoundsDirty());
    EXPECT_EQ(member(transform, "matrix").toObject(), m);
    EXPECT_EQ(grandchild->getWorldMatrix().m[0][2], 10);

    // Half alpha through a new ColorTransform(1, 1, 1, 0.5).
    SmartPtr<ASColorTransform> half = newColorTransform({numberValue(1), numberValue(1), numberValue(1),
        numberValue(0.5)});
    transform->setMember(String("colorTransform"), objectValue(half));
    EXPECT_EQ(values(child->getCxForm()), (std::vector<float>{1, 1, 1, 0.5f, 0, 0, 0, 0}));
    EXPECT_EQ(grandchild->getWorldCxForm().m[3][0], 0.5f);
    // The matrix the transform hands over has finite values only, so a NaN
    // written into it never reaches the clip.
    m->setMember(String("a"), numberValue(kNaN));
    transform->setMember(String("matrix"), objectValue(m));
    EXPECT_EQ(child->getMatrix().m[0][0], 0);
}

TEST_F(VantleColorTransform, TransformCarriesTheThreeDValuesOfA3DClip)
{
    vantle::CharacterExtras* extras = child->getExtras();
    extras->values3D[vantle::CharacterExtras::Z] = 4;
    extras->values3D[vantle::CharacterExtras::X_ROTATION] = 30;
    extras->values3D[vantle::CharacterExtras::Y_ROTATION] = 45;
    ASTransform* transform = transformOf(child);
    EXPECT_TRUE(member(transform, "_xrotation").isUndefined());
    extras->has3D = true;
    transformOf(child);
    EXPECT_EQ(member(transform, "_z").toNumber(), 4);
    EXPECT_EQ(member(transform, "_xrotation").toNumber(), 30);
    EXPECT_EQ(member(transform, "_yrotation").toNumber(), 45);
    // A write changes only the member; the next read writes the clip's.
    transform->setMember(String("_xrotation"), numberValue(10));
    EXPECT_EQ(member(transform, "_xrotation").toNumber(), 10);
    EXPECT_EQ(extras->values3D[vantle::CharacterExtras::X_ROTATION], 30);
    transformOf(child);
    EXPECT_EQ(member(transform, "_xrotation").toNumber(), 30);
}

TEST_F(VantleColorTransform, TransformConstructors)
{
    // Version 2: one display object gives a second, independent Transform;
    // one other value null; other counts nothing.
    SmartPtr<ASObject> made(call(ASTransform::ctor, nullptr, {objectValue(child)}).toObject());
    ASSERT_TRUE(made && made->is(vantle::CLASS_TRANSFORM));
    EXPECT_NE(made.get(), transformOf(child));
    EXPECT_EQ(static_cast<ASTransform*>(made.get())->getTarget(), child.get());
    EXPECT_TRUE(held<ASMatrix>(made, "matrix", vantle::CLASS_MATRIX));
    ASValue none = call(ASTransform::ctor, nullptr, {numberValue(5)});
    EXPECT_TRUE(none.isObject() && !none.toObject());
    EXPECT_TRUE(call(ASTransform::ctor, nullptr, {}).isUndefined());
    EXPECT_TRUE(call(ASTransform::ctor, nullptr, {objectValue(child), objectValue(child)}).isUndefined());

    // Version 3: the class makes no instances; the members are made from
    // the version-3 classes.
    session.player->setAS3(true);
    EXPECT_EQ(session.player->getAS3Engine().createObject(String("flash.geom"), String("Transform")), nullptr);
    ASTransform* transform = transformOf(child);
    ASMatrix* matrix = held<ASMatrix>(transform, "matrix", vantle::CLASS_MATRIX);
    ASSERT_TRUE(matrix);
    ASSERT_TRUE(matrix->getClass());
    EXPECT_STREQ(matrix->getClass()->getName().c_str(), "Matrix");
    ASColorTransform* color = held<ASColorTransform>(transform, "colorTransform", vantle::CLASS_COLOR_TRANSFORM);
    ASSERT_TRUE(color && color->getClass());
}

} // namespace color_transform_test
