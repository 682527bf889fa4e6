/*
 * Turns a graph description into animators, parametric controllers and IK solvers, and ties named
 * parameters to them. Construction has a fixed order: nodes are built, edges join children to
 * parents, the CAnimationIO is made, and inputs are connected last because they read the finished
 * children and register listeners on its parameters. Those listeners later pass parameter values
 * on to weights, clips and controllers. bindSceneNode hands a chosen node's animator and solvers
 * to a scene and resolves the track weights that were set aside while building. Some listeners
 * hold a bare pointer to the graph, so the destructor erases them before it drops anything else.
 */
#include "zanith/collada/animation/CAnimationGraph.h"

#include "zanith/collada/animation/CAnimationIO.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTrackWeights.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/animation/CParametricControllerBlender.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorTrackBlender.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/ISceneNode.h"

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zanith {
namespace collada {

namespace {

// Replaces a null string, so that strcmp and %s in the messages get a valid pointer.
const char* graphTextOr(const char* text) { return text ? text : ""; }

template <class T>
boost::intrusive_ptr<T> as(const boost::intrusive_ptr<scene::ISceneNodeAnimator>& animator)
{
    // The result shares ownership and is null for an empty pointer or another animator class, so
    // callers test it before use.
    return boost::dynamic_pointer_cast<T>(animator);
}

// Returns a bare pointer that owns nothing. It is valid only while someone holds the animator,
// which matters to listeners that keep it.
CSceneNodeAnimatorBlenderBase* blenderBase(const boost::intrusive_ptr<scene::ISceneNodeAnimator>& animator)
{
    return dynamic_cast<CSceneNodeAnimatorBlenderBase*>(animator.get());
}

// The input number after a prefix: the longest run of digits right after it,
// minus 1 (inputs count from 1). -1 when there is no digit or the number is
// too large to be any input.
std::int64_t inputIndex(const char* name, std::size_t prefix)
{
    const char* digits = name + prefix;
    std::int64_t number = 0;
    std::size_t count = 0;
    for (; digits[count] >= '0' && digits[count] <= '9'; ++count)
        if (number <= 0xFFFFFFFFll)
            number = number * 10 + (digits[count] - '0');
    // "w3" with prefix 1 gives 2. Both "w" and "w0" give -1, which callers refuse.
    return count == 0 ? -1 : number - 1;
}

// The strongly connected component of every node of a graph given by its
// edges (from, to), numbered by Tarjan's method without recursion. Two nodes
// share a component exactly when each reaches the other.
std::vector<std::uint32_t> components(std::uint32_t nodeCount,
                                      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges)
{
    // Packs the edges by source node: the targets of n lie from first[n] up to first[n + 1]. With
    // 3 nodes and edges (0,1), (0,2), (2,1), first becomes 0, 2, 2, 3 and targets becomes 1, 2, 1.
    std::vector<std::uint32_t> first(nodeCount + 1, 0), targets(edges.size());
    for (const auto& e : edges)
        ++first[e.first + 1];
    for (std::uint32_t n = 0; n < nodeCount; ++n)
        first[n + 1] += first[n];
    // A moving copy of the start positions, because first itself is still needed for the walk
    // below.
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (const auto& e : edges)
        targets[fill[e.first]++] = e.second;

    const std::uint32_t none = 0xFFFFFFFFu;
    // index is the visit number and low the smallest visit number known to be reachable among
    // unfinished nodes. next remembers which edge of a node to resume at, which is what recursion
    // would otherwise keep.
    std::vector<std::uint32_t> index(nodeCount, none), low(nodeCount, 0), component(nodeCount, none), next(nodeCount, 0);
    // path is the chain of nodes being explored, while stack holds the visited nodes that have no
    // component yet. A node can leave path and stay on stack until its component is complete.
    std::vector<std::uint32_t> stack, path;
    std::uint32_t counter = 0, componentCount = 0;
    for (std::uint32_t start = 0; start < nodeCount; ++start) {
        if (index[start] != none)
            continue;
        path.push_back(start);
        while (!path.empty()) {
            const std::uint32_t n = path.back();
            // A node comes back to the top of path after each of its children, so it is numbered
            // only on the first visit.
            if (index[n] == none) {
                index[n] = low[n] = counter++;
                next[n] = first[n];
                stack.push_back(n);
            }
            if (next[n] < first[n + 1]) {
                const std::uint32_t m = targets[next[n]++];
                // An unvisited target is explored first, and its low reaches n when it is popped.
                // A target that already has a component cannot lead back to n, so it must not
                // lower low[n].
                if (index[m] == none)
                    path.push_back(m);
                else if (component[m] == none)
                    low[n] = std::min(low[n], index[m]);
                continue;
            }
            path.pop_back();
            if (!path.empty())
                low[path.back()] = std::min(low[path.back()], low[n]);
            // n is the first visited node of its component, and everything above it on stack
            // belongs with it. For edges 0 to 1 and 1 to 0, low[1] drops to 0 while index[1] is 1,
            // so node 1 waits and both are taken off when node 0 is finished.
            if (low[n] == index[n]) {
                std::uint32_t m;
                do {
                    m = stack.back();
                    stack.pop_back();
                    component[m] = componentCount;
                } while (m != n);
                ++componentCount;
            }
        }
    }
    return component;
}

// A text shorter than the prefix fails at its terminator, so strncmp does not read past its end.
bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

} // namespace

CAnimationGraph::CAnimationGraph(const boost::intrusive_ptr<CAnimationPackage>& package,
                                 const res::SRecord& description)
    : IObject(package ? package->getDatabase() : CColladaDatabase(boost::intrusive_ptr<CResFile>())),
      m_package(package)
{
    // Set before the build steps because their messages print it.
    m_identifier = graphTextOr(description.string(0));
    buildNodes(description);
    buildEdges(description);
    m_io = new CAnimationIO(m_package.get(), description.advance(20, 8));
    connectInputs(description);
}

CAnimationGraph::~CAnimationGraph()
{
    // The CAnimationIO is handed out by getAnimationIO and its parameters may outlive the graph.
    // Their listeners must therefore go while the graph and its nodes still exist.
    for (const auto& unbind : m_unbind)
        unbind();
    m_unbind.clear();
    m_dictionary.reset();
    m_io.reset();
    m_trackWeightBindings.clear();
    m_nodes.clear();
    m_package.reset();
}

template <class Param>
void CAnimationGraph::remember(const boost::intrusive_ptr<Param>& parameter)
{
    // Takes the last listener, so this has to be called right after push_back on the same
    // parameter. The closure keeps the parameter alive until the destructor runs it, and it relies
    // on the stored iterator staying valid while other listeners come and go.
    const auto listener = std::prev(parameter->m_listeners.end());
    m_unbind.push_back([parameter, listener]() { parameter->m_listeners.erase(listener); });
}

// ---------------------------------------------------------------------------
// Construction

void CAnimationGraph::buildNodes(const res::SRecord& description)
{
    const std::int32_t stored = description.i32(4);
    // Refused before the table is read. With no nodes, the range tests in buildEdges and
    // connectInputs then turn down each edge and input too.
    if (stored > 0 && static_cast<std::uint32_t>(stored) > MaxNodeCount) {
        os::Printer::logf(3, "Animation graph error: \"%s\" has %d nodes, more than %u (no node built)", m_identifier,
                          stored, MaxNodeCount);
        return;
    }
    const res::SRecordTable nodes = description.table(4, 16);
    if (stored > 0 && nodes.size() != static_cast<std::uint32_t>(stored))
        os::Printer::logf(3, "Animation graph error: \"%s\" node descriptions leave the file (no node built)",
                          m_identifier);
    // Every description keeps its slot, even if buildNode leaves it empty, because edges and
    // inputs address nodes by position. The size is set before the loop, since buildNode holds a
    // reference into m_nodes.
    m_nodes.resize(nodes.size());
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        m_nodes[i].Desc = nodes[i];
        buildNode(i);
    }
}

const SAnimationClipRef* CAnimationGraph::packageEntry(std::int32_t clip, const char* node) const
{
    // A negative clip is turned away before the cast would make it a large index. This lookup
    // serves construction; clip changes made later through setAnimationClip use m_dictionary
    // instead.
    const SAnimationClipRef* entry =
        m_package && clip >= 0 ? m_package->getDictionaryEntry(static_cast<std::uint32_t>(clip)) : nullptr;
    if (!entry)
        os::Printer::logf(3, "Animation graph error: \"%s\" node names clip %d, which the dictionary lacks (ignored)",
                          node, clip);
    return entry;
}

void CAnimationGraph::buildNode(std::uint32_t index)
{
    SNode& node = m_nodes[index];
    const res::SRecord& d = node.Desc;
    const char* name = graphTextOr(d.string(0));
    const std::uint32_t type = d.u32(4);

    if (type == 7) {
        // The first node of type 7 becomes the root, even over an animator node chosen earlier,
        // and later ones do not replace it. If nodes 0 and 2 could both be root but node 1 has
        // type 7, m_root goes from 0 to 1 and stays there. Such a node starts empty and gets its
        // animator or solvers from its children in buildEdges.
        if (m_root < 0 || m_nodes[static_cast<std::uint32_t>(m_root)].Desc.u32(4) != 7)
            m_root = static_cast<std::int32_t>(index);
        return;
    }
    const CColladaDatabase& database = getDatabase();
    CColladaFactory* factory = database.getFactory();
    if (type == 9) {
        const res::SRecord data = d.relative(12, 4);
        // The solver is found by its number in the database, and an empty record stands for both
        // missing data and an unknown number.
        const res::SRecord solver = data ? database.getIKSolver(data.u32(0)) : res::SRecord();
        if (!solver) {
            os::Printer::logf(3, "Animation graph error: \"%s\" node names no IK solver of the database (ignored)",
                              name);
            return;
        }
        if (factory)
            if (IKSolverPtr made = factory->createIKSolver(database, solver))
                node.IKSolvers.push_back(made);
        return;
    }
    if (!isAnimatorNodeType(type))
        return;

    // Fallback root for graphs without a type 7 node: the first animator node whose signed 16-bit
    // value at offset 8 is 0. It is chosen before the animator is made, so the root may end up
    // without one.
    if (m_root < 0 && static_cast<std::int16_t>(d.u16(8)) == 0)
        m_root = static_cast<std::int32_t>(index);
    const res::SRecord data = d.relative(12, 12);
    if (!data) {
        os::Printer::logf(3, "Animation graph error: \"%s\" node has no data (node left empty)", name);
        return;
    }
    if (factory)
        node.Animator = factory->createAnimator(database, m_package ? m_package->getAnimationSet() : nullptr, d);
    if (!node.Animator)
        return;
    if (ISceneNodeAnimator* animator = dynamic_cast<ISceneNodeAnimator*>(node.Animator.get()))
        animator->setModeWord(data.u32(0));
    if (const boost::intrusive_ptr<scene::ITimelineController> timeline = node.Animator->getTimelineController())
        timeline->setSpeed(data.f32(4));

    // A type 0 node reads just the two words at offsets 0 and 4, so 8 bytes are enough. Blenders
    // also follow a link at offset 12 and need 16.
    const res::SRecord kind = data.relative(8, type == 0 ? 8 : 16);
    if (type == 0) {
        const boost::intrusive_ptr<CSceneNodeAnimatorSet> player = as<CSceneNodeAnimatorSet>(node.Animator);
        if (!player || !kind)
            return;
        // With an unknown clip the player keeps no animation from here, but its node word is still
        // applied.
        if (const SAnimationClipRef* entry = packageEntry(kind.i32(4), name)) {
            player->setAnimation(entry->animation);
            player->setCurrentClip(entry->clip);
        }
        player->setNodeWord(kind.u32(0));
        return;
    }
    // Nothing more to read here: the source animator of this type is attached by an edge.
    if (type == 1)
        return;

    CSceneNodeAnimatorBlenderBase* blender = blenderBase(node.Animator);
    if (!blender || !kind)
        return;
    blender->setBlendWord(kind.u32(0));
    const res::SRecordTable weights = kind.table(4, 4);
    // A negative stored count is taken as 0, so it does not turn into a huge unsigned number in
    // the comparison.
    const std::uint32_t weightCount = kind.i32(4) > 0 ? static_cast<std::uint32_t>(kind.i32(4)) : 0;
    if (weights.size() != weightCount)
        os::Printer::logf(3, "Animation graph error: \"%s\" node weights leave the file (weights ignored)", name);

    switch (type) {
    case 3: {
        const boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> sync =
            as<CSceneNodeAnimatorSynchronizedBlender>(node.Animator);
        const res::SRecord list = kind.relative(12, 12);
        if (!sync || !list)
            return;
        const res::SRecordTable clips = list.table(4, 4);
        if (clips.size() > weights.size())
            os::Printer::logf(3, "Animation graph error: \"%s\" node has %u clips but %u weights (missing weights stay 0)",
                              name, clips.size(), weights.size());
        // The clips decide the number of children, not the weights: 3 clips and 2 weights give
        // three children, the last without a weight from the file. buildEdges and connectInput
        // later check their slots against this count.
        sync->setChildCount(clips.size());
        for (std::uint32_t k = 0; k < clips.size(); ++k) {
            if (const SAnimationClipRef* entry = packageEntry(clips[k].i32(0), name))
                sync->setChildClip(k, entry->animation, entry->clip);
            if (k < weights.size())
                sync->setWeight(k, weights[k].f32(0));
        }
        sync->setChildNodeWord(list.u32(0));
        return;
    }
    case 4: {
        const boost::intrusive_ptr<CSceneNodeAnimatorTrackBlender> tracks =
            as<CSceneNodeAnimatorTrackBlender>(node.Animator);
        const res::SRecord list = kind.relative(12, 4);
        const res::SRecord set = m_package && list ? m_package->findTrackWeights(list.string(0)) : res::SRecord();
        // The weights name scene nodes, which are not known yet. The pair is kept until
        // bindSceneNode has a root to search.
        if (tracks && set)
            m_trackWeightBindings.emplace_back(set, tracks);
        return;
    }
    case 5: {
        const boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> sync =
            as<CSceneNodeAnimatorSynchronizedBlender>(node.Animator);
        const res::SRecord list = kind.relative(12, 8);
        if (!sync)
            return;
        if (m_package && list)
            node.Controller = m_package->findParametricController(list.string(4));
        // The child count follows the outputs of the controller, with a single child when the
        // controller was not found.
        sync->setChildCount(node.Controller ? node.Controller->getOutputCount() : 1);
        sync->setChildNodeWord(list.u32(0));
        return;
    }
    case 6: {
        const boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> sync =
            as<CSceneNodeAnimatorSynchronizedBlender>(node.Animator);
        const res::SRecord list = kind.relative(12, 24);
        if (!sync)
            return;
        // Several named controllers are combined into one object that serves as this node's
        // controller, so the weight update treats types 5 and 6 alike.
        boost::intrusive_ptr<CParametricControllerBlender> controllers(new CParametricControllerBlender(m_package));
        const res::SRecordTable names = list.table(4, 4);
        controllers->setInputCount(names.size());
        for (std::uint32_t k = 0; k < names.size(); ++k) {
            static const ControllerPtr none;
            const ControllerPtr& controller =
                m_package ? m_package->findParametricController(names[k].string(0)) : none;
            // A name that is not found leaves its input empty without shifting the others, so
            // controller k still pairs with weight k.
            if (!controller)
                continue;
            controllers->setController(k, controller);
            if (k < weights.size())
                controllers->setWeight(k, weights[k].f32(0));
            else
                os::Printer::logf(3, "Animation graph error: \"%s\" node has no weight for controller %u (weight 0)",
                                  name, k + 1);
        }
        controllers->setAllInputParameters(core::vector3d<float>(list.f32(12), list.f32(16), list.f32(20)));
        // Read after the controllers are in place, so that the blender gets one child per output
        // of the finished combination.
        sync->setChildCount(controllers->getOutputCount());
        node.Controller = controllers;
        return;
    }
    default:
        return;
    }
}

void CAnimationGraph::buildEdges(const res::SRecord& description)
{
    const res::SRecordTable edges = description.table(12, 8);
    const std::int32_t count = static_cast<std::int32_t>(m_nodes.size());
    // Edges that close a loop would make animators hold each other (and
    // never be released): every edge inside a loop is refused.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        const std::int32_t c = static_cast<std::int16_t>(edges[e].u16(0));
        const std::int32_t p = static_cast<std::int16_t>(edges[e].u16(4));
        // Stored as (parent, child) and filtered with the same range test as the second pass,
        // because components() uses the numbers as indexes. Bad edges are reported in that second
        // pass.
        if (c >= 0 && c < count && p >= 0 && p < count)
            links.emplace_back(static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(c));
    }
    const std::vector<std::uint32_t> component = components(static_cast<std::uint32_t>(count), links);
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        const std::int32_t childIndex = static_cast<std::int16_t>(edges[e].u16(0));
        const std::int32_t parentIndex = static_cast<std::int16_t>(edges[e].u16(4));
        // The indexes are signed 16-bit values, so 0xFFFF reads as -1. For a node that refuses the
        // edge; for a slot it means that no weight is picked.
        const std::int32_t slot = static_cast<std::int16_t>(edges[e].u16(6));
        if (childIndex < 0 || childIndex >= count || parentIndex < 0 || parentIndex >= count) {
            os::Printer::logf(3, "Animation graph error: edge %u of \"%s\" joins nodes %d and %d of %d (edge ignored)", e,
                              m_identifier, childIndex, parentIndex, count);
            continue;
        }
        // Sharing a component means that each node reaches the other, so the edge lies on a loop;
        // an edge from a node to itself is caught as well. With edges 0 to 1, 1 to 2 and 2 to 1,
        // the last two are refused and the first stays.
        if (component[static_cast<std::uint32_t>(childIndex)] == component[static_cast<std::uint32_t>(parentIndex)]) {
            os::Printer::logf(3, "Animation graph error: edge %u of \"%s\" closes a loop through node %d (edge ignored)",
                              e, m_identifier, parentIndex);
            continue;
        }
        SNode& child = m_nodes[static_cast<std::uint32_t>(childIndex)];
        SNode& parent = m_nodes[static_cast<std::uint32_t>(parentIndex)];
        const char* parentName = graphTextOr(parent.Desc.string(0));
        const std::uint32_t parentType = parent.Desc.u32(4);
        const res::SRecord kind = parent.Desc.relative(12, 12).relative(8, 16);
        const res::SRecordTable weights = kind.table(4, 4);
        const bool inWeights = slot >= 0 && static_cast<std::uint32_t>(slot) < weights.size();

        // Edges are applied in file order, and cases 3 and 7 replace a node's Animator. An edge
        // handled later sees the replacement.
        switch (parentType) {
        case 1:
            if (const auto snapshot = as<CSceneNodeAnimatorSnapShot>(parent.Animator))
                snapshot->setSourceAnimator(child.Animator);
            break;
        case 2:
        case 4:
            if (CSceneNodeAnimatorBlenderBase* blender = blenderBase(parent.Animator)) {
                // Children are appended in edge order and the slot picks just the weight. For
                // weight and child to match, the edges of a parent have to come in slot order: a
                // first edge with slot 1 finds one child and sets no weight.
                blender->addChildAnimator(child.Animator);
                if (inWeights && static_cast<std::uint32_t>(slot) < blender->getChildCount())
                    blender->setWeight(static_cast<std::uint32_t>(slot), weights[static_cast<std::uint32_t>(slot)].f32(0));
            }
            break;
        case 3: {
            const auto sync = as<CSceneNodeAnimatorSynchronizedBlender>(parent.Animator);
            if (!sync || !child.Animator)
                break;
            const auto player = as<CSceneNodeAnimatorSet>(child.Animator);
            if (!player) {
                os::Printer::logf(3, "Animation graph error: \"%s\" node takes only clip players (edge ignored)",
                                  parentName);
                break;
            }
            if (slot < 0 || static_cast<std::uint32_t>(slot) >= sync->getChildCount())
                break;
            const std::uint32_t s = static_cast<std::uint32_t>(slot);
            const boost::intrusive_ptr<scene::ITimelineController> timeline = player->getTimelineController();
            // The blender already has its own child for each clip, so the player merely passes on
            // its animation and clip. Without a timeline, clip 0 is used.
            sync->setChildClip(s, player->getAnimationIndex(), timeline ? timeline->getCurrentClip() : 0);
            // Later inputs of the child node act on the blender's own child.
            child.Animator = sync->getChildAnimator(s);
            if (inWeights)
                sync->setWeight(s, weights[s].f32(0));
            break;
        }
        case 7:
            // The parent takes over the child's animator, so the last such edge wins, while
            // solvers add up over several edges.
            if (child.Animator)
                parent.Animator = child.Animator;
            else if (child.IKSolvers.size() == 1)
                parent.IKSolvers.push_back(child.IKSolvers.front());
            break;
        default:
            os::Printer::logf(3,
                              "Animation graph error: \"%s\" node does not accept child nodes added this way (edge "
                              "ignored)",
                              parentName);
            break;
        }
    }
}

