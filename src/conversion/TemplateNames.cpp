// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemplateNames.h"

#include "ConversionPlan.h"
#include "ConvertImage.h"
#include "PictureSteps.h"
#include "codec/layer/ReaderNotice.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace bildorax {
namespace {

std::optional<std::tm> ModificationTime(const std::string& path) {
    struct stat info {};
    std::tm local{};
    if (stat(path.c_str(), &info) != 0 || localtime_r(&info.st_mtime, &local) == nullptr)
        return std::nullopt;
    return local;
}

// The folder part of the entry below its folder operand, without the trailing "/".
std::string_view FolderBelowOperand(const ConversionSettings& first, std::size_t entry) {
    const std::string& path = first.Entries[entry];
    const std::size_t root = first.TreeRoots.empty() ? 0 : first.TreeRoots[entry];
    const std::size_t end = path.size() - FilePart(path).size();
    return end > root ? std::string_view(path).substr(root, end - 1 - root) : std::string_view();
}

// One source's header as the outputs read it: read once for all outputs that read it alike.
class SourceFacts {
public:
    SourceFacts(const std::string& source, const FormatTable& table)
        : source_(source), table_(table) {}

    // The facts as `settings` read them, with the target a reader shrinking on loading worked
    // out; nullopt when the file does not read.
    const std::optional<ImageFacts>& For(const ConversionSettings& settings,
                                         std::optional<PictureSize>& target) {
        const bool alike = read_ && !ShrinksOnLoad(settings) && !readShrinking_ &&
                           settings.TurnUpright == upright_ && settings.Raw == raw_;
        if (alike) {
            target.reset();
            return facts_;
        }
        read_ = true;
        readShrinking_ = ShrinksOnLoad(settings);
        upright_ = settings.TurnUpright;
        raw_ = settings.Raw;
        const ReadOptions options =
            ReadOptionsFor(settings, ChooseWriter(settings, table_, source_), target);
        // What the reader says is said once, when the image is converted.
        std::string notices;
        const NoticeCapture quiet(notices);
        facts_ = ReadImageFacts(source_.c_str(), options);
        return facts_;
    }

private:
    const std::string& source_;
    const FormatTable& table_;
    bool read_ = false;
    bool readShrinking_ = false;
    bool upright_ = false;
    RawPixels raw_ = RawPixels::Auto;
    std::optional<ImageFacts> facts_;
};

void NameEntry(std::span<ConversionSettings> pass, const FormatTable& table, std::size_t entry) {
    const ConversionSettings& first = pass[0];
    const std::string source = first.SourceDirectory + first.Entries[entry];
    SourceFacts read(source, table);
    for (ConversionSettings& output : pass) {
        if (output.Naming != NamingMode::Template)
            continue;
        NameFacts facts;
        facts.SourcePath = source;
        facts.Folder = FolderBelowOperand(first, entry);
        facts.Position = static_cast<std::int32_t>(entry);
        if (output.Template.NeedsFacts()) {
            std::optional<PictureSize> target;
            if (const std::optional<ImageFacts>& found = read.For(output, target)) {
                facts.Output = ShapedSize(output, found->Shown, target);
                facts.Make = found->Make;
                facts.Model = found->Model;
                facts.Taken = ParseExifDate(found->Taken);
            }
            if (!facts.Taken && output.Template.Uses(NameToken::Date))
                facts.Taken = ModificationTime(source);
        }
        output.TemplateNames[entry] = ComposeTemplateName(output.Template, facts);
    }
}

} // namespace

void FillTemplateNames(std::span<ConversionSettings> pass, const FormatTable& table) {
    const std::size_t count = pass[0].Entries.size();
    bool named = false;
    bool reads = false;
    for (ConversionSettings& output : pass)
        if (output.Naming == NamingMode::Template) {
            output.TemplateNames.assign(count, {});
            named = true;
            reads = reads || output.Template.NeedsFacts();
        }
    if (!named)
        return;
    // Some readers decode the picture to know its size: as many at once as the run converts.
    const std::size_t threads =
        reads ? std::min<std::size_t>(static_cast<std::size_t>(std::max(pass[0].Jobs, 1)), count)
              : 1;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t entry = next++; entry < count; entry = next++)
            NameEntry(pass, table, entry);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads only take longer
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace bildorax
