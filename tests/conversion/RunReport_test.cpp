// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/JsonText.h"
#include "conversion/RunReport.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

struct JsonCase {
    const char* Name;
    // Must hold its own length: the ControlBytes row contains a NUL, which would end a C string
    // early.
    std::string Text;
    std::string Json;
};

void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.Name;
}

class JsonStringTest : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, EscapesWhatJsonNeedsAndKeepsEveryByte) {
    EXPECT_EQ(JsonString(GetParam().Text), GetParam().Json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    testing::Values(
        JsonCase{"Plain", "/Fotos/2004/IMG_0001.JPG", "\"/Fotos/2004/IMG_0001.JPG\""},
        JsonCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        JsonCase{"ControlBytes", std::string("a\nb\tc\x01\x7f", 7) + std::string(1, '\0'),
                 "\"a\\u000ab\\u0009c\\u0001\\u007f\\u0000\""},
        JsonCase{"Utf8KeptAsItIs",
                 "Stra\xc3\x9f"
                 "e \xe2\x82\xac \xf0\x9f\x93\xb7",
                 "\"Stra\xc3\x9f"
                 "e \xe2\x82\xac \xf0\x9f\x93\xb7\""},
        // Latin-1 names from an old camera card: each byte escaped on its own.
        JsonCase{"Latin1", "K\xf6ln\xff", "\"K\\udcf6ln\\udcff\""},
        JsonCase{"LoneContinuation", "a\x80", "\"a\\udc80\""},
        JsonCase{"Overlong", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
        JsonCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\"\\udce0\\udc80\\udcaf\""},
        JsonCase{"Surrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
        JsonCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
        JsonCase{"CutShort", "\xe2\x82", "\"\\udce2\\udc82\""},
        JsonCase{"CutShortBeforeAscii", "\xe2\x82x", "\"\\udce2\\udc82x\""}),
    [](const testing::TestParamInfo<JsonCase>& info) { return info.param.Name; });

TEST(RunReport, LinesNameEveryFieldOfTheOutcome) {
    ImageOutcome failed;
    // Index counts from 0 and the reported position from 1, so 2 comes out as 3.
    failed.Index = 2;
    failed.SourcePath = "/in/k\xe4.png";
    failed.OutputPath = "/out/k\xe4.jpg";
    failed.Reason = "not an image file";
    failed.SourceBytes = 4;
    failed.Milliseconds = 1;
    // Result was not set above, so the expected "failed" also pins the default of a new outcome.
    EXPECT_EQ(ReportLine(failed),
              "{\"position\":3,\"source\":\"/in/k\\udce4.png\",\"output\":\"/out/k\\udce4.jpg\","
              "\"outcome\":\"failed\",\"reason\":\"not an image file\",\"source_bytes\":4,"
              "\"output_bytes\":0,\"ms\":1}");

    // An empty output path is written as null, whereas an empty reason drops its key altogether.
    ImageOutcome kept;
    kept.SourcePath = "/in/a.tif";
    kept.Result = ImageResult::Skipped;
    kept.OutputBytes = 9;
    EXPECT_EQ(ReportLine(kept), "{\"position\":1,\"source\":\"/in/a.tif\",\"output\":null,"
                                "\"outcome\":\"skipped\",\"source_bytes\":0,\"output_bytes\":9,"
                                "\"ms\":0}");

    RunTally tally;
    // Set by hand because Count adds only to the result totals: after three calls the summary
    // still says 3 images.
    tally.Images = 3;
    for (ImageResult result : {ImageResult::Written, ImageResult::Failed, ImageResult::Skipped}) {
        ImageOutcome outcome;
        outcome.Result = result;
        tally.Count(outcome);
    }
    tally.Shard = {2, 4};
    tally.Milliseconds = 12;
    EXPECT_EQ(SummaryLine(tally),
              "{\"summary\":{\"images\":3,\"written\":1,\"failed\":1,"
              "\"skipped\":1,\"cancelled\":false,\"shard\":\"2/4\",\"ms\":12}}");
}

} // namespace
} // namespace bildorax
