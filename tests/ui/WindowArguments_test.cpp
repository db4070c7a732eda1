// SPDX-License-Identifier: GPL-3.0-or-later
// `bildorax --help` and `bildorax --version` answer on a machine without a display; the window
// itself reads no other argument.

#include "../app/RunProgram.h"

#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

ProgramRun Window(const std::string& argument, const std::string& language) {
    // No display of any kind: neither X nor Wayland nor Qt's offscreen platform.
    return RunProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                       "QT_QPA_PLATFORM", "-u", "LANGUAGE", "LC_ALL=" + language, BILDORAX_WINDOW,
                       argument},
                      std::filesystem::temp_directory_path());
}

TEST(WindowArguments, HelpAndVersionNeedNoDisplay) {
    const ProgramRun help = Window("--help", "C.UTF-8");
    EXPECT_EQ(help.ExitCode, 0) << help.Err;
    EXPECT_TRUE(help.Out.starts_with("Usage: bildorax [--help | --version]\n")) << help.Out;
    EXPECT_NE(help.Out.find("bildorax-batch --help"), std::string::npos) << help.Out;
    const ProgramRun hilfe = Window("--help", "de_DE.UTF-8");
    EXPECT_TRUE(hilfe.Out.starts_with("Aufruf: bildorax [--help | --version]\n")) << hilfe.Out;
    const ProgramRun version = Window("--version", "C.UTF-8");
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_EQ(version.Out, "bildorax " BILDORAX_VERSION "\n");
    // Anything else is the window's: here, without a display, Qt's own refusal.
    EXPECT_NE(Window("--verbose", "C.UTF-8").ExitCode, 0);
}

} // namespace
} // namespace bildorax::test
