// SPDX-License-Identifier: GPL-3.0-or-later
// The files that make the programs fit a Debian desktop, checked with the tools Debian checks
// them with.

#include "ImageFiles.h"
#include "RunProgram.h"
#include "TestFiles.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

// Hands the project's desktop files, manual pages, completion scripts and watch unit to the real
// tools that use them, and judges their exit codes and output. Source holds files checked as
// written, Build those the build produces. The text of --help is the reference: its options have
// to appear in the man page and its formats in the package descriptions. Tests that need an
// optional shell, bash-completion or the desktop program skip themselves where it is absent.
const fs::path Source = BILDORAX_SOURCE;
const fs::path Build = BILDORAX_BUILD;

// "command -v" is built into the shell, so it has to run through sh; it exits with 0 when the name
// is found. The name goes into the script unquoted and has to be a plain word.
bool HaveTool(const std::string& name) {
    return RunProgram({"/bin/sh", "-c", "command -v " + name}, fs::current_path()).ExitCode == 0;
}

// Programs start in the root folder by default, so file arguments have to be absolute paths.
ProgramRun Execute(const std::vector<std::string>& arguments, const fs::path& workdir = "/") {
    return RunProgram(arguments, workdir);
}

TEST(DesktopFiles, PassTheirValidators) {
    if (!BILDORAX_GUI_BUILT)
        GTEST_SKIP() << "the desktop program is not built";
    const ProgramRun desktop =
        Execute({"/usr/bin/desktop-file-validate", (Source / "data/bildorax.desktop").string()});
    EXPECT_EQ(desktop.ExitCode, 0) << desktop.Out << desktop.Err;
    // Looks for errors in the text as well, apart from the exit code.
    EXPECT_EQ(desktop.Out.find("error"), std::string::npos) << desktop.Out;
    const ProgramRun metainfo =
        Execute({"/usr/bin/appstreamcli", "validate", "--no-net", "--pedantic",
                 (Source / "data/de.tarveks.bildorax.metainfo.xml").string()});
    EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.Out << metainfo.Err;
}

TEST(ManPages, RenderWithoutWarningsAndListEveryOption) {
    // The English page of bildorax-batch has to stay first, as pages.front() is compared with the
    // English --help below.
    std::vector<fs::path> pages{Build / "data/bildorax-batch.1.gz",
                                Build / "data/de/bildorax-batch.1.gz"};
    if (BILDORAX_GUI_BUILT)
        pages.insert(pages.end(), {Build / "data/bildorax.1.gz", Build / "data/de/bildorax.1.gz"});
    for (const fs::path& page : pages) {
        const ProgramRun man = Execute({"/usr/bin/env", "LC_ALL=C.UTF-8", "MANWIDTH=80",
                                        "/usr/bin/man", "--warnings", "-l", page.string()});
        EXPECT_EQ(man.ExitCode, 0) << page;
        // Warnings go to standard error and need not change the exit code, so the stream has to be
        // empty.
        EXPECT_EQ(man.Err, "") << page;
        EXPECT_TRUE(man.Out.find("NAME") != std::string::npos ||
                    man.Out.find("BEZEICHNUNG") != std::string::npos)
            << page;
    }
    const ProgramRun help = Execute({"/usr/bin/env", "LC_ALL=C", BILDORAX_BATCH, "--help"});
    // The wide page leaves fewer line ends at which an option could be broken in two.
    const ProgramRun man = Execute({"/usr/bin/env", "LC_ALL=C.UTF-8", "MANWIDTH=200",
                                    "/usr/bin/man", "-l", pages.front().string()});
    std::istringstream words(help.Out);
    for (std::string word; words >> word;)
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            // Cuts off a value or comma: "--format=FORMAT" is looked up as "--format". Without
            // either, find_first_of gives npos and the whole word is used.
            EXPECT_NE(man.Out.find(word.substr(0, word.find_first_of("=,"))), std::string::npos)
                << "the man page lacks " << word;
        }
}

