/*
 * Fetches an account's contact backup over plain HTTP and turns the XML reply into address book
 * records. The setters keep the service settings, the account and the key chooser in file-level
 * statics behind one mutex. import() copies them out, settles on a key index from 1 to 8, signs
 * the account, downloads the reply with HttpGetToBuffer and passes the body to ParseBackupReply.
 * The service and the account must be set before import(), which otherwise logs a line and returns
 * false. The whole exchange runs on the calling thread and blocks it within the connect, send and
 * receive time-outs.
 */
#include "protocol/md5.h"
#include "client/contacts/contacts_importer.h"
#include "client/contacts/contacts_xml.h"
#include "engine/core/log.h"
#include "platform/net/tcp_socket.h"
#include "platform/text/gbk_text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

const char* const kTag = "CDialbookContactsImporter";
const char* const kPath = "/Service/WombelBackupService.aspx";
// Tested only while the blank line after the head is still missing. The buffer can pass this limit
// by one chunk of 16 KiB before the test sees it.
constexpr std::size_t kMaxHeadBytes = 16 * 1024;

// Guards the four variables below. It is held just long enough to copy or assign them, not while
// the chooser or the network runs.
std::mutex sLock;
DialbookService sService;
bool sConfigured = false;
// Empty means nobody has logged in. clearService leaves it and the chooser as they are.
std::u16string sAccount;
std::function<int()> sChooseKey;

// The steady clock does not jump when the system time is changed, so a deadline computed from it
// stays correct.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int randomKeyIndex() {
    std::srand(static_cast<unsigned>(nowMs()));
    // rand() % 8 gives 0 to 7 and the + 1 moves that to the valid indexes 1 to 8: a draw of 13
    // gives 5, hence key 6.
    return std::rand() % 8 + 1;
}

// Only upper-case hexadecimal passes, and an empty key fails on its length, so a slot nobody
// filled in is refused too.
bool isHexKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Bytes that would end the request line or change the query's meaning.
std::string percentEncode(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // char may be signed, so a GBK byte such as 0xD6 could be negative: it would miss the 0x7F
        // test and index kHex below zero. As unsigned it becomes "%D6" (0xD6 >> 4 is 13, 0xD6 & 15
        // is 6).
        const unsigned char b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%' || c == '&' || c == '#' || c == '+') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Changes A to Z only, whatever the locale, which is enough to compare header names.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

void CDialbookContactsImporter::setService(const DialbookService& service) {
    std::lock_guard<std::mutex> guard(sLock);
    sService = service;
    sConfigured = true;
}

void CDialbookContactsImporter::clearService() {
    std::lock_guard<std::mutex> guard(sLock);
    sService = DialbookService();
    sConfigured = false;
}

void CDialbookContactsImporter::setAccount(const std::u16string& account) {
    std::lock_guard<std::mutex> guard(sLock);
    sAccount = account;
}

void CDialbookContactsImporter::setKeyIndexChooser(std::function<int()> chooser) {
    std::lock_guard<std::mutex> guard(sLock);
    sChooseKey = std::move(chooser);
}

// Returns the MD5, in hexadecimal, of the raw GBK account, one digit and the key, or an empty
// string when the index is out of range, no service is set or the key is malformed. A five-letter
// ASCII account with key 3 is signed over 5 + 1 + 32 = 38 bytes. It takes sLock itself, so a
// caller must not hold it.
std::string MakeBackupRequestSign(const std::u16string& account, int keyIndex) {
    std::string key;
    {
        std::lock_guard<std::mutex> guard(sLock);
        // The range test has to come first because keyIndex subscripts the key array in the last
        // condition.
        if (keyIndex < 1 || keyIndex > 8 || !sConfigured || !isHexKey(sService.keys[keyIndex])) return std::string();
        key = sService.keys[keyIndex];
    }
    // The account's own bytes (GBK), the index digit, then the key.
    std::string signed_;
    Platform::utf16ToGbk(account, signed_, Platform::Unmappable::kQuestionMark);
    signed_ += static_cast<char>('0' + keyIndex);
    signed_ += key;
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(signed_.data()), static_cast<unsigned int>(signed_.size()));
    md5.finalize();
    // The digest comes back as an array the caller owns, so it is copied and then released with
    // delete[].
    char* hex = md5.hex_digest();
    std::string result = hex;
    delete[] hex;
    return result;
}

