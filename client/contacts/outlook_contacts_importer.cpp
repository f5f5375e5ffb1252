/*
 * Imports the contacts of a mail client by pulling items from a MailContactsReader, converting
 * their text to GBK and appending one record per usable contact. The default constructor takes the
 * platform's reader, which has no folder to open, so import() then returns false; the other
 * constructor accepts a reader from the caller. The folder must open before the first item is
 * asked for.
 */
#include "client/contacts/contacts_importer.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

namespace {

const char* const kTag = "COutlookContactsImporter";

// No mail client here publishes its contacts to other programs.
class PlatformMailContactsReader : public MailContactsReader {
public:
    bool openContactsFolder() override {
        Korrin::logPrint(kTag, "no mail client offers its contacts on this system");
        return false;
    }
    Item nextItem(MailContact&) override { return Item::End; }
};

// UTF-16 from the mail client to GBK; "?" for what GBK lacks.
bool toGbk(const std::u16string& text, std::string& gbk) {
    return Platform::utf16ToGbk(text, gbk, Platform::Unmappable::kQuestionMark);
}

}  // namespace

MailContactsReader::~MailContactsReader() = default;

std::unique_ptr<MailContactsReader> makePlatformMailContactsReader() {
    return std::unique_ptr<MailContactsReader>(new PlatformMailContactsReader);
}

COutlookContactsImporter::COutlookContactsImporter() : mReader(makePlatformMailContactsReader()) {}

// Takes ownership of the reader. A null one is accepted and makes import() return false.
COutlookContactsImporter::COutlookContactsImporter(std::unique_ptr<MailContactsReader> reader)
    : mReader(std::move(reader)) {}

bool COutlookContactsImporter::import() {
    if (!mReader || !mReader->openContactsFolder()) return false;
    for (;;) {
        // Declared inside the loop so that no text or flag of one contact carries over to the
        // next.
        MailContact contact;
        switch (mReader->nextItem(contact)) {
        case MailContactsReader::Item::Error:
            Korrin::logPrint(kTag, "the contacts folder reported an error");
            return false;
        case MailContactsReader::Item::End:
        case MailContactsReader::Item::NotContact:
            // An item that is not a contact ends the walk: what follows is not read.
            return finish(kTag, "no contact with an e-mail address or mobile number");
        case MailContactsReader::Item::Contact:
            break;
        }
        // A contact with only a name is skipped and the walk goes on.
        if (!contact.hasEmail && !contact.hasMobile) continue;
        std::unique_ptr<ADDR_BOOK_ENTRY> record(new ADDR_BOOK_ENTRY);
        // Only fields flagged as present are converted. One failed conversion ends the whole
        // import, not just this contact.
        if ((contact.hasFullName && !toGbk(contact.fullName, record->name)) ||
            (contact.hasEmail && !toGbk(contact.email, record->email)) ||
            (contact.hasMobile && !toGbk(contact.mobile, record->phone))) {
            Korrin::logPrint(kTag, "a contact's text cannot be converted");
            return false;
        }
        append(std::move(record));
    }
}
