/*
 * Builds a material renderer inside a single memory block, answers lookups of its techniques and
 * parameters, and keeps a 32-bit key per technique. The allocation function checks the
 * description, plans the space of every pass, and only then takes memory and fills it, so a bad
 * description fails before anything is held. Each pass with a parameter map keeps that map in
 * shader order and a second list sorted into ordinary, special and global bindings; lookups walk
 * the map, while destruction uses the list to drop global parameters. Map sizes are not stored but
 * worked out again from the shader's parameter counts, so those counts must stay the same while
 * the renderer lives. Changing a render state marks the pass, and the key is rebuilt when it is
 * next asked for.
 */
#include "zanith/video/material/CMaterialRenderer.h"

#include "Memory/CustomAlloc.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/shaderParameterAttributes.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace zanith {
namespace video {

namespace {

using Inspect = detail::SShaderParameterTypeInspection;

constexpr std::uint32_t RendererMemoryHint = 0;

bool rendererIsTextureType(std::uint8_t type)
{
    return type == ESPT_TEXTURE || type == ESPT_FRAMEBUFFER_COLOR || type == ESPT_FRAMEBUFFER_DEPTH;
}

// Types that the driver sets one by one: textures, what derives from one
// texture, and lights. Texture matrices and texcoord transforms count when the
// program ties them to one texture.
bool isSpecialBinding(std::uint8_t type, const SShaderParameterDef* programDef)
{
    if (rendererIsTextureType(type) || (type >= 59 && type <= 74) || type == ESPT_LIGHT)
        return true;
    // A SubID of 0xFF means the program ties the parameter to no single texture. Without a program
    // definition the tie cannot be shown either, so the binding counts as ordinary.
    if (type == 3 || (type >= 55 && type <= 57))
        return programDef && programDef->SubID != 0xFF;
    return false;
}

// Rounds up to the next multiple of the alignment: offset 13 with alignment 8 gives (13 + 7) / 8 *
// 8 = 16, while 16 stays 16.
std::size_t rendererAlignUp(std::size_t offset, std::size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

// Bindable parameters of one stage: a(s) .. b(s) - 1.
std::uint32_t bindableCount(const IShader* shader, std::uint32_t stage)
{
    // Automatic parameters come first in a stage and have no map entry, so a map covers only the
    // rest. With 2 automatic out of 5 parameters the stage owns 3 entries, for parameters 2, 3 and
    // 4. The comparison keeps the unsigned subtraction from wrapping when the automatic count is
    // the larger one.
    if (!shader)
        return 0;
    const std::uint32_t a = shader->getAutomaticParameterCount(stage);
    const std::uint32_t b = shader->getParameterCount(stage);
    return b > a ? b - a : 0;
}

std::uint32_t leadingAutomatic(const IShader* shader, std::uint32_t stage)
{
    if (!shader)
        return 0;
    // Capped at the parameter count, so that this number plus bindableCount gives the stage's full
    // parameter count even when the shader reports more automatic parameters than it has in total.
    return std::min<std::uint32_t>(shader->getAutomaticParameterCount(stage), shader->getParameterCount(stage));
}

// What one source pass needs in the allocation.
struct SPassPlan
{
    const std::uint16_t* map = nullptr; // into the caller's entries
    // Equals the bindings plus those map entries that are InvalidParameter; the pass loop in
    // allocate relies on this split.
    std::uint32_t mapSize = 0;
    // Local and global bindings together; the fill step later sorts them into their runs.
    std::uint32_t bindings = 0;
    // The leading automatic parameters of both stages, plus one for each map entry that is
    // InvalidParameter.
    std::uint32_t automatic = 0;
};

} // namespace

// Returns null after logging when the description is inconsistent, and null without a log when
// memory runs out. The map entries are one flat array, consumed by technique, then pass, then
// stage 0 before stage 1, and only passes whose source has Bindings take a share. The caller's
// arrays are copied, so they may go away afterwards.
boost::intrusive_ptr<CMaterialRenderer>
CMaterialRenderer::allocate(IVideoDriver* driver, std::uint16_t id, const char* name, std::uint32_t techniqueCount,
                            const STechnique* techniques, std::uint16_t parameterCount,
                            const SShaderParameterDef* const* parameters, std::uint32_t defaultsSize,
                            std::uint32_t mapEntryCount, const std::uint16_t* mapEntries)
{
    const char* label = name ? name : "";
    // The count is kept in eight bits, and loops elsewhere use an eight-bit index that has to be
    // able to reach the count and stop.
    if (techniqueCount > 255) {
        os::Printer::logf(3, "material renderer %s: %u techniques, at most 255 are possible", label, techniqueCount);
        return nullptr;
    }
    // A null array is accepted as long as its count is 0.
    if ((techniqueCount && !techniques) || (parameterCount && !parameters) || (mapEntryCount && !mapEntries)) {
        os::Printer::log("material renderer: incomplete description", label, 3);
        return nullptr;
    }
    for (std::uint16_t p = 0; p < parameterCount; ++p) {
        const SShaderParameterDef* def = parameters[p];
        // The value type is checked before it indexes the size table. The end offset is computed
        // in 64 bits so that a large array size cannot wrap around and pass: index 16 with 4
        // elements of 16 bytes ends at 80 and needs a defaults block of at least 80 bytes.
        if (!def || !Inspect::isValueType(def->ValueType) ||
            static_cast<std::uint64_t>(def->Index) +
                    static_cast<std::uint64_t>(def->ArraySize) * Inspect::ValueTypeSize[def->ValueType] >
                defaultsSize) {
            os::Printer::logf(3, "material renderer %s: parameter %u lies outside the defaults block", label, p);
            return nullptr;
        }
    }

    // Plan every pass: its map, binding and automatic counts.
    std::vector<SPassPlan> plans;
    std::uint32_t consumed = 0;
    for (std::uint32_t t = 0; t < techniqueCount; ++t) {
        for (std::uint32_t p = 0; p < techniques[t].PassCount; ++p) {
            const SRenderPass& source = techniques[t].Passes[p];
            const IShader* shader = source.Shader.get();
            SPassPlan plan;
            if (source.Bindings) {
                plan.mapSize = bindableCount(shader, 0) + bindableCount(shader, 1);
                // The subtraction cannot wrap, because this same check keeps consumed at or below
                // mapEntryCount on every earlier pass.
                if (plan.mapSize > mapEntryCount - consumed) {
                    os::Printer::log("material renderer: more map entries needed than given", label, 3);
                    return nullptr;
                }
                plan.map = mapEntries + consumed;
                consumed += plan.mapSize;
                plan.automatic = leadingAutomatic(shader, 0) + leadingAutomatic(shader, 1);
                for (std::uint32_t i = 0; i < plan.mapSize; ++i) {
                    const std::uint16_t m = plan.map[i];
                    // InvalidParameter is tested first, so the reserved value is never read as a
                    // global index or a local number. Such a parameter joins the automatic list
                    // instead of getting a binding.
                    if (m == InvalidParameter)
                        ++plan.automatic;
                    else if (!(m & GlobalParameterFlag) && m >= parameterCount) {
                        os::Printer::logf(3, "material renderer %s: map entry %u names no parameter", label, m);
                        return nullptr;
                    } else
                        ++plan.bindings;
                }
            } else if (source.AutomaticParameterCount != 0) {
                // From a source pass without a map, only whether its automatic count is nonzero
                // matters; the number itself is taken from the shader again.
                plan.automatic = leadingAutomatic(shader, 0) + leadingAutomatic(shader, 1);
            }
            plans.push_back(plan);
        }
    }
    // Leftover entries mean that the map and the shaders disagree about the layout, in which case
    // the entries already handed out may belong to other parameters. The whole description is
    // refused.
    if (consumed != mapEntryCount) {
        os::Printer::log("material renderer: map entries left over", label, 3);
        return nullptr;
    }

    // One allocation: header, techniques, definitions, defaults, keys, passes,
    // then per pass its map, bindings and automatic list, then the name.
    const std::size_t nameLength = std::strlen(label) + 1;
    // The offsets are computed before any memory exists, and each array's start is rounded up to
    // its element's alignment. The pointers set after the allocation must use these same offsets.
    std::size_t size = sizeof(CMaterialRenderer);
    const std::size_t techniquesAt = size = rendererAlignUp(size, alignof(STechnique));
    size += sizeof(STechnique) * techniqueCount;
    const std::size_t parametersAt = size = rendererAlignUp(size, alignof(SShaderParameterDef));
    size += sizeof(SShaderParameterDef) * parameterCount;
    // The block holds values of mixed types at the definitions' Index offsets, hence the strictest
    // ordinary alignment.
    const std::size_t defaultsAt = size = rendererAlignUp(size, alignof(std::max_align_t));
    size += defaultsSize;
    const std::size_t keysAt = size = rendererAlignUp(size, alignof(std::uint32_t));
    size += sizeof(std::uint32_t) * techniqueCount;
    const std::size_t passesAt = size = rendererAlignUp(size, alignof(SRenderPass));
    size += sizeof(SRenderPass) * plans.size();
    std::vector<std::size_t> passDataAt(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // The map comes first, then padding up to the alignment of SBinding, then the bindings
        // with the automatic list right behind them. The fill loop repeats this arithmetic, so a
        // change here has to be made there too.
        passDataAt[i] = size = rendererAlignUp(size, alignof(SBinding));
        size += sizeof(std::uint16_t) * plans[i].mapSize;
        size = rendererAlignUp(size, alignof(SBinding));
        size += sizeof(SBinding) * plans[i].bindings + sizeof(SShaderParameterID) * plans[i].automatic;
    }
    const std::size_t nameAt = size;
    size += nameLength;

    auto* memory = static_cast<std::uint8_t*>(ZanithAlloc(size, RendererMemoryHint));
    if (!memory)
        return nullptr;

    // Constructed in place at the start of the block. The arrays behind it are part of the same
    // allocation, so they are never freed on their own; intrusive_ptr_release returns the whole
    // block.
    auto* renderer = new (memory) CMaterialRenderer();
    renderer->m_driver = driver;
    renderer->m_id = id;
    renderer->m_parameterCount = parameterCount;
    renderer->m_techniqueCount = static_cast<std::uint8_t>(techniqueCount);
    renderer->m_defaultsSize = defaultsSize;
    renderer->m_passCount = static_cast<std::uint32_t>(plans.size());
    renderer->m_techniques = reinterpret_cast<STechnique*>(memory + techniquesAt);
    renderer->m_parameters = reinterpret_cast<SShaderParameterDef*>(memory + parametersAt);
    renderer->m_defaults = memory + defaultsAt;
    renderer->m_techniqueKeys = reinterpret_cast<std::uint32_t*>(memory + keysAt);
    renderer->m_passes = reinterpret_cast<SRenderPass*>(memory + passesAt);

    // Without a driver there is no manager: global bindings are still recorded, but no references
    // are taken. The destructor makes the same test, so grabs and drops stay balanced.
    CGlobalMaterialParameterManager* globals = driver ? driver->getGlobalMaterialParameterManager() : nullptr;
    std::size_t passIndex = 0;
    for (std::uint32_t t = 0; t < techniqueCount; ++t) {
        // The passes of all techniques lie in one array, and passIndex runs on across techniques.
        // A technique refers to its slice of that array, which lets the destructor walk all passes
        // by m_passCount alone.
        SRenderPass* first = renderer->m_passes + passIndex;
        for (std::uint32_t p = 0; p < techniques[t].PassCount; ++p, ++passIndex) {
            const SRenderPass& source = techniques[t].Passes[p];
            const SPassPlan& plan = plans[passIndex];
            const IShader* shader = source.Shader.get();
            std::uint8_t* data = memory + passDataAt[passIndex];
            // A null map marks a pass without bindings, which is what getParameterMapSize,
            // getGlobalBindingCount and findInPass test for. A map of zero entries still gets a
            // pointer that is not null.
            auto* map = source.Bindings ? reinterpret_cast<std::uint16_t*>(data) : nullptr;
            data = memory + rendererAlignUp(passDataAt[passIndex] + sizeof(std::uint16_t) * plan.mapSize, alignof(SBinding));
            auto* bindings = reinterpret_cast<SBinding*>(data);
            auto* automatic = reinterpret_cast<SShaderParameterID*>(data + sizeof(SBinding) * plan.bindings);
            std::uint32_t automaticCount = 0;
            std::uint32_t ordinaryCount = 0;
            std::uint32_t specialCount = 0;

            if (source.Bindings) {
                if (plan.mapSize)
                    std::memcpy(map, plan.map, sizeof(std::uint16_t) * plan.mapSize);
                // Bindings in three runs, each in map order: local ordinary,
                // local special, global.
                std::vector<SBinding> runs[3];
                // Runs on over both stages, since stage 1's entries directly follow those of stage
                // 0.
                std::uint32_t at = 0;
                for (std::uint32_t s = 0; s < 2; ++s) {
                    // Splits the stage's parameters at a: those below go to the automatic list,
                    // those from a to b - 1 take one map entry each. With 2 automatic out of 5,
                    // parameters 0 and 1 are listed and 2 to 4 read the map.
                    const std::uint32_t a = leadingAutomatic(shader, s);
                    const std::uint32_t b = a + bindableCount(shader, s);
                    for (std::uint32_t i = 0; i < a; ++i)
                        automatic[automaticCount++] = SShaderParameterID(s, i);
                    for (std::uint32_t i = a; i < b; ++i) {
                        const std::uint16_t m = plan.map[at++];
                        if (m == InvalidParameter) {
                            automatic[automaticCount++] = SShaderParameterID(s, i);
                        } else if (m & GlobalParameterFlag) {
                            // Strips the flag, so the binding holds the manager's plain index
                            // while the copied map keeps the flagged form. One reference is
                            // grabbed per binding: a global used in both stages is grabbed twice
                            // and dropped twice.
                            const std::uint16_t global = m & 0x7FFF;
                            runs[2].push_back({SShaderParameterID(s, i), global});
                            if (globals)
                                globals->grabParameter(global);
                        } else {
                            const SShaderParameterDef* programDef = shader->getParameters(s) + i;
                            // The type comes from the material's parameter, but the tie to a
                            // texture comes from the program's own definition at this position.
                            const bool special = isSpecialBinding(parameters[m]->Type, programDef);
                            runs[special ? 1 : 0].push_back({SShaderParameterID(s, i), m});
                        }
                    }
                }
                SBinding* out = bindings;
                for (const auto& run : runs)
                    for (const SBinding& binding : run)
                        *out++ = binding;
                // These two counts are the only record of where the runs end. The global run
                // starts at their sum, and its length is worked out by getGlobalBindingCount.
                ordinaryCount = static_cast<std::uint32_t>(runs[0].size());
                specialCount = static_cast<std::uint32_t>(runs[1].size());
            } else if (plan.automatic) {
                for (std::uint32_t s = 0; s < 2; ++s)
                    for (std::uint32_t i = 0; i < leadingAutomatic(shader, s); ++i)
                        automatic[automaticCount++] = SShaderParameterID(s, i);
            }
            // The list was sized from the plan, so writing more entries than planned would run
            // into the data that follows it.
            assert(automaticCount == plan.automatic);

            new (first + p) SRenderPass(source.Shader, source.RenderStates, source.RenderStates, map, bindings,
                                        automatic, static_cast<std::uint16_t>(ordinaryCount),
                                        static_cast<std::uint16_t>(specialCount),
                                        static_cast<std::uint16_t>(automaticCount));
            first[p].FirstMark = 1;
            // Makes the first getTechniqueKey call build the key, so the 0 stored below is not
            // returned for a technique that has passes.
            first[p].RenderStateHashMark = 1;
        }
        new (renderer->m_techniques + t) STechnique(techniques[t].Name, techniques[t].PassCount, first);
        renderer->m_techniques[t].Mark = 1;
        renderer->m_techniqueKeys[t] = 0;
    }

    for (std::uint16_t p = 0; p < parameterCount; ++p)
        new (renderer->m_parameters + p) SShaderParameterDef(*parameters[p]);
    // No values come with the description. The defaults start as zero bytes and are filled in
    // later, for instance by deserializeParameterDefaults.
    if (defaultsSize)
        std::memset(renderer->m_defaults, 0, defaultsSize);
    char* nameCopy = reinterpret_cast<char*>(memory + nameAt);
    std::memcpy(nameCopy, label, nameLength);
    renderer->m_name = nameCopy;

    // The returned pointer takes the first reference; dropping the last one destroys the renderer
    // and frees the block.
    return boost::intrusive_ptr<CMaterialRenderer>(renderer);
}

// The order matters: releasing the default values reads the parameter definitions, and counting a
// pass's global bindings reads its shader, so both happen before those objects are destroyed. The
// memory itself is left to intrusive_ptr_release.
CMaterialRenderer::~CMaterialRenderer()
{
    releaseParameterValues();
    CGlobalMaterialParameterManager* globals = m_driver ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    for (std::uint32_t i = 0; i < m_passCount; ++i) {
        SRenderPass& pass = m_passes[i];
        if (globals) {
            const SBinding* bindings = getBindings(pass);
            // Skips the ordinary and special runs, so only global bindings are dropped, one for
            // each grab made in allocate.
            const std::uint32_t first = static_cast<std::uint32_t>(pass.FirstCounter) + pass.SecondCounter;
            const std::uint32_t count = getGlobalBindingCount(pass);
            for (std::uint32_t b = 0; b < count; ++b)
                globals->dropParameter(bindings[first + b].Parameter);
        }
        pass.~SRenderPass();
    }
    for (std::uint32_t t = 0; t < m_techniqueCount; ++t)
        m_techniques[t].~STechnique();
    for (std::uint32_t p = 0; p < m_parameterCount; ++p)
        m_parameters[p].~SShaderParameterDef();
}

void intrusive_ptr_add_ref(const CMaterialRenderer* renderer)
{
    // Relaxed order is enough, because a new reference is made from one that already keeps the
    // renderer alive.
    renderer->m_referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(const CMaterialRenderer* renderer)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // Acquire and release order makes writes by other former holders visible before the destructor
    // runs.
    if (renderer->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    auto* self = const_cast<CMaterialRenderer*>(renderer);
    // The object was built by placement new in memory from ZanithAlloc, so the destructor is
    // called by hand and the block goes back through ZanithFree; delete would not match.
    self->~CMaterialRenderer();
    ZanithFree(self);
}

std::uint32_t CMaterialRenderer::getParameterMapSize(const SRenderPass& pass, std::uint32_t stage)
{
    return pass.Bindings ? bindableCount(pass.Shader.get(), stage) : 0;
}

std::uint32_t CMaterialRenderer::getParameterMapSize(const SRenderPass& pass)
{
    return getParameterMapSize(pass, 0) + getParameterMapSize(pass, 1);
}

// The global run has no stored length; it is what remains of the shader's parameters after the
// other kinds. With 8 parameters, of which 3 are automatic, 2 ordinary and 1 special, 2 are
// global. A result below zero is reported as 0.
std::uint32_t CMaterialRenderer::getGlobalBindingCount(const SRenderPass& pass)
{
    const IShader* shader = pass.Shader.get();
    if (!shader || !pass.Bindings)
        return 0;
    const std::uint32_t all = static_cast<std::uint32_t>(shader->getParameterCount(0)) + shader->getParameterCount(1);
    const std::uint32_t others =
        static_cast<std::uint32_t>(pass.AutomaticParameterCount) + pass.FirstCounter + pass.SecondCounter;
    return all > others ? all - others : 0;
}

const STechnique* CMaterialRenderer::getTechnique(std::uint8_t technique) const
{
    return technique < m_techniqueCount ? m_techniques + technique : nullptr;
}

// Both indices must be in range. The asserts state this precondition and disappear in builds that
// define NDEBUG.
SRenderPass& CMaterialRenderer::passOf(std::uint8_t technique, std::uint8_t pass) const
{
    assert(technique < m_techniqueCount && "technique index out of range");
    assert(pass < m_techniques[technique].PassCount && "pass index out of range");
    return m_techniques[technique].Passes[pass];
}

std::uint8_t CMaterialRenderer::getTechniqueID(const core::SSharedString& name) const
{
    if (!name)
        return InvalidTechnique;
    for (std::uint32_t t = 0; t < m_techniqueCount; ++t)
        if (m_techniques[t].Name == name)
            return static_cast<std::uint8_t>(t);
    return InvalidTechnique;
}

// Searches this renderer's own parameters only, not the global ones. To find the next match, call
// again with start one above the last result; a start at or past the end gives InvalidParameter.
std::uint16_t CMaterialRenderer::getParameterID(const char* name, std::uint16_t start) const
{
    if (start >= m_parameterCount || !name)
        return InvalidParameter;
    const core::SSharedString interned = core::SSharedString::acquire(name, false);
    if (!interned)
        return InvalidParameter;
    for (std::uint32_t p = start; p < m_parameterCount; ++p)
        if (m_parameters[p].Name == interned)
            return static_cast<std::uint16_t>(p);
    return InvalidParameter;
}

// With anyTexture, a request for one of the three texture types matches a parameter of any of
// them; for other types the flag has no effect.
std::uint16_t CMaterialRenderer::getParameterIDBySemantic(std::uint8_t type, std::uint16_t start,
                                                         bool anyTexture) const
{
    const bool textures = anyTexture && rendererIsTextureType(type);
    for (std::uint32_t p = start; p < m_parameterCount; ++p) {
        const std::uint8_t own = m_parameters[p].Type;
        if (own == type || (textures && rendererIsTextureType(own)))
            return static_cast<std::uint16_t>(p);
    }
    return InvalidParameter;
}

const SShaderParameterDef* CMaterialRenderer::getParameterDef(std::uint16_t id) const
{
    return id < m_parameterCount ? m_parameters + id : nullptr;
}

// Turns a map entry into its definition: none for InvalidParameter, the manager's for a flagged
// entry, otherwise this renderer's own. The result is also null for a global entry when there is
// no driver or manager, so callers have to check it.
const SShaderParameterDef* CMaterialRenderer::resolve(std::uint16_t entry) const
{
    if (entry == InvalidParameter)
        return nullptr;
    if (entry & GlobalParameterFlag) {
        const CGlobalMaterialParameterManager* globals =
            m_driver ? m_driver->getGlobalMaterialParameterManager() : nullptr;
        return globals ? globals->getDefinition(entry & 0x7FFF) : nullptr;
    }
    return getParameterDef(entry);
}

// Walks the map over stages firstStage up to but not including endStage, limited to stages 0 and
// 1, and returns the first entry whose definition satisfies the predicate. Entries without a
// definition, such as automatic ones, are passed over.
template <class Predicate>
std::uint16_t CMaterialRenderer::findInPass(std::uint8_t technique, std::uint8_t pass, int firstStage, int endStage,
                                            const Predicate& predicate) const
{
    const SRenderPass& entry = passOf(technique, pass);
    const std::uint16_t* map = entry.Bindings;
    if (!map)
        return InvalidParameter;
    const int first = std::max(firstStage, 0);
    const int end = std::min(endStage, 2);
    std::uint32_t at = 0;
    // Steps over the entries of the stages left out: if stage 0 has 4 entries, a search that
    // begins at stage 1 starts at map[4].
    for (int s = 0; s < first && s < 2; ++s)
        at += getParameterMapSize(entry, static_cast<std::uint32_t>(s));
    for (int s = first; s < end; ++s) {
        const std::uint32_t n = getParameterMapSize(entry, static_cast<std::uint32_t>(s));
        for (std::uint32_t i = 0; i < n; ++i, ++at) {
            const SShaderParameterDef* def = resolve(map[at]);
            // Returned as stored in the map, so a global match still carries GlobalParameterFlag
            // and can be told from a local id.
            if (def && predicate(*def))
                return map[at];
        }
    }
    return InvalidParameter;
}

std::uint16_t CMaterialRenderer::getPassParameterIDByType(std::uint8_t technique, std::uint8_t pass, int firstStage,
                                                         int endStage, std::uint8_t type, bool anyTexture) const
{
    const bool textures = anyTexture && rendererIsTextureType(type);
    return findInPass(technique, pass, firstStage, endStage, [type, textures](const SShaderParameterDef& def) {
        return def.Type == type || (textures && rendererIsTextureType(def.Type));
    });
}

// Unlike getParameterID, this also finds global parameters, because findInPass resolves the
// flagged entries through the manager.
std::uint16_t CMaterialRenderer::getPassParameterIDByName(std::uint8_t technique, std::uint8_t pass, int firstStage,
                                                         int endStage, const char* name) const
{
    const core::SSharedString interned = core::SSharedString::acquire(name, true);
    if (!interned)
        return InvalidParameter;
    return findInPass(technique, pass, firstStage, endStage,
                      [&interned](const SShaderParameterDef& def) { return def.Name == interned; });
}

std::uint32_t CMaterialRenderer::getPassLightCount(std::uint8_t technique, std::uint8_t pass) const
{
    const SRenderPass& entry = passOf(technique, pass);
    if (!entry.Bindings)
        return 0;
    std::vector<std::uint16_t> lights;
    const std::uint32_t n = getParameterMapSize(entry);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint16_t m = entry.Bindings[i];
        // The bound check comes first, because m_parameters may be indexed only with a local
        // number.
        if (m < m_parameterCount && m_parameters[m].Type == ESPT_LIGHT)
            lights.push_back(m);
    }
    // A light read by both stages appears in the map more than once but counts once: entries 4, 7,
    // 4 sort to 4, 4, 7 and give 2. Sorting is required because std::unique removes only
    // neighbouring duplicates.
    std::sort(lights.begin(), lights.end());
    return static_cast<std::uint32_t>(std::unique(lights.begin(), lights.end()) - lights.begin());
}

void CMaterialRenderer::setRenderState(std::uint8_t technique, std::uint8_t pass,
                                       const detail::renderpass::SRenderState& states)
{
    SRenderPass& entry = passOf(technique, pass);
    // Equal bytes leave the marks alone, so setting the same states again does not cause the key
    // to be rebuilt. The key hashes the raw bytes too, so both work on the same notion of a
    // change.
    if (std::memcmp(&entry.RenderStates, &states, sizeof states) == 0)
        return;
    entry.RenderStates = states;
    entry.FirstMark = 1;
    entry.RenderStateHashMark = 1;
}

// Replaces only the low 16 bits of the key with a hash of pass 0's render states and clears the
// pass's mark. The program half is kept, so it must be correct already; getTechniqueKey writes it
// just before calling this. A technique without passes is left unchanged.
void CMaterialRenderer::updateTechniqueHash(std::uint8_t technique)
{
    assert(technique < m_techniqueCount && "technique index out of range");
    if (technique >= m_techniqueCount || m_techniques[technique].PassCount == 0)
        return;
    SRenderPass& first = m_techniques[technique].Passes[0];
    std::uint8_t bytes[sizeof(detail::renderpass::SRenderState)];
    std::memcpy(bytes, &first.RenderStates, sizeof bytes);
    // Each step multiplies by 13 and adds the next byte, wrapping at 32 bits. Bytes 1, 2, 3 give
    // 1, then 15, then 198, and only the low 16 bits go into the key, so different states can
    // share a hash.
    std::uint32_t h = 0;
    for (const std::uint8_t b : bytes)
        h = h * 13u + b;
    m_techniqueKeys[technique] = (m_techniqueKeys[technique] & 0xFFFF0000u) | (h & 0xFFFFu);
    first.RenderStateHashMark = 0;
}

std::uint32_t CMaterialRenderer::getTechniqueKey(std::uint8_t technique)
{
    assert(technique < m_techniqueCount && "technique index out of range");
    if (technique >= m_techniqueCount || m_techniques[technique].PassCount == 0)
        return 0;
    const STechnique& entry = m_techniques[technique];
    // The key reads pass 0 alone (its program and its block), whose every
    // change marks it stale: it is rebuilt once per change, however many
    // passes follow.
    if (!entry.Passes[0].RenderStateHashMark)
        return m_techniqueKeys[technique];
    const IShader* program = entry.Passes[0].Shader.get();
    // Stores the program's id in the high half, 0xFFFF standing for no program, and clears the low
    // half for updateTechniqueHash to fill. Id 0x12 with hash 198 gives 0x001200C6.
    m_techniqueKeys[technique] = static_cast<std::uint32_t>(program ? program->getID() : 0xFFFF) << 16;
    updateTechniqueHash(technique);
    return m_techniqueKeys[technique];
}

// Writes the groups that deserializeAttributes enters again by the same names: "Parameter
// Defaults", then "Techniques" with one group per technique name and in it "Pass 0", "Pass 1" and
// so on. A renamed group here must be renamed there as well.
void CMaterialRenderer::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    out->addString("Name", m_name, true);
    out->enterGroup("Parameter Defaults");
    serializeParameterDefaults(out);
    out->leaveGroup();
    out->enterGroup("Techniques");
    for (std::uint8_t t = 0; t < m_techniqueCount; ++t) {
        const STechnique& technique = m_techniques[t];
        out->enterGroup(technique.Name ? technique.Name.c_str() : "");
        for (std::uint8_t p = 0; p < technique.PassCount; ++p) {
            char group[16];
            std::snprintf(group, sizeof group, "Pass %u", static_cast<unsigned>(p));
            out->enterGroup(group);
            technique.Passes[p].serializeAttributes(out, options);
            out->leaveGroup();
        }
        out->leaveGroup();
    }
    out->leaveGroup();
}

// Goes by the techniques and passes the renderer already has, so the input can change their
// contents but not add or remove any. The stored "Name" is not read back.
void CMaterialRenderer::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    in->enterGroup("Parameter Defaults");
    deserializeParameterDefaults(in);
    in->leaveGroup();
    in->enterGroup("Techniques");
    for (std::uint8_t t = 0; t < m_techniqueCount; ++t) {
        STechnique& technique = m_techniques[t];
        in->enterGroup(technique.Name ? technique.Name.c_str() : "");
        for (std::uint8_t p = 0; p < technique.PassCount; ++p) {
            char group[16];
            std::snprintf(group, sizeof group, "Pass %u", static_cast<unsigned>(p));
            in->enterGroup(group);
            technique.Passes[p].deserializeAttributes(in);
            in->leaveGroup();
        }
        in->leaveGroup();
    }
    in->leaveGroup();
}

