/*
 * Builds material renderers from techniques, passes and parameter bindings, and keeps the finished
 * ones registered by id and by name. A build starts with beginMaterialRenderer, which puts a
 * creation context into the caller's holder; the caller then repeats beginTechnique, addRenderPass
 * and endTechnique, binds parameters on the returned techniques, and hands the holder to
 * endMaterialRenderer. That call lets the context deduce open types and lay out its binding table,
 * allocates the renderer from the result and registers it under a process-wide lock. Missing
 * shaders and empty renderers are replaced by a pink wireframe pass. Each registered entry also
 * carries a shared default material, a snapshot and a technique map table.
 */
#include "zanith/video/material/CMaterialRendererManager.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/core/randomString.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/shader/IShaderManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/STechniqueMaps.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/driverNames.h"

#include <brum/SpinLock.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zanith {
namespace video {

namespace {

// Set on a thread while it finalises a pink wireframe fallback renderer.
thread_local bool tMakingPinkFallback = false;

using Inspect = detail::SShaderParameterTypeInspection;
using RS = detail::renderpass::SRenderState;

// Stands for a type or value type that is left open: check lets it pass and finalize fills it in
// from the program parameter the record is bound to.
constexpr std::uint8_t NoType = 0xFF;
// Stands for an array size that is left open. finalize reserves no bytes in the defaults block for
// a parameter that still has it.
constexpr std::uint16_t NoArraySize = 0xFFFF;
// Candidate names for the letter suffix live in a buffer of this size.
constexpr std::size_t UniqueNameBuffer = 1016;
// addFallbackPass declares the parameter under this name and endMaterialRenderer looks it up again
// to set the pink colour, so both have to use the same text.
constexpr const char* FallbackParameterName = "invalid pink stuff";
constexpr const char* FallbackShaderName = "Pink Bad Shader";

// The kinds in this set count as interchangeable when check compares a binding's type with the
// parameter's or the program's type.
bool isTextureKind(std::uint8_t type) { return type == 2 || type == 53 || type == 54; }
bool isLightSubtype(std::uint8_t type) { return type >= 28 && type <= 47; }
// Includes 27, which isLightSubtype leaves out. declare therefore accepts a parameter of type 27
// but refuses 28 to 47, which name just one part of a light.
bool isLightType(std::uint8_t type) { return type >= 27 && type <= 47; }
// Parameters of these types are not bound by callers. finalize gives them the map entry of the
// texture that has the same sub-id in their pass.
bool isTextureDerived(std::uint8_t type) { return type >= 59 && type <= 74; }
bool isAutomatic(std::uint8_t type) { return type >= 75 && type <= 141; }

// The bound check matters because NoType reaches this function through log messages, and the name
// table must not be indexed with it.
const char* managerTypeName(std::uint8_t type)
{
    return type < ESPT_COUNT ? getShaderParameterSemanticNames()[type] : "unknown";
}

const char* valueTypeName(std::uint8_t valueType) { return getShaderParameterValueTypeName(valueType); }

// A stage lists its automatic parameters first, so this is also the index of the first parameter
// that owns a slot. The minimum keeps the subtraction in slotCount from wrapping: with 5
// parameters, 2 of them automatic, the result is 2; with 5 parameters and an automatic count of 7
// it is 5, which leaves no slots.
std::uint32_t firstBindable(const IShader& shader, std::uint32_t category)
{
    return std::min<std::uint32_t>(shader.getAutomaticParameterCount(category), shader.getParameterCount(category));
}

// Number of map entries the stage takes up. A pass without a program has none, so its part of the
// binding table is empty.
std::uint32_t slotCount(const IShader* shader, std::uint32_t category)
{
    return shader ? shader->getParameterCount(category) - firstBindable(*shader, category) : 0;
}

const char* const PinkVertexSource = "attribute highp   vec4 Vertex;\nuniform   mediump mat4 WorldViewProjectionMatrix;\n"
                                    "void main(void)\n{\n    gl_Position = WorldViewProjectionMatrix * Vertex;\n}\n";
const char* const PinkFragmentSource = "void main(void)\n{\n    gl_FragColor = vec4(0.8, 0.3, 0.5, 1.0);\n}\n";

// The GLSL program that paints everything pink, built from the two sources
// above by the driver's GLSL shader manager (which returns the registered one
// after the first time); none when the manager is not a GLSL one or the
// program does not build.
boost::intrusive_ptr<IShader> getFallbackProgram(IShaderManager& shaders)
{
    // The cast fails for a shader manager of another kind, and the fallback pass is then added
    // without a program.
    CGLSLShaderManager* glsl = dynamic_cast<CGLSLShaderManager*>(&shaders);
    if (!glsl)
        return nullptr;
    boost::intrusive_ptr<io::CMemoryReadFile> vertex(new io::CMemoryReadFile(
        PinkVertexSource, static_cast<std::int32_t>(std::strlen(PinkVertexSource)), "PinkBadShaderVS.glsl", false));
    boost::intrusive_ptr<io::CMemoryReadFile> fragment(new io::CMemoryReadFile(
        PinkFragmentSource, static_cast<std::int32_t>(std::strlen(PinkFragmentSource)), "PinkBadShaderFS.glsl", false));
    return glsl->createShader(FallbackShaderName, "PinkBadShaderVS.glsl", "", "PinkBadShaderFS.glsl", "",
                              vertex.get(), fragment.get());
}

// The process-wide lock around the name check and registration of new renderers.
brum::SpinLock& registrationLock()
{
    // Allocated once and not freed, so the lock stays usable while other static objects are being
    // destroyed. The language makes the initialisation of a local static thread-safe.
    static brum::SpinLock* lock = new brum::SpinLock();
    return *lock;
}

} // namespace

// ---------------------------------------------------------------------------
// The manager

CMaterialRendererManager::CMaterialRendererManager(IVideoDriver* driver)
    : SMaterialRendererCollection(32), m_driver(driver)
{
    // 0xFFFF marks a default kind that has no renderer yet; getDefaultRendererID resolves such
    // kinds on demand.
    std::fill(std::begin(m_defaultIds), std::end(m_defaultIds), static_cast<std::uint16_t>(0xFFFF));
}

CMaterialRendererManager::~CMaterialRendererManager()
{
    // Renderers are counted and can be held by others after the collection is gone, so each one
    // loses its driver pointer here rather than keeping one from a manager that no longer exists.
    for (const_iterator it = begin(); it != end(); ++it)
        if (it.value())
            it.value()->setVideoDriver(nullptr);
}

// Forgets the default ids that refer to the renderer being removed, so that the next
// getDefaultRendererID call resolves those kinds afresh instead of returning an id that may belong
// to something else by then.
void CMaterialRendererManager::onRemove(boost::intrusive_ptr<CMaterialRenderer>& value,
                                        detail::materialrenderermanager::SProperties& properties)
{
    // The properties remember a single kind, the last one getDefaultRendererID stored, which is
    // why the loop below also compares every id.
    if (properties.DefaultKind < DefaultKindCount)
        m_defaultIds[properties.DefaultKind] = 0xFFFF;
    // Kinds that share this renderer (the pink wireframe stands in for every
    // missing effect) must not keep an id that another renderer may get next.
    for (std::uint16_t& id : m_defaultIds)
        if (value && id == value->getID())
            id = 0xFFFF;
}

// Finds a free name by trying the base alone and then the base with letters appended. With a
// technique list the name has to be free within that list; without one it has to be free among the
// registered renderers. The base must not be null. Nothing is reserved: the caller still has to
// register the name. Returns false, with out untouched, when the buffer has no room for another
// letter.
bool CMaterialRendererManager::makeUniqueName(const char* base, std::string& out,
                                              const std::list<SCreationContext::STechniqueBuild>* techniques) const
{
    auto taken = [this, techniques](const char* candidate) {
        if (!techniques)
            return getId(candidate) != InvalidId;
        for (const auto& technique : *techniques)
            if (std::strcmp(technique.Name.c_str(), candidate) == 0)
                return true;
        return false;
    };
    const std::size_t length = std::strlen(base);
    // The base and at least one suffix letter must fit before the last index.
    if (length >= UniqueNameBuffer - 1)
        return false;
    // Zero-filled, and the checks on length and end keep the last byte unwritten, so the buffer is
    // a terminated string at every step.
    char buffer[UniqueNameBuffer] = {};
    std::memcpy(buffer, base, length);
    if (!taken(buffer)) {
        out = buffer;
        return true;
    }
    std::size_t end = length;
    buffer[end++] = 'A';
    for (;;) {
        if (!taken(buffer)) {
            out = buffer;
            return true;
        }
        // Counts the last letter up from A to Z. Once Z is taken, the name grows by one letter
        // instead, so each length is tried with at most 26 names and the search ends when the
        // buffer is full.
        const std::size_t last = end - 1;
        if (buffer[last] != 'Z') {
            ++buffer[last];
            continue;
        }
        if (end >= UniqueNameBuffer - 1)
            return false;
        // With base "X", the name after "XZ" is "XAA": the old last letter returns to A and a new
        // A follows. After "XAZ" the letter before it is raised as well, which gives "XBAA".
        buffer[end++] = 'A';
        buffer[last] = 'A';
        std::size_t i = last;
        // Carries leftwards over letters that are already Z. The limit i > length keeps the carry
        // inside the suffix, so the base itself is never altered.
        while (i > length && buffer[i - 1] == 'Z')
            buffer[--i] = 'A';
        if (i > length)
            ++buffer[i - 1];
    }
}

// Opens a creation context in the holder. The holder, not the returned id, tells whether that
// worked: on success the holder is filled and the result is InvalidId. In strict mode a name that
// is already registered leaves the holder empty and returns the id of that renderer. When no
// unique name can be made, the holder is empty and the result is InvalidId as well.
std::uint16_t CMaterialRendererManager::beginMaterialRenderer(SCreationContextHolder& holder, IVideoDriver* driver,
                                                              const char* name, bool strict)
{
    if (holder) {
        os::Printer::logf(2, "trying to create renderer %s: context in use, will be invalidated", name ? name : "");
        // Drops everything collected in the earlier context, along with the parameter records and
        // technique pointers it handed out.
        holder.reset();
    }
    std::string unique;
    if (strict) {
        const std::uint16_t existing = name ? getId(name) : InvalidId;
        if (existing != InvalidId) {
            os::Printer::logf(1, "create renderer: name \"%s\" exists already", name);
            return existing;
        }
        unique = name ? name : "";
    } else if (!makeUniqueName(name ? name : "MaterialRenderer", unique, nullptr)) {
        // Non-strict mode ends here only when the base is too long or the suffix has used up the
        // name buffer; a name that is taken just gets letters appended.
        os::Printer::log("CMaterialRendererManager::beginMaterialRenderer: could not generate a unique material name",
                         3);
        return InvalidId;
    }
    holder.reset(new SCreationContext(this, driver, std::move(unique)));
    return InvalidId;
}

// Turns the context into a registered renderer and returns its id. The id can belong to a
// different object than the one built here: a renderer that was registered under the same name in
// the meantime, or a pink wireframe replacement.
std::uint16_t CMaterialRendererManager::endMaterialRenderer(SCreationContextHolder& holder)
{
    if (!holder) {
        os::Printer::log("CMaterialRendererManager::endMaterialRenderer: invalid context", 1);
        return InvalidId;
    }
    // Returns before the context leaves the holder, so the caller can still call endTechnique and
    // then try again.
    if (holder->isTechniqueOpen()) {
        os::Printer::logf(3, "finalizing renderer %s: pending technique", holder->getName());
        return InvalidId;
    }
    // From here on the context belongs to this function. The holder is empty afterwards, whether
    // or not a renderer comes out.
    std::unique_ptr<SCreationContext> context(holder.release());
    // A renderer needs at least one technique, so an empty context receives one that holds just
    // the fallback pass.
    if (context->m_techniques.empty()) {
        os::Printer::logf(3, "finalizing renderer %s: empty technique list", context->getName());
        context->beginTechnique("**invalid**", true);
        context->addFallbackPass();
        context->endTechnique(false, 0);
    }
    // Has to run before anything is copied out of the context: it fills in deduced types, decides
    // which parameters are kept, and points the passes at their part of the binding table.
    context->finalize();

    std::vector<STechnique> techniques;
    for (const auto& technique : context->m_techniques)
        techniques.push_back(*technique.Record);
    std::vector<const SShaderParameterDef*> parameters;
    for (const SParameterRecord* record : context->m_used)
        parameters.push_back(&record->Def);
    // The techniques, definitions and map handed over here point into the context, so the context
    // must stay alive until this call returns. The id is not known before registration and starts
    // as InvalidId.
    boost::intrusive_ptr<CMaterialRenderer> renderer = CMaterialRenderer::allocate(
        context->m_driver, InvalidId, context->getName(), static_cast<std::uint32_t>(techniques.size()),
        techniques.data(), static_cast<std::uint16_t>(parameters.size()), parameters.data(), context->m_dataSize,
        static_cast<std::uint32_t>(context->m_bindingTable.size()), context->m_bindingTable.data());
    if (!renderer) {
        os::Printer::logf(3, "finalizing renderer %s: the renderer could not be made", context->getName());
        return InvalidId;
    }

    std::uint16_t id;
    {
        brum::SpinLock& lock = registrationLock();
        lock.Lock();
        // beginMaterialRenderer looked the name up without this lock, so another thread may have
        // registered it since. Checking and inserting under one lock ensures that just one of two
        // equal names gets in.
        const std::uint16_t existing = getId(renderer->getName());
        if (existing != InvalidId) {
            lock.Unlock();
            return existing; // the new renderer and the context go here
        }
        // The entry borrows the name the renderer holds for as long as it lives.
        id = insert(renderer->getName(), renderer, false);
        // The renderer has to know its own id, because onRemove and getMaterialSnapshot go from a
        // renderer to its entry by it.
        if (id != InvalidId)
            renderer->setID(id);
        lock.Unlock();
    }
    context.reset();
    if (id == InvalidId) {
        os::Printer::log("finalizing renderer: no free renderer id", renderer->getName(), 3);
        return InvalidId;
    }
    // Present when a fallback pass found a colour parameter to bind. Writing the default here
    // means that materials made from this renderer start out pink.
    const std::uint16_t pink = renderer->getParameterID(FallbackParameterName);
    if (pink != CMaterialRenderer::InvalidParameter)
        renderer->setParameterCvt(pink, 0u, SColor(InvalidPinkColor));
    if (renderer->getTechniqueCount() == 0) {
        // A copy, because the renderer that owns the name is released before the name is needed
        // for the log and the replacement.
        const std::string name = renderer->getName();
        getProperties(id).DefaultMaterial.reset();
        // The entry has to go before the replacement is made: createPinkWireframeRenderer begins
        // in strict mode under the same name and would otherwise be given the id of this renderer.
        remove(id, true);
        renderer.reset();
        // The pink wireframe fallback itself came out without a technique (no
        // technique name could be made): falling back again would recurse
        // without end, so the renderer fails instead.
        if (tMakingPinkFallback) {
            os::Printer::logf(3, "finalizing renderer %s: the pink wireframe fallback has no technique", name.c_str());
            return InvalidId;
        }
        os::Printer::logf(3, "MaterialRenderer \"%s\" is not valid, using pink wireframe.", name.c_str());
        const boost::intrusive_ptr<CMaterialRenderer> replacement = createPinkWireframeRenderer(m_driver, name.c_str());
        return replacement ? replacement->getID() : InvalidId;
    }
    applyTechniqueMaps(*renderer);
    return id;
}

// Registers a new renderer made from pass 0 of one technique; further passes are not copied. The
// new renderer declares just the parameters that this pass uses. Returns the existing id when the
// name is taken, and InvalidId when the technique does not exist or has no passes.
std::uint16_t CMaterialRendererManager::createRendererFromTechnique(const CMaterialRenderer& source,
                                                                   std::uint8_t technique, const char* name)
{
    const STechnique* from = source.getTechnique(technique);
    if (!from || from->PassCount == 0)
        return InvalidId;
    SCreationContextHolder holder;
    const std::uint16_t existing = beginMaterialRenderer(holder, source.getVideoDriver(), name, true);
    // An empty holder means that nothing was begun: the strict lookup found the name, and existing
    // is the id of its renderer.
    if (!holder)
        return existing;
    const SRenderPass& pass = from->Passes[0];
    if (!holder->beginTechnique(from->Name.c_str(), true))
        return InvalidId;
    holder->addRenderPass(pass.Shader, pass.RenderStates);

    const std::uint16_t* map = CMaterialRenderer::getParameterMap(pass);
    const std::uint32_t entries = CMaterialRenderer::getParameterMapSize(pass);
    // Marks each source parameter that the map names. Entries for globals have bit 15 set and
    // unbound ones are 0xFFFF, so the comparison with the parameter count passes over both.
    std::vector<bool> used(source.getParameterCount(), false);
    for (std::uint32_t i = 0; map && i < entries; ++i)
        if (map[i] < source.getParameterCount())
            used[map[i]] = true;
    // Going through the parameters rather than the map declares each one once, even if both stages
    // use it, and keeps the order they have in the source.
    for (std::uint16_t p = 0; p < source.getParameterCount(); ++p) {
        if (!used[p])
            continue;
        const SShaderParameterDef& def = *source.getParameterDef(p);
        holder->addParameter(def.getName(), def.Type, def.ValueType, def.ArraySize);
    }
    // Automatic binding is off because the loop below repeats the bindings of the source map.
    const STechnique* built = holder->endTechnique(false, static_cast<std::uint16_t>(source.getPassLightCount(technique, 0)));
    if (built && pass.Shader && map) {
        // Runs through the map in step with the bindable parameters, stage 0 first. It advances in
        // the loop header, so a skipped parameter still uses up its entry. If stage 0 has 5
        // parameters of which 2 are automatic, it takes entries 0 to 2 and stage 1 starts at entry
        // 3.
        std::uint32_t at = 0;
        for (std::uint32_t category = 0; category < 2; ++category) {
            const std::uint32_t first = firstBindable(*pass.Shader, category);
            for (std::uint32_t i = first; i < pass.Shader->getParameterCount(category); ++i, ++at) {
                const SShaderParameterDef& shaderDef = pass.Shader->getParameters(category)[i];
                const std::uint16_t m = map[at];
                // Texture-derived parameters get their entry from finalize, once their texture is
                // bound. Entries that were unbound in the source are not bound here either.
                if (isTextureDerived(shaderDef.Type) || m == CMaterialRenderer::InvalidParameter)
                    continue;
                // Bit 15 marks a global id: 0x8003 is global parameter 3. Other entries are
                // indices into the source's parameters. The new renderer may number those
                // differently, so they are looked up by name.
                if (m & CMaterialRenderer::GlobalParameterFlag)
                    holder->bindGlobalParameter(m & 0x7FFF, shaderDef.Type, built, 0, static_cast<std::uint16_t>(i),
                                                category);
                else
                    holder->bindParameter(holder->getParameter(source.getParameterDef(m)->getName()), shaderDef.Type,
                                          built, 0, static_cast<std::uint16_t>(i), category);
            }
        }
    }
    return endMaterialRenderer(holder);
}

// Appends an underscore and ten random characters, and repeats until no registered renderer has
// the name. The name is not reserved, so it can still be taken before the caller registers it.
std::string CMaterialRendererManager::generateUniqueName(const char* base) const
{
    for (;;) {
        std::string name = base ? base : "";
        name += '_';
        name += core::randomString(10);
        if (getId(name.c_str()) == InvalidId)
            return name;
    }
}

// Returns the one default material kept for this renderer and makes it on first use. Callers share
// the object, so a change made by one is seen by the others; reset puts an existing one back to
// the renderer's defaults. Null for an id without a renderer.
boost::intrusive_ptr<CMaterial> CMaterialRendererManager::getDefaultMaterial(std::uint16_t id, bool reset)
{
    const boost::intrusive_ptr<CMaterialRenderer> renderer = get(id);
    if (!renderer)
        return nullptr;
    detail::materialrenderermanager::SProperties& properties = getProperties(id);
    if (!properties.DefaultMaterial)
        properties.DefaultMaterial = CMaterial::allocate(renderer, nullptr, 0);
    else if (reset)
        properties.DefaultMaterial->resetToDefaults();
    return properties.DefaultMaterial;
}

// Copies the material into the one snapshot kept per renderer. The next call for the same renderer
// overwrites that object, so an earlier result shows the newer values too.
boost::intrusive_ptr<CMaterial> CMaterialRendererManager::getMaterialSnapshot(const CMaterial& material)
{
    const std::uint16_t id = material.getMaterialRenderer()->getID();
    // An id has meaning only within its own collection. Comparing the renderers themselves turns
    // away a material whose renderer is registered elsewhere or has been removed.
    if (get(id) != material.getMaterialRenderer())
        return nullptr;
    detail::materialrenderermanager::SProperties& properties = getProperties(id);
    if (!properties.MaterialSnapshot)
        properties.MaterialSnapshot = CMaterial::clone(material);
    else
        properties.MaterialSnapshot->copyFrom(material);
    return properties.MaterialSnapshot;
}

// Drops default materials that nobody outside this manager uses; getDefaultMaterial makes them
// again on demand.
void CMaterialRendererManager::releaseUnusedDefaultMaterials()
{
    for (const_iterator it = begin(); it != end(); ++it) {
        const boost::intrusive_ptr<CMaterialRenderer>& renderer = it.value();
        detail::materialrenderermanager::SProperties& properties = getProperties(it.id());
        // The collection's entry accounts for one reference to the renderer and its default
        // material for the other. A third would come from a user of the renderer, and a second
        // reference to the material from a holder of that material; in both cases the material is
        // kept.
        if (renderer && properties.DefaultMaterial && renderer->getReferenceCount() == 2 &&
            properties.DefaultMaterial->getReferenceCount() == 1)
            properties.DefaultMaterial.reset();
    }
}

void CMaterialRendererManager::releaseUnusedMaterialSnapshots()
{
    for (const_iterator it = begin(); it != end(); ++it) {
        detail::materialrenderermanager::SProperties& properties = getProperties(it.id());
        // A count of 1 means that just the properties hold the snapshot.
        if (properties.MaterialSnapshot && properties.MaterialSnapshot->getReferenceCount() == 1)
            properties.MaterialSnapshot.reset();
    }
}

// Drops the manager's references without looking at the counts. A material that is still held
// elsewhere lives on, but is no longer the one that getDefaultMaterial or getMaterialSnapshot
// returns.
void CMaterialRendererManager::releaseMaterials()
{
    for (const_iterator it = begin(); it != end(); ++it) {
        detail::materialrenderermanager::SProperties& properties = getProperties(it.id());
        properties.DefaultMaterial.reset();
        properties.MaterialSnapshot.reset();
    }
}

// The state block of the fallback pass: opaque lines, visible from both sides, that are
// depth-tested and write depth.
detail::renderpass::SRenderState CMaterialRendererManager::getFallbackRenderState()
{
    RS states;
    states.set(RS::BlendEnable, 0);
    states.set(RS::BlendFactorSrc, 1); // One
    states.set(RS::BlendFactorDest, 0); // Zero
    states.set(RS::BlendEquation, 0); // Add
    states.BlendColor = 0;
    // With culling off and line mode set below for front and back, the wireframe shows whichever
    // way the triangles face.
    states.set(RS::CullFaceEnable, 0);
    states.set(RS::CullFace, 0); // Back
    states.set(RS::FrontFace, 0); // Counterclockwise
    states.set(RS::DepthTestEnable, 1);
    states.set(RS::DepthFunc, 3); // Less or Equal
    states.set(RS::DepthMask, 1);
    states.set(RS::PolygonModeFront, 1); // Line
    states.set(RS::PolygonModeBack, 1);
    states.LineWidth = 1.0f;
    states.PointSize = 1.0f;
    states.set(RS::PolygonOffsetFillEnable, 0);
    states.set(RS::PolygonOffsetLineEnable, 0);
    states.set(RS::PolygonOffsetPointEnable, 0);
    states.PolygonOffsetFactor = 0.0f;
    states.PolygonOffsetUnits = 1.0f;
    states.set(RS::SampleAlphaToCoverageEnable, 0);
    states.set(RS::SampleCoverageEnable, 0);
    states.set(RS::SampleCoverageInvert, 0);
    states.SampleCoverageValue = 1.0f;
    states.set(RS::StencilTestEnable, 0);
    states.set(RS::StencilFunc, 7); // Always
    states.set(RS::StencilFuncRef, 0);
    states.set(RS::StencilFuncMask, 255);
    states.set(RS::StencilOpFail, 0); // Keep
    states.set(RS::StencilOpZFail, 0);
    states.set(RS::StencilOpZPass, 0);
    return states;
}

// Registers a renderer whose one technique is the fallback pass. It begins in strict mode, so if
// the name is already registered that renderer is returned as it is, whatever it looks like.
boost::intrusive_ptr<CMaterialRenderer> CMaterialRendererManager::createPinkWireframeRenderer(IVideoDriver* driver,
                                                                                             const char* name)
{
    SCreationContextHolder holder;
    std::uint16_t id = beginMaterialRenderer(holder, driver, name, true);
    if (holder) {
        holder->beginTechnique("invalid", true);
        // Called directly rather than through addRenderPass, which would first log a missing
        // shader.
        holder->addFallbackPass();
        holder->endTechnique(false, 0);
        // The previous value is put back afterwards instead of false, so that a nested call does
        // not clear the mark for an outer one. endMaterialRenderer reads the flag to stop a
        // fallback from asking for another fallback.
        const bool outer = tMakingPinkFallback;
        tMakingPinkFallback = true;
        id = endMaterialRenderer(holder);
        tMakingPinkFallback = outer;
    }
    return get(id);
}

// A relative path, so the file is looked for from the working directory of the process.
const char* const CMaterialRendererManager::DefaultEffectsFile = "./DefaultEffects.bsdb";


// Returns the renderer for a default kind. The first request for an unresolved kind opens the
// effects database and tries all unresolved kinds in one go, so later requests are usually
// answered from m_defaultIds. A kind that could not be resolved stays at InvalidId and is tried
// again on the next request for it.
std::uint16_t CMaterialRendererManager::getDefaultRendererID(IVideoDriver* driver, std::uint32_t kind,
                                                             collada::CColladaFactory* factory)
{
    if (kind >= DefaultKindCount)
        return InvalidId;
    if (m_defaultIds[kind] != InvalidId)
        return m_defaultIds[kind];
    const collada::CColladaDatabase database(DefaultEffectsFile, factory);
    for (std::uint32_t k = 0; k < DefaultKindCount; ++k) {
        if (m_defaultIds[k] != InvalidId)
            continue;
        // A missing effect is logged and still goes to the factory, which
        // builds its fallback.
        boost::intrusive_ptr<CMaterial> material = database.createMaterial(driver, getDefaultMaterialNames()[k], nullptr);
        // The strict name makes every kind that ends up here share one pink renderer: the first
        // creates it and the others get the same one back.
        if (!material) {
            const boost::intrusive_ptr<CMaterialRenderer> pink =
                createPinkWireframeRenderer(driver, "Material PinkWireFrame");
            if (pink)
                material = CMaterial::allocate(pink, nullptr, 0);
        }
        if (!material)
            continue;
        const std::uint16_t id = material->getMaterialRenderer()->getID();
        if (get(id) != material->getMaterialRenderer())
            continue; // not one of ours
        m_defaultIds[k] = id;
        // When several kinds share one renderer, this keeps just the last of them; onRemove allows
        // for that by searching all the ids.
        getProperties(id).DefaultKind = static_cast<std::uint8_t>(k);
    }
    return m_defaultIds[kind];
}

// Makes a new material on every call, unlike getDefaultMaterial, which hands out a shared one.
// Null when the kind has no renderer.
boost::intrusive_ptr<CMaterial> CMaterialRendererManager::createMaterial(IVideoDriver* driver, std::uint32_t kind,
                                                                         collada::CColladaFactory* factory,
                                                                         const char* name)
{
    const boost::intrusive_ptr<CMaterialRenderer> renderer = get(getDefaultRendererID(driver, kind, factory));
    return renderer ? CMaterial::allocate(renderer, name, 0) : nullptr;
}

// Replaces the whole table of one renderer. The exclusive lock keeps lookupTechniqueMap, which
// reads under a shared lock, from seeing a table that is being swapped.
bool CMaterialRendererManager::setTechniqueMapTable(std::uint16_t rendererId, std::vector<std::uint8_t> table)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    SEntry* entry = entryOf(rendererId);
    if (!entry)
        return false;
    entry->properties.TechniqueMapTable = std::move(table);
    return true;
}

