// server/handlers/message_handlers.cpp
// The farm log and the farm's state, system notices, leave messages,
// encouragement texts, and presents: giving one, opening a magic box and
// receiving the presents that wait.
#include <algorithm>

#include "protocol/byte_writer.h"
#include "protocol/list_limits.h"
#include "server/handlers/handler.h"
#include "server/protocol/reply_writer.h"
#include "server/protocol/request_reader.h"
#include "server/world/demo_catalog.h"
#include "protocol/commands.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

// The most messages one reply carries, whatever page size is asked.
constexpr uint32_t kMessageLimit = 60;

// What a message or a present past its bound is refused with.
constexpr char kMessagesTooMany[] = "今天留言太多了";
constexpr char kPresentsTooMany[] = "对方的礼物太多了";
static_assert(sizeof kMessagesTooMany - 1 <= kReplyTextLimit && sizeof kPresentsTooMany - 1 <= kReplyTextLimit,
              "the game would cut the text");

// The kind the game's farm log shows an entry as; 0 for what it has no
// sentence for (visits, messages and presents show in their own panels).
uint32_t shownLogKind(uint32_t kind) {
    switch (static_cast<LogKind>(kind)) {
    case LogKind::Cure:
        return 1;
    case LogKind::Drug:
        return 2;
    case LogKind::Hurry:
        return 4;
    case LogKind::Steal:
        return 8;
    case LogKind::Feed:
        return 16;
    default:
        return 0;
    }
}

// The kinds shownLogKind has a sentence for. Only they are read, so visits
// never crowd out what the log shows nor count as news.
constexpr uint32_t kShownLogKinds = logKindBit(LogKind::Cure) | logKindBit(LogKind::Drug) |
                                    logKindBit(LogKind::Hurry) | logKindBit(LogKind::Steal) |
                                    logKindBit(LogKind::Feed);

std::string logs(Exchange& x) {
    const uint64_t owner = x.in.u64be();
    x.in.u32be();
    x.in.skip(20);
    const uint32_t wanted = x.in.u32be();
    if (!x.world.player(owner)) return x.refuse(kStatusServerBusy, "no farm " + std::to_string(owner));
    const uint32_t limit = wanted == 0 || wanted > kListReplyLimit ? kListReplyLimit : wanted;
    const std::vector<LogEntry> entries = x.world.logs(owner, limit, kShownLogKinds);
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(entries.size()));
    for (const LogEntry& e : entries) {
        const std::optional<Player> actor = x.world.player(e.actor);
        w.u64be(e.actor);
        w.u32be(shownLogKind(e.kind));
        w.u64be(e.goods);
        writeField(w, actor ? actor->account : std::string(), 20);
        w.u32be(e.count);
        // What was acted on (a product or an animal kind), and the goods id
        // the game finds a stolen product's unit by.
        writeField(w, goodsName(e.goods), 30);
        w.u32be(e.goods);
        writeField(w, timeText(e.time, true), 30);
        writeField(w, actor ? actor->nickname : std::string(), 150);
    }
    x.note = "farm log of " + std::to_string(owner) + ": " + std::to_string(entries.size());
    return w.take();
}

std::string farmState(Exchange& x) {
    const uint64_t owner = x.in.u64be();
    if (!x.world.player(owner)) return x.refuse(kStatusServerBusy, "no farm " + std::to_string(owner));
    Korrin::ByteWriter w;
    uint32_t ripe = 0;
    for (const Held& h : x.world.products(owner)) ripe += h.count;
    w.u32be(ripe > 0 ? 1 : 0);
    w.u32be(static_cast<uint32_t>(x.world.logs(owner, kListReplyLimit, kShownLogKinds).size()));
    x.note = "farm state of " + std::to_string(owner);
    return w.take();
}

// The first index and the end of page `page` (from 1; 0 is taken as 1) of
// `size` rows among `total`; a size of 0 asks for every row.
std::pair<std::size_t, std::size_t> pageRange(uint32_t page, uint32_t size, std::size_t total) {
    if (size == 0) return {0, total};
    const std::size_t first = std::min<std::size_t>(std::size_t(page > 1 ? page - 1 : 0) * size, total);
    return {first, std::min<std::size_t>(first + size, total)};
}

