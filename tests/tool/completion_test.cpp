// The bash completion script against camtool's own help: it offers every
// command, each command's options and files, and nothing else.
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

using Words = std::set<std::string>;

class Completion : public ToolTest {
protected:
    // What the script offers for the command line `words`, the last word being the one completed.
    Words Offered(const std::vector<std::string> &words) const
    {
        std::string array;
        for (const std::string &word : words) {
            array += " '" + word + "'";
        }
        const std::string script = "source '" + std::string(kCompletion) + "'; COMP_WORDS=(" + array +
                                   "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                                   "; _camtool; printf '%s\\n' \"${COMPREPLY[@]}\"";
        // popen runs the line with sh, which runs bash in the scratch folder.
        const std::string command = "cd '" + Path("") + "' && bash -c '" + Escape(script) + "'";
        Words offered;
        FILE *pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        char line[512];
        while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string word(line);
            word.pop_back();
            if (!word.empty()) {
                offered.insert(word);
            }
        }
        EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0);
        return offered;
    }

private:
    // For a word inside single quotes.
    static std::string Escape(const std::string &text)
    {
        std::string out;
        for (char c : text) {
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out;
    }
};

// The command names in --help's "Commands:" section.
Words HelpCommands(const std::string &help)
{
    Words names;
    std::istringstream in(help.substr(help.find("\nCommands:\n") + 11));
    for (std::string line; std::getline(in, line) && !line.empty();) {
        if (line.size() > 2 && line[2] != ' ') {
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

// The option words in the "Options:" section of `camtool help COMMAND`.
Words HelpOptions(const std::string &help)
{
    Words options;
    std::istringstream in(help.substr(help.find("\nOptions:\n") + 10));
    for (std::string line; std::getline(in, line) && !line.empty();) {
        std::istringstream words(line);
        for (std::string word; words >> word && word[0] == '-';) {
            options.insert(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
        }
    }
    return options;
}

TEST_F(Completion, OffersEveryCommandAndEachCommandsOptions)
{
    const Words commands = HelpCommands(Camtool({"--help"}).out);
    ASSERT_TRUE(commands.count("verify") == 1 && commands.count("compare") == 1) << "the help lists the commands";
    EXPECT_EQ(Offered({"camtool", ""}), commands);
    EXPECT_EQ(Offered({"camtool", "-"}), (Words{"--plugin", "--version", "--help", "-h"}));
    for (const std::string &command : commands) {
        const Words options = HelpOptions(Camtool({"help", command}).out);
        ASSERT_FALSE(options.empty()) << command;
        EXPECT_EQ(Offered({"camtool", command, "-"}), options) << command;
        // The options of the command also after global options and their values, in either form.
        EXPECT_EQ(Offered({"camtool", "--plugin", "x.so", command, "--"}), Offered({"camtool", command, "--"}));
        EXPECT_EQ(Offered({"camtool", "--plugin", "=", "x.so", command, "-"}), options) << command;
    }
    EXPECT_EQ(Offered({"camtool", "help", "c"}), (Words{"compare"}));
    EXPECT_EQ(Offered({"camtool", "--plugin", "x.so", "v"}), (Words{"verify"}));
}

TEST_F(Completion, OffersFilesForFilesAndNothingForOtherValues)
{
    Write("rec.bin", Bytes(1));
    Write("golden.bin", Bytes(1));
    for (const std::vector<std::string> &line : {std::vector<std::string>{"camtool", "verify", ""},
                                                 {"camtool", "compare", "rec.bin", ""},
                                                 {"camtool", "--plugin", ""},
                                                 {"camtool", "--plugin", "=", ""},
                                                 {"camtool", "inspect", "--sensor-name", "x", ""}}) {
        EXPECT_EQ(Offered(line), (Words{"rec.bin", "golden.bin"})) << line[1];
    }
    EXPECT_EQ(Offered({"camtool", "inspect", "g"}), (Words{"golden.bin"}));
    EXPECT_EQ(Offered({"camtool", "inspect", "--sensor-name", ""}), Words{});
    EXPECT_EQ(Offered({"camtool", "import-raw", "--offset", ""}), Words{});
    EXPECT_EQ(Offered({"camtool", "frobnicate", ""}), Words{});
}

} // namespace
} // namespace tooltest
