/*
 * Frees the title that the derived records' Read methods obtain.
 */
#include "progression/MPKillSignatureItem.h"

#include "Memory/CustomAlloc.h"

namespace Structs {

MPKillSignatureItem::~MPKillSignatureItem() { CustomFree(profileTitle); }

} // namespace Structs
