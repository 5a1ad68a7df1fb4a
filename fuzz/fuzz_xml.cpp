// Any bytes as a level file: Parse, then walk the tree.
#include <cstdint>

#include "resources/xml.h"
#include "scratchfile.h"

namespace {
size_t Walk(XmlNode* node) {
    size_t nodes = 1;
    for (XmlNode* child : node->children) nodes += Walk(child);
    node->Info("name");
    return nodes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlNode* root = Xml::Parse(WriteScratch(".xml", data, size));
    if (root != nullptr) {
        Walk(root);
        delete root;
    }
    return 0;
}
