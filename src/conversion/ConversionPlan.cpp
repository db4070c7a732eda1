#include "ConversionPlan.h"

#include "core/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace bildorax {
namespace {

// Two path texts that name one file ("out/./a.png" and "out/a.png", a folder reached through a
// link) share a key. Only folders are resolved, each once and from its parent's resolution, at
// the cost of one lstat: a collection has thousands of folders but a million files. A link to a
// file keys on its own name, since a write replaces the link instead of writing through it.
class FileKeys {
public:
    std::string Key(std::string_view path) {
        const std::string_view folder = FolderOf(path);
        std::string key = Folder(folder).Text;
        key.append(path.substr(folder.size()));
        return key;
    }

    // The hash of Key(path), made without building the key.
    std::size_t KeyHash(std::string_view path) {
        const std::string_view folder = FolderOf(path);
        const std::size_t folderHash = Folder(folder).Hash;
        const std::size_t nameHash = std::hash<std::string_view>()(path.substr(folder.size()));
        return folderHash ^
               (nameHash + 0x9e3779b97f4a7c15u + (folderHash << 6) + (folderHash >> 2));
    }

private:
    struct ResolvedFolder {
        std::string Text; // ends with "/"
        std::size_t Hash;
    };
    using Entry = std::pair<const std::string, ResolvedFolder>;

    static std::string_view FolderOf(std::string_view path) {
        const auto slash = path.rfind('/');
        return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    }

    const ResolvedFolder& Folder(std::string_view folder) {
        if (last_ == nullptr || folder != last_->first)
            last_ = &Resolved(folder);
        return last_->second;
    }

    // `folder` is empty or ends with "/"; its resolution ends with "/".
    Entry& Resolved(std::string_view folder) {
        const auto found = resolved_.find(std::string(folder));
        if (found != resolved_.end())
            return *found;
        std::string text = Resolve(folder);
        const std::size_t hash = std::hash<std::string>()(text);
        return *resolved_.emplace(folder, ResolvedFolder{std::move(text), hash}).first;
    }

    std::string Resolve(std::string_view folder) {
        const std::string_view trimmed = folder.substr(0, folder.empty() ? 0 : folder.size() - 1);
        const auto slash = trimmed.rfind('/');
        const std::string_view name =
            slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
        struct stat info {};
        const bool plain =
            !name.empty() && name != "." && name != ".." &&
            (lstat(std::string(trimmed).c_str(), &info) != 0 || !S_ISLNK(info.st_mode));
        if (!plain || slash == std::string_view::npos)
            return Canonical(folder);
        std::string resolved = Resolved(trimmed.substr(0, slash + 1)).second.Text;
        resolved.append(name).push_back('/');
        return resolved;
    }

    static std::string Canonical(std::string_view folder) {
        const std::filesystem::path path(folder.empty() ? std::string_view(".") : folder);
        std::error_code error;
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (error)
            resolved = std::filesystem::absolute(path, error).lexically_normal();
        std::string text = resolved.string();
        if (text.empty() || text.back() != '/')
            text.push_back('/');
        return text;
    }

    std::unordered_map<std::string, ResolvedFolder> resolved_;
    const Entry* last_ = nullptr;
};

enum UseKind : std::int32_t { Reads = 0, Writes = 1 };

// The image of a use that another process of the run converts: only its source matters, as a
// file this process must not replace. Encodes the entry, below every place in the plan.
constexpr std::int32_t ForeignImage(std::int32_t entry) {
    return NoImage - 1 - entry;
}

// One image's use of one file, known by the hash of the file's key until hashes meet.
struct FileUse {
    std::size_t Hash;
    std::int32_t Image; // place in the plan, or ForeignImage(entry)
    std::int32_t Kind;

    auto operator<=>(const FileUse&) const = default;
};

std::string NormalRelative(std::string_view relative) {
    const bool plain = !relative.starts_with('.') &&
                       relative.find("/.") == std::string_view::npos &&
                       relative.find("//") == std::string_view::npos;
    return plain ? std::string(relative)
                 : std::filesystem::path(relative).lexically_normal().string();
}

// The turns of images whose files meet: every file written by the run is read and written in
// work order, an output file belongs to its first writer, and files only read need no order.
// An output that is a source of the run is refused, or, when sources may be replaced, waits
// until every image reading that source has been taken into work.
class FileTurns {
public:
    FileTurns(const ConversionSettings& settings, const FormatTable& table, ConversionPlan& plan)
        : settings_(settings), table_(table), plan_(plan) {}

