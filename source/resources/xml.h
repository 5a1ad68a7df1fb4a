#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// One parsed element. A node owns its children.
class XmlNode {
public:
    XmlNode() = default;
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    XmlNode* Get(std::string name);
    XmlNode* GetNode(int i);
    XmlNode* Next();
    // A missing attribute reads as empty and is added with an empty value.
    std::string Info(std::string key);

    std::map<std::string, std::string> attributes;
    std::string name;
    std::string text;
    std::string declaration;
    std::vector<XmlNode*> children;
    int index = 0;
    int count = 0;
    int cursor = 0;
};

// Reads the small XML subset of the level files: an optional declaration,
// comments between elements, letter-only element names, double-quoted
// attributes, self-closing elements, and either child elements or raw text.
// Input outside it gives a partial tree, never an error.
class Xml {
public:
    Xml() = default;

    // The root, owned by the caller; null when the file cannot be opened or holds nothing.
    static XmlNode* Parse(std::string path);
    static XmlNode* ParseText(std::string text);
    static void ParsePartial(XmlNode* parent, std::string content);
    static bool IsXmlString(std::string content);

private:
    static void ParseContent(XmlNode* parent, std::string_view content, int depth);
};
