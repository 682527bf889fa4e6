#pragma once

#include "vantle/script/ASClass.h"

#include <cstdint>

namespace vantle {

class ASPackage;
class Player;

// One class of a built-in package, in registration order. The super class
// is looked up (initialised) in superPackage, or in the package being built
// when superPackage is null; no superName means no super class. A class
// without a constructor native gets an undefined constructor value.
struct BuiltinClass
{
    const char* name;
    const char* superPackage;
    const char* superName;
    InstanceCreator newOp;
    NativeFunction ctor;
    bool recycle;
};

// A constant of a built-in class, stored hidden on the class object: the
// text when there is one, else the number.
struct BuiltinConstant
{
    const char* className;
    const char* name;
    const char* text;
    double number;
};

// A built-in instance method of a class of the package, found by the
// class's instances along their class chain.
struct BuiltinMethod
{
    const char* className;
    const char* name;
    NativeFunction native;
};

// The number of entries of a declaration table.
template <class T, std::int32_t N> constexpr std::int32_t countOf(const T (&)[N])
{
    return N;
}

// A new package of that name with the classes declared in order, then their
// constants and instance methods.
ASPackage* buildPackage(Player* player, const char* packageName, const BuiltinClass* classes, std::int32_t count,
    const BuiltinConstant* constants = nullptr, std::int32_t constantCount = 0, const BuiltinMethod* methods = nullptr,
    std::int32_t methodCount = 0);

// The packages of the event, display, filter, media and extension classes.
ASPackage* createFlashEventsPackage(Player* player);
ASPackage* createFlashDisplayPackage(Player* player);
ASPackage* createFlashFiltersPackage(Player* player);
ASPackage* createFlashMediaPackage(Player* player);
ASPackage* createExtensionsPackage(Player* player);
// The package of the style-sheet and text-field classes.
ASPackage* createFlashTextPackage(Player* player);
// The packages of the utility, network and geometry classes.
ASPackage* createFlashUtilsPackage(Player* player);
ASPackage* createFlashNetPackage(Player* player);
ASPackage* createFlashGeomPackage(Player* player);
// The empty "flash.xml": an import of it resolves and finds nothing.
ASPackage* createFlashXmlPackage(Player* player);

} // namespace vantle