// Reads one byte of the renderer's table. When the renderer or the position does not exist, the
// result is false and technique keeps its value.
bool CMaterialRendererManager::lookupTechniqueMap(std::uint16_t rendererId, std::uint64_t position,
                                                  std::uint8_t& technique) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const SEntry* entry = entryOf(rendererId);
    // The position is compared in 64 bits before it is narrowed to size_t, so a very large value
    // cannot wrap to a valid index where size_t is smaller.
    if (!entry || position >= entry->properties.TechniqueMapTable.size())
        return false;
    technique = entry->properties.TechniqueMapTable[static_cast<std::size_t>(position)];
    return true;
}

// ---------------------------------------------------------------------------
// The creation context

CMaterialRendererManager::SCreationContext::SCreationContext(CMaterialRendererManager* manager, IVideoDriver* driver,
                                                             std::string name)
    : m_manager(manager), m_driver(driver), m_name(std::move(name))
{
}

CMaterialRendererManager::SCreationContext::~SCreationContext() = default;

void CMaterialRendererManager::SCreationContext::logError(const char* what) const
{
    os::Printer::logf(3, "creating renderer %s: %s", m_name.c_str(), what);
}

// Opens a technique, to which the following passes are added until endTechnique. In strict mode
// the name has to be new within this renderer and must not be null. Otherwise letters are appended
// until it is unique, and null stands for the base "Technique". An empty string is refused in both
// modes.
bool CMaterialRendererManager::SCreationContext::beginTechnique(const char* name, bool strict)
{
    if (isTechniqueOpen()) {
        logError("trying to create a technique while already creating one");
        return false;
    }
    // Refused here, one technique at a time, whereas CMaterialRenderer::allocate turns down the
    // whole renderer when there are too many.
    if (m_techniques.size() >= MaxTechniques) {
        os::Printer::logf(5, "creating renderer %s: can not add technique %s, maximum number of techniques reached (%d)",
                          m_name.c_str(), name ? name : "", static_cast<int>(MaxTechniques));
        return false;
    }
    if (name && !*name) {
        os::Printer::logf(3, "creating renderer %s: empty technique name", m_name.c_str());
        return false;
    }
    std::string chosen;
    if (strict) {
        if (findTechnique(name)) {
            os::Printer::logf(3, "creating renderer %s: technique name \"%s\" exists already", m_name.c_str(), name);
            return false;
        }
        chosen = name ? name : "";
    } else {
        const char* base = name ? name : "Technique";
        if (!m_manager->makeUniqueName(base, chosen, &m_techniques)) {
            os::Printer::logf(3, "creating renderer %s: could not generate a unique technique name based on \"%s\"",
                              m_name.c_str(), base);
            return false;
        }
    }
    // Reached with an empty name just for a null name in strict mode.
    if (chosen.empty())
        return false;
    m_currentName = core::SSharedString::acquire(chosen.c_str(), true);
    return static_cast<bool>(m_currentName);
}

