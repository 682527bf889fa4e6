#pragma once

#include "zanith/collada/CColladaFactoryWrapperBase.h"

namespace zanith {
namespace collada {

// Wraps a factory so that every mesh it builds keeps its vertex and index data
// in client memory (usage None, no hardware buffer) and shares mesh buffers:
// the modular skinned mesh builds its modules through it to read their data.
class CDisableAllVBOFactory : public CColladaFactoryWrapperBase
{
public:
    explicit CDisableAllVBOFactory(CColladaFactory* wrapped) : CColladaFactoryWrapperBase(wrapped) {}

    SMeshBufferConfig getMeshVertexBufferConfig(const CColladaDatabase&, const res::SRecord&) override
    {
        return clientMemoryMeshConfig();
    }
    SMeshBufferConfig getMeshIndexBufferConfig(const CColladaDatabase&, const res::SRecord&) override
    {
        return clientMemoryMeshConfig();
    }
    SSkinnedBufferConfig getControllerBufferConfig(const CColladaDatabase&, const res::SRecord&) override
    {
        return clientMemorySkinnedConfig();
    }
    SSkinnedBufferConfig getModularSkinBufferConfig(const CColladaDatabase&, const res::SRecord&) override
    {
        return clientMemorySkinnedConfig();
    }
    bool useSharedMeshBuffers(const CColladaDatabase&, const res::SRecord&) override { return true; }
    bool getControllerBufferSwitch(const CColladaDatabase&, const res::SRecord&) override { return true; }
    bool getModularSkinBufferSwitch(const CColladaDatabase&, const res::SRecord&) override { return true; }

private:
    static SMeshBufferConfig clientMemoryMeshConfig()
    {
        SMeshBufferConfig config;
        config.Usage = 4;
        config.BindOnCreate = false;
        config.Target = 6;
        return config;
    }
    static SSkinnedBufferConfig clientMemorySkinnedConfig()
    {
        SSkinnedBufferConfig config;
        config.Usage = 4;
        config.Second = 2;
        config.Flag = false;
        return config;
    }
};

} // namespace collada
} // namespace zanith
