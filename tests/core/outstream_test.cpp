// The line-building log stream: pieces gather until a line feed sends them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/orvik.h"
#include "support/logcapture.h"

namespace {

// Hands a fresh stream to each row's write function while a log capture is active, then compares
// the captured lines with the row's list. The capture is built before the stream and outlives it,
// so it covers the writes and the stream's end. An empty list therefore also shows that destroying
// a stream with unsent text logs nothing.
struct StreamCase {
    const char* name;
    std::function<void(orvik::outstream&)> write;
    std::vector<std::string> lines;
};

void PrintTo(const StreamCase& row, std::ostream* os) { *os << row.name; }

class OutStream : public testing::TestWithParam<StreamCase> {};

TEST_P(OutStream, SendsLinesAtLineFeeds) {
    testkit::LogCapture log;
    orvik::outstream out;
    GetParam().write(out);
    EXPECT_EQ(log.Lines(), GetParam().lines);
}

const StreamCase kStreamCases[] = {
    {"PiecesMakeOneLine", [](orvik::outstream& o) { o.printme("x").printme(5).printme(2u).printme("\n"); }, {"x52"}},
    {"TextAfterTheLineFeedIsDropped", [](orvik::outstream& o) { o.printme("ab\ncd"); o.printme("ef\n"); },
     {"ab", "ef"}},
    {"NoLineFeedSendsNothing", [](orvik::outstream& o) { o.printme("pending").printme(7); }, {}},
    {"EmptyTextAppendsNothing", [](orvik::outstream& o) { o.printme("").printme("a").printme("").printme("\n"); },
     {"a"}},
    {"LoneLineFeedSendsAnEmptyLine", [](orvik::outstream& o) { o.printme("\n"); }, {""}},
    {"NumbersInTheirFormats",
     [](orvik::outstream& o) {
         // 4000000000 is above the signed 32-bit range and 18000000000000000000 above the signed
         // 64-bit one, so a signed conversion would print a negative number here.
         o.printme(-3).printme(" ").printme(4000000000u).printme(" ").printme(18000000000000000000ull);
         o.printme(" ").printme(1.5f).printme(" ").printme(2.25).printme("\n");
     },
     {"-3 4000000000 18000000000000000000 1.500000 2.250000"}},
    {"PointsPrintInBrackets", [](orvik::outstream& o) { o << GenericPoint<int>(3, -4) << "\n"; }, {"(3,-4)"}},
    {"SeveralLineFeedsInOneCallSendOneLine", [](orvik::outstream& o) { o << "a\n\n\nb"; o << "\n"; },
     {"a", ""}},
};

// The row name becomes part of the test name, so it must be unique in the table and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(Pieces, OutStream, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

}  // namespace