// Adds the pass without any checks. Each bindable program parameter gets an empty slot, stage 0
// before stage 1, and m_slotCount sums the slots of all passes because finalize sizes the binding
// table by it. A null shader is allowed and adds no slots.
bool CMaterialRendererManager::SCreationContext::addPass(const boost::intrusive_ptr<IShader>& shader,
                                                         const detail::renderpass::SRenderState& states)
{
    SPassBuild pass;
    pass.Shader = shader;
    pass.States = states;
    pass.Slots.resize(slotCount(shader.get(), 0) + slotCount(shader.get(), 1));
    m_slotCount += static_cast<std::uint32_t>(pass.Slots.size());
    m_currentPasses.push_back(std::move(pass));
    return true;
}

// Adds a pass to the open technique. A null shader returns false although a pass is added, namely
// the fallback, so the numbers of later passes stay as the caller expects and the caller must not
// add a substitute of its own.
bool CMaterialRendererManager::SCreationContext::addRenderPass(const boost::intrusive_ptr<IShader>& shader,
                                                               const detail::renderpass::SRenderState& states)
{
    if (!isTechniqueOpen()) {
        logError("adding a renderpass outside of technique definition");
        return false;
    }
    if (!shader) {
        logError("Could not find shader, using pink wireframe...");
        addFallbackPass();
        return false;
    }
    return addPass(shader, states);
}

