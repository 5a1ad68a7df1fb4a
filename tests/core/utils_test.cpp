// The destructive string readers, byte getters, grid helpers, formatter and
// index flattening that the XML, font and level readers stand on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/debughelper.h"
#include "core/utils.h"
#include "support/files.h"
#include "support/logcapture.h"

namespace {

// Tests small helpers that take values out of text and bytes, plus grid, formatting and index
// functions and an allocation check. The text readers change the string they are given, so nearly
// every check compares both the result and what is left for the next call. Tests for warnings and
// assertion reports open a log capture before the call and compare the captured lines.
struct NumberCase {
    const char* input;
    bool skipLeading;
    int value;
    const char* rest;
};

void PrintTo(const NumberCase& row, std::ostream* os) {
    *os << '"' << row.input << "\" skip " << row.skipLeading;
}

class GetNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(GetNumber, ReadsAndConsumes) {
    std::string s = GetParam().input;
    EXPECT_EQ(utils::GetNumber(s, GetParam().skipLeading), GetParam().value);
    EXPECT_EQ(s, GetParam().rest);
}

// The character that ends a number is consumed with it, so "12,34" leaves "34". A number that runs
// to the end of the text is returned but not removed, and with skipping on, text without digits
// stays whole. A minus counts only when skipping is on and it stands right before the digits: "-
// 5," gives 5. Without skipping, a leading minus is an ordinary non-digit, which yields 0 and is
// consumed.
INSTANTIATE_TEST_SUITE_P(
    Readers, GetNumber,
    testing::Values(NumberCase{"x-12 rest", true, -12, "rest"}, NumberCase{"12,34", false, 12, "34"},
                    NumberCase{"-5,", false, 0, "5,"}, NumberCase{"abc", true, 0, "abc"},
                    NumberCase{"7", false, 7, "7"}, NumberCase{"7", true, 7, "7"},
                    NumberCase{" -7", true, -7, " -7"}, NumberCase{"", true, 0, ""},
                    NumberCase{"-", false, 0, ""}, NumberCase{"a-3b", true, -3, ""},
                    NumberCase{"5-3", false, 5, "3"}, NumberCase{"- 5,", true, 5, ""},
                    NumberCase{"12 34", true, 12, "34"}, NumberCase{"007;", false, 7, ""},
                    NumberCase{"x", false, 0, ""}));

TEST(GetNumberList, ReadsACommaListInTurn) {
    std::string s = "3,-14,15,9";
    std::vector<int> values;
    // Each call removes one number and its comma, so the minus of -14 is at the front for the
    // second call. Since the final "9" stays, a caller must count its reads and not loop until the
    // string is empty.
    for (int i = 0; i < 4; ++i) values.push_back(utils::GetNumber(s, true));
    EXPECT_EQ(values, (std::vector<int>{3, -14, 15, 9}));
    EXPECT_EQ(s, "9") << "the last number runs to the end and stays";
}

struct SplitCase {
    const char* input;
    const char* delimiter;
    const char* result;
    const char* rest;
};

void PrintTo(const SplitCase& row, std::ostream* os) { *os << '"' << row.input << "\" by \"" << row.delimiter << '"'; }

class ReadUntilText : public testing::TestWithParam<SplitCase> {};

TEST_P(ReadUntilText, SplitsAtTheFirstDelimiterOrLeavesAll) {
    std::string s = GetParam().input;
    // The explicit std::string picks the text overload; the character overload treats a missing
    // delimiter differently.
    EXPECT_EQ(utils::ReadUntil(s, std::string(GetParam().delimiter)), GetParam().result);
    EXPECT_EQ(s, GetParam().rest);
}

// A missing delimiter returns the whole text and leaves the string as it was, so the result alone
// does not show whether a split took place. Half a delimiter at the end, as in "ab=", is no match.
INSTANTIATE_TEST_SUITE_P(Readers, ReadUntilText,
                         testing::Values(SplitCase{"a=>b", "=>", "a", "b"}, SplitCase{"a=>b", "<?", "a=>b", "a=>b"},
                                         SplitCase{"=>b", "=>", "", "b"}, SplitCase{"ab=", "=>", "ab=", "ab="},
                                         SplitCase{"a=>b=>c", "=>", "a", "b=>c"},
                                         SplitCase{"<!-- x -->y", "-->", "<!-- x ", "y"},
                                         SplitCase{"", "=>", "", ""}));

class ReadUntilChar : public testing::TestWithParam<SplitCase> {};

TEST_P(ReadUntilChar, SplitsAtTheCharacterOrTakesAll) {
    std::string s = GetParam().input;
    // Passing a single char selects the other overload, which empties the string when the
    // delimiter is missing. A loop over it therefore runs out of text, unlike one over the text
    // form.
    EXPECT_EQ(utils::ReadUntil(s, GetParam().delimiter[0]), GetParam().result);
    EXPECT_EQ(s, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadUntilChar,
                         testing::Values(SplitCase{"a;b", ";", "a", "b"}, SplitCase{"ab", ";", "ab", ""},
                                         SplitCase{";b", ";", "", "b"}, SplitCase{"a;", ";", "a", ""},
                                         SplitCase{"a;b;c", ";", "a", "b;c"}));

// Lines are split at the line feed alone, so text with CRLF endings keeps a '\r' that the caller
// has to deal with. A last line without a line feed is returned whole and leaves the string empty.
TEST(GetLine, KeepsTheCarriageReturn) {
    std::string s = "one\r\ntwo";
    EXPECT_EQ(utils::GetLine(s), "one\r");
    EXPECT_EQ(s, "two");
    EXPECT_EQ(utils::GetLine(s), "two");
    EXPECT_EQ(s, "");
}

struct CharCase {
    const char* input;
    char result;
    const char* rest;
};

void PrintTo(const CharCase& row, std::ostream* os) { *os << '"' << row.input << '"'; }

class ReadChar : public testing::TestWithParam<CharCase> {};

// Only the first character is removed. The returned one stays at the front, so "\nA,1" gives 'A'
// and leaves "A,1" for the next reader. With fewer than two characters the result is 0 and the
// string ends up empty.
TEST_P(ReadChar, DropsTheFirstAndReturnsTheSecond) {
    std::string s = GetParam().input;
    EXPECT_EQ(utils::ReadChar(s), GetParam().result);
    EXPECT_EQ(s, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadChar,
                         testing::Values(CharCase{"\nA,1", 'A', "A,1"}, CharCase{"Q", 0, ""},
                                         CharCase{";x", 'x', "x"}, CharCase{"", 0, ""}));

struct WordCase {
    const char* input;
    char separator;
    const char* result;
    const char* rest;
};

void PrintTo(const WordCase& row, std::ostream* os) { *os << '"' << row.input << "\" sep '" << row.separator << '\''; }

class ReadWord : public testing::TestWithParam<WordCase> {};

TEST_P(ReadWord, TakesTheLeadingLetters) {
    std::string s = GetParam().input;
    EXPECT_EQ(utils::ReadWord(s, 0, GetParam().separator), GetParam().result);
    EXPECT_EQ(s, GetParam().rest);
}

// Reading stops before the first character that is not an ASCII letter, and that character is kept
// in the string. Digits, underscores and the bytes of a UTF-8 letter such as \xC3\xA9 all end the
// word. The separator matters when it is itself a letter, as with X in "abXcd".
INSTANTIATE_TEST_SUITE_P(Readers, ReadWord,
                         testing::Values(WordCase{"level name", ' ', "level", " name"},
                                         WordCase{"1abc", ' ', "", "1abc"}, WordCase{"abc", ' ', "abc", ""},
                                         WordCase{"abXcd", 'X', "ab", "Xcd"}, WordCase{"Xab", 'X', "", "Xab"},
                                         WordCase{"ab\xC3\xA9z", ' ', "ab", "\xC3\xA9z"},
                                         WordCase{"a_b", ' ', "a", "_b"}, WordCase{"", ' ', "", ""}));

TEST(TrimString, RemovesEveryOccurrence) {
    struct Row {
        const char* input;
        char c;
        const char* rest;
        int length;
    };
    // Matches inside the text go as well as those at the ends, so " a b " becomes "ab", and the
    // returned number is the new length, 2.
    for (const Row& row : {Row{" a b ", ' ', "ab", 2}, Row{"aaa", 'a', "", 0}, Row{"abc", 'x', "abc", 3}}) {
        std::string s = row.input;
        EXPECT_EQ(utils::TrimString(s, row.c), row.length) << row.input;
        EXPECT_EQ(s, row.rest) << row.input;
    }
}

TEST(MethodName, ShortensCompilerNames) {
    // The return type and the parameter list are cut and the class name is kept. Parameter lists
    // hold spaces too, so the name has to be found before the bracket and not by the last space of
    // the whole text.
    const std::pair<const char*, const char*> rows[] = {
        {"Load", "Load"},
        {"int ResourceManager::GetFile(x)", "ResourceManager::GetFile"},
        {"bool ResourceManager::Load(std::string, std::string)", "ResourceManager::Load"},
        {"ResourceManager::Load", "ResourceManager::Load"},
        {"static SmartTexture* RenderHelp::GeneratePatternTexture(int, int, int, int)",
         "RenderHelp::GeneratePatternTexture"},
        {"void Run()", "Run"},
    };
    for (const auto& [name, shortName] : rows) EXPECT_EQ(utils::methodName(name), shortName) << name;
}

TEST(ByteGetters, ReadLittleEndianWithoutSignExtension) {
    // The casts are needed because values above 0x7F do not fit a signed char. These bytes expose
    // sign extension: 0x80 and 0xFF must join to 0xFF80, while an extended low byte would set the
    // upper bits as well.
    const char data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, static_cast<char>(0x80),
                         static_cast<char>(0xFF), static_cast<char>(0x90), static_cast<char>(0xA0)};
    EXPECT_EQ(utils::GetU24(data, 0), 0x030201u);
    EXPECT_EQ(utils::GetU16(data, 1), 0x0302u);
    EXPECT_EQ(utils::GetU32(data, 0), 0x04030201u);
    EXPECT_EQ(utils::GetU64(data, 0), 0x0807060504030201ull);
    EXPECT_EQ(utils::GetU8(data, 9), 0xFFu);
    EXPECT_EQ(utils::GetByte(data, 8), 0x80u);
    EXPECT_EQ(utils::GetU16(data, 8), 0xFF80u);
    EXPECT_EQ(utils::GetU24(data, 9), 0xA090FFu);
    EXPECT_EQ(utils::GetU32(data, 8), 0xA090FF80u);
    // Covers bytes 4 to 11, which ends exactly on the last byte of the array.
    EXPECT_EQ(utils::GetU64(data, 4), 0xA090FF8008070605ull);
}

TEST(ByteGetters, CountingFormsAdvanceTheOffset) {
    const char data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                         0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14};
    // The offset is passed by reference and grows by the width of each read: 1 + 2 + 3 + 4 + 8 =
    // 18.
    int off = 0;
    EXPECT_EQ(utils::GetU8c(data, off), 0x01u);
    EXPECT_EQ(off, 1);
    EXPECT_EQ(utils::GetU16c(data, off), 0x0302u);
    EXPECT_EQ(off, 3);
    EXPECT_EQ(utils::GetU24c(data, off), 0x060504u);
    EXPECT_EQ(off, 6);
    EXPECT_EQ(utils::GetU32c(data, off), 0x0A090807u);
    EXPECT_EQ(off, 10);
    EXPECT_EQ(utils::GetU64c(data, off), 0x1211100F0E0D0C0Bull);
    EXPECT_EQ(off, 18);
}

TEST(Grid, IsInLimits) {
    struct Row {
        int x, y, w, h;
        bool inside;
    };
    // The upper limits are exclusive, so 4 is the last index for a size of 5, and a width of 0
    // contains no cell at all.
    for (const Row& r : {Row{0, 0, 0, 5, false}, Row{0, 0, 1, 1, true}, Row{-1, 0, 5, 5, false},
                         Row{4, 4, 5, 5, true}, Row{5, 4, 5, 5, false}, Row{4, 5, 5, 5, false},
                         Row{0, -1, 5, 5, false}})
        EXPECT_EQ(utils::IsInLimits(r.x, r.y, r.w, r.h), r.inside) << r.x << "," << r.y << " in " << r.w << "x" << r.h;
}

TEST(Grid, GetAroundIsTheRootMeanSquareOfCellsInBounds) {
    // The grid is an array of row pointers, while GetAround takes the column before the row.
    unsigned int row0[] = {3, 4, 1};
    unsigned int row1[] = {0, 0, 10};
    unsigned int* grid[] = {row0, row1};
    // Corner (0, 0): cells 3, 4, 0, 0 -> sqrt(25 / 4) = 2.5 -> 2.
    EXPECT_EQ(utils::GetAround(grid, 0, 0, 3, 2), 2u);
    // Column 2, row 0 (grid[row][column]): 4, 1, 0, 10 -> sqrt(117 / 4) = 5.4 -> 5.
    EXPECT_EQ(utils::GetAround(grid, 2, 0, 3, 2), 5u);
    unsigned int single[] = {7};
    unsigned int* one[] = {single};
    // Only one cell is in bounds, so the result is sqrt(49 / 1) = 7; dividing by a fixed nine
    // cells would give 2.
    EXPECT_EQ(utils::GetAround(one, 0, 0, 1, 1), 7u);
}

TEST(Format, OneValueThroughPrintf) {
    EXPECT_EQ(utils::format("%05d", 42), "00042");
    EXPECT_EQ(utils::format("%u", 4000000000u), "4000000000");
    // The conversion in the format text must match the argument's type, as it does in each of
    // these calls.
    EXPECT_EQ(utils::format("%llu", 18000000000000000000ull), "18000000000000000000");
    EXPECT_EQ(utils::format("%.2f", 1.5f), "1.50");
    EXPECT_EQ(utils::format("%lf", 0.25), "0.250000");
    // Longer than the buffer: cut, never written past it.
    // (Built in two steps: GCC 12 sees a false out-of-bounds copy in the sum.)
    std::string longer(500, 'a');
    longer += "%d";
    // 399 characters and the closing zero fill a buffer of 400. The "%d" begins after 500
    // characters, so nothing of the number appears.
    EXPECT_EQ(utils::format(longer, 1), std::string(399, 'a'));
}

// Expander warnings go through the log stream; the console's not-started mark is cut off.
class Expander : public testing::Test {
protected:
    testkit::LogCapture log;
};

TEST_F(Expander, TwoDimensionsInRange) {
    // Sizes start at slot 1 with the innermost dimension, while the indices are passed outermost
    // first: 2 * 10 + 3 = 23.
    unsigned int extents[] = {0, 10, 5};
    EXPECT_EQ(utils::expander<2>::expandAdderess<int>(extents, 2, 3), 23u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Expander, OuterIndexOutOfRangeWarnsButStillFlattens) {
    unsigned int extents[] = {0, 10, 5};
    // The index is not clamped: 7 * 10 + 3 = 73 lies beyond the 50 cells, so the warning is the
    // only sign and the result must not be taken as in range.
    EXPECT_EQ(utils::expander<2>::expandAdderess<int>(extents, 7, 3), 73u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                            "[Warning] Acessing coordinate 2 wich has size of 5 and requested position 7"});
}

TEST_F(Expander, NegativeIndexCountsAsTooLarge) {
    unsigned int extents[] = {0, 10, 5};
    // As an unsigned number -1 is 4294967295, which trips the size check. The sum 1 * 10 +
    // 4294967295 then wraps around to 9.
    EXPECT_EQ(utils::expander<2>::expandAdderess<int>(extents, 1, -1), 9u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[Warning] Acessing coordinate 1 wich has size of 10 and "
                                                 "requested position 4294967295"});
}

