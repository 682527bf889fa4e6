// How the handlers read a movie's request and answer it: request fields by
// the script's conversions, answer lists made in the asking movie's player
// and alive only where the movie's listener keeps them, answers nobody
// listens for, pushes to the current movie, and the store lists' small-text
// wrapper of descriptions.

#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/MenuManager.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace answer_conventions_test {

using gametest::NewObject;
using gametest::Number;
using gametest::Raise;
using gametest::Text;

// Drives menu movies through native code and compares what their stage listeners hear. For
// requests, a test raises an event on a movie and a listener reads the field back through
// EventRequest. For answers, it fills an EventAnswer bound to a movie and ends it with Succeed or
// Fail, which raises the named event with its data and success members. A listener has to be
// registered before the event is raised. The movie tests share one MenuManager holding two loaded
// movies; the small-text test at the end needs just a GameSettings.
constexpr std::int32_t kMovie = 3;

vantle::ASValue Flag(bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    return value;
}

// A second movie, so that the push test can tell the movie that was meant from one that is merely
// loaded.
constexpr std::int32_t kOther = 4;

struct AnswerConventionsTest : testing::Test
{
    // Declared before menus: members are built in this order and destroyed in reverse, so the
    // movie files are there before the manager loads them and outlast it.
    gametest::MenuTestFiles files{{{kMovie, gametest::BuildComponentMovie({})},
                                   {kOther, gametest::BuildComponentMovie({})}}};
    MenuManager menus{nullptr, true};

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the bodies can use both movies
        // without checking again.
        ASSERT_TRUE(files.Loaded());
        menus.LoadMovie(kMovie, false, true, true, true);
        menus.LoadMovie(kOther, false, true, true, true);
        ASSERT_NE(nullptr, Movie(kMovie).getRoot());
    }
    // Neither lookup is checked for null, so the key has to be one that SetUp loaded.
    vantle::RenderFX& Movie(std::int32_t key) { return *menus.GetMovie(key)->Player(); }
    // The user pointer comes back to the listener as state.userData. It is a raw pointer, so what
    // it points to must stay alive as long as an event of this type can still be raised.
    void Listen(std::int32_t key, const char* type, vantle::NativeEventHandler listener, void* user)
    {
        Movie(key).getStageHandle().addEventListener(vantle::String(type), listener, user, false, 0);
    }
};

// What a handler reads of one request field, by each conversion.
struct ReadField
{
    // No case expects -7 or "unread", so a handler that did not run shows up as a mismatch. The
    // flag starts as true to do the same for the cases that expect false.
    std::int32_t integer = -7;
    double number = -7;
    bool flag = true;
    std::string text = "unread";

    static void Handle(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<ReadField*>(state.userData);
        // All four conversions read the same field of the same request, so one raised event covers
        // a whole row of the case table.
        self->integer = EventRequest::Int(state, "field");
        self->number = EventRequest::Number(state, "field");
        self->flag = EventRequest::Bool(state, "field");
        self->text = EventRequest::Text(state, "field");
    }
};