void CAnimationGraph::connectInputs(const res::SRecord& description)
{
    const res::SRecordTable connections = description.table(28, 16);
    for (std::uint32_t c = 0; c < connections.size(); ++c) {
        // Read as unsigned, unlike the edge indexes: 0xFFFF is 65535 here, and the single test
        // against the node count covers all bad values.
        const std::uint32_t node = connections[c].u16(8);
        const char* input = connections[c].string(12);
        const char* parameter = connections[c].string(4);
        if (node >= m_nodes.size()) {
            os::Printer::logf(3, "Animation graph error: input \"%s\" of \"%s\" names node %u of %u (input edge ignored)",
                              graphTextOr(input), m_identifier, node, getNodeCount());
            continue;
        }
        if (input)
            connectInput(node, input, graphTextOr(parameter));
    }
    // Connecting wrote start values into the parameters. Clearing the flags afterwards keeps those
    // from counting as changes.
    m_io->setAllChanged(false);
}

void CAnimationGraph::connectInput(std::uint32_t index, const char* input, const char* parameterName)
{
    // The branches below share a pattern: find the parameter, give it the node's present value
    // where there is one, add the listener, then call remember. The value is set before the
    // listener is added, so the start value is not sent back to the node through it.
    SNode& node = m_nodes[index];
    const std::uint32_t type = node.Desc.u32(4);
    const auto missing = [parameterName]() {
        os::Printer::logf(2, "Animation graph error: input parameter \"%s\" does not exist (input edge ignored)",
                          parameterName);
    };

    if (type == 0) {
        const auto player = as<CSceneNodeAnimatorSet>(node.Animator);
        if (!player || std::strcmp(input, "clip") != 0)
            return;
        const boost::intrusive_ptr<CAnimationIOClipParam> parameter = m_io->getClipParameter(parameterName);
        if (!parameter)
            return;
        const res::SRecord kind = node.Desc.relative(12, 12).relative(8, 8);
        parameter->setValue(kind.i32(4));
        // The player is held by reference count, but the graph is a bare pointer. That is valid
        // only because the destructor erases this listener through m_unbind.
        parameter->m_listeners.push_back([this, player](int clip) { setAnimationClip(*player, clip); });
        remember(parameter);
        return;
    }

    if (type == 2 || type == 3 || type == 4) {
        CSceneNodeAnimatorBlenderBase* blender = blenderBase(node.Animator);
        const auto sync = as<CSceneNodeAnimatorSynchronizedBlender>(node.Animator);
        if (!blender || (type == 3 && !sync))
            return;
        const std::uint32_t count = blender->getChildCount();
        if (input[0] == 'w') {
            // "w2" addresses child 1, and numbers beyond the present children are dropped without
            // a message.
            const std::int64_t k = inputIndex(input, 1);
            if (k < 0 || k >= count)
                return;
            const boost::intrusive_ptr<CAnimationIO::FloatParam> parameter = m_io->getFloatParameter(parameterName);
            if (!parameter)
                return missing();
            const std::uint32_t child = static_cast<std::uint32_t>(k);
            parameter->setValue(blender->getWeight(child));
            if (type == 3) {
                parameter->m_listeners.push_back([sync, child](float weight) { sync->setWeight(child, weight); });
            } else {
                // blender is a bare pointer into this animator. Capturing the owning pointer next
                // to it keeps it valid for as long as the listener exists.
                const AnimatorPtr animator = node.Animator;
                parameter->m_listeners.push_back(
                    [animator, blender, child](float weight) { blender->setWeight(child, weight); });
            }
            remember(parameter);
            return;
        }
        if (type == 3 && startsWith(input, "clip")) {
            const std::int64_t k = inputIndex(input, 4);
            if (k < 0 || k >= count)
                return;
            const boost::intrusive_ptr<CAnimationIOClipParam> parameter = m_io->getClipParameter(parameterName);
            if (!parameter)
                return missing();
            const std::uint32_t child = static_cast<std::uint32_t>(k);
            // child is within the child count, which buildNode set from this same table.
            const res::SRecordTable clips = node.Desc.relative(12, 12).relative(8, 16).relative(12, 12).table(4, 4);
            parameter->setValue(clips[child].i32(0));
            parameter->m_listeners.push_back([this, sync, child](int clip) { setAnimationClip(*sync, child, clip); });
            remember(parameter);
        }
        return;
    }

    if (type == 5) {
        if (std::strcmp(input, "vector") == 0) {
            const boost::intrusive_ptr<CAnimationIO::Vector3Param> parameter = m_io->getVector3Parameter(parameterName);
            if (!parameter)
                return;
            // The listener keeps the node index rather than the controller, because the
            // "controllername" input can put another controller in the node. Each call then uses
            // the present one.
            parameter->m_listeners.push_back([this, index](const core::vector3d<float>& value) {
                updateControlledSyncBlenderNodeWeights(index, value);
            });
            remember(parameter);
        } else if (std::strcmp(input, "controllername") == 0) {
            const boost::intrusive_ptr<CAnimationIOStringParam> parameter = m_io->getStringParameter(parameterName);
            if (!parameter)
                return;
            if (node.Controller)
                parameter->setValue(node.Controller->getId());
            parameter->m_listeners.push_back(
                [this, index](const std::string& id) { setSyncBlenderNodeController(index, id); });
            remember(parameter);
        }
        return;
    }

    if (type == 6) {
        const boost::intrusive_ptr<CParametricControllerBlender> controllers =
            boost::dynamic_pointer_cast<CParametricControllerBlender>(node.Controller);
        // Without the combined controller made by buildNode there are no inputs to connect.
        if (!controllers)
            return;
        const std::uint32_t count = controllers->getInputCount();
        if (input[0] == 'w') {
            const std::int64_t k = inputIndex(input, 1);
            if (k < 0 || k >= count)
                return;
            const boost::intrusive_ptr<CAnimationIO::FloatParam> parameter = m_io->getFloatParameter(parameterName);
            if (!parameter)
                return missing();
            // From here to the end of the block, input is the number and hides the text parameter
            // of the same name. The listener captures the number.
            const std::uint32_t input = static_cast<std::uint32_t>(k);
            parameter->setValue(controllers->getWeight(input));
            // The weight goes to the combined controller, not to the node's animator. The
            // controller is captured by owning pointer, so the graph is not needed.
            parameter->m_listeners.push_back(
                [controllers, input](float weight) { controllers->setWeight(input, weight); });
            remember(parameter);
        } else if (startsWith(input, "ctrl")) {
            const std::int64_t k = inputIndex(input, 4);
            if (k < 0 || k >= count)
                return;
            const boost::intrusive_ptr<CAnimationIOStringParam> parameter = m_io->getStringParameter(parameterName);
            if (!parameter)
                return;
            const std::uint32_t input = static_cast<std::uint32_t>(k);
            if (const ControllerPtr controller = controllers->getController(input))
                parameter->setValue(controller->getId());
            parameter->m_listeners.push_back(
                [controllers, input](const std::string& id) { controllers->setControllerById(input, id); });
            remember(parameter);
        } else if (std::strcmp(input, "vector") == 0) {
            const boost::intrusive_ptr<CAnimationIO::Vector3Param> parameter = m_io->getVector3Parameter(parameterName);
            if (!parameter)
                return;
            // buildNode gave all inputs the same vector, so input 0 can speak for the rest. With
            // no inputs there is no value to read.
            if (count > 0)
                parameter->setValue(controllers->getInputParameters(0));
            parameter->m_listeners.push_back([this, index](const core::vector3d<float>& value) {
                updateControlledSyncBlenderNodeWeights(index, value);
            });
            remember(parameter);
        }
    }
}