TEST_F(Expander, ThreeDimensionsWarnOutermostFirst) {
    unsigned int extents[] = {0, 4, 3, 2};
    // The outer index steps over whole planes of 3 * 4 cells: 1 * 12 + 2 * 4 + 3 = 23.
    EXPECT_EQ((utils::expander<3>::expandAdderess<int, int>(extents, 1, 2, 3)), 23u);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ((utils::expander<3>::expandAdderess<int, int>(extents, 5, 7, 9)), 5u * 12 + 7 * 4 + 9);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                            "[Warning] Acessing coordinate 3 wich has size of 2 and requested position 5",
                            "[Warning] Acessing coordinate 2 wich has size of 3 and requested position 7",
                            "[Warning] Acessing coordinate 1 wich has size of 4 and requested position 9"}));
}

TEST(AssertAlloc, LivePointerDoesNothing) {
    testkit::LogCapture log;
    int value = 0;
    DebugHelper::AssertAlloc(&value, "file.cpp", "f()", 1, "");
    EXPECT_TRUE(log.Raw().empty());
}

TEST(AssertAlloc, NullPointerReportsAndWaitsForOneKey) {
    testkit::TempFolder dir;
    // The key press comes from a file. Its second character is there to show that the wait takes
    // only the first.
    testkit::WriteWholeFile(dir.File("keys"), "kq");
    // This redirects stdin for the whole process, and it must happen before the call, which would
    // otherwise wait for a real key.
    ASSERT_NE(std::freopen(dir.File("keys").c_str(), "r", stdin), nullptr);
    testkit::LogCapture log;
    DebugHelper::AssertAlloc(nullptr, "renderhelp.cpp", "static SmartTexture* RenderHelp::Make(int)", 88, "");
    // The first line joins the pointer, function and line number; the file name and the empty
    // message follow on lines of their own.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Assertion error: 0x0 on static SmartTexture* RenderHelp::Make(int):88", "renderhelp.cpp", ""}));
    EXPECT_EQ(std::getchar(), 'q') << "exactly one character was read";
}

}  // namespace
