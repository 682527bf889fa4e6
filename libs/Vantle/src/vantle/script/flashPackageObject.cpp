/*
 * Builds the version-2 "flash" object tree from plain script objects, the outer function calling
 * the inner one for "geom". Each call makes new objects, so the caller has to keep the one it
 * gets.
 */
#include "vantle/script/flashPackageObject.h"

#include "vantle/core/String.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ASTransform.h"
#include "vantle/script/ASValue.h"

namespace vantle {

ASObject* createFlashPackageObject(Player* player)
{
    ASObject* flash = new ASObject(player);
    ASValue geom;
    geom.setObject(createGeomPackageObject(player));
    flash->builtinMember(String("geom"), geom);
    return flash;
}

ASObject* createGeomPackageObject(Player* player)
{
    // The table is static and shared by all calls; only the object that receives the entries is
    // new.
    static const BuiltinFunction kConstructors[] = {
        {"Point", ASPoint::ctor}, {"Matrix", ASMatrix::ctor}, {"Transform", ASTransform::ctor},
        {"ColorTransform", ASColorTransform::ctor},
    };
    ASObject* geom = new ASObject(player);
    geom->builtinFunctions(kConstructors);
    return geom;
}

} // namespace vantle