// An id of 0xFFFF, or a missing driver or shader manager, ends up as a null shader and so as the
// fallback pass.
bool CMaterialRendererManager::SCreationContext::addRenderPass(std::uint16_t shaderId,
                                                               const detail::renderpass::SRenderState& states)
{
    IShaderManager* shaders = m_driver ? m_driver->getShaderManager() : nullptr;
    return addRenderPass(shaders && shaderId != 0xFFFF ? shaders->get(shaderId) : nullptr, states);
}

bool CMaterialRendererManager::SCreationContext::addRenderPass(const char* shaderName,
                                                               const detail::renderpass::SRenderState& states)
{
    IShaderManager* shaders = m_driver ? m_driver->getShaderManager() : nullptr;
    boost::intrusive_ptr<IShader> shader;
    if (shaders && shaderName)
        shader = shaders->get(shaders->getId(shaderName));
    return addRenderPass(shader, states);
}

// Adds the pink wireframe pass with whatever program the driver can offer, or with none. If the
// program has a diffuse colour parameter in stage 0, it is tied to a renderer parameter that
// endMaterialRenderer later sets to pink.
void CMaterialRendererManager::SCreationContext::addFallbackPass()
{
    boost::intrusive_ptr<IShader> program;
    IShaderManager* shaders = m_driver ? m_driver->getShaderManager() : nullptr;
    // Without a driver all bits are set, so the mask test below fails and no program is chosen.
    const std::uint32_t type = m_driver ? m_driver->getDriverTypeCode() : 0xFFFFFFFFu;
    // A type code with any of its low three bits set gets no program. For the others, 0x08 or 0x10
    // leads to the GLSL program, 0 to the null shader, and a code such as 0x20 to none.
    if (shaders && !(type & 0x7u)) {
        if (type & 0x18u)
            program = getFallbackProgram(*shaders);
        else if (type == 0)
            program = getOrCreateNullShader(shaders, FallbackShaderName);
    }
    // Added directly: a pass without program is allowed here, so the fallback
    // never asks for itself again.
    addPass(program, getFallbackRenderState());
    if (!program)
        return;
    const SShaderParameterDef* defs = program->getParameters(0);
    for (std::uint16_t i = 0; i < program->getParameterCount(0); ++i) {
        if (defs[i].Type != 6) // Diffuse Color
            continue;
        // Type and value type are left open, so finalize takes them from the program's own
        // parameter.
        SParameterRecord* record = declare(FallbackParameterName, NoType, NoType, 1, false);
        // The binding has to wait: bindParameter needs the technique's record, which does not
        // exist until endTechnique. The pass just added is the last one, hence size minus 1.
        if (record)
            m_pending.push_back({record, static_cast<std::uint8_t>(m_currentPasses.size() - 1), i});
        break;
    }
}

