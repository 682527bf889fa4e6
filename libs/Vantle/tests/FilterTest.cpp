// The flash.filters classes: construction, their members and how display
// objects take their records.
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/ASBitmapData.h"
#include "vantle/display/ASBlurFilter.h"
#include "vantle/display/ASColorMatrixFilter.h"
#include "vantle/display/ASDisplacementMapFilter.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/ASPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vantle::ASBitmapFilter;
using vantle::ASObject;
using vantle::ASValue;
using vantle::FilterRecord;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;

// Builds blur, colour-matrix and displacement-map filters and checks that their script members and
// the FilterRecord inside them agree. makeFilter creates an object through the player's AS3 engine
// and then runs the class's native init on it, so the object exists before its constructor
// arguments are read. The tests write through setStandardMember and read back both ways, through
// getStandardMember and straight from the record. The last test loads a one-frame movie and
// assigns a filter to its clip, which takes a copy of the record, so the filter object and the
// clip can change or go away separately.
class FilterClassTest : public ::testing::Test
{
protected:
    FilterClassTest()
        : handler(log)
        , env(session.player.get())
    {
    }

    // Creation and construction are two steps: the engine makes the object by package and class
    // name, then init reads args with the object as its receiver. The caller has to pass the init
    // that belongs to className, since nothing here ties the two together.
    SmartPtr<ASBitmapFilter> makeFilter(const char* className, vantle::NativeFunction init,
        const std::vector<ASValue>& args)
    {
        SmartPtr<ASObject> made(
            session.player->getAS3Engine().createObject(String("flash.filters"), String(className)));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the ASSERT
        // macros.
        EXPECT_TRUE(made && made->is(vantle::CLASS_BITMAP_FILTER)) << className;
        vantle_test::callNative(env, init, made.get(), args);
        return SmartPtr<ASBitmapFilter>(static_cast<ASBitmapFilter*>(made.get()));
    }
    SmartPtr<vantle::ASArray> numbers(const std::vector<double>& values)
    {
        SmartPtr<vantle::ASArray> array(vantle::ASArray::create(session.player));
        for (double value : values)
            array->pushBack(numberValue(value));
        return array;
    }
    double member(ASObject* object, int number)
    {
        ASValue value;
        // Fails the test when the object does not know the member, so a 0 from an unset value is
        // not mistaken for a real reading.
        EXPECT_TRUE(object->getStandardMember(number, &value)) << number;
        return value.toNumber();
    }
    // Element (row, column) of a colour-matrix record.
    static float matrixValue(const FilterRecord& record, int row, int column)
    {
        // getFloat takes a byte offset. A column is four floats long, so (1, 1) is float 5 at byte
        // 20, and the red offset (0, 4) is float 16 at byte 64.
        return record.getFloat(4 * (column * 4 + row));
    }

    // Declared first because members are built in declaration order: env takes the session's
    // player, and handler in turn takes log.
    vantle_test::MovieSession session;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler;
    vantle::ASEnvironment env;
};

TEST_F(FilterClassTest, BitmapFilterItselfCannotBeMade)
{
    // The base class gives a null object, where the three concrete filter names used below give
    // real ones.
    EXPECT_EQ(session.player->getAS3Engine().createObject(String("flash.filters"), String("BitmapFilter")), nullptr);
}