    void Add(std::int32_t image, int kind, std::string_view path) {
        uses_.push_back({keys_[kind].KeyHash(path), image, kind});
    }

    void Settle() {
        std::sort(uses_.begin(), uses_.end());
        for (auto first = uses_.begin(); first != uses_.end();) {
            const auto end = std::find_if(
                first, uses_.end(), [&](const FileUse& use) { return use.Hash != first->Hash; });
            if (end - first == 1)
                SettleFile(first, end);
            else
                SplitSharedHash(first, end);
            first = end;
        }
        OrderWork();
        std::vector<std::int32_t> rank(plan_.Order.size());
        for (std::size_t position = 0; position < plan_.Order.size(); ++position)
            rank[static_cast<std::size_t>(plan_.Order[position])] =
                static_cast<std::int32_t>(position);
        for (const auto& [begin, stop] : shared_) {
            const Uses first = uses_.begin() + begin;
            const Uses end = uses_.begin() + stop;
            std::sort(first, end, [&](const FileUse& a, const FileUse& b) {
                const auto rankOf = [&](const FileUse& use) {
                    return use.Image < 0 ? -1 : rank[static_cast<std::size_t>(use.Image)];
                };
                return std::pair(rankOf(a), a.Kind) < std::pair(rankOf(b), b.Kind);
            });
            SettleFile(first, end);
        }
        uses_ = {};
        shared_ = {};
        waits_ = {};
    }

private:
    using Uses = std::vector<FileUse>::iterator;

    std::string PathOf(const FileUse& use) const {
        if (use.Image < 0) {
            PlannedImage foreign;
            foreign.Entry = ForeignImage(use.Image); // its own inverse
            return PlannedSourcePath(settings_, foreign);
        }
        const PlannedImage& image = plan_.Images[static_cast<std::size_t>(use.Image)];
        return use.Kind == Writes ? PlannedOutputPath(settings_, table_, image)
                                  : PlannedSourcePath(settings_, image);
    }

    // Uses whose hashes are equal: their keys, worked out again, tell the files apart.
    void SplitSharedHash(Uses first, Uses end) {
        std::vector<std::pair<std::string, FileUse>> keyed;
        for (Uses use = first; use != end; ++use)
            keyed.emplace_back(keys_[use->Kind].Key(PathOf(*use)), *use);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            first[static_cast<std::ptrdiff_t>(i)] = keyed[i].second;
        for (std::size_t begin = 0; begin < keyed.size();) {
            std::size_t stop = begin;
            while (stop < keyed.size() && keyed[stop].first == keyed[begin].first)
                ++stop;
            SharedFile(first + static_cast<std::ptrdiff_t>(begin),
                       first + static_cast<std::ptrdiff_t>(stop));
            begin = stop;
        }
    }

    // The uses of one file that several uses share: its writers that replace a source are
    // refused or made to wait, and the file is settled once the work order is known.
    void SharedFile(Uses first, Uses end) {
        if (std::none_of(first, end, [](const FileUse& use) { return use.Kind == Writes; }))
            return;
        shared_.emplace_back(first - uses_.begin(), end - uses_.begin());
        for (Uses writer = first; writer != end; ++writer) {
            if (writer->Kind != Writes)
                continue;
            PlannedImage& image = plan_.Images[static_cast<std::size_t>(writer->Image)];
            for (Uses reader = first; reader != end; ++reader) {
                if (reader->Kind != Reads || image.Refused != Refusal::None)
                    continue;
                if (!settings_.OverwriteSources)
                    image.Refused = Refusal::ReplacesSource;
                else if (reader->Image < 0)
                    image.Refused = Refusal::ReplacesUnconvertedSource;
                else if (reader->Image != writer->Image)
                    waits_.emplace_back(writer->Image, reader->Image);
            }
        }
    }

