/*
 * Exercises CPersonalInforPool, a singleton holding an address book, from number clean-up to the
 * text built for upload. A number is reduced to an area code and eight digits, and the key made
 * from those finds its name and group. Import results mark entries as players, leaving the
 * unmarked ones with an e-mail address to be invited. Each fixture test fills the shared pool
 * before querying it, and teardown deletes it so the next test starts empty.
 */
#include "client/game/personal_infor_pool.h"

#include "client/contacts/addr_book_entry.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

using TestSupport::CaptureStdout;

namespace {

class AddressBookTest : public testing::Test {
protected:
    // Goes through getInstance() rather than the pool member, so it deletes whichever instance is
    // current, even one created halfway through a test.
    void TearDown() override { delete CPersonalInforPool::getInstance(); }
    ADDR_BOOK_ENTRY* entry(const std::string& name, const std::string& email, const std::string& phone) {
        ADDR_BOOK_ENTRY* e = new ADDR_BOOK_ENTRY();
        e->name = name;
        e->email = email;
        e->phone = phone;
        return e;
    }
    // The filter compares field 2 with the e-mail and field 4 with the phone.
    FRIEND_IMPORTING_RSP_INFO* result(uint8_t field, const std::string& value) {
        FRIEND_IMPORTING_RSP_INFO* r = new FRIEND_IMPORTING_RSP_INFO();
        r->matchField = field;
        r->matchValue = value;
        return r;
    }
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
};

}  // namespace

