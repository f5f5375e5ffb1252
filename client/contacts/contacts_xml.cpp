/*
 * Turns the raw bytes of an XML document into a TinyXML tree and reads a node's text back as GBK.
 * Parsing first decodes to UTF-8, then repairs malformed sequences, then refuses NUL characters
 * and too deep nesting, and only after that hands the text to the parser. The order matters, as
 * each check works on the output of the step before it. GbkText then walks the finished tree.
 */
#include "client/contacts/contacts_xml.h"

#include "client/contacts/contacts_file.h"
#include "engine/core/log.h"
#include "engine/core/xml_parse.h"
#include "platform/text/gbk_text.h"

#include <cstring>

namespace ContactsXml {

namespace {

// The length is passed in because some prefixes hold a NUL byte, as "<\0" does, where strlen would
// stop short.
bool startsWith(const std::string& bytes, const char* prefix, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The encoding named by a leading <?xml ...?> declaration, lower case; empty
// when there is no declaration or it names none.
std::string declaredEncoding(const std::string& bytes) {
    if (!startsWith(bytes, "<?xml", 5)) return std::string();
    const std::size_t end = bytes.find("?>");
    if (end == std::string::npos) return std::string();
    const std::string declaration = bytes.substr(0, end);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string::npos) return std::string();
    // 8 is the length of "encoding". For `encoding = "GB2312"` the loop skips the blanks and "=",
    // stops at the quote, and the text up to the same kind of quote gives "gb2312".
    std::size_t i = key + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t' ||
                                      declaration[i] == '\r' || declaration[i] == '\n' || declaration[i] == '=')) {
        ++i;
    }
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return std::string();
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string::npos) return std::string();
    return lowerAscii(declaration.substr(i + 1, close - i - 1));
}

