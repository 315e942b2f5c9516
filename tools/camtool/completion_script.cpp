// Writes camtool's bash completion script from the same help data as --help
// and the man page; run at build time.
#include <algorithm>
#include <string>

#include "generated_file.h"
#include "help.h"

namespace camtool {
namespace {

// The words a command line may hold for these options: each name and short form.
std::string Words(const std::vector<const OptionSpec *> &options)
{
    std::string words;
    for (const OptionSpec *option : options) {
        words += (words.empty() ? "" : " ") + std::string(option->name);
        words += option->alias.empty() ? "" : " " + std::string(option->alias);
    }
    return words;
}

// Returns the rows that `keep` accepts, in table order, with one row for each name. Only rows
// already kept count as seen, so a row that `keep` rejects does not hide a later one of the same
// name.
std::vector<const OptionSpec *> Where(bool (*keep)(const OptionSpec &))
{
    std::vector<const OptionSpec *> options;
    for (const OptionSpec &option : kOptions) {
        // An option of several commands has a row for each; its words are offered once.
        const bool seen =
            std::any_of(options.begin(), options.end(), [&](const OptionSpec *o) { return o->name == option.name; });
        if (keep(option) && !seen) {
            options.push_back(&option);
        }
    }
    return options;
}

// A value named PATH is a file; other values (names, numbers) have nothing to offer.
bool TakesFile(const OptionSpec &option)
{
    // The null test must come first, since a std::string cannot be built from a null pointer; the
    // std::string makes the comparison one of text, not of addresses.
    return option.value != nullptr && std::string(option.value) == "PATH";
}

// With TakesFile this splits the rows that TakesValue accepts in two, so a row with a value falls
// in exactly one of the two completion arms.
bool TakesOtherValue(const OptionSpec &option)
{
    return option.value != nullptr && !TakesFile(option);
}

bool TakesValue(const OptionSpec &option)
{
    return option.value != nullptr;
}

bool IsGlobal(const OptionSpec &option)
{
    return !option.only.has_value();
}

// Turns a word list into a bash case pattern: "--a -b" becomes "--a|-b". It relies on the single
// spaces that Words puts between words.
std::string Alternatives(const std::string &words)
{
    std::string out = words;
    for (char &c : out) {
        c = c == ' ' ? '|' : c;
    }
    return out;
}

std::string CommandNames()
{
    std::string names;
    for (const CommandSpec &command : kCommands) {
        names += (names.empty() ? "" : " ") + std::string(command.name);
    }
    return names;
}

// One case of the command word: its options after a "-", else its operands.
std::string CommandCase(const CommandSpec &command)
{
    // The string for help opens a single quote that is closed after the command names below.
    const char *operands = command.command == Command::kHelp ? "_camtool_words '" : "_camtool_files";
    std::string out = "    " + std::string(command.name) + ")\n        if [[ $cur == -* ]]; then\n";
    out += "            _camtool_words '" + Words(OptionsOf(command)) + "'\n        else\n            ";
    out += command.command == Command::kHelp ? std::string(operands) + CommandNames() + "'" : operands;
    return out + "\n        fi ;;\n";
}

std::string Script()
{
    const std::string valued = Alternatives(Words(Where(TakesValue)));
    // File completion splits on newlines only, so a name with spaces stays one candidate. For
    // "--a=v" at words 2 to 4 with the cursor on v, prev is first "=" (word 3) and then becomes
    // "--a" (word 2).
    std::string out = "# bash completion for camtool: commands, the options of each, files.\n"
                      "# Generated from camtool's help data at build time.\n\n"
                      "_camtool_words()\n{\n    COMPREPLY=($(compgen -W \"$1\" -- \"$cur\"))\n}\n\n"
                      "_camtool_files()\n{\n    local IFS=$'\\n'\n    compopt -o filenames 2>/dev/null\n"
                      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n}\n\n"
                      "_camtool()\n{\n"
                      "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} command= i\n"
                      "    COMPREPLY=()\n"
                      "    # --name=value comes as three words: the name, \"=\" and the value.\n"
                      "    [[ $cur == = ]] && cur= && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                      "    [[ $prev == = && COMP_CWORD -ge 2 ]] && prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
                      "    case $prev in\n";
    // Both arms return before the command is looked for. Their lists must not be empty, as a case
    // arm without a pattern is a bash syntax error.
    out += "    " + Alternatives(Words(Where(TakesFile))) + ") _camtool_files; return ;;\n";
    out += "    " + Alternatives(Words(Where(TakesOtherValue))) + ") return ;;\n    esac\n";
    out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n        case ${COMP_WORDS[i]} in\n";
    // This arm has to precede "-*", because the first match wins and the option's value would
    // otherwise be taken for the command.
    out += "        " + valued + ")\n";
    // With "--a = v cmd" from word 1, i goes to 2 for the "=", to 3 for the value, and the loop's
    // own step reaches cmd at 4.
    out += "            [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))\n            ((i++)) ;;\n";
    out += "        -*) ;;\n        *) command=${COMP_WORDS[i]}; break ;;\n        esac\n    done\n";
    out += "    case $command in\n    '')\n        if [[ $cur == -* ]]; then\n";
    out += "            _camtool_words '" + Words(Where(IsGlobal)) + "'\n        else\n";
    out += "            _camtool_words '" + CommandNames() + "'\n        fi ;;\n";
    // A command word that matches no arm leaves COMPREPLY empty, so nothing is offered.
    for (const CommandSpec &command : kCommands) {
        out += CommandCase(command);
    }
    return out + "    esac\n}\n\ncomplete -F _camtool camtool\n";
}

} // namespace
} // namespace camtool

int main(int argc, char **argv)
{
    return camtool::WriteGeneratedFile(argc, argv, "camtool-completion", camtool::Script());
}
