/*
 * Answers a script's reads of a loader's content and of the loader itself through a weak
 * reference, so both members read as null once the loader is gone or was never set.
 */
#include "vantle/display/ASLoaderInfo.h"

#include "vantle/display/ASLoader.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

ASLoaderInfo::ASLoaderInfo(Player* player)
    : ASEventDispatcher(player)
{
}

ASLoaderInfo::~ASLoaderInfo() = default;

bool ASLoaderInfo::is(int classId) const
{
    return classId == CLASS_LOADER_INFO || ASEventDispatcher::is(classId);
}

bool ASLoaderInfo::getStandardMember(int member, ASValue* out)
{
    ASLoader* loader = m_loader.get();
    switch (member) {
    case M_CONTENT:
        out->setObject(loader ? loader->getContent() : nullptr);
        return true;
    case M_LOADER:
        out->setObject(loader);
        return true;
    // Other members are reported as not found, with out left untouched.
    default:
        return false;
    }
}

ASObject* ASLoaderInfo::newOp(Player* player)
{
    return new ASLoaderInfo(player);
}

void ASLoaderInfo::init(const FunctionCall&)
{
}

} // namespace vantle
