/*
 * Turns an XML address-book export into contact records. import() gets the source file name, reads
 * the file into memory, parses it as a TinyXML document and walks the Contact elements, handing
 * one new record per usable contact to append. The steps depend on each other in that order, and
 * the first to fail ends the import with false; finish() gives the result once the walk has run
 * through.
 */
#include "client/contacts/contacts_file.h"
#include "client/contacts/contacts_importer.h"
#include "client/contacts/contacts_xml.h"
#include "engine/core/log.h"

namespace {

const char* const kTag = "CXMLContactsImporter";

// The address-book export's tag names, first digit escaped as it writes them.
const char* const kSurname = "_x0031_32_\xE5\xA7\x93";          // 姓
const char* const kGivenName = "_x0031_30_\xE5\x90\x8D";        // 名
const char* const kEmail = "_x0031_44_\xE9\x82\xAE\xE4\xBB\xB6";  // 邮件
const char* const kMobile = "_x0031_50_\xE6\x89\x8B\xE6\x9C\xBA";  // 手机

}  // namespace

bool CXMLContactsImporter::import() {
    std::string fileName;
    std::string bytes;
    if (!sourceFileName(kTag, fileName) || !ContactsFile::readWhole(kTag, fileName, bytes)) return false;
    TiXmlDocument document;
    if (!ContactsXml::parse(kTag, bytes, document)) return false;
    ContactsXml::GbkText gbk;
    std::string text;
    const bool walked = ContactsXml::forEachElement(&document, "Contact", [&](TiXmlElement* contact) {
        std::string name, email, phone;
        for (const TiXmlNode* child = contact->FirstChild(); child; child = child->NextSibling()) {
            const TiXmlElement* element = child->ToElement();
            if (!element) {
                // One stray node, such as an XML comment or loose text, ends the whole import and
                // not just this contact. Contacts already passed to append are not taken back
                // here.
                Korrin::logPrint(kTag, "a Contact holds a child that is not an element (line %d)", child->Row());
                return false;
            }
            const std::string& tagName = element->ValueStr();
            const bool surname = tagName == kSurname;
            const bool givenName = tagName == kGivenName;
            const bool isEmail = tagName == kEmail;
            const bool mobile = tagName == kMobile;
            if (!surname && !givenName && !isEmail && !mobile) continue;
            gbk.of(element, text);
            if (surname) name = text;
            if (givenName) name += text;
            if (isEmail) email = text;
            if (mobile) phone = text;
        }
        // An entry with none of the wanted fields is passed over and adds no record; it does not
        // count as a failure.
        if (name.empty() && email.empty() && phone.empty()) return true;
        std::unique_ptr<ADDR_BOOK_ENTRY> record(new ADDR_BOOK_ENTRY);
        record->name = std::move(name);
        record->email = std::move(email);
        record->phone = std::move(phone);
        append(std::move(record));
        return true;
    });
    if (!walked) return false;
    return finish(kTag, "no Contact with a name, e-mail or mobile number");
}
