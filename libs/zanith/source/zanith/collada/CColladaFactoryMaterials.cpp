// The factory's material operations: material renderers built from database
// effects, materials from material records, and the vertex-attribute maps of
// mesh instances.

#include "zanith/collada/CColladaFactory.h"

#include "brum/App.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "zanith/TaskKinds.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/collada/databaseEffects.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/shader/IShaderManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zanith {
namespace collada {

namespace {

using video::CMaterial;
using video::CMaterialRenderer;
using video::CMaterialRendererManager;
using video::SShaderParameterDef;
using RendererPtr = boost::intrusive_ptr<CMaterialRenderer>;

// Byte sizes of records as they lie in the file image, given to advance, relative and table as a
// stride or an extent. They follow the stored layout, not a C++ struct, so changing one shifts the
// records after the first: with 116 bytes per pass, pass 2 starts 232 bytes in.
constexpr std::uint32_t EffectRecordSize = 260;
// A byte offset inside the effect record, unlike the sizes around it. The block there covers bytes
// 56 to 104 of the 260.
constexpr std::uint32_t ProgrammableBlock = 0x38;
constexpr std::uint32_t ProfileBlockSize = 48;
constexpr std::uint32_t TechniqueRecordSize = 12;
constexpr std::uint32_t PassRecordSize = 116;
constexpr std::uint32_t ParameterRecordSize = 24;
constexpr std::uint32_t BindRecordSize = 16;

// Log calls print names with %s, which must not be given a null pointer, so absent text becomes
// empty text.
const char* materialTextOr(const char* text) { return text ? text : ""; }

// Null matches nothing, not even another null, so an unnamed parameter cannot be paired with an
// unnamed one.
bool materialSameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The loaded file whose container holds the record; none when no loaded file does.
boost::intrusive_ptr<CResFile> findResFile(const res::File* container)
{
    boost::intrusive_ptr<CResFile> found;
    // A null record has no container, and without a file manager there is nothing to search. Both
    // end as "not found".
    if (!container || !CResFileManager::Inst)
        return found;
    CResFileManager::Inst->forEachFile([&](const CResFileManager::ResFilePtr& file) {
        // Files are told apart by the address of their container, not by path or content. The
        // callback answers false on a match and true otherwise, and the counted pointer in found
        // keeps the file alive for the caller.
        if (&file->getContainer() == container) {
            found = file;
            return false;
        }
        return true;
    });
    return found;
}

// A handle on the database that holds record: database itself, or the file an
// effect of another database lies in (its images are that file's).
CColladaDatabase databaseOf(const CColladaDatabase& database, const res::SRecord& record)
{
    const boost::intrusive_ptr<CResFile>& own = database.getResFile();
    // A null record and a record in the database's own file both need no search, so the usual case
    // does not go through the file manager.
    if (!record || (own && &own->getContainer() == record.getFile()))
        return database;
    // The new handle pairs the other file with the same factory, so the factory's overridable
    // steps stay the same while links to images are looked up in the file that holds them.
    if (const boost::intrusive_ptr<CResFile> other = findResFile(record.getFile()))
        return CColladaDatabase(other, database.getFactory());
    // The record's container belongs to no loaded file, so the caller's database is the best
    // handle there is.
    return database;
}

const char* fileNameOf(const CColladaDatabase& database)
{
    // A database without a file gives empty text, which can go straight into a log message.
    return database.getResFile() ? database.getResFile()->getPath().c_str() : "";
}

// A technique's pass count is a byte in the engine, and so is a technique id.
constexpr std::int32_t MaxPasses = 255;
// Techniques are counted with std::uint8_t loop variables further down. A count of at most 255
// lets t < count still become false before the variable wraps.
constexpr std::uint32_t MaxTechniques = 255;
// Binds walked for one renderer: content far beyond any real effect is cut
// off instead of taking minutes.
constexpr std::uint32_t MaxBinds = 1u << 16;
// Attribute pairs of one pass binding (there are 30 attribute slots).
constexpr std::int32_t MaxAttributePairs = 255;

// The pass records of a technique record; none for a count that is not
// positive, above what a technique takes, or whose records leave the image.
std::uint32_t passCountOf(const res::SRecord& technique)
{
    // The count is read as signed so that a negative value is refused instead of turning into a
    // huge one. The upper limit is tested before the multiplication, which then stays at 255 * 116
    // = 29580 at most and cannot overflow.
    const std::int32_t count = technique.i32(0x04);
    if (count <= 0 || count > MaxPasses ||
        !technique.relative(0x08, static_cast<std::uint32_t>(count) * PassRecordSize))
        return 0;
    return static_cast<std::uint32_t>(count);
}

// The pass number must be below passCountOf(technique), which is how the callers loop. With three
// passes the extent is 348 bytes; pass 2 steps 232 bytes into it and takes 116, ending exactly at
// its end.
res::SRecord passOf(const res::SRecord& technique, std::uint32_t pass)
{
    return technique.relative(0x08, passCountOf(technique) * PassRecordSize).advance(pass * PassRecordSize,
                                                                                     PassRecordSize);
}

// Where a value is written: a renderer's defaults or a material's values, and
// the light queue of the root that belongs to it.
struct SValueTarget
{
    // One of the two pointers has to be set before any method is called, and Material wins if both
    // are. Neither is owned: the caller holds the reference for as long as the target is in use.
    CMaterialRenderer* Renderer = nullptr;
    CMaterial* Material = nullptr;
    const char* Name = "";

