// The files that make the programs fit a Debian desktop, checked with the tools Debian checks
// them with, and the package `make package` builds, unpacked into a scratch root and run.

#include "RunProgram.h"
#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

const fs::path Source = BILDORAX_SOURCE;
const fs::path Build = BILDORAX_BUILD;

bool HaveTool(const std::string& name) {
    return RunProgram({"/bin/sh", "-c", "command -v " + name}, fs::current_path()).ExitCode == 0;
}

ProgramRun Execute(const std::vector<std::string>& arguments, const fs::path& workdir = "/") {
    return RunProgram(arguments, workdir);
}

TEST(DesktopFiles, PassTheirValidators) {
    if (!BILDORAX_GUI_BUILT)
        GTEST_SKIP() << "the desktop program is not built";
    const ProgramRun desktop =
        Execute({"/usr/bin/desktop-file-validate", (Source / "data/bildorax.desktop").string()});
    EXPECT_EQ(desktop.ExitCode, 0) << desktop.Out << desktop.Err;
    EXPECT_EQ(desktop.Out.find("error"), std::string::npos) << desktop.Out;
    const ProgramRun metainfo =
        Execute({"/usr/bin/appstreamcli", "validate", "--no-net", "--pedantic",
                 (Source / "data/de.tarveks.bildorax.metainfo.xml").string()});
    EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.Out << metainfo.Err;
}

TEST(ManPages, RenderWithoutWarningsAndListEveryOption) {
    std::vector<fs::path> pages{Build / "data/bildorax-batch.1.gz",
                                Build / "data/de/bildorax-batch.1.gz"};
    if (BILDORAX_GUI_BUILT)
        pages.push_back(Build / "data/bildorax.1.gz");
    for (const fs::path& page : pages) {
        const ProgramRun man = Execute({"/usr/bin/env", "LC_ALL=C.UTF-8", "MANWIDTH=80",
                                        "/usr/bin/man", "--warnings", "-l", page.string()});
        EXPECT_EQ(man.ExitCode, 0) << page;
        EXPECT_EQ(man.Err, "") << page;
        EXPECT_TRUE(man.Out.find("NAME") != std::string::npos ||
                    man.Out.find("BEZEICHNUNG") != std::string::npos)
            << page;
    }
    const ProgramRun help = Execute({"/usr/bin/env", "LC_ALL=C", BILDORAX_BATCH, "--help"});
    const ProgramRun man = Execute({"/usr/bin/env", "LC_ALL=C.UTF-8", "MANWIDTH=200",
                                    "/usr/bin/man", "-l", pages.front().string()});
    std::istringstream words(help.Out);
    for (std::string word; words >> word;)
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            EXPECT_NE(man.Out.find(word.substr(0, word.find_first_of("=,"))), std::string::npos)
                << "the man page lacks " << word;
        }
}