TEST(NormalizePhoneNumber, TurnsNumbersIntoAreaCodeAndEightDigits) {
    struct Case {
        const char* input;
        bool ok;
        int area;
        int number;
        bool mobile;
        const char* key;
    };
    // 010-123-4567 leaves seven digits after the area code, so a zero is appended: 1234567 becomes
    // 12345670, and the key pads the area to 010. 0591-8765-4321-123 loses its last three digits
    // instead. The prefixes 0086, 17951 and 12593 are removed, while 12580 stays as part of the
    // number.
    const Case cases[] = {
        {"+86 138-1234-5678", true, 138, 12345678, true, "13812345678"},
        {"+8613812345678", true, 138, 12345678, true, "13812345678"},
        {"1795113812345678", true, 138, 12345678, true, "13812345678"},
        {"12593 13812345678", true, 138, 12345678, true, "13812345678"},
        {"13812345678", true, 138, 12345678, true, "13812345678"},
        {"(0591) 8765-4321", true, 591, 87654321, false, "59187654321"},
        {"0591-8765-4321-123", true, 591, 87654321, false, "59187654321"},
        {"010-123-4567", true, 10, 12345670, false, "01012345670"},
        {"0086 591 8765 4321", true, 0, 59187654, false, "00059187654"},
        {"12580 123 456", true, 0, 12580123, false, "00012580123"},
        {"001 415 555 0100", false, 0, 0, false, ""},
        {"+1 415 555 0100", false, 0, 0, false, ""},
        {"12", false, 0, 0, false, ""},
        {"", false, 0, 0, false, ""},
        {"17951", false, 0, 0, false, ""},  // nothing after the carrier prefix
        {"phone: none", false, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        NormalizedPhone phone;
        ASSERT_EQ(CPersonalInforPool::NormalizePhoneNumber(c.input, phone), c.ok) << c.input;
        if (!c.ok) continue;
        EXPECT_EQ(phone.areaCode, c.area) << c.input;
        EXPECT_EQ(phone.number, c.number) << c.input;
        EXPECT_EQ(phone.mobile, c.mobile) << c.input;
        EXPECT_EQ(CPersonalInforPool::phoneKey(phone), c.key) << c.input;
    }
    NormalizedPhone phone;
    EXPECT_FALSE(CPersonalInforPool::NormalizePhoneNumber(nullptr, phone));
}

TEST_F(AddressBookTest, FilterMarksTheFirstMatchAndEntriesWithoutEmail) {
    pool->setAddrBookEntries({entry("a", "same@x.cn", "1"), entry("b", "same@x.cn", "2"),
                              entry("c", "noat", "3"), entry("d", "", "4"), entry("e", "e@x.cn", "13800000000"),
                              entry("f", "f@x.cn", "5")});
    pool->putFriendImportingRspInfos(result(2, "same@x.cn"));
    pool->putFriendImportingRspInfos(result(4, "13800000000"));
    pool->putFriendImportingRspInfos(result(8, "f@x.cn"));   // unknown match field
    pool->putFriendImportingRspInfos(result(2, "nobody@x.cn"));
    pool->FilterZorvoRanchPlayerFromAddrBook();

    std::vector<std::string> invitable;
    for (ADDR_BOOK_ENTRY* e : pool->getIsNotZorvoRanchPlayerFromAddrBook()) invitable.push_back(e->name);
    EXPECT_EQ(invitable, (std::vector<std::string>{"b", "f"}));
    EXPECT_EQ(pool->getZorvoRanchPlayerFromImportingResult().size(), 4u);

    ADDR_BOOK_ENTRY* b = pool->getAddrBookEntries()[1];
    pool->removeNotZorvoRanchPlayerFromAddrBook(b);
    EXPECT_EQ(pool->getAddrBookEntries().size(), 5u);
    pool->removeZorvoRanchPlayerFromImportingResult(pool->getFriendImportingRspInfos().front());
    EXPECT_EQ(pool->getFriendImportingRspInfos().size(), 3u);

    // New entries replace (and free) the held ones.
    pool->setAddrBookEntries({entry("z", "z@x.cn", "")});
    EXPECT_EQ(pool->getAddrBookEntries().size(), 1u);
}

TEST_F(AddressBookTest, PhoneNamesAreKeptByMobileKeyAndGroupsMoveToTheEnd) {
    pool->putAddressBook("+86 138 1234 5678", "Li", 1);
    pool->putAddressBook("13812345678", "Other", 2);     // the key already holds Li
    pool->putAddressBook("0591-8765-4321", "Land", 3);  // not a mobile number
    pool->putAddressBook("13900000000", "Wang", 1);
    EXPECT_EQ(pool->findNamebyTel("13812345678"), "Li");
    EXPECT_EQ(pool->findNamebyTel(std::string("13900000000")), "Wang");
    EXPECT_EQ(pool->findNamebyTel("59187654321"), "");
    EXPECT_EQ(pool->findNamebyTel(static_cast<const char*>(nullptr)), "");
    // Group 2 is recorded although its name was refused, while the land line's group 3 is not. The
    // second use of group 1 moves it behind 2.
    EXPECT_EQ(pool->getGroupNumbers(), (std::list<int>{2, 1}));

    CaptureStdout capture;
    pool->putAddressBook("", "x", 1);
    EXPECT_EQ(capture.finish(), "putAddressBook: pszName = null || pszTelNum == null\n\n");
}

TEST_F(AddressBookTest, UploadTextGroupsThePhonesOfTheBook) {
    int count = -1;
    // No entries: nothing, whatever the groups.
    pool->putAddressBook("13600000000", "Zhao", 3);
    EXPECT_EQ(pool->addressBookUploadText(count), "");
    EXPECT_EQ(count, 0);
    // The first part left group 3 behind, so a new pool is needed; the member must be reassigned
    // because it would otherwise dangle.
    delete pool;
    pool = CPersonalInforPool::getInstance();

    // Entries but no group list: the group heads are all there is to send.
    pool->setAddrBookEntries({entry("a", "", "13812345678")});
    EXPECT_EQ(pool->addressBookUploadText(count), "");
    EXPECT_EQ(count, 0);

    pool->putAddressBook("+86 138 1234 5678", "Li", 1);
    pool->putAddressBook("13900000000", "Wang", 1);
    pool->putAddressBook("13700000000", "Sun", 2);
    pool->putAddressBook("13600000000", "Zhao", 3);  // in no entry of the book
    pool->setAddrBookEntries({entry("w", "", "139-0000-0000"), entry("x", "", "13500000000"),
                              entry("l", "", "13812345678"), entry("s", "", "+8613700000000"),
                              entry("n", "", "")});
    // Phones follow the order of the entries, not of the put calls, so Wang comes before Li.
    // 13500000000 was never put in a group and is left out; group 3 keeps its head though its
    // phone is in no entry.
    EXPECT_EQ(pool->addressBookUploadText(count), "g,1=13900000000,13812345678$g,2=13700000000$g,3=");
    EXPECT_EQ(count, 3);
}
