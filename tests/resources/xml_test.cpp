/*
 * Parses short XML texts and compares the trees, flattened to one line by Dump, with expected
 * strings. The tables record what the parser accepts, how it reads input that is not well formed,
 * and that broken text ends in a partial tree or null. Further tests add to an existing node, walk
 * children and load from disk or a mounted archive. The caller deletes a returned root, which
 * frees its children too.
 */
#include "resources/xml.h"

#include <gtest/gtest.h>

#include "resources/resourcemanager.h"
#include "support/archivewriter.h"
#include "support/files.h"

namespace {
// name[key=value,...]{text}(child child): the whole tree on one line.
std::string Dump(const XmlNode* node) {
    if (node == nullptr) return "<null>";
    std::string out = node->name;
    // Empty parts print nothing, so <a></a> is just "a". Attributes come in the container's order,
    // not the text's: "/" is printed before x in "a[/=,x=1]".
    if (!node->attributes.empty()) {
        out += "[";
        bool first = true;
        for (const auto& [key, value] : node->attributes) {
            out += (first ? "" : ",") + key + "=" + value;
            first = false;
        }
        out += "]";
    }
    if (!node->text.empty()) out += "{" + node->text + "}";
    if (!node->children.empty()) {
        out += "(";
        for (size_t i = 0; i < node->children.size(); ++i)
            out += (i ? " " : "") + Dump(node->children[i]);
        out += ")";
    }
    return out;
}

std::string DumpText(const std::string& text) {
    XmlNode* root = Xml::ParseText(text);
    std::string out = Dump(root);
    // The root may be null here; Dump handles that, and deleting null does nothing.
    delete root;
    return out;
}

struct Case {
    const char* what;
    std::string text;
    std::string tree;
};
}  // namespace

TEST(Xml, LevelFileSubset) {
    const std::string level =
        "<level name=\"a\"><palette file=\"pallet:1.txt\"/><map file=\"m\"></map></level>";
    const std::string tree = "level[name=a](palette[file=pallet:1.txt] map[file=m])";
    // A slash after a name or a space is stored as an attribute "/" without a value, while one
    // right after a closing quote is not. A digit ends an element name, so <b2 k="v"> becomes
    // element b with the attribute "2k". In the nested case the outer <a> runs to the second </a>,
    // and the y after the inner element is dropped.
    const std::vector<Case> cases = {
        {"declaration", "<?xml version=\"1.0\"?>\n" + level, tree},
        {"comment before the root", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n" + level,
         tree},
        {"no declaration", level, tree},
        {"spaces around = and between", "<r><a x = \"1\"  y=\"2\"/></r>", "r(a[x=1,y=2])"},
        {"space before the slash", "<r><a x=\"1\" /></r>", "r(a[/=,x=1])"},
        {"attributes without a space", "<r><a x=\"1\"y=\"2\"/></r>", "r(a[x=1])"},
        {"later attribute replaces", "<r><a x=\"1\" x=\"2\"/></r>", "r(a[x=2])"},
        {"single quotes not recognised", "<r><a x='1'/></r>", "r(a[x=])"},
        {"no opening quote", "<r><a x=1/></r>", "r(a[x=])"},
        {"text content", "<a><b>hi</b><b>ho</b></a>", "a(b{hi} b{ho})"},
        {"leading comment makes text", "<r><a>  <!-- c --><b/></a></r>", "r(a{  <!-- c --><b/>})"},
        {"root content is always elements", "<a>  <!-- c --><b/></a>", "a(b[/=])"},
        {"root text becomes an element", "<a>hello</a>", "a(hello)"},
        {"comments between children", "<r><a/><!-- x --><b/><!--y--></r>", "r(a[/=] b[/=])"},
        {"digit cuts a name", "<a><b2 k=\"v\"></b2></a>", "a(b[2k=v])"},
        {"same-name nesting", "<r><a><a>x</a>y</a></r>", "r(a(a{x}))"},
        {"text before children keeps all as text", "<r><a>t<b/></a></r>", "r(a{t<b/>})"},
        {"entities kept", "<r><a>x &amp; y</a></r>", "r(a{x &amp; y})"},
        {"trailing text ignored", "<r><a></a></r><s/>tail", "r(a)"},
        {"closing tag ends the content", "<r><a></a></x><b/></r>", "r(a)"},
        {"a bare slash is read as an attribute", "<r><a/></r>", "r(a[/=])"},
    };
    for (const Case& c : cases) EXPECT_EQ(DumpText(c.text), c.tree) << c.what;

    XmlNode* root = Xml::ParseText("<?xml version=\"1.0\"?>\n" + level);
    ASSERT_NE(root, nullptr);
    // Kept without the surrounding <? and ?>.
    EXPECT_EQ(root->declaration, "xml version=\"1.0\"");
    delete root;
}

