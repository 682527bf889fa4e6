// Reads arbitrary bytes as game records: the first byte chooses the reader
// (a run of records through RecordReader, the framing of the metatypes file
// and gmaps with a header read from each record, an automaton resource
// loaded and run for a few updates (by a plain owner, and by a game object
// whose runtime states are bound to a model and asked for animations), an
// object record of the class its type
// id selects with an object built over it, the story, world record and
// presets and a language file looked up, or a gmap loaded by the object
// manager into a level and initialised, or an application state record of
// the type it begins with). No reader may read outside the
// input or its record, a refused automaton never runs and a refused
// language file leaves no packs.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "automat/SA_State.h"
#include "automat/StateAutomat.h"
#include "objects/DirectionalBlendState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "objects/IdleState.h"
#include "objects/RotateState.h"
#include "objects/GameObjectManager.h"
#include "objects/ObjectRecords.h"
#include "profile/RanksMP.h"
#include "random/GameRandom.h"
#include "records/Character.h"
#include "records/Color_.h"
#include "records/FramedRecordIndex.h"
#include "records/GameObjectHeader.h"
#include "records/RecordArrays.h"
#include "records/RecordReader.h"
#include "records/MPGamePreset.h"
#include "records/RecordList.h"
#include "records/SVector3_.h"
#include "records/StructsGameState.h"
#include "records/Story.h"
#include "records/WorldDescriptor.h"
#include "resources/StringTable.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "resources/BufferStream.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKit.h"
#include "support/LevelKitObjects.h"
#include "world/World.h"

