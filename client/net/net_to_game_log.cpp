// client/net/net_to_game_log.cpp
// The appliers of the farm log, system notices, the farm-state check, leave
// messages and encouragement notices. Each that posts takes the engine lock
// for its whole run.
#include "client/net/net_to_game_interface.h"

#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/applier_texts.h"
#include "client/net/log_message_results.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using Korrin::EngineLockGuard;
using Korrin::logPrint;


namespace {

// Default room for one converted field. Together with the rule of convert below, it caps such a
// field at 255 bytes of GBK.
constexpr int kConvertedTextSize = 256;
constexpr int kMessageTextSize = 1024;

// UTF-8 to GBK into at most `capacity` - 1 bytes, cut to `width` bytes.
std::string convert(const char* utf8, std::size_t capacity = kConvertedTextSize, std::size_t width = 0) {
    std::string out = Korrin::utf8ToGbkText(utf8, capacity);
    // A width of 0 means no second cut, so only the capacity limits the text.
    return width ? Korrin::cutGbkText(std::move(out), width) : out;
}

// The first "%s" of `pattern` replaced by `value`; every other character,
// percent signs included, stays as sent. Cut to `limit` bytes.
std::string fillName(const std::string& pattern, const std::string& value, std::size_t limit) {
    std::string out = pattern;
    const std::size_t at = out.find("%s");
    // Plain replacement instead of printf keeps server text from acting as a format string: "50%
    // off, %s" with "Ann" gives "50% off, Ann". Without a "%s" the pattern comes back as it was,
    // apart from the cut.
    if (at != std::string::npos) out.replace(at, 2, value);
    return Korrin::cutGbkText(std::move(out), limit);
}

// The newest time the server echoed, remembered for the shown farm.
void rememberLastTime(CPersonalInforPool* pool, const char* newestTime, uint64_t owner) {
    // A null or empty time leaves the remembered one alone, so a reply without a time does not
    // wipe it.
    if (!newestTime || !*newestTime) return;
    char time[LogSearchManager::kLastReadSize] = {};
    std::snprintf(time, sizeof time, "%s", newestTime);
    LogSearchManager::getInstance(pool)->putLastTime(time, static_cast<int>(owner));
}

// Packs a flag into the pointer-sized payload word as 0 or 1. Nothing is allocated, so a reader
// must not dereference or delete that word.
void* word(bool value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value ? 1 : 0)); }

}  // namespace

// Tries the sources in order: the caller's word for the player's own account, the name
// findNamebyTel has for the account, the nickname, and last the account with its middle masked. A
// nickname equal to the account is passed over, because showing it would print the full number. It
// reads the shared pool and takes no lock, so the caller has to hold it.
std::string NetToGameInterface::shownAuthorName(const std::string& account, const std::string& nickname,
                                                const char* meText) {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    if (!account.empty() && account == pool->getMyPersonalInfor()->account) return meText ? meText : "";
    std::string name = pool->findNamebyTel(account);
    if (!name.empty()) return name;
    if (!nickname.empty() && nickname != account) return nickname;
    name = account;
    // Masking starts at eight characters: "12345678" becomes "123****8". With seven, the four
    // stars would swallow everything after the third character, so seven or fewer stay as they
    // are.
    if (name.size() > 7) name.replace(3, 4, "****");  // 138xxxx5678: the middle digits stay private
    return name;
}

// Replaces the pool's log with the reply's: clears it, remembers the newest time under the current
// farm, adds the entries through decodeLogBase with list 0, and queues the completion record last.
// The lock covers all of it, so whoever takes the lock to handle the record finds the finished
// list.
void NetToGameInterface::decodeLogEx(const std::vector<std::unique_ptr<Korrin::tag_LOG_INFO>>& logs,
                                     const char* newestTime, bool a, bool b) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->clearLogInfor();
    rememberLastTime(pool, newestTime, userInput()->mFarmerID);
    for (const auto& log : logs) {
        decodeLogBase(log->account, static_cast<int>(log->type), log->text, static_cast<int>(log->count), log->time,
                      log->authorID, log->nickname, log->secondID, static_cast<int>(log->productType), 0);
    }
    NET_RET_INFO info;
    info.act = kCmdGetLogInfo;
    info.status = kStatusSuccess;
    info.value = a ? 1 : 0;
    info.payload = word(b);
    userInput()->mNetRetInfos.push_back(info);
}

