/*
 * Runs the dial-book importer against a small HTTP server on the loopback address and checks both
 * directions of the exchange. The fixture points the importer's static settings at that server,
 * with fixed keys, an account and a fixed key index. A test sets the reply first, then imports,
 * then looks at the request the server kept or at the records and the log. A reply can also hold
 * the connection open, which shows whether the importer stops by itself or waits for the server to
 * close. Settings are shared by all importers, so they are cleared after each test.
 */
#include "protocol/md5.h"
#include "client/contacts/contacts_importer.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/loopback_server.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using TestSupport::gbk;
using TestSupport::LoopbackConnection;
using TestSupport::LoopbackServer;

namespace {

// The entries all differ, so a signature shows which key was used. Index 0 fills the array but is
// not a valid choice; requests use 1 to 8.
const char* const kKeys[9] = {
    "00000000000000000000000000000000", "11111111111111111111111111111111", "2222222222222222222222222222222A",
    "3333333333333333333333333333333B", "4444444444444444444444444444444C", "5555555555555555555555555555555D",
    "6666666666666666666666666666666E", "7777777777777777777777777777777F", "88888888888888888888888888888888",
};

// Answers each request with `reply`, then closes or (with `hold`) stays
// silent until the test lets it go, or for the hold-back should nobody;
// keeps the last request.
class BackupServer {
public:
    // The handler runs on the server's thread, so it touches the shared members only under the
    // lock.
    BackupServer()
        : mServer([this](LoopbackConnection& connection) {
              std::string request;
              // Nothing is answered until the blank line that ends the request header has come; a
              // client that never sends it gets no reply.
              if (!connection.readUntil("\r\n\r\n", &request, TestSupport::kHoldBackMs)) return;
              std::string answer;
              bool hold;
              int answered;
              {
                  // Takes the reply, its hold flag and its number together, so that a later
                  // answer() cannot mix two replies. The lock is released before the write, which
                  // leaves the test free to call the other methods meanwhile.
                  std::lock_guard<std::mutex> guard(mLock);
                  mRequest = request;
                  answer = mReply;
                  hold = mHold;
                  answered = mAnswers;
              }
              connection.write(answer);
              if (!hold) return;
              std::unique_lock<std::mutex> guard(mLock);
              // Reply number 5 is held until mLetGo reaches 5. The wait returns false only when
              // the time ran out with the hold still in force, and that is what gets counted.
              if (!mChanged.wait_for(guard, TestSupport::kHoldBack, [&] { return mLetGo >= answered; }))
                  ++mHoldsRunOut;
          }) {}
    ~BackupServer() {
        {
            std::lock_guard<std::mutex> guard(mLock);
            // Going past the last reply number frees a handler that still holds, so the server's
            // shutdown need not sit out the hold-back.
            mLetGo = mAnswers + 1;
        }
        mChanged.notify_all();
    }

    // What the next requests are answered with; the server's thread reads it.
    void answer(const std::string& reply, bool hold = false) {
        std::lock_guard<std::mutex> guard(mLock);
        mReply = reply;
        mHold = hold;
        // The number grows with each reply set, not with each request: several requests may be
        // answered with the same reply and share its number.
        ++mAnswers;
    }
    std::string request() {
        std::lock_guard<std::mutex> guard(mLock);
        return mRequest;
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(mServer.port()); }
    // Ends the holds of the replies set so far; returns how many holds had
    // run out before (a client that waited for the server to give up
    // rather than ending by itself).
    int letGo() {
        int runOut;
        {
            std::lock_guard<std::mutex> guard(mLock);
            // A hold ended by this call does not count as run out, because its wait finishes with
            // the condition met. Resetting the counter gives the next case a count of its own.
            mLetGo = mAnswers;
            runOut = mHoldsRunOut;
            mHoldsRunOut = 0;
        }
        mChanged.notify_all();
        return runOut;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::string mReply;
    bool mHold = false;
    int mAnswers = 0;  // replies set so far
    int mLetGo = 0;    // holds of the replies up to this one are over
    int mHoldsRunOut = 0;
    std::string mRequest;
    // Declared last on purpose of order: members are built from top to bottom and destroyed in
    // reverse, so the lock, the condition and the reply exist for as long as the server can call
    // the handler.
    LoopbackServer mServer;
};

// The length is counted in bytes, so a Chinese character in UTF-8 adds three.
std::string httpReply(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string itemsXml(const std::vector<std::string>& items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><result><code>0</code><list>";
    for (const std::string& item : items) xml += item;
    return xml + "</list></result>";
}

// Puts the phone before the e-mail, while Contact lists the e-mail first. The importer goes by the
// position of the elements, so their order matters here and their names do not.
std::string item(const std::string& name, const std::string& phone, const std::string& email) {
    return "<item><n>" + name + "</n><m>" + phone + "</m><e>" + email + "</e></item>";
}

class DialbookImporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replies wait on a loaded machine; only the time-out cases wait less.
        useTimeouts(TestSupport::kReplyWaitMs);
        CDialbookContactsImporter::setAccount(u"abc");
        // A fixed index makes the signature predictable: with 3 the request carries ts=3 and is
        // signed with kKeys[3].
        CDialbookContactsImporter::setKeyIndexChooser([] { return 3; });
    }
    void TearDown() override {
        CDialbookContactsImporter::clearService();
        CDialbookContactsImporter::setAccount(u"");
        CDialbookContactsImporter::setKeyIndexChooser(nullptr);
    }
    // The settings are replaced as a whole, so the host and the keys are filled in again even when
    // only the receive time-out changes. The server member already exists when SetUp runs, so its
    // port is known.
    void useTimeouts(int receiveTimeoutMs) {
        DialbookService service;
        service.host = server.host();
        for (int i = 0; i < 9; ++i) service.keys[i] = kKeys[i];
        service.connectTimeoutMs = TestSupport::kReplyWaitMs;
        service.sendTimeoutMs = TestSupport::kReplyWaitMs;
        service.receiveTimeoutMs = receiveTimeoutMs;
        CDialbookContactsImporter::setService(service);
    }
    // A new importer for each call keeps the records of one reply out of the next.
    ImportOutcome importNow() {
        CDialbookContactsImporter importer;
        return runImport(importer, "");
    }

