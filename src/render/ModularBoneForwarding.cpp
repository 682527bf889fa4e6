/*
 * Passes joint remap, reset and bind-by-name requests on to the skin techniques of skinned mesh
 * modules. The variants that take a mesh and slot first resolve the slot to a module, then use the
 * module variants, which all go through one helper. A null module is the shared way of saying
 * there is nothing to do, so callers need not check slots themselves.
 */
#include "render/ModularBoneForwarding.h"

#include "zanith/collada/animation/CModularSkinnedMesh.h"
#include "zanith/collada/animation/ISkinTechnique.h"
#include "zanith/collada/animation/ISkinnedMesh.h"

namespace {

using zanith::collada::ISkinnedMesh;
using zanith::collada::detail::ISkinTechnique;

// Calls the operation on the module's first, then its second skin technique.
template <class Operation>
void ForBothTechniques(ISkinnedMesh* module, Operation operation)
{
    if (!module)
        return;
    // A technique the module does not have is skipped, and the other one still gets the call.
    for (std::uint32_t which = 0; which < 2; ++which)
        if (ISkinTechnique* technique = module->getOwnSkinTechnique(which))
            operation(*technique);
}

// The module in the slot; null for an empty slot or one past the end.
ISkinnedMesh* ModuleIn(const zanith::collada::CModularSkinnedMesh& mesh, std::uint32_t slot)
{
    const zanith::collada::CModularSkinnedMesh::SModuleSlot* entry = mesh.getSlot(slot);
    // Both tests are needed: an entry can exist while its Module is -1, and then its Mesh is not
    // used.
    return entry && entry->Module != -1 ? entry->Mesh.get() : nullptr;
}

} // namespace

void ApplyModuleBoneRemap(ISkinnedMesh* module, const char* const* oldNames, const char* const* newNames,
                          std::int32_t count)
{
    ForBothTechniques(module, [&](ISkinTechnique& t) { t.rebindJoints(oldNames, newNames, count); });
}

void ApplyMeshModuleBoneRemap(zanith::collada::CModularSkinnedMesh& mesh, std::uint32_t slot,
                              const char* const* oldNames, const char* const* newNames, std::int32_t count)
{
    ApplyModuleBoneRemap(ModuleIn(mesh, slot), oldNames, newNames, count);
}

void ResetModuleBoneRemap(ISkinnedMesh* module)
{
    ForBothTechniques(module, [](ISkinTechnique& t) { t.invalidateJoints(); });
}

void ResetMeshModuleBoneRemap(zanith::collada::CModularSkinnedMesh& mesh, std::uint32_t slot)
{
    ResetModuleBoneRemap(ModuleIn(mesh, slot));
}

void BindModuleBonesByName(ISkinnedMesh* module, const char* name)
{
    ForBothTechniques(module, [name](ISkinTechnique& t) { t.bindJointsByName(name); });
}

void BindMeshBonesByName(zanith::collada::CModularSkinnedMesh& mesh, const char* name)
{
    // Empty slots come back as null modules and are passed over, so the loop still reaches the
    // occupied slots after them.
    for (std::uint32_t slot = 0; slot < mesh.getSlotCount(); ++slot)
        BindModuleBonesByName(ModuleIn(mesh, slot), name);
}