    // The work order: list order, each image after the images whose sources it replaces (a
    // depth-first walk). An image that would wait for itself through others, or for an image
    // that is refused, is refused itself.
    void OrderWork() {
        const auto count = static_cast<std::int32_t>(plan_.Images.size());
        plan_.Order.resize(plan_.Images.size());
        if (waits_.empty()) {
            std::iota(plan_.Order.begin(), plan_.Order.end(), 0);
            return;
        }
        std::sort(waits_.begin(), waits_.end());
        waits_.erase(std::unique(waits_.begin(), waits_.end()), waits_.end());
        // The range of waits_ of one image.
        const auto waitsOf = [&](std::int32_t image) {
            const auto from =
                std::lower_bound(waits_.begin(), waits_.end(), std::pair(image, std::int32_t{0}));
            auto to = from;
            while (to != waits_.end() && to->first == image)
                ++to;
            return std::pair(from - waits_.begin(), to - waits_.begin());
        };
        enum : char { Unseen, Walking, Placed };
        std::vector<char> seen(plan_.Images.size(), Unseen);
        plan_.Order.clear();
        // The images being walked, each with the next of its waits to look at.
        std::vector<std::pair<std::int32_t, std::ptrdiff_t>> path;
        for (std::int32_t first = 0; first < count; ++first) {
            if (seen[first] != Unseen)
                continue;
            seen[first] = Walking;
            path.emplace_back(first, waitsOf(first).first);
            while (!path.empty()) {
                const std::int32_t image = path.back().first;
                PlannedImage& planned = plan_.Images[static_cast<std::size_t>(image)];
                const auto [from, to] = waitsOf(image);
                if (path.back().second != to) {
                    const std::int32_t waited = waits_[path.back().second++].second;
                    if (seen[waited] == Walking)
                        planned.Refused = Refusal::ReplacesUnconvertedSource;
                    else if (seen[waited] == Unseen) {
                        seen[waited] = Walking;
                        path.emplace_back(waited, waitsOf(waited).first);
                    }
                    continue;
                }
                for (auto wait = from; wait != to; ++wait)
                    if (plan_.Images[static_cast<std::size_t>(waits_[wait].second)].Refused !=
                        Refusal::None)
                        planned.Refused = Refusal::ReplacesUnconvertedSource;
                seen[image] = Placed;
                plan_.Order.push_back(image);
                path.pop_back();
            }
        }
    }

    // The uses of one file, in work order. A refused image does not write.
    void SettleFile(Uses first, Uses end) {
        if (std::none_of(first, end, [](const FileUse& use) { return use.Kind == Writes; }))
            return;
        std::int32_t output = NoImage;
        std::int32_t last = NoImage;
        for (Uses use = first; use != end; ++use) {
            if (use->Image < 0)
                continue;
            PlannedImage& image = plan_.Images[static_cast<std::size_t>(use->Image)];
            if (use->Kind == Writes) {
                if (image.Refused != Refusal::None)
                    continue;
                image.SharesOutput = output != NoImage;
                if (output == NoImage)
                    output = plan_.OutputFileCount++;
                image.OutputFile = output;
            }
            if (last != use->Image)
                image.After[use->Kind] = last;
            last = use->Image;
        }
    }

    const ConversionSettings& settings_;
    const FormatTable& table_;
    ConversionPlan& plan_;
    // Sources and outputs apart, so that each keeps hitting the folder it resolved last.
    std::array<FileKeys, 2> keys_;
    std::vector<FileUse> uses_;
    // The ranges of uses_ of files that several uses share and someone writes.
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> shared_;
    // (image, image whose source it replaces and must wait for).
    std::vector<std::pair<std::int32_t, std::int32_t>> waits_;
};

// The longest file name and path the target folder takes.
struct NameLimits {
    std::size_t Name = 0;
    std::size_t Path = 0;

    explicit NameLimits(const std::string& folder)
        : Name(Limit(folder, _PC_NAME_MAX, NAME_MAX)), Path(Limit(folder, _PC_PATH_MAX, PATH_MAX)) {
    }

