// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "core/TextHelpers.h"
#include "discovery/ImageSearch.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Paths ending with "/" become folders, the others small files.
void MakeTree(const fs::path& root, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // back() needs a non-empty path.
        if (path.back() == '/') {
            fs::create_directories(root / path);
            continue;
        }
        // Parents are made on demand, so a list may name "Urlaub/2004/deep/c.tga" without naming
        // its folders first.
        fs::create_directories((root / path).parent_path());
        test::WriteBytes(root / path, {'x'});
    }
}

// The names of a folder as readdir delivers them, "." and ".." left out.
std::vector<std::string> ReaddirNames(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened yields a null dir, which ends the loop at once and gives an
    // empty list.
    while (const dirent* entry = dir ? readdir(dir) : nullptr)
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    if (dir)
        closedir(dir);
    return names;
}

// The entries of `wanted` in the order a depth-first walk in readdir order meets them.
void WalkInReaddirOrder(const fs::path& root, const std::string& relative,
                        const std::set<std::string>& wanted, std::vector<std::string>& out) {
    // The order of readdir is up to the file system, so the expected order is worked out from the
    // folder itself rather than written into the tests.
    for (const std::string& name : ReaddirNames(root / relative)) {
        if (wanted.count(relative + name))
            out.push_back(relative + name);
        // Descends as soon as the folder's name comes up, before its later siblings. is_directory
        // follows links, so use this walk only on trees whose links form no loop.
        if (fs::is_directory(root / relative / name))
            WalkInReaddirOrder(root, relative + name + "/", wanted, out);
    }
}

// Names in `wanted` that are not on disk drop out silently, so a misspelt expectation has to be
// caught by other means, such as comparing the count.
std::vector<std::string> InReaddirOrder(const fs::path& root, const std::set<std::string>& wanted) {
    std::vector<std::string> ordered;
    WalkInReaddirOrder(root, "", wanted, ordered);
    return ordered;
}

// What one search reported through its callbacks, in the order it came, next to the count it
// returned.
struct SearchOutcome {
    std::vector<std::string> Entries;
    std::vector<std::string> Statuses;
    std::int32_t Count = 0;
};

// Runs one search to its end over the window's formats and records what it reports. `onFound` gets
// the run's flag, so that a test can cancel from inside the search.
SearchOutcome Search(const std::string& source, int typeIndex, bool subfolders,
                     const std::function<void(RunToken&)>& onFound = {}) {
    FormatTable table = BuildFormatTable();
    RunToken flag;
    // The run has to be started before the search, which takes the flag together with the token
    // from this start.
    const RunToken::Token token = flag.Start();
    SearchOutcome outcome;
    SearchCallbacks callbacks;
    callbacks.Found = [&](const std::string& entry) {
        // Recorded before `onFound` runs, so the entry during which a test cancels is still in the
        // outcome.
        outcome.Entries.push_back(entry);
        if (onFound)
            onFound(flag);
    };
    callbacks.Status = [&](const std::string& status) { outcome.Statuses.push_back(status); };
    outcome.Count = SearchImages({source, typeIndex, subfolders}, table, flag, token, callbacks);
    return outcome;
}

std::string Slashed(const fs::path& path) {
    return path.string() + "/";
}

// Names at the edge of the rules: ".tga" is all extension, "g." and "o.bmp." end in an empty one,
// "m.jpg.txt" counts as txt, and "x.jpg/" is a folder. "e.gif" has a row in the table, but the
// window does not offer it.
const std::vector<std::string> FlatNames = {
    "a.jpg",       "b.JPEG", "c.Jpg",  "d.png",  ".tga",   "e.gif",  "f",
    "g.",          "h.TIF",  "i.tiff", "j.Bmp",  "k.tga",  "l.PNG",  "m.jpg.txt",
    ".hidden.bmp", "x.jpg/", "n.tGa",  "o.bmp.", "p.jpeg", "q..png",
};

struct TypeCase {
    int TypeIndex;
    // A set, because the order is taken from the folder when the test runs.
    std::set<std::string> Listed;
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter,
// which it would otherwise print as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << "type index " << c.TypeIndex;
}

class ExtensionMatching : public testing::TestWithParam<TypeCase> {};

TEST_P(ExtensionMatching, ListsExactlyTheFilesOfTheChosenType) {
    TempDir dir;
    MakeTree(dir.path(), FlatNames);
    const SearchOutcome outcome = Search(Slashed(dir.path()), GetParam().TypeIndex, false);
    EXPECT_EQ(outcome.Entries, InReaddirOrder(dir.path(), GetParam().Listed));
    // Also fails if a name in Listed is missing on disk, which InReaddirOrder would have left out
    // of the expected entries.
    EXPECT_EQ(outcome.Count, static_cast<std::int32_t>(GetParam().Listed.size()));
}

