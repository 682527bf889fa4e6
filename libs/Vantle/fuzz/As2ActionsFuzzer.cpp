// Version-2 actions from a movie: the input becomes the body of a DoAction
// tag, read through its loader with the tag's end, and its buffer runs on
// the root sprite of a test movie under a small run budget, twice (the
// second run meets the rewritten string pushes), and once more as a
// version-2 function over part of the buffer; the functions the runs
// defined on the root are called once each. The first byte chooses raw
// bytes (even) or a list of records built by the action assembler from the
// rest of the input (odd), so that deep actions are reached.
#include "../tests/support/ActionAssembler.h"
#include "../tests/support/RecordingCharacter.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/WithStackEntry.h"
#include "vantle/script/call_method.h"
#include "vantle/script/do_action.h"
#include "vantle/script/do_action_loader.h"
#include "vantle/vantle.h"

#include <cstdint>
#include <vector>

using vantle_test::ActionAssembler;
using vantle_test::PushItem;

namespace {

struct Input
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint16_t u16() { return std::uint16_t(byte() | (byte() << 8)); }
    std::string text()
    {
        std::string out;
        std::size_t length = byte() % 6;
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(char('a' + byte() % 4));
        return out;
    }
};

PushItem pushItem(Input& in)
{
    switch (in.byte() % 12) {
    case 0: return PushItem::string(in.text());
    case 1: return PushItem::floating(float(std::int8_t(in.byte())) / 4);
    case 2: return PushItem::null();
    case 3: return PushItem::undefined();
    case 4: return PushItem::registerNumber(in.byte() % 6);
    case 5: return PushItem::boolean(in.byte() & 1);
    case 6: return PushItem::number(double(std::int16_t(in.u16())) * 1.5);
    case 7: return PushItem::integer(std::int16_t(in.u16()));
    case 8: return PushItem::dictionary8(in.byte() % 8);
    case 9: return PushItem::dictionary16(in.u16() % 8);
    case 10: return PushItem::raw(10, {std::uint8_t(in.byte() % 4), 0, 'b', 0});
    default: return PushItem::raw(in.byte());
    }
}

ActionAssembler assembleBlock(Input& in, int depth);

// A function definition of either kind or a With block around records of
// the input, or a call sequence: arguments, count, name, call.
void assembleNested(Input& in, ActionAssembler& code, int depth)
{
    std::uint8_t kind = in.byte();
    if (kind & 0x80) {
        std::vector<PushItem> items;
        for (int n = kind % 3; n > 0; --n)
            items.push_back(pushItem(in));
        items.push_back(PushItem::integer(std::int32_t(kind % 3) - ((kind & 0x40) ? 2 : 0)));
        items.push_back(PushItem::string(in.text()));
        code.push(items);
        static const std::uint8_t calls[] = {0x3D, 0x52, 0x40, 0x53, 0x42, 0x43};
        code.op(calls[(kind >> 3) % 6]);
        return;
    }
    ActionAssembler body = depth < 3 ? assembleBlock(in, depth + 1) : ActionAssembler();
    std::vector<std::string> names;
    std::vector<ActionAssembler::Param> params;
    for (int n = in.byte() % 3; n > 0; --n) {
        names.push_back(in.text());
        params.push_back({std::uint8_t(in.byte() % 6), names.back()});
    }
    switch (kind % 3) {
    case 0: code.defineFunction(in.text(), names, body); break;
    case 1: code.defineFunction2(in.text(), in.byte() % 5, in.u16(), params, body); break;
    default: code.with(body); break;
    }
}

