// Every parse of the system goes through parseXml: text cut inside a UTF-8
// sequence anywhere is refused without reading past the buffer (the sanitizer
// build reports any such read), files read like TinyXML's own loader, and
// element text keeps its white space.
#include "engine/core/xml_parse.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Korrin;

namespace {

// The text alone in a block of its own, so a read past it is a read past
// the allocation.
bool parseAlone(const std::string& text) {
    std::unique_ptr<char[]> exact(new char[text.size()]);
    std::copy(text.begin(), text.end(), exact.get());
    TiXmlDocument document;
    return parseXml(document, exact.get(), text.size());
}

}  // namespace

TEST(XmlParse, TextCutInsideAUtf8SequenceIsRefusedWithinItsBytes) {
    const std::string cuts[] = {
        "<?xml version=\"1.0\"?><config><channel url=\"http://127\xcb",
        "<config><channel url=\"\xf0\x9f\x98",
        "<config><chan\xe4",
        "<config>\xe5\xbc",
        "<\xf4",
        "<a b=\xc3",
        "<a><!-- \xe5",
    };
    for (const std::string& text : cuts) {
        EXPECT_FALSE(parseAlone(text)) << text;
        // Every shorter prefix, in a block of exactly its size.
        for (std::size_t n = 0; n < text.size(); ++n) parseAlone(text.substr(0, n));
    }
    EXPECT_TRUE(parseAlone("<a b=\"\xe5\xbc\xa0\">\xe4\xb8\x89</a>"));
}

// Raw TinyXML steps over the NUL behind a cut sequence and parses whatever
// follows it; through parseXml the text ends at its NUL or its size.
TEST(XmlParse, NothingBehindTheTextIsParsed) {
    const char buffer[] = "<?xml version=\"1.0\"?><a b=\"\xcb\0Q\"/>";
    const std::size_t textSize = std::strlen(buffer);
    TiXmlDocument raw;
    raw.Parse(buffer);
    ASSERT_FALSE(raw.Error()) << "TinyXML no longer reads past the terminator; this guard may go";
    for (const std::size_t size : {textSize, sizeof buffer - 1}) {
        TiXmlDocument document;
        EXPECT_FALSE(parseXml(document, buffer, size)) << size;
    }
}

TEST(XmlParse, ElementTextKeepsItsWhiteSpace) {
    TiXmlDocument document;
    ASSERT_TRUE(parseXml(document, "<r><t xml:space=\"preserve\"> Lee</t><t>Anne  Marie </t><p>138 0013  8000</p></r>"));
    const TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    const TiXmlElement* first = root->FirstChildElement("t");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetText(), " Lee");
    EXPECT_STREQ(first->NextSiblingElement("t")->GetText(), "Anne  Marie ");
    EXPECT_STREQ(root->FirstChildElement("p")->GetText(), "138 0013  8000");
}

TEST(XmlParse, FilesReadWithTheirLineEndsMadeNewLines) {
    TestSupport::TempDir dir;
    TiXmlDocument document;
    ASSERT_TRUE(loadXmlFile(document, dir.write("a.xml", "<r>\r\n<t>a\r\nb\rc</t></r>")));
    EXPECT_STREQ(document.RootElement()->FirstChildElement("t")->GetText(), "a\nb\nc");
    EXPECT_FALSE(loadXmlFile(document, dir.file("missing.xml")));
    EXPECT_EQ(document.RootElement(), nullptr);  // nothing was read
    EXPECT_FALSE(loadXmlFile(document, dir.write("cut.xml", "<r><t>\xe5")));
}