    BackupServer server;
};

// Uses the program's own MD5 class, so the tests check which bytes are signed, not the hash
// function itself. finalize() has to come before hex_digest(), whose array belongs to the caller
// and is deleted here after the copy.
std::string md5Hex(const std::string& bytes) {
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    md5.finalize();
    char* hex = md5.hex_digest();
    std::string text = hex;
    delete[] hex;
    return text;
}

TEST_F(DialbookImporterTest, SendsTheSignedRequestByteForByte) {
    server.answer(httpReply(itemsXml({item("A", "138", "")})));
    ASSERT_TRUE(importNow().ok);
    // The signature covers the account, the index digit and the key, joined without separators:
    // abc, then 3, then kKeys[3].
    EXPECT_EQ(server.request(), "GET /Service/WombelBackupService.aspx?mt=4&qt=1007&ps=1024&account=abc&ts=3&sign=" +
                                    md5Hex(std::string("abc3") + kKeys[3]) + " HTTP/1.1\r\nHost: " + server.host() +
                                    "\r\n\r\n");
    EXPECT_EQ(MakeBackupRequestSign(u"abc", 3), md5Hex(std::string("abc3") + kKeys[3]));
    EXPECT_EQ(MakeBackupRequestSign(u"abc", 0), "") << "index 0 is never used";
}

TEST_F(DialbookImporterTest, EncodesAccountBytesThatWouldBreakTheQueryButSignsThemRaw) {
    CDialbookContactsImporter::setAccount(u"a b&c%#+\u5F20\n=");
    server.answer(httpReply(itemsXml({item("A", "138", "")})));
    ASSERT_TRUE(importNow().ok);
    // The account is converted to GBK before anything else, so U+5F20 becomes the bytes D5 C5.
    // These raw bytes are signed, while the query carries them as %D5%C5. The equals sign goes
    // through unescaped.
    const std::string raw = "a b&c%#+\xD5\xC5\n=";
    EXPECT_EQ(server.request().substr(0, server.request().find(" HTTP/1.1")),
              "GET /Service/WombelBackupService.aspx?mt=4&qt=1007&ps=1024&account=a%20b%26c%25%23%2B%D5%C5%0A=&ts=3"
              "&sign=" + md5Hex(raw + "3" + kKeys[3]));
}

TEST_F(DialbookImporterTest, ChoosesAKeyFrom1To8) {
    // Without a chooser the importer picks the index itself, so the test reads it back from each
    // request instead of expecting a fixed one.
    CDialbookContactsImporter::setKeyIndexChooser(nullptr);
    server.answer(httpReply(itemsXml({item("A", "138", "")})));
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(importNow().ok);
        const std::string request = server.request();
        const std::size_t at = request.find("&ts=");
        ASSERT_NE(at, std::string::npos);
        // The index is a single digit, which fixes the offsets: four bytes of &ts=, the digit at
        // 4, six bytes of &sign= from 5, and the 32 hex digits from 11.
        const int index = request[at + 4] - '0';
        EXPECT_GE(index, 1);
        EXPECT_LE(index, 8);
        EXPECT_EQ(request.substr(at + 5, 6), "&sign=");
        EXPECT_EQ(request.substr(at + 11, 32), md5Hex("abc" + std::to_string(index) + kKeys[index]));
    }
}

