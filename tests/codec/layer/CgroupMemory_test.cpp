// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "codec/layer/CgroupMemory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace bildorax {
namespace {

namespace fs = std::filesystem;

// A fake /proc/self/cgroup and the files below a fake /sys/fs/cgroup, by path below it.
struct CgroupCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // One line for each hierarchy, as id:controllers:path; the v2 line has id 0 and no
    // controllers.
    const char* self;
    std::map<std::string, std::string> files;
    // Empty when no limit is to be found, which differs from a limit of 0.
    std::optional<std::uint64_t> limit;
};

void PrintTo(const CgroupCase& c, std::ostream* out) {
    *out << c.name;
}

class CgroupMemory : public testing::TestWithParam<CgroupCase> {};

// Each case gets a fresh directory holding only the files it lists, so a level of the path without
// an entry has no limit file at all.
TEST_P(CgroupMemory, TheSmallestLimitOnTheWayUpCounts) {
    const CgroupCase& c = GetParam();
    const test::TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read. An empty string still creates the file.
    std::ofstream(dir.path() / "cgroup") << c.self;
    for (const auto& [path, content] : c.files) {
        // A stream creates no directories, so the cgroup's own have to exist first. For a key such
        // as "memory.max" the parent is the fake root itself.
        fs::create_directories((dir.path() / "sys" / path).parent_path());
        std::ofstream(dir.path() / "sys" / path) << content;
    }
    EXPECT_EQ(CgroupMemoryLimit(dir.path() / "cgroup", dir.path() / "sys"), c.limit);
}

// 2147483648, the number written out in the cases; it doesn't fit a 32-bit int, hence the 64-bit
// operand.
constexpr std::uint64_t TwoGiB = std::uint64_t{2} << 30;

// In V2InnerLimitIsSmaller 8 GiB at the top and 1 GiB at c1 give 1 GiB, with no file at pod1
// between them. The v1 value 9223372036854771712 is 2^63 - 4096, which the kernel reports for
// unlimited, so a real limit on an ancestor or in the unified tree wins over it. NoMemoryHierarchy
// plants a limit of 1 byte below cpu that must not be picked up, and "12abc" must be rejected
// whole, not read as 12.
INSTANTIATE_TEST_SUITE_P(
    Hierarchies, CgroupMemory,
    testing::Values(
        // A Slurm task: the limit sits on the job, the task's own cgroup has none.
        CgroupCase{"V2LimitOnAnAncestor",
                   "0::/system.slice/slurmstepd.scope/job_7/step_0/user/task_0\n",
                   {{"system.slice/slurmstepd.scope/job_7/memory.max", "2147483648\n"},
                    {"system.slice/slurmstepd.scope/job_7/step_0/user/task_0/memory.max", "max\n"},
                    {"system.slice/memory.max", "max\n"}},
                   TwoGiB},
        CgroupCase{"V2InnerLimitIsSmaller",
                   "0::/kubepods/pod1/c1\n",
                   {{"kubepods/memory.max", "8589934592\n"},
                    {"kubepods/pod1/c1/memory.max", "1073741824\n"}},
                   std::uint64_t{1} << 30},
        CgroupCase{
            "V2Unlimited", "0::/user.slice\n", {{"user.slice/memory.max", "max\n"}}, std::nullopt},
        // A container in its own cgroup namespace sees its cgroup as the root.
        CgroupCase{"V2NamespaceRoot", "0::/\n", {{"memory.max", "2147483648\n"}}, TwoGiB},
        CgroupCase{
            "V1MemoryController",
            "12:pids:/a\n4:memory:/slurm/uid_0/job_3/step_batch\n0::/a\n",
            {{"memory/slurm/uid_0/job_3/memory.limit_in_bytes", "2147483648\n"},
             {"memory/slurm/uid_0/job_3/step_batch/memory.limit_in_bytes", "9223372036854771712\n"},
             {"memory/memory.limit_in_bytes", "9223372036854771712\n"}},
            TwoGiB},
        CgroupCase{"V1JoinedControllers",
                   "3:cpu,memory:/box\n",
                   {{"memory/box/memory.limit_in_bytes", "2147483648\n"}},
                   TwoGiB},
        // v1 controllers beside a v2 hierarchy mounted at unified/.
        CgroupCase{"HybridUnified",
                   "4:memory:/box\n0::/box\n",
                   {{"memory/box/memory.limit_in_bytes", "9223372036854771712\n"},
                    {"unified/box/memory.max", "2147483648\n"}},
                   TwoGiB},
        CgroupCase{"NoMemoryHierarchy",
                   "5:cpu:/box\n",
                   {{"cpu/box/memory.limit_in_bytes", "1\n"}},
                   std::nullopt},
        CgroupCase{"GarbageIsNoLimit",
                   "0::/box\nnonsense\n",
                   {{"box/memory.max", "12abc\n"}, {"memory.max", "\n"}},
                   std::nullopt},
        CgroupCase{"NoCgroupFile", "", {}, std::nullopt}),
    [](const testing::TestParamInfo<CgroupCase>& info) { return info.param.name; });

} // namespace
} // namespace bildorax
