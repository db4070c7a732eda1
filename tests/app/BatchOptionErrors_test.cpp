// SPDX-License-Identifier: GPL-3.0-or-later
// Arguments the command line refuses, each naming what was wrong.

#include "ParsedArguments.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

using namespace test;

// Feeds argument lists that must be refused through Parse and looks for the culprit in the error
// text. A row pairs the arguments with a piece of the expected message; the one test body takes
// its row from the table at the end, parses it and searches Error for that piece. The fixture
// holds no state of its own, so a row brings along everything that is special about it.
struct BadCase {
    // Most rows carry "a" and "b" as source and target, so that missing operands cannot be the
    // reason for the refusal. The rows about the operands themselves leave one out or pass an
    // empty one.
    std::vector<std::string> Arguments;
    // This is searched for as a substring, so it must not be empty: find("") returns 0 for
    // whatever text, and the row would pass even if the arguments were accepted.
    const char* Named; // what the message must name
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of BadCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
    // The brackets keep the borders between arguments visible: {"a", "", "c"} prints as [a][][c],
    // where an empty argument would otherwise vanish.
    for (const std::string& argument : c.Arguments)
        *out << '[' << argument << ']';
}

class BadArguments : public testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, AreRefusedNamingTheCulprit) {
    const ParsedOptions parsed = Parse(GetParam().Arguments);
    // Accepted arguments leave Error empty, find then returns npos and the row fails. So this one
    // check covers both that the arguments are refused and that the message says why.
    EXPECT_NE(parsed.Error.find(GetParam().Named), std::string::npos) << parsed.Error;
}

