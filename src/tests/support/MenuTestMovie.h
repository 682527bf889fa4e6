#pragma once

// The menu host's test content: a movie of "menu_" state clips (each a
// 20-frame timeline with the labels "show", "hide", "focus_in" and
// "focus_out" five frames apart, a stop action closing each segment),
// plain named clips and edit texts by path, at the root, inside a state
// clip or deeper (the owners of a path are clips of their own);
// a data folder and resource index that serve built movies under resource
// ids, as the game's content does; and an answer recorder, a host listener
// on a movie's stage that keeps every event it is given, in order.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "resources/FileManager.h"
#include "support/CaseStart.h"
#include "support/AbcBuilder.h"
#include "support/MovieBuilder.h"
#include "support/HandedMovie.h"
#include "support/MemoryFileHost.h"
#include "support/MemoryFilePlayer.h"
#include "support/ResourceFixtures.h"
#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/vantle.h"

namespace gametest {

// What the movie holds: state clips at the root, and named clips and edit
// texts by path ("name" at the root, "menu_x.name" inside a state clip,
// "menu_x.box.name" inside a clip of it).
struct MenuTestMovieSpec
{
    std::vector<std::string> states;
    std::vector<std::string> clips;
    std::vector<std::string> texts;
    // A version-3 script movie (as the component movies are).
    bool as3 = false;
    // Named clips with a timeline of their own: one frame per label, each
    // closed by a stop action ("onOff" with "On" and "Off").
    std::map<std::string, std::vector<std::string>> labels = {};
    // Script actions of a state's "show" frame, run as the state opens.
    std::map<std::string, std::vector<std::uint8_t>> showActions = {};
    // Labels of a state's own beyond its transitions: one frame each after
    // them, each closed by a stop action.
    std::map<std::string, std::vector<std::string>> stateLabels = {};
};

// A script class of a version-3 test movie by package and name, with the
// static methods a test answers through ScriptClassAnswers.
struct ScriptClassSpec
{
    std::string package;
    std::string name;
    std::vector<std::string> methods;
};

// The code block of the script classes: empty initialisers and static
// methods with empty bodies, for host functions to be bound to.
inline vantle_test::Bytes BuildScriptClasses(const std::vector<ScriptClassSpec>& classes)
{
    vantle_test::AbcBuilder b;
    std::vector<std::uint32_t> methods;
    for (const ScriptClassSpec& spec : classes) {
        vantle_test::AbcClass cls;
        cls.name = b.qname(spec.package, spec.name);
        cls.iinit = b.method();
        cls.cinit = b.method();
        methods.push_back(cls.iinit);
        methods.push_back(cls.cinit);
        for (const std::string& name : spec.methods) {
            vantle_test::AbcMethod method;
            method.paramCount = 1;
            method.flags = 0x04; // the rest of the arguments ignored
            const std::uint32_t id = b.method(method);
            methods.push_back(id);
            cls.classTraits.push_back(vantle_test::AbcTrait::method(b.qname("", name), id));
        }
        b.addClass(cls);
    }
    for (const std::uint32_t method : methods)
        b.body(method);
    return b.doAbcBody("classes");
}

inline vantle_test::Bytes BuildMenuTestMovie(const MenuTestMovieSpec& spec,
                                             const std::vector<ScriptClassSpec>& classes = {})
{
    using vantle_test::BitWriter;
    constexpr std::uint16_t kText = 1;
    constexpr std::uint16_t kClip = 2;
    constexpr std::uint16_t kFirstState = 10;
    constexpr std::uint16_t kFirstParent = 1000;
    constexpr std::uint16_t kStateFrames = 20;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 1024 * 20, 768 * 20, 30 << 8, 1);
    if (spec.as3)
        vantle_test::writeFileAttributes(out, 0x08);
    if (spec.as3 && !classes.empty())
        vantle_test::writeTag(out, 82, BuildScriptClasses(classes), true);

