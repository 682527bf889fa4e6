/*
 * Two tag loaders over one template: it reads the character id, has a new definition of the given
 * class read the rest of the tag, and registers the result under that id.
 */
#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Morph2CharacterDef.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/TagLoaders.h"

namespace vantle {

namespace {

template <class Definition> void loadShape(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    // A cut-off id reads as 0, so without this test a broken tag would be registered as character
    // 0.
    if (in->isOverrun())
        return;
    Player* player = definition->getPlayer();
    if (!player)
        return;
    SmartPtr<Definition> shape(new Definition(player));
    shape->read(in, tagType, true, definition);
    definition->addCharacter(id, shape.get());
}

} // namespace

void define_shape_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    loadShape<ShapeCharacterDef>(in, tagType, definition);
}

void define_shape_morph_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    loadShape<Morph2CharacterDef>(in, tagType, definition);
}

} // namespace vantle
