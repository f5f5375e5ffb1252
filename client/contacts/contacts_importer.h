// client/contacts/contacts_importer.h
// The contacts importers: one class per source, made by CreateContactsImporter
// from a source code, each reading its source into a list of ADDR_BOOK_ENTRY
// records that the caller takes over. The game library's import buttons and
// the program's file import both use this one family.
// Window thread: an import runs inside a click or the program's file import;
// an importer is used by one thread from creation to release.
#pragma once

#include "client/contacts/addr_book_entry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CContactsImporter {
public:
    CContactsImporter() = default;
    CContactsImporter(const CContactsImporter&) = delete;
    CContactsImporter& operator=(const CContactsImporter&) = delete;
    // Deletes every record not taken.
    virtual ~CContactsImporter();
    // Reads the source and appends records; true when at least one record is
    // held at the end. A failure logs one line; records made before it stay
    // here and die with the importer.
    virtual bool import() = 0;

    // Hands the records and their ownership to the caller; the importer's
    // list is left empty.
    std::vector<ADDR_BOOK_ENTRY*> takeEntries();

    // The file or folder to read (UTF-16), set by the caller before import.
    std::u16string sourcePath;

protected:
    // Takes ownership of the record and appends it.
    void append(std::unique_ptr<ADDR_BOOK_ENTRY> record) { entries.push_back(record.release()); }
    // The end of every import: true when a record is held; otherwise logs
    // `why` under `tag` (one line) and returns false.
    bool finish(const char* tag, const char* why) const;
    // sourcePath as a UTF-8 file name; false (logged under `tag`) when it is
    // empty or not valid UTF-16.
    bool sourceFileName(const char* tag, std::string& fileName) const;

    std::vector<ADDR_BOOK_ENTRY*> entries;
};

// Source code 3: a comma-separated file, in GBK or UTF-8 (see
// ContactsFile::detectUtf8); the records are GBK either way.
class CCSVContactsImporter : public CContactsImporter {
public:
    bool import() override;
    // The data lines of at least 18 fields of the last import, kept until the
    // importer is destroyed. The fields are the file's bytes (a UTF-8 file's
    // byte-order mark set aside); only the records are brought to GBK.
    const std::vector<std::vector<std::string>>& getRows() const { return rows; }

private:
    bool readRows(const std::string& bytes);

    std::vector<std::vector<std::string>> rows;
};

// Source code 4: one vCard file, or every ".vcf" file of a folder; each
// file in GBK or UTF-8 as for CSV.
class CVCardContactsImporter : public CContactsImporter {
public:
    bool import() override;
};

// Source code 2: an XML export whose contacts are `Contact` elements.
class CXMLContactsImporter : public CContactsImporter {
public:
    bool import() override;
};

// The cells of an opened workbook's first sheet, as the spreadsheet importer
// reads them. An implementation per workbook format; fakes in tests.
class WorkbookCellReader {
public:
    virtual ~WorkbookCellReader();
    // The text of the cell at `column` ('A' to 'Z') and `row` (from 1), GBK.
    // False with `text` empty for an empty, missing or unreadable cell.
    virtual bool readCell(char column, int row, std::string& text) = 0;
};

// The reader for a workbook file: ".xlsx" (and other zip workbooks) or ".xls",
// chosen by the file's first bytes. Null (logged) when it is neither.
std::unique_ptr<WorkbookCellReader> openWorkbookFile(const std::string& fileName);

// Source code 1: a spreadsheet (".xls" or ".xlsx"), columns B, A, H and Q of
// the first sheet from row 2 on.
class CExcelContactsImporter : public CContactsImporter {
public:
    using ReaderFactory = std::function<std::unique_ptr<WorkbookCellReader>(const std::string& fileName)>;
    // Workbook files by default; tests hand in a factory of fakes.
    CExcelContactsImporter();
    explicit CExcelContactsImporter(ReaderFactory factory);
    bool import() override;

private:
    ReaderFactory mFactory;
};

// One contact as the mail client hands it over: each text may be absent.
struct MailContact {
    bool hasFullName = false;
    bool hasEmail = false;
    bool hasMobile = false;
    std::u16string fullName;
    std::u16string email;
    std::u16string mobile;
};

// The mail client's contacts folder, read item by item.
class MailContactsReader {
public:
    enum class Item { Contact, NotContact, End, Error };
    virtual ~MailContactsReader();
    // Opens the default contacts folder, or one the user picks that holds
    // contacts; false (logged) when there is none.
    virtual bool openContactsFolder() = 0;
    // The next item of the folder (the first on the first call).
    virtual Item nextItem(MailContact& contact) = 0;
};

// No mail client offers its contacts to other programs here: this reader
// opens no folder, with one log line.
std::unique_ptr<MailContactsReader> makePlatformMailContactsReader();

// Source code 0: the mail client's contacts.
class COutlookContactsImporter : public CContactsImporter {
public:
    COutlookContactsImporter();
    explicit COutlookContactsImporter(std::unique_ptr<MailContactsReader> reader);
    bool import() override;

private:
    std::unique_ptr<MailContactsReader> mReader;
};

// Where the phone-backup service is and how it signs: settings kept out of
// the repository, handed over by the program. Time-outs in milliseconds.
struct DialbookService {
    std::string host;      // "name" or "name:port", as a URL writes it
    std::string keys[9];   // 32 upper-case hex digits each; index 0 is never used
    int connectTimeoutMs = 3000;
    int sendTimeoutMs = 5000;
    // The whole reply must arrive within this, however it trickles in.
    int receiveTimeoutMs = 5000;
};

// Replies are at most this long.
constexpr std::size_t kMaxReplyBytes = 8u * 1024u * 1024u;

// Source code 5: the address book backed up with the phone-backup service.
// The settings and the account are process-wide: set by the program (at start
// and at login, any thread), read by an import on the window thread.
class CDialbookContactsImporter : public CContactsImporter {
public:
    // Signs a request with a key from 1 to 8, fetches the backup over HTTP
    // (holding the caller at most the time-outs) and reads its items.
    bool import() override;
    // Appends a record for every `item` of the reply with a phone or e-mail.
    bool ParseBackupReply(const std::string& body);

    static void setService(const DialbookService& service);
    static void clearService();
    static void setAccount(const std::u16string& account);
    // Tests fix the key index; by default it is random, 1 to 8.
    static void setKeyIndexChooser(std::function<int()> chooser);
};

// 32 lower-case hex digits: MD5 of the account (GBK), the index digit and the
// key of that index; empty without settings or for an index outside 1 to 8.
std::string MakeBackupRequestSign(const std::u16string& account, int keyIndex);
// HTTP/1.1 GET of "http://host[:port]/target" on its own connection, with the
// service's time-outs; the body of a 200 reply of 1 byte to kMaxReplyBytes
// announced by Content-Length. False (one log line) otherwise.
bool HttpGetToBuffer(const std::string& url, std::string& body, const DialbookService& timeouts);
// The status and Content-Length (plain decimal) of a reply head up to its
// blank line; false when either is missing or malformed.
bool parseHttpReplyHead(const std::string& head, int& status, std::size_t& contentLength);

// Deletes the importer in *slot (if any), then makes the importer of `code`
// (0 to 5) and stores it in the slot. Any other code leaves the slot null and
// returns null.
CContactsImporter* CreateContactsImporter(CContactsImporter** slot, unsigned int code);
// Deletes the importer in *slot (if any) and clears the slot.
void ReleaseContactsImporter(CContactsImporter** slot);