    const auto ownerOf = [](const std::string& path) {
        const std::size_t dot = path.rfind('.');
        return dot == std::string::npos ? std::string() : path.substr(0, dot);
    };
    const auto isState = [&spec](const std::string& path) {
        for (const std::string& state : spec.states)
            if (state == path)
                return true;
        return false;
    };
    // Every clip: those named, then the owners of deeper paths that are
    // neither named nor states ("a.b.c" makes "a.b" and "a" clips).
    std::vector<std::string> clips = spec.clips;
    const auto addOwners = [&](const std::string& path) {
        for (std::string owner = ownerOf(path); !owner.empty(); owner = ownerOf(owner))
            if (!isState(owner) && std::find(clips.begin(), clips.end(), owner) == clips.end())
                clips.push_back(owner);
    };
    for (const std::string& path : spec.clips)
        addOwners(path);
    for (const std::string& path : spec.texts)
        addOwners(path);
    const auto hasChildren = [&](const std::string& path) {
        for (const std::string& clip : clips)
            if (ownerOf(clip) == path)
                return true;
        for (const std::string& text : spec.texts)
            if (ownerOf(text) == path)
                return true;
        return false;
    };
    // A clip with children has a sprite of its own; a bare one shares one.
    std::map<std::string, std::uint16_t> spriteOf;
    std::uint16_t nextParent = kFirstParent;
    for (const std::string& clip : clips)
        spriteOf[clip] = hasChildren(clip) || spec.labels.count(clip) != 0 ? nextParent++ : kClip;

    vantle_test::EditTextTag field;
    field.id = kText;
    field.html = true;
    vantle_test::writeTag(out, 37, vantle_test::defineEditTextBody(field));
    {
        BitWriter frames;
        vantle_test::writeShowFrame(frames);
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, kClip, 1, frames.bytes());
    }
    // The children of a parent ("" the root), placed from depth 1.
    const auto placeChildren = [&](BitWriter& into, const std::string& parent) {
        std::uint16_t depth = 1;
        const auto place = [&into, &depth](std::uint16_t id, const std::string& path) {
            const std::size_t dot = path.rfind('.');
            const std::string name = dot == std::string::npos ? path : path.substr(dot + 1);
            vantle_test::PlaceRecord record;
            record.depth = depth++;
            record.characterId = id;
            record.name = name.c_str();
            vantle_test::writePlaceObject2(into, record);
        };
        for (const std::string& path : clips)
            if (ownerOf(path) == parent)
                place(spriteOf[path], path);
        for (const std::string& path : spec.texts)
            if (ownerOf(path) == parent)
                place(kText, path);
        return depth;
    };
    // Deeper clips first: a sprite is defined before a parent places it.
    std::vector<std::string> parents;
    for (const std::string& clip : clips)
        if (spriteOf[clip] != kClip)
            parents.push_back(clip);
    const auto depthOf = [](const std::string& path) { return std::count(path.begin(), path.end(), '.'); };
    std::stable_sort(parents.begin(), parents.end(),
                     [&depthOf](const std::string& a, const std::string& b) { return depthOf(a) > depthOf(b); });
    for (const std::string& parent : parents) {
        BitWriter frames;
        placeChildren(frames, parent);
        const auto labelled = spec.labels.find(parent);
        std::uint16_t frameCount = 1;
        if (labelled == spec.labels.end() || labelled->second.empty()) {
            vantle_test::writeShowFrame(frames);
        } else {
            frameCount = static_cast<std::uint16_t>(labelled->second.size());
            for (const std::string& label : labelled->second) {
                vantle_test::writeFrameLabel(frames, label.c_str());
                BitWriter stop;
                vantle_test::writeAction(stop, 0x07);
                stop.writeU8(0);
                vantle_test::writeTag(frames, 12, stop.bytes());
                vantle_test::writeShowFrame(frames);
            }
        }
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, spriteOf[parent], frameCount, frames.bytes());
    }
    for (std::size_t i = 0; i < spec.states.size(); ++i) {
        BitWriter frames;
        placeChildren(frames, spec.states[i]);
        static const char* const kLabels[] = {"show", "hide", "focus_in", "focus_out"};
        for (std::uint16_t frame = 0; frame < kStateFrames; ++frame) {
            if (frame % 5 == 0)
                vantle_test::writeFrameLabel(frames, kLabels[frame / 5]);
            const auto actions = spec.showActions.find(spec.states[i]);
            if (frame == 0 && actions != spec.showActions.end())
                vantle_test::writeTag(frames, 12, actions->second);
            if (frame % 5 == 4) {
                BitWriter stop;
                vantle_test::writeAction(stop, 0x07);
                stop.writeU8(0);
                vantle_test::writeTag(frames, 12, stop.bytes());
            }
            vantle_test::writeShowFrame(frames);
        }
        std::uint16_t stateFrames = kStateFrames;
        const auto own = spec.stateLabels.find(spec.states[i]);
        if (own != spec.stateLabels.end()) {
            for (const std::string& label : own->second) {
                vantle_test::writeFrameLabel(frames, label.c_str());
                BitWriter stop;
                vantle_test::writeAction(stop, 0x07);
                stop.writeU8(0);
                vantle_test::writeTag(frames, 12, stop.bytes());
                vantle_test::writeShowFrame(frames);
                ++stateFrames;
            }
        }
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, static_cast<std::uint16_t>(kFirstState + i), stateFrames, frames.bytes());
    }
    std::uint16_t depth = placeChildren(out, "");
    for (std::size_t i = 0; i < spec.states.size(); ++i) {
        vantle_test::PlaceRecord record;
        record.depth = depth++;
        record.characterId = static_cast<int>(kFirstState + i);
        record.name = spec.states[i].c_str();
        vantle_test::writePlaceObject2(out, record);
    }
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

