// The JSON report against the table of keys in docs/camtool-json.md: the same
// keys in the same order, each of the documented type, all in snake_case.
#include <fstream>

#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

using Json = nlohmann::ordered_json;

struct KeyDoc {
    std::string key;
    std::string type;
};

bool operator==(const KeyDoc &a, const KeyDoc &b)
{
    return a.key == b.key && a.type == b.type;
}

void PrintTo(const KeyDoc &doc, std::ostream *os)
{
    *os << doc.key << " (" << doc.type << ")";
}

// The rows "| `key` | type | meaning |" of the table.
std::vector<KeyDoc> DocumentedKeys()
{
    std::vector<KeyDoc> keys;
    std::ifstream in(kJsonKeysDoc);
    for (std::string line; std::getline(in, line);) {
        const size_t close = line.find("` | ", 3);
        const size_t typeEnd = line.find(" |", close + 4);
        if (line.rfind("| `", 0) == 0 && close != std::string::npos && typeEnd != std::string::npos) {
            keys.push_back({line.substr(3, close - 3), line.substr(close + 4, typeEnd - close - 4)});
        }
    }
    return keys;
}

bool IsSnakeCase(const std::string &key)
{
    bool wordStart = true;
    for (char c : key) {
        const bool letter = c >= 'a' && c <= 'z';
        if (!(letter || (!wordStart && ((c >= '0' && c <= '9') || c == '_' || c == '.')))) {
            return false;
        }
        wordStart = c == '.';
    }
    return !wordStart;
}

std::string TypeOf(const Json &value)
{
    if (value.is_array()) {
        return value.empty() || value[0].is_number() ? "array of numbers" : "array";
    }
    return value.is_boolean()  ? "boolean"
           : value.is_number() ? "number"
           : value.is_string() ? "string"
           : value.is_object() ? "object"
                               : "null";
}

// Every key with its dotted path, an object before the keys inside it.
void Flatten(const Json &object, const std::string &prefix, std::vector<std::pair<std::string, Json>> *out)
{
    for (const auto &[key, value] : object.items()) {
        out->emplace_back(prefix + key, value);
        if (value.is_object()) {
            Flatten(value, prefix + key + ".", out);
        }
    }
}

// A documented "X or null" admits null as well as X.
bool HasType(const Json &value, const std::string &documented)
{
    const std::string type = TypeOf(value);
    return type == documented ||
           (documented.size() > 8 && documented.compare(documented.size() - 8, 8, " or null") == 0 &&
            (type == "null" || type == documented.substr(0, documented.size() - 8)));
}

using JsonKeys = ToolTest;

TEST_F(JsonKeys, EveryKeyIsDocumentedWithItsType)
{
    Sample("sample.bin");
    ToolRun run = Camtool({"inspect", "--json", "--sensor-name", "imx_SUNNY", Path("sample.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Parsed keeping the order of the keys, which the table documents too.
    const Json report = Json::parse(run.out);
    EXPECT_EQ(report["schema_version"], 1);
    std::vector<std::pair<std::string, Json>> keys;
    Flatten(report, "", &keys);
    const std::vector<KeyDoc> documented = DocumentedKeys();
    ASSERT_FALSE(documented.empty()) << kJsonKeysDoc;
    std::vector<KeyDoc> found;
    for (const auto &entry : keys) {
        const std::string &key = entry.first; // a variable, not a binding: clang 14 cannot capture bindings
        const Json &value = entry.second;
        EXPECT_TRUE(IsSnakeCase(key)) << key;
        auto doc = std::find_if(documented.begin(), documented.end(), [&](const KeyDoc &d) { return d.key == key; });
        found.push_back({key, doc != documented.end() && HasType(value, doc->type) ? doc->type : TypeOf(value)});
    }
    EXPECT_EQ(found, documented);
}

} // namespace
} // namespace tooltest