// Writes at the group that is current on entry, so the caller opens and closes the surrounding
// group.
void CMaterialRenderer::serializeParameterDefaults(io::IAttributes* out) const
{
    if (!out)
        return;
    for (std::uint16_t i = 0; i < m_parameterCount; ++i)
        detail::serializeParameterAttributes(m_parameters[i], m_defaults, out);
}

void CMaterialRenderer::deserializeParameterDefaults(io::IAttributes* in)
{
    if (!in)
        return;
    for (std::uint16_t i = 0; i < m_parameterCount; ++i)
        detail::deserializeParameterAttributes(m_parameters[i], m_defaults, in);
}

void CMaterialRenderer::resetParameterValues()
{
    for (std::uint32_t p = 0; p < m_parameterCount; ++p)
        detail::resetElements(m_parameters[p], m_defaults);
}

// An id outside the parameter range is ignored, which includes ids that come back from a failed
// lookup as long as they lie past the last parameter.
void CMaterialRenderer::releaseParameterValue(std::uint16_t id)
{
    if (id < m_parameterCount)
        detail::releaseElementResources(m_parameters[id], m_defaults);
}

// Works through the definitions to find the elements in the defaults block, so it has to run while
// the definitions are still alive, as it does at the start of the destructor.
void CMaterialRenderer::releaseParameterValues()
{
    for (std::uint32_t p = 0; p < m_parameterCount; ++p)
        detail::releaseElementResources(m_parameters[p], m_defaults);
}

// Meant for a defaults block whose bytes were copied from elsewhere: each parameter's elements are
// made this block's own. A failure for one parameter is logged, and the loop goes on with the
// next.
void CMaterialRenderer::grabParameterValues()
{
    for (std::uint32_t p = 0; p < m_parameterCount; ++p)
        if (!detail::adoptCopiedElements(m_parameters[p], m_defaults))
            os::Printer::log("no memory to copy a matrix of renderer parameter", m_parameters[p].getName(), 2);
}

} // namespace video
} // namespace zanith