// Closes the open technique and returns its record, which the caller passes to the bind methods.
// The context owns the record, so it must not be used after endMaterialRenderer. With
// automaticBinding set, every program parameter that can be bound by name is bound, and lightLimit
// bounds how many lights are declared for it. Null when no technique is open or when it has no
// passes; in the latter case the technique is dropped.
const STechnique* CMaterialRendererManager::SCreationContext::endTechnique(bool automaticBinding,
                                                                          std::uint16_t lightLimit)
{
    if (!isTechniqueOpen()) {
        logError("ending a renderpass when none is begun");
        return nullptr;
    }
    if (m_currentPasses.empty()) {
        m_currentName.release();
        m_pending.clear();
        return nullptr;
    }
    // The list does not move its elements when it grows, so references to a technique stay valid
    // while more are added.
    m_techniques.emplace_back();
    STechniqueBuild& technique = m_techniques.back();
    technique.Name = std::move(m_currentName);
    m_currentName.release();
    technique.Builds = std::move(m_currentPasses);
    m_currentPasses.clear();
    // The array is filled completely before the record takes its address, because adding a pass
    // could move it.
    for (const SPassBuild& build : technique.Builds)
        technique.Passes.emplace_back(build.Shader, build.States);
    technique.Record.reset(new STechnique(technique.Name, static_cast<std::uint8_t>(technique.Passes.size()),
                                          technique.Passes.data()));

    if (automaticBinding) {
        // One counter for all passes, so the light limit applies to the technique as a whole.
        std::uint16_t lights = 0;
        for (std::uint8_t p = 0; p < technique.Builds.size(); ++p) {
            const IShader* shader = technique.Builds[p].Shader.get();
            if (!shader)
                continue;
            for (std::uint32_t category = 0; category < 2; ++category) {
                for (std::uint32_t i = firstBindable(*shader, category); i < shader->getParameterCount(category); ++i) {
                    const std::uint8_t type = shader->getParameters(category)[i].Type;
                    if (!isTextureDerived(type) && !isAutomatic(type))
                        bindByName(technique, p, static_cast<std::uint16_t>(i), category, lights, lightLimit);
                }
            }
        }
    }
    // Runs after the automatic binding on purpose: check replaces what a slot holds, so the pink
    // parameter takes over from one that was bound there by name. Stage 0 is fixed because
    // addFallbackPass searches no other.
    for (const SPendingBinding& pending : m_pending)
        bindParameter(pending.Record, pending.Record->Def.Type, technique.Record.get(), pending.Pass,
                      pending.ShaderParameter, 0);
    m_pending.clear();
    return technique.Record.get();
}

const STechnique* CMaterialRendererManager::SCreationContext::findTechnique(const char* name) const
{
    if (!name)
        return nullptr;
    // Technique names are interned, so a name that is not in the string table cannot belong to a
    // technique, and the loop can compare entries instead of characters.
    const core::SSharedString interned = core::SSharedString::acquire(name, false);
    if (!interned)
        return nullptr;
    for (const auto& technique : m_techniques)
        if (technique.Name == interned)
            return technique.Record.get();
    return nullptr;
}

// Maps a record that endTechnique returned back to its build data. It compares addresses, so a
// technique from another context is not found, even if it has the same name.
CMaterialRendererManager::SCreationContext::STechniqueBuild*
CMaterialRendererManager::SCreationContext::buildOf(const STechnique* technique)
{
    for (auto& build : m_techniques)
        if (build.Record.get() == technique)
            return &build;
    return nullptr;
}

// Declares a parameter for explicit binding. A repeated name is refused here, while bindByName
// shares one record between equal names.
CMaterialRendererManager::SParameterRecord*
CMaterialRendererManager::SCreationContext::addParameter(const char* name, std::uint8_t type, std::uint8_t valueType,
                                                         std::uint16_t arraySize)
{
    return declare(name, type, valueType, arraySize, false);
}

