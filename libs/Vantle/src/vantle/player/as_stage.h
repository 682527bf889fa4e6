#pragma once

#include "vantle/script/ASObject.h"

namespace vantle {

// The version-2 Stage object: it answers "_width" and "_height" with the
// movie's frame size in whole pixels, whatever the viewport.
class as_stage : public ASObject
{
public:
    // Its own members "width" and "height" start as the number 1.
    explicit as_stage(Player* player);
    ~as_stage() override;

    bool is(int classId) const override;
    bool getStandardMember(int member, ASValue* out) override;
};

} // namespace vantle
