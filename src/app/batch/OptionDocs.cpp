// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionDocs.h"

#include "BatchHelp.h"
#include "BatchText.h"

namespace bildorax {
namespace {

// Generates the completion scripts for bash, zsh and fish from BatchOptionTable, so they follow
// the table without a list of their own. CompletionScript picks the generator by the shell's name.
// Each generator walks the table once and uses an option's Completing value to decide whether
// words, files, folders or nothing is offered after it. Summary supplies the descriptions for zsh
// and fish, and ShellQuoted keeps the inserted texts intact as shell words.
std::string Long(const BatchOption& option) {
    return std::string(option.Long);
}

// "bmp|png" becomes "bmp png", the space-separated form that all three shells take as a word list.
std::string Words(const BatchOption& option) {
    std::string words = option.Value;
    for (char& c : words)
        c = c == '|' ? ' ' : c;
    return words;
}

// Single-quoted for a shell: a quote closes, is given escaped and opens again.
std::string ShellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The help line's first clause, short enough for a shell's list of options.
std::string Summary(const BatchOption& option) {
    const std::string help = BatchText::Utf8(BatchText::tr(option.Help));
    // "Quality (1 to 100); higher is larger" gives "Quality", with the space before the bracket
    // trimmed below. Help without any of these characters is kept whole.
    std::string summary = help.substr(0, help.find_first_of(";:("));
    while (!summary.empty() && summary.back() == ' ')
        summary.pop_back();
    return summary;
}

// The script looks first at the word before the cursor: if it is an option that takes a value, its
// case arm completes the value. Otherwise a word starting with a hyphen completes to the long
// options, and anything else to files.
std::string Bash() {
    std::string words, files, folders, free, options;
    for (const BatchOption& option : BatchOptionTable()) {
        const std::string names =
            Long(option) + (option.Short != 0 ? std::string("|-") + option.Short : "");
        // Added before the check for a value, so options without one are offered as well.
        options += (options.empty() ? "" : " ") + Long(option);
        if (!option.TakesValue())
            continue;
        switch (option.Completing) {
        case Completion::Words:
            // Each word option needs its own arm because its list differs; files, folders and free
            // values each share one arm, with the names joined by "|".
            words += "        " + names + ")\n            COMPREPLY=($(compgen -W " +
                     ShellQuoted(Words(option)) + " -- \"$cur\"))\n            return ;;\n";
            break;
        case Completion::File:
            files += (files.empty() ? "" : "|") + names;
            break;
        case Completion::Folder:
            folders += (folders.empty() ? "" : "|") + names;
            break;
        case Completion::None:
            free += (free.empty() ? "" : "|") + names;
            break;
        }
    }
    std::string cases = words;
    // An empty group is left out, as an arm without a pattern would be a shell syntax error.
    if (!files.empty())
        cases += "        " + files + ")\n            _filedir\n            return ;;\n";
    if (!folders.empty())
        cases += "        " + folders + ")\n            _filedir -d\n            return ;;\n";
    // This arm only returns: it keeps the files offered for SOURCE from appearing where a free
    // value is due.
    if (!free.empty())
        cases += "        " + free + ")\n            return ;;\n";
    // _init_completion and _filedir come from the bash-completion package. With -s, "--name=value"
    // is split so that $prev holds the option, and $split stops the script there if no arm
    // matched.
    return "# bash completion for bildorax-batch, made from its option table  -*- shell-script "
           "-*-\n"
           "\n_bildorax_batch() {\n"
           "    local cur prev words cword split\n"
           "    _init_completion -s || return\n\n"
           "    case $prev in\n" +
           cases +
           "    esac\n"
           "    $split && return\n\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W " +
           ShellQuoted(options) +
           " -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           // A SOURCE is a file or a folder; TARGET_DIR a folder, which is among them.
           "    _filedir\n"
           "} &&\n"
           "    complete -F _bildorax_batch bildorax-batch\n";
}

// Inside a zsh _arguments description: brackets and colons are the syntax's own.
std::string ZshText(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        // The backslash is escaped along with the others, or one already in the text would swallow
        // the character after it.
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string Zsh() {
    // -s allows single-letter options to be combined, and -S ends the options at "--". Each line
    // ends in a backslash to continue the command up to the last argument, added at the return.
    std::string script = "#compdef bildorax-batch\n# zsh completion for bildorax-batch, made from "
                         "its option table.\n\n_arguments -s -S \\\n";
    for (const BatchOption& option : BatchOptionTable()) {
        std::string value;
        if (option.TakesValue()) {
            const std::string syntax = ZshText(BatchText::Utf8(ValueSyntax(option)));
            // Each value reads ":message:action". The lone space as the action shows the message
            // but offers no matches.
            value = option.Completing == Completion::Words
                        ? ":" + syntax + ":(" + Words(option) + ")"
                    : option.Completing == Completion::File   ? ":" + syntax + ":_files"
                    : option.Completing == Completion::Folder ? ":" + syntax + ":_files -/"
                                                              : ":" + syntax + ": ";
        }
        // Only the summary is escaped here; the colons in value separate its fields and must stay
        // bare.
        const std::string described = "[" + ZshText(Summary(option)) + "]" + value;
        const std::string equals = option.TakesValue() ? "=" : "";
        // The bracketed list keeps zsh from offering either name once one is used. The braces stay
        // outside the quotes, since the shell has to expand them into one argument for each name.
        if (option.Short != 0)
            script += "    " +
                      ShellQuoted("(-" + std::string(1, option.Short) + " " + Long(option) + ")") +
                      "{-" + option.Short + "," + Long(option) + equals + "}" +
                      ShellQuoted(described) + " \\\n";
        else
            script += "    " + ShellQuoted(Long(option) + equals + described) + " \\\n";
    }
    return script + "    '*:source or target:_files'\n";
}

std::string Fish() {
    std::string script = "# fish completion for bildorax-batch, made from its option table.\n\n";
    for (const BatchOption& option : BatchOptionTable()) {
        // fish takes the name without its hyphens, so "--format" is passed as "format"; every Long
        // must therefore begin with two.
        std::string line = "complete -c bildorax-batch -l " + Long(option).substr(2);
        if (option.Short != 0)
            line += std::string(" -s ") + option.Short;
        if (option.TakesValue())
            line += option.Completing == Completion::Words  ? " -x -a " + ShellQuoted(Words(option))
                    : option.Completing == Completion::None ? std::string(" -x")
                                                            : std::string(" -r -F");
        script += line + " -d " + ShellQuoted(Summary(option)) + "\n";
    }
    return script;
}

} // namespace

// The name must match exactly, in lower case. Any other gives an empty string, by which a caller
// can tell that the shell is unknown.
std::string CompletionScript(std::string_view shell) {
    if (shell == "bash")
        return Bash();
    if (shell == "zsh")
        return Zsh();
    if (shell == "fish")
        return Fish();
    return {};
}

} // namespace bildorax