// Refills the float list alone. The farm log and the remembered time are not touched and no record
// is queued, so readers have to look at the list itself. An empty reply still clears what was
// there.
void NetToGameInterface::decodeLogForFloatShow(const std::vector<std::unique_ptr<Korrin::tag_LOG_INFO>>& logs) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool::getInstance()->getFloatLogVec().clear();
    if (logs.empty()) logPrint("Log list.size == 0", "act = 5015");
    for (const auto& log : logs) {
        decodeLogBase(log->account, static_cast<int>(log->type), log->text, static_cast<int>(log->count), log->time,
                      log->authorID, log->nickname, log->secondID, static_cast<int>(log->productType), 1);
    }
}

// Builds one LOG_MSG from the server's UTF-8 fields. The list argument picks the target: 0 is the
// farm log, 1 the float list, and another value builds the entry and drops it, still returning
// true. It takes no lock; decodeLogEx and decodeLogForFloatShow call it with the engine lock held,
// and a new caller needs to do the same.
bool NetToGameInterface::decodeLogBase(const char* account, int type, const char* text, int count,
                                       const char* time, uint64_t authorId, const char* nickname, uint64_t secondId,
                                       int productType, int list) {
    LOG_MSG log;
    log.type = type;
    log.account = convert(account, kConvertedTextSize, 20);
    log.text = convert(text, kConvertedTextSize, 30);
    log.count = count;
    log.actorID = authorId;
    log.secondID = secondId;
    log.productType = productType;
    log.displayName = shownAuthorName(log.account, convert(nickname, kConvertedTextSize, 150), str_wo_Tip);
    const std::string stamp = convert(time, kConvertedTextSize, 30);
    // sscanf gives EOF when the text ends before the first number, as with an empty stamp. That is
    // only logged, and the entry is still stored. A stamp that stops after the seconds fills six
    // fields and leaves the millisecond at its initial value.
    if (std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d %d", &log.year, &log.month, &log.day, &log.hour, &log.minute,
                    &log.second, &log.millisecond) == EOF) {
        logPrint("Error in  decodeLog", " sscanf");
    }
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    if (list == 0) {
        pool->putLogInfor(log);
    } else if (list == 1) {
        pool->getFloatLogVec().push_back(log);
    }
    return true;
}

// Adds a single entry to the farm log without clearing it and without queuing a record. Like
// decodeLogBase, it leaves the locking to its caller.
bool NetToGameInterface::decodeLog(const char* account, int type, const char* text, int count, const char* time,
                                   uint64_t authorId, const char* nickname, uint64_t secondId, int productType) {
    return decodeLogBase(account, type, text, count, time, authorId, nickname, secondId, productType, 0);
}

// Notices are added without clearing the pool, and they are decoded even when ok is false, which
// only changes the status of the record. The result of decodeNotice is not looked at, so a notice
// that cannot be converted is left out while the others still arrive.
void NetToGameInterface::docodeNoticeEx(bool ok, const std::vector<std::unique_ptr<Korrin::tag_SysNotyInfo>>& notices,
                                        bool a, bool b) {
    EngineLockGuard lock(engineLock());
    for (const auto& notice : notices) decodeNotice(notice->noticeID, notice->time, notice->content.c_str(), notice->title);
    NET_RET_INFO info;
    info.act = kCmdGetSysNoty;
    info.status = ok ? 1 : 0;
    info.value = a ? 1 : 0;
    info.payload = word(b);
    userInput()->mNetRetInfos.push_back(info);
}

bool NetToGameInterface::decodeNotice(uint64_t id, const char* time, const char* content, const char* title) {
    if (!content) return false;
    NOTICE notice;
    notice.id = id;
    const std::string stamp = convert(time);
    // Twice the length plus two is enough for the whole title, since GBK takes at most two bytes a
    // character and UTF-8 at least one: a 30-byte title gets 62. A null title counts as length 0.
    notice.title = convert(title, std::strlen(title ? title : "") * 2 + 2);
    const std::size_t length = std::strlen(content);
    // GBK never needs more bytes than UTF-8 for the same character, so up to 254 bytes fit the
    // default buffer in one go.
    if (length < 255) {
        notice.content = convert(content);
    } else {
        // Converted in pieces so that a long notice arrives whole.
        for (std::size_t at = 0; at < length;) {
            char gbk[kConvertedTextSize] = {};
            // The result is used as the number of source bytes taken, so the offset moves through
            // the UTF-8 text while gbk holds the converted piece. Zero or less has to end the
            // loop, as the offset would no longer advance. The notice is then dropped whole, since
            // nothing has reached the pool yet.
            const int used = uft8ToGbk(kConvertedTextSize, content + at, gbk);
            if (used <= 0) {
                logPrint("decodeNotice", "uft8ToGbk return -1");
                return false;
            }
            notice.content += gbk;
            at += static_cast<std::size_t>(used);
        }
    }
    if (std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d", &notice.year, &notice.month, &notice.day, &notice.hour,
                    &notice.minute, &notice.second) == EOF) {
        logPrint("Error in  decodeNotice", " sscanf");
    }
    CPersonalInforPool::getInstance()->putNotice_push_front(notice);
    return true;
}