// The formats the sentence of --help that begins "Reads" names: its capitalised words.
std::vector<std::string> FormatsInTheHelp() {
    const std::string help = Execute({"/usr/bin/env", "LC_ALL=C", BILDORAX_BATCH, "--help"}).Out;
    // The sentence ends at the first full stop before a line break. If "Reads " is missing, substr
    // throws and the test fails.
    const size_t start = help.find("Reads ");
    std::istringstream words(help.substr(start, help.find(".\n", start) - start));
    std::vector<std::string> formats;
    for (std::string word; words >> word;) {
        // Punctuation goes first, so that "(HEIF," becomes "HEIF" and its first letter can be
        // tested.
        std::erase_if(word, [](char c) { return c == ',' || c == ';' || c == '(' || c == ')'; });
        if (!word.empty() && std::isupper(static_cast<unsigned char>(word[0])) && word != "Reads")
            formats.push_back(word);
    }
    return formats;
}

std::string ReadText(const fs::path& file) {
    std::ifstream stream(file);
    return {std::istreambuf_iterator<char>(stream), {}};
}

TEST(Descriptions, NameEveryFormatTheCommandLineReadsAndWrites) {
    const std::vector<std::string> formats = FormatsInTheHelp();
    // Keeps the loop below from passing on an empty or badly cut list.
    ASSERT_GE(formats.size(), 8u);
    const std::string control = ReadText(Source / "debian/control");
    // Paragraphs in debian/control end at a blank line. Cutting there keeps a format named only
    // for another package from counting.
    const std::string batch = control.substr(control.find("Package: bildorax-batch"));
    const std::string batch_description = batch.substr(0, batch.find("\n\n"));
    const std::string metainfo = ReadText(Source / "data/de.tarveks.bildorax.metainfo.xml");
    for (const std::string& format : formats) {
        EXPECT_NE(batch_description.find(format), std::string::npos)
            << "bildorax-batch's package description lacks " << format;
        EXPECT_NE(metainfo.find(format), std::string::npos) << "the metainfo lacks " << format;
    }
}

// Completes the last of `words` the way bash does at a Tab.
std::string Complete(const std::string& words) {
    // Sets the variables bash sets for a completion function and passes it the command, the
    // current word and the one before. The words are pasted in as shell source, so '' stands for
    // an empty last word: "bildorax-batch --format ''" makes three words and COMP_CWORD 2. The
    // build's folder leads PATH, so the name bildorax-batch finds the built program.
    const std::string script =
        "source /usr/share/bash-completion/bash_completion\n"
        "source '" +
        (Build / "data/completion/bash/bildorax-batch").string() +
        "'\n"
        "PATH='" +
        fs::path(BILDORAX_BATCH).parent_path().string() +
        "':$PATH\n"
        "COMP_WORDS=(" +
        words +
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
        "_bildorax_batch bildorax-batch \"${COMP_WORDS[-1]}\" \"${COMP_WORDS[-2]}\"\n"
        "echo \"${COMPREPLY[*]}\"\n";
    return Execute({"/bin/bash", "-c", script}).Out;
}