TEST_F(DialbookImporterTest, ReadsItemsAndRefusesEveryBadReplyWithinTheTimeOuts) {
    // The third item has neither phone nor e-mail and is dropped without failing the import; the
    // second is kept for its e-mail alone.
    const std::string good = itemsXml({item("\xE5\xBC\xA0", "138", "z@x"), item("B", "", "b@x"), item("C", "", "")});
    // An item needs at least three child elements, read as name, phone and e-mail; a fourth is
    // ignored. 8388609 is one byte more than 8 * 1024 * 1024. Cases with hold set and ok true must
    // end by Content-Length, since the connection stays open after the body.
    struct Case {
        const char* what;
        std::string reply;
        bool hold;
        bool ok;
        std::vector<Contact> records;
    } const cases[] = {
        {"good", httpReply(good), false, true, {{gbk("\xE5\xBC\xA0"), "z@x", "138"}, {"B", "b@x", ""}}},
        {"good, connection kept open", httpReply(good), true, true,
         {{gbk("\xE5\xBC\xA0"), "z@x", "138"}, {"B", "b@x", ""}}},
        {"bytes past Content-Length are ignored", httpReply(good) + "trailing", false, true,
         {{gbk("\xE5\xBC\xA0"), "z@x", "138"}, {"B", "b@x", ""}}},
        {"items anywhere, names ignored",
         httpReply("<a><b><item><x>N</x><y>1</y><z/></item></b><item><p/><q/><r>e@x</r><s>more</s></item></a>"), false,
         true, {{"N", "", "1"}, {"", "e@x", ""}}},
        {"status 404", httpReply(good, "404 Not Found"), false, false, {}},
        {"no Content-Length", "HTTP/1.1 200 OK\r\n\r\n" + good, false, false, {}},
        {"chunked without a length", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n<a/>\n\r\n0\r\n\r\n",
         false, false, {}},
        {"Content-Length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, false, {}},
        {"Content-Length not decimal", "HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n" + good, false, false, {}},
        {"Content-Length signed", "HTTP/1.1 200 OK\r\nContent-Length: +12\r\n\r\n" + good, false, false, {}},
        {"Content-Length over 8 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 8388609\r\n\r\n" + good, false, false, {}},
        {"short body, then close", "HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n\r\n" + good, false, false, {}},
        {"short body, then silence", "HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n\r\n" + good, true, false, {}},
        {"silence", "", true, false, {}},
        {"no reply at all", "", false, false, {}},
        {"not HTTP", "SSH-2.0\r\n\r\n", false, false, {}},
        {"item with two elements", httpReply("<a><item><n>A</n><m>1</m></item></a>"), false, false, {}},
        {"item with a text child", httpReply("<a><item>t<n>A</n><m>1</m><e/></item></a>"), false, false, {}},
        {"records before a bad item stay in the importer",
         httpReply("<a>" + item("A", "1", "") + "<item><n/><!--c--><m/></item></a>"), false, false, {{"A", "", "1"}}},
        {"only items without phone and e-mail", httpReply(itemsXml({item("C", "", "")})), false, false, {}},
        {"malformed", httpReply("<a><item>"), false, false, {}},
    };
    for (const Case& c : cases) {
        // A held connection that must fail ends by the time-out; every other
        // reply must end by what it holds, however slowly it comes.
        useTimeouts(c.hold && !c.ok ? 400 : 2 * TestSupport::kHoldBackMs);
        server.answer(c.reply, c.hold);
        const ImportOutcome outcome = importNow();
        EXPECT_EQ(server.letGo(), 0) << c.what << ": the import waited for the server to give up";
        EXPECT_EQ(outcome.ok, c.ok) << c.what << "\n" << outcome.log;
        // Compared for failed imports too, as records made before a bad item can still be taken
        // from the importer.
        EXPECT_EQ(outcome.records, c.records) << c.what;
        EXPECT_EQ(outcome.logLines(), c.ok ? 0 : 1) << c.what << "\n" << outcome.log;
    }
}

TEST_F(DialbookImporterTest, EveryTruncatedReplyIsRefused) {
    const std::string reply = httpReply(itemsXml({item("A", "138", "a@x"), item("B", "139", "")}));
    for (std::size_t n = 0; n < reply.size(); ++n) {
        // The server closes after each cut reply, so no step has to wait for a time-out. Cuts in
        // the header leave no usable length, and cuts in the body leave fewer bytes than
        // Content-Length promises.
        server.answer(reply.substr(0, n));
        const ImportOutcome outcome = importNow();
        EXPECT_FALSE(outcome.ok) << n;
        EXPECT_TRUE(outcome.records.empty()) << n;
        EXPECT_EQ(outcome.logLines(), 1) << n << outcome.log;
    }
}

TEST_F(DialbookImporterTest, FailsWithOneLineWithoutSettingsOrAccount) {
    // Each half takes away one setting and leaves the other in place, so each is shown to be
    // needed by itself.
    CDialbookContactsImporter::setAccount(u"");
    EXPECT_EQ(importNow().logLines(), 1);
    CDialbookContactsImporter::setAccount(u"abc");
    CDialbookContactsImporter::clearService();
    const ImportOutcome outcome = importNow();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.logLines(), 1) << outcome.log;
    EXPECT_EQ(server.request(), "") << "nothing was sent";
}

}  // namespace
