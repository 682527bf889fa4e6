/*
 * Maps the script's blur members onto floats in the filter record inherited from the base. newOp
 * makes the object with a default record, and init then stamps the blur type and fills in the
 * arguments. Later reads and writes go straight to the same record through blurOffset.
 */
#include "vantle/display/ASBlurFilter.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

namespace {

int blurOffset(int member)
{
    return member == M_BLUR_X ? FilterRecord::BLUR_X : member == M_BLUR_Y ? FilterRecord::BLUR_Y : -1;
}

} // namespace

ASBlurFilter::ASBlurFilter(Player* player)
    : ASBitmapFilter(player)
{
}

bool ASBlurFilter::setStandardMember(int member, const ASValue& value)
{
    const int offset = blurOffset(member);
    // A negative offset means the member is not a blur one, so the base class answers.
    if (offset < 0)
        return ASBitmapFilter::setStandardMember(member, value);
    record.setFloat(offset, float(value.toNumber()));
    return true;
}

bool ASBlurFilter::getStandardMember(int member, ASValue* out)
{
    const int offset = blurOffset(member);
    if (offset < 0)
        return ASBitmapFilter::getStandardMember(member, out);
    out->setNumber(double(record.getFloat(offset)));
    return true;
}

ASObject* ASBlurFilter::newOp(Player* player)
{
    return new ASBlurFilter(player);
}

void ASBlurFilter::init(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_BITMAP_FILTER))
        return;
    FilterRecord& record = static_cast<ASBitmapFilter*>(fn.thisPtr)->record;
    record.type = FilterRecord::BLUR;
    // Each argument has its own default: one argument of 10 gives blurs of 10 and 4.
    record.setFloat(FilterRecord::BLUR_X, fn.nargs > 0 ? float(fn.arg(0).toNumber()) : 4.0f);
    record.setFloat(FilterRecord::BLUR_Y, fn.nargs > 1 ? float(fn.arg(1).toNumber()) : 4.0f);
    record.set<std::int32_t>(FilterRecord::BLUR_QUALITY, fn.nargs > 2 ? fn.arg(2).toInt() : 1);
}

} // namespace vantle
