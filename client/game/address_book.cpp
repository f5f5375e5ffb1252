// The address-book members of CPersonalInforPool: imported contacts, the
// server's import answer, the phone-name map and the phone-number form in
// which accounts are compared.
#include "client/game/personal_infor_pool.h"

#include "client/contacts/addr_book_entry.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The limit includes a leading '+'. It is just enough for 0086, a five-digit prefix and an
// 11-digit mobile number (4 + 5 + 11); digits beyond it are dropped, not refused.
constexpr std::size_t kWorkingDigits = 20;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void CPersonalInforPool::setAddrBookEntries(const std::vector<ADDR_BOOK_ENTRY*>& entries) {
    // Without this check the release below would empty the very vector about to be copied. The
    // pool takes over the entries, so a new list must not hold pointers the old one also holds.
    if (&entries == &mAddrBook) return;
    releaseAddrBookEntries();
    mAddrBook = entries;
}

void CPersonalInforPool::releaseAddrBookEntries() {
    for (ADDR_BOOK_ENTRY* entry : mAddrBook) delete entry;
    mAddrBook.clear();
}

void CPersonalInforPool::releaseFriendImportingRspInfos() {
    for (FRIEND_IMPORTING_RSP_INFO* info : mImportResults) delete info;
    mImportResults.clear();
}

void CPersonalInforPool::FilterZorvoRanchPlayerFromAddrBook() {
    for (const FRIEND_IMPORTING_RSP_INFO* result : mImportResults) {
        for (ADDR_BOOK_ENTRY* entry : mAddrBook) {
            const std::string* field = nullptr;
            switch (result->matchField) {
            case 1: field = &entry->otherKey; break;
            case 2: field = &entry->email; break;
            case 4: field = &entry->phone; break;
            default: break;
            }
            if (!field) break;
            if (*field == result->matchValue) {
                entry->invitable = false;
                break;
            }
        }
    }
    // A second pass over the contacts: one without '@' in its email is ruled out even if no result
    // matched it. The method only clears flags, so running it again sets none back.
    for (ADDR_BOOK_ENTRY* entry : mAddrBook) {
        if (entry->email.find('@') == std::string::npos) entry->invitable = false;
    }
}

std::vector<FRIEND_IMPORTING_RSP_INFO*> CPersonalInforPool::getZorvoRanchPlayerFromImportingResult() {
    return mImportResults;
}

std::vector<ADDR_BOOK_ENTRY*> CPersonalInforPool::getIsNotZorvoRanchPlayerFromAddrBook() {
    // Goes by the flag alone, so FilterZorvoRanchPlayerFromAddrBook has to run first. The vector
    // is a copy, but its entries still belong to the pool.
    std::vector<ADDR_BOOK_ENTRY*> invitable;
    for (ADDR_BOOK_ENTRY* entry : mAddrBook) {
        if (entry->invitable) invitable.push_back(entry);
    }
    return invitable;
}

void CPersonalInforPool::removeZorvoRanchPlayerFromImportingResult(FRIEND_IMPORTING_RSP_INFO* info) {
    const auto found = std::find(mImportResults.begin(), mImportResults.end(), info);
    if (found == mImportResults.end()) return;
    mImportResults.erase(found);
    delete info;
}

void CPersonalInforPool::removeNotZorvoRanchPlayerFromAddrBook(ADDR_BOOK_ENTRY* entry) {
    // Looked up by address, so a pointer the pool does not hold is left alone instead of deleted.
    const auto found = std::find(mAddrBook.begin(), mAddrBook.end(), entry);
    if (found == mAddrBook.end()) return;
    mAddrBook.erase(found);
    delete entry;
}

std::string CPersonalInforPool::findNamebyTel(const std::string& key) {
    // The key must already be in phoneKey form, such as 13812345678; with +86 or dashes it finds
    // nothing.
    const auto found = mPhoneNames.find(key);
    return found == mPhoneNames.end() ? std::string() : found->second.name;
}

std::string CPersonalInforPool::findNamebyTel(const char* key) {
    return key ? findNamebyTel(std::string(key)) : std::string();
}

void CPersonalInforPool::putAddressBook(const char* phone, const char* name, int group) {
    if (!phone || !*phone || !name) {
        Korrin::logPrint("putAddressBook", "pszName = null || pszTelNum == null");
        return;
    }
    NormalizedPhone normal;
    if (!NormalizePhoneNumber(phone, normal) || !normal.mobile) return;
    // The first name and group stored for a number stay, as emplace ignores later ones. The group
    // is then moved to the end of mGroups, which keeps it listed once, the latest used last.
    mPhoneNames.emplace(phoneKey(normal), PhoneName{name, group});
    mGroups.remove(group);
    mGroups.push_back(group);
}

