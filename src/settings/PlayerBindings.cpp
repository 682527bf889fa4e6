#include "settings/PlayerBindings.h"

#include "brum/PropertyMap.h"

brum::InputBindings& PlayerBindings::Get()
{
    static brum::InputBindings table;
    static bool read = false;
    brum::PropertyMap* properties = brum::PropertyMap::sThis;
    if (read || properties == nullptr)
        return table;
    table.Read(*properties);
    if (properties->IsLoaded()) {
        table.Write(*properties);
        read = true;
    }
    return table;
}

void PlayerBindings::UseStored(const brum::InputBindings& table)
{
    // Asked first, so that the settings file's bindings, once read, are
    // not read again over these.
    Get() = table;
    if (brum::PropertyMap* properties = brum::PropertyMap::sThis)
        table.Write(*properties);
}
