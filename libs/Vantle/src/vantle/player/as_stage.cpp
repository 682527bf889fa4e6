#include "vantle/player/as_stage.h"

#include "vantle/core/String.h"
#include "vantle/player/Root.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

as_stage::as_stage(Player* player)
    : ASObject(player)
{
    // Written by standard member first: the stage declines them, so they
    // land in the member table.
    ASValue one;
    one.setNumber(1.0);
    setMember(String("width"), one);
    setMember(String("height"), one);
}

as_stage::~as_stage() = default;

bool as_stage::is(int classId) const
{
    return classId == CLASS_STAGE || classId == CLASS_OBJECT;
}

bool as_stage::getStandardMember(int member, ASValue* out)
{
    if (member != M_WIDTH && member != M_HEIGHT)
        return false;
    Root* root = getRoot();
    int size = !root ? 0 : member == M_WIDTH ? root->getMovieWidth() : root->getMovieHeight();
    out->setNumber(double(size));
    return true;
}

} // namespace vantle
