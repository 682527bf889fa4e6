// Script texts are outside data: every line but the last is a text that goes
// through the number and text conversions, loose equality against a fixed set
// of values and the string setters and copies; the last line is a target path
// resolved over a small object graph in which a member points back at its
// owner.
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/vantle.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vantle;

namespace {

ASValue objectValue(ASObject* object)
{
    ASValue v;
    v.setObject(object);
    return v;
}

void checkText(const std::string& text, const std::vector<ASValue>& fixed)
{
    ASValue value(text.c_str());
    double number = value.toNumber();
    String buffer;
    const String& same = value.convertToString(buffer);
    if (std::string(same.c_str()) != text.substr(0, text.find('\0')))
        std::abort();
    ASValue asNumber;
    asNumber.setNumber(number);
    asNumber.convertToString(buffer);
    asNumber.toInt();
    if (!value.equals(value))
        std::abort();
    for (const ASValue& other : fixed) {
        value.equals(other);
        other.equals(value);
        asNumber.equals(other);
    }
    // Copies of owned and permanent strings keep the text.
    ASValue copy(value);
    copy.setString(copy.toString());
    copy.setString(text.c_str());
    if (copy.toString() != value.toString())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;

    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(char(data[i]));
    }
    std::string path = lines.back();
    lines.pop_back();

    SmartPtr<Player> player(new Player());
    SmartPtr<Root> root(new Root(player, nullptr));
    SmartPtr<Character> movie(new Character(player));
    root->setRootMovie(movie);
    player->setRoot(root);
    SmartPtr<ASObject> a(new ASObject(player));
    SmartPtr<ASObject> b(new ASObject(player));
    movie->setMember(String("a"), objectValue(a));
    a->setMember(String("b"), objectValue(b));
    a->setMember(String("self"), objectValue(a));
    a->setMember(String("n"), ASValue(1));
    b->setMember(String("owner"), objectValue(a));
    b->setMember(String("movie"), objectValue(movie));
    b->setMember(String("a.b"), objectValue(b));

    ASValue nullValue;
    nullValue.setObject(nullptr);
    ASValue yes;
    yes.setBool(true);
    ASValue nan;
    nan.setNumber(std::nan(""));
    const std::vector<ASValue> fixed = {ASValue(), nullValue, yes, ASValue(0), ASValue(1), nan, ASValue("1"),
        ASValue(""), ASValue("a"), objectValue(a)};
    for (const std::string& text : lines)
        checkText(text, fixed);

    // A path can only reach the objects of this small world, the root movie
    // and the player's global and stage objects (by their special names).
    ASObject* found = a->findTarget(path.c_str());
    if (found && found != a.get() && found != b.get() && found != movie.get() && found != player->getGlobal() &&
        found != player->getStageObject())
        std::abort();
    ASValue pathValue(path.c_str());
    movie->findTarget(pathValue);
    return 0;
}
