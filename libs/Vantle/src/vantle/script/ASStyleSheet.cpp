#include "vantle/script/ASStyleSheet.h"

#include "vantle/core/MemBuf.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/limits.h"
#include "vantle/io/File.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <cstring>

namespace vantle {

namespace {

bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What may stand just before a declaration's name. A carriage return is
// not among them: it stays in the name.
bool endsBeforeName(char c)
{
    return c == ' ' || c == '{' || c == ',' || c == '\t' || c == '\n' || c == ';';
}

ASStyleSheet* sheetOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_STYLE_SHEET) ? static_cast<ASStyleSheet*>(fn.thisPtr) : nullptr;
}

// The text of a string value; any other value is the empty text.
String styleSheetTextOf(const ASValue& value)
{
    return value.isString() ? value.toString() : String();
}

// The bytes of the file (up to its first zero byte) in text; false when
// it does not open inside the player's folder, is larger than a style sheet
// may be, or cannot be read whole.
bool readStyleFile(const char* name, String* text)
{
    if (!isContainedPath(name))
        return false;
    File file(name, "rb");
    if (file.error() != File::kNoError || !file.isOpen())
        return false;
    bool read = false;
    if (file.seek_to_end() == 0) {
        const int size = file.tell();
        if (size >= 0 && size <= limits::kStyleSheetBytes && file.seek(0) == 0) {
            MemBuf bytes;
            if (bytes.resize(size + 1)) {
                int done = 0;
                while (done < size) {
                    const int got = file.read(bytes.data() + done, size - done);
                    if (got <= 0)
                        break;
                    done += got;
                }
                if (done == size) {
                    bytes.data()[size] = 0;
                    *text = String(reinterpret_cast<const char*>(bytes.data()));
                    read = true;
                }
            }
        }
    }
    file.close();
    return read;
}

} // namespace

ASStyleSheet::ASStyleSheet(Player* player)
    : ASObject(player)
{
    ASValue constructor;
    constructor.setObject(new ASCppFunction(player, ASStyleSheet::ctor));
    setCtor(constructor);
}

ASStyleSheet::~ASStyleSheet() = default;

bool ASStyleSheet::is(int classId) const
{
    return classId == CLASS_STYLE_SHEET || ASObject::is(classId);
}

const char* ASStyleSheet::toString()
{
    return "[object StyleSheet]";
}

ASObject* ASStyleSheet::newOp(Player* player)
{
    return new ASStyleSheet(player);
}

void ASStyleSheet::init(const FunctionCall& fn)
{
    ASStyleSheet* sheet = sheetOf(fn);
    if (!sheet)
        return;
    static const BuiltinFunction kMethods[] = {{"load", load}, {"parseCSS", parseCSS}};
    sheet->builtinFunctions(kMethods);
}

void ASStyleSheet::ctor(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    SmartPtr<ASStyleSheet> sheet(new ASStyleSheet(player));
    ASValue self;
    self.setObject(sheet.get());
    FunctionCall call = fn;
    call.thisPtr = sheet.get();
    call.thisValue = &self;
    init(call);
    fn.result->setObject(sheet.get());
}

void ASStyleSheet::load(const FunctionCall& fn)
{
    fn.result->setBool(false);
    ASStyleSheet* sheet = sheetOf(fn);
    if (!sheet || fn.nargs != 1)
        return;
    // Held: the argument may be the only reference to the name's text.
    const String name = styleSheetTextOf(fn.arg(0));
    String text;
    if (!readStyleFile(name.c_str(), &text))
        return;
    parse(sheet, text.c_str());
    fn.result->setBool(true);
}

void ASStyleSheet::parseCSS(const FunctionCall& fn)
{
    ASStyleSheet* sheet = sheetOf(fn);
    if (sheet && fn.nargs == 1) {
        const String text = styleSheetTextOf(fn.arg(0));
        parse(sheet, text.c_str());
    }
    fn.result->setBool(true);
}

void ASStyleSheet::parse(ASStyleSheet* sheet, const char* text)
{
    sheet->m_styles.clear();
    const std::size_t n = std::strlen(text);
    std::size_t i = 0;
    while (i < n) {
        // Only class selectors start a rule; anything else is passed over a
        // byte at a time, so a '.' outside a class rule (in the body of an
        // element rule, say) starts one.
        if (text[i] != '.') {
            ++i;
            continue;
        }
        const char* open = std::strchr(text + i, '{');
        if (!open)
            return;
        const char* close = std::strchr(open + 1, '}');
        if (!close)
            return;
        const char* nameEnd = open;
        while (nameEnd > text + i + 1 && isLineSpace(nameEnd[-1]))
            --nameEnd;
        const StringI name(String::fromBytes(text + i + 1, nameEnd));
        PropertyTable declarations;
        parseDeclarations(declarations, String::fromBytes(open, close));
        // A later rule replaces the earlier one whole.
        sheet->m_styles.set(name, declarations);
        i = std::size_t(close - text) + 1;
    }
}

void ASStyleSheet::parseDeclarations(PropertyTable& table, const String& text)
{
    const char* start = text.c_str();
    const char* colon = std::strchr(start, ':');
    while (colon) {
        const char* nameEnd = colon;
        while (nameEnd > start && isLineSpace(nameEnd[-1]))
            --nameEnd;
        const char* nameStart = nameEnd;
        while (nameStart > start && !endsBeforeName(nameStart[-1]))
            --nameStart;
        const char* value = colon + 1;
        while (*value == ' ')
            ++value;
        const char* valueEnd = value;
        if (*value != ';') {
            valueEnd = std::strchr(value, ';');
            if (!valueEnd)
                valueEnd = value + std::strlen(value);
        }
        table.set(StringI(String::fromBytes(nameStart, nameEnd)), String::fromBytes(value, valueEnd));
        colon = std::strchr(valueEnd, ':');
    }
}

const PropertyTable* ASStyleSheet::findRule(const String& name) const
{
    auto it = m_styles.find(StringI(name));
    return it != m_styles.end() ? &it.value() : nullptr;
}

void parseStyleAttribute(PropertyTable& table, const String& text)
{
    ASStyleSheet::parseDeclarations(table, text);
}

} // namespace vantle