TEST_F(AnswerConventionsTest, RequestFieldsReadByTheScriptsConversions)
{
    ReadField read;
    Listen(kMovie, "TEST_REQUEST", &ReadField::Handle, &read);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        bool withData;
        vantle::ASValue field; // undefined: the request lacks the field
        std::int32_t integer;
        double number; // NaN: NaN
        bool flag;
        const char* text;
    };
    // Integers are cut toward zero (12.75 gives 12, -12.75 gives -12, not -13), held at the 32-bit
    // limit (1e12 gives 2147483647), and 0 for NaN. As a flag, a text is true when it is not
    // empty, and NaN is true as well. A value that is not a text reads as an empty text; it is not
    // formatted into digits.
    const Case cases[] = {
        {"no data", false, {}, 0, nan, false, ""},
        {"no field", true, {}, 0, nan, false, ""},
        {"a number text", true, Text("12"), 12, 12, true, "12"},
        {"a word", true, Text("twelve"), 0, nan, true, "twelve"},
        {"an empty text", true, Text(""), 0, nan, false, ""},
        {"a number for a text", true, Number(12.75), 12, 12.75, true, ""},
        {"a negative fraction", true, Number(-12.75), -12, -12.75, true, ""},
        {"NaN", true, Number(nan), 0, nan, true, ""},
        {"past 32 bits", true, Number(1e12), std::numeric_limits<std::int32_t>::max(), 1e12, true, ""},
        {"a flag", true, Flag(true), 1, 1, true, ""},
    };
    for (const Case& c : cases) {
        // Puts the starting values back, so that a result left from the previous case cannot pass
        // for this one.
        read = ReadField();
        // Three shapes of request: no data at all, data that holds just an unrelated member, and
        // data that holds the field.
        if (!c.withData)
            Raise(Movie(kMovie), "TEST_REQUEST");
        else if (c.field.isUndefined())
            Raise(Movie(kMovie), "TEST_REQUEST", NewObject(Movie(kMovie), {{"other", Number(5)}}));
        else
            Raise(Movie(kMovie), "TEST_REQUEST", NewObject(Movie(kMovie), {{"field", c.field}}));
        EXPECT_EQ(c.integer, read.integer) << c.what;
        // NaN is unequal to itself, so an equality check would fail even on the right result.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(read.number)) << c.what;
        else
            EXPECT_EQ(c.number, read.number) << c.what;
        EXPECT_EQ(c.flag, read.flag) << c.what;
        EXPECT_EQ(c.text, read.text) << c.what;
    }
    // A request whose data is no object has no fields.
    read = ReadField();
    Raise(Movie(kMovie), "TEST_REQUEST", Number(3));
    EXPECT_EQ(0, read.integer);
    EXPECT_EQ("", read.text);
}

// A list answer as the movie's listener sees it: the element names in order
// and "success", and the list kept by the listener when it asks to.
struct SoundsListener
{
    bool keep = false;
    std::vector<std::vector<std::string>> heard;
    // Grows together with heard: the same index in both belongs to the same answer.
    std::vector<bool> success;

    static void Heard(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<SoundsListener*>(state.userData);
        vantle::ASObject* event = state.event.toObject();
        ASSERT_NE(nullptr, event);
        vantle::ASValue data;
        vantle::ASValue ok;
        event->getMember(vantle::String("data"), &data);
        event->getMember(vantle::String("success"), &ok);
        std::vector<std::string> names;
        vantle::ASObject* object = data.toObject();
        // The class is tested before the cast, since static_cast would accept an object of another
        // class unchecked.
        if (object != nullptr && object->is(vantle::CLASS_ARRAY)) {
            auto* list = static_cast<vantle::ASArray*>(object);
            for (std::int32_t i = 0; i < list->size(); ++i) {
                vantle::ASValue element;
                list->getAt(i, &element);
                vantle::ASValue name;
                // An element that is no object still adds an entry below, so the count and the
                // positions stay those of the list.
                if (element.toObject() != nullptr)
                    element.toObject()->getMember(vantle::String("name"), &name);
                names.emplace_back(name.toCStr());
            }
        } else {
            // A marker that keeps a missing list apart from an empty one, which is recorded as no
            // names at all.
            names.emplace_back("(no list)");
        }
        self->heard.push_back(names);
        // Just a real boolean true counts as success; a number 1 would be recorded as false.
        self->success.push_back(ok.isBool() && ok.toBool());
        // Kept as a movie's script keeps it: in a member it can reach.
        if (self->keep)
            state.fx->getPlayer()->getGlobal()->setMember(vantle::String("kept"), data);
    }
};

