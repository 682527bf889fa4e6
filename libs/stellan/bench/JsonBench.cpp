// Reading an attribute object of 200 members (about 20 KB) into an attribute
// list, beside a plain JsonCpp parse copying each member's text into a map.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "webmoor/CustomAttributeList.h"

namespace {

const std::string& AttributeText()
{
    static const std::string text = [] {
        std::string t = "{";
        for (int i = 0; i < 200; ++i) {
            if (i)
                t += ",";
            t += "\"attribute_" + std::to_string(i) + "\":";
            switch (i % 4) {
            case 0: t += "\"a text value of some length, number " + std::to_string(i) + " of the set\""; break;
            case 1: t += std::to_string(i * 12345); break;
            case 2: t += std::to_string(i) + ".25"; break;
            default: t += "{\"nested\":[1,2,3],\"flag\":true,\"name\":\"n" + std::to_string(i) + "\"}"; break;
            }
        }
        return t + "}";
    }();
    return text;
}

void BM_ParseJsonFromJson(benchmark::State& state)
{
    state.SetLabel("peer=BM_JsonCppParseToMap");
    for (auto _ : state) {
        webmoor::Json::Value value;
        webmoor::ParseJson(AttributeText(), value);
        webmoor::CustomAttributeList list;
        webmoor::FromJson(value, list);
        benchmark::DoNotOptimize(list.Size());
    }
}
BENCHMARK(BM_ParseJsonFromJson);

void BM_JsonCppParseToMap(benchmark::State& state)
{
    for (auto _ : state) {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value value;
        const std::string& text = AttributeText();
        reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
        std::map<std::string, std::string> map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map[it.name()] = it->isString() ? it->asString() : it->toStyledString();
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_JsonCppParseToMap);

} // namespace
