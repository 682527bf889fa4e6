/*
 * Parses a DoABC block into pools, methods, classes and scripts, and links the result into the
 * player's packages. The read method drives this: the nested Reader fills the tables in file
 * order, the indexes are checked, the bodies follow, and only then are name ids given, classes
 * created and unneeded methods dropped. Later steps index the tables without tests of their own,
 * so they rely on that order. Afterwards runEntryScript runs the last script's initialiser and
 * lets the script initialisers go. The slot functions number a record's traits by name id, and
 * initTraits uses those numbers to fill objects and method tables.
 */
#include "vantle/script/abc_def.h"

#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"

namespace vantle {

namespace {

// Counts and indexes of a block are kept in 24 bits.
constexpr std::uint32_t kAbcDefMaxCount = 0x7FFFFF;

// Multiname kinds.
constexpr std::uint8_t kQName = 0x07;
constexpr std::uint8_t kQNameA = 0x0D;
constexpr std::uint8_t kRTQName = 0x0F;
constexpr std::uint8_t kRTQNameA = 0x10;
constexpr std::uint8_t kMultiname = 0x09;
constexpr std::uint8_t kMultinameA = 0x0E;
constexpr std::uint8_t kMultinameL = 0x1B;
constexpr std::uint8_t kMultinameLA = 0x1C;
constexpr std::uint8_t kTypeName = 0x1D;

constexpr std::uint8_t kPrivateNamespace = 0x05;

// Method states while a block is linked.
enum MethodState : std::uint8_t { ORDINARY = 0, RUN_ONCE = 1, DISCARDED = 2 };

// These kinds carry a name and a namespace set. Their ns field is not in the file, which leaves it
// free for getPackageName to store the namespace it finds.
bool isMultinameWithSet(std::uint8_t kind)
{
    return kind == kMultiname || kind == kMultinameA;
}

// For these kinds the reader stores a set but no name, because the file entry has none.
bool isLateMultiname(std::uint8_t kind)
{
    return kind == kMultinameL || kind == kMultinameLA;
}

// TRAIT_FUNCTION is not among them: function traits are numbered as slots, not in an instance's
// method table.
bool isMethodKind(std::uint8_t kind)
{
    return kind == TRAIT_METHOD || kind == TRAIT_GETTER || kind == TRAIT_SETTER;
}

} // namespace

// The bounded reads of one block. Every read stops at the open tag's end;
// the first failure is kept and ends the read.
class abc_def::Reader
{
public:
    Reader(abc_def& abc, Stream* in)
        : m_abc(abc)
        , m_in(in)
    {
    }

    // The error lives in the block, so a failure raised by one read or check stops the ones after
    // it.
    bool ok() const { return !m_abc.m_error; }
    bool fail(const char* reason) { return m_abc.fail(reason); }

    std::uint32_t vu32() { return checked(&Stream::readEncodedU32); }
    std::uint8_t u8() { return checked(&Stream::readU8); }
    std::uint16_t u16() { return checked(&Stream::readU16); }
    double d64() { return checked(&Stream::readDouble); }
    // A count of entries that take at least one byte each.
    std::int32_t count()
    {
        // After a failed read this returns 0, so callers size their arrays to nothing and their
        // loops do not start.
        std::uint32_t n = vu32();
        if (!ok())
            return 0;
        // The bytes left in the tag bound the count before an array is sized from it: with 5 bytes
        // left, a count of 6 fails. The subtraction is done in 64 bits, and a position beyond the
        // end gives a negative rest that refuses even 0.
        std::int64_t left = std::int64_t(m_in->getTagEndPosition()) - m_in->getPosition();
        if (n > kAbcDefMaxCount || std::int64_t(n) > left) {
            fail("count out of range");
            return 0;
        }
        return std::int32_t(n);
    }
    void string(String* out)
    {
        std::int32_t length = count();
        if (!ok())
            return;
        // The length has passed count, so it lies within the tag. On an earlier failure out is
        // left as it was.
        m_in->readStringWithLength(length, out);
        if (m_in->isOverrun())
            fail("truncated");
    }
    void bytes(array<std::uint8_t>& out, std::int32_t length)
    {
        out.resize(length);
        for (std::int32_t i = 0; i < length && ok(); ++i)
            out[i] = u8();
        // A partly read array is emptied, so a caller does not see half of the bytes.
        if (!ok())
            out.clear();
    }

    // A pool: its count, then entries 1 to count - 1 (entry 0 is implied, a
    // default value); count 0 leaves the pool empty.
    template <class T, class Read> void readPool(array<T>& pool, Read readEntry)
    {
        // A count of 1 makes a pool that holds entry 0 alone and reads nothing more; a count of 3
        // reads two entries.
        std::int32_t n = count();
        if (n <= 0)
            return;
        pool.resize(n);
        for (std::int32_t i = 1; i < n && ok(); ++i)
            readEntry(pool[i]);
    }
    void readConstantPool();
    void readMethod(AS3Function& method);
    void readMetadata();
    void readTraits(traits_info& record);
    void readTrait(trait_info& trait);
    void readInstance(instance_info& record);
    void readClass(class_info& record);
    std::int32_t readScript();
    void readBody(array<std::uint8_t>& states);

    // Index checks of everything read, before linking.
    void checkIndexes();

private:
    // One read of the stream; nothing after a failure, and a read past the
    // tag's end fails the block.
    template <class T> T checked(T (Stream::*read)())
    {
        // After a failure reads give zero without moving the stream, so callers may finish a
        // record and test ok() later.
        if (!ok())
            return T();
        T value = (m_in->*read)();
        if (m_in->isOverrun())
            fail("truncated");
        return value;
    }
    // The index is 64 bits wide so that unsigned file values are not taken for negative ones:
    // 0xFFFFFFFF stays 4294967295 and fails. As 0 passes even for an empty pool, code that later
    // fetches an entry still has to cope with a missing entry 0.
    template <class T> bool below(std::int64_t index, const array<T>& table)
    {
        // Entry 0 of a pool stands for "none" even when the pool is empty.
        return index == 0 || (index > 0 && index < table.size());
    }
    // This records the failure but does not leave the caller, which runs on to its next ok() test.
    // Statements after it must not count on the condition.
    void need(bool condition)
    {
        if (!condition)
            fail("index out of range");
    }
    void checkValue(std::int32_t index, std::uint8_t kind);
    void checkTraits(const traits_info& record);