    bool Allow(std::string_view path) const {
        return path.size() < Path && FilePart(path).size() <= Name;
    }

private:
    static std::size_t Limit(const std::string& folder, int name, long fallback) {
        const long value = pathconf(folder.empty() ? "." : folder.c_str(), name);
        return static_cast<std::size_t>(value > 0 ? value : fallback);
    }
};

std::string OutputPathOf(const ConversionSettings& settings, const FormatTable& table,
                         const PlannedImage& image, const std::string& source) {
    if (image.Writer == NoEntry)
        return {};
    std::string target = settings.TargetDirectory;
    if (settings.KeepTree) {
        const std::string& entry = settings.Entries[static_cast<std::size_t>(image.Entry)];
        target.append(entry, 0, entry.size() - FilePart(entry).size());
    }
    const NamingScheme scheme{settings.Naming, settings.Prefix, settings.Suffix, target};
    return ComposeOutputPath(source, image.Entry, scheme,
                             TargetFormatOf(table, settings.TargetIndex), table);
}

} // namespace

int ChooseWriter(const ConversionSettings& settings, const FormatTable& table,
                 std::string_view sourcePath) {
    const int chosen = TargetFormatOf(table, settings.TargetIndex);
    if (chosen != NoEntry)
        return chosen;
    const int format = MatchExtension(table, LowerCase(PathExtension(sourcePath)), FormatCount);
    return format != NoEntry && (table[format].Capabilities & CanSave) != 0 ? format : NoEntry;
}

std::string_view RefusalReason(Refusal refusal) {
    switch (refusal) {
    case Refusal::ReplacesSource:
        return "its output would replace a source image (--overwrite-sources allows it)";
    case Refusal::ReplacesUnconvertedSource:
        return "its output would replace a source image that cannot be converted before it";
    case Refusal::NameTooLong:
        return "its output name is too long for the target folder";
    case Refusal::None:
        break;
    }
    return {};
}

bool PlannedForWriting(const PlannedImage& image) {
    return image.Writer != NoEntry && image.Refused == Refusal::None && !image.SharesOutput;
}

std::string PlannedSourcePath(const ConversionSettings& settings, const PlannedImage& image) {
    return settings.SourceDirectory + settings.Entries[static_cast<std::size_t>(image.Entry)];
}

std::string PlannedOutputPath(const ConversionSettings& settings, const FormatTable& table,
                              const PlannedImage& image) {
    return OutputPathOf(settings, table, image, PlannedSourcePath(settings, image));
}

std::int32_t ShardOf(std::string_view relativePath, std::int32_t count) {
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : NormalRelative(relativePath)) {
        hash ^= byte;
        hash *= 1099511628211u;
    }
    return static_cast<std::int32_t>(hash % static_cast<std::uint64_t>(count)) + 1;
}

ConversionPlan PlanConversion(const ConversionSettings& settings, const FormatTable& table) {
    ConversionPlan plan;
    FileTurns turns(settings, table, plan);
    const NameLimits limits(settings.TargetDirectory);
    const bool sharded = settings.Shard.Count > 1;
    for (std::size_t i = 0; i < settings.Entries.size(); ++i) {
        PlannedImage image;
        image.Entry = static_cast<std::int32_t>(i);
        const std::string source = PlannedSourcePath(settings, image);
        image.Writer = ChooseWriter(settings, table, source);
        const std::string output = OutputPathOf(settings, table, image, source);
        if (sharded && ShardOf(image.Writer == NoEntry ? std::string_view(settings.Entries[i])
                                                       : std::string_view(output).substr(
                                                             settings.TargetDirectory.size()),
                               settings.Shard.Count) != settings.Shard.Index) {
            turns.Add(ForeignImage(image.Entry), Reads, source);
            continue;
        }
        const auto place = static_cast<std::int32_t>(plan.Images.size());
        turns.Add(place, Reads, source);
        if (image.Writer != NoEntry && !limits.Allow(output))
            image.Refused = Refusal::NameTooLong;
        else if (image.Writer != NoEntry)
            turns.Add(place, Writes, output);
        plan.Images.push_back(image);
    }
    turns.Settle();
    return plan;
}

} // namespace bildorax