TEST_F(AnswerConventionsTest, ListAnswersLiveOnlyWhereTheListenerKeepsThem)
{
    SoundsListener listener;
    Listen(kMovie, "SIGNATURE_SOUNDS_READY", &SoundsListener::Heard, &listener);
    // Sends one answer and hands out weak pointers to its list and first element. The EventAnswer
    // and the values made here are gone when the lambda returns, so afterwards the weak pointers
    // tell whether something else keeps the objects alive.
    const auto answer = [this](const std::vector<std::string>& names, vantle::weak_ptr<vantle::ASObject>* list,
                               vantle::weak_ptr<vantle::ASObject>* first) {
        EventAnswer sounds(&Movie(kMovie));
        *first = vantle::weak_ptr<vantle::ASObject>();
        vantle::ASArray* array = sounds.List();
        ASSERT_NE(nullptr, array);
        // The list has to belong to the player of the movie it is sent to, because that player's
        // collector decides how long it lives.
        EXPECT_EQ(Movie(kMovie).getPlayer(), array->getPlayer());
        *list = vantle::weak_ptr<vantle::ASObject>(array);
        for (const std::string& name : names) {
            vantle::ASObject* element = sounds.NewObject();
            ASSERT_NE(nullptr, element);
            element->setMember(vantle::String("name"), Text(name.c_str()));
            vantle::ASValue value;
            value.setObject(element);
            array->pushBack(value);
            // One element is enough to follow: it shows whether the contents live and die with the
            // list.
            if (first->get() == nullptr)
                *first = vantle::weak_ptr<vantle::ASObject>(element);
        }
        sounds.Succeed("SIGNATURE_SOUNDS_READY");
    };

    // The movie's collector runs at every frame from here on.
    Movie(kMovie).getRoot()->setCollectorSchedule(1000, 1, 0);
    // Steps the movies so that the collector scheduled above gets to run; the weak pointers mean
    // something only after this.
    const auto collect = [this] {
        menus.Update(40);
        menus.Update(40);
    };
    vantle::weak_ptr<vantle::ASObject> list;
    vantle::weak_ptr<vantle::ASObject> first;
    answer({"boom", "click"}, &list, &first);
    collect();
    EXPECT_EQ(nullptr, list.get()) << "the listener kept nothing: the answer is gone";
    EXPECT_EQ(nullptr, first.get());

    listener.keep = true;
    answer({"bell"}, &list, &first);
    collect();
    EXPECT_NE(nullptr, list.get()) << "kept by the movie";
    EXPECT_NE(nullptr, first.get()) << "with its elements";
    // Overwriting the member drops the reference the listener stored, so the next collection takes
    // the list and its element.
    Movie(kMovie).getPlayer()->getGlobal()->setMember(vantle::String("kept"), vantle::ASValue());
    collect();
    EXPECT_EQ(nullptr, list.get());
    EXPECT_EQ(nullptr, first.get());

    listener.keep = false;
    answer({}, &list, &first);
    // Stops the test before the indexing below if an answer went unheard or was heard twice.
    ASSERT_EQ(3u, listener.heard.size());
    EXPECT_EQ((std::vector<std::string>{"boom", "click"}), listener.heard[0]);
    EXPECT_EQ((std::vector<std::string>{"bell"}), listener.heard[1]);
    EXPECT_TRUE(listener.heard[2].empty()) << "an empty list is still an answer";
    EXPECT_EQ((std::vector<bool>{true, true, true}), listener.success);
}

// What a listener the movie's script registered on its stage found on the
// answer's event: the event is its argument, the answer its members.
struct ScriptListener
{
    // Static because the function is registered without a user pointer and has no other place to
    // write to. It outlives a test, so the test clears it first.
    static std::vector<std::string> heard;
    static void Listen(const vantle::FunctionCall& fn)
    {
        vantle::ASObject* event = fn.arg(0).toObject();
        if (event == nullptr) {
            heard.emplace_back("(no event)");
            return;
        }
        vantle::ASValue data;
        vantle::ASValue success;
        event->getMember(vantle::String("data"), &data);
        event->getMember(vantle::String("success"), &success);
        vantle::ASObject* list = data.toObject();
        // Null is tested first, so an answer without a list is reported as "no list" and not
        // dereferenced.
        const bool isList = list != nullptr && list->is(vantle::CLASS_ARRAY);
        heard.push_back(std::string(isList ? "list of " + std::to_string(static_cast<vantle::ASArray*>(list)->size())
                                           : "no list") +
                        (success.isBool() && success.toBool() ? ", success" : ", no success"));
    }
};
std::vector<std::string> ScriptListener::heard;

TEST_F(AnswerConventionsTest, TheMoviesOwnListenerReadsDataAndSuccess)
{
    ScriptListener::heard.clear();
    vantle::ASValue arguments[2];
    arguments[0].setString(vantle::String("SIGNATURE_SOUNDS_READY"));
    arguments[1].setCppFunction(&ScriptListener::Listen);
    // Registers by calling the stage's method by name with script values, the way a script would,
    // instead of through the native addEventListener the other tests use.
    Movie(kMovie).getStageHandle().invokeMethod(vantle::String("addEventListener"), arguments, 2);
    // Two elements, then none: the empty list must still arrive as a list, "list of 0", and not as
    // missing data. Each round makes its own EventAnswer.
    for (const std::size_t count : {std::size_t(2), std::size_t(0)}) {
        EventAnswer sounds(&Movie(kMovie));
        vantle::ASArray* list = sounds.List();
        ASSERT_NE(nullptr, list);
        for (std::size_t i = 0; i < count; ++i) {
            vantle::ASValue element;
            // The elements stay without members, since the listener reports just the list's size.
            element.setObject(sounds.NewObject());
            list->pushBack(element);
        }
        sounds.Succeed("SIGNATURE_SOUNDS_READY");
    }
    EXPECT_EQ((std::vector<std::string>{"list of 2, success", "list of 0, success"}), ScriptListener::heard);
}