// Creates a parameter record, with NoType or NoArraySize for whatever finalize shall deduce.
// Returns null for an empty name or for a type that a material cannot hold. With allowDuplicate, a
// name that is already known returns the existing record as it is, and the types passed in are
// ignored. The context owns the record.
CMaterialRendererManager::SParameterRecord*
CMaterialRendererManager::SCreationContext::declare(const char* name, std::uint8_t type, std::uint8_t valueType,
                                                    std::uint16_t arraySize, bool allowDuplicate)
{
    if (!name || !*name)
        return nullptr;
    // A sampler value type has to come with a texture type and the other way round. An open value
    // type skips the test, but a sampler value type with an open type is refused.
    if (valueType != NoType && Inspect::isSampler(valueType) != isTextureKind(type)) {
        os::Printer::logf(3, "creating renderer %s: texture parameter \"%s\"'s type (%s) and value type (%s) mismatch",
                          m_name.c_str(), name, managerTypeName(type), valueTypeName(valueType));
        return nullptr;
    }
    if (isLightSubtype(type)) {
        os::Printer::logf(3,
                          "creating renderer %s: adding parameter \"%s\": light parameter subtypes not allowed in "
                          "materials, only in shaders.",
                          m_name.c_str(), name);
        return nullptr;
    }
    if (isAutomatic(type)) {
        os::Printer::logf(3, "creating renderer %s: can not add automatic parameters to materials.", m_name.c_str());
        return nullptr;
    }
    if (isTextureDerived(type)) {
        os::Printer::logf(3, "creating renderer %s: can not add automatically bound parameters to materials.",
                          m_name.c_str());
        return nullptr;
    }
    const auto found = m_parameters.find(name);
    if (found != m_parameters.end()) {
        if (allowDuplicate)
            return found->second.get();
        os::Printer::logf(3, "creating renderer %s: duplicate parameter name: \"%s\"", m_name.c_str(), name);
        return nullptr;
    }
    auto record = std::make_unique<SParameterRecord>();
    record->Def = SShaderParameterDef(name, type, valueType, arraySize, 0xFFFFFFFFu, 0xFF, 0xFFFF, 0);
    // These flags are kept apart from the definition because finalize overwrites the open fields
    // on first use. The type flags stay set after that, so later uses that want something else can
    // still be reported.
    record->DeduceType = type == NoType;
    record->DeduceValueType = valueType == NoType;
    record->DeduceArraySize = arraySize == NoArraySize;
    SParameterRecord* raw = record.get();
    m_parameters.emplace(name, std::move(record));
    // The chain keeps the order of declaration, which finalize numbers the parameters by. The raw
    // pointers stay valid because each record is an allocation of its own.
    if (m_lastParameter)
        m_lastParameter->Next = raw;
    else
        m_firstParameter = raw;
    m_lastParameter = raw;
    return raw;
}

CMaterialRendererManager::SParameterRecord*
CMaterialRendererManager::SCreationContext::getParameter(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? found->second.get() : nullptr;
}

// Tests whether the source fits the program parameter and, if so, puts it into the slot, replacing
// what was there. All binding goes through here. The caller must have checked the pass number. If
// the result is false, the slot keeps its former content.
bool CMaterialRendererManager::SCreationContext::check(const SBindSource& source, std::uint8_t type,
                                                       STechniqueBuild& technique, std::uint8_t pass,
                                                       std::uint16_t index, std::uint32_t category)
{
    const SShaderParameterDef& def = *source.Def;
    SPassBuild& build = technique.Builds[pass];
    IShader* shader = build.Shader.get();
    // Formats the reason, cut off at 511 characters, logs it with the renderer, technique and
    // parameter names, and returns false so that callers can return its result directly.
    auto fail = [&](const char* format, auto... arguments) {
        char text[512];
        std::snprintf(text, sizeof text, format, arguments...);
        os::Printer::logf(3, "%s/%s: binding parameter \"%s\": %s", m_name.c_str(), technique.Name.c_str(),
                          def.getName(), text);
        return false;
    };
    // Automatic parameters (below the first bindable) have no slot either.
    if (!shader || category > 1 || index >= shader->getParameterCount(category) ||
        index < firstBindable(*shader, category))
        return fail("invalid shader parameter id (%u)", static_cast<unsigned>(index));
    const SShaderParameterDef& target = shader->getParameters(category)[index];
    if (isTextureKind(target.Type) && !isTextureKind(def.Type) && def.Type != NoType)
        return fail("texture parameter type mismatch with shader parameter \"%s\"", target.getName());
    // The binding type may equal the parameter's type, be a part of a light when the parameter is
    // a whole light, or be another texture kind. So type 28 fits an ESPT_LIGHT parameter but not
    // one of type 6.
    if (!(def.Type == ESPT_LIGHT && isLightSubtype(type)) && type != def.Type &&
        !(isTextureKind(type) && isTextureKind(def.Type)))
        return fail("type '%s' is not a subtype of '%s'", managerTypeName(type), managerTypeName(def.Type));
    if (isTextureDerived(type) || isAutomatic(type) ||
        (type == NoType && (isTextureDerived(target.Type) || isAutomatic(target.Type))))
        return fail("shader parameter \"%s\" is not bindable (type is '%s')", target.getName(), managerTypeName(target.Type));
    // An explicit type may differ from the one the program parameter holds, but only while the
    // latter is what the parameter's name implies. The program is then retyped to match. A held
    // type that the name does not imply counts as deliberate, and the binding fails. The change is
    // made on the shader object itself, so other passes that use it see the new type.
    if (type != NoType && type != target.Type && !(isTextureKind(type) && isTextureKind(target.Type))) {
        const std::uint8_t implied = getShaderParameterSemantic(target.getName(), false);
        if (implied != target.Type && !(isTextureKind(implied) && isTextureKind(target.Type)))
            return fail("subtype '%s' mismatches shader parameter \"%s\"'s type ('%s')", managerTypeName(type),
                        target.getName(), managerTypeName(target.Type));
        shader->retypeParameter(category, index, type);
    }
    // Besides the regular conversions, a three-float value may feed a two-float parameter, and a
    // light value may feed any parameter with a light type, since such a parameter takes just a
    // part of the light.
    if (def.ValueType != NoType) {
        const bool fits = Inspect::converts(target.ValueType, def.ValueType) ||
                          (def.ValueType == ESPVT_FLOAT3 &&
                           (target.ValueType == ESPVT_FLOAT2 || target.ValueType == ESPVT_FLOAT3)) ||
                          (def.ValueType == ESPVT_LIGHT && isLightType(target.Type));
        if (!fits)
            return fail("value type '%s' mismatches shader parameter \"%s\"'s value type ('%s')",
                        valueTypeName(def.ValueType), target.getName(), valueTypeName(target.ValueType));
    }
    // A different array size is accepted only for a program parameter with flag bit 0. The
    // record's size is then opened again: one declared with size 1 and bound to a parameter of
    // size 30 leaves here with NoArraySize, and finalize sets it to 30. A global's definition is
    // shared and cannot be adjusted this way.
    if (def.ArraySize != NoArraySize && def.ArraySize != target.ArraySize) {
        if (!(target.Flags & 1u))
            return fail("array size %u mismatches shader parameter \"%s\"'s array size (%u)",
                        static_cast<unsigned>(def.ArraySize), target.getName(), static_cast<unsigned>(target.ArraySize));
        if (!source.Record)
            return fail("cannot bind the global parameter to a instanciable shader parameter \"%s\"", target.getName());
        source.Record->DeduceArraySize = true;
        source.Record->Def.ArraySize = NoArraySize;
    }
    // Slots of stage 1 follow those of stage 0, and automatic parameters are not counted. With 3
    // slots in stage 0 and 2 automatic parameters in stage 1, index 4 of stage 1 is slot 3 + 4 - 2
    // = 5.
    const std::uint32_t position =
        (category == 1 ? slotCount(shader, 0) : 0) + index - firstBindable(*shader, category);
    SSlot& slot = build.Slots[position];
    // The record that held the slot loses one use. At zero uses finalize leaves it out of the
    // renderer. Binding the same record again takes one use away here and adds it back below.
    if (slot.Record && slot.Record->UseCount > 0 && --slot.Record->UseCount == 0)
        slot.Record->Def.SubID = 0xFF;
    // Clearing the slot first ensures that it never holds both a global id and a record.
    slot = SSlot();
    if (!source.Record) {
        slot.Global = true;
        slot.GlobalId = source.GlobalId;
    } else {
        slot.Record = source.Record;
        ++source.Record->UseCount;
        // Taken from the program parameter on each binding, so a record that is bound several
        // times keeps the values of the last one.
        source.Record->Def.SubID = target.SubID;
        source.Record->Def.Extra = target.Extra;
        // A value bound to a per-batch program parameter varies per batch
        // piece too: material comparisons for batching leave it out.
        source.Record->Def.Flags |= target.Flags & 1u;
    }
    return true;
}