// ---------------------------------------------------------------------------
// Accessors

const char* CAnimationGraph::getNodeName(std::uint32_t node) const
{
    // Null means that there is no such node, while a node without a name gives an empty string.
    return node < m_nodes.size() ? graphTextOr(m_nodes[node].Desc.string(0)) : nullptr;
}

std::uint32_t CAnimationGraph::getNodeType(std::uint32_t node) const
{
    return node < m_nodes.size() ? m_nodes[node].Desc.u32(4) : 0xFFFFFFFFu;
}

std::int32_t CAnimationGraph::findNode(const char* name) const
{
    if (!name)
        return -1;
    for (std::uint32_t i = 0; i < m_nodes.size(); ++i) {
        const char* own = m_nodes[i].Desc.string(0);
        // Nodes without a name are skipped, so even a search for "" does not find them. The first
        // of several equal names wins.
        if (own && std::strcmp(own, name) == 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

CAnimationGraph::AnimatorPtr CAnimationGraph::getNodeAnimator(std::uint32_t node) const
{
    return node < m_nodes.size() ? m_nodes[node].Animator : nullptr;
}

CAnimationGraph::ControllerPtr CAnimationGraph::getNodeController(std::uint32_t node) const
{
    return node < m_nodes.size() ? m_nodes[node].Controller : nullptr;
}

bool CAnimationGraph::hasNodeController(std::uint32_t node) const
{
    return node < m_nodes.size() && m_nodes[node].Controller;
}

CAnimationGraph::IKSolverPtr CAnimationGraph::getNodeIKSolver(std::uint32_t node) const
{
    if (node >= m_nodes.size() || m_nodes[node].IKSolvers.empty())
        return nullptr;
    return m_nodes[node].IKSolvers.front();
}

void CAnimationGraph::setNodeIKTarget(std::uint32_t node, const boost::intrusive_ptr<scene::IIKTarget>& target)
{
    if (const IKSolverPtr solver = getNodeIKSolver(node))
        solver->setTarget(target, 0.f);
}

const CAnimationGraph::AnimatorPtr& CAnimationGraph::getRootAnimator() const
{
    // The result is a reference, so the case without a root needs a lasting empty pointer,
    // m_noAnimator, to refer to.
    return m_root < 0 ? m_noAnimator : m_nodes[static_cast<std::uint32_t>(m_root)].Animator;
}

boost::intrusive_ptr<CAnimationIO> CAnimationGraph::getAnimationIO() const { return m_io; }

std::uint32_t CAnimationGraph::getNodeChildCount(std::uint32_t node) const
{
    const std::uint32_t type = getNodeType(node);
    // This test also covers a bad index: getNodeType then gives 0xFFFFFFFF, which matches none of
    // the types, so m_nodes[node] below is in range. Type 5 reports 0 children although it is
    // built on a blender.
    if (type != 2 && type != 3 && type != 4 && type != 6)
        return 0;
    const CSceneNodeAnimatorBlenderBase* blender = blenderBase(m_nodes[node].Animator);
    return blender ? blender->getChildCount() : 0;
}

float CAnimationGraph::getNodeChildWeight(std::uint32_t node, std::uint32_t child) const
{
    const std::uint32_t type = getNodeType(node);
    if (type != 2 && type != 3 && type != 4 && type != 6)
        return 0.f;
    const CSceneNodeAnimatorBlenderBase* blender = blenderBase(m_nodes[node].Animator);
    return blender ? blender->getWeight(child) : 0.f;
}

// ---------------------------------------------------------------------------
// Drivers

void CAnimationGraph::setAnimationClip(CSceneNodeAnimatorSet& player, std::int32_t clip)
{
    // Looks in m_dictionary, not in the package. Until a dictionary is set each clip is refused,
    // and the player keeps what it was playing.
    const SAnimationClipRef* entry =
        m_dictionary && clip >= 0 ? m_dictionary->getEntry(static_cast<std::uint32_t>(clip)) : nullptr;
    if (!entry) {
        os::Printer::logf(3, "Animation graph error: clip %d is not in the dictionary of \"%s\" (ignored)", clip,
                          m_identifier);
        return;
    }
    player.setAnimation(entry->animation);
    player.setCurrentClip(entry->clip);
}

void CAnimationGraph::setAnimationClip(CSceneNodeAnimatorSynchronizedBlender& blender, std::uint32_t child,
                                       std::int32_t clip)
{
    const SAnimationClipRef* entry =
        m_dictionary && clip >= 0 ? m_dictionary->getEntry(static_cast<std::uint32_t>(clip)) : nullptr;
    if (!entry) {
        os::Printer::logf(3, "Animation graph error: clip %d is not in the dictionary of \"%s\" (ignored)", clip,
                          m_identifier);
        return;
    }
    // Replaces the animation and clip of one child; its weight is not written here.
    blender.setChildClip(child, entry->animation, entry->clip);
}

void CAnimationGraph::setSyncBlenderNodeController(std::uint32_t node, const std::string& id)
{
    // If the package has no controller of this id, the node is left without one and later weight
    // updates return early. The blender keeps the child count it was built with.
    if (node < m_nodes.size() && m_package)
        m_nodes[node].Controller = m_package->findParametricController(id.c_str());
}

void CAnimationGraph::updateControlledSyncBlenderNodeWeights(std::uint32_t node,
                                                             const core::vector3d<float>& parameter)
{
    resolveControlledSyncBlenderNodeWeights(node, parameter, nullptr);
}

void CAnimationGraph::resolveControlledSyncBlenderNodeWeights(std::uint32_t node,
                                                              const core::vector3d<float>& parameter,
                                                              core::vector3d<float>* resolved)
{
    if (node >= m_nodes.size() || !m_nodes[node].Controller)
        return;
    // The controller works out the weights from the parameter and writes them to the blender. The
    // resolved output is optional, and the listeners pass null for it through
    // updateControlledSyncBlenderNodeWeights.
    if (const auto sync = as<CSceneNodeAnimatorSynchronizedBlender>(m_nodes[node].Animator))
        m_nodes[node].Controller->applyToSynchronizedBlender(*sync, parameter, resolved);
}

void CAnimationGraph::setSyncBlenderChildWeight(std::uint32_t node, std::uint32_t child, float weight)
{
    if (node >= m_nodes.size())
        return;
    if (const auto sync = as<CSceneNodeAnimatorSynchronizedBlender>(m_nodes[node].Animator))
        sync->setWeight(child, weight);
}

// ---------------------------------------------------------------------------
// Binding

void CAnimationGraph::bindSceneNode(scene::ISceneNode* root, std::int32_t index, const IKSolverSink& addIKSolver)
{
    if (!root)
        return;
    const SNode* node = nullptr;
    // An index of 0 or more picks that node, and a negative one picks the root. A wrong index is
    // reported, but the track weights further down are still applied.
    if (index >= 0) {
        node = getNode(static_cast<std::uint32_t>(index));
        if (!node)
            os::Printer::logf(3, "Animation graph error: \"%s\" has no node %d to bind", m_identifier, index);
    } else if (m_root >= 0) {
        node = &m_nodes[static_cast<std::uint32_t>(m_root)];
    }
    if (node) {
        if (node->Animator)
            root->addAnimator(node->Animator);
        for (const IKSolverPtr& solver : node->IKSolvers) {
            // The solver is told whether an animator plays on the same node before it is handed to
            // the sink.
            solver->setAnimated(node->Animator != nullptr);
            addIKSolver(solver);
        }
    }

    // Track weights are applied on every call, whichever node is bound.
    for (const auto& binding : m_trackWeightBindings) {
        const boost::intrusive_ptr<CAnimationTreeCookie>& cookie = binding.second->getTargets();
        // A blender that has no targets yet is passed over, and a later call can still give it its
        // weights.
        if (!cookie)
            continue;
        boost::intrusive_ptr<CAnimationTrackWeights> weights(new CAnimationTrackWeights(cookie.get()));
        // Starting from 0 means that targets missing from the list do not take part. If the list
        // names one target with 0.5, its tracks get 0.5 and the others stay at 0.
        weights->setAllWeights(0.f);
        const res::SRecordTable entries = binding.first.table(4, 8);
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            const char* uid = graphTextOr(entries[i].string(0));
            const scene::ISceneNode::Ptr target = root->getSceneNodeFromUID(uid);
            // A name missing below this root costs just its own entry, and the remaining ones are
            // still applied.
            if (!target) {
                os::Printer::logf(1, "Track weight ignored: \"%s\" was not found in \"%s\"", uid, root->getName());
                continue;
            }
            weights->setWeightForTarget(target.get(), entries[i].f32(4));
        }
        // A new object is built and handed over on each call, so weights from an earlier root do
        // not mix with these.
        binding.second->setTrackWeights(weights);
    }
}

} // namespace collada
} // namespace zanith