TEST_F(AnswerConventionsTest, FailuresWithoutAnErrorCodeSayMinusOne)
{
    gametest::AnswerRecorder answers(&Movie(kMovie), {"LOGIN_READY"});
    EventAnswer answer(&Movie(kMovie));
    // The data is set before failing to show that a failed answer still carries it, next to the
    // error members.
    answer.SetData(Flag(false));
    answer.Fail("LOGIN_READY", "no account");
    EXPECT_EQ(std::vector<std::string>{"LOGIN_READY data=false errorID=-1 errorMSG=no account success=false"},
              answers.Lines());
}

// Nothing waits for a listener: an answer nobody listens for is dropped, and
// a listener added later, or the movie's next frames, hear nothing of it.
TEST_F(AnswerConventionsTest, AnAnswerNobodyListensForIsDropped)
{
    {
        // The inner block destroys the answer before the recorder is attached, so nothing the
        // recorder hears could come from an answer still in use.
        EventAnswer answer(&Movie(kMovie));
        answer.SetNumber("count", 1);
        answer.Succeed("NOBODY_LISTENS");
    }
    gametest::AnswerRecorder late(&Movie(kMovie), {"NOBODY_LISTENS"});
    menus.Update(33);
    menus.Update(33);
    EXPECT_TRUE(late.Lines().empty());
}

TEST_F(AnswerConventionsTest, PushesGoToTheCurrentMovieOrNowhere)
{
    gametest::AnswerRecorder first(&Movie(kMovie), {"PARTY_READY"});
    gametest::AnswerRecorder other(&Movie(kOther), {"PARTY_READY"});
    // Looks up the current movie at each call, so the same lambda serves with and without one.
    const auto push = [] {
        EventAnswer answer(EventAnswer::CurrentMovie());
        answer.SetNumber("size", 2);
        // With no current movie the answer has no data object, yet SetNumber and Succeed are still
        // called on it and must then do nothing.
        EXPECT_EQ(answer.Data() != nullptr, EventAnswer::CurrentMovie() != nullptr);
        answer.Succeed("PARTY_READY");
    };
    // Written directly to the member to get the state of no current movie while both movies stay
    // loaded and listening.
    menus.m_currentMovie = -1;
    ASSERT_EQ(nullptr, EventAnswer::CurrentMovie());
    push();
    EXPECT_TRUE(first.Lines().empty());
    EXPECT_TRUE(other.Lines().empty());

    menus.SetCurrentMovie(kOther);
    push();
    EXPECT_TRUE(first.Lines().empty());
    // The recorder's line shows the data object as {} although size was set, so this checks which
    // movie was reached and not the number.
    EXPECT_EQ(std::vector<std::string>{"PARTY_READY data={} success=true"}, other.Lines());
}

TEST(AnswerSmallText, JapaneseDescriptionsAreSmallerAndNeverCut)
{
    // SmallText is not handed these settings, yet its result follows their language, so the object
    // must be alive and its language set before each call.
    GameSettings settings;
    // Long enough that a length limit would show: the whole 600 characters must come back, wrapped
    // or not.
    const std::string longText(600, 'x');
    struct Case
    {
        std::uint32_t language;
        std::string text;
        std::string shown;
    };
    // Of these languages just Japanese gets the font tag. Korean, English and the not-chosen value
    // return the text unchanged.
    const Case cases[] = {
        {StringTable::LANG_JP, "Scope", "<font size='-1'>Scope</font>"},
        {StringTable::LANG_JP, longText, "<font size='-1'>" + longText + "</font>"},
        {StringTable::LANG_EN, "Scope", "Scope"},
        {StringTable::LANG_KO, longText, longText},
        {GameSettings::kLanguageNotChosen, "Scope", "Scope"},
    };
    for (const Case& c : cases) {
        settings.language = c.language;
        EXPECT_EQ(c.shown, EventAnswer::SmallText(c.text)) << c.language;
    }
}

} // namespace answer_conventions_test