// Touches no log data: the state number travels in the value word and the flag in the payload
// word.
void NetToGameInterface::LogSearch(unsigned state, int, bool flag) {
    EngineLockGuard lock(engineLock());
    NET_RET_INFO info;
    info.act = kCmdGetState;
    info.status = kStatusSuccess;
    info.value = static_cast<int>(state);
    info.payload = word(flag);
    userInput()->mNetRetInfos.push_back(info);
}

// Rebuilds the message list only on success. With another code the old list, total and remembered
// time stay, and the record, queued either way, carries the code to the interface.
void NetToGameInterface::decodeLeaveMsg(const char* newestTime, unsigned code,
                                        const std::vector<std::unique_ptr<Korrin::tag_MsgInfo>>& messages,
                                        unsigned total, bool, bool c, bool d) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    if (code == kStatusSuccess) {
        const uint64_t owner = userInput()->mFarmerID;
        rememberLastTime(pool, newestTime, owner);
        const bool myFarm = owner == pool->getMyPersonalInfor()->userID;
        pool->clearLeaveMsg();
        pool->setTotalNum(total);
        for (const auto& m : messages) {
            // The pool's list keeps this pointer after the method returns, so it must not be
            // deleted here.
            tag_LeaveMsgInfo* info = new tag_LeaveMsgInfo;
            info->msgID = m->msgID;
            info->value1 = m->secondID;
            info->value2 = m->first;
            info->value3 = m->third;
            // The words do not keep the reply's order: value3 holds the third and value4 the
            // second.
            info->value4 = m->second;
            info->value5 = m->fourth;
            const std::string account = convert(m->account);
            const std::string nickname = convert(m->nickname.c_str());
            // On the player's own farm an author goes through the full name search of
            // shownAuthorName. On another farm only the player is told apart; others appear under
            // their nickname, which stays empty if none was sent.
            if (myFarm) {
                info->authorName = shownAuthorName(account, nickname, str_wo_Tip);
            } else {
                const bool mine = !account.empty() && account == pool->getMyPersonalInfor()->account;
                info->authorName = mine ? str_nickname_me : nickname;
            }
            info->text = convert(m->text.c_str(), kMessageTextSize);
            // The author's name has to be settled before this step, because it fills the "%s" of
            // the line. The limit applies after the insertion, so a long name cannot push the line
            // past 1023 bytes.
            info->line = fillName(convert(m->lineText.c_str(), kMessageTextSize), info->authorName,
                                  kMessageTextSize - 1);
            info->timeText = m->time;
            info->authorAccount = account;
            pool->getLeaveMsgList().push_back(info);
        }
    }
    NET_RET_INFO info;
    info.act = kCmdGetMsg;
    info.status = static_cast<int>(code);
    info.value = c ? 1 : 0;
    info.payload = word(d);
    userInput()->mNetRetInfos.push_back(info);
}

void NetToGameInterface::decodeEncourageInfo(const std::vector<std::unique_ptr<Korrin::tag_USER_NOTIFY>>& notices) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    for (const auto& n : notices) {
        ENCOURAGE_INFO info;
        info.id = n->userID;
        info.account = n->account();
        info.type = static_cast<int>(n->type);
        info.secondText = n->secondText();
        const std::string message = convert(n->text.c_str(), n->text.size() * 2 + 2);
        if (info.type == 1) {
            // Only type 1 has a place for a name. The contact name wins and the second text stands
            // in for it. The limit allows 49 bytes of growth, so a 100-byte message ends at 149
            // bytes at most.
            std::string name = pool->findNamebyTel(info.account);
            if (name.empty()) name = info.secondText;
            info.text = fillName(message, name, message.size() + 49);
        } else {
            info.text = message;
        }
        pool->putEncourageInfo(info);
    }
    // One record serves the whole batch and follows the last stored notice. An empty batch posts
    // it too.
    post(kCmdGetUserNotify, kStatusSuccess, nullptr);
}
