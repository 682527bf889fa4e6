/*
 * Gives character definitions their neutral defaults, which draw nothing, hit nothing and ignore
 * text settings, and binds script classes to instances. A function registered by script is kept
 * here until applyRegisteredClass meets a new instance; under a version-3 player the class comes
 * from the owning movie instead. The player is held weakly, so the methods that need it test it
 * first.
 */
#include "vantle/display/CharacterDef.h"

#include "vantle/display/GenericCharacter.h"
#include "vantle/player/Player.h"
#include "vantle/player/SpriteDefinition.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"

namespace vantle {

CharacterDef::CharacterDef(Player* player)
    : m_player(player)
{
}

CharacterDef::~CharacterDef() = default;

bool CharacterDef::is(int classId) const
{
    return classId == CLASS_CHARACTER_DEF;
}

void CharacterDef::display(Character*)
{
}

bool CharacterDef::pointTestLocal(float, float, bool)
{
    return false;
}

void CharacterDef::getBound(Rect*)
{
}

Character* CharacterDef::createCharacterInstance(Character* parent, std::int32_t id)
{
    Player* player = getPlayer();
    if (!player)
        return nullptr;
    return player->createGenericCharacter(this, parent, id);
}

void CharacterDef::readCsmTextSettings(Stream*, std::int32_t)
{
}

void CharacterDef::attachSymbolClass(ASObject*)
{
}

CharacterDef* CharacterDef::findSymbolClassDef(const char*, int*)
{
    return nullptr;
}

void CharacterDef::setRegisteredClass(const ASValue& value)
{
    m_registeredClass = value.toFunction();
}

bool CharacterDef::applyRegisteredClass(ASObject* instance)
{
    Player* player = getPlayer();
    if (!instance || !player)
        return false;
    if (player->isAS3()) {
        // The symbol classes live with the file's movie: a sprite asks the
        // movie that owns it.
        CharacterDef* movie = nullptr;
        // A movie definition answers for itself. A sprite whose owner is absent or is no movie
        // definition gets no class, and the caller sees false.
        if (is(CLASS_MOVIE_DEF_IMPL)) {
            movie = this;
        } else if (is(CLASS_SPRITE_DEFINITION)) {
            MovieDefinitionSub* owner = static_cast<SpriteDefinition*>(this)->getOwningMovie();
            if (owner && owner->is(CLASS_MOVIE_DEF_IMPL))
                movie = owner;
        }
        if (!movie)
            return false;
        movie->attachSymbolClass(instance);
        return true;
    }
    SmartPtr<ASFunction> klass(m_registeredClass.get());
    if (!klass)
        return false;
    // The instance and the function both stay referenced until the constructor returns, since the
    // script run there may drop the last other reference to either.
    SmartPtr<ASObject> held(instance);
    instance->setOwner(instance);
    ASValue ctor;
    ctor.setObject(klass.get());
    // The prototype is set up before the constructor runs, so that its body already finds the
    // class behind "this".
    instance->createProto(ctor);
    ASEnvironment env(player);
    ASValue thisValue;
    thisValue.setObject(instance);
    call_method(ctor, &env, thisValue, 0, env.getTopIndex(), "<constructor>");
    return true;
}

} // namespace vantle