TEST(Xml, BrokenInputEndsWithAPartialTree) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    std::string unclosed;
    for (int i = 0; i < 5000; ++i) unclosed += "<a";
    // A comment left open inside <a> swallows only the rest of that element's content, so c still
    // follows under r. A child name that starts with a digit ends the list, and the <b/> behind it
    // is lost. Bare text in the root is read like a tag: "plain" is the name and "words" an
    // attribute without a value.
    const std::vector<Case> cases = {
        {"empty", "", "<null>"},
        {"only a declaration", "<?xml?>", "<null>"},
        {"declaration opener alone", "<?", "<null>"},
        {"unterminated comment before the root", "<!-- never closed <r/>", "<null>"},
        {"unterminated comment in content", "<r><a></a><!-- never closed", "r(a)"},
        {"unterminated comment in an element", "<r><a><b k=\"\"/><!-- x</a><c k=\"\"/></r>",
         "r(a(b[k=]) c[k=])"},
        {"comment opener at the very end", "<r><a></a><!-", "r(a)"},
        // Without its closing tag an element takes the rest, once.
        {"missing closing tag", "<r><a><c></c></r>", "r(a(c))"},
        {"start tag without >", "<r><a x=\"1\"", "r(a[x=1])"},
        {"name with a digit first", "<r><1a/><b/></r>", "r"},
        {"processing instruction in content", "<?xml?><r><?p?><b/></r>", "r"},
        {"text without <", "<r>plain words</r>", "r(plain[words=])"},
    };
    for (const Case& c : cases) EXPECT_EQ(DumpText(c.text), c.tree) << c.what;

    // Hostile nesting and unclosed tags finish and keep the stack bounded.
    XmlNode* root = Xml::ParseText(deep);
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Counts the levels along the first children; with every tag nested this would reach 4999.
    for (XmlNode* node = root; node->count > 0; node = node->children[0]) ++depth;
    EXPECT_LT(depth, 1000);
    delete root;
    delete Xml::ParseText(unclosed);
}

TEST(Xml, IsXmlString) {
    // In these cases a letter or digit before the first '<' gives false, while blanks and '-' are
    // passed over. A lone "<" is enough, but "<!" is not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},         {"<a/>", true},   {"<!-- c --><a/>", false}, {"  \r\n\t<a>", true},
        {"text<a/>", false}, {"1<a/>", false}, {"-<a/>", true},           {"  ", false},
        {"<", true},         {" <!x", false},
    };
    for (const auto& [content, holds] : cases)
        EXPECT_EQ(Xml::IsXmlString(content), holds) << content;
}

TEST(Xml, ParsePartialAppends) {
    XmlNode parent;
    Xml::ParsePartial(&parent, "<a></a>");
    // The parent keeps its children between calls, so b gets index 1 and c index 2. It has no
    // name, hence the dump starts with "(".
    Xml::ParsePartial(&parent, "<b>t</b><c k=\"1\"/>");
    ASSERT_EQ(parent.count, 3);
    EXPECT_EQ(Dump(&parent), "(a b{t} c[k=1])");
    EXPECT_EQ(parent.children[2]->index, 2);
}

TEST(Xml, NodeAccess) {
    XmlNode* root = Xml::ParseText("<a k=\"v\"><b>hi</b><b>ho</b><c><d><e/></d></c></a>");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->Get("b"), nullptr);
    EXPECT_EQ(root->Get("b")->text, "hi");
    EXPECT_EQ(root->Get("B"), nullptr);
    EXPECT_EQ(root->count, 3);
    EXPECT_EQ(root->children[1]->index, 1);
    EXPECT_EQ(root->GetNode(-1), nullptr);
    EXPECT_EQ(root->GetNode(3), nullptr);
    EXPECT_EQ(root->GetNode(2)->name, "c");

    EXPECT_EQ(root->Next()->text, "hi");
    EXPECT_EQ(root->Next()->text, "ho");
    EXPECT_EQ(root->Next()->name, "c");
    EXPECT_EQ(root->Next(), nullptr);
    // The fourth call returned null but still moved the cursor, which is now past the count of 3.
    EXPECT_EQ(root->cursor, 4);

    EXPECT_EQ(root->Info("k"), "v");
    EXPECT_EQ(root->Info("missing"), "");
    // Asking Info for a missing key adds it with an empty value. The count is checked first
    // because the [] below would insert the key itself.
    ASSERT_EQ(root->attributes.count("missing"), 1u);
    EXPECT_EQ(root->attributes["missing"], "");
    // Deleting the root frees the whole tree (the sanitizer build checks).
    delete root;
}

TEST(Xml, ParseReadsPlainFilesAndArchiveEntries) {
    testkit::TempFolder scratch;
    scratch.Enter();
    const char raw[] = "<?xml?><r><a></a></r>\0<b/>";
    // Taking off 1 drops the literal's own terminator; the NUL in the middle and the <b/> behind
    // it stay in the file.
    const std::string text(raw, sizeof raw - 1);
    scratch.Write("level.xml", text);
    scratch.Write("empty.xml", "");
    testkit::ArchiveWriter().Add("levels/one.xml", "<r x=\"1\"><s></s></r>").Save("data.krat");
    ASSERT_TRUE(ResourceManager::GetInstance()->Load("data.krat", "tolvanu"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"level.xml", "r(a)"},     {"tolvanu:levels/one.xml", "r[x=1](s)"}, {"empty.xml", "<null>"},
        {"missing.xml", "<null>"}, {"tolvanu:missing.xml", "<null>"},
    };
    for (const auto& [path, tree] : cases) {
        XmlNode* root = Xml::Parse(path);
        EXPECT_EQ(Dump(root), tree) << path;
        delete root;
    }
    // The registry outlives this test, so the alias must not stay behind for the next one.
    ResourceManager::GetInstance()->ClearAll();
}
