#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/collada/IObject.h"
#include "zanith/collada/animation/IParametricController.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {
namespace collada {

class CAnimationGraph;
class CAnimationSet;

// One package record of a scene database at run time: the animation set built
// from the package's animation files, its clip dictionaries, its parametric
// controllers, and the named track-weights sets and graph descriptions it
// carries. Complete after construction and unchanged afterwards; graphs built
// from it keep it alive.
class CAnimationPackage : public IReferenceCounted, public IObject
{
public:
    CAnimationPackage(const CColladaDatabase& database, const res::SRecord& record);
    ~CAnimationPackage() override;

    // The first graph description of that name, built and given the first
    // dictionary; empty when no description has the name.
    boost::intrusive_ptr<CAnimationGraph> createAnimationGraph(const char* name);

    const res::SRecord& getRecord() const { return m_record; }
    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const { return m_animationSet; }
    // The first dictionary; empty when the package has none.
    boost::intrusive_ptr<IAnimationDictionary> getAnimationDictionary() const;
    boost::intrusive_ptr<IAnimationDictionary> findAnimationDictionary(const char* name) const;
    const std::vector<boost::intrusive_ptr<IAnimationDictionary>>& getAnimationDictionaries() const
    {
        return m_dictionaries;
    }
    // The first track-weights set record (name, entry table of UID and weight)
    // of that name; null when none has it.
    res::SRecord findTrackWeights(const char* name) const;
    // The first controller of that id, or an empty reference that stays valid
    // while the package lives.
    const boost::intrusive_ptr<IParametricController>& findParametricController(const char* id) const;
    const std::vector<boost::intrusive_ptr<IParametricController>>& getParametricControllers() const
    {
        return m_controllers;
    }
    // Entry lookups of the first dictionary; null without one, for an unknown
    // name or an index out of range.
    const SAnimationClipRef* findDictionaryEntry(const char* name) const;
    const SAnimationClipRef* getDictionaryEntry(std::uint32_t index) const;

private:
    // Declared in the reverse of the order they are released in.
    res::SRecord m_record;
    boost::intrusive_ptr<CAnimationSet> m_animationSet;
    std::vector<boost::intrusive_ptr<IAnimationDictionary>> m_dictionaries;
    std::vector<boost::intrusive_ptr<IParametricController>> m_controllers;
    boost::intrusive_ptr<IParametricController> m_emptyController;
};

} // namespace collada
} // namespace zanith