TEST_F(FilterClassTest, ABlurTakesItsAmountsAndPassesFromTheConstructor)
{
    struct Case
    {
        std::vector<double> args;
        float x, y;
        int quality;
    };
    // Missing arguments keep their defaults of 4, 4 and 1. A single 8 sets the horizontal amount
    // alone and leaves the vertical one at 4.
    const Case cases[] = {{{}, 4, 4, 1}, {{8}, 8, 4, 1}, {{2, 3, 5}, 2, 3, 5}};
    for (const Case& c : cases) {
        std::vector<ASValue> args;
        for (double a : c.args)
            args.push_back(numberValue(a));
        SmartPtr<ASBitmapFilter> blur = makeFilter("BlurFilter", vantle::ASBlurFilter::init, args);
        SCOPED_TRACE(c.args.size());
        EXPECT_EQ(blur->record.type, FilterRecord::BLUR);
        EXPECT_EQ(member(blur.get(), vantle::M_BLUR_X), c.x);
        EXPECT_EQ(member(blur.get(), vantle::M_BLUR_Y), c.y);
        // The pass count is stored as a 32-bit integer, unlike the two amounts, which are floats
        // in the record.
        EXPECT_EQ(blur->record.get<std::int32_t>(FilterRecord::BLUR_QUALITY), c.quality);
    }
    SmartPtr<ASBitmapFilter> blur = makeFilter("BlurFilter", vantle::ASBlurFilter::init, {});
    EXPECT_TRUE(blur->setStandardMember(vantle::M_BLUR_Y, numberValue(2.5)));
    // 2.5 has an exact binary form, so the double from the script and the float in the record
    // compare equal.
    EXPECT_EQ(blur->record.getFloat(FilterRecord::BLUR_Y), 2.5f);
    // Members a blur does not have are ordinary ones.
    ASValue value;
    // False means the standard lookup does not handle this member for a blur.
    EXPECT_FALSE(blur->getStandardMember(vantle::M_MATRIX, &value));
}

TEST_F(FilterClassTest, AColourMatrixIsStoredByColumnWithOffsetsAsFractions)
{
    // The identity with a red offset of 128.
    SmartPtr<vantle::ASArray> identity =
        numbers({1, 0, 0, 0, 128, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    SmartPtr<ASBitmapFilter> filter =
        makeFilter("ColorMatrixFilter", vantle::ASColorMatrixFilter::init, {objectValue(identity.get())});
    EXPECT_EQ(filter->record.type, FilterRecord::COLOR_MATRIX);
    // 128 becomes exactly 0.5, so the divisor is 256; dividing by 255 would give about 0.502. The
    // position matters too: script element 4 has moved to float 16 of the record.
    EXPECT_EQ(matrixValue(filter->record, 0, 4), 0.5f); // the red offset
    EXPECT_EQ(matrixValue(filter->record, 1, 1), 1.0f);
    EXPECT_EQ(matrixValue(filter->record, 0, 1), 0.0f);

    // One array object, refilled in script order on every read.
    ASValue first;
    ASSERT_TRUE(filter->getStandardMember(vantle::M_MATRIX, &first));
    auto* array = static_cast<vantle::ASArray*>(first.toObject());
    ASSERT_TRUE(array && array->is(vantle::CLASS_ARRAY));
    // Four rows of five: the fifth element of a row is its offset.
    ASSERT_EQ(array->size(), 20);
    ASValue element;
    ASSERT_TRUE(array->getAt(4, &element));
    // The read multiplies the fraction back, 0.5 * 256 = 128, so scripts do not see the stored
    // form.
    EXPECT_EQ(element.toNumber(), 128.0);
    // Script element 6 is row 1, column 1 (6 = 1 * 5 + 1). Changing it in the returned array does
    // not touch the record.
    array->setAt(6, numberValue(3));
    EXPECT_EQ(matrixValue(filter->record, 1, 1), 1.0f);
    ASValue second;
    // This second read overwrites the 3 with the record's 1 in the very array the script already
    // holds.
    ASSERT_TRUE(filter->getStandardMember(vantle::M_MATRIX, &second));
    EXPECT_EQ(second.toObject(), array);
    ASSERT_TRUE(array->getAt(6, &element));
    EXPECT_EQ(element.toNumber(), 1.0);

    // Written back, the array is copied; anything else changes nothing.
    array->setAt(6, numberValue(3));
    // The 3 has to be put in again because the read above reset it. Assigning the array is what
    // carries it into the record.
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MATRIX, first));
    EXPECT_EQ(matrixValue(filter->record, 1, 1), 3.0f);
    // True says that the member was handled, not that the value was taken: a number leaves the
    // matrix as it was.
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MATRIX, numberValue(7)));
    EXPECT_EQ(matrixValue(filter->record, 1, 1), 3.0f);

    // Elements past a short array count as 0.
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MATRIX, objectValue(numbers({2}).get())));
    EXPECT_EQ(matrixValue(filter->record, 0, 0), 2.0f);
    // The missing elements are written as 0 and do not keep their old values: this one was 3
    // before.
    EXPECT_EQ(matrixValue(filter->record, 1, 1), 0.0f);
}