// The notices the system publishes to every player; a player's own news
// (a present, a new friend) is not among them. The game sends the id of the
// newest notice it has shown and wants those published after it, oldest
// first: it puts each notice it receives at the front of its list and takes
// the id of the list's first for its next request, so the newest shows first
// and the next reply takes up where this one stopped. The request's first
// and third words have no meaning (the game sends 0 and 1).
std::string notices(Exchange& x) {
    x.in.u32be();
    const uint64_t seen = x.in.u64be();
    x.in.u32be();
    const uint32_t wanted = x.in.u32be();
    x.in.u32be();
    if (x.in.failed()) return x.refuse(kStatusNotSupported, "notices request cut short");
    const uint32_t limit = wanted == 0 || wanted > kListReplyLimit ? kListReplyLimit : wanted;
    const std::vector<Notice> sent = x.world.systemNotices(seen, limit);
    const uint32_t unseen = x.world.systemNoticeCount(seen);
    Korrin::ByteWriter w;
    w.u32be(unseen);
    for (const Notice& n : sent) {
        w.u64be(n.id);
        writeField(w, n.title, 150);
        writeField(w, timeText(n.time, false), 20);
        writeText(w, n.content);
    }
    x.note = "notices after " + std::to_string(seen) + ": " + std::to_string(sent.size()) + " of " +
             std::to_string(unseen);
    return w.take();
}

std::string noticeSeen(Exchange& x) {
    const uint64_t id = x.in.u64be();
    x.world.markNoticeSeen(x.me().id, id);
    x.note = "notice " + std::to_string(id) + " read";
    return std::string();
}

// One page of the messages left on `owner`'s farm, newest first, behind the
// number of messages the farm holds (the game counts its pages by it).
std::string messageList(Exchange& x, uint64_t owner, uint32_t page, uint32_t size) {
    const uint32_t total = x.world.messageCount(owner);
    const auto range = pageRange(page, size == 0 || size > kMessageLimit ? kMessageLimit : size, total);
    const std::vector<Message> shown =
        x.world.messages(owner, static_cast<uint32_t>(range.second - range.first), static_cast<uint32_t>(range.first));
    Korrin::ByteWriter w;
    w.u32be(total);
    w.u32be(static_cast<uint32_t>(shown.size()));
    for (const Message& m : shown) {
        const std::optional<Player> sender = x.world.player(m.sender);
        w.u64be(m.id);
        w.u64be(m.sender);
        // The statue the message shows its sender's head with.
        w.u32be(sender ? sender->head : 0);
        writeText(w, m.text);
        writeText(w, "%s说：");
        writeText(w, sender ? sender->nickname : std::string());
        writeField(w, sender ? sender->account : std::string(), 20);
        w.u32be(0);
        w.u64be(m.receiver);
        w.u32be(0);
        writeField(w, timeText(m.time, false), 20);
    }
    return w.take();
}

std::string leaveMessages(Exchange& x) {
    x.in.u32be();
    x.in.u64be();
    const uint32_t page = x.in.u32be();
    const uint32_t size = x.in.u32be();
    x.in.u32be();
    const uint64_t owner = x.in.u64be();
    if (!x.world.player(owner)) return x.refuse(kStatusServerBusy, "no farm " + std::to_string(owner));
    x.note = "leave messages of " + std::to_string(owner) + ": page " + std::to_string(page);
    return messageList(x, owner, page, size);
}

std::string messagesRead(Exchange& x) {
    x.world.markMessagesSeen(x.me().id);
    x.note = "leave messages read";
    return messageList(x, x.me().id, 1, kMessageLimit);
}

std::string sendMessage(Exchange& x) {
    readCountedText(x.in, kMessageTextMost);
    const std::string text = readCountedText(x.in, kMessageTextMost);
    const uint64_t target = x.in.u64be();
    if (x.in.failed() || text.empty() || typedCharacters(text) > Bounds::kMessageCharacters)
        return x.refuse(kStatusNotSupported, "empty message, or longer than the game sends");
    if (!x.world.player(target)) return x.refuse(kStatusServerBusy, "no player " + std::to_string(target));
    if (x.world.messagesToday(x.me().id) >= Bounds::kMessagesPerDay)
        return x.refuseWithText(kMessagesTooMany, std::to_string(Bounds::kMessagesPerDay) + " messages left today");
    x.world.addMessage(x.me().id, target, text);
    if (target != x.me().id)
        x.world.addLog(target, x.me().id, LogKind::Message, 0, 0, x.me().nickname + "给你留言了");
    x.note = "message to " + std::to_string(target);
    return std::string();
}