// No name generator is given, so GoogleTest numbers the rows from 0 and a row put in the middle
// renames the tests after it. Two sizing options are named in the order given ("--short-edge and
// --size"), but --level and --quality get the same wording either way round. Short options are
// reported under the long name when their value is bad: "-j0" gives '0' for --jobs. The huge
// numbers probe overflow: 99999999999 does not fit 32 bits, and with T, times 2^40, it is about
// 1.1e23 and does not fit 64.
INSTANTIATE_TEST_SUITE_P(
    Options, BadArguments,
    testing::Values(
        BadCase{{"--level", "11", "a", "b"}, "'11' for --level"},
        BadCase{{"--level", "-1", "a", "b"}, "'-1' for --level"},
        BadCase{{"--level", "7x", "a", "b"}, "'7x' for --level"},
        BadCase{{"--jobs", "0", "a", "b"}, "'0' for --jobs"},
        BadCase{{"--jobs", "99999999999", "a", "b"}, "for --jobs"},
        BadCase{{"--size", "640", "a", "b"}, "'640' for --size"},
        BadCase{{"--size", "0x480", "a", "b"}, "'0x480' for --size"},
        BadCase{{"--size", "640x", "a", "b"}, "'640x' for --size"},
        BadCase{{"--percent", "+50", "a", "b"}, "'+50' for --percent"},
        BadCase{{"--size", "1x1", "--percent", "5", "a", "b"}, "--size and --percent"},
        BadCase{{"--size", "50000x50000", "a", "b"}, "'50000x50000' for --size"},
        BadCase{{"--fit", "1920", "a", "b"}, "'1920' for --fit"},
        BadCase{{"--fit", "0x1080", "a", "b"}, "'0x1080' for --fit"},
        BadCase{{"--fit", "50000x50000", "a", "b"}, "'50000x50000' for --fit"},
        BadCase{{"--long-edge", "0", "a", "b"}, "'0' for --long-edge"},
        BadCase{{"--long-edge", "16x16", "a", "b"}, "'16x16' for --long-edge"},
        BadCase{{"--short-edge", "999999999", "a", "b"}, "'999999999' for --short-edge"},
        BadCase{{"--fit", "8x8", "--long-edge", "5", "a", "b"}, "--fit and --long-edge"},
        BadCase{{"--short-edge", "5", "--size", "8x8", "a", "b"}, "--short-edge and --size"},
        BadCase{{"--percent", "50", "--fit", "8x8", "a", "b"}, "--percent and --fit"},
        BadCase{{"--shrink-only=yes", "a", "b"}, "'--shrink-only' takes no value"},
        BadCase{{"--type", "ico", "a", "b"}, "'ico' for --type"},
        BadCase{{"--format", "tiff", "a", "b"}, "'tiff' for --format"},
        BadCase{{"--format", "heic", "a", "b"}, "'heic' for --format"},
        BadCase{{"--naming", "shuffle", "a", "b"}, "'shuffle' for --naming"},
        BadCase{{"--png-effort", "9", "a", "b"}, "'9' for --png-effort"},
        BadCase{{"--fast-shrink=1", "a", "b"}, "'--fast-shrink' takes no value"},
        BadCase{{"--bogus", "a", "b"}, "'--bogus'"},
        BadCase{{"--quality", "0", "a", "b"}, "'0' for --quality"},
        BadCase{{"--quality", "101", "a", "b"}, "'101' for --quality"},
        BadCase{{"--level", "5", "--quality", "50", "a", "b"}, "--level and --quality"},
        BadCase{{"--quality", "50", "--level", "5", "a", "b"}, "--level and --quality"},
        BadCase{{"--subsampling", "411", "a", "b"}, "'411' for --subsampling"},
        BadCase{{"--effort", "10", "a", "b"}, "'10' for --effort"},
        BadCase{{"--memory-limit", "2X", "a", "b"}, "'2X' for --memory-limit"},
        BadCase{{"--memory-limit", "512K", "a", "b"}, "'512K' for --memory-limit"},
        BadCase{{"--memory-limit", "G", "a", "b"}, "'G' for --memory-limit"},
        BadCase{{"--memory-limit", "99999999999T", "a", "b"}, "for --memory-limit"},
        BadCase{{"-x", "a", "b"}, "unknown option '-x'"},
        BadCase{{"-qx", "a", "b"}, "unknown option '-x'"},
        BadCase{{"a", "b", "-f"}, "'-f' needs a value"},
        BadCase{{"-f", "tiff", "a", "b"}, "'tiff' for --format"},
        BadCase{{"-j0", "a", "b"}, "'0' for --jobs"},
        BadCase{{"--quiet=yes", "a", "b"}, "'--quiet' takes no value"},
        BadCase{{"a", "b", "--level"}, "'--level' needs a value"},
        BadCase{{"a"}, "SOURCE and TARGET_DIR"}, BadCase{{"a", "", "c"}, "empty"},
        BadCase{{"", "b"}, "empty"}, BadCase{{"--shard", "0/4", "a", "b"}, "'0/4' for --shard"},
        BadCase{{"--shard", "5/4", "a", "b"}, "'5/4' for --shard"},
        BadCase{{"--shard", "1/0", "a", "b"}, "'1/0' for --shard"},
        BadCase{{"--shard", "2", "a", "b"}, "'2' for --shard"},
        BadCase{{"--shard", "1/4/2", "a", "b"}, "'1/4/2' for --shard"},
        BadCase{{"--shard", "-1/4", "a", "b"}, "'-1/4' for --shard"},
        BadCase{{"-0", "a", "b"}, "needs --files-from"},
        BadCase{{"--files-from", "l", "--type", "png", "a", "b"}, "--type"},
        BadCase{{"--no-subfolders", "--files-from", "l", "a", "b"}, "--files-from"},
        BadCase{{"--report", "-", "--dry-run", "a", "b"}, "--report"},
        BadCase{{"--naming", "number", "--skip-existing", "a", "b"}, "numbered output"},
        BadCase{{"--max-size", "0", "a", "b"}, "'0' for --max-size"},
        BadCase{{"--max-size", "500X", "a", "b"}, "'500X' for --max-size"},
        BadCase{{"--max-size", "-5K", "a", "b"}, "'-5K' for --max-size"},
        BadCase{{"--max-size", "500K", "--format", "png", "a", "b"}, "--max-size needs"},
        BadCase{{"--max-size", "500K", "--format", "webp", "--lossless", "a", "b"},
                "--max-size needs"},
        BadCase{{"--colors", "1", "a", "b"}, "'1' for --colors"},
        BadCase{{"--colors", "257", "a", "b"}, "'257' for --colors"},
        BadCase{{"--colors", "many", "a", "b"}, "'many' for --colors"},
        BadCase{{"--colors", "64", "--format", "jpeg", "a", "b"}, "--colors makes palette PNGs"},
        BadCase{{"--colors", "64", "--format", "bmp", "a", "b"}, "--colors makes palette PNGs"},
        BadCase{{"--name", "{size}", "a", "b"}, "--name: '{size}' is not one of"},
        BadCase{{"--name", "{name", "a", "b"}, "--name: '{name' has no closing"},
        BadCase{{"--name", "{n:0}", "a", "b"}, "--name: '{n:0}'"},
        BadCase{{"--name", "{date:%Y/%m}", "a", "b"}, "--name: '{date:%Y/%m}'"},
        BadCase{{"--name", "../{name}", "a", "b"}, "--name: '..' would lead outside TARGET_DIR"},
        BadCase{{"--name", "/tmp/{name}", "a", "b"}, "--name: '/' would lead outside"},
        BadCase{{"--name", "{dir}/", "a", "b"}, "--name: '{dir}/' leaves the file name empty"},
        BadCase{{"--name", "{name}", "--suffix", "x", "a", "b"}, "--naming, --prefix"},
        BadCase{{"--naming", "keep", "--name", "{name}", "a", "b"}, "--naming, --prefix"},
        BadCase{{"--name", "{n}", "--skip-existing", "a", "b"}, "numbered output"},
        BadCase{{"--name", "{n:3}", "--watch", "a", "b"}, "--watch cannot number"}));

} // namespace
} // namespace bildorax