// A data folder and resource index serving movie files by resource id: the
// index holds an entry at every id up to the highest served, the others
// naming files that are not there.
class MenuTestFiles
{
public:
    // Named resources (a language file, glyph texts) follow the movies in
    // the index, in name order, each answered by NamedId.
    explicit MenuTestFiles(const std::map<std::int32_t, vantle_test::Bytes>& movies,
                           const std::map<std::string, std::string>& named = {})
    {
        const std::int32_t last = movies.empty() ? 0 : movies.rbegin()->first;
        std::vector<contentkit::IndexEntry> entries;
        for (std::int32_t id = 0; id <= last; ++id) {
            const std::string name = "movie_" + std::to_string(id);
            entries.push_back({"data/menus/" + name + ".swf", name + "_swf"});
        }
        // Stored movies are plain members of the fourth archive.
        Members members;
        for (const auto& [id, bytes] : movies)
            members.push_back({contentkit::PlainMember(entries[static_cast<std::size_t>(id)].path),
                               std::string(bytes.begin(), bytes.end())});
        // Other resources are compressed members of the fifth.
        Members compressed;
        for (const auto& [name, bytes] : named) {
            m_named[name] = static_cast<std::int32_t>(entries.size());
            entries.push_back({"data/named/" + name + ".bin", name});
            const Bytes entry = contentkit::CompressedEntry(bytes);
            compressed.push_back({contentkit::CompressedMember(entries.back().path), std::string(entry.begin(), entry.end())});
        }
        if (!compressed.empty())
            m_files.AddArchive("data_5", compressed);
        m_files.AddArchive("data_4", members);
        const Bytes index = contentkit::BuildResArray(entries);
        m_loaded = m_index.Load(index.data(), static_cast<std::int32_t>(index.size()));
        m_previous = FileManager::s_mgr;
        FileManager::s_mgr = &m_index;
    }
    ~MenuTestFiles() { FileManager::s_mgr = m_previous; }
    MenuTestFiles(const MenuTestFiles&) = delete;
    MenuTestFiles& operator=(const MenuTestFiles&) = delete;

    bool Loaded() const { return m_loaded; }
    GameFiles& Files() { return m_files; }
    std::int32_t NamedId(const std::string& name) const
    {
        const auto found = m_named.find(name);
        return found == m_named.end() ? -1 : found->second;
    }

private:
    std::map<std::string, std::int32_t> m_named;
    GameFiles m_files;
    FileManager m_index;
    FileManager* m_previous = nullptr;
    bool m_loaded = false;
};