// Records chosen by the input: pushes, branches within the list, pools,
// payload actions with their operands, every code below 0x80, and nested
// definitions, With blocks and calls.
ActionAssembler assembleBlock(Input& in, int depth)
{
    ActionAssembler code;
    int labels = 0;
    std::int32_t cap = depth == 0 ? 4096 : 512;
    while (in.more() && code.position() < cap) {
        std::uint8_t choice = in.byte();
        // A nested block ends where its input says so.
        if (depth > 0 && choice == 0xFF)
            break;
        switch (choice % 11) {
        case 10:
            assembleNested(in, code, depth);
            break;
        case 0: case 1: {
            std::vector<PushItem> items;
            for (int n = in.byte() % 4 + 1; n > 0; --n)
                items.push_back(pushItem(in));
            code.push(items);
            break;
        }
        case 2:
            code.label("l" + std::to_string(labels++));
            break;
        case 3:
            if (labels > 0 || in.byte() & 1) {
                std::string target = "l" + std::to_string(in.byte() % (labels + 1));
                if (choice & 0x80)
                    code.branchIf(target);
                else
                    code.jump(target);
            } else {
                code.jumpBy(std::int16_t(in.u16()));
            }
            break;
        case 4: {
            std::vector<std::string> strings;
            for (int n = in.byte() % 4; n > 0; --n)
                strings.push_back(in.text());
            code.constantPool(strings);
            break;
        }
        case 5:
            code.storeRegister(in.byte() % 6);
            break;
        case 6:
            switch (in.byte() % 6) {
            case 0: code.gotoFrame(in.u16()); break;
            case 1: code.gotoFrame2(in.byte() & 1); break;
            case 2: code.goToLabel(in.text()); break;
            case 3: code.setTarget(in.text()); break;
            case 4: code.getUrl(in.byte() & 1 ? "FSCommand:" + in.text() : in.text(), in.text()); break;
            default: code.getUrl2(); break;
            }
            break;
        case 7: {
            std::uint8_t op = in.byte();
            std::vector<std::uint8_t> payload;
            for (int n = in.byte() % 4; n > 0; --n)
                payload.push_back(in.byte());
            code.op(op | 0x80, payload);
            break;
        }
        default:
            code.op(std::uint8_t(in.byte() & 0x7F) | 1);
            break;
        }
    }
    return code;
}

std::vector<std::uint8_t> assemble(Input& in)
{
    return assembleBlock(in, 0).end().bytes();
}

// A tag header of the long form, then the body.
std::vector<std::uint8_t> doActionTag(const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> tag = {std::uint8_t((12 << 6) | 0x3F), std::uint8_t(12 >> 2)};
    std::uint32_t length = std::uint32_t(body.size());
    for (int i = 0; i < 4; ++i)
        tag.push_back(std::uint8_t(length >> (8 * i)));
    tag.insert(tag.end(), body.begin(), body.end());
    // Bytes after the tag that a reader must not take as actions.
    tag.insert(tag.end(), {0x96, 2, 0, 5, 1, 0});
    return tag;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        vantle::RunBudget::setLimit(10000);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    Input in{data + 1, size - 1};
    std::vector<std::uint8_t> body =
        data[0] & 1 ? assemble(in) : std::vector<std::uint8_t>(data + 1, data + size);
    std::vector<std::uint8_t> bytes = doActionTag(body);

    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    {
        vantle::File file(bytes.data(), int(bytes.size()));
        vantle::Stream stream(&file, (data[0] & 2) != 0);
        vantle::SmartPtr<vantle_test::RecordingMovieDefinition> definition(
            new vantle_test::RecordingMovieDefinition(player));
        if (stream.openTag() == 12)
            vantle::do_action_loader(&stream, 12, definition);
        vantle::SmartPtr<vantle_test::RecordingCharacter> root(new vantle_test::RecordingCharacter(player));
        vantle::SmartPtr<vantle_test::RecordingCharacter> child(
            new vantle_test::RecordingCharacter(player, root.get()));
        vantle::ASValue childValue;
        childValue.setObject(child.get());
        root->setMember(vantle::String("a"), childValue);
        root->labels = {"a", "b"};
        root->rootMovie = root.get();
        vantle::ASEnvironment env(player);
        env.setTarget(root.get());
        for (vantle::ExecuteTag* tag : definition->tags) {
            const vantle::ActionBuffer& buffer = static_cast<vantle::do_action*>(tag)->getBuffer();
            vantle::ActionBuffer copy(buffer);
            copy.execute(&env);
            buffer.execute(&env);
            env.localRegisters().resize(3);
            vantle::ASValue result;
            std::int32_t start = data[0] >> 2;
            buffer.execute(&env, start, buffer.getLength() - start, &result, {}, true);
        }
        env.setStackSize(0);
        // Functions defined on the root: each called once with two arguments.
        vantle::array<vantle::ASValue> keys;
        root->enumerateKeys(keys);
        for (const vantle::ASValue& key : keys) {
            vantle::ASValue member;
            if (!root->getMember(-1, key.toString(), &member) || !member.isFunction())
                continue;
            env.push(childValue);
            env.push(key);
            vantle::ASValue self;
            self.setObject(root.get());
            vantle::call_method(member, &env, self, 2, env.getTopIndex(), key.toString().c_str());
            env.setStackSize(0);
        }
    }
    player->collectAll();
    return 0;
}
