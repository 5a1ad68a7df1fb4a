// The small text files of the content writers, read back the way the game reads them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resources/xml.h"
#include "support/files.h"
#include "writers/textwriters.h"

namespace {
// A line feed at the end adds no empty line, while an empty line in the middle is kept and would
// raise the count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A rule line read as the map's reader reads it: each part the way a stream reads a number.
content::TileRule ReadRule(const std::string& line) {
    // The marks start as 0, so a read that breaks off early fails the checks on '=' and ','. In
    // "12=13,2.5;" the last number stops at the semicolon, which stays unread.
    content::TileRule rule;
    char equals = 0, comma = 0;
    std::istringstream in(line);
    in >> rule.from >> equals >> rule.to >> comma >> rule.time;
    EXPECT_EQ(equals, '=');
    EXPECT_EQ(comma, ',');
    return rule;
}

TEST(TextWriters, RuleFileReadsBackRuleByRule) {
    // The times are chosen to be hard to write: 0.1 has no exact binary form, 1e-5 may come out
    // with an exponent, and 123456.789 would be cut to 123457 by a stream's default six digits.
    const std::vector<content::TileRule> rules = {
        {12, 13, 2.5}, {13, 12, 5}, {1, 0, 0.1}, {400, 401, 1e-5}, {7, 8, 123456.789}, {0, 0, 0},
    };
    const std::string text = content::RuleFile(rules);
    EXPECT_EQ(text.substr(0, 11), "12=13,2.5;\n");
    // The reader drops text after the last line feed.
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    // Asserted because the loop uses one index for both vectors.
    ASSERT_EQ(lines.size(), rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].back(), ';');
        // The shortest rule, "0=0,0;", has six characters and so clears this limit.
        EXPECT_GE(lines[i].size(), 4u);  // shorter lines are skipped
        const content::TileRule read = ReadRule(lines[i]);
        EXPECT_EQ(read.from, rules[i].from);
        EXPECT_EQ(read.to, rules[i].to);
        // Compared without a tolerance: the text must carry enough digits to give back the very
        // same value.
        EXPECT_EQ(read.time, rules[i].time);
    }
    // No rules means no text at all, not a lone line feed.
    EXPECT_EQ(content::RuleFile({}), "");
}

TEST(TextWriters, PaletteFileIsFourLinesOfOneCommaEach) {
    const std::string base = content::PaletteFile({{{27, 45, 9}, {64, 106, 21}, {121, 202, 40}, {202, 237, 167}}});
    EXPECT_EQ(base, "27,45,9\n64,106,21\n121,202,40\n202,237,167\n");
    // Ties the writer to a palette in the source content: the same colours must give that file
    // byte for byte.
    EXPECT_EQ(base, testkit::ReadWholeFile(testkit::SourceContent("pallet/1.txt")));
    // The smallest and largest channel values, written without padding.
    EXPECT_EQ(content::PaletteFile({{{0, 0, 0}, {255, 255, 255}, {8, 80, 180}, {1, 2, 3}}}),
              "0,0,0\n255,255,255\n8,80,180\n1,2,3\n");
}

TEST(TextWriters, InstanceListReadsBackInOrder) {
    // Two entries share the name and type Ranged and must stay separate, neither merged nor
    // reordered. The count of 0 must be written too and not left out.
    const std::vector<content::InstanceEntry> entries = {
        {"CollisionBlock", 2, 400}, {"Ranged", 1, 8}, {"Ranged", 1, 3}, {"DeathBlock", 1, 0}};
    const std::optional<std::string> text = content::InstanceList(entries);
    ASSERT_TRUE(text.has_value());
    // The root owns the tree, so the entry pointers taken from it below hold as long as root does.
    std::unique_ptr<XmlNode> root(Xml::ParseText(*text));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->count, static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        XmlNode* entry = root->GetNode(static_cast<int>(i));
        EXPECT_EQ(entry->Info("name"), entries[i].name);
        // Attributes come back as text, so the numbers are compared in their plain decimal form.
        EXPECT_EQ(entry->Info("type"), std::to_string(entries[i].type));
        EXPECT_EQ(entry->Info("count"), std::to_string(entries[i].count));
    }
}

TEST(TextWriters, NameListsReadBackEveryName) {
    // Spaces, '=', '<', '&' and an apostrophe must all come through unchanged, as must a name
    // without an alias.
    const std::vector<std::string> names = {"tolvanu:fx dog.png", "tolvanu:cold/fx wolfang 1.png", "tolvanu:a=b.wav",
                                            "tolvanu:x<y&z's.ogg", "plain.png"};
    using Writer = std::optional<std::string> (*)(const std::vector<std::string>&);
    // Both writers have the same signature, so one loop over function pointers holds them to the
    // same rules.
    for (Writer write : {Writer(content::SpriteList), Writer(content::SoundList)}) {
        const std::optional<std::string> text = write(names);
        ASSERT_TRUE(text.has_value());
        std::unique_ptr<XmlNode> root(Xml::ParseText(*text));
        ASSERT_NE(root, nullptr);
        std::vector<std::string> read;
        for (XmlNode* child : root->children) read.push_back(child->Info("name"));
        EXPECT_EQ(read, names);

        // An empty list must still have a root element, so that a reader can tell it from a text
        // that failed to parse.
        std::unique_ptr<XmlNode> empty(Xml::ParseText(*write({})));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->count, 0);
    }
}

TEST(TextWriters, NamesTheReaderCannotTakeAreRefused) {
    for (const char* name : {"tolvanu:say \"hi\".wav", "tolvanu:a>b.png"}) {
        SCOPED_TRACE(name);
        // The good name ahead of the bad one shows that the whole list is refused, not written
        // with the bad entry dropped.
        EXPECT_FALSE(content::SpriteList({"tolvanu:fine.png", name}).has_value());
        EXPECT_FALSE(content::SoundList({name}).has_value());
        EXPECT_FALSE(content::InstanceList({{name, 1, 1}}).has_value());
    }
}
}  // namespace