// A built movie on a player of its own (its file served from memory, a
// small glyph cache as the game's player has one), or on the player a test
// already runs on files served from memory, for a test that gives a menu
// host the movie under a key: what the host does to that key's movie
// happens to this one. For tests whose files the resource index of
// MenuTestFiles would displace.
class HeldMenuMovie
{
public:
    explicit HeldMenuMovie(const MenuTestMovieSpec& spec, const std::vector<ScriptClassSpec>& classes = {})
    {
        vantle_test::MemoryFileHost* running = &m_player.Host();
        // A name of its own beside the other held movies' files.
        static int s_held = 0;
        const std::string name = "held_" + std::to_string(s_held++) + ".swf";
        running->files[name] = BuildMenuTestMovie(spec, classes);
        fx.load(name.c_str(), nullptr);
    }
    void HandTo(MenuManager& menus, std::int32_t key) { HandMovie(menus.m_movies[key], fx); }

private:
    MemoryFilePlayer m_player;

public:
    vantle::RenderFX fx;
};

// The static methods of a script class of a held movie, answered as the
// test says: each call kept as its method's name and its arguments as text
// ("getMenuIndexInStack menu_mpStart"), its answer the value the test set
// (undefined until then). Bound once the movie is loaded.
class ScriptClassAnswers
{
public:
    ScriptClassAnswers(vantle::RenderFX& movie, const ScriptClassSpec& spec)
    {
        vantle::weak_ptr<vantle::ASClass> cls = movie.findClass(spec.package.c_str(), spec.name.c_str());
        m_class = cls.get();
        if (m_class == nullptr)
            return;
        Registry()[m_class] = this;
        m_bound = true;
        for (const std::string& method : spec.methods)
            m_bound = vantle::ASClass::setNativeMethod(cls, vantle::String(method.c_str()), &Called) && m_bound;
    }
    ~ScriptClassAnswers()
    {
        if (m_class != nullptr)
            Registry().erase(m_class);
    }
    ScriptClassAnswers(const ScriptClassAnswers&) = delete;
    ScriptClassAnswers& operator=(const ScriptClassAnswers&) = delete;

