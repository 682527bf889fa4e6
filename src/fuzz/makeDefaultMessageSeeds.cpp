// Writes messages built by CDefaultMessage's own writers (every value kind,
// an empty one and a long one) as the starting corpus of its fuzz target,
// each behind the byte that chooses the order of reads.

#include <string>

#include "multiplayer/CDefaultMessage.h"
#include "support/SeedFile.h"

namespace {

bool Write(const std::string& folder, const std::string& name, CDefaultMessage& message, int order)
{
    message.Finalize();
    return gametest::WriteSeedFile(folder, name, message.GetBuffer(), static_cast<std::size_t>(message.GetSize()), order);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    CDefaultMessage all;
    all.WriteByte(1);
    all.WriteInt(-2);
    all.WriteFloat(0.25f);
    all.WriteUShort(65535);
    all.WriteShort(-3);
    all.WriteString("name", 4);
    all.WriteData("\x01\x02", 2);
    bool ok = Write(folder, "every_kind", all, 0);
    CDefaultMessage strings;
    strings.WriteString("a", 1);
    strings.WriteString("", 0);
    ok &= Write(folder, "strings", strings, 5);
    CDefaultMessage empty;
    empty.WriteByte(0);
    ok &= Write(folder, "one_byte", empty, 0);
    CDefaultMessage large;
    for (int i = 0; i < 600; ++i)
        large.WriteInt(i);
    ok &= Write(folder, "large", large, 1);
    return ok ? 0 : 1;
}