// Expects the head up to and including the line end of its last header, without the blank line. A
// reply that gives no Content-Length is refused, because the reader has no other way to find the
// end of the body. `status` may already be set when this returns false.
bool parseHttpReplyHead(const std::string& head, int& status, std::size_t& contentLength) {
    status = 0;
    contentLength = 0;
    // "HTTP/1.x 200 ..." then header lines.
    if (head.compare(0, 5, "HTTP/") != 0) return false;
    const std::size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    const std::size_t space = statusLine.find(' ');
    // There must be room for three digits after the space. In "HTTP/1.1 200 OK" the space is at 8,
    // the digits are at 9 to 11, and the character at 12 must be a space; "HTTP/1.1 2000" fails on
    // that last test.
    if (space == std::string::npos || statusLine.size() < space + 4) return false;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (statusLine[i] < '0' || statusLine[i] > '9') return false;
    }
    if (statusLine.size() > space + 4 && statusLine[space + 4] != ' ') return false;
    status = std::atoi(statusLine.substr(space + 1, 3).c_str());
    bool haveLength = false;
    // Without a line end there are no headers: the loop is skipped and the missing length makes
    // the result false.
    std::size_t start = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (start < head.size()) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(start, end - start);
        start = end + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (lowerAscii(line.substr(0, colon)) != "content-length") continue;
        // Blanks on both sides of the value are dropped. Those inside it stay and fail the digit
        // test.
        std::size_t i = colon + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = line.size();
        while (j > i && (line[j - 1] == ' ' || line[j - 1] == '\t')) --j;
        const std::string digits = line.substr(i, j - i);
        // Plain decimal only, at most 8 MiB; a second, different value is refused.
        if (digits.empty() || digits.size() > 8) return false;
        // Eight digits reach 99999999 at most, so the sum cannot overflow. The limit on the body
        // size is applied by HttpGetToBuffer.
        std::size_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<std::size_t>(c - '0');
        }
        // Values are compared as numbers, so "12" followed by "0012" counts as the same length
        // given twice.
        if (haveLength && value != contentLength) return false;
        contentLength = value;
        haveLength = true;
    }
    return haveLength;
}

// `body` is emptied first and filled only on success, so a failed call leaves it empty. The target
// is sent exactly as it stands in the URL; the caller must have escaped it already.
bool HttpGetToBuffer(const std::string& url, std::string& body, const DialbookService& timeouts) {
    body.clear();
    // "http://host[:port]/target"
    if (url.compare(0, 7, "http://") != 0) {
        Korrin::logPrint(kTag, "not an http URL");
        return false;
    }
    // The search starts at 7, behind the scheme's own slashes. A URL without a path asks for "/".
    const std::size_t slash = url.find('/', 7);
    const std::string authority = url.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
    const std::string target = slash == std::string::npos ? "/" : url.substr(slash);
    std::string host = authority;
    unsigned long port = 80;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        char* end = nullptr;
        port = std::strtoul(authority.c_str() + colon + 1, &end, 10);
        // "host:" parses as 0 and "host:80a" stops at the "a"; both are refused, as is a port
        // above 65535.
        if (*end != '\0' || port == 0 || port > 65535) {
            Korrin::logPrint(kTag, "bad port in \"%s\"", authority.c_str());
            return false;
        }
    }
    sockaddr_in peer;
    if (host.empty() || !Korrin::resolveIPv4(host, static_cast<uint16_t>(port), &peer)) {
        Korrin::logPrint(kTag, "cannot resolve \"%s\"", host.c_str());
        return false;
    }
    Korrin::TcpSocket socket;
    if (socket.connect(peer, timeouts.connectTimeoutMs) != Korrin::NetStatus::Ok) {
        Korrin::logPrint(kTag, "cannot connect to %s", authority.c_str());
        return false;
    }
    // The request does not ask the server to close the connection, so the end of the reply is
    // found by counting bytes and not by waiting for a close.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
    if (socket.sendAll(request.data(), request.size(), timeouts.sendTimeoutMs, nullptr) != Korrin::NetStatus::Ok) {
        Korrin::logPrint(kTag, "cannot send the request to %s", authority.c_str());
        return false;
    }
    // The whole reply must come within the receive time-out, so a server that
    // sends a byte now and then cannot hold the frame longer.
    const int64_t deadline = nowMs() + timeouts.receiveTimeoutMs;
    std::string received;
    // npos while the head is still arriving. Afterwards it only serves as a flag: the head has
    // been erased and `received` holds nothing but body bytes.
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    char chunk[16384];
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                int status = 0;
                // The + 2 keeps the line end of the last header and leaves out the one that makes
                // the blank line.
                if (!parseHttpReplyHead(received.substr(0, headEnd + 2), status, length)) {
                    Korrin::logPrint(kTag, "reply has no usable status line or Content-Length");
                    return false;
                }
                if (status != 200) {
                    Korrin::logPrint(kTag, "reply status %d", status);
                    return false;
                }
                // Checked before more of the body is read, so a huge announced length cannot make
                // the buffer grow. An empty reply is refused here as well.
                if (length == 0 || length > kMaxReplyBytes) {
                    Korrin::logPrint(kTag, "reply Content-Length %zu out of range", length);
                    return false;
                }
                received.erase(0, headEnd + 4);
            } else if (received.size() > kMaxHeadBytes) {
                Korrin::logPrint(kTag, "reply head too long");
                return false;
            }
        }
        // Comes before the next receive because the body may have arrived together with the head;
        // waiting for more could then run into the time-out.
        if (headEnd != std::string::npos && received.size() >= length) break;
        const int64_t left = deadline - nowMs();
        std::size_t got = 0;
        // Each receive gets only the time still left. Once nothing is left the socket is not asked
        // again.
        const Korrin::NetStatus status =
            left > 0 ? socket.receive(chunk, sizeof chunk, static_cast<int>(left), &got) : Korrin::NetStatus::TimedOut;
        if (status != Korrin::NetStatus::Ok) {
            Korrin::logPrint(kTag, status == Korrin::NetStatus::TimedOut ? "reply timed out" : "reply ended early");
            return false;
        }
        received.append(chunk, got);
    }
    // Bytes past Content-Length are not part of the body.
    received.resize(length);
    body.swap(received);
    return true;
}

