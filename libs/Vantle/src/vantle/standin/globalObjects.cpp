#include "vantle/standin/globalObjects.h"

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/standin/ASTextField.h"

namespace vantle {

ASObject* createTextFieldConstructor(Player* player)
{
    return new ASCppFunction(player, ASTextField::ctor);
}

ASObject* createSelectionObject(Player* player)
{
    return new ASObject(player);
}

} // namespace vantle