// The five single types list 2, 4, 3, 2 and 3 files; FormatCount and 99 both mean all types and
// list the same 14.
INSTANTIATE_TEST_SUITE_P(
    TypeIndexes, ExtensionMatching,
    testing::Values(
        TypeCase{BmpFormat, {"j.Bmp", ".hidden.bmp"}},
        TypeCase{JpegFormat, {"a.jpg", "b.JPEG", "c.Jpg", "p.jpeg"}},
        TypeCase{PngFormat, {"d.png", "l.PNG", "q..png"}},
        TypeCase{TiffFormat, {"h.TIF", "i.tiff"}}, TypeCase{TgaFormat, {".tga", "k.tga", "n.tGa"}},
        TypeCase{FormatCount,
                 {"a.jpg", "b.JPEG", "c.Jpg", "d.png", ".tga", "h.TIF", "i.tiff", "j.Bmp", "k.tga",
                  "l.PNG", ".hidden.bmp", "n.tGa", "p.jpeg", "q..png"}},
        TypeCase{99,
                 {"a.jpg", "b.JPEG", "c.Jpg", "d.png", ".tga", "h.TIF", "i.tiff", "j.Bmp", "k.tga",
                  "l.PNG", ".hidden.bmp", "n.tGa", "p.jpeg", "q..png"}}));

// Holds the same file name in two folders, a folder named like an image, one without files and a
// hidden image three levels down.
const std::vector<std::string> TreePaths = {
    "b.png",         "Urlaub/a.bmp",     "Urlaub/2004/a.bmp", "Urlaub/2004/deep/c.tga",
    "Urlaub/z.jpg",  "Urlaub/notes.txt", "x.jpg/inner.png",   "empty/",
    "Zeta/last.tif", "Alpha/first.jpeg", "Urlaub/2005/b.PNG", "Urlaub/2005/.c.jpg",
};

TEST(ImageSearch, WalksDepthFirstInReaddirOrder) {
    TempDir dir;
    MakeTree(dir.path(), TreePaths);
    const std::set<std::string> images = {"b.png",
                                          "Urlaub/a.bmp",
                                          "Urlaub/2004/a.bmp",
                                          "Urlaub/2004/deep/c.tga",
                                          "Urlaub/z.jpg",
                                          "x.jpg/inner.png",
                                          "Zeta/last.tif",
                                          "Alpha/first.jpeg",
                                          "Urlaub/2005/b.PNG",
                                          "Urlaub/2005/.c.jpg"};
    const SearchOutcome outcome = Search(Slashed(dir.path()), FormatCount, true);
    EXPECT_EQ(outcome.Entries, InReaddirOrder(dir.path(), images));

    // A folder named like an image is entered but never listed; every folder is announced.
    const std::string root = Slashed(dir.path());
    // Statuses carry full paths while entries are relative to the source. As a set they can be
    // checked without knowing the order in which readdir led to the folders.
    const std::set<std::string> statuses(outcome.Statuses.begin(), outcome.Statuses.end());
    for (const char* folder : {"", "Urlaub/", "Urlaub/2004/", "Urlaub/2004/deep/", "x.jpg/",
                               "empty/", "Zeta/", "Alpha/", "Urlaub/2005/"})
        EXPECT_TRUE(statuses.count(root + folder)) << folder;
    // Equal sizes mean that no folder was announced twice.
    EXPECT_EQ(outcome.Statuses.size(), statuses.size());
    EXPECT_EQ(outcome.Statuses.front(), root);
}

TEST(ImageSearch, WithoutSubfoldersListsOnlyTheSourceFolder) {
    TempDir dir;
    MakeTree(dir.path(), TreePaths);
    const SearchOutcome outcome = Search(Slashed(dir.path()), FormatCount, false);
    EXPECT_EQ(outcome.Entries, InReaddirOrder(dir.path(), {"b.png"}));
    EXPECT_EQ(outcome.Statuses, std::vector<std::string>{Slashed(dir.path())});
}

TEST(ImageSearch, SourceWithoutTrailingSlashIsSearchedAlike) {
    TempDir dir;
    MakeTree(dir.path(), {"a/b.png", "c.bmp"});
    // Entries are relative to the source, so both spellings must give the same strings, in the
    // same order as long as the folder is unchanged.
    EXPECT_EQ(Search(dir.path().string(), FormatCount, true).Entries,
              Search(Slashed(dir.path()), FormatCount, true).Entries);
}

TEST(ImageSearch, EmptyMissingOrImagelessSourceFindsNothing) {
    TempDir dir;
    MakeTree(dir.path(), {"notes.txt", "sub/"});
    // An empty source, a folder that does not exist, and one that holds only a text file and an
    // empty folder.
    for (const std::string& source :
         {std::string(), Slashed(dir.path() / "missing"), Slashed(dir.path())}) {
        const SearchOutcome outcome = Search(source, FormatCount, true);
        EXPECT_TRUE(outcome.Entries.empty()) << source;
        EXPECT_EQ(outcome.Count, 0) << source;
    }
    // An empty source announces nothing, not even itself.
    EXPECT_TRUE(Search("", FormatCount, true).Statuses.empty());
}