    bool Bound() const { return m_bound; }
    void Answer(const std::string& method, double number) { m_answers[method].setNumber(number); }
    void Answer(const std::string& method, const vantle::ASValue& value) { m_answers[method] = value; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    static std::map<const vantle::ASObject*, ScriptClassAnswers*>& Registry()
    {
        static std::map<const vantle::ASObject*, ScriptClassAnswers*> registry;
        return registry;
    }
    static void Called(const vantle::FunctionCall& fn)
    {
        const auto found = Registry().find(fn.thisPtr);
        if (found == Registry().end() || fn.name == nullptr)
            return;
        ScriptClassAnswers* self = found->second;
        std::string call = fn.name;
        for (std::int32_t i = 0; i < fn.nargs; ++i)
            call += std::string(" ") + fn.arg(i).toString().c_str();
        self->m_calls.push_back(call);
        const auto answer = self->m_answers.find(fn.name);
        if (fn.result != nullptr && answer != self->m_answers.end())
            *fn.result = answer->second;
    }

    const vantle::ASObject* m_class = nullptr;
    bool m_bound = false;
    std::map<std::string, vantle::ASValue> m_answers;
    std::vector<std::string> m_calls;
};

// A clip of a movie as a script value (the event dispatcher a script
// class's static method answers, say); undefined when there is none. A
// version-3 movie places its first frame's clips on its first step, which
// this takes when it has not been taken.
inline vantle::ASValue ClipValue(vantle::RenderFX& movie, const char* path)
{
    if (!movie.find(path).isValid())
        movie.update(0, 0);
    vantle::ASValue value;
    if (vantle::Character* clip = movie.find(path).getCharacter())
        value.setObject(clip);
    return value;
}

// A held version-3 movie whose script classes answer their static methods
// as the test says (see ScriptClassAnswers), by class name.
class ScriptMenuMovie
{
public:
    explicit ScriptMenuMovie(const std::vector<ScriptClassSpec>& classes)
        : m_movie(MenuTestMovieSpec{{}, {}, {}, true}, classes)
    {
        for (const ScriptClassSpec& spec : classes)
            m_classes[spec.name] = std::make_unique<ScriptClassAnswers>(m_movie.fx, spec);
    }
    void HandTo(MenuManager& menus, std::int32_t key) { m_movie.HandTo(menus, key); }
    ScriptClassAnswers& Class(const std::string& name) { return *m_classes.at(name); }
    vantle::RenderFX& Fx() { return m_movie.fx; }

private:
    HeldMenuMovie m_movie;
    std::map<std::string, std::unique_ptr<ScriptClassAnswers>> m_classes;
};

// The transition a state clip of a test movie plays or stopped in: the
// last of "show", "hide", "focus_in" and "focus_out" at or before its frame;
// "" for a missing clip.
inline std::string TransitionOf(const vantle::CharacterHandle& clip)
{
    std::string segment;
    for (const char* label : {"show", "hide", "focus_in", "focus_out"})
        if (clip.isValid() && clip.getLabelFrame(label) <= clip.getCurrentFrame())
            segment = label;
    return segment;
}

// A built movie with a menu stack of its own, held on a player as
// HeldMenuMovie is and handed to a menu host under a key as a loaded menu
// movie is; the states a test adds to the key are the host's. The key
// leaves the host's map, with its states, when this goes (the states before
// the movie whose clips they hold).
class HostedMenuMovie
{
public:
    HostedMenuMovie(MenuManager& menus, std::int32_t key, const vantle_test::Bytes& movie) : m_menus(menus), m_key(key)
    {
        // A name of its own beside the other hosted movies' files.
        static int s_made = 0;
        const std::string name = "hosted_" + std::to_string(s_made++) + ".swf";
        m_player.Host().files[name] = movie;
        fx.load(name.c_str(), nullptr);
        MenuManager::Movie& entry = menus.m_movies[key];
        gametest::HandMovie(entry, fx);
        entry.menuMovie = &fx;
    }
    ~HostedMenuMovie() { m_menus.m_movies.erase(m_key); }
    HostedMenuMovie(const HostedMenuMovie&) = delete;
    HostedMenuMovie& operator=(const HostedMenuMovie&) = delete;

    std::int32_t Key() const { return m_key; }

protected:
    MenuManager& m_menus;
    std::int32_t m_key;

private:
    MemoryFilePlayer m_player;

public:
    vantle::MenuFX fx;
};

// A menu movie of state clips (BuildMenuTestMovie) hosted under a key, each
// of its "menu_" clips made a state of the host as a loaded movie's are (a
// MenuBase of the clip's name, added to the movie).
class HostedMenuStates : public HostedMenuMovie
{
public:
    HostedMenuStates(MenuManager& menus, std::int32_t key, const MenuTestMovieSpec& spec)
        : HostedMenuMovie(menus, key, BuildMenuTestMovie(spec))
    {
        for (const std::string& state : spec.states)
            menus.AddState(new MenuBase(state.c_str()), key);
    }

