// The log and notice members of CPersonalInforPool: the notice list and the
// display texts of log entries and notices.
#include "client/game/personal_infor_pool.h"

#include "client/game/config_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/ui_texts.h"
#include "engine/core/log.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;
// The stamp's own buffer: "12-20 23:59 " or the today/yesterday texts.
constexpr std::size_t kStampSize = 64;
// Bytes of the unit text in a storage-icon record.
constexpr std::size_t kUnitBytes = 10;

// Returned by decodeCharToTime in place of a formatted text. It is one static byte shared by all
// calls, so a caller must neither free it nor write a text into it.
char sEmptyText[1] = {'\0'};

// Day of week and milliseconds stay 0; compareTime and formatStamp do not read them.
SYSTEMTIME timeOf(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME t;
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

}  // namespace

// A notice whose id is already held is dropped and the held one stays unchanged. Otherwise it goes
// to the front, ahead of the notices added before.
void CPersonalInforPool::putNotice_push_front(const NOTICE& notice) {
    for (const NOTICE& held : mNotices) {
        if (held.id == notice.id) return;
    }
    mNotices.insert(mNotices.begin(), notice);
}

// Sets both bounds that compareTime tests against, so it has to run before any stamp is formatted.
// `midnight` must be the start of the local day.
void CPersonalInforPool::setStartOfToday(std::time_t midnight) {
    mStartOfToday = midnight;
    mStartOfYesterday = midnight - kSecondsPerDay;
}

// Gives 0 for today, -1 for yesterday and 1 for anything else, whether older or in the future.
int CPersonalInforPool::compareTime(const SYSTEMTIME& t) const {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so December 2008 becomes 108 and 11.
    local.tm_year = t.wYear - 1900;
    local.tm_mon = t.wMonth - 1;
    local.tm_mday = t.wDay;
    local.tm_hour = t.wHour;
    local.tm_min = t.wMinute;
    local.tm_sec = t.wSecond;
    // A negative value makes mktime work out itself whether daylight saving time applies.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // Midnight itself belongs to its day; a time after today is not today.
    if (when >= mStartOfToday && when < mStartOfToday + kSecondsPerDay) return 0;
    if (when >= mStartOfYesterday && when < mStartOfToday) return -1;
    return 1;
}

// The minute is padded to two digits but the hour is not, so five past nine reads 9:05. Older and
// future dates show month and day without the year. The trailing space separates the stamp from
// the text that decodeNoticeContext puts after it.
void CPersonalInforPool::formatStamp(char* out, std::size_t size, const SYSTEMTIME& t) const {
    switch (compareTime(t)) {
    case 0:
        std::snprintf(out, size, "%s %d:%02d ", str_today, t.wHour, t.wMinute);
        break;
    case -1:
        std::snprintf(out, size, "%s %d:%02d ", str_yesterday, t.wHour, t.wMinute);
        break;
    default:
        std::snprintf(out, size, "%d%s%d%s%d:%02d ", t.wMonth, str_Month, t.wDay, " ", t.wHour, t.wMinute);
        break;
    }
}

// `out` must have room for kLogTextCapacity bytes, as in the other decode methods that fill a
// caller's buffer.
char* CPersonalInforPool::decodeLogTimeContext(char* out, const LOG_MSG& log) {
    if (!out) return nullptr;
    formatStamp(out, kLogTextCapacity, timeOf(log.year, log.month, log.day, log.hour, log.minute, log.second));
    return out;
}

// For types 1, 2 and 4 the UI text itself is the format string and receives two strings, an empty
// one and the log text, so it must not ask for more than two %s values. An unknown type is logged
// and leaves `out` unwritten, so the caller should pass an initialised buffer.
char* CPersonalInforPool::decodeLogActionContext(char* out, const LOG_MSG& log) {
    if (!out) return nullptr;
    const char* text = log.text.c_str();
    switch (log.type) {
    case 1:
        std::snprintf(out, kLogTextCapacity, str_Help_Tip, "", text);
        break;
    case 2:
        std::snprintf(out, kLogTextCapacity, str_Help_PouHai, "", text);
        break;
    case 4:
        std::snprintf(out, kLogTextCapacity, str_GanChan, "", text);
        break;
    case 8: {
        // Zeroed because getProductUnit leaves it alone when no icon is found; the line then
        // prints with an empty unit. Ten unit bytes and the terminator fit.
        char unit[20] = {0};
        getProductUnit(unit, log.productType, 53);
        std::snprintf(out, kLogTextCapacity, "%s%s%d%s%s", "", str_hanzi_steal_Tip, log.count, unit, text);
        break;
    }
    case 16:
        std::snprintf(out, kLogTextCapacity, "%s%s", "", str_addGrass);
        break;
    default:
        Korrin::logPrint("CPersonalInforPool::decodeLogContext", "Unkonw Log Type =%d", log.type);
        break;
    }
    return out;
}

char* CPersonalInforPool::decodeCharToTime(char* out, char* timeText) {
    if (!out) return sEmptyText;
    // These values stay for the fields that the text does not supply: "2008-12-20" is accepted and
    // gives the time 0:00. sscanf returns EOF only if the text ends before the first number, as an
    // empty string does.
    int year = 1900, month = 0, day = 1, hour = 0, minute = 0, second = 0;
    if (timeText &&
        std::sscanf(timeText, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) == EOF) {
        Korrin::logPrint("Error in  decodeLog", " sscanf");
        return sEmptyText;
    }
    formatStamp(out, kLogTextCapacity, timeOf(year, month, day, hour, minute, second));
    return out;
}

// The line is allocated with new[] and passes to the caller, who must release it with delete[].
// Null means that the allocation failed.
char* CPersonalInforPool::decodeNoticeContext(const NOTICE& notice) {
    char stamp[kStampSize];
    formatStamp(stamp, sizeof stamp,
                timeOf(notice.year, notice.month, notice.day, notice.hour, notice.minute, notice.second));
    // Room for the stamp, the title and the content, whatever their lengths.
    const std::size_t size = std::strlen(stamp) + notice.title.size() + notice.content.size() + 1;
    char* line = new (std::nothrow) char[size]();
    if (!line) {
        Korrin::logPrint("out of memory in decodeNoticeContext", "  !!!");
        return nullptr;
    }
    std::snprintf(line, size, "%s%s%s", stamp, notice.title.c_str(), notice.content.c_str());
    return line;
}

// `kind` is looked up as the icon's goods type and productType as its goods id. `out` needs at
// least 11 bytes; without an icon it comes back unchanged.
char* CPersonalInforPool::getProductUnit(char* out, int productType, int kind) {
    Storage_Icon_INFOR* icon = CGoodsConfigPool::getInstance()->getStorageIconInfor(kind, productType);
    if (!icon) {
        Korrin::logPrint("getProductUnit ", "Error");
        return out;
    }
    if (!out) return out;
    // The unit is the record's ten-byte text after the goods id.
    const char* unit = reinterpret_cast<const char*>(icon->unread1);
    // The loop stops at ten bytes because a unit that fills the field has no terminator; its zero
    // then goes to out[10].
    std::size_t length = 0;
    while (length < kUnitBytes && unit[length]) ++length;
    std::memcpy(out, unit, length);
    out[length] = '\0';
    return out;
}
