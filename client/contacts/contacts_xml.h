// client/contacts/contacts_xml.h
// What the XML contacts file and the backup service's reply share: decoding a
// document to UTF-8 from its byte-order mark or declared encoding, parsing it
// with TinyXML, walking elements of one name in document order, and taking
// an element's text as GBK ("?" for what GBK lacks). Internal to the
// importers; one thread at a time per object.
#pragma once

#include <tinyxml.h>

#include <string>

namespace ContactsXml {

// Deeper documents are refused before TinyXML (which recurses) sees them.
constexpr int kMaxDepth = 256;

// The document's text in UTF-8: from a UTF-8, UTF-16LE or UTF-16BE byte-order
// mark, else from the declared encoding (UTF-8, UTF-16, GB2312, GBK), else
// UTF-8. False (one log line under `tag`) on an unknown encoding or bytes
// that are not valid in it.
bool decode(const char* tag, const std::string& bytes, std::string& utf8);

// decode, then parse; false (one log line) when the document is malformed,
// holds a NUL character or nests deeper than kMaxDepth.
bool parse(const char* tag, const std::string& bytes, TiXmlDocument& document);

// Calls `visit(element)` for every element named `name` in document order;
// stops and returns false as soon as a visit returns false.
template <typename Visit>
bool forEachElement(TiXmlNode* root, const char* name, Visit&& visit) {
    TiXmlNode* node = root->FirstChild();
    while (node) {
        TiXmlElement* element = node->ToElement();
        if (element && element->ValueStr() == name && !visit(element)) return false;
        // Pre-order: children first, then the next sibling of the nearest
        // ancestor that has one.
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node && node != root && !node->NextSibling()) node = node->Parent();
        node = node && node != root ? node->NextSibling() : nullptr;
    }
    return true;
}

// The element's text and that of all its descendants, in document order,
// converted to GBK: "?" for a character GBK lacks or a byte that is not UTF-8.
class GbkText {
public:
    void of(const TiXmlNode* node, std::string& text);

private:
    std::string mUtf8;
};

}  // namespace ContactsXml
