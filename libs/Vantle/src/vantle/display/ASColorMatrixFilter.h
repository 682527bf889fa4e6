#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/ASBitmapFilter.h"

namespace vantle {

class ASArray;

// ColorMatrixFilter(matrix): a 4 x 5 colour matrix given row by row, the
// fifth column being offsets in colour units (0 to 255). "matrix" reads
// back one array object of the filter, refilled on every read.
class ASColorMatrixFilter : public ASBitmapFilter
{
public:
    explicit ASColorMatrixFilter(Player* player);
    ~ASColorMatrixFilter() override;

    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    static ASObject* newOp(Player* player);
    // A filter not given exactly one array keeps the identity.
    static void init(const FunctionCall& fn);

private:
    SmartPtr<ASArray> m_matrixArray;
};

} // namespace vantle
