#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObjectInterface.h"

#include <cstdint>

namespace vantle {

class ASFunction;
class ASObject;
class ASValue;
class Character;
class Player;
class Stream;
struct Rect;

// The base of every character definition (shapes, sprites, buttons, bitmaps,
// fonts, texts, sounds, videos and the movies themselves): the AS2 class a
// script registered for it and the player it was made for, both held weakly
// so that a definition may outlive them.
class CharacterDef : public ASObjectInterface
{
public:
    explicit CharacterDef(Player* player);
    ~CharacterDef() override;

    bool is(int classId) const override;
    // Draws an instance of this definition.
    virtual void display(Character* instance);
    // Whether a point in the definition's own coordinates hits it.
    virtual bool pointTestLocal(float x, float y, bool testShape);
    // Fills bounds with the definition's box; the base leaves it unchanged.
    virtual void getBound(Rect* bounds);
    // A new display instance under parent (a generic character by default).
    virtual Character* createCharacterInstance(Character* parent, std::int32_t id);
    virtual void readCsmTextSettings(Stream* in, std::int32_t tagType);
    // Gives an instance its version-3 class (movie definitions).
    virtual void attachSymbolClass(ASObject* instance);
    // The definition bound to a symbol class (case-sensitive name), with its
    // id written to id (may be null); null when there is none.
    virtual CharacterDef* findSymbolClassDef(const char* className, int* id = nullptr);

    // The player while it lives; null afterwards (the reference is dropped).
    Player* getPlayer() const { return m_player.get(); }
    // AS2 registerClass: the value's function, or none when it is no function.
    void setRegisteredClass(const ASValue& value);
    ASFunction* getRegisteredClass() const { return m_registeredClass.get(); }
    // Gives a new instance the class registered for this definition: true
    // when a class was applied.
    bool applyRegisteredClass(ASObject* instance);

private:
    weak_ptr<ASFunction> m_registeredClass;
    weak_ptr<Player> m_player;
};

} // namespace vantle