TEST_F(FilterClassTest, AColourMatrixNotGivenExactlyOneArrayIsTheIdentity)
{
    // Filled with 2 throughout, so that wrongly using it would show in all twenty elements.
    SmartPtr<vantle::ASArray> doubled = numbers(std::vector<double>(20, 2.0));
    // No argument, one that is not an array, and an array followed by a second argument. The last
    // shows that the argument count alone is enough to turn a good array down.
    const std::vector<std::vector<ASValue>> argLists = {
        {}, {numberValue(1)}, {objectValue(doubled.get()), numberValue(1)}};
    for (const auto& args : argLists) {
        SCOPED_TRACE(args.size());
        SmartPtr<ASBitmapFilter> filter = makeFilter("ColorMatrixFilter", vantle::ASColorMatrixFilter::init, args);
        for (int row = 0; row < 4; ++row) {
            // Column 4 holds the offsets and equals no row number, so 0 is expected there.
            for (int column = 0; column < 5; ++column)
                EXPECT_EQ(matrixValue(filter->record, row, column), row == column ? 1.0f : 0.0f);
        }
    }
}

TEST_F(FilterClassTest, ADisplacementMapConvertsChannelsAndKeepsItsMapAndPoint)
{
    SmartPtr<ASBitmapFilter> filter = makeFilter("DisplacementMapFilter", vantle::ASDisplacementMapFilter::init, {});
    EXPECT_EQ(filter->record.type, FilterRecord::DISPLACEMENT_MAP);
    // The record holds channel 0 by default, while the script reads a default component as 1: the
    // two sides number channels differently.
    EXPECT_EQ(filter->record.get<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_X), 0);
    EXPECT_EQ(member(filter.get(), vantle::M_COMPONENT_Y), 1.0);
    EXPECT_EQ(member(filter.get(), vantle::M_XSCALE), 0.0);
    EXPECT_EQ(member(filter.get(), vantle::M_YSCALE), 0.0);
    EXPECT_EQ(member(filter.get(), vantle::M_MAP_SCALE_X), 1.0);
    EXPECT_EQ(member(filter.get(), vantle::M_MAP_SCALE_Y), 1.0);

    // Value written, then value read back. The single bits 1, 2, 4 and 8 are kept; everything else
    // here, including the two-bit 3, 0 and a negative number, falls back to 1.
    const std::pair<int, int> channels[] = {{1, 1}, {2, 2}, {4, 4}, {8, 8}, {3, 1}, {0, 1}, {16, 1}, {-8, 1}};
    for (const auto& channel : channels) {
        EXPECT_TRUE(filter->setStandardMember(vantle::M_COMPONENT_X, numberValue(channel.first)));
        EXPECT_EQ(member(filter.get(), vantle::M_COMPONENT_X), channel.second) << channel.first;
    }

    // The map: only a bitmap data, whose bitmap the record holds.
    SmartPtr<ASObject> map(session.player->getAS3Engine().createObject(String("flash.display"), String("BitmapData")));
    // The bitmap must exist before the assignment, since the record takes the bitmap and not the
    // script object around it.
    static_cast<vantle::ASBitmapData*>(map.get())->create(16, 8);
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MAP_BITMAP, objectValue(map.get())));
    ASValue value;
    ASSERT_TRUE(filter->getStandardMember(vantle::M_MAP_BITMAP, &value));
    EXPECT_EQ(value.toObject(), map.get());
    EXPECT_EQ(filter->record.mapBitmap.get(), static_cast<vantle::ASBitmapData*>(map.get())->getBitmapInfo());
    // An object of the wrong class clears the map. The matrix and the point differ here: they
    // ignore a value they cannot use.
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MAP_BITMAP, objectValue(filter.get())));
    EXPECT_EQ(filter->record.mapBitmap, nullptr);

    // The point: one object, refreshed from the record.
    ASSERT_TRUE(filter->getStandardMember(vantle::M_MAP_POINT, &value));
    auto* point = static_cast<vantle::ASPoint*>(value.toObject());
    ASSERT_TRUE(point && point->is(vantle::CLASS_POINT));
    SmartPtr<vantle::ASPoint> moved(new vantle::ASPoint(session.player, 3, 4));
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MAP_POINT, objectValue(moved.get())));
    // Ignored, so the coordinates 3 and 4 from the line above must still be there.
    EXPECT_TRUE(filter->setStandardMember(vantle::M_MAP_POINT, numberValue(1)));
    ASSERT_TRUE(filter->getStandardMember(vantle::M_MAP_POINT, &value));
    // The filter goes on handing out its own point, filled with the assigned coordinates, and not
    // the object that was assigned.
    EXPECT_EQ(value.toObject(), point);
    EXPECT_EQ(point->m_x, 3.0f);
    EXPECT_EQ(point->m_y, 4.0f);

    // Constructor arguments, the seventh and later unread.
    SmartPtr<ASBitmapFilter> made = makeFilter("DisplacementMapFilter", vantle::ASDisplacementMapFilter::init,
        {objectValue(map.get()), objectValue(moved.get()), numberValue(4), numberValue(8), numberValue(5),
            numberValue(6), numberValue(9)});
    EXPECT_EQ(made->record.mapBitmap.get(), static_cast<vantle::ASBitmapData*>(map.get())->getBitmapInfo());
    EXPECT_EQ(made->record.getFloat(FilterRecord::DISPLACEMENT_MAP_POINT_X), 3.0f);
    EXPECT_EQ(member(made.get(), vantle::M_COMPONENT_X), 4.0);
    EXPECT_EQ(member(made.get(), vantle::M_COMPONENT_Y), 8.0);
    EXPECT_EQ(member(made.get(), vantle::M_XSCALE), 5.0);
    EXPECT_EQ(member(made.get(), vantle::M_YSCALE), 6.0);
}

