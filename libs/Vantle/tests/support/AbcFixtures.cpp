/*
 * Wraps a code block's bytes in a tag, reads it back through the player's loader and returns the
 * block the definition received.
 */
#include "support/AbcFixtures.h"

#include "support/BytesStream.h"

#include "vantle/script/define_abc_loader.h"

namespace vantle_test {

vantle::abc_def* loadAbc(AbcDefinition& definition, const Bytes& tagBody)
{
    BitWriter writer;
    writeTag(writer, 82, tagBody, true);
    BytesStream in(writer.bytes());
    int type = in.stream.openTag();
    vantle::define_abc_loader(&in.stream, type, &definition);
    in.stream.closeTag();
    // The definition's smart pointer holds the block, so the returned pointer is borrowed.
    return definition.block.get();
}

vantle::abc_def* loadAbc(AbcDefinition& definition, const AbcBuilder& builder)
{
    return loadAbc(definition, builder.doAbcBody("block"));
}

} // namespace vantle_test
