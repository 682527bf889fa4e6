#include "vantle/standin/globalObjects.h"

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ASValue.h"
#include "vantle/standin/ASTextField.h"

namespace vantle {

ASObject* createTextFieldConstructor(Player* player)
{
    ASObject* textField = new ASCppFunction(player, ASTextField::ctor);
    // Scripts write the style-sheet constructor as a member of TextField.
    ASValue styleSheet;
    styleSheet.setObject(new ASCppFunction(player, ASStyleSheet::ctor));
    textField->builtinMember(String("StyleSheet"), styleSheet);
    return textField;
}

ASObject* createSelectionObject(Player* player)
{
    return new ASObject(player);
}

} // namespace vantle