TEST_F(FilterClassTest, AssignedFiltersAreCopiedAndKeepTheirMapBitmapAlive)
{
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 640, 640, 0x1800, 1);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    SmartPtr<vantle::Root> root = session.loadRoot(vantle_test::movieFile(out.bytes(), false, 10));
    ASSERT_NE(root, nullptr);
    vantle::Character* clip = root->getRootMovie();

    SmartPtr<ASObject> map(session.player->getAS3Engine().createObject(String("flash.display"), String("BitmapData")));
    static_cast<vantle::ASBitmapData*>(map.get())->create(16, 8);
    // The undefined second argument fills the point's place, so that the components and scales
    // after it land in theirs.
    SmartPtr<ASBitmapFilter> filter = makeFilter("DisplacementMapFilter", vantle::ASDisplacementMapFilter::init,
        {objectValue(map.get()), ASValue(), numberValue(1), numberValue(2), numberValue(10), numberValue(0)});
    SmartPtr<vantle::ASArray> list(vantle::ASArray::create(session.player));
    list->pushBack(objectValue(filter.get()));
    EXPECT_TRUE(clip->setStandardMember(vantle::M_FILTERS, objectValue(list.get())));
    ASSERT_EQ(clip->getEffect().filters.size(), 1);

    // A later change needs a new assignment.
    filter->setStandardMember(vantle::M_XSCALE, numberValue(20));
    EXPECT_EQ(clip->getEffect().filters[0].getFloat(FilterRecord::DISPLACEMENT_SCALE_X), 10.0f);

    // The copied record outlives the filter and its bitmap data.
    list = nullptr;
    // Unregistering takes the raw pointers, so it has to come before the smart pointers are
    // cleared. The list went first because it refers to the filter.
    session.player->unregisterObject(filter.get());
    session.player->unregisterObject(map.get());
    filter = nullptr;
    map = nullptr;
    const FilterRecord& kept = clip->getEffect().filters[0];
    // With those references dropped, the bitmap has to be held by the clip's own record, and its
    // 16 by 8 size must still be readable.
    ASSERT_NE(kept.mapBitmap, nullptr);
    EXPECT_EQ(kept.mapBitmap->width, 16);
    EXPECT_EQ(kept.mapBitmap->height, 8);
}

} // namespace
