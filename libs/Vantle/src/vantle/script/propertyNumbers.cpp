#include "vantle/script/propertyNumbers.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

namespace vantle {

namespace {

constexpr unsigned kPropertyCount = 22;

const char* const kPropertyNames[kPropertyCount] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "@@ mystery", "_xmouse", "_ymouse",
};

} // namespace

void getProperty(ASValue* out, ASObject* object, int property)
{
    if (!out)
        return;
    *out = ASValue();
    if (unsigned(property) >= kPropertyCount) {
        logError("error: invalid property query, property number %d\n", property);
        return;
    }
    if (object)
        object->getMember(-1, String(kPropertyNames[property]), out);
}

void setProperty(ASObject* object, int property, const ASValue& value)
{
    if (unsigned(property) >= kPropertyCount) {
        logError("error: invalid setProperty, property number %d\n", property);
        return;
    }
    if (object)
        object->setMember(String(kPropertyNames[property]), value);
}

} // namespace vantle
