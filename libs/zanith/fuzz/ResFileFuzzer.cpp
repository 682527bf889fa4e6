// Scene-database containers from raw bytes: loaded through a reader and adopted in
// place, then walked through the accessors the way the database reads them.

#include "SceneDatabaseBuilder.h"
#include "zanith/core/SSharedString.h"
#include "zanith/res/File.h"
#include "zanith/res/ISharedFileSource.h"

#include <cstring>
#include <memory>

using namespace zanith;

namespace {

struct SHeld : IReferenceCounted
{
    res::File file;
};

// Every name gets the same small shared file.
struct SSharedSource : res::ISharedFileSource
{
    SSharedSource()
    {
        test::SceneDatabaseBuilder shared(true);
        const auto record = shared.add(16);
        shared.string(record, 0, "shared");
        bytes = shared.build();
        held = new SHeld;
        test::BytesReader reader(bytes);
        held->file.load(reader, nullptr);
    }
    boost::intrusive_ptr<IReferenceCounted> getSharedFile(const char*, const res::File*& file) override
    {
        file = &held->file;
        return held;
    }
    test::Bytes bytes;
    boost::intrusive_ptr<SHeld> held;
};

void walk(const res::File& file)
{
    const res::SRecord root = file.getRoot();
    volatile std::uint32_t sink = 0;
    if (const char* version = root.string(0))
        sink = sink + static_cast<std::uint32_t>(std::strlen(version));
    for (std::uint32_t offset = 24; offset + 8 <= res::File::ScratchHeaderSize * 5; offset += 8) {
        const res::SRecordTable table = root.table(offset, 12);
        for (std::uint32_t i = 0; i < table.size() && i < 64; ++i) {
            const res::SRecord record = table[i];
            if (const char* id = record.string(0))
                sink = sink + static_cast<std::uint32_t>(std::strlen(id));
            sink = sink + record.pointer(4, 8).u32(4) + record.relative(8, 4).u32(0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = (core::SSharedString::poolHook(true), true);
    static SSharedSource source;
    (void)started;
    const test::Bytes bytes(data, data + size);
    for (bool extract : {false, true}) {
        res::File::ExtractStringTable = extract;
        test::BytesReader reader(bytes);
        res::File file;
        if (file.load(reader, &source) == 0)
            walk(file);
    }
    res::File::ExtractStringTable = false;
    if (size >= 4 && size < 0x10000000) {
        std::unique_ptr<std::uint32_t[]> aligned(new std::uint32_t[size / 4 + 1]);
        std::memcpy(aligned.get(), data, size);
        res::File file;
        if (file.init(reinterpret_cast<std::uint8_t*>(aligned.get()), static_cast<std::uint32_t>(size), &source))
            walk(file);
    }
    return 0;
}
