#include "menus/MenuFlashBase.h"

MenuFlashBase::MenuFlashBase() = default;

MenuFlashBase::~MenuFlashBase() = default;
