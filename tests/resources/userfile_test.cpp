// The user-file writer: little-endian integers, the running count, and what
// opening and closing do.
#include <gtest/gtest.h>

#include <string>

#include "resources/userfile.h"
#include "support/files.h"

namespace {

class UserFileTest : public testing::Test {
protected:
    std::string Bytes(const std::string& name = "out.bin") { return testkit::ReadWholeFile(dir.File(name)); }
    testkit::TempFolder dir;
    // Declared after dir so that it is destroyed first, while the folder still exists.
    UserFile file;
};

TEST_F(UserFileTest, IntegersAreWrittenLowByteFirstAndLeaveTheCount) {
    ASSERT_TRUE(file.Open(dir.File("out.bin")));
    EXPECT_EQ(file.WriteU16(0x1234), 0);
    EXPECT_EQ(file.WriteU32(0x11223344u), 0);
    EXPECT_EQ(file.WriteU64(0x0102030405060708ull), 0);
    EXPECT_EQ(file.WriteU16(0xFF80), 0);
    // Sixteen bytes have been written by now, yet the count was still 0, so it can't serve as a
    // file position.
    EXPECT_EQ(file.WriteU8(9), 1) << "only the counting writers move the count";
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Bytes(), std::string("\x34\x12"
                                   "\x44\x33\x22\x11"
                                   "\x08\x07\x06\x05\x04\x03\x02\x01"
                                   "\x80\xFF"
                                   "\x09",
                                   17));
}

TEST_F(UserFileTest, CountingWritersReturnTheRunningCount) {
    ASSERT_TRUE(file.Open(dir.File("out.bin")));
    EXPECT_EQ(file.WriteU8(1), 1);
    EXPECT_EQ(file.WriteU8(2), 2);
    // Four bytes that don't count: the file ends up with 13 bytes while the count reaches 9.
    file.WriteU32(7);
    EXPECT_EQ(file.WriteU8(3), 3);
    EXPECT_EQ(file.Write8('x'), 4);
    const char raw[] = {'a', '\0', 'b'};
    EXPECT_EQ(file.Write(raw, 3), 7);
    EXPECT_EQ(file.Write(std::string("cd")), 9);
    file.Close();
    // The length is given because the text holds NULs, at which it would otherwise be cut.
    EXPECT_EQ(Bytes(), std::string("\x01\x02\x07\x00\x00\x00\x03xa\0bcd", 13));
}

TEST_F(UserFileTest, TextIsWrittenUpToItsFirstNulButCountedInFull) {
    ASSERT_TRUE(file.Open(dir.File("out.bin")));
    const std::string text("ab\0c", 4);
    // Two bytes reach the file, but the count grows by the string's full size of 4. The form with
    // a pointer and a length writes NULs through instead.
    EXPECT_EQ(file.Write(text), 4);
    file.Close();
    EXPECT_EQ(Bytes(), "ab");
}

TEST_F(UserFileTest, CloseWithoutOpenIsFalseAndWritersDoNothing) {
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // With no file open nothing is counted either, so this gives 0, not 1.
    EXPECT_EQ(file.WriteU8(1), 0);
    EXPECT_EQ(file.Write(std::string("abc")), 0);
    EXPECT_EQ(file.Write("abc", 3), 0);
    EXPECT_EQ(file.WriteU32(1), 0);
}

TEST_F(UserFileTest, SecondOpenIsRefusedAndTheFirstStaysOpen) {
    ASSERT_TRUE(file.Open(dir.File("first.bin")));
    // Refused without creating second.bin, and later writes still go to first.bin.
    EXPECT_FALSE(file.Open(dir.File("second.bin")));
    EXPECT_EQ(file.GetFilePath(), dir.File("first.bin"));
    file.Write(std::string("kept"));
    file.Close();
    EXPECT_EQ(Bytes("first.bin"), "kept");
    EXPECT_FALSE(testkit::FileExists(dir.File("second.bin")));
}

TEST_F(UserFileTest, OpeningAnExistingFileEmptiesIt) {
    testkit::WriteWholeFile(dir.File("out.bin"), "old content");
    ASSERT_TRUE(file.Open(dir.File("out.bin")));
    file.Close();
    EXPECT_EQ(Bytes(), "");
}

TEST_F(UserFileTest, CountCarriesOverToTheNextOpening) {
    ASSERT_TRUE(file.Open(dir.File("a.bin")));
    file.WriteU8(1);
    file.WriteU8(2);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(file.GetFilePath(), "");
    ASSERT_TRUE(file.Open(dir.File("b.bin")));
    // The count belongs to the object, not to the file: this is the first byte in b.bin, but the
    // two from a.bin make it 3.
    EXPECT_EQ(file.WriteU8(3), 3);
    file.Close();
    EXPECT_EQ(Bytes("b.bin"), "\x03");
}

TEST_F(UserFileTest, FailedOpenResetsTheCountAndLeavesNothingOpen) {
    ASSERT_TRUE(file.Open(dir.File("a.bin")));
    file.WriteU8(1);
    file.Close();
    // Missing folders aren't created, so this open fails. Unlike Close, it sets the count back to
    // 0, which is why the first byte in c.bin returns 1, not 2.
    EXPECT_FALSE(file.Open(dir.File("no/such/dir/b.bin")));
    EXPECT_EQ(file.GetFilePath(), "");
    EXPECT_EQ(file.WriteU8(2), 0);
    ASSERT_TRUE(file.Open(dir.File("c.bin")));
    EXPECT_EQ(file.WriteU8(3), 1);
    file.Close();
}

}  // namespace