    // The functor is compiled for both classes, so it must be generic and use setters that
    // CMaterial and CMaterialRenderer share under the same name and arguments.
    template <class F>
    bool apply(F&& write)
    {
        return Material ? write(*Material) : write(*Renderer);
    }
    const SShaderParameterDef* def(std::uint16_t id) const
    {
        return Material ? Material->getParameterDef(id) : Renderer->getParameterDef(id);
    }
    // A light is named by a url, so it is not set here but queued at the root under the target,
    // parameter id and array index. The root must not be null; applyValue tests that beforehand.
    void queueLight(CRootSceneNode* root, std::uint16_t id, std::uint32_t index, const char* url) const
    {
        if (Material)
            root->queueMaterialLightBinding(Material, id, index, url);
        else
            root->queueRendererLightBinding(Renderer, id, index, url);
    }
};

// Words per element of a sampler value: the image link, one wrap mode per
// axis, the minification and the magnification filter.
std::uint32_t samplerAxes(std::uint32_t engineType)
{
    // The axis count decides the element size and where the filters sit. A 2D sampler takes 1 + 2
    // + 2 = 5 words or 20 bytes, a cube sampler 1 + 3 + 2 = 6 words or 24 bytes. The default
    // covers the 2D and rectangle types.
    switch (engineType) {
    case video::ESPVT_SAMPLER1D:
        return 1;
    case video::ESPVT_SAMPLER3D:
    case video::ESPVT_SAMPLER_CUBE:
        return 3;
    default:
        return 2;
    }
}

// Applies a database value (parameter record: its element count and value data
// are self-relative at 0x10 and 0x14) to parameter id of the target. The
// messages and rules are the same for renderer defaults and material values.
bool applyValue(const CColladaDatabase& database, video::IVideoDriver* driver, SValueTarget target, std::uint16_t id,
                const res::SRecord& parameter, std::uint32_t valueType, CRootSceneNode* root)
{
    // The result is false for an unknown id or a value type that does not fit. It is true
    // otherwise, even when missing data meant that nothing was written, so true does not prove
    // that the value changed.
    const SShaderParameterDef* def = target.def(id);
    if (!def)
        return false;
    // The count sits behind a link of its own. If that link leads nowhere the count is taken as 0,
    // and the loops below then write nothing.
    const res::SRecord countRecord = parameter.relative(0x10, 4);
    const std::uint32_t count = countRecord ? countRecord.u32(0) : 0;
    const char* name = def->getName();
    // Too few elements is reported but is no reason to stop: those present are still written, and
    // the remaining ones keep what the target already holds.
    if (count < def->ArraySize)
        os::Printer::logf(3, "Not enough elements in parameter array \"%s/%s\"", target.Name, name);
    const std::uint8_t type = def->ValueType;
    // The types are compared before any data is read, because the element sizes and offsets below
    // are chosen from them.
    if (!detail::acceptsValueType(type, valueType)) {
        os::Printer::logf(3, "parameter type mismatch when setting \"%s/%s\": want %s, got %s", target.Name, name,
                          type == 0xFF ? "unknown" : video::getShaderParameterValueTypeName(type),
                          detail::getDatabaseValueTypeName(valueType));
        return false;
    }
    // Never more elements than the parameter has or the file gives.
    std::uint32_t elements = std::min<std::uint32_t>(count, def->ArraySize);
    CColladaFactory* factory = database.getFactory();

    switch (type) {
    case video::ESPVT_FLOAT2X2:
    case video::ESPVT_FLOAT3X3:
        break;
    case video::ESPVT_FLOAT4X4:
        // A texture matrix is stored as five floats, 20 bytes, and expanded to a full matrix. It
        // is written to element 0 alone, whatever the count says.
        if (valueType == detail::EDVT_MATRIX_TEXTURE) {
            const res::SRecord data = parameter.relative(0x14, 20);
            if (elements && data) {
                const core::CMatrix4 m =
                    detail::makeTextureMatrix(data.f32(0), data.f32(4), data.f32(8), data.f32(12), data.f32(16));
                target.apply([&](auto& t) { return t.setParameter(id, 0u, m); });
            }
            break;
        }
        for (std::uint32_t e = 0; e < elements; ++e) {
            // Element e starts e * 64 bytes into the data, 16 floats of 4 bytes. The first element
            // that does not fit in the image ends the loop, since later ones lie further on.
            const res::SRecord data = parameter.relative(0x14).advance(e * 64, 64);
            if (!data)
                break;
            for (std::uint32_t k = 0; k < 16; ++k) {
                const float value = data.f32(k * 4);
                // Components 0, 5, 10 and 15 form the diagonal, hence k % 5. Values within
                // 0.000001 of the identity matrix are not written, so the target keeps what it has
                // there. This relies on the matrix starting out as identity.
                const bool identity = k % 5 == 0 ? value >= 0.999999f && value <= 1.000001f
                                                 : std::fabs(value) <= 0.000001f;
                if (!identity)
                    target.apply([&](auto& t) { return t.setParameterComponent(id, e, k, value); });
            }
        }
        break;
    case video::ESPVT_SAMPLER1D:
    case video::ESPVT_SAMPLER2D:
    case video::ESPVT_SAMPLER3D:
    case video::ESPVT_SAMPLER_CUBE:
    case video::ESPVT_SAMPLER_RECT: {
        const std::uint32_t axes = samplerAxes(type);
        // Word 0 is the image link, then come the wrap modes and the two filters. For a 2D sampler
        // the wraps are at bytes 4 and 8, the minification filter at 12 and the magnification
        // filter at 16.
        const std::uint32_t words = 1 + axes + 2;
        for (std::uint32_t e = 0; e < elements; ++e) {
            const res::SRecord element = parameter.relative(0x14).advance(e * words * 4, words * 4);
            if (!element)
                break;
            const res::SRecord image = database.getSamplerImage(element);
            // An element without an image is passed over and the next one is still tried, because
            // an array may have gaps. Data outside the image, in contrast, ends the loop above.
            if (!image || !factory)
                continue;
            // The image is resolved through this database, which is why buildProgrammableRenderer
            // gets the owning database from databaseOf before it applies a default.
            const boost::intrusive_ptr<video::ITexture> texture = database.loadTexture(driver, image);
            // The parameter is set even if loading gave no texture, so it then holds null. The
            // sampler state below needs a real texture and is skipped in that case.
            target.apply([&](auto& t) { return t.setParameter(id, e, texture.get()); });
            if (!texture)
                continue;
            CColladaFactory::SSamplerOverride sampler;
            // Wraps fill slots 0 to axes - 1, while the filters have the fixed slots 3 and 4. A
            // sampler with fewer than three axes leaves the remaining wrap slots as the struct
            // initialises them.
            for (std::uint32_t a = 0; a < axes; ++a)
                sampler.Values[a] = element.u32(4 + a * 4);
            sampler.Values[3] = element.u32(4 + axes * 4);
            sampler.Values[4] = element.u32(8 + axes * 4);
            // The factory's hook runs between reading the stored values and setting them, so it
            // has to stay ahead of the setters below.
            factory->overrideSamplerState(database, texture.get(), sampler);
            for (std::uint32_t a = 0; a < 3; ++a)
                if (sampler.Values[a] != 255)
                    texture->setWrap(a, sampler.Values[a]);
            if (sampler.Values[3] != 255)
                texture->setMinFilter(sampler.Values[3]);
            if (sampler.Values[4] != 255)
                texture->setMagFilter(sampler.Values[4]);
        }
        break;
    }
    case video::ESPVT_LIGHT:
        // Light bindings are kept by the root, so without one the value is left unset and the call
        // still counts as successful.
        if (!root)
            break;
        for (std::uint32_t e = 0; e < elements; ++e) {
            // Asking for (e + 1) * 4 bytes makes sure that word e lies inside the image: for e = 2
            // that is 12 bytes, with the link at byte 8. A missing, empty or bare "#" url ends the
            // list, and later entries are not looked at.
            const char* url = parameter.relative(0x14, (e + 1) * 4).string(e * 4);
            if (!url || !*url || std::strcmp(url, "#") == 0)
                break;
            target.queueLight(root, id, e, url);
        }
        break;
    default: {
        // Packed values of the engine value type that matches the database's.
        const std::uint32_t engineValue = valueType <= detail::EDVT_FLOAT4X4 ? valueType + 1 : valueType;
        if (engineValue >= video::ESPVT_COUNT)
            break;
        const std::uint32_t size = video::detail::SShaderParameterTypeInspection::ValueTypeSize[engineValue];
        // Elements are dropped from the end until the rest fits in the image. Four 4-byte values
        // with 10 bytes left need 16, then 12, then 8 bytes, so two are kept. Testing elements
        // first stops the loop at zero.
        while (elements && !parameter.relative(0x14, elements * size))
            --elements;
        if (!elements)
            break;
        // This points straight into the file image, without a copy, so the file has to stay loaded
        // during the call.
        const void* data = parameter.relative(0x14, elements * size).getData();
        target.apply([&](auto& t) {
            // The data is passed with its own type, which may differ from the parameter's where
            // acceptsValueType permits it. The Cvt setter is therefore told engineValue and not
            // def->ValueType.
            return t.setParameterArrayCvt(id, static_cast<video::E_SHADER_PARAMETER_VALUE_TYPE>(engineValue), data,
                                          0, elements, 0);
        });
        break;
    }
    }
    return true;
}

// The program of a pass: the two sources and their headers, registered under
// a key made of all four.
boost::intrusive_ptr<video::IShader> createPassShader(video::IShaderManager* shaders,
                                                      const CColladaDatabase& database, const res::SRecord& effect,
                                                      const res::SRecord& technique, const res::SRecord& pass,
                                                      CColladaFactory& factory)
{
    // The caller accepts a null result: it logs the failure and still adds the pass without a
    // shader.
    if (!shaders)
        return nullptr;
    const char* vertexFile = pass.string(0x04);
    const char* fragmentFile = pass.string(0x10);
    // Both names come from the content file, so each has to pass isContainedName before it is
    // used. One refusal drops the whole program, as a vertex source without its fragment source is
    // of no use.
    for (const char* file : {vertexFile, fragmentFile}) {
        if (!file || !io::isContainedName(file)) {
            os::Printer::logf(3, "Scene database name refused: %s", materialTextOr(file));
            return nullptr;
        }
    }
    std::string vertexHeader;
    std::string fragmentHeader;
    // The headers depend on the effect, technique and pass, so two passes with the same source
    // files can need different programs. They must be built before the key, which has to tell such
    // programs apart.
    factory.getShaderHeader(database, effect, technique, pass, vertexHeader, fragmentHeader);
    const std::string key = detail::makeShaderKey(vertexFile, vertexHeader, fragmentFile, fragmentHeader);
    if (video::CGLSLShaderManager* glsl = dynamic_cast<video::CGLSLShaderManager*>(shaders))
        return glsl->createShader(key.c_str(), vertexFile, vertexHeader.c_str(), fragmentFile,
                                  fragmentHeader.c_str());
    // A manager that cannot compile answers only what is registered under the key.
    const std::uint16_t id = shaders->getId(key.c_str());
    return id != video::IShaderManager::InvalidId ? shaders->get(id) : nullptr;
}

// What one effect source contributes while the renderer is built.
struct SSourceState
{
    // Points into the caller's source list, so that list must outlive the state and must not grow
    // while states exist.
    const SEffectSource* Source = nullptr;
    res::SRecord Block;
    res::SRecordTable Techniques;
    res::SRecordTable Parameters;
    // Names and Techniques are parallel arrays. If Names is not empty, entry d replaces technique
    // d of the block.
    CColladaFactory::SPassSelection Selection;
    std::uint32_t TechniqueCount = 0;
};

// The source technique and name of technique d of a source; null when the
// selection names a technique the block does not have.
res::SRecord sourceTechnique(const SSourceState& state, std::uint32_t d, const char*& name, const char* renderer)
{
    // A selection gives both the name and the block index, so one stored technique can be made
    // more than once: names "a" and "b" with indexes 3 and 3 build technique 3 twice. The returned
    // name points into the state, so the state must outlive it. The caller keeps d below
    // TechniqueCount.
    if (!state.Selection.Names.empty()) {
        name = state.Selection.Names[d].c_str();
        const std::uint32_t index = state.Selection.Techniques[d];
        const res::SRecord technique = state.Techniques[index];
        if (!technique)
            os::Printer::logf(3, "%s/%s: selected technique %u does not exist", renderer, name, index);
        return technique;
    }
    const res::SRecord technique = state.Techniques[d];
    name = technique.string(0);
    return technique;
}

RendererPtr buildProgrammableRenderer(const CColladaDatabase& database, video::IVideoDriver* driver,
                                      const std::string& name, const SEffectSourceList& sources,
                                      CRootSceneNode* root, CColladaFactory& factory)
{
    // The sources are worked through in three rounds: read their tables, create techniques,
    // parameters and binds, then set the defaults. The first source has priority, because later
    // ones reuse whatever already exists under the same name.
    if (sources.empty())
        return nullptr;
    CMaterialRendererManager* manager = driver->getMaterialRendererManager();
    video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();

    std::vector<SSourceState> states;
    std::uint32_t maxTechniques = 0;
    std::uint32_t maxParameters = 0;
    for (const SEffectSource& source : sources) {
        SSourceState state;
        state.Source = &source;
        state.Block = source.Effect.advance(ProgrammableBlock, ProfileBlockSize);
        state.Techniques = state.Block.table(0x00, TechniqueRecordSize);
        state.Parameters = state.Block.table(0x08, ParameterRecordSize);
        // The selection is asked for before the technique count is fixed, because a selection
        // changes how many techniques the source contributes.
        factory.getTechniqueSelection(source.Database, source.Effect, state.Block, state.Selection);
        // Names and indexes are read in pairs. If their numbers differ the selection is dropped as
        // a whole, and the block's own techniques are used.
        if (state.Selection.Techniques.size() != state.Selection.Names.size())
            state.Selection = CColladaFactory::SPassSelection();
        state.TechniqueCount = !state.Selection.Names.empty()
                                   ? static_cast<std::uint32_t>(state.Selection.Names.size())
                                   : state.Techniques.size();
        if (state.TechniqueCount > MaxTechniques) {
            os::Printer::logf(3, "%s/%s: too many techniques (%u), using the first %u", name.c_str(),
                              materialTextOr(source.Effect.string(0x04)), state.TechniqueCount, MaxTechniques);
            state.TechniqueCount = MaxTechniques;
        }
        // The id arrays below are shared by the sources one after the other, so they need the
        // largest count among them.
        maxTechniques = std::max(maxTechniques, state.TechniqueCount);
        maxParameters = std::max(maxParameters, state.Parameters.size());
        states.push_back(std::move(state));
    }

    CMaterialRendererManager::SCreationContextHolder holder;
    // The holder is filled when the manager opens a new renderer for this name. If it stays empty,
    // the building is skipped and the returned id is looked up as it is.
    std::uint16_t id = manager->beginMaterialRenderer(holder, driver, name.c_str(), true);
    // Noted now because endMaterialRenderer is handed the holder later, and the defaults further
    // down depend on whether the renderer was made here.
    const bool built = static_cast<bool>(holder);
    if (holder) {
        std::vector<const video::STechnique*> techniqueIds(maxTechniques);
        std::vector<CMaterialRendererManager::SParameterRecord*> parameterIds(maxParameters);
        bool first = true;
        // The budget covers the whole renderer, not one source, so many small effects cannot add
        // up past the limit either.
        std::uint32_t bindBudget = MaxBinds;
        for (const SSourceState& state : states) {
            const CColladaDatabase& db = state.Source->Database;
            const char* effectName = materialTextOr(state.Source->Effect.string(0x04));
            // Entries are indexed by the source's own technique number, so those of the source
            // before must be cleared.
            std::fill(techniqueIds.begin(), techniqueIds.end(), nullptr);
            bool anyBind = false;
            for (std::uint32_t d = 0; d < state.TechniqueCount; ++d) {
                const char* techniqueName = nullptr;
                const res::SRecord technique = sourceTechnique(state, d, techniqueName, name.c_str());
                if (!technique)
                    continue;
                // A technique that an earlier source made is taken over as it is. Its passes are
                // not added again, but this source's binds still apply to it in the second loop.
                if (!first)
                    techniqueIds[d] = holder->findTechnique(techniqueName);
                if (techniqueIds[d])
                    continue;
                // Too many passes skips the technique with a message. A zero or negative count
                // gets past this test, and passCountOf then returns 0, which makes a technique
                // without passes.
                if (technique.i32(0x04) > MaxPasses) {
                    os::Printer::logf(3, "%s/%s: too many passes (%d)", name.c_str(), materialTextOr(techniqueName),
                                      static_cast<int>(technique.i32(0x04)));
                    continue;
                }
                if (!holder->beginTechnique(techniqueName, true))
                    continue;
                const std::uint32_t passes = passCountOf(technique);
                for (std::uint32_t p = 0; p < passes; ++p) {
                    const res::SRecord pass = passOf(technique, p);
                    boost::intrusive_ptr<video::IShader> shader =
                        createPassShader(driver->getShaderManager(), db, state.Source->Effect, technique, pass,
                                         factory);
                    // The pass is added even without a shader, so that pass numbers stay the same
                    // as in the file. The bind loop relies on this when it reads made->Passes[p].
                    if (!shader)
                        os::Printer::logf(3, "%s/%s/%s/pass_%i: shader creation failed", fileNameOf(db), effectName,
                                          materialTextOr(techniqueName), static_cast<int>(p));
                    // The render states take 60 bytes from offset 28 of the 116-byte pass record.
                    holder->addRenderPass(shader, detail::convertRenderStates(pass.advance(0x1C, 60)));
                    if (!pass.table(0x6C, BindRecordSize).empty())
                        anyBind = true;
                }
                techniqueIds[d] = holder->endTechnique(false, 0);
            }

            // Binds can refer to global parameters, so a source that declares no parameters of its
            // own may still have work here.
            if (!state.Parameters.empty() || anyBind) {
                std::fill(parameterIds.begin(), parameterIds.end(), nullptr);
                for (std::uint32_t j = 0; j < state.Parameters.size(); ++j) {
                    const res::SRecord parameter = state.Parameters[j];
                    const char* parameterName = parameter.string(0x00);
                    if (parameter.i32(0x0C) > 1)
                        os::Printer::logf(2, "%s/%s: multidimensional parameters not supported yet", name.c_str(),
                                          materialTextOr(parameterName));
                    if (!first)
                        parameterIds[j] = holder->getParameter(parameterName);
                    // Parameters are joined by name across the sources: one that an earlier source
                    // added is used again with the type and size it got there.
                    if (!parameterIds[j]) {
                        const res::SRecord countRecord = parameter.relative(0x10, 4);
                        const std::uint32_t count = countRecord ? countRecord.u32(0) : 0;
                        // The kind is left to the shader parameters it binds to;
                        // a sampler's is a texture from the start.
                        const std::uint8_t valueType =
                            static_cast<std::uint8_t>(std::min<std::uint32_t>(parameter.u32(0x08), 0xFF));
                        const std::uint8_t kind =
                            video::detail::SShaderParameterTypeInspection::isSampler(valueType)
                                ? std::uint8_t(video::ESPT_TEXTURE)
                                : std::uint8_t(0xFF);
                        parameterIds[j] = holder->addParameter(
                            parameterName, kind, valueType,
                            static_cast<std::uint16_t>(count && count < 0xFFFF ? count : 0xFFFF));
                    }
                }
                for (std::uint32_t d = 0; d < state.TechniqueCount; ++d) {
                    // Null marks a technique that was skipped or refused in the first loop. It
                    // gets no binds, and its missing record is not reported a second time.
                    const video::STechnique* made = techniqueIds[d];
                    const char* techniqueName = nullptr;
                    const res::SRecord technique = made ? sourceTechnique(state, d, techniqueName, name.c_str())
                                                        : res::SRecord();
                    if (!technique)
                        continue;
                    const std::uint32_t passes = passCountOf(technique);
                    for (std::uint32_t p = 0; p < passes; ++p) {
                        const res::SRecordTable binds = passOf(technique, p).table(0x6C, BindRecordSize);
                        // A technique taken over from an earlier source may have fewer passes than
                        // this source lists. If it has one and this has two, pass 1 gets no
                        // shader, and its binds are reported and skipped below.
                        const video::IShader* shader = p < made->PassCount ? made->Passes[p].Shader.get() : nullptr;
                        // A pass is taken whole or not at all. With 536 left, a pass of 600 binds
                        // sets the budget to 0. From then on passes with binds are ignored
                        // silently, because the message needs a budget above zero.
                        if (binds.size() > bindBudget) {
                            if (bindBudget)
                                os::Printer::logf(3, "%s: too many binds, the rest are ignored", name.c_str());
                            bindBudget = 0;
                            break;
                        }
                        bindBudget -= binds.size();
                        for (std::uint32_t k = 0; k < binds.size(); ++k) {
                            const res::SRecord bind = binds[k];
                            const char* symbol = bind.string(0x04);
                            const std::uint32_t stage = bind.u8(0x09);
                            // A missing shader, a missing symbol and an unknown symbol all end up
                            // as 0xFFFF, so the lookup into getParameters below uses valid
                            // indexes.
                            const std::uint16_t index =
                                shader && symbol ? shader->getParameterID(symbol, stage) : std::uint16_t(0xFFFF);
                            if (index == 0xFFFF) {
                                os::Printer::logf(3, "%s/%s: invalid bind symbol: %s", name.c_str(),
                                                  materialTextOr(made->Name.c_str()), materialTextOr(symbol));
                                continue;
                            }
                            const SShaderParameterDef& shaderDef = shader->getParameters(stage)[index];
                            // The byte at 0x08 decides how the word at 0x0C is read: 1 makes it a
                            // link to a global parameter's name, other values make it an index
                            // into this source's parameters.
                            if (bind.u8(0x08) == 1) {
                                const char* globalName = bind.string(0x0C);
                                std::uint16_t globalId = globals && globalName ? globals->getId(globalName) : 0xFFFF;
                                // A global that does not exist yet is registered with the type and
                                // array size of the shader parameter that asks for it first. Types
                                // from ESPT_LIGHT to 47 are registered as one light kind, so
                                // shader parameters reading different parts of a light can share
                                // the global.
                                if (globals && globalName && globalId == 0xFFFF) {
                                    const bool light = shaderDef.Type >= video::ESPT_LIGHT && shaderDef.Type <= 47;
                                    globalId = globals
                                                   ->addParameter(globalName,
                                                                  light ? std::uint8_t(video::ESPT_LIGHT) : shaderDef.Type,
                                                                  light ? std::uint8_t(video::ESPVT_LIGHT)
                                                                        : shaderDef.ValueType,
                                                                  shaderDef.ArraySize)
                                                   .first;
                                }
                                // The bind is dropped if the global could neither be found nor
                                // added.
                                if (globalId != 0xFFFF)
                                    holder->bindGlobalParameter(globalId, made, static_cast<std::uint8_t>(p), index,
                                                                stage);
                                continue;
                            }
                            const std::uint32_t j = bind.u32(0x0C);
                            // The limit is this source's own parameter count. The id array can be
                            // longer, since it is sized for the largest source.
                            if (j >= state.Parameters.size()) {
                                os::Printer::logf(3, "%s/%s: bind %s names parameter %u, which does not exist",
                                                  name.c_str(), materialTextOr(made->Name.c_str()), materialTextOr(symbol), j);
                                continue;
                            }
                            if (parameterIds[j])
                                holder->bindParameter(parameterIds[j], parameterIds[j]->Def.Type, made,
                                                      static_cast<std::uint8_t>(p), index, stage);
                        }
                    }
                }
            }
            // From the second source on, techniques and parameters are looked up by name before
            // new ones are added.
            first = false;
        }
        id = manager->endMaterialRenderer(holder);
    }

    // This serves both a renderer just finished and one that the manager already had under the
    // name.
    const RendererPtr renderer = manager->get(id);
    if (!renderer) {
        os::Printer::logf(3, "failed to create material renderer %s", name.c_str());
        return nullptr;
    }
    // A renderer not built here keeps its present defaults, and its lights are not queued at the
    // root again.
    if (!built)
        return renderer;

    // Defaults: the renderer's parameters in order, each found by a forward
    // scan of the sources' parameters from the last match on.
    auto state = states.begin();
    // With sources {A, B} and {B, C} the renderer has A, B, C. A matches at 0 and B at 1, both in
    // the first source. C is not found there, so the scan moves to the second source and matches
    // at 1. B thus keeps the first source's default. This needs renderer parameters in the order
    // they were added.
    std::uint32_t position = 0;
    for (std::uint16_t u = 0; u < renderer->getParameterCount() && state != states.end();) {
        const char* wanted = renderer->getParameterDef(u)->getName();
        bool matched = false;
        for (std::uint32_t j = position; j < state->Parameters.size(); ++j) {
            const res::SRecord parameter = state->Parameters[j];
            if (materialSameText(parameter.string(0x00), wanted)) {
                // The parameter may lie in another file than the source's database handle stands
                // for, and a sampler's image has to be looked up where the parameter is.
                const CColladaDatabase owner = databaseOf(state->Source->Database, parameter);
                SValueTarget target;
                target.Renderer = renderer.get();
                target.Name = name.c_str();
                // In an effect parameter the database type is at 0x04 and the engine type at 0x08.
                // Material entries have their database type at 0x08 instead, so the two callers
                // read different offsets.
                applyValue(owner, driver, target, u, parameter, parameter.u32(0x04), root);
                position = j;
                matched = true;
                break;
            }
        }
        if (matched) {
            ++u;
        } else {
            // The index u stays as it is, so the same parameter is tried again in the next source,
            // from its start. The loop ends when the sources run out.
            ++state;
            position = 0;
        }
    }
    (void)database;
    return renderer;
}

RendererPtr buildMaterialRenderer(const CColladaDatabase& database, video::IVideoDriver* driver,
                                  const std::string& name, const SEffectSourceList& sources, CRootSceneNode* root,
                                  CColladaFactory& factory)
{
    const std::uint32_t type = driver->getDriverTypeCode();
    // The order matters if bits of both groups are set: this test comes first and refuses the
    // driver. Type 0 does not get here, because createMaterialRenderer answers it itself.
    if (type & 0x07u)
        return nullptr;
    if (type & 0x18u)
        return buildProgrammableRenderer(database, driver, name, sources, root, factory);
    return nullptr;
}

// Makes every technique of a new material current once, so that the driver
// builds what each needs before the first frame draws with it. Batching is off
// for the time, so each material reaches the driver at once.
struct SPrepareTechniques
{
    // Counted references, because the object may wait in the graphics queue after the code that
    // made it has let go of the driver and the material.
    boost::intrusive_ptr<video::IVideoDriver> Driver;
    boost::intrusive_ptr<CMaterial> Material;