TEST(BashCompletion, OffersOptionsTheirWordsAndFolders) {
    if (!fs::exists("/usr/share/bash-completion/bash_completion"))
        GTEST_SKIP() << "bash-completion is not installed";
    // Offers are joined by spaces and echo adds the line break, so "\n" alone means nothing was
    // offered, as for the free text of --prefix.
    const struct {
        std::string Words;
        std::string Offered;
    } cases[] = {
        {"bildorax-batch --fo", "--format\n"},
        {"bildorax-batch --format ''", "keep bmp jpeg png webp avif jxl\n"},
        {"bildorax-batch --type h", "heif\n"},
        {"bildorax-batch --naming=n", "number\n"},
        {"bildorax-batch --prefix ''", "\n"},
        {"bildorax-batch -f w", "webp\n"},
        {"bildorax-batch --vers", "--version\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Complete(c.Words), c.Offered) << c.Words;
    EXPECT_NE(Complete("bildorax-batch --").find("--no-subfolders"), std::string::npos);
    // The folder and the file share the beginning "Foto", so one completion has to offer both.
    TempDir folders;
    fs::create_directory(folders.path() / "Fotos");
    WriteBytes(folders.path() / "Fotoliste.txt", {});
    // A SOURCE may be a file or a folder.
    const std::string offered = Complete("bildorax-batch '" + folders.file("Foto") + "'");
    EXPECT_NE(offered.find(folders.file("Fotos")), std::string::npos) << offered;
    EXPECT_NE(offered.find(folders.file("Fotoliste.txt")), std::string::npos) << offered;
}

TEST(ZshCompletion, IsValidZsh) {
    if (!HaveTool("zsh"))
        GTEST_SKIP() << "zsh is not installed";
    const fs::path script = Build / "data/completion/zsh/_bildorax-batch";
    // With -n zsh parses the script without running it.
    const ProgramRun check = Execute({"/usr/bin/zsh", "-n", script.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    std::ifstream file(script);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // zsh's completion system reads the #compdef tag from the first line, so it has to open the
    // file.
    EXPECT_TRUE(text.starts_with("#compdef bildorax-batch\n"));
    EXPECT_NE(text.find("{-f,--format=}"), std::string::npos) << text;
    EXPECT_NE(text.find(":(keep bmp jpeg png webp avif jxl)"), std::string::npos) << text;
}

TEST(FishCompletion, OffersOptionsAndTheirWords) {
    if (!HaveTool("fish"))
        GTEST_SKIP() << "fish is not installed";
    const std::string script = (Build / "data/completion/fish/bildorax-batch.fish").string();
    // "complete -C" prints what fish would offer, a candidate and its description parted by a tab.
    // --no-config keeps the user's own settings out of the result.
    const auto complete = [&](const std::string& line) {
        return Execute({"/usr/bin/fish", "--no-config", "-c",
                        "source '" + script + "'; complete -C '" + line + "'"})
            .Out;
    };
    EXPECT_EQ(complete("bildorax-batch --png-e"), "--png-effort\tPNG compression\n");
    EXPECT_EQ(complete("bildorax-batch --naming n"), "number\toutput names\n");
    EXPECT_NE(complete("bildorax-batch -").find("-V\tshow the program's name and version"),
              std::string::npos);
}

// The watch unit's command line, its ${NAME}s each one argument as systemd makes them, run on
// folders whose names hold spaces and a leading dash, until SIGTERM ends it as systemd stops it.
TEST(WatchUnit, ItsCommandWatchesTheFoldersOfItsSettings) {
    const std::string unit = [] {
        std::ifstream in(Build / "data/bildorax-watch@.service");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const std::size_t exec = unit.find("\nExecStart=");
    ASSERT_NE(exec, std::string::npos);
    // "\nExecStart=" is 11 characters long, so the command starts at exec + 11. The search for its
    // end starts at exec + 1 to step over the line break that was matched. With exec at 100 and
    // the next line break at 150, 39 characters are taken from 111.
    std::istringstream line(unit.substr(exec + 11, unit.find('\n', exec + 1) - exec - 11));
    TempDir dir;
    fs::create_directories(dir.path() / "-my fotos");
    fs::create_directories(dir.path() / "web site");
    WriteBmpImage(dir.path() / "-my fotos/a picture.bmp", 40, 30);
    const fs::path recipe = dir.path() / "small.toml";
    std::ofstream(recipe) << "[[output]]\nfolder = \"small\"\nformat = \"png\"\nfit = \"20x20\"\n";
    // The keys are spelled as whole words of the unit's command, and each value goes in as one
    // argument, spaces included.
    const std::map<std::string, std::string> settings{
        {"${RECIPE}", recipe.string()},
        {"${SOURCE}", (dir.path() / "-my fotos").string()},
        {"${TARGET}", (dir.path() / "web site").string()}};
    // systemd stops the unit with SIGTERM, here after two seconds.
    std::vector<std::string> command{"/usr/bin/timeout", "--preserve-status", "-s", "TERM", "2"};
    std::string word;
    // The first word is the program's installed path. Only its ending is checked, and the built
    // program runs in its place.
    line >> word;
    EXPECT_TRUE(word.ends_with("/bildorax-batch")) << word;
    command.push_back(BILDORAX_BATCH);
    while (line >> word)
        command.push_back(settings.contains(word) ? settings.at(word) : word);
    const ProgramRun watch = Execute(command, dir.path());
    EXPECT_EQ(watch.ExitCode, 0) << watch.Out << watch.Err;
    // The 40 x 30 picture fitted into 20 x 20 keeps its proportions: half of each side, 20 x 15.
    EXPECT_EQ(ImageFileSize(dir.path() / "web site/small/a picture(New).png"), std::pair(20, 15));
}

} // namespace
} // namespace bildorax::test