namespace {

void ReadRecords(const std::uint8_t* data, std::int32_t size)
{
    RecordReader in(data, size);
    Structs::GameObjectHeader header;
    header.Read(in);
    Structs::Color_ color;
    color.Read(in);
    Structs::SVector3_ vector;
    vector.Read(in);
    in.ReadFixed();
    char** strings = nullptr;
    std::int32_t stringCount = 0;
    in.ReadStringArray(strings, stringCount);
    Structs::WordArray* arrays = nullptr;
    std::int32_t arrayCount = 0;
    in.ReadArrayOfArrays(arrays, arrayCount);
    float* fixed = nullptr;
    std::int32_t fixedCount = 0;
    in.ReadFixedArray(fixed, fixedCount);
    // A bad reader keeps nothing of the array it failed on.
    if ((in.IsBad() && fixed) || (fixed && fixedCount <= 0) || in.Remaining() < 0)
        std::abort();
    CustomFree(fixed);
    Structs::DeleteArrayOfArrays(arrays, arrayCount);
    Structs::DeleteArray(strings, stringCount);
}

void ReadFramed(const std::uint8_t* data, std::int32_t size)
{
    RecordReader in(data, size);
    FramedRecordIndex index;
    if (!index.Read(in))
        return;
    for (std::int32_t i = 0; i < index.GetCount() && i < 256; ++i) {
        const FramedRecordIndex::Entry* entry = index.Get(i);
        if (!entry || entry->position < 4 || entry->length < 0 || entry->position > size - entry->length)
            std::abort();
        RecordReader record(data + entry->position, entry->length);
        Structs::GameObjectHeader header;
        header.Read(record);
    }
    if (index.Get(index.GetCount()) || index.Get(-1))
        std::abort();
}

// Answers every condition with the state's type, so that data alone decides
// which transitions fire.
class Owner : public StateAutomat::Interface
{
public:
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override
    {
        return (state->m_record->type ^ id) & 1;
    }
};

// The same bytes as a character's automaton (resources 3 and 4, so that its
// records are the object state records): run, then every runtime state bound
// to a model whose set holds a few names and asked what to play.
void RunObjectAutomaton(const gametest::Bytes& bytes)
{
    gametest::LevelResources resources;
    resources.Set(3, bytes);
    resources.Set(4, bytes);
    gametest::AddAnimationFolder(resources, 10, "fuzz_",
                                 {"fuzz_a_bsdb", "fuzz_a_1h_bsdb", "fuzz_b_grip_bsdb", "fuzz_b_bsdb", "fuzz_walk_bsdb"});
    resources.Mount();
    gametest::BasicFields basic;
    basic.automatonName = "Fuzz_";
    std::unique_ptr<GameObject> owner = gametest::MakeObject(gametest::BuildKindRecord(GameObject::kTypeFPArms, basic));
    SceneObject model;
    owner->m_sceneObject = &model;
    {
        StateAutomat machine(owner.get(), nullptr);
        const std::int32_t ids[] = {3, 4};
        machine.Init(ids, 2, "fuzz");
        machine.Restart();
        for (std::int32_t dt : {0, 16, 33})
            machine.Update(dt);
        for (std::int32_t i = 0; i < machine.GetStateCount() && i < 64; ++i) {
            auto* state = dynamic_cast<GameObjectState*>(machine.GetState(i));
            if (!state)
                std::abort();
            state->BindToModel(owner.get());
            state->HasAnimation();
            state->PickAnimation(true, true, true, -1);
            float speed = 0;
            float a = 0;
            float b = 0;
            if (auto* directional = dynamic_cast<DirectionalBlendState*>(state)) {
                const float move[3] = {0.3f, 0.0f, -0.7f};
                directional->ChooseDirection(move, true, &speed, &a, &b);
                directional->PickArmsBlend(-0.4f, false, true, false, &speed, &a, &b);
            } else if (auto* rotate = dynamic_cast<RotateState*>(state)) {
                rotate->PickTurnAnimation(1, 100.0f, &a, &b);
            } else if (auto* idle = dynamic_cast<IdleState*>(state)) {
                idle->PickAnimation(1, false, true, false, false, false, false, true);
            }
        }
        machine.Stop();
    }
    owner->m_sceneObject = nullptr;
    SceneAnimationSet::DestroyAll();
}

void RunAutomaton(const std::uint8_t* data, std::int32_t size)
{
    // The same bytes serve as the machine's first and second resource, so
    // that sub-automaton links (own id, list ids) resolve.
    const gametest::Bytes bytes(data, data + size);
    gametest::LevelResources resources;
    resources.Set(1, bytes);
    resources.Set(2, bytes);
    resources.Mount();
    GameRandom::Seed(1);
    Owner owner;
    StateAutomat machine(&owner, nullptr);
    const std::int32_t ids[] = {1, 2};
    machine.Init(ids, 2, "fuzz");
    const bool loaded = machine.GetStateCount() > 0;
    machine.Restart();
    if (!loaded && machine.IsRunning())
        std::abort();
    for (std::int32_t dt : {0, 16, 16, 1000, 0, 33})
        machine.Update(dt);
    machine.SetNextState(machine.GetStateCount());
    machine.Update(16);
    machine.Stop();
    RunObjectAutomaton(bytes);
}

// An application state record, made for the type it begins with as the
// application's machine makes it: the type read again is the one peeked.
void ReadApplicationRecord(const std::uint8_t* data, std::int32_t size)
{
    RecordReader in(data, size);
    const std::int32_t type = in.PeekInt();
    Structs::GameState* record = Structs::GameState::Create(type);
    if (!record)
        return;
    const bool read = record->Read(in);
    if (read && (record->type != type || in.Remaining() < 0))
        std::abort();
    delete record;
}

// Keeps the accessors' results alive.
volatile std::uint32_t g_accessorSink = 0;

void ReadObjectRecord(const std::uint8_t* data, std::int32_t size)
{
    RecordReader in(data, size);
    const std::int32_t type = in.PeekInt();
    Structs::GameObjectBasic* record = ObjectRecords::Create(type);
    if (!record)
        return;
    if (!record->Read(in)) {
        delete record;
        return;
    }
    // The bounded accessors stay inside what was read, whatever the indices.
    if (const auto* character = dynamic_cast<const Structs::Character*>(record)) {
        std::uint32_t sum = 0;
        for (std::int32_t i = -1; i <= 12; ++i) {
            const std::int32_t values[] = {character->GetInitialAmmo(i),        character->GetMaxAmmo(i),
                                           character->GetInitialGrenades(i),    character->GetMaxGrenades(i),
                                           character->GetHealthForDifficulty(i), character->GetWeaponAttachments(i).At(0),
                                           character->Word(i * 7)};
            for (std::int32_t v : values)
                sum += static_cast<std::uint32_t>(v);
        }
        g_accessorSink = sum;
    }
    // The object owns the record from here and frees it.
    GameObject object(type, record, nullptr, nullptr);
    (void)object.GetName();
    (void)object.GetAttachNodeName();
}

// The story, then the same bytes as a world record, as presets and as a
// rank table's ranks, then as a language file.
void ReadPlayable(const std::uint8_t* data, std::int32_t size)
{
    {
        RecordReader in(data, size);
        Structs::Story story;
        story.Read(in);
        if (in.IsBad() && (story.multiplayerMapCount > 0) != (story.multiplayerMaps != nullptr))
            std::abort();
    }
    {
        RecordReader in(data, size);
        Structs::MPGamePreset* presets = nullptr;
        std::int32_t count = 0;
        Structs::ReadRecordList(in, 8, presets, count);
        Structs::DeleteRecordList(presets);
    }
    {
        // A refused list keeps nothing; a read one no more than the bytes hold.
        RecordReader in(data, size);
        std::vector<Structs::MPRank> ranks;
        const bool read = RanksMP::ReadRanks(in, ranks);
        if (read ? ranks.size() * RanksMP::kRecordBytes > static_cast<std::size_t>(size) : !ranks.empty())
            std::abort();
    }
    const gametest::Bytes bytes(data, data + size);
    gametest::LevelResources resources;
    resources.Set(1, bytes);
    resources.SetNamed(2, "text_en_lang", bytes);
    resources.Mount();
    const Structs::WorldDescriptor world(1);
    std::int32_t count = 0;
    if (!world.IsLoaded() && (world.GetWordList(86).data || world.GetMetatypePools(88, count)))
        std::abort();
    StringTable table;
    const bool loaded = table.LoadLanguage(StringTable::LANG_EN);
    if (!loaded && table.GetPackCount() != 0)
        std::abort();
    for (std::int32_t pack = 0; pack < table.GetPackCount() && pack < 8; ++pack)
        for (std::int32_t entry = 0; entry < 8; ++entry)
            if (!table.GetString(pack << 16 | entry))
                std::abort();
    table.GetStringByPackName("str_Menu", "Play");
}

// Every object the gmap yields stays in the manager's list with the gmap's
// number, and initialising them walks only what was loaded.
void LoadGmap(const std::uint8_t* data, std::int32_t size)
{
    BufferStream file(BufferStream::kRead, size, const_cast<std::uint8_t*>(data));
    World world;
    auto* manager = new GameObjectManager(&world);
    world.m_objectManager = manager;
    manager->LoadGmap(file, 9);
    for (GameObject* object = manager->GetHead(); object; object = object->m_next)
        if (object->GetCheckpointSlot() != 9 || object->m_list != manager)
            std::abort();
    manager->InitObjects(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const auto length = static_cast<std::int32_t>(bytes.size());
    switch (data[0] % 7) {
    case 0: ReadRecords(bytes.data(), length); break;
    case 1: ReadFramed(bytes.data(), length); break;
    case 2: RunAutomaton(bytes.data(), length); break;
    case 3: ReadObjectRecord(bytes.data(), length); break;
    case 4: ReadPlayable(bytes.data(), length); break;
    case 5: LoadGmap(bytes.data(), length); break;
    default: ReadApplicationRecord(bytes.data(), length); break;
    }
    return 0;
}