    // The state of that name the movie took, live or not; null when none.
    MenuBase* State(const std::string& name) const
    {
        const auto entry = m_menus.m_movies.find(m_key);
        if (entry == m_menus.m_movies.end())
            return nullptr;
        for (const std::unique_ptr<MenuBase>& state : entry->second.states)
            if (name == state->GetName())
                return state.get();
        return nullptr;
    }
    vantle::CharacterHandle Clip(const std::string& path) { return fx.find(path.c_str()); }
    bool Visible(const std::string& path) { return Clip(path).isVisible(); }
    std::string Segment(const std::string& path) { return TransitionOf(Clip(path)); }
    // Whether the clip's timeline runs: it moves on in a frame step.
    bool Plays(const std::string& path)
    {
        const std::int32_t before = Clip(path).getCurrentFrame();
        fx.update(33, 0);
        return Clip(path).getCurrentFrame() != before;
    }
};

// A state on the stack of a movie of the menu host, so that a test sees
// whether a pop reached that movie: a state of a movie of its own under an
// idle key by default (only popping every movie, idle ones too, reaches
// it), or the state "menu_witness" of a movie the test names, which must
// have a clip of that name. Made and forgotten with the log cleared.
class StackWitness
{
public:
    static constexpr std::int32_t kIdleMovie = 9999;
    static constexpr const char* kName = "menu_witness";
    explicit StackWitness(MenuManager* menus, std::int32_t key = kIdleMovie) : m_menus(menus), m_key(key)
    {
        if (key == kIdleMovie) {
            m_own = std::make_unique<HostedMenuStates>(*menus, key, MenuTestMovieSpec{{kName}, {}, {}});
            m_state = m_own->State(kName);
            m_menus->m_movies[key].active = false;
        } else {
            m_state = m_menus->FindState(kName, key);
            if (m_state == nullptr) {
                m_state = new MenuBase(kName);
                m_menus->AddState(m_state, key);
            }
        }
        Push();
    }
    ~StackWitness()
    {
        // Off the stack it went on, wherever later pushes left it.
        if (MenuManager::Movie* movie = m_menus->GetMovie(m_key))
            if (movie->menuMovie != nullptr)
                while (movie->menuMovie->isInStack(m_state))
                    movie->menuMovie->popMenu();
        m_own.reset();
        CaseStart::Run();
    }
    StackWitness(const StackWitness&) = delete;
    StackWitness& operator=(const StackWitness&) = delete;

    // On the stack again (after a pop), the log cleared.
    void Push()
    {
        m_menus->PushState(m_state, m_key, false);
        CaseStart::Run();
    }
    bool Popped() const { return !m_menus->IsStateOnStack(m_state); }

private:
    MenuManager* m_menus;
    std::int32_t m_key;
    std::unique_ptr<HostedMenuStates> m_own;
    MenuBase* m_state = nullptr;
};

// A movie of the menu host under an idle key of its own, made inactive so
// that it fades out: the milliseconds of menu updates that reached the host
// since it was made are what its fade lost. Forgotten with its key.
class MenuUpdateWitness
{
public:
    static constexpr std::int32_t kIdleMovie = 9997;
    static constexpr std::int32_t kFadeMs = 2000;
    explicit MenuUpdateWitness(MenuManager* menus) : m_menus(menus)
    {
        m_menus->m_movies[kIdleMovie];
        m_menus->SetMovieActive(kIdleMovie, false);
    }
    ~MenuUpdateWitness() { m_menus->m_movies.erase(kIdleMovie); }
    MenuUpdateWitness(const MenuUpdateWitness&) = delete;
    MenuUpdateWitness& operator=(const MenuUpdateWitness&) = delete;

    // -1 once the key is gone (a load that unloaded the others).
    std::int32_t Elapsed() const
    {
        const MenuManager::Movie* movie = m_menus->GetMovie(kIdleMovie);
        return movie == nullptr ? -1 : kFadeMs - movie->fadeDelay;
    }
    // Made to fade from the start again.
    void Restart() { m_menus->SetMovieActive(kIdleMovie, false); }

private:
    MenuManager* m_menus;
};

// Menu clips, hidden until a push shows them, in a held movie handed to the
// menu host under a key (an idle key of its own by default, so that a push
// by name alone finds them there): which of them a caller pushed. Made
// after the caller's movies are loaded (a load that unloads the others
// takes this one too), and before any other player is started.
class MenuPushWitness
{
public:
    static constexpr std::int32_t kOwnMovie = 9998;
    MenuPushWitness(MenuManager* menus, const std::vector<std::string>& names, std::int32_t key = kOwnMovie)
        : m_menus(menus), m_key(key), m_names(names), m_movie(MenuTestMovieSpec{{}, names, {}})
    {
        m_keyWasLoaded = m_menus->m_movies.count(m_key) != 0;
        m_movie.HandTo(*m_menus, m_key);
        Reset();
    }
    ~MenuPushWitness()
    {
        Reset();
        // The movie goes with the player it was started on; a key the
        // caller loaded stays, without it.
        const auto entry = m_menus->m_movies.find(m_key);
        if (entry != m_menus->m_movies.end() && m_keyWasLoaded)
            gametest::TakeBackMovie(entry->second);
        else if (entry != m_menus->m_movies.end())
            m_menus->m_movies.erase(entry);
    }
    MenuPushWitness(const MenuPushWitness&) = delete;
    MenuPushWitness& operator=(const MenuPushWitness&) = delete;