bool fromUtf16(const char* tag, const char* data, std::size_t size, bool bigEndian, std::string& utf8) {
    // Each unit takes two bytes, so an odd count cannot be whole UTF-16. The size is counted
    // without the byte-order mark, which decode has already left out.
    if (size % 2 != 0) {
        Korrin::logPrint(tag, "UTF-16 document of an odd number of bytes");
        return false;
    }
    std::u16string units(size / 2, u'\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const unsigned first = bytes[2 * i];
        const unsigned second = bytes[2 * i + 1];
        // The bytes 2D 4E in little-endian order give (4E << 8) | 2D = 4E2D; a big-endian file
        // stores the same unit as 4E 2D.
        units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (!Platform::utf16ToUtf8(units, utf8)) {
        Korrin::logPrint(tag, "document is not valid UTF-16");
        return false;
    }
    return true;
}

bool fromGbk(const char* tag, const std::string& bytes, std::string& utf8) {
    if (!Platform::gbkToUtf8Text(bytes, utf8)) {
        Korrin::logPrint(tag, "document is not valid GBK");
        return false;
    }
    return true;
}

// Nesting depth as a tokenizer that follows TinyXML's own reading sees it:
// comments, CDATA sections, declarations and processing instructions are
// skipped whole, quoted attribute values cannot end a tag, "</" closes and
// "/>" ends an element it opened. Text cannot hold "<", so it is skipped.
bool tooDeep(const std::string& text) {
    int depth = 0;
    std::size_t i = 0;
    const std::size_t size = text.size();
    auto skipPast = [&](const char* end) {
        const std::size_t at = text.find(end, i);
        // A construct that is never closed moves `i` to the end and so finishes the scan; the
        // depth test then passes, and judging the document is left to the parser.
        i = at == std::string::npos ? size : at + std::strlen(end);
    };
    while (i < size) {
        const std::size_t open = text.find('<', i);
        if (open == std::string::npos) break;
        i = open + 1;
        if (text.compare(open, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (text.compare(open, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (text.compare(open, 2, "<?") == 0) {
            skipPast("?>");
        } else if (text.compare(open, 2, "<!") == 0 || text.compare(open, 2, "</") == 0) {
            // Only "</" lowers the depth; "<!" declarations are skipped without changing it.
            if (text[open + 1] == '/') --depth;
            skipPast(">");
        } else {
            // A start tag: to its '>', quotes honoured.
            char quote = 0;
            bool selfClosing = false;
            while (i < size) {
                const char c = text[i++];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // `i` already stands past the ">", so i - 2 is the character before it: "/" in
                    // "<a/>". It cannot fall before the "<" that opened the tag.
                    selfClosing = text[i - 2] == '/';
                    break;
                }
            }
            // Returns at the first element beyond the limit, without reading on. In "<a><b/></a>"
            // the depth goes to 1, stays there for the self-closing element and returns to 0.
            if (!selfClosing && ++depth > kMaxDepth) return true;
        }
    }
    return false;
}

}  // namespace

bool decode(const char* tag, const std::string& bytes, std::string& utf8) {
    // Byte-order marks are tested first and win over the declaration: a marked UTF-8 document that
    // declares gb2312 is still read as UTF-8. The mark itself is left out of the result.
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        utf8.assign(bytes, 3, std::string::npos);
        return true;
    }
    if (startsWith(bytes, "\xFF\xFE", 2)) return fromUtf16(tag, bytes.data() + 2, bytes.size() - 2, false, utf8);
    if (startsWith(bytes, "\xFE\xFF", 2)) return fromUtf16(tag, bytes.data() + 2, bytes.size() - 2, true, utf8);
    // UTF-16 without a mark still starts with "<".
    if (startsWith(bytes, "<\0", 2)) return fromUtf16(tag, bytes.data(), bytes.size(), false, utf8);
    if (startsWith(bytes, "\0<", 2)) return fromUtf16(tag, bytes.data(), bytes.size(), true, utf8);
    const std::string encoding = declaredEncoding(bytes);
    // Without a declared encoding UTF-8 is assumed. The bytes are copied unchecked here; parse
    // repairs malformed ones afterwards.
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") {
        utf8 = bytes;
        return true;
    }
    // GB2312 files often hold GBK characters; GBK reads both.
    if (encoding == "gb2312" || encoding == "gbk" || encoding == "cp936" || encoding == "gb_2312-80") {
        return fromGbk(tag, bytes, utf8);
    }
    Korrin::logPrint(tag, "unknown document encoding \"%s\"", encoding.c_str());
    return false;
}

// The XML parser trusts a lead byte's length and can step past the end of
// the text on a malformed sequence; every byte that does not start a whole,
// well-formed UTF-8 character becomes "?" first, as unconvertible text does.
static std::string wellFormedUtf8(const std::string& text) {
    std::string out;
    // Enough for every input, since a whole character is copied as it is and a bad byte is
    // replaced by a single one.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = Platform::utf8CharLength(p + i, n - i);
        if (len > 0) {
            out.append(text, i, len);
            i += len;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

bool parse(const char* tag, const std::string& bytes, TiXmlDocument& document) {
    std::string text;
    if (!decode(tag, bytes, text)) return false;
    text = wellFormedUtf8(text);
    // TinyXML reads its input as a C string, so anything after a NUL would be dropped unnoticed;
    // the document is refused instead.
    if (std::memchr(text.data(), '\0', text.size())) {
        Korrin::logPrint(tag, "document holds a NUL character");
        return false;
    }
    // TinyXML parses nested elements by recursion, so the depth has to be limited before the
    // parser runs, or a deeply nested document could exhaust the stack.
    if (tooDeep(text)) {
        Korrin::logPrint(tag, "document nests deeper than %d elements", kMaxDepth);
        return false;
    }
    if (!Korrin::parseXml(document, text, TIXML_ENCODING_UTF8)) {
        Korrin::logPrint(tag, "malformed document: %s (line %d, column %d)", document.ErrorDesc(),
                         document.ErrorRow(), document.ErrorCol());
        return false;
    }
    // Parsing can succeed on a document that holds only a declaration or comments, so callers get
    // true only when there is a root element to start from.
    if (!document.RootElement()) {
        Korrin::logPrint(tag, "document has no element");
        return false;
    }
    return true;
}

// Gathers the text of all descendants in document order, so "<n>a<b>c</b>d</n>" gives "acd". The
// walk follows child, sibling and parent links instead of recursing. `node` must not be null;
// without children it yields an empty text.
void GbkText::of(const TiXmlNode* node, std::string& text) {
    mUtf8.clear();
    const TiXmlNode* child = node->FirstChild();
    while (child) {
        if (const TiXmlText* piece = child->ToText()) mUtf8 += piece->ValueStr();
        if (child->FirstChild()) {
            child = child->FirstChild();
            continue;
        }
        while (child && child != node && !child->NextSibling()) child = child->Parent();
        // The climb above stops at a node with a next sibling or at `node` itself. Reaching `node`
        // ends the walk, because its own siblings lie outside the subtree.
        child = child && child != node ? child->NextSibling() : nullptr;
    }
    // Converted once, after all pieces are joined; a character GBK lacks becomes "?" instead of
    // failing the read.
    Platform::utf8ToGbkText(mUtf8, text, Platform::Unmappable::kQuestionMark);
}

}  // namespace ContactsXml
