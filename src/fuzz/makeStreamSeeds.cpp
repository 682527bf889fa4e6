// Writes small records of every kind the stream readers take, intact and cut
// short, as the starting corpus of the stream fuzz target.
#include <cstdio>
#include <string>
#include <vector>

#include "support/SeedFile.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

namespace {


// A record: byte order, then (reader choice, value) pairs that read back.
void Record(DataStream& data)
{
    data.WriteU8(0); // reader 0: ReadInt
    data.WriteInt(0x01020304);
    data.WriteU8(2); // ReadFloat
    data.WriteFloat(0.5f);
    data.WriteU8(4); // ReadString16
    data.WriteString16("weapon");
    data.WriteU8(5); // ReadString32
    data.WriteString32("level_01");
    data.WriteU8(6); // ReadStringAlloc
    data.WriteString32("a longer text held in a block of its own");
    data.WriteU8(7); // ReadString8
    data.WriteU8(3);
    data.WriteU8('a');
    data.WriteU8('b');
    data.WriteU8('c');
    data.WriteU8(1); // ReadS16
    data.WriteU16(0xFFFE);
}

} // namespace

int main(int argc, char** argv)
{
    std::string root;
    if (!gametest::SeedFolder(argc, argv, &root))
        return 2;
    bool ok = true;
    for (int byteOrder : {0, 1}) {
        BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
        DataStream data(&buffer, byteOrder);
        data.WriteU8(static_cast<std::uint8_t>(byteOrder));
        Record(data);
        const auto size = static_cast<std::size_t>(buffer.Tell());
        const std::string name = "record" + std::to_string(byteOrder);
        ok &= gametest::WriteSeedFile(root, name, static_cast<const void*>(buffer.GetBuffer()), size);
        ok &= gametest::WriteSeedFile(root, name + "_cut", static_cast<const void*>(buffer.GetBuffer()), size / 2);
    }
    return ok ? 0 : 1;
}