std::string CPersonalInforPool::addressBookUploadText(int& count) const {
    count = 0;
    std::string text;
    if (mAddrBook.empty()) return text;
    // Two groups give, for instance, g,1=13812345678,13912345678$g,2=13712345678 with count 3. A
    // contact appears only under the group stored for its number, and a group without matches
    // still writes its head.
    for (int group : mGroups) {
        char head[32];
        std::snprintf(head, sizeof head, "g,%d=", group);
        text += head;
        bool first = true;
        for (const ADDR_BOOK_ENTRY* entry : mAddrBook) {
            NormalizedPhone phone;
            if (!entry || !NormalizePhoneNumber(entry->phone.c_str(), phone)) continue;
            const std::string key = phoneKey(phone);
            const auto found = mPhoneNames.find(key);
            if (found == mPhoneNames.end() || found->second.group != group) continue;
            if (!first) text += ',';
            text += key;
            first = false;
            ++count;
        }
        text += '$';
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string CPersonalInforPool::phoneKey(const NormalizedPhone& phone) {
    char key[32];
    // Zero padding fixes the widths at 3 and 8, so area 10 with number 12345678 becomes
    // 01012345678 and different pairs cannot run together.
    std::snprintf(key, sizeof key, "%03d%08d", phone.areaCode, phone.number);
    return key;
}

bool CPersonalInforPool::NormalizePhoneNumber(const char* text, NormalizedPhone& out) {
    // Strips the country code and a five-digit prefix, then splits the rest into area and number:
    // +86 138-1234-5678 gives area 138, number 12345678 and mobile true. The result is written
    // only on success.
    if (!text || !*text) return false;

    // The working text: an optional "+" and up to 20 characters of digits.
    std::string work;
    const char* p = text;
    while (*p && !isDigit(*p) && *p != '+') ++p;
    if (*p == '+') {
        work += '+';
        ++p;
    }
    for (; *p && work.size() < kWorkingDigits; ++p) {
        if (isDigit(*p)) work += *p;
    }
    if (work.size() < 3) return false;

    std::size_t pos = 0;
    if (work[0] == '+') {
        if (work.compare(1, 2, "86") != 0) return false;
        pos = 3;
    } else if (work.compare(0, 2, "00") == 0) {
        if (work.compare(2, 2, "86") != 0) return false;
        pos = 4;
    }

    auto digitsFrom = [&](std::size_t at) { return at < work.size() ? work.size() - at : 0; };
    auto startsAt = [&](std::size_t at, const char* digits) {
        return at <= work.size() && work.compare(at, std::strlen(digits), digits) == 0;
    };
    // Drops five digits when they start with 179, or with 125 unless 80 follows; 12580 stays as
    // part of the number.
    if (pos < work.size() && work[pos] == '1' &&
        (startsAt(pos + 1, "79") || (startsAt(pos + 1, "25") && !startsAt(pos + 3, "80")))) {
        if (digitsFrom(pos) < 5) return false;
        pos += 5;
    }
    if (digitsFrom(pos) < 3) return false;

    std::size_t areaLength = 0;
    bool mobile = false;
    // The leading 0 is not kept: 010 gives the two-digit area 10, 0755 the three-digit area 755. A
    // 1 followed by 3 or more marks a mobile number, whose first three digits serve as the area;
    // otherwise the area is 0.
    if (work[pos] == '0') {
        ++pos;
        areaLength = (work[pos] == '1' || work[pos] == '2') ? 2 : 3;
    } else if (work[pos] == '1' && work[pos + 1] >= '3') {
        areaLength = 3;
        mobile = true;
    }
    if (digitsFrom(pos) < areaLength) return false;
    int area = 0;
    for (std::size_t i = 0; i < areaLength; ++i) area = area * 10 + (work[pos++] - '0');

    int number = 0;
    int count = 0;
    while (count < 8 && pos < work.size()) {
        number = number * 10 + (work[pos++] - '0');
        ++count;
    }
    // Short numbers are filled with zeros on the right: 1234567 becomes 12345670, while the digits
    // field still records 7.
    for (int scale = count; scale > 0 && scale < 8; ++scale) number *= 10;

    out.areaCode = area;
    out.number = number;
    out.mobile = mobile;
    out.digits = count;
    return true;
}