    // The menus shown, in the order they were named.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        for (const std::string& name : m_names)
            if (m_movie.fx.find(name.c_str()).isVisible())
                shown.push_back(name);
        return shown;
    }
    bool Shown(const std::string& name) { return m_movie.fx.find(name.c_str()).isVisible(); }
    // Whether a push showed the menu since the last reset, even if a pop has
    // hidden it again since: a shown menu is made opaque, and a pop leaves
    // its opacity.
    bool Pushed(const std::string& name) { return m_movie.fx.find(name.c_str()).getAlpha() > 0.5f; }
    // Every menu closed again and transparent, as if the player had left it.
    void Reset()
    {
        for (const std::string& name : m_names) {
            vantle::CharacterHandle clip = m_movie.fx.find(name.c_str());
            clip.setVisible(false);
            clip.setAlpha(0.0f);
        }
        auto& pushed = m_menus->m_pushedMenus;
        pushed.erase(std::remove_if(pushed.begin(), pushed.end(),
                                    [this](const auto& menu) { return menu.first == m_key; }),
                     pushed.end());
    }

private:
    MenuManager* m_menus;
    std::int32_t m_key;
    std::vector<std::string> m_names;
    bool m_keyWasLoaded = false;
    HeldMenuMovie m_movie;
};

// Every event of the given types that reaches a movie's stage, in order:
// its type and its members of the given names, each as text ("true",
// "false", a whole number without decimals, a string as it is, an object
// as "{name=value,...}" of the same names).
class AnswerRecorder
{
public:
    struct Answer
    {
        std::string type;
        std::map<std::string, std::string> members;
    };

    AnswerRecorder(vantle::RenderFX* movie, const std::vector<std::string>& types,
                   std::vector<std::string> members = {"data", "success", "errorID", "errorMSG", "menu"})
        : m_members(std::move(members))
    {
        vantle::CharacterHandle stage = movie ? movie->getStageHandle() : vantle::CharacterHandle();
        for (const std::string& type : types)
            stage.addEventListener(vantle::String(type.c_str()), &AnswerRecorder::Heard, this, false, 0);
    }

    const std::vector<Answer>& Answers() const { return m_answers; }
    // The answers as "TYPE name=value ...", members in name order.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const Answer& answer : m_answers) {
            std::string line = answer.type;
            for (const auto& [name, value] : answer.members)
                line += " " + name + "=" + value;
            lines.push_back(line);
        }
        return lines;
    }
    void Clear() { m_answers.clear(); }

private:
    static void Heard(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<AnswerRecorder*>(state.userData);
        Answer answer;
        answer.type = state.type.c_str();
        if (vantle::ASObject* event = state.event.toObject())
            self->Read(event, answer.members, 0);
        self->m_answers.push_back(answer);
    }
    void Read(vantle::ASObject* object, std::map<std::string, std::string>& into, int level) const
    {
        for (const std::string& name : m_members) {
            vantle::ASValue value;
            if (object->getMember(vantle::String(name.c_str()), &value) && !value.isUndefined())
                into[name] = Text(value, level);
        }
    }
    std::string Text(const vantle::ASValue& value, int level) const
    {
        if (value.isBool())
            return value.toBool() ? "true" : "false";
        if (value.isNumber()) {
            const double number = value.toNumber();
            return number == std::floor(number) ? std::to_string(static_cast<long long>(number))
                                                : std::to_string(number);
        }
        if (value.isObject() && level == 0) {
            std::map<std::string, std::string> members;
            Read(value.toObject(), members, level + 1);
            std::string text = "{";
            for (const auto& [name, member] : members)
                text += (text.size() > 1 ? "," : "") + name + "=" + member;
            return text + "}";
        }
        return value.toString().c_str();
    }

    std::vector<std::string> m_members;
    std::vector<Answer> m_answers;
};