// Encouragement texts when the player went up a level since the last ones.
std::string encouragement(Exchange& x) {
    static const char* const kTexts[] = {"%s今天也很努力哦！", "坚持收获，早日成为牧场达人！"};
    Korrin::ByteWriter w;
    if (x.world.encouragedLevel(x.me().id) >= x.me().level) {
        x.note = "no encouragement: no new level";
        return w.take();
    }
    x.world.setEncouragedLevel(x.me().id, x.me().level);
    for (uint32_t i = 0; i < 2; ++i) {
        w.u64be(x.me().id);
        w.u32be(i + 1);
        writeField(w, x.me().account, 20);
        writeField(w, "", 20);
        writeText(w, kTexts[i]);
    }
    x.note = "encouragement";
    return w.take();
}

std::string givePresent(Exchange& x) {
    const uint32_t goods = x.in.u32be();
    const uint64_t to = x.in.u64be();
    const uint32_t count = x.in.u32be();
    const std::string text = readFieldText(x.in, 128);
    if (!x.world.player(to) || to == x.me().id) return x.refuse(kStatusServerBusy, "no player " + std::to_string(to));
    if (x.world.waitingPresents(to) >= Bounds::kWaitingPresents)
        return x.refuseWithText(kPresentsTooMany, std::to_string(Bounds::kWaitingPresents) +
                                                      " presents wait for " + std::to_string(to) + " already");
    if (count == 0 || !x.world.changeHeld(x.me().id, Place::Bag, goods, -static_cast<int64_t>(count)))
        return x.refuse(kStatusItemGone, "not enough in the bag");
    x.world.addPresent(x.me().id, to, goods, count, text.empty() ? x.me().nickname + "送你一份礼物" : text);
    x.world.addLog(to, x.me().id, LogKind::Present, goods, count, x.me().nickname + "送了礼物");
    x.note = "present of " + std::to_string(count) + " x " + std::to_string(goods) + " to " + std::to_string(to);
    return std::string();
}

// 2028: a magic box gives money and goods.
std::string openBox(Exchange& x) {
    const uint32_t box = x.in.u32be();
    if (box != kMagicBoxGoods && box != kPresentGoods) return x.refuse(kStatusItemGone, "not a box");
    if (!x.world.changeHeld(x.me().id, Place::Bag, box, -1)) return x.refuse(kStatusItemGone, "no box in the bag");
    const uint32_t money = box == kMagicBoxGoods ? 100 : 50;
    x.me().money += money;
    x.world.savePlayer(x.me());
    x.world.changeHeld(x.me().id, Place::Bag, kGrassGoods, 5);
    x.world.changeHeld(x.me().id, Place::Bag, kPropsGoods, 1);
    Korrin::ByteWriter w;
    w.u32be(3);
    w.u32be(1);
    w.u32be(money);
    w.u32be(kGrassGoods);
    w.u32be(5);
    w.u32be(kPropsGoods);
    w.u32be(1);
    writeText(w, "打开宝盒，获得" + std::to_string(money) + "元宝、5份牧草和1瓶药水");
    x.note = "opened box " + std::to_string(box);
    return w.take();
}

std::string receivePresents(Exchange& x) {
    const std::vector<Present> waiting = x.world.presents(x.me().id);
    std::string text;
    uint32_t amount = 0;
    for (const Present& p : waiting) {
        x.world.changeHeld(x.me().id, Place::Bag, p.goods, p.count);
        amount += p.count;
        text += (text.empty() ? "" : "；") + p.text;
    }
    x.world.markPresentsOpened(x.me().id);
    Korrin::ByteWriter w;
    w.u32be(waiting.empty() ? 0 : 3);
    w.u32be(amount);
    const std::string shown = waiting.empty() ? "没有新的礼物" : text;
    w.u32be(static_cast<uint32_t>(shown.size()));
    w.string(shown);
    x.note = "received " + std::to_string(waiting.size()) + " presents";
    return w.take();
}

}  // namespace

std::vector<HandlerEntry> messageHandlers() {
    return {
        {kCmdPresent, true, Names::Reached, givePresent},
        {kCmdSplitPresent, true, Names::OnlyMe, openBox},
        {kCmdReceivePresent, true, Names::OnlyMe, receivePresents},
        {kCmdSendMsg, true, Names::Reached, sendMessage},
        {kCmdGetMsg, true, Names::Reached, leaveMessages},
        {kCmdSetMsgReaded, true, Names::OnlyMe, messagesRead},
        {kCmdGetLogInfo, true, Names::Reached, logs},
        {kCmdGetState, true, Names::Reached, farmState},
        {kCmdGetSysNoty, true, Names::OnlyMe, notices},
        {kCmdSetSysNoty, true, Names::OnlyMe, noticeSeen},
        {kCmdGetUserNotify, true, Names::OnlyMe, encouragement},
    };
}

}  // namespace DevServer