    void operator()()
    {
        // The batching flag and the base technique are saved so that both can be put back: the
        // caller's choice of technique must survive the round through all of them.
        const bool batching = Driver->isFeatureEnabled(video::IVideoDriver::EVDF_BATCHING);
        Driver->setFeatureEnabled(video::IVideoDriver::EVDF_BATCHING, false);
        const std::uint8_t saved = Material->getBaseTechnique();
        const std::uint8_t count = Material->getMaterialRenderer()->getTechniqueCount();
        for (std::uint8_t t = 0; t < count; ++t) {
            Material->setTechnique(t);
            Driver->setMaterial(Material, nullptr);
        }
        // Ends with no material current, so the driver does not stay on the one used for the
        // preparation.
        Driver->setMaterial(nullptr, nullptr);
        Material->setTechnique(saved);
        Driver->setFeatureEnabled(video::IVideoDriver::EVDF_BATCHING, batching);
    }
};

// GL belongs to the main thread: materials made on a loading thread are
// prepared by the graphics queue, which the main thread runs.
void prepareTechniques(video::IVideoDriver* driver, const boost::intrusive_ptr<CMaterial>& material)
{
    SPrepareTechniques body{driver, material};
    brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    // The work is done at once without an application object, on the main thread, or if the queue
    // runs its tasks in place. In other cases the call returns before the techniques are prepared.
    if (!brum::App::GetInstance() || brum::IsMainThread() || queue.m_RunInPlace) {
        body();
        return;
    }
    queue.PushTask(new brum::Task(new brum::task_detail::TRunnable<SPrepareTechniques>(std::move(body)), true));
}

struct SContentLock
{
    // The lock is tied to the scope, so each early return of createVertexAttributeMap releases it.
    // Copying is disabled because a copy would unlock a second time.
    SContentLock() { scene::CMeshBuffer::ResFileSharedContentLock.Lock(); }
    ~SContentLock() { scene::CMeshBuffer::ResFileSharedContentLock.Unlock(); }
    SContentLock(const SContentLock&) = delete;
    SContentLock& operator=(const SContentLock&) = delete;
};

// Holds a vertex-attribute map in a loaded file's runtime slots.
class CAttributeMapSlot : public IReferenceCounted
{
public:
    // The slots store IReferenceCounted objects, and this wrapper shares ownership of the map, so
    // the map lives at least as long as its slot entry.
    explicit CAttributeMapSlot(const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) : Map(map) {}
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> Map;
};

} // namespace

// Adds nothing by default. An overriding factory can append further effects here; they come after
// the main effect, so on equal names the main effect wins.
void CColladaFactory::getEffectLibraries(const CColladaDatabase&, const res::SRecord&, SEffectSourceList&) {}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
    const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& effect,
    const char* effectName, const char* effectFileName, CRootSceneNode* root)
{
    if (!driver || !driver->getMaterialRendererManager())
        return nullptr;
    CMaterialRendererManager* manager = driver->getMaterialRendererManager();
    // A driver of type 0 gets one shared renderer called "NULL" with one technique and one pass,
    // whatever effect was asked for. If it exists already the holder stays empty, and the id leads
    // to the existing one.
    if (driver->getDriverTypeCode() == 0) {
        CMaterialRendererManager::SCreationContextHolder holder;
        std::uint16_t id = manager->beginMaterialRenderer(holder, driver, "NULL", true);
        if (holder) {
            holder->beginTechnique("NULL", true);
            video::detail::renderpass::SRenderState states;
            states.Word0 = 0x18FF0001u;
            states.Word1 = 0x180007u;
            states.BlendColor = 0;
            states.LineWidth = 1.0f;
            states.PointSize = 1.0f;
            states.PolygonOffsetFactor = 0.0f;
            states.PolygonOffsetUnits = 1.0f;
            states.SampleCoverageValue = 1.0f;
            holder->addRenderPass(video::getOrCreateNullShader(driver->getShaderManager(), "NULL"), states);
            holder->endTechnique(false, 0);
            id = manager->endMaterialRenderer(holder);
        }
        return manager->get(id);
    }
    // A missing effect gives a conspicuous wireframe renderer instead of null, so the object still
    // gets a material.
    if (!effect)
        return manager->createPinkWireframeRenderer(driver, "Material PinkWireFrame");

    // The database's factory takes precedence over this object, so that its overrides for names,
    // shader headers and extra sources are the ones used.
    CColladaFactory& factory = database.getFactory() ? *database.getFactory() : *this;
    const std::string name = factory.getMaterialRendererName(database, effectName, effectFileName);
    // The name is the sharing key: effects that produce the same name get the same renderer. An id
    // whose renderer is gone falls through and is built anew.
    const std::uint16_t existing = manager->getId(name.c_str());
    if (existing != CMaterialRendererManager::InvalidId)
        if (const RendererPtr renderer = manager->get(existing))
            return renderer;

    SEffectSourceList sources;
    // The main effect has to be the first entry, as the builder gives the first source priority.
    // Its handle may stand for another file than database does.
    sources.push_back(SEffectSource{databaseOf(database, effect), effect.advance(0, EffectRecordSize)});
    factory.getEffectLibraries(database, effect, sources);
    return buildMaterialRenderer(database, driver, name, sources, root, factory);
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterial(const CColladaDatabase& database,
                                                                       video::IVideoDriver* driver,
                                                                       const res::SRecord& material,
                                                                       CRootSceneNode* root)
{
    if (!material)
        return nullptr;
    // A material the root already has under this identifier is shared and returned as it is,
    // without applying the record's values again.
    if (root)
        if (boost::intrusive_ptr<video::CMaterial> cached = root->findMaterial(material.string(0x00)))
            return cached;
    CColladaFactory& factory = database.getFactory() ? *database.getFactory() : *this;
    // The effect may be null here. createMaterialRenderer then returns its wireframe renderer, or
    // the "NULL" one for a driver of type 0.
    const res::SRecord effect = database.getMaterialEffect(material);
    const RendererPtr renderer = factory.createMaterialRenderer(
        database, driver, effect, skipUrlHash(material.string(0x0C)), material.string(0x08), root);
    if (!renderer)
        return nullptr;
    return createMaterialFromRenderer(database, driver, renderer, material, root);
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterialFromRenderer(
    const CColladaDatabase& database, video::IVideoDriver* driver,
    const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, const res::SRecord& material,
    CRootSceneNode* root)
{
    if (!renderer)
        return nullptr;
    const char* identifier = material.string(0x00);
    const boost::intrusive_ptr<CMaterial> result = CMaterial::allocate(renderer, identifier, 0);
    if (!result)
        return nullptr;
    const res::SRecordTable overrides = material.table(0x10, ParameterRecordSize);
    SValueTarget target;
    // The target has just a plain pointer; result holds the reference while the values are
    // applied.
    target.Material = result.get();
    target.Name = materialTextOr(identifier);
    for (std::uint32_t i = 0; i < overrides.size(); ++i) {
        const res::SRecord entry = overrides[i];
        const std::uint32_t valueType = entry.u32(0x08);
        const std::uint16_t id = renderer->getParameterID(entry.string(0x00));
        // An entry that matches no parameter can still select the technique. Parameter names are
        // tested first, so a parameter of the same name wins. Other unmatched entries are skipped
        // without a message.
        if (id == CMaterialRenderer::InvalidParameter) {
            if (valueType == detail::EDVT_TECHNIQUE) {
                // The value is a pair of words, and the technique's name is linked from the second
                // one, at byte 4.
                const char* techniqueName = entry.relative(0x14, 8).string(4);
                const std::uint8_t technique =
                    techniqueName ? renderer->getTechniqueID(core::SSharedString::acquire(techniqueName, false))
                                  : CMaterialRenderer::InvalidTechnique;
                if (technique != CMaterialRenderer::InvalidTechnique)
                    result->setTechnique(technique);
            }
            continue;
        }
        applyValue(database, driver, target, id, entry, valueType, root);
    }
    // Comes after the loop, so the techniques are made current with the material's own values and
    // textures and not with the renderer's defaults. A driver of type 0 is left out.
    if (driver && driver->getDriverTypeCode() != 0)
        prepareTechniques(driver, result);
    result->setOwner(root);
    return result;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CColladaFactory::createVertexAttributeMap(
    video::CMaterial* material, std::uint32_t, const res::SRecord& instanceMaterial, scene::CMeshBuffer* meshBuffer,
    bool force)
{
    if (!material || !material->getMaterialRenderer() || !instanceMaterial)
        return nullptr;
    const RendererPtr& renderer = material->getMaterialRenderer();
    // Found before the lock: the search takes the resource-file manager's lock.
    const boost::intrusive_ptr<CResFile> file = findResFile(instanceMaterial.getFile());
    // Held until return, so looking up the slot, storing a new map and filling it count as one
    // step for others that take this lock.
    SContentLock lock;
    res::CRuntimeSlots* slots = file ? &file->getRuntimeSlots() : nullptr;
    // The key is the address of the record in the file image, so there is one slot entry per
    // stored material binding and not per material.
    const void* key = instanceMaterial.getData();
    boost::intrusive_ptr<CAttributeMapSlot> held;
    if (slots)
        held = static_cast<CAttributeMapSlot*>(slots->get(key, res::ERS_VERTEX_ATTRIBUTE_MAP).get());
    // The held map is returned without looking at material or meshBuffer. With force a new map is
    // built from them and returned.
    if (held && !force)
        return held->Map;

    // The technique bindings for the renderer's driver type.
    static const struct
    {
        // Driver type bits and the byte offset of the matching table in the instance record. The
        // first match wins: type 0x10 misses 0x07, matches 0x18 and uses the table at 0x24.
        std::uint32_t Bits;
        std::uint32_t Offset;
    } Groups[] = {{0x07, 0x1C}, {0x18, 0x24}, {0x260, 0x14}, {0x100, 0x2C}, {0x80, 0x34}};
    const std::uint32_t type = renderer->getVideoDriver() ? renderer->getVideoDriver()->getDriverTypeCode() : 0;
    std::uint32_t offset = 0;
    for (const auto& group : Groups)
        if (type & group.Bits) {
            offset = group.Offset;
            break;
        }
    // No table starts at offset 0, so 0 can stand for "no match". A renderer without a driver has
    // type 0 and ends here as well.
    if (!offset)
        return nullptr;

    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map =
        video::CMaterialVertexAttributeMap::allocate(renderer);
    if (!map)
        return nullptr;
    // The map is stored while still empty, which works because the lock is held until it is
    // filled. If force replaced a held map, the slot keeps the old one and the new map belongs to
    // the caller alone.
    if (slots && !held)
        slots->set(key, res::ERS_VERTEX_ATTRIBUTE_MAP, new CAttributeMapSlot(map));

    const video::CVertexStreams* streams = meshBuffer ? meshBuffer->VertexStreams.get() : nullptr;
    const res::SRecordTable techniques = instanceMaterial.table(offset, 12);
    for (std::uint32_t i = 0; i < techniques.size() && i < MaxTechniques; ++i) {
        const char* name = techniques[i].string(0);
        // Techniques are matched by name, so the record may list them in another order than the
        // renderer, or name some the renderer lacks; those are skipped.
        const std::uint8_t technique =
            name ? renderer->getTechniqueID(core::SSharedString::acquire(name, false)) : CMaterialRenderer::InvalidTechnique;
        if (technique == CMaterialRenderer::InvalidTechnique)
            continue;
        const std::int32_t passCount = techniques[i].i32(4);
        // The count is limited to 1 to 255 before it is multiplied. A bad count leaves the record
        // null, the technique is skipped, and the last loop fills its places.
        const res::SRecord passes = passCount > 0 && passCount <= MaxPasses
                                        ? techniques[i].relative(8, static_cast<std::uint32_t>(passCount) * 12)
                                        : res::SRecord();
        if (!passes)
            continue;
        for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(passCount); ++p) {
            const res::SRecord pass = passes.advance(p * 12, 12);
            const std::int32_t pairs = pass.i32(4);
            // A pair takes 2 bytes, so a list of three pairs needs 6 bytes inside the image.
            // Without a valid list the pass still gets the mapping made from the streams.
            const res::SRecord list = pairs > 0 && pairs <= MaxAttributePairs
                                          ? pass.relative(8, static_cast<std::uint32_t>(pairs) * 2)
                                          : res::SRecord();
            boost::intrusive_ptr<video::SAttributeStreamMap> table(new video::SAttributeStreamMap());
            // The mapping derived from the streams comes first, and the stored pairs are laid over
            // it. In the other order the derived values would replace the explicit ones.
            video::makeAttributeStreamMap(*table, streams);
            if (list && streams) {
                const video::SAttributeStreamMap filled(streams, static_cast<std::uint32_t>(pairs), list.getData(),
                                                        false);
                for (std::uint32_t a = 0; a < video::EVA_COUNT; ++a)
                    if (filled.Map[a] != 0xFF)
                        table->Map[a] = filled.Map[a];
            }
            map->set(technique, static_cast<std::uint8_t>(p), table);
        }
    }

    // One shared empty table for every place still without one.
    boost::intrusive_ptr<video::SAttributeStreamMap> empty;
    for (std::uint8_t t = 0; t < renderer->getTechniqueCount(); ++t) {
        const video::STechnique* technique = renderer->getTechnique(t);
        for (std::uint8_t p = 0; technique && p < technique->PassCount; ++p) {
            // A place filled from the record stays as it is. The check finds techniques the record
            // did not name, those skipped for a bad count, and passes beyond the stored ones.
            if (map->get(t, p))
                continue;
            if (!empty)
                empty = new video::SAttributeStreamMap();
            // The same object goes into several places, so changing it through one of them would
            // change the others too.
            map->set(t, p, empty);
        }
    }
    return map;
}

} // namespace collada
} // namespace zanith