// Script methods of a test movie's clips that the game calls, installed on
// a clip as host natives: each call is kept in order as "name(arg, ...)",
// numbers as %g, flags as true and false, texts quoted, anything else as
// "undefined". One recorder lives at a time.
class ClipCallRecorder
{
public:
    ClipCallRecorder() { s_current = this; }
    ~ClipCallRecorder() { s_current = nullptr; }
    ClipCallRecorder(const ClipCallRecorder&) = delete;
    ClipCallRecorder& operator=(const ClipCallRecorder&) = delete;

    // False when the clip is not there.
    bool Install(vantle::CharacterHandle clip, const std::vector<std::string>& methods)
    {
        if (!clip.isValid())
            return false;
        for (const std::string& method : methods) {
            vantle::ASValue native;
            native.setCppFunction(&Called);
            clip.setMember(vantle::String(method.c_str()), native);
        }
        return true;
    }
    const std::vector<std::string>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    static void Called(const vantle::FunctionCall& fn)
    {
        if (s_current == nullptr)
            return;
        std::string line = std::string(fn.name != nullptr ? fn.name : "?") + "(";
        for (std::int32_t i = 0; i < fn.nargs; ++i) {
            const vantle::ASValue& argument = fn.arg(i);
            if (i > 0)
                line += ", ";
            if (argument.isNumber()) {
                char number[32];
                std::snprintf(number, sizeof number, "%g", argument.toNumber());
                line += number;
            } else if (argument.isBool()) {
                line += argument.toBool() ? "true" : "false";
            } else if (argument.isString()) {
                line += std::string("\"") + argument.toString().c_str() + "\"";
            } else {
                line += "undefined";
            }
        }
        s_current->m_calls.push_back(line + ")");
    }

    static inline ClipCallRecorder* s_current = nullptr;
    std::vector<std::string> m_calls;
};

// The objectives state's label family in a test movie: the clips
// "menu_objectives.labels<i>" (i from 1 to count), each with a child "Obj"
// whose timeline has the labels "incomplete" and "complete".
inline void AddObjectiveLabelClips(MenuTestMovieSpec& spec, std::int32_t count)
{
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string obj = "menu_objectives.labels" + std::to_string(i) + ".Obj";
        spec.clips.push_back(obj);
        spec.labels[obj] = {"incomplete", "complete"};
    }
}

// The label a clip's timeline stands at, of those given ("" none).
inline std::string LabelAt(const vantle::CharacterHandle& clip, const std::vector<std::string>& labels)
{
    for (const std::string& label : labels)
        if (clip.isValid() && clip.getLabelFrame(label.c_str()) == clip.getCurrentFrame())
            return label;
    return "";
}

// Labels 1 to count of the family: "+" shown or "-" hidden, then the label
// its "Obj" child stands at ("?" for a missing clip); and the family set
// up shown, each child stopped at "complete".
inline std::vector<std::string> ObjectiveLabelStates(vantle::RenderFX& movie, std::int32_t count)
{
    std::vector<std::string> states;
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string label = "menu_objectives.labels" + std::to_string(i);
        const vantle::CharacterHandle clip = movie.find(label.c_str());
        const vantle::CharacterHandle obj = movie.find((label + ".Obj").c_str());
        states.push_back(std::string(clip.isVisible() ? "+" : "-") +
                         (obj.isValid() ? LabelAt(obj, {"incomplete", "complete"}) : "?"));
    }
    return states;
}

inline void ShowObjectiveLabels(vantle::RenderFX& movie, std::int32_t count)
{
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string label = "menu_objectives.labels" + std::to_string(i);
        movie.find(label.c_str()).setVisible(true);
        movie.find((label + ".Obj").c_str()).gotoAndStop("complete");
    }
}

} // namespace gametest