// Binds a declared parameter to one program parameter. The type is the record's own type or, for a
// light, the part that the program wants. A null record or a technique of another context returns
// false without a log line.
bool CMaterialRendererManager::SCreationContext::bindParameter(SParameterRecord* record, std::uint8_t type,
                                                               const STechnique* technique, std::uint8_t pass,
                                                               std::uint16_t shaderParameter, std::uint32_t category)
{
    STechniqueBuild* build = buildOf(technique);
    if (!record || !build)
        return false;
    if (pass >= build->Builds.size()) {
        os::Printer::logf(3, "creating renderer %s: invalid pass (%u) in technique \"%s\"", m_name.c_str(),
                          static_cast<unsigned>(pass), build->Name.c_str());
        return false;
    }
    SBindSource source;
    source.Record = record;
    source.Def = &record->Def;
    return check(source, type, *build, pass, shaderParameter, category);
}

// Binds a global parameter, which stays outside the renderer: the slot stores just its id, and
// neither a record nor room in the defaults block is needed.
bool CMaterialRendererManager::SCreationContext::bindGlobalParameter(std::uint16_t globalId, std::uint8_t type,
                                                                     const STechnique* technique, std::uint8_t pass,
                                                                     std::uint16_t shaderParameter,
                                                                     std::uint32_t category)
{
    const CGlobalMaterialParameterManager* globals = m_driver ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    // The table marks globals with bit 15 and 0xFFFF means unbound: only ids
    // below 0x7FFF can stand in it.
    const SShaderParameterDef* def = globals && globalId < 0x7FFF ? globals->getDefinition(globalId) : nullptr;
    if (!def) {
        os::Printer::logf(3, "creating renderer %s: invalid global parameter: %u", m_name.c_str(),
                          static_cast<unsigned>(globalId));
        return false;
    }
    STechniqueBuild* build = buildOf(technique);
    if (!build) {
        os::Printer::logf(3, "creating renderer %s: invalid technique on bind global parameter", m_name.c_str());
        return false;
    }
    if (pass >= build->Builds.size()) {
        os::Printer::logf(3, "creating renderer %s: invalid pass (%u) for technique \"%s\" on bind global parameter",
                          m_name.c_str(), static_cast<unsigned>(pass), build->Name.c_str());
        return false;
    }
    if (!build->Builds[pass].Shader) {
        os::Printer::logf(3, "creating renderer %s: no shader in render pass \"%s\"/%u", m_name.c_str(),
                          build->Name.c_str(), static_cast<unsigned>(pass));
        return false;
    }
    SBindSource source;
    source.Def = def;
    source.GlobalId = globalId;
    return check(source, type, *build, pass, shaderParameter, category);
}

// Works out the binding type and passes on to the overload above. For most globals that is the
// type of their definition.
bool CMaterialRendererManager::SCreationContext::bindGlobalParameter(std::uint16_t globalId,
                                                                     const STechnique* technique, std::uint8_t pass,
                                                                     std::uint16_t shaderParameter,
                                                                     std::uint32_t category)
{
    const CGlobalMaterialParameterManager* globals = m_driver ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    const SShaderParameterDef* def = globals && globalId < 0x7FFF ? globals->getDefinition(globalId) : nullptr;
    if (!def) {
        os::Printer::logf(3, "creating renderer %s: invalid global parameter: %u", m_name.c_str(),
                          static_cast<unsigned>(globalId));
        return false;
    }
    std::uint8_t type = def->Type;
    // A global light is a whole light, while the program parameter reads one part of it. The type
    // therefore comes from the program parameter, which has to be checked to exist before it is
    // read.
    if (type == ESPT_LIGHT) {
        STechniqueBuild* build = buildOf(technique);
        if (!build) {
            os::Printer::logf(3, "creating renderer %s: invalid technique on bind global parameter", m_name.c_str());
            return false;
        }
        const IShader* shader = pass < build->Builds.size() ? build->Builds[pass].Shader.get() : nullptr;
        if (!shader || category > 1 || shaderParameter >= shader->getParameterCount(category)) {
            os::Printer::logf(3, "creating renderer %s: invalid global bind parameters", m_name.c_str());
            return false;
        }
        type = shader->getParameters(category)[shaderParameter].Type;
    }
    return bindGlobalParameter(globalId, type, technique, pass, shaderParameter, category);
}

// Finds a source for one program parameter, trying in this order: a light of the renderer, a
// global parameter, the driver, and finally a renderer parameter of the same name. Returns true
// only when the parameter is left to the driver. False covers both a finished binding and a failed
// one, so a caller that needs to know has to look at the slot.
bool CMaterialRendererManager::SCreationContext::bindByName(STechniqueBuild& technique, std::uint8_t pass,
                                                            std::uint16_t index, std::uint32_t category,
                                                            std::uint16_t& lightCounter, std::uint16_t lightLimit)
{
    IShader* shader = technique.Builds[pass].Shader.get();
    if (!shader || category > 1 || index >= shader->getParameterCount(category))
        return false;
    const SShaderParameterDef target = shader->getParameters(category)[index];
    const STechnique* record = technique.Record.get();
    // A limit of 0, which finalize passes, turns this branch off, and lights are then left to the
    // globals or the driver.
    if (isLightType(target.Type) && lightCounter < lightLimit) {
        std::string lower = target.getName();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string name = target.getName();
        // Reduces the names of a light's parts to one name: "light" plus the first run of digits
        // after that word. "u_Light2Position" and "Light2Color" both become "light2" and so share
        // one record, while "LightColor" becomes plain "light". A name without that word is used
        // unchanged.
        const std::size_t at = lower.find("light");
        if (at != std::string::npos) {
            name = "light";
            std::size_t digit = at + 5;
            while (digit < lower.size() && !std::isdigit(static_cast<unsigned char>(lower[digit])))
                ++digit;
            while (digit < lower.size() && std::isdigit(static_cast<unsigned char>(lower[digit])))
                name += lower[digit++];
        }
        SParameterRecord* light = getParameter(name.c_str());
        if (!light) {
            // Counts declared lights rather than program parameters, so binding a part of a light
            // that is already known does not raise it.
            ++lightCounter;
            light = declare(name.c_str(), ESPT_LIGHT, ESPVT_LIGHT, NoArraySize, true);
        }
        bindParameter(light, target.Type, record, pass, index, category);
        return false;
    }
    const std::uint16_t global =
        m_driver ? m_driver->getShaderParameterGlobalID(shader, index, category, lightLimit) : 0xFFFF;
    if (global != 0xFFFF) {
        const CGlobalMaterialParameterManager* globals = m_driver->getGlobalMaterialParameterManager();
        const SShaderParameterDef* def = globals ? globals->getDefinition(global) : nullptr;
        // For lights the program parameter says which part is wanted, so its type is used;
        // otherwise the type of the global's definition applies.
        const std::uint8_t type = isLightType(target.Type) || !def ? target.Type : def->Type;
        bindGlobalParameter(global, type, record, pass, index, category);
        return false;
    }
    // These types get no renderer parameter of their own. The slot stays empty, which becomes
    // 0xFFFF in the map, and the pass counts them.
    if (target.Type >= 27 && target.Type <= 58) {
        ++technique.Builds[pass].DriverSetCount;
        return true;
    }
    // Everything is left open for finalize to deduce. Allowing duplicates makes equal names in
    // other stages and passes share one value.
    SParameterRecord* parameter = declare(target.getName(), NoType, NoType, NoArraySize, true);
    if (parameter)
        bindParameter(parameter, parameter->Def.Type, record, pass, index, category);
    return false;
}

