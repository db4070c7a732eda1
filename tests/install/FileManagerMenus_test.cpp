// SPDX-License-Identifier: GPL-3.0-or-later
// The file managers' "Convert with Bildorax" menus: each file passes its validator where one
// applies, and the command line each entry runs, executed as the file manager executes it (the
// selected names as arguments of their own), converts files whose names hold spaces, quotes,
// line breaks, "$", leading dashes and bytes that are not UTF-8.

#include "RunProgram.h"
#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

// Collects the commands that the built menu files hold and runs each on photos with awkward names.
// Entries reads the Dolphin, Nemo and Thunar files into MenuEntry records, Selection makes the
// photos, and Run joins the two into arguments for the build's own helper. The fixture prepares
// recipes and environment first, because the helper started by Run depends on them. The Nautilus
// extension is Python code with no command line to read, so its test drives it in a Python process
// and decodes what it would have started.
const fs::path Menus = fs::path(BILDORAX_BUILD) / "data/filemanager";

// Bytes are kept unchanged, line breaks included. A file that cannot be opened gives an empty
// string, so it shows up as a failed search.
std::string Text(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Recipe repeats the second word of Command. The first word is the program as the menu names it,
// which Run leaves out.
struct MenuEntry {
    std::string Where;                // the file and entry, for messages
    std::string Recipe;               // the recipe it converts with
    std::vector<std::string> Command; // as written, %F included
};

// Splits at whitespace and knows no quoting, so a quoted argument with a space would come apart.
// The Nautilus test also uses it for lines of hex words.
std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Every entry of the Dolphin, Nemo and Thunar menus.
std::vector<MenuEntry> Entries() {
    std::vector<MenuEntry> entries;
    // A command "x email %F" gives the recipe "email"; one of a single word gives an empty recipe
    // instead of reading past the end.
    const auto add = [&](const std::string& where, const std::string& command) {
        const std::vector<std::string> words = Words(command);
        entries.push_back({where, words.size() > 1 ? words[1] : "", words});
    };
    // The whole line has to match, so "TryExec=" is not taken for a command.
    const std::regex exec("^Exec=(.*)$");
    for (const auto& file : fs::directory_iterator(Menus)) {
        const std::string name = file.path().filename();
        // Dolphin's menu is known by its file name and Nemo's by the extension, one file per
        // action. Thunar's XML is passed over here and read below.
        if (name != "bildorax.desktop" && file.path().extension() != ".nemo_action")
            continue;
        std::istringstream lines(Text(file.path()));
        for (std::string line; std::getline(lines, line);)
            if (std::smatch match; std::regex_match(line, match, exec))
                add(name, match[1]);
    }
    const std::string thunar = Text(Menus / "thunar-uca.xml");
    // The capture stops at the next tag, so several commands in the one file stay apart. The
    // iterator refers to both the text and the expression, which therefore have to be named
    // objects that outlive the loop.
    const std::regex command("<command>([^<]*)</command>");
    for (auto match = std::sregex_iterator(thunar.begin(), thunar.end(), command);
         match != std::sregex_iterator(); ++match)
        add("thunar-uca.xml", (*match)[1]);
    return entries;
}

class FileManagerMenus : public testing::Test {
protected:
    // Runs before each test, as googletest makes a new fixture object for every one.
    FileManagerMenus() {
        // The recipes found by name, as installed.
        fs::create_directories(dir_.path() / "config/bildorax");
        // The copy creates the recipes folder itself but not its parents, hence the step before.
        fs::copy(BILDORAX_SHIPPED_RECIPES, dir_.path() / "config/bildorax/recipes");
        setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        setenv("BILDORAX_BATCH", BILDORAX_BATCH, 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // The tests look for the notification's text on standard error, so the variables that lead
        // programs to a desktop session are taken away.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    ~FileManagerMenus() override {
        // This path points into dir_, which is deleted as soon as this body ends.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("BILDORAX_BATCH");
    }

    // A fresh folder of photos with awkward names, and those names' paths.
    std::vector<std::string> Selection(const std::string& folder) const {
        const fs::path selected = dir_.path() / folder;
        fs::create_directories(selected);
        std::vector<std::string> paths;
        // Six names, the number the expected image counts build on. The space after \xfe also ends
        // the escape, which would otherwise take in the "b" of "bytes" as a hex digit.
        for (const std::string name : {"with space.jpg", "it's \"quoted\".jpg", "new\nline.jpg",
                                       "$HOME and `date`.jpg", "-dash.jpg", "\xff\xfe bytes.jpg"}) {
            // An existing target makes copy_file throw, so a test has to give each selection a
            // folder name of its own.
            fs::copy_file(TestDataPath("batch/photos/BytheWater.jpg"), selected / name);
            paths.push_back((selected / name).string());
        }
        return paths;
    }

    // The entry's command with the selected names in place of %F, run from the build.
    ProgramRun Run(const MenuEntry& entry, const std::vector<std::string>& selected) const {
        // The build's helper takes the place of the command's first word, so the loop starts at 1.
        // With {"x", "email", "%F"} and six paths this makes eight arguments: the helper, "email"
        // and the paths.
        std::vector<std::string> arguments{(Menus / "bildorax-convert").string()};
        for (std::size_t i = 1; i < entry.Command.size(); ++i)
            if (entry.Command[i] == "%F")
                arguments.insert(arguments.end(), selected.begin(), selected.end());
            else
                arguments.push_back(entry.Command[i]);
        return RunProgram(arguments, dir_.path());
    }

    TempDir dir_;
};

TEST_F(FileManagerMenus, PassTheirValidators) {
    // A KIO service menu is a desktop file of type Service, whose keys the validator knows only
    // for applications.
    const ProgramRun dolphin =
        RunProgram({"/usr/bin/desktop-file-validate", (Menus / "bildorax.desktop").string()}, "/");
    // Each line has to be the complaint about the type. The exit code is not checked, as this
    // complaint is expected.
    std::istringstream complaints(dolphin.Out);
    for (std::string line; std::getline(complaints, line);)
        EXPECT_NE(line.find("but the type is \"Service\""), std::string::npos) << line;
    // Without a schema xmllint checks only that the XML is well formed.
    const ProgramRun thunar =
        RunProgram({"/usr/bin/xmllint", "--noout", (Menus / "thunar-uca.xml").string()}, "/");
    EXPECT_EQ(thunar.ExitCode, 0) << thunar.Err;
    // Compiling does not run the imports, so neither Nautilus nor its Python bindings are needed.
    const ProgramRun nautilus =
        RunProgram({"/usr/bin/python3", "-m", "py_compile", (Menus / "bildorax.py").string()}, "/");
    EXPECT_EQ(nautilus.ExitCode, 0) << nautilus.Err;
    for (const auto& file : fs::directory_iterator(Menus))
        if (file.path().extension() == ".nemo_action") {
            const std::string text = Text(file.path());
            // The leading line break ties a key to the start of a line, so "Name[de]=" cannot
            // stand in for "Name=". The group header may open the file and goes without.
            for (const char* key :
                 {"[Nemo Action]\n", "\nName=", "\nExec=", "\nSelection=", "\nMimetypes="})
                EXPECT_NE(text.find(key), std::string::npos) << file.path() << " lacks " << key;
        }
}

TEST_F(FileManagerMenus, EveryEntryConvertsTheSelectionIntoAFolderNamedAfterItsRecipe) {
    const std::vector<MenuEntry> entries = Entries();
    // Dolphin's, Nemo's and Thunar's entry for each shipped recipe.
    ASSERT_EQ(entries.size(), 15u);
    int run = 0;
    for (const MenuEntry& entry : entries) {
        SCOPED_TRACE(entry.Where + ": " + entry.Recipe);
        // The outputs land inside the selection's folder, and three menus share each recipe;
        // separate folders keep their counts apart.
        const std::string folder = "selection" + std::to_string(run++);
        const std::vector<std::string> selected = Selection(folder);
        const ProgramRun converted = Run(entry, selected);
        EXPECT_EQ(converted.ExitCode, 0) << converted.Err;
        const fs::path target = dir_.path() / folder / entry.Recipe;
        // The web recipe writes six images for each photo, so six photos give 36; the others write
        // one each, so 6.
        const std::size_t outputs = entry.Recipe == "web" ? 6 * selected.size() : selected.size();
        std::size_t images = 0;
        // Counts files in subfolders too. A missing target folder makes the iterator throw, which
        // fails the test.
        for (const auto& file : fs::recursive_directory_iterator(target))
            images += file.is_regular_file() ? 1 : 0;
        EXPECT_EQ(images, outputs);
        // What the notification said.
        EXPECT_NE(converted.Err.find(std::to_string(outputs) + " images written to " +
                                     target.string() + "."),
                  std::string::npos)
            << converted.Err;
    }
}

TEST_F(FileManagerMenus, AFailureIsNotifiedWithTheLogThatNamesIt) {
    std::vector<std::string> selected = Selection("failing");
    const fs::path broken = dir_.path() / "failing/not a photo.jpg";
    // Two bytes that are no image under a .jpg name: of seven selected files six convert and one
    // fails.
    WriteBytes(broken, {'n', 'o'});
    selected.push_back(broken.string());
    // The entry is made by hand; "x" only fills the place of the program name that Run skips.
    const ProgramRun converted = Run({"helper", "email", {"x", "email", "%F"}}, selected);
    EXPECT_EQ(converted.ExitCode, 1);
    const fs::path log = dir_.path() / "failing/email/Bildorax_Error.txt";
    EXPECT_NE(converted.Err.find("Bildorax: 1 image failed: 6 images written to " +
                                 log.parent_path().string() +
                                 "; the ones that failed are listed in " + log.string() + "."),
              std::string::npos)
        << converted.Err;
    EXPECT_NE(Text(log).find(broken.string()), std::string::npos);
}

// The Nautilus extension, driven through stand-ins for Nautilus's classes: the command an entry
// starts is the helper with the recipe and the selected paths, each an argument of its own.
TEST_F(FileManagerMenus, NautilusEntriesStartTheHelperWithTheSelectedPaths) {
    const std::vector<std::string> selected = Selection("nautilus");
    const fs::path stubs = dir_.path() / "stubs/gi/repository";
    fs::create_directories(stubs);
    std::ofstream(stubs.parent_path() / "__init__.py");
    std::ofstream(stubs / "__init__.py") << R"(
class _GObject:
    pass
class _MenuProvider:
    pass
class GObject:
    GObject = _GObject
class _MenuItem:
    def __init__(self, name, label): self.name, self.label, self.handlers = name, label, []
    def set_submenu(self, menu): self.submenu = menu
    def connect(self, signal, handler): self.handlers.append(handler)
class _Menu:
    def __init__(self): self.items = []
    def append_item(self, item): self.items.append(item)
class Nautilus:
    MenuProvider = _MenuProvider
    MenuItem = _MenuItem
    Menu = _Menu
)";
    // The driver puts the stubs first on Python's path, ahead of an installed gi. It replaces
    // Popen so that the handlers only record their commands, and prints one command a line with
    // its words in hex, since a path may itself hold spaces and line breaks.
    std::ofstream(dir_.path() / "drive.py") << R"(
import os, sys, subprocess
sys.path.insert(0, sys.argv[1])
import runpy, types
extension = types.SimpleNamespace(**runpy.run_path(sys.argv[2]))
class File:
    def __init__(self, path): self.path = path
    def get_location(self): return self
    def get_path(self): return self.path
paths = [os.fsdecode(p) for p in sys.stdin.buffer.read().split(b"\0") if p]
(top,) = extension.BildoraxMenu().get_file_items([File(p) for p in paths])
# What the entries start, once the menu is made.
started = []
subprocess.Popen = lambda command: started.append(command)
for item in top.submenu.items:
    item.handlers[0](item)
for command in started:
    print(" ".join(os.fsencode(word).hex() for word in command))
)";
    // The selection reaches the stand-in as NUL-separated bytes on standard input.
    std::string input;
    // A path can hold a line break but never a NUL, so NUL is the one safe separator. The driver
    // drops the empty piece after the last one.
    for (const std::string& path : selected)
        input += path + '\0';
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // shell opens it.
    std::ofstream(dir_.path() / "selection") << input;
    const ProgramRun driven = RunProgram({"/bin/sh", "-c",
                                          "exec /usr/bin/python3 drive.py stubs '" +
                                              (Menus / "bildorax.py").string() + "' < selection"},
                                         dir_.path());
    ASSERT_EQ(driven.ExitCode, 0) << driven.Err;
    std::vector<std::vector<std::string>> commands;
    std::istringstream lines(driven.Out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string>& words = commands.emplace_back();
        for (const std::string& hex : Words(line)) {
            std::string word;
            // Two digits make one byte: "2d64" becomes "-d", and "ff" becomes the byte 0xff.
            for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
                word.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
            words.push_back(word);
        }
    }
    // One command for each of the five shipped recipes. The assertion stops the test here, since
    // commands[0] is used below.
    ASSERT_EQ(commands.size(), 5u) << driven.Out << driven.Err;
    for (const std::vector<std::string>& command : commands) {
        // Guards the begin() + 2 below, which needs at least two words.
        ASSERT_GE(command.size(), 2u);
        EXPECT_EQ(command[0], BILDORAX_CONVERT_INSTALLED);
        EXPECT_EQ(std::vector<std::string>(command.begin() + 2, command.end()), selected);
    }
    // The recorded command names the installed helper, so only its recipe is taken over and Run
    // starts the build's helper with it.
    const ProgramRun converted =
        Run({"nautilus", commands[0][1], {"x", commands[0][1], "%F"}}, selected);
    EXPECT_EQ(converted.ExitCode, 0) << converted.Err;
}

} // namespace
} // namespace bildorax::test