// Completes the last of `words` the way bash does at a Tab.
std::string Complete(const std::string& words) {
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
    const struct {
        std::string Words;
        std::string Offered;
    } cases[] = {
        {"bildorax-batch --fo", "--format\n"},
        {"bildorax-batch --format ''", "keep bmp jpeg png webp avif\n"},
        {"bildorax-batch --type h", "heif\n"},
        {"bildorax-batch --naming=n", "number\n"},
        {"bildorax-batch --prefix ''", "\n"},
        {"bildorax-batch -f w", "webp\n"},
        {"bildorax-batch --vers", "--version\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Complete(c.Words), c.Offered) << c.Words;
    EXPECT_NE(Complete("bildorax-batch --").find("--no-subfolders"), std::string::npos);
    TempDir folders;
    fs::create_directory(folders.path() / "Fotos");
    WriteBytes(folders.path() / "Fotoliste.txt", {});
    EXPECT_EQ(Complete("bildorax-batch '" + folders.file("Foto") + "'"),
              folders.file("Fotos") + "\n");
}

TEST(ZshCompletion, IsValidZsh) {
    if (!HaveTool("zsh"))
        GTEST_SKIP() << "zsh is not installed";
    const fs::path script = Build / "data/completion/zsh/_bildorax-batch";
    const ProgramRun check = Execute({"/usr/bin/zsh", "-n", script.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    std::ifstream file(script);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(text.starts_with("#compdef bildorax-batch\n"));
    EXPECT_NE(text.find("{-f,--format=}"), std::string::npos) << text;
    EXPECT_NE(text.find(":(keep bmp jpeg png webp avif)"), std::string::npos) << text;
}

TEST(FishCompletion, OffersOptionsAndTheirWords) {
    if (!HaveTool("fish"))
        GTEST_SKIP() << "fish is not installed";
    const std::string script = (Build / "data/completion/fish/bildorax-batch.fish").string();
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

// Builds the package with the build tree's CPack configuration into `into`; its path.
fs::path MakePackage(const fs::path& into) {
    const ProgramRun cpack = Execute(
        {BILDORAX_CPACK, "--config", (Build / "CPackConfig.cmake").string(), "-B", into.string()},
        into);
    EXPECT_EQ(cpack.ExitCode, 0) << cpack.Out << cpack.Err;
    for (const auto& entry : fs::directory_iterator(into))
        if (entry.path().extension() == ".deb")
            return entry.path();
    return {};
}

TEST(DebianPackage, HoldsEverythingInstalledAndRunsFromAScratchRoot) {
    if (!HaveTool("dpkg-deb") || !HaveTool("dpkg-shlibdeps"))
        GTEST_SKIP() << "dpkg-dev is missing";
    TempDir work;
    const fs::path deb = MakePackage(work.path());
    ASSERT_FALSE(deb.empty());

    const std::string contents = Execute({"/usr/bin/dpkg-deb", "--contents", deb.string()}).Out;
    std::vector<std::string> expected{"./usr/bin/bildorax-batch",
                                      "./usr/share/man/man1/bildorax-batch.1.gz",
                                      "./usr/share/man/de/man1/bildorax-batch.1.gz",
                                      "./usr/share/bash-completion/completions/bildorax-batch",
                                      "./usr/share/zsh/vendor-completions/_bildorax-batch",
                                      "./usr/share/fish/vendor_completions.d/bildorax-batch.fish"};
    if (BILDORAX_GUI_BUILT)
        expected.insert(expected.end(), {"./usr/bin/bildorax", "./usr/share/man/man1/bildorax.1.gz",
                                         "./usr/share/applications/bildorax.desktop",
                                         "./usr/share/metainfo/de.tarveks.bildorax.metainfo.xml",
                                         "./usr/share/icons/hicolor/scalable/apps/bildorax.svg"});
    for (const std::string& file : expected) {
        EXPECT_NE(contents.find(file + "\n"), std::string::npos) << file << " missing in\n"
                                                                 << contents;
    }

    const std::string depends =
        Execute({"/usr/bin/dpkg-deb", "--field", deb.string(), "Depends"}).Out;
    for (const char* library : {"libc6", "libjpeg62-turbo", "libpng16-16", "libtiff6"})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    if (BILDORAX_GUI_BUILT) {
        for (const char* package : {"libqt6widgets6", "qt6-qpa-plugins"})
            EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }

    const fs::path root = work.path() / "root";
    ASSERT_EQ(Execute({"/usr/bin/dpkg", "-x", deb.string(), root.string()}).ExitCode, 0);
    const ProgramRun help =
        Execute({"/usr/bin/env", "LC_ALL=C", (root / "usr/bin/bildorax-batch").string(), "--help"});
    EXPECT_EQ(help.ExitCode, 0) << help.Err;
    EXPECT_EQ(help.Out.rfind("Usage: bildorax-batch", 0), 0u) << help.Out;

    if (HaveTool("lintian")) {
        // Errors only: the package is built from a plain CMake tree, not a Debian source package.
        const ProgramRun lintian = Execute(
            {"/usr/bin/lintian", "--fail-on", "error", "--no-tag-display-limit", deb.string()});
        EXPECT_EQ(lintian.ExitCode, 0) << lintian.Out << lintian.Err;
    }
}

} // namespace
} // namespace bildorax::test