    abc_def& m_abc;
    Stream* m_in;
    // Holds the limits of a body until it is known that the method will take them.
    struct Body
    {
        std::uint16_t maxStack = 0;
        std::uint16_t localCount = 0;
        std::uint16_t maxScopeDepth = 0;
    };
};

// The pools stand in the file in this order, without lengths in bytes, so each has to be read
// completely to find the start of the next.
void abc_def::Reader::readConstantPool()
{
    // Negative numbers arrive as their 32-bit pattern: 0xFFFFFFFF becomes -1.
    readPool(m_abc.m_int, [&](std::int32_t& entry) { entry = std::int32_t(vu32()); });
    readPool(m_abc.m_uint, [&](std::uint32_t& entry) { entry = vu32(); });
    readPool(m_abc.m_double, [&](double& entry) { entry = d64(); });
    ASClassManager* names = m_abc.m_classManager;
    String text;
    // The pool keeps the class manager's shared id for a string, not the text, and getStringText
    // turns it back. Without a manager the entry is -1, which reads as the empty name.
    readPool(m_abc.m_string, [&](std::int32_t& entry) {
        string(&text);
        entry = ok() && names ? names->getNameId(text, true) : -1;
    });
    // Entry 0 is the empty string.
    if (m_abc.m_string.size() > 0)
        m_abc.m_string[0] = names ? names->getNameId(String(""), true) : -1;
    readPool(m_abc.m_namespace, [&](namespace_info& entry) {
        std::uint8_t kind = u8();
        std::uint32_t name = vu32();
        if (name > kAbcDefMaxCount)
            fail("index out of range");
        // The kind takes the low 8 bits and the name index the rest: kind 0x05 with name 3 gives
        // 0x305. The limit on the name keeps the shift from losing bits.
        entry.word = kind | (name << 8);
    });
    readPool(m_abc.m_nsSet, [&](array<std::int32_t>& set) {
        // Members are stored as they come; checkIndexes compares them with the namespace pool
        // later.
        std::int32_t k = count();
        set.resize(k);
        for (std::int32_t j = 0; j < k && ok(); ++j)
            set[j] = std::int32_t(vu32());
    });
    readPool(m_abc.m_multiname, [&](multiname_info& name) {
        name.kind = u8();
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        switch (name.kind) {
        case kQName:
        case kQNameA:
            a = vu32();
            b = vu32();
            // Namespace and set fields are 16 bits wide. A larger index is refused, as cutting it
            // down would point at another entry: 0x10001 would become 1.
            need(a <= 0xFFFF && b <= kAbcDefMaxCount);
            name.ns = std::uint16_t(a);
            name.name = b;
            break;
        case kMultiname:
        case kMultinameA:
            // The order is the reverse of the kQName case: the name comes first, then the set.
            a = vu32();
            b = vu32();
            need(a <= kAbcDefMaxCount && b <= 0xFFFF);
            name.name = a;
            name.nsSet = std::uint16_t(b);
            break;
        case kMultinameL:
        case kMultinameLA:
            a = vu32();
            need(a <= 0xFFFF);
            name.nsSet = std::uint16_t(a);
            break;
        case kRTQName:
        case kRTQNameA:
            // The name index is consumed; the kind alone is kept.
            vu32();
            break;
        // The base name and the type parameters are consumed to reach the next entry, and only the
        // kind is kept.
        case kTypeName: {
            vu32();
            std::int32_t parameters = count();
            for (std::int32_t j = 0; j < parameters && ok(); ++j)
                vu32();
            break;
        }
        // Other kinds up to kTypeName are taken as having no further fields. A higher kind fails
        // the block, because nothing tells how long its entry is.
        default:
            if (name.kind > kTypeName)
                fail("unknown multiname kind");
            break;
        }
    });
}

void abc_def::Reader::readMethod(AS3Function& method)
{
    std::int32_t params = count();
    method.m_paramCount = std::uint16_t(params);
    method.m_returnType = vu32();
    // Parameter types are consumed but not stored.
    for (std::int32_t i = 0; i < params && ok(); ++i)
        vu32();
    method.m_name = vu32();
    method.m_methodFlags = u8();
    if (method.m_methodFlags & 0x08) {
        std::int32_t options = count();
        method.m_defaults.resize(options);
        for (std::int32_t i = 0; i < options && ok(); ++i) {
            // The index comes before the kind byte that says which pool it belongs to. Both are
            // kept as they are, and checkIndexes tests the pair later.
            method.m_defaults[i].index = std::int32_t(vu32());
            method.m_defaults[i].kind = u8();
        }
    }
    if (method.m_methodFlags & 0x80) {
        // This section has no count of its own: it holds one name index for each parameter.
        method.m_paramNames.resize(params);
        for (std::int32_t i = 0; i < params && ok(); ++i)
            method.m_paramNames[i] = std::int32_t(vu32());
    }
}

void abc_def::Reader::readMetadata()
{
    // Name, then key and value string indexes: read and dropped.
    vu32();
    // The count is at most 0x7FFFFF, so doubling it below stays within 32 bits.
    std::int32_t items = count();
    for (std::int32_t i = 0; i < items * 2 && ok(); ++i)
        vu32();
}

void abc_def::Reader::readTrait(trait_info& trait)
{
    trait.name = vu32();
    trait.kindByte = u8();
    switch (trait.kind()) {
    case TRAIT_SLOT:
    case TRAIT_CONST:
        trait.id = std::int32_t(vu32());
        trait.index = std::int32_t(vu32());
        trait.valueIndex = std::int32_t(vu32());
        // The kind byte is in the file only when the value index is not 0. Reading it regardless
        // would shift everything behind it; 0xFF marks its absence and makes slotDefault use the
        // declared type.
        trait.valueKind = trait.valueIndex != 0 ? u8() : 0xFF;
        break;
    case TRAIT_METHOD:
    case TRAIT_GETTER:
    case TRAIT_SETTER:
    case TRAIT_CLASS:
    case TRAIT_FUNCTION:
        trait.id = std::int32_t(vu32());
        trait.index = std::int32_t(vu32());
        break;
    default:
        break;
    }
    // This flag announces a list of metadata indexes behind the trait. They are unused but must be
    // consumed to reach the next trait.
    if (trait.kindByte & 0x40) {
        std::int32_t metadata = count();
        for (std::int32_t i = 0; i < metadata && ok(); ++i)
            vu32();
    }
}

void abc_def::Reader::readTraits(traits_info& record)
{
    // The link back to the block lets slot placement and private name look-ups reach the right
    // pools from the record alone.
    record.m_abc = &m_abc;
    std::int32_t n = count();
    record.m_trait.resize(n);
    for (std::int32_t i = 0; i < n && ok(); ++i)
        readTrait(record.m_trait[i]);
}

void abc_def::Reader::readInstance(instance_info& record)
{
    // placeTraits and initTraits cast a record to instance_info on the strength of this tag, so it
    // must match the real type.
    record.m_kind = traits_info::INSTANCE;
    record.m_name = std::int32_t(vu32());
    record.m_superName = std::int32_t(vu32());
    record.m_flags = u8();
    // The protected namespace is present in the file only under this flag. Without it the field
    // keeps its default.
    if (record.m_flags & 0x08)
        record.m_protectedNs = std::int32_t(vu32());
    std::int32_t interfaces = count();
    record.m_interface.resize(interfaces);
    for (std::int32_t i = 0; i < interfaces && ok(); ++i)
        record.m_interface[i] = std::int32_t(vu32());
    record.m_iinit = std::int32_t(vu32());
    readTraits(record);
}

void abc_def::Reader::readClass(class_info& record)
{
    record.m_kind = traits_info::CLASS;
    record.m_cinit = std::int32_t(vu32());
    readTraits(record);
}

std::int32_t abc_def::Reader::readScript()
{
    // Only the initialiser is kept; the traits are read and dropped, after
    // the same checks as every record's.
    traits_info script;
    script.m_kind = traits_info::SCRIPT;
    std::int32_t init = std::int32_t(vu32());
    readTraits(script);
    // The local record is gone before checkIndexes runs, so it is checked here. Methods and
    // instances already have their final counts, as scripts follow them in the block.
    if (ok())
        checkTraits(script);
    return init;
}

void abc_def::Reader::readBody(array<std::uint8_t>& seen)
{
    std::uint32_t index = vu32();
    // The unsigned comparison also refuses values that would be negative as signed ones. The ok()
    // test first keeps the zero of a failed read from passing as method 0.
    if (ok() && index >= std::uint32_t(m_abc.m_method.size())) {
        fail("index out of range");
        return;
    }
    Body body;
    body.maxStack = std::uint16_t(vu32());
    body.localCount = std::uint16_t(vu32());
    vu32(); // initial scope depth
    body.maxScopeDepth = std::uint16_t(vu32());
    std::int32_t length = count();
    array<std::uint8_t> code;
    // The code goes to a local array first, so a body that fails or is a duplicate leaves the
    // method unchanged.
    bytes(code, length);
    std::int32_t handlers = count();
    array<exception_info> exceptions;
    exceptions.resize(handlers);
    for (std::int32_t i = 0; i < handlers && ok(); ++i) {
        exception_info& e = exceptions[i];
        e.from = std::int32_t(vu32());
        e.to = std::int32_t(vu32());
        e.target = std::int32_t(vu32());
        e.type = std::int32_t(vu32());
        e.varName = std::int32_t(vu32());
        // Handler positions may equal the code length, one past the last byte: with 10 bytes of
        // code 10 passes and 11 fails. Type and variable name may be 0, for none.
        need(e.from >= 0 && e.to >= 0 && e.target >= 0 && e.from <= length && e.to <= length
            && e.target <= length && below(e.type, m_abc.m_multiname) && below(e.varName, m_abc.m_multiname));
    }
    // The body's own traits (activation members) are read and dropped.
    traits_info activation;
    activation.m_kind = traits_info::SCRIPT;
    readTraits(activation);
    if (!ok())
        return;
    checkTraits(activation);
    // The test comes after the complete body was read, because the stream has to stand at the next
    // body even when this one is ignored. The first body wins.
    if (seen[index]) {
        logError("DoABC block: a second body for method %u is ignored\n", index);
        return;
    }
    seen[index] = 1;
    // The object exists: read creates one for each method before it gets to the bodies.
    AS3Function& method = *m_abc.m_method[std::int32_t(index)];
    method.m_maxStack = body.maxStack;
    method.m_localCount = body.localCount;
    method.m_maxScopeDepth = body.maxScopeDepth;
    method.m_code.resize(code.size());
    for (std::int32_t i = 0; i < code.size(); ++i)
        method.m_code[i] = code[i];
    method.m_exceptions.resize(exceptions.size());
    for (std::int32_t i = 0; i < exceptions.size(); ++i)
        method.m_exceptions[i] = exceptions[i];
    // read looks at this mark when it decides which discarded methods to drop.
    method.m_hasBody = 1;
}

void abc_def::Reader::checkValue(std::int32_t index, std::uint8_t kind)
{
    // The kind picks the pool that the index must fit. The same numbers select the value in
    // slotDefault and getConstant.
    switch (kind) {
    case 0x01:
        need(below(index, m_abc.m_string));
        break;
    case 0x03:
        need(below(index, m_abc.m_int));
        break;
    case 0x04:
        need(below(index, m_abc.m_uint));
        break;
    case 0x06:
        need(below(index, m_abc.m_double));
        break;
    default:
        // The other kinds never index a pool.
        break;
    }
}

void abc_def::Reader::checkTraits(const traits_info& record)
{
    for (std::int32_t i = 0; i < record.m_trait.size() && ok(); ++i) {
        const trait_info& t = record.m_trait[i];
        // Every trait has a name of the pool.
        need(t.name > 0 && t.name < std::uint32_t(m_abc.m_multiname.size()));
        // Slot and class ids may run from 0 to the number of traits: in a record of 3 traits, 3
        // passes and 4 fails. Id 0 asks for no fixed place, and placeTraits then chooses one.
        switch (t.kind()) {
        case TRAIT_SLOT:
        case TRAIT_CONST:
            need(below(t.index, m_abc.m_multiname));
            if (t.valueIndex != 0)
                checkValue(t.valueIndex, t.valueKind);
            // A slot id decides the size of the slot table.
            if (t.id < 0 || t.id > record.m_trait.size())
                fail("slot id out of range");
            break;
        case TRAIT_METHOD:
        case TRAIT_GETTER:
        case TRAIT_SETTER:
        case TRAIT_FUNCTION:
            // Methods have no entry for none: index 0 is the first method, so an empty table must
            // fail here, which below() would allow.
            need(t.index >= 0 && t.index < m_abc.m_method.size());
            break;
        case TRAIT_CLASS:
            need(t.index >= 0 && t.index < m_abc.m_instance.size());
            if (t.id < 0 || t.id > record.m_trait.size())
                fail("slot id out of range");
            break;
        default:
            break;
        }
    }
}

// Compares the stored indexes with the tables they point into. assignNameIds and the slot
// functions index those tables directly, so a new index field needs its test here too.
void abc_def::Reader::checkIndexes()
{
    // Entry 0 is implied and not read from the file, so the checks of the pools start at 1.
    for (std::int32_t i = 1; i < m_abc.m_namespace.size() && ok(); ++i)
        need(below(m_abc.m_namespace[i].name(), m_abc.m_string));
    for (std::int32_t i = 1; i < m_abc.m_nsSet.size() && ok(); ++i)
        for (std::int32_t j = 0; j < m_abc.m_nsSet[i].size(); ++j)
            need(below(m_abc.m_nsSet[i][j], m_abc.m_namespace));
    for (std::int32_t i = 1; i < m_abc.m_multiname.size() && ok(); ++i) {
        const multiname_info& name = m_abc.m_multiname[i];
        need(below(std::int64_t(name.name), m_abc.m_string) && below(name.ns, m_abc.m_namespace)
            && below(name.nsSet, m_abc.m_nsSet));
        // Names over a namespace set name a set of the pool.
        if (isMultinameWithSet(name.kind) || isLateMultiname(name.kind))
            need(name.nsSet > 0 && name.nsSet < m_abc.m_nsSet.size());
    }
    for (std::int32_t i = 0; i < m_abc.m_method.size() && ok(); ++i) {
        const AS3Function& method = *m_abc.m_method[i];
        need(below(std::int64_t(method.m_returnType), m_abc.m_multiname)
            && below(std::int64_t(method.m_name), m_abc.m_string));
        for (std::int32_t j = 0; j < method.m_defaults.size(); ++j)
            checkValue(method.m_defaults[j].index, method.m_defaults[j].kind);
        for (std::int32_t j = 0; j < method.m_paramNames.size(); ++j)
            need(below(method.m_paramNames[j], m_abc.m_string));
    }
    for (std::int32_t i = 0; i < m_abc.m_instance.size() && ok(); ++i) {
        const instance_info& record = m_abc.m_instance[i];
        need(record.m_name > 0 && record.m_name < m_abc.m_multiname.size()
            && below(record.m_superName, m_abc.m_multiname)
            && below(record.m_protectedNs, m_abc.m_namespace));
        need(record.m_iinit >= 0 && record.m_iinit < m_abc.m_method.size());
        for (std::int32_t j = 0; j < record.m_interface.size(); ++j)
            need(below(record.m_interface[j], m_abc.m_multiname));
        checkTraits(record);
        // Both arrays were sized from the same count, so position i holds the two halves of one
        // class.
        const class_info& statics = m_abc.m_class[i];
        need(statics.m_cinit >= 0 && statics.m_cinit < m_abc.m_method.size());
        checkTraits(statics);
    }
    for (std::int32_t i = 0; i < m_abc.m_script.size() && ok(); ++i)
        need(m_abc.m_script[i] >= 0 && m_abc.m_script[i] < m_abc.m_method.size());
}

abc_def::abc_def(Player* player, const String& movieName)
    : m_player(player)
    , m_name(movieName)
    , m_emptyName("")
{
    // Without a player there is no class manager: texts come back empty, name ids are -1 and
    // createClasses makes nothing.
    if (player) {
        m_classManager = &player->getAS3Engine();
        player->getAS3Engine().addAbc(this);
    }
}

abc_def::~abc_def()
{
    clear();
}

// Empties the tables but leaves m_error alone, so the reason is still there after read has refused
// a block.
void abc_def::clear()
{
    m_privateNames.clear();
    m_publicNames.clear();
    m_script.clear();
    m_class.clear();
    m_instance.clear();
    m_method.clear();
    m_nameId.clear();
    m_string.clear();
    m_multiname.clear();
    m_nsSet.clear();
    m_namespace.clear();
    m_double.clear();
    m_uint.clear();
    m_int.clear();
    m_metadataCount = 0;
}

bool abc_def::fail(const char* reason)
{
    // The first reason stays. Later failures are often results of it, since reads return zeros
    // from then on.
    if (!m_error)
        m_error = reason;
    return false;
}

bool abc_def::read(Stream* in, MovieDefinitionSub* definition)
{
    // Reset before the first read, because Reader::ok() looks at this field.
    m_error = nullptr;
    Reader r(*this, in);
    Player* methodPlayer = definition ? definition->getPlayer() : m_player.get();
    // The two version numbers at the head are read to get past them; nothing below depends on
    // them.
    r.u16();
    r.u16();
    r.readConstantPool();

    // After a failure counts are 0 and loops do not start, so the steps down to the single test
    // behind the bodies need no exits of their own.
    std::int32_t methods = r.count();
    m_method.resize(methods);
    for (std::int32_t i = 0; i < methods && r.ok(); ++i) {
        m_method[i] = new AS3Function(this, i, methodPlayer);
        r.readMethod(*m_method[i]);
    }
    m_metadataCount = r.count();
    for (std::int32_t i = 0; i < m_metadataCount && r.ok(); ++i)
        r.readMetadata();

    std::int32_t classes = r.count();
    // One count serves two arrays: the file lists the instance halves of the classes first, then
    // the static halves in the same order.
    m_instance.resize(classes);
    for (std::int32_t i = 0; i < classes && r.ok(); ++i) {
        m_instance[i].m_index = i;
        r.readInstance(m_instance[i]);
    }
    m_class.resize(classes);
    for (std::int32_t i = 0; i < classes && r.ok(); ++i)
        r.readClass(m_class[i]);
    std::int32_t scripts = r.count();
    m_script.resize(scripts);
    for (std::int32_t i = 0; i < scripts && r.ok(); ++i)
        m_script[i] = r.readScript();
    if (r.ok())
        r.checkIndexes();

    std::int32_t bodies = r.count();
    array<std::uint8_t> seen;
    // One mark per method, so that readBody can tell a second body from the first.
    seen.resize(m_method.size());
    for (std::int32_t i = 0; i < seen.size(); ++i)
        seen[i] = 0;
    for (std::int32_t i = 0; i < bodies && r.ok(); ++i)
        r.readBody(seen);

    if (!r.ok()) {
        // Refused whole: the method objects leave the player's list too.
        for (std::int32_t i = 0; i < m_method.size(); ++i)
            if (m_method[i] && methodPlayer)
                methodPlayer->unregisterObject(m_method[i].get());
        // This has to follow the unregistering, which still needs the method pointers.
        clear();
        return false;
    }

    // Namespace sets live as long as the player, in its block memory.
    if (methodPlayer)
        for (std::int32_t i = 0; i < m_nsSet.size(); ++i)
            methodPlayer->getBlockAllocator().adopt(m_nsSet[i]);
    // Goes through namespaces and sets without range tests, so it may run only on a block that
    // passed the checks.
    assignNameIds();

    // Which methods live on (0), run once (1) or go (2); later rules win.
    array<std::uint8_t> state;
    state.resize(m_method.size());
    for (std::int32_t i = 0; i < state.size(); ++i)
        state[i] = ORDINARY;
    array<std::uint8_t> existing;
    // Sets existing[i] to 1 where the package already had a class of that name. That class stays
    // in use, and the block's own version is taken apart below.
    createClasses(existing);
    auto discardMethods = [&](const traits_info& record) {
        for (std::int32_t j = 0; j < record.m_trait.size(); ++j)
            if (isMethodKind(record.m_trait[j].kind()))
                state[record.m_trait[j].index] = DISCARDED;
    };
    for (std::int32_t i = 0; i < classes; ++i)
        if (existing[i])
            discardMethods(m_instance[i]);
    // The static initialiser of an existing class is ORDINARY at first, RUN_ONCE here and
    // DISCARDED in the last pass. Swapping the passes would keep methods that should go.
    for (std::int32_t i = 0; i < classes; ++i) {
        state[m_class[i].m_cinit] = RUN_ONCE;
        if (existing[i])
            discardMethods(m_class[i]);
    }
    // Being a script initialiser outranks an earlier discard, since runEntryScript still needs the
    // method.
    for (std::int32_t i = 0; i < scripts; ++i)
        state[m_script[i]] = RUN_ONCE;
    for (std::int32_t i = 0; i < classes; ++i) {
        if (!existing[i])
            continue;
        state[m_class[i].m_cinit] = DISCARDED;
        state[m_instance[i].m_iinit] = DISCARDED;
        // With the traits gone, later slot placement and initTraits do not meet indexes of methods
        // dropped below.
        m_class[i].clearTraits();
        m_instance[i].clearTraits();
    }
    for (std::int32_t i = 0; i < state.size(); ++i)
        if (state[i] == DISCARDED && m_method[i] && m_method[i]->hasBody())
            dropMethod(i, true);
    // Takes the instance initialisers without a body, which the loop above passes over. For those
    // already dropped the pointer is null and dropMethod returns at once.
    for (std::int32_t i = 0; i < classes; ++i)
        if (existing[i])
            dropMethod(m_instance[i].m_iinit, false);
    // Ordinary methods keep their code and exception tables in the player's
    // block memory; initialisers keep theirs on the heap, freed with them.
    if (methodPlayer)
        for (std::int32_t i = 0; i < state.size(); ++i)
            if (state[i] == ORDINARY && m_method[i])
                m_method[i]->placeBody(methodPlayer->getBlockAllocator());
    return true;
}

// The index must be in range; it is not tested here. A second call for the same index does
// nothing.
void abc_def::dropMethod(std::int32_t index, bool unregister)
{
    AS3Function* method = m_method[index].get();
    if (!method)
        return;
    // Unregistering comes before the pointer is cleared, as this may be the last reference to the
    // method.
    if (unregister)
        if (Player* player = method->getPlayer())
            player->unregisterObject(method);
    m_method[index] = nullptr;
}

const String& abc_def::getStringText(std::int32_t index) const
{
    // The empty name stands in for a bad index, a block without a manager and an id the manager
    // does not know, so callers get a usable reference.
    if (index < 0 || index >= m_string.size() || !m_classManager)
        return m_emptyName;
    const String* text = m_classManager->getName(m_string[index]);
    return text ? *text : m_emptyName;
}

const String& abc_def::getNameText(std::int32_t multiname) const
{
    if (multiname <= 0 || multiname >= m_multiname.size())
        return m_emptyName;
    return getStringText(std::int32_t(m_multiname[multiname].name));
}

// Finds the namespace of a name without looking at classes. With the set {4, 7}, a kMultiname
// entry gives namespace 4 while its ns is 0, and 7 once getPackageName has stored 7 there. Index 0
// or one out of range gives a default namespace.
namespace_info abc_def::getNamespace(std::int32_t multiname) const
{
    if (multiname <= 0 || multiname >= m_multiname.size())
        return namespace_info();
    const multiname_info& name = m_multiname[multiname];
    std::int32_t ns = name.ns;
    if ((isMultinameWithSet(name.kind) && ns == 0) || isLateMultiname(name.kind)) {
        // The first namespace of the set, or for late names the one at the
        // namespace field; a set without entries gives namespace 0.
        const array<std::int32_t>* set = name.nsSet < m_nsSet.size() ? &m_nsSet[name.nsSet] : nullptr;
        std::int32_t position = isLateMultiname(name.kind) ? name.ns : 0;
        ns = set && position < set->size() ? (*set)[position] : 0;
    }
    return ns > 0 && ns < m_namespace.size() ? m_namespace[ns] : namespace_info();
}

String abc_def::getPackageName(std::int32_t multiname)
{
    if (multiname <= 0 || multiname >= m_multiname.size())
        return m_emptyName;
    multiname_info& name = m_multiname[multiname];
    // Tries the namespaces of the set in order and takes the first whose package has a class of
    // this name. The hit is stored in the entry, so the next call goes straight to the last line.
    // A miss is not stored and the search runs again next time, when the class may have been
    // added.
    if (isMultinameWithSet(name.kind) && name.ns == 0) {
        const array<std::int32_t>* set = name.nsSet < m_nsSet.size() ? &m_nsSet[name.nsSet] : nullptr;
        const String& className = getStringText(std::int32_t(name.name));
        for (std::int32_t i = 0; set && m_classManager && i < set->size(); ++i) {
            std::int32_t ns = (*set)[i];
            if (ns <= 0 || ns >= m_namespace.size())
                continue;
            ASPackage* package =
                m_classManager->findPackage(getStringText(m_namespace[ns].name()), false);
            if (package && package->findClass(className, false)) {
                name.ns = std::uint16_t(ns);
                return package->getName();
            }
        }
        return m_emptyName;
    }
    return getStringText(getNamespace(multiname).name());
}

// Gives each multiname the id under which members are stored. Names in a private namespace get an
// id of their own: "a" in private namespaces 3 and 5 has two ids, and a public "a" has a third,
// shared one. This keeps equal private names of different classes apart.
void abc_def::assignNameIds()
{
    m_nameId.resize(m_multiname.size());
    // Per private namespace: string index to the unshared id given there.
    array<hash<std::int32_t, std::int32_t>*> privateIds;
    privateIds.resize(m_namespace.size());
    for (std::int32_t i = 0; i < privateIds.size(); ++i)
        privateIds[i] = nullptr;
    // Unlike getNamespace, this takes the namespace from the set even if the entry's ns field is
    // filled.
    auto namespaceIndex = [&](std::int32_t i) -> std::int32_t {
        const multiname_info& name = m_multiname[i];
        if (isMultinameWithSet(name.kind) || isLateMultiname(name.kind)) {
            const array<std::int32_t>& set = m_nsSet[name.nsSet];
            std::int32_t position = isLateMultiname(name.kind) ? name.ns : 0;
            return position < set.size() ? set[position] : 0;
        }
        return name.ns;
    };
    for (std::int32_t i = 0; i < m_multiname.size(); ++i) {
        const multiname_info& name = m_multiname[i];
        const String& text = getStringText(std::int32_t(name.name));
        std::int32_t ns = namespaceIndex(i);
        bool isPrivate = ns > 0 && m_namespace[ns].kind() == kPrivateNamespace;
        std::int32_t id = -1;
        if (name.nsSet == 0 && isPrivate) {
            if (!privateIds[ns])
                privateIds[ns] = new hash<std::int32_t, std::int32_t>();
            // The same string in the same private namespace must get the same id again, or two
            // pool entries for one member would not meet.
            auto it = privateIds[ns]->find(std::int32_t(name.name));
            if (it != privateIds[ns]->end()) {
                id = it.value();
            } else if (m_classManager) {
                id = m_classManager->getNameId(text, false);
                privateIds[ns]->set(std::int32_t(name.name), id);
            }
        } else if (name.nsSet != 0 && privateIds[ns]) {
            // A name over a set tries the private ids of its namespace first, so it can reach a
            // private member. It sees ids given to entries before it in the pool; otherwise it
            // takes the shared id.
            auto it = privateIds[ns]->find(std::int32_t(name.name));
            id = it != privateIds[ns]->end() ? it.value()
                : m_classManager ? m_classManager->getNameId(text, true) : -1;
        } else if (m_classManager) {
            id = m_classManager->getNameId(text, true);
        }
        m_nameId[i] = id;
    }
    for (std::int32_t i = 0; i < privateIds.size(); ++i)
        delete privateIds[i];
}

// Works in file order, so a superclass from this block has to stand before the classes that extend
// it to be found. A class that cannot get a package is passed over with existing left at 0.
void abc_def::createClasses(array<std::uint8_t>& existing)
{
    existing.resize(m_instance.size());
    Player* player = m_player.get();
    for (std::int32_t i = 0; i < m_instance.size(); ++i) {
        existing[i] = 0;
        if (!m_classManager)
            continue;
        instance_info& record = m_instance[i];
        String packageName = getPackageName(record.m_name);
        const String& className = getNameText(record.m_name);
        SmartPtr<ASPackage> package(m_classManager->findPackage(packageName, true));
        if (!package)
            continue;
        // The first definition of a name stays. This block's version is only marked, and read then
        // discards its methods and traits.
        if (package->findClass(className, true)) {
            existing[i] = 1;
            continue;
        }
        ASClass* superClass = nullptr;
        if (record.m_superName != 0)
            superClass = m_classManager->findClass(getPackageName(record.m_superName),
                getNameText(record.m_superName), false);
        ASClass* cls = new ASClass(player, superClass, className, superClass ? superClass->getNewOp() : nullptr,
            ASValue(), &record);
        package->addClass(cls);
        // An interface that is not found is left out, and the class is still created.
        for (std::int32_t j = 0; j < record.m_interface.size(); ++j) {
            std::int32_t name = record.m_interface[j];
            if (ASClass* in = m_classManager->findClass(getPackageName(name), getNameText(name), false))
                cls->addInterface(in);
        }
    }
}

void abc_def::markReachable()
{
    // Dropped methods leave null entries behind, hence the test.
    for (std::int32_t i = 0; i < m_method.size(); ++i)
        if (AS3Function* method = m_method[i].get())
            method->thisAlive();
}

AS3Function* abc_def::getEntryScript() const
{
    if (m_script.size() == 0)
        return nullptr;
    // The last script of a block is its entry point. Once releaseScriptInits has run, its entry is
    // null and so is the result.
    std::int32_t index = m_script[m_script.size() - 1];
    return index >= 0 && index < m_method.size() ? m_method[index].get() : nullptr;
}

// May be called again: dropMethod passes over entries that are already null.
void abc_def::releaseScriptInits()
{
    for (std::int32_t i = 0; i < m_script.size(); ++i)
        if (m_script[i] >= 0 && m_script[i] < m_method.size())
            dropMethod(m_script[i], true);
}

void abc_def::runEntryScript(ASObject* movie)
{
    // The call may drop the last other reference to the block.
    SmartPtr<abc_def> hold(this);
    Player* player = m_player.get();
    AS3Function* entry = getEntryScript();
    if (player && entry) {
        ASValue method;
        method.setObject(entry);
        ASValue self;
        self.setObject(movie);
        ASEnvironment env(player);
        call_method(method, &env, self, 0, env.getTopIndex(), "<Entry Script>");
    }
    // Runs even when there was no player or entry script. The initialisers are meant for a single
    // run, so a second runEntryScript finds nothing to call.
    releaseScriptInits();
}

ASObject* abc_def::createObject(const String& packageName, const String& className)
{
    return m_classManager ? m_classManager->createObject(packageName, className) : nullptr;
}

std::int32_t traits_info::findPrivateNameId(const String& name) const
{
    const ASClassManager* names = m_abc ? m_abc->getClassManager() : nullptr;
    if (!names)
        return -1;
    // A private name's id is not shared, so the text alone cannot lead to it. The record's slots
    // are therefore searched one by one for an equal text; comparing addresses first saves text
    // comparisons.
    for (auto it = m_slotIndex.begin(); it != m_slotIndex.end(); ++it) {
        const String* text = names->getName(it.key());
        if (text && (text == &name || *text == name))
            return it.key();
    }
    return -1;
}

std::int32_t abc_def::findNameId(const traits_info& record, const String& name) const
{
    // Public names have one id per text and are answered directly. For private ones the block
    // knows only that the text occurs, and the record has to supply the id.
    auto found = m_publicNames.find(ASClassManager::NameKey{&name});
    if (found != m_publicNames.end())
        return found.value();
    if (m_privateNames.find(ASClassManager::NameKey{&name}) != m_privateNames.end())
        return record.findPrivateNameId(name);
    return -1;
}

namespace {

// Room for 1.5 times the entries to come.
void reserveSlots(traits_info& target, std::int32_t entries)
{
    std::int32_t wanted = entries + entries / 2;
    // Only grows the table: 10 entries ask for room for 15, and a larger table stays as it is.
    if (wanted > target.m_slotIndex.capacity())
        target.m_slotIndex.rebuild(wanted);
}

void shrinkSlots(traits_info& target)
{
    std::int32_t entries = target.m_slotIndex.size();
    // Rebuilds only when the room is far above the need: with 10 entries a capacity of 31 goes
    // down to a request for 15, while 30 stays.
    if (target.m_slotIndex.capacity() - 1 >= 3 * entries)
        target.m_slotIndex.rebuild(entries + entries / 2);
}

} // namespace

void abc_def::registerName(const trait_info& trait, const String* name, std::int32_t id)
{
    const multiname_info& multiname = m_multiname[std::int32_t(trait.name)];
    // For a private name only its presence is noted, since its id differs between namespaces; a
    // public name keeps its id. The key holds the address of the text, so that must be a permanent
    // string.
    if (multiname.nsSet == 0 && getNamespace(std::int32_t(trait.name)).kind() == kPrivateNamespace)
        m_privateNames.set(ASClassManager::NameKey{name}, true);
    else
        m_publicNames.set(ASClassManager::NameKey{name}, id);
}

// Numbers the traits of source in target's tables. Trait names index this block's pool, so this
// must be the block that source was read from. An id that already has a number keeps it, which
// lets an overriding member share the place of the one it overrides.
void abc_def::placeTraits(traits_info& target, const traits_info& source, bool explicitIds)
{
    Player* player = m_player.get();
    if (!player)
        return;
    abc_def* owner = target.m_abc ? target.m_abc : this;
    reserveSlots(target, target.m_slotIndex.size() > source.m_trait.size() ? target.m_slotIndex.size()
                                                                             : source.m_trait.size());
    bool instance = target.m_kind == traits_info::INSTANCE;
    for (std::int32_t i = 0; i < source.m_trait.size(); ++i) {
        const trait_info& trait = source.m_trait[i];
        std::int32_t id = m_nameId[std::int32_t(trait.name)];
        const String* name = player->getPermanentString(getNameText(std::int32_t(trait.name)));
        if (!name || id < 0)
            continue;
        std::uint8_t kind = trait.kind();
        if (isMethodKind(kind) && instance) {
            instance_info& methods = static_cast<instance_info&>(target);
            // Methods of instances are numbered apart from slots and only in the pass without
            // explicit ids. A getter and a setter of one name have the same id and so share one
            // number.
            auto known = methods.m_methodIndex.find(id);
            if (explicitIds || (known != methods.m_methodIndex.end() && known.value() != -1)
                || methods.m_methodCount == INT16_MAX)
                continue;
            owner->registerName(trait, name, id);
            methods.m_methodIndex.set(id, methods.m_methodCount);
            ++methods.m_methodCount;
            continue;
        }
        // Splits the remaining traits between the two passes of buildClassSlots: those with an id
        // of their own go in the explicit pass, the rest in the other.
        bool withId = (kind == TRAIT_SLOT || kind == TRAIT_CLASS || kind == TRAIT_CONST) && trait.id != 0;
        if (withId != explicitIds)
            continue;
        // Slot counts are 16 bits: a chain that would need more places no
        // further slots.
        if (target.m_slotIndex.find(id) != target.m_slotIndex.end() || target.m_slotCount == INT16_MAX)
            continue;
        owner->registerName(trait, name, id);
        if (explicitIds) {
            // Ids were checked against the record's trait count.
            target.m_slotIndex.set(id, trait.id);
            // Keeps the count above the highest id used: ids 1 and 3 raise a count of 0 to 4, so
            // the first trait without an id gets place 4.
            if (trait.id + 1 > target.m_slotCount)
                target.m_slotCount = std::int16_t(trait.id + 1);
        } else {
            target.m_slotIndex.set(id, target.m_slotCount);
            ++target.m_slotCount;
        }
    }
}

void abc_def::buildClassSlots(class_info& target, const class_info& source)
{
    reserveSlots(target, source.m_trait.size());
    // Explicit ids go first. In the other order a freely numbered trait could already hold the
    // place that an id asks for.
    placeTraits(target, source, true);
    placeTraits(target, source, false);
    shrinkSlots(target);
}

void abc_def::buildInstanceSlots(instance_info& target, ASClass* cls)
{
    // An estimate for the table's room, made of the class's own non-method traits and the slots of
    // its superclass. It avoids growing step by step.
    std::int32_t expected = 0;
    for (std::int32_t i = 0; i < target.m_trait.size(); ++i)
        if (!isMethodKind(target.m_trait[i].kind()))
            ++expected;
    ASClass* base = cls ? cls->getSuper() : nullptr;
    if (base && base->getInstanceInfo())
        expected += base->getInstanceInfo()->m_slotIndex.size();
    reserveSlots(target, expected);
    const array<ASClass*>& chain = cls->getChain();
    // Runs from the end of the chain to its front. The first record to place an id fixes its
    // number, as placeTraits passes over ids it already knows.
    for (std::int32_t i = chain.size() - 1; i >= 0; --i) {
        // Each record is placed by its own block, because trait names index that block's pools.
        // Classes without a block record add nothing.
        instance_info* record = static_cast<instance_info*>(chain[i]->getInstanceInfo());
        if (record && record->m_abc)
            record->m_abc->placeTraits(target, *record, false);
    }
    shrinkSlots(target);
}

void abc_def::slotDefault(const trait_info& trait, ASValue* out) const
{
    std::int32_t index = trait.valueIndex;
    // An explicit value in the file goes before the declared type. The bounds tests turn index 0
    // or a missing entry into 0 instead of reading outside the pool.
    switch (trait.valueKind) {
    case 0x00:
        out->setUndefined();
        return;
    case 0x01:
        out->setString(getStringText(index));
        return;
    case 0x03:
        out->setNumber(index > 0 && index < m_int.size() ? m_int[index] : 0);
        return;
    case 0x04:
        out->setNumber(index > 0 && index < m_uint.size() ? double(m_uint[index]) : 0);
        return;
    case 0x06:
        out->setNumber(index > 0 && index < m_double.size() ? m_double[index] : 0);
        return;
    case 0x08:
    case 0x0C:
        out->setObject(nullptr);
        return;
    case 0x0A:
        out->setBool(false);
        return;
    case 0x0B:
        out->setBool(true);
        return;
    default:
        break;
    }
    // No default in the file: the type's.
    if (trait.index == 0) {
        out->setUndefined();
        return;
    }
    // Only the bare type name is compared, without its package. An int slot starts at 0, a Boolean
    // one at false, one of a class type at null and one without a type at undefined.
    const String& type = getNameText(trait.index);
    if (type == String("Boolean"))
        out->setBool(false);
    else if (type == String("int") || type == String("uint") || type == String("Number"))
        out->setNumber(0);
    else
        out->setObject(nullptr);
}

// Resolves a constant by its kind alone, with no declared type to fall back on. Kinds not listed
// give undefined, and that includes 0x08, for which slotDefault gives null.
void abc_def::getConstant(std::uint8_t kind, std::int32_t index, ASValue* out) const
{
    switch (kind) {
    case 0x01:
        out->setString(index >= 0 ? getStringText(index) : m_emptyName);
        return;
    case 0x03:
        out->setNumber(index >= 0 && index < m_int.size() ? m_int[index] : 0);
        return;
    case 0x04:
        out->setNumber(index >= 0 && index < m_uint.size() ? double(m_uint[index]) : 0);
        return;
    case 0x06:
        out->setNumber(index >= 0 && index < m_double.size() ? m_double[index] : 0);
        return;
    case 0x0A:
        out->setBool(false);
        return;
    case 0x0B:
        out->setBool(true);
        return;
    case 0x0C:
        out->setObject(nullptr);
        return;
    default:
        out->setUndefined();
        return;
    }
}

void abc_def::initTraits(ASObject* object, const traits_info& source)
{
    traits_info* own = object ? object->getTraits() : nullptr;
    if (!own)
        return;
    // Slots are allocated once. When the function runs again on the same object for another
    // record, the values set before stay.
    if (object->getSlotCount() == 0 && own->m_slotCount > 0)
        object->allocateSlots(own->m_slotCount);
    // Instances keep methods in a table of their record, shared by the objects that use it. Other
    // objects, such as classes, keep them as members.
    instance_info* methods = own->m_kind == traits_info::INSTANCE ? static_cast<instance_info*>(own) : nullptr;
    for (std::int32_t i = 0; i < source.m_trait.size(); ++i) {
        const trait_info& trait = source.m_trait[i];
        std::int32_t id = m_nameId[std::int32_t(trait.name)];
        const String& name = getNameText(std::int32_t(trait.name));
        ASValue value;
        AS3Function* method = nullptr;
        switch (trait.kind()) {
        case TRAIT_SLOT:
        case TRAIT_CONST:
            slotDefault(trait, &value);
            break;
        case TRAIT_METHOD:
            method = m_method[trait.index].get();
            if (methods) {
                // The table grows here because the numbers were given earlier, by placeTraits,
                // without making room for the values.
                if (methods->m_methodTable.size() < methods->m_methodCount)
                    methods->m_methodTable.resize(methods->m_methodCount);
                auto entry = methods->m_methodIndex.find(id);
                if (entry != methods->m_methodIndex.end() && entry.value() >= 0
                    && entry.value() < methods->m_methodTable.size())
                    methods->m_methodTable[entry.value()].setObject(method);
                // An instance method ends here: it is now in the record's table, and the setMember
                // call below would store it in the object as well.
                continue;
            }
            value.setObject(method);
            break;
        case TRAIT_GETTER:
        case TRAIT_SETTER: {
            method = m_method[trait.index].get();
            // Getter and setter are separate traits but halves of one value. The existing value is
            // fetched and only one half changed, so the other trait's half survives.
            ASValue* pair = nullptr;
            ASValue slotValue;
            if (methods) {
                if (methods->m_methodTable.size() < methods->m_methodCount)
                    methods->m_methodTable.resize(methods->m_methodCount);
                auto entry = methods->m_methodIndex.find(id);
                if (entry != methods->m_methodIndex.end() && entry.value() >= 0
                    && entry.value() < methods->m_methodTable.size())
                    pair = &methods->m_methodTable[entry.value()];
            } else {
                auto slot = own->m_slotIndex.find(id);
                // Here the pair is worked on in a local value, which is why the changed value is
                // written back with setSlot further down.
                if (slot != own->m_slotIndex.end() && object->getSlot(slot.value(), &slotValue))
                    pair = &slotValue;
            }
            if (!pair)
                continue;
            if (trait.kind() == TRAIT_GETTER)
                pair->setGetter(method);
            else
                pair->setSetter(method);
            if (!methods)
                object->setSlot(own->m_slotIndex.find(id).value(), *pair);
            continue;
        }
        case TRAIT_CLASS: {
            // The class is looked up by name, not taken from this block's records, because an
            // older class of the same name may have taken its place.
            ASClass* cls = m_classManager ? m_classManager->findClass(getPackageName(std::int32_t(trait.name)), name,
                                                false)
                                          : nullptr;
            value.setObject(cls);
            // A script scope also gets the class at the slot given by the trait's id, besides the
            // member set below.
            if (object->is(CLASS_SCRIPT_SCOPE))
                object->setSlot(trait.id, value);
            break;
        }
        default:
            break;
        }
        // Reached by slots, constants, classes and the methods of non-instances. Accessors and
        // instance methods have left the loop body before this point.
        object->setMember(id, name, value);
    }
}

} // namespace vantle