TEST(ImageSearch, LinksAreFollowedButNoFolderIsSearchedTwice) {
    TempDir dir;
    MakeTree(dir.path(), {"a/b.png", "c.bmp"});
    fs::create_directory_symlink(dir.path(), dir.path() / "a/up");        // back to the root
    fs::create_directory_symlink(dir.path() / "a", dir.path() / "again"); // the same folder twice
    fs::create_symlink(dir.path() / "a/b.png", dir.path() / "linked.jpg");
    // Neither a link to nothing nor the pipe below is a regular file, so both stay out despite
    // their .jpg names.
    fs::create_symlink(dir.path() / "nowhere.png", dir.path() / "dead.jpg");
    ASSERT_EQ(mkfifo((dir.path() / "pipe.jpg").c_str(), 0600), 0);

    const SearchOutcome outcome = Search(Slashed(dir.path()), FormatCount, true);
    // Whether b.png is met under "a" or under "again" depends on readdir, so only file names are
    // compared. The multiset keeps repeats, so a folder searched twice would show as a second
    // b.png. Links to files are not merged: linked.jpg counts besides its target.
    std::multiset<std::string> files;
    for (const std::string& entry : outcome.Entries)
        files.insert(std::string(FilePart(entry)));
    EXPECT_EQ(files, (std::multiset<std::string>{"b.png", "c.bmp", "linked.jpg"}));
}

// Builds folders below `parent` one name at a time through descriptors, since their full path
// exceeds what the path-based calls accept.
int MakeDeepChain(int parent, const std::string& name, int levels) {
    // A duplicate, so that the loop can close each descriptor it leaves without closing the
    // caller's. The one returned is open on the deepest folder and is the caller's to close.
    int fd = dup(parent);
    for (int i = 0; i < levels; ++i) {
        mkdirat(fd, name.c_str(), 0700);
        // Opened relative to the folder above, which may therefore be closed only afterwards.
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    return fd;
}

void RemoveTreeAt(int parent, const char* name) {
    // Fails for a file because of O_DIRECTORY and for a link because of O_NOFOLLOW; both are then
    // unlinked themselves, and a link's target is left alone.
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) {
        unlinkat(parent, name, 0);
        return;
    }
    // The stream takes over fd, so closedir below closes it; until then fd still serves to reach
    // the children.
    DIR* dir = fdopendir(fd);
    // Names are gathered first, so that nothing is deleted from the folder while readdir is still
    // going through it.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    for (const std::string& child : names)
        RemoveTreeAt(fd, child.c_str());
    closedir(dir);
    // Removes only an empty folder, so it has to follow the children.
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Such an image cannot be read by its path, but it must not go missing without a word: it is
// listed, and the run fails it by name.
TEST(ImageSearch, ImagesUnderPathsTooLongForTheSystemAreListed) {
    TempDir dir;
    MakeTree(dir.path(), {"near.png"});
    const int root = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    const std::string name(200, 'd');
    // Each level adds 201 characters, the name and its slash. With a PATH_MAX of 4096 that is 20 +
    // 2 = 22 levels and 4422 characters, beyond the limit even without the root's path.
    const int levels = PATH_MAX / 201 + 2;
    const int deepest = MakeDeepChain(root, name, levels);
    close(openat(deepest, "far.png", O_WRONLY | O_CREAT, 0600));
    close(deepest);

    const SearchOutcome outcome = Search(Slashed(dir.path()), FormatCount, true);
    std::string far;
    for (int level = 0; level < levels; ++level)
        far += name + "/";
    std::vector<std::string> entries = outcome.Entries;
    // Readdir may deliver the chain or near.png first, so the entries are sorted before comparing.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{far + "far.png", "near.png"}));
    // The chain is the only line of subfolders, so the last folder announced is the deepest one,
    // whatever the order.
    EXPECT_GT(outcome.Statuses.back().size(), std::size_t{PATH_MAX});

    // Taken down through descriptors like it was built, while root is still open.
    RemoveTreeAt(root, name.c_str());
    close(root);
}

TEST(ImageSearch, CancelStopsAfterTheEntryInProgressAtEveryDepth) {
    TempDir dir;
    MakeTree(dir.path(), {"sub/deeper/a.png", "sub/deeper/b.png", "sub/c.png", "d.png", "e.png",
                          "sub/deeper/f.png"});
    // Cancels at the first image found, whichever that is. With images on three levels, the stop
    // has to carry through every folder still being walked.
    const SearchOutcome outcome =
        Search(Slashed(dir.path()), FormatCount, true, [](RunToken& flag) { flag.Cancel(); });
    // The entry in progress still counts, so the result is 1 and not 0.
    EXPECT_EQ(outcome.Count, 1);
    ASSERT_EQ(outcome.Entries.size(), 1u);
    EXPECT_EQ(outcome.Entries.front(),
              InReaddirOrder(dir.path(), {"sub/deeper/a.png", "sub/deeper/b.png", "sub/c.png",
                                          "d.png", "e.png", "sub/deeper/f.png"})
                  .front());
}

} // namespace
} // namespace bildorax