// Completes the build in three steps: it binds what is still unbound and fills in open types,
// numbers the parameters that are used, and writes the binding table. The order matters, since the
// size of a parameter depends on its deduced types and the table stores the final numbers. All
// techniques must have been ended before.
void CMaterialRendererManager::SCreationContext::finalize()
{
    for (STechniqueBuild& technique : m_techniques) {
        for (std::uint8_t p = 0; p < technique.Builds.size(); ++p) {
            SPassBuild& build = technique.Builds[p];
            IShader* shader = build.Shader.get();
            if (!shader)
                continue;
            for (std::uint32_t category = 0; category < 2; ++category) {
                const std::uint32_t first = firstBindable(*shader, category);
                for (std::uint32_t i = first; i < shader->getParameterCount(category); ++i) {
                    const SShaderParameterDef target = shader->getParameters(category)[i];
                    if (isTextureDerived(target.Type))
                        continue;
                    const std::uint32_t position = (category == 1 ? slotCount(shader, 0) : 0) + i - first;
                    // A global has a definition of its own, so there is nothing to deduce.
                    if (build.Slots[position].Global)
                        continue;
                    if (!build.Slots[position].Record) {
                        // Types 27 to 58 are those that bindByName may leave to the driver, so an
                        // empty slot is normal for them and gives no warning.
                        if (target.Type < 27 || target.Type > 58)
                            os::Printer::logf(2,
                                              "finalizing renderer %s: unbound parameter \"%s\" for shader \"%s\" in "
                                              "technique \"%s\"",
                                              m_name.c_str(), target.getName(), shader->getName(),
                                              technique.Name.c_str());
                        std::uint16_t lights = 0;
                        if (bindByName(technique, p, static_cast<std::uint16_t>(i), category, lights, 0))
                            continue;
                        // Goes on only if a renderer parameter was bound. A global needs no
                        // deduction, and a binding that failed leaves the entry at 0xFFFF.
                        if (build.Slots[position].Global || !build.Slots[position].Record)
                            continue;
                    }
                    SParameterRecord& record = *build.Slots[position].Record;
                    // The first use in pass order decides the type. A later use that wants another
                    // type is just logged and does not change it, except that different texture
                    // kinds are accepted silently.
                    if (record.DeduceType) {
                        if (record.Def.Type == NoType)
                            record.Def.Type = target.Type;
                        else if (record.Def.Type != target.Type &&
                                 !(isTextureKind(record.Def.Type) && isTextureKind(target.Type)))
                            os::Printer::logf(2,
                                              "finalizing renderer %s: type deduction ambiguous for parameter \"%s\" "
                                              "(was assigned '%s', now want '%s')",
                                              m_name.c_str(), record.Def.getName(), managerTypeName(record.Def.Type),
                                              managerTypeName(target.Type));
                    }
                    if (record.DeduceValueType) {
                        // Parts of a light have various value types, but the record holds the
                        // whole light, so the program parameter's value type is ignored.
                        if (record.Def.Type == ESPT_LIGHT)
                            record.Def.ValueType = ESPVT_LIGHT;
                        else if (record.Def.ValueType == NoType)
                            record.Def.ValueType = target.ValueType;
                        else if (record.Def.ValueType != target.ValueType)
                            os::Printer::logf(2,
                                              "finalizing renderer %s: value type deduction ambiguous for parameter "
                                              "\"%s\" (was assigned '%s', now want '%s')",
                                              m_name.c_str(), record.Def.getName(), valueTypeName(record.Def.ValueType),
                                              valueTypeName(target.ValueType));
                    }
                    if (record.DeduceArraySize) {
                        if (record.Def.ArraySize == NoArraySize) {
                            record.Def.ArraySize = target.ArraySize;
                            record.DeduceArraySize = target.ArraySize == NoArraySize;
                        } else if (record.Def.ArraySize != target.ArraySize) {
                            os::Printer::logf(2,
                                              "finalizing renderer %s: parameter %s array size deduction ambiguous "
                                              "(was assigned %u, now want %u)",
                                              m_name.c_str(), record.Def.getName(),
                                              static_cast<unsigned>(record.Def.ArraySize),
                                              static_cast<unsigned>(target.ArraySize));
                        }
                    }
                }
            }
        }
    }

    // Dense numbering in declaration order, data one after the other.
    m_used.clear();
    m_dataSize = 0;
    // Parameters without a binding are left out before numbers are given, so the indices have no
    // gaps and no space is reserved for them.
    for (SParameterRecord* record = m_firstParameter; record; record = record->Next) {
        if (record->UseCount == 0) {
            os::Printer::logf(2, "finalizing renderer %s: unused parameter: %s", m_name.c_str(), record->Def.getName());
            continue;
        }
        record->Index = static_cast<std::uint16_t>(m_used.size());
        // Two different numbers: the record's Index is the parameter id that goes into the binding
        // table, while the definition's Index is the byte offset in the defaults block.
        record->Def.Index = m_dataSize;
        // Offsets follow one another without padding. Two elements of a 16-byte type followed by
        // one of 4 bytes start at 0 and 32, for a total of 36. A parameter without a proper value
        // type or size takes no room, so the next one starts at the same offset.
        if (Inspect::isValueType(record->Def.ValueType) && record->Def.ArraySize != NoArraySize)
            m_dataSize += record->Def.ArraySize * Inspect::ValueTypeSize[record->Def.ValueType];
        m_used.push_back(record);
    }

    // The binding table: every slot, pass after pass. Texture-derived program
    // parameters follow the texture of their pass with the same sub-id.
    m_bindingTable.assign(m_slotCount, CMaterialRenderer::InvalidParameter);
    // Maps technique, pass and sub-id to the entry of a texture. Derived parameters are collected
    // and resolved afterwards, because they can come before their texture, for instance in stage 0
    // when the texture is in stage 1.
    std::map<std::uint32_t, std::uint16_t> textures;
    std::vector<std::pair<std::size_t, std::uint32_t>> derived;
    // Counts through the slots of all passes and so must advance in the same order in which
    // addPass laid them out; subtracting passStart gives the slot within the pass.
    std::size_t at = 0;
    std::uint32_t techniqueNumber = 0;
    for (STechniqueBuild& technique : m_techniques) {
        for (std::uint32_t p = 0; p < technique.Builds.size(); ++p) {
            SPassBuild& build = technique.Builds[p];
            const std::size_t passStart = at;
            const IShader* shader = build.Shader.get();
            for (std::uint32_t category = 0; shader && category < 2; ++category) {
                for (std::uint32_t i = firstBindable(*shader, category); i < shader->getParameterCount(category);
                     ++i, ++at) {
                    const SShaderParameterDef& target = shader->getParameters(category)[i];
                    const SSlot& slot = build.Slots[at - passStart];
                    if (slot.Global)
                        m_bindingTable[at] = static_cast<std::uint16_t>(CMaterialRenderer::GlobalParameterFlag | slot.GlobalId);
                    else if (slot.Record)
                        m_bindingTable[at] = slot.Record->Index;
                    // Packs the three numbers into separate bytes: technique 1, pass 2 and sub-id
                    // 3 give 0x010203.
                    const std::uint32_t key = (techniqueNumber << 16) | (p << 8) | target.SubID;
                    if (isTextureKind(target.Type))
                        textures[key] = m_bindingTable[at];
                    else if (isTextureDerived(target.Type))
                        derived.emplace_back(at, key);
                }
            }
            // Every pass gets a map; its place in the table follows from the order.
            technique.Passes[p].Bindings = m_bindingTable.data() + passStart;
            // Both stages together. These parameters come before the bindable ones and have no
            // entry in the table.
            technique.Passes[p].AutomaticParameterCount = static_cast<std::uint16_t>(
                shader ? firstBindable(*shader, 0) + firstBindable(*shader, 1) : 0);
        }
        ++techniqueNumber;
    }
    // Copies the texture's entry as it stands, so a parameter derived from a global texture refers
    // to the same global. The table is changed in place and does not grow, which keeps the pass
    // pointers set above valid.
    for (const auto& [position, key] : derived) {
        const auto found = textures.find(key);
        // Without a texture of that sub-id the entry stays unbound.
        m_bindingTable[position] = found != textures.end() ? found->second : CMaterialRenderer::InvalidParameter;
    }
    // An empty table still marks passes as having a map.
    static std::uint16_t emptyMap = 0;
    for (STechniqueBuild& technique : m_techniques)
        for (SRenderPass& pass : technique.Passes)
            if (!pass.Bindings || m_bindingTable.empty())
                pass.Bindings = &emptyMap;
    // The map pointers and automatic counts were written to this array, so the record has to refer
    // to it when endMaterialRenderer copies the record.
    for (STechniqueBuild& technique : m_techniques)
        technique.Record->Passes = technique.Passes.data();
    m_finalized = true;
}

} // namespace video
} // namespace zanith
