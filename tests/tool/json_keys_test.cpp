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

// The rows "| `key` | type | meaning |" of the first table after the line
// `heading` (of the first table in the file when `heading` is empty).
std::vector<KeyDoc> DocumentedKeys(const std::string &heading = "")
{
    std::vector<KeyDoc> keys;
    std::ifstream in(kJsonKeysDoc);
    bool under = heading.empty();
    for (std::string line; std::getline(in, line);) {
        under = under || line == heading;
        if (!under) {
            continue;
        }
        if (!keys.empty() && line.rfind("|", 0) != 0) {
            break;
        }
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
        return value.empty() || value[0].is_number() ? "array of numbers"
               : value[0].is_string()                ? "array of strings"
                                                     : "array";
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

// The keys of `object`, in order, each with the documented type where it has it.
void ExpectDocumented(const Json &object, const std::string &heading)
{
    std::vector<std::pair<std::string, Json>> keys;
    Flatten(object, "", &keys);
    const std::vector<KeyDoc> documented = DocumentedKeys(heading);
    ASSERT_FALSE(documented.empty()) << kJsonKeysDoc << ": " << heading;
    std::vector<KeyDoc> found;
    for (const auto &entry : keys) {
        const std::string &key = entry.first; // a variable, not a binding: clang 14 cannot capture bindings
        const Json &value = entry.second;
        EXPECT_TRUE(IsSnakeCase(key)) << key;
        auto doc = std::find_if(documented.begin(), documented.end(), [&](const KeyDoc &d) { return d.key == key; });
        found.push_back({key, doc != documented.end() && HasType(value, doc->type) ? doc->type : TypeOf(value)});
    }
    EXPECT_EQ(found, documented) << heading;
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
    ExpectDocumented(report, "");
}

// The other objects: an unusable input's, verify's three kinds and compare's.
TEST_F(JsonKeys, EveryObjectOfEveryCommandIsDocumented)
{
    Bytes record = Sample("sample.bin");
    record[100] ^= 0x01;
    Write("failing.bin", record);
    const std::vector<std::string> inspect = Lines(Camtool({"inspect", "--json", Path("missing.bin")}).out);
    ASSERT_EQ(inspect.size(), 1u);
    ExpectDocumented(Json::parse(inspect[0]), "## An input that cannot be used");
    const std::vector<std::string> verify =
        Lines(Camtool({"verify", "--json", Path("failing.bin"), Path("missing.bin")}).out);
    ASSERT_EQ(verify.size(), 3u);
    ExpectDocumented(Json::parse(verify[0]), "### A record");
    ExpectDocumented(Json::parse(verify[1]),
                     "### A file that cannot be used, or a record on which the plug-in crashed");
    ExpectDocumented(Json::parse(verify[2]), "### The summary, last");
    ToolRun compare = Camtool({"compare", "--json", Path("failing.bin"), Path("sample.bin")});
    ASSERT_EQ(compare.status, 4) << compare.err;
    ExpectDocumented(Json::parse(compare.out), "## compare --json");
}

} // namespace
} // namespace tooltest
