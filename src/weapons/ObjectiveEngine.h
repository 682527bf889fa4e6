#pragma once

#include <cstdint>
#include <memory>

class Objective;
class RecordReader;
class World;

// The campaign mission's objective tree, read from one resource of the
// level: advanced every frame before the World, it tells the HUD when the
// current objective changes and gives the checkpoints the index to save
// and restore. Main thread only.
class ObjectiveEngine
{
public:
    // Lists nest at most this deep; a deeper file is refused.
    static constexpr std::int32_t kMaxDepth = 16;

    explicit ObjectiveEngine(World* world);
    virtual ~ObjectiveEngine();
    ObjectiveEngine(const ObjectiveEngine&) = delete;
    ObjectiveEngine& operator=(const ObjectiveEngine&) = delete;

    // Reads the tree of the resource, initialises it and starts the current
    // objective; a missing or refused file leaves no objectives (one line).
    bool Load(std::int32_t resourceId);
    // The tree of the stream (the whole stream); false, with no root and one
    // line, when it is truncated or nests too deep.
    bool Read(RecordReader& in);
    // One record and what follows it: null for a record of another type (the
    // read ends there) and when the stream goes bad.
    std::unique_ptr<Objective> ReadObjective(RecordReader& in, Objective* parent);
    void Update(std::int32_t dt);
    // The root's objective of the index; -1: the current one. Null without
    // objectives.
    Objective* GetObjective(std::int32_t index);
    bool HasChanged() const { return m_changed; }
    bool HasObjectives() const { return m_root != nullptr; }
    // The root list's current child; -1 for a single root objective or none.
    std::int32_t GetCurrentIndex() const;
    // The root list starts at the index (from a checkpoint); an index outside
    // its children is refused with one line and changes nothing.
    void StartAt(std::int32_t index);
    // Runs the root's Init again.
    void Init();
    void MarkChanged()
    {
        m_changed = true;
        m_time = 0;
    }
    Objective* GetRoot() const { return m_root.get(); }
    World* GetWorld() const { return m_world; }

    World* m_world;
    std::int32_t m_time = 0;
    bool m_changed = true;

protected:
    // Called after an update that left the root failed or done. A won
    // mission ends with its debriefing, once.
    virtual void OnFailure() {}
    virtual void OnSuccess();

private:
    std::unique_ptr<Objective> ReadAt(RecordReader& in, Objective* parent, std::int32_t depth);

    std::unique_ptr<Objective> m_root;
    // A record of another type ended the read.
    bool m_readStopped = false;
    bool m_missionCompleted = false;
};
