#pragma once

#include <cstdint>

namespace zanith::collada {
class CModularSkinnedMesh;
class ISkinnedMesh;
}

// Bone remapping and bind-by-name requests of the characters and scene
// objects, forwarded to both skin techniques of one module of a modular
// skinned mesh (first, then second) or of every module. Empty slots (module
// -1 or no mesh) and slot indices past the mesh's slots are skipped.

// The remap: joint oldNames[j] is looked up as newNames[j], for count joints.
void ApplyModuleBoneRemap(zanith::collada::ISkinnedMesh* module, const char* const* oldNames,
                          const char* const* newNames, std::int32_t count);
void ApplyMeshModuleBoneRemap(zanith::collada::CModularSkinnedMesh& mesh, std::uint32_t slot,
                              const char* const* oldNames, const char* const* newNames, std::int32_t count);
void ResetModuleBoneRemap(zanith::collada::ISkinnedMesh* module);
void ResetMeshModuleBoneRemap(zanith::collada::CModularSkinnedMesh& mesh, std::uint32_t slot);
void BindModuleBonesByName(zanith::collada::ISkinnedMesh* module, const char* name);
void BindMeshBonesByName(zanith::collada::CModularSkinnedMesh& mesh, const char* name);