// Reads the first three child nodes of each "item" by position as name, phone and e-mail; their
// tag names are not looked at. One item with a missing or non-element node among them fails the
// whole reply, and records already appended are not taken back here.
bool CDialbookContactsImporter::ParseBackupReply(const std::string& body) {
    TiXmlDocument document;
    if (!ContactsXml::parse(kTag, body, document)) return false;
    ContactsXml::GbkText gbk;
    const bool walked = ContactsXml::forEachElement(&document, "item", [&](TiXmlElement* item) {
        const TiXmlElement* fields[3] = {nullptr, nullptr, nullptr};
        const TiXmlNode* child = item->FirstChild();
        for (int i = 0; i < 3; ++i, child = child ? child->NextSibling() : nullptr) {
            fields[i] = child ? child->ToElement() : nullptr;
            if (!fields[i]) {
                Korrin::logPrint(kTag, "an item lacks its three elements (line %d)", item->Row());
                return false;
            }
        }
        std::unique_ptr<ADDR_BOOK_ENTRY> record(new ADDR_BOOK_ENTRY);
        gbk.of(fields[0], record->name);
        gbk.of(fields[1], record->phone);
        gbk.of(fields[2], record->email);
        // An item with only a name is dropped without failing the reply.
        if (!record->phone.empty() || !record->email.empty()) append(std::move(record));
        return true;
    });
    if (!walked) return false;
    return finish(kTag, "reply holds no item with a phone number or e-mail address");
}

// Copies what it needs and releases sLock before going on: MakeBackupRequestSign locks it again,
// which would deadlock on a std::mutex, and the chooser is then free to call the setters.
bool CDialbookContactsImporter::import() {
    DialbookService service;
    std::u16string account;
    std::function<int()> choose;
    {
        std::lock_guard<std::mutex> guard(sLock);
        if (!sConfigured) {
            Korrin::logPrint(kTag, "the backup service is not configured");
            return false;
        }
        service = sService;
        account = sAccount;
        choose = sChooseKey;
    }
    if (account.empty()) {
        Korrin::logPrint(kTag, "no account has logged in");
        return false;
    }
    const int keyIndex = choose ? choose() : randomKeyIndex();
    // The range test protects the subscript that follows, since a chooser may return any number.
    if (keyIndex < 1 || keyIndex > 8 || !isHexKey(service.keys[keyIndex]) || service.host.empty()) {
        Korrin::logPrint(kTag, "the backup service settings are incomplete (key %d)", keyIndex);
        return false;
    }
    // The same conversion as in the signature, so the account sent and the account signed are the
    // same bytes. Only the copy in the URL is percent-encoded.
    std::string gbkAccount;
    Platform::utf16ToGbk(account, gbkAccount, Platform::Unmappable::kQuestionMark);
    const std::string sign = MakeBackupRequestSign(account, keyIndex);
    // Ample room: "&ts=8&sign=" is 11 characters. The signature is added outside the buffer and,
    // being hexadecimal, needs no escaping.
    char query[64];
    std::snprintf(query, sizeof query, "&ts=%d&sign=", keyIndex);
    const std::string url = "http://" + service.host + kPath + "?mt=4&qt=1007&ps=1024&account=" +
                            percentEncode(gbkAccount) + query + sign;
    std::string body;
    if (!HttpGetToBuffer(url, body, service)) return false;
    return ParseBackupReply(body);
}
