#include "resources/xml.h"

#include <cstring>

#include "resources/gamefile.h"

namespace {
// Deeper elements keep their content as text, so hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 256;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLetterOrDigit(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// Up to the delimiter, removed with it; without one, all of s, which stays as it is.
std::string_view TakeUntil(std::string_view& s, std::string_view delimiter) {
    const size_t at = s.find(delimiter);
    if (at == std::string_view::npos) return s;
    const std::string_view before = s.substr(0, at);
    s.remove_prefix(at + delimiter.size());
    return before;
}

// Up to the delimiter, removed with it; without one, all of s, which is used up.
std::string_view TakeUntilOrAll(std::string_view& s, char delimiter) {
    const size_t at = s.find(delimiter);
    const std::string_view before = s.substr(0, at);
    s.remove_prefix(at == std::string_view::npos ? s.size() : at + 1);
    return before;
}

// Called just after a "<": skips the comments that start there. A comment
// without its "-->" takes the rest of the text.
void SkipComments(std::string_view& s) {
    while (s.substr(0, 2) == "!-") {
        const size_t end = s.find("-->");
        if (end == std::string_view::npos) {
            s = {};
            return;
        }
        s.remove_prefix(end + 3);
        TakeUntil(s, "<");
    }
}

std::string_view TakeLetters(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && IsLetter(s[n])) ++n;
    const std::string_view letters = s.substr(0, n);
    s.remove_prefix(n);
    return letters;
}

// The start tag without its name, up to ">"; without one the tag takes the rest.
std::string_view TakeStartTag(std::string_view& s) {
    const size_t at = s.find('>');
    if (at == std::string_view::npos) {
        const std::string_view all = s;
        s = {};
        return all;
    }
    const std::string_view tag = s.substr(0, at);
    s.remove_prefix(at + 1);
    return tag;
}

// Pieces name="value" separated by spaces; spaces inside the name are dropped.
void ReadAttributes(XmlNode* node, std::string_view tag) {
    while (!tag.empty()) {
        std::string_view key;
        std::string_view value;
        const size_t equals = tag.find('=');
        if (equals == std::string_view::npos) {
            key = tag;
            tag = {};
        } else {
            key = tag.substr(0, equals);
            tag.remove_prefix(equals + 1);
            TakeUntilOrAll(tag, '"');
            value = TakeUntilOrAll(tag, '"');
            TakeUntilOrAll(tag, ' ');
        }
        std::string name;
        for (char c : key)
            if (c != ' ') name += c;
        if (!name.empty()) node->attributes[name] = std::string(value);
    }
}

bool HoldsElements(std::string_view content) {
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '<') return i + 1 >= content.size() || content[i + 1] != '!';
        if (IsLetterOrDigit(content[i])) return false;
    }
    return false;
}

void Append(XmlNode* parent, XmlNode* child) {
    child->index = parent->count;
    parent->children.push_back(child);
    ++parent->count;
}
}  // namespace

XmlNode::~XmlNode() {
    for (XmlNode* child : children) delete child;
}

XmlNode* XmlNode::Get(std::string wanted) {
    for (XmlNode* child : children)
        if (child->name == wanted) return child;
    return nullptr;
}

XmlNode* XmlNode::GetNode(int i) {
    if (i < 0 || i >= count) return nullptr;
    return children[static_cast<size_t>(i)];
}

XmlNode* XmlNode::Next() {
    XmlNode* child = GetNode(cursor);
    ++cursor;
    return child;
}

std::string XmlNode::Info(std::string key) { return attributes[key]; }

bool Xml::IsXmlString(std::string content) { return HoldsElements(content); }

void Xml::ParsePartial(XmlNode* parent, std::string content) {
    if (parent != nullptr) ParseContent(parent, content, 1);
}

void Xml::ParseContent(XmlNode* parent, std::string_view content, int depth) {
    while (true) {
        TakeUntil(content, "<");
        SkipComments(content);
        const std::string_view name = TakeLetters(content);
        const std::string_view tag = TakeStartTag(content);
        // A closing tag, a processing instruction or plain text ends this content.
        if (name.empty()) return;
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        XmlNode* node = new XmlNode;
        node->name = std::string(name);
        ReadAttributes(node, tag);
        if (!selfClosing) {
            const std::string closing = "</" + node->name + ">";
            const size_t end = content.find(closing);
            std::string_view inner = content;
            // Without its closing tag the element takes the rest of the content.
            if (end == std::string_view::npos) {
                content = {};
            } else {
                inner = content.substr(0, end);
                content.remove_prefix(end + closing.size());
            }
            if (HoldsElements(inner) && depth < kMaxDepth)
                ParseContent(node, inner, depth + 1);
            else
                node->text = std::string(inner);
        }
        Append(parent, node);
        if (content.empty()) return;
    }
}

XmlNode* Xml::ParseText(std::string whole) {
    std::string_view text = whole;
    std::string_view declaration;
    const size_t opening = text.find("<?");
    if (opening != std::string_view::npos) {
        text.remove_prefix(opening + 2);
        if (text.empty()) return nullptr;
        declaration = TakeUntil(text, "?>");
    }
    if (text.empty()) return nullptr;
    TakeUntil(text, "<");
    SkipComments(text);
    if (text.empty()) return nullptr;
    std::string_view tag = TakeStartTag(text);
    XmlNode* root = new XmlNode;
    root->declaration = std::string(declaration);
    root->name = std::string(TakeLetters(tag));
    ReadAttributes(root, tag);
    const std::string closing = "</" + root->name + ">";
    const size_t end = text.find(closing);
    // The root's content is always read as elements.
    ParseContent(root, end == std::string_view::npos ? text : text.substr(0, end), 1);
    return root;
}

XmlNode* Xml::Parse(std::string path) {
    GameFile file(path, false);
    if (!file.IsOpen() || !file.Cache()) return nullptr;
    char* bytes = file.GetCache();
    if (bytes == nullptr) return nullptr;
    // The text ends at the first NUL byte.
    const std::string text(bytes, strnlen(bytes, static_cast<size_t>(file.GetSize())));
    delete[] bytes;
    return ParseText(text);
}
