// server/game_service.cpp
#include "server/game_service.h"

#include <chrono>
#include <cstdio>

#include "protocol/commands.h"
#include "server/handlers/handler.h"

namespace DevServer {

namespace {

std::string logLineOf(const GameRequest& r, const std::optional<Player>& player, uint32_t code,
                      const std::string& note, std::chrono::steady_clock::time_point start) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.2f ms", ms);
    std::string line = "command " + std::to_string(r.command) + " player " +
                       (player ? std::to_string(player->id) : std::string("-")) + ": " +
                       (code == kStatusSuccess ? std::string("ok") : "refused " + std::to_string(code));
    if (!note.empty()) line += " (" + note + ")";
    return line + ", " + took;
}

}  // namespace

bool GameService::open(const std::string& worldFile, bool reset, std::string* error) {
    std::lock_guard<FairLock> guard(mLock);
    mWorld.setSpeed(mOptions.speed);
    mNewLogins.clear();
    if (!mWorld.open(worldFile, reset, error)) return false;
    if (!mWorld.db().begin()) {
        *error = mWorld.db().error();
        return false;
    }
    const bool identified = mWorld.ensureWorldId();
    std::vector<SeededLogin> renewed;
    if (identified && !mOptions.keepPrintedPasswords) renewed = mWorld.renewPrintedPasswords();
    if (!identified || !mWorld.db().failure().empty() || !mWorld.db().commit()) {
        *error = "the world's id and seeded passwords were not written: " +
                 (mWorld.db().failure().empty() ? mWorld.db().error() : mWorld.db().failure());
        mWorld.db().rollback();
        return false;
    }
    mWorldId = mWorld.worldId();
    mNewLogins = std::move(renewed);
    return true;
}

void GameService::close() {
    std::lock_guard<FairLock> guard(mLock);
    if (!mClosed && mWorld.db().begin()) {
        mWorld.writeSessionUses();
        if (!mWorld.db().failure().empty() || !mWorld.db().commit()) mWorld.db().rollback();
    }
    mWorld.close();
    mClosed = true;
}

namespace {

// The address part of a Host header ("192.168.1.20:8123" gives
// "192.168.1.20"); empty when it is none a URL can carry as it is.
std::string hostAddress(const std::string& header) {
    const std::string address = header.substr(0, header.find(':'));
    const bool plain = !address.empty() && address.size() <= 253 &&
                       address.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
                           std::string::npos;
    return plain ? address : std::string();
}

}  // namespace

GameService::Answer::Answer() = default;
GameService::Answer::~Answer() = default;

void GameService::finishAt(Answer& answer, std::string reply, std::string logLine) {
    answer.mReply = std::move(reply);
    answer.mLogLine = std::move(logLine);
    answer.mDone = true;
}

std::unique_ptr<GameService::Answer> GameService::start(const std::string& content, const std::string& host,
                                                        const std::string& address) {
    auto answer = std::make_unique<Answer>();
    answer->mStart = std::chrono::steady_clock::now();
    answer->mHost = host;
    answer->mAddress = address;
    answer->mRequest = std::make_unique<GameRequest>();
    const GameRequest& request = *answer->mRequest;
    const PacketFault fault = readRequest(content, answer->mRequest.get());
    if (fault != PacketFault::None) {
        finishAt(*answer, replyBody(request, kStatusNotSupported, std::string(), std::string()),
                 logLineOf(request, std::nullopt, kStatusNotSupported, faultText(fault), answer->mStart));
        return answer;
    }
    answer->mEntry = findHandler(request.command);
    if (!answer->mEntry) {
        finishAt(*answer, replyBody(request, kStatusNotSupported, std::string(), std::string()),
                 logLineOf(request, std::nullopt, kStatusNotSupported, "unknown command", answer->mStart));
        return answer;
    }
    // A login that may have no hash made now (its account not known at the
    // place, and the place or its wide place past their rate) holds nobody
    // back either: refused unchecked as its handler would refuse it once
    // its turn came, busy, before it waits for the world.
    const std::optional<std::string> login = loginAccount(request);
    if (login && !mHashes.mayHash(*login, address)) {
        finishAt(*answer, replyBody(request, kStatusServerOverloaded, std::string(), std::string()),
                 logLineOf(request, std::nullopt, kStatusServerOverloaded,
                           "login refused unchecked before the lock, its hash refused: " + address +
                               " or its wide place past its rate",
                           answer->mStart));
        return answer;
    }
    // Likewise a login whose tries wait, and a registration past its places'
    // bounds: strangers guessing or registering in a loop from a whole
    // prefix would otherwise take the world's thread, in their turns, for
    // nothing but their refusals. The handler decides again under the lock.
    if (login && mThrottle.waitLeft(*login, address, mHashes.known(*login, address)) > 0) {
        finishAt(*answer, replyBody(request, kStatusServerOverloaded, std::string(), std::string()),
                 logLineOf(request, std::nullopt, kStatusServerOverloaded,
                           "login refused unchecked before the lock, tries wait", answer->mStart));
        return answer;
    }
    if (const std::optional<std::string> account = registrationAccount(request)) {
        const bool placesMay = mRegistrations.mayRegister(address);
        if (!placesMay || !mHashes.mayHash(*account, address)) {
            finishAt(*answer,
                     replyBody(request, kStatusServerText, std::string(),
                               placesMay ? HashRate::kRefusal : RegistrationLimit::kRefusal),
                     logLineOf(request, std::nullopt, kStatusServerText,
                               "register: refused before the lock, " +
                                   (placesMay ? std::string("its hash refused: its places past their rate")
                                              : RegistrationLimit::refusalText(address)),
                               answer->mStart));
            return answer;
        }
    }
    // A search past its account's rate holds nobody back: refused before it
    // waits for the world, from the account its key was last seen with.
    if (request.command == kCmdMoreFriends) {
        uint64_t searcher = 0;
        {
            std::lock_guard<std::mutex> guard(mSearchKeysLock);
            const auto found = mSearchKeys.find(request.sessionKey());
            if (found != mSearchKeys.end()) searcher = found->second;
        }
        if (searcher != 0 && !mSearches.mayTake(searcher)) {
            Player p;
            p.id = searcher;
            finishAt(*answer, replyBody(request, kStatusServerText, request.sessionKey(), Bounds::kSearchRefusal),
                     logLineOf(request, p, kStatusServerText, "search refused before the lock: past its rate",
                               answer->mStart));
        }
    }
    return answer;
}

void GameService::runRound(Answer& answer) {
    if (answer.mDone) return;
    std::string logLine;
    std::optional<std::string> reply;
    {
        PasswordWork::Round round(answer.mPasswords);
        reply = answerLocked(*answer.mRequest, answer.mEntry, answer.mHost, answer.mAddress, answer.mStart,
                             &answer.mPendingHash, &logLine);
    }
    if (reply) finishAt(answer, std::move(*reply), std::move(logLine));
}

std::string GameService::answer(const std::string& content, std::string* logLine, const std::string& host,
                                const std::string& address) {
    std::unique_ptr<Answer> answer = start(content, host, address);
    for (;;) {
        runRound(*answer);
        if (answer->done()) break;
        finishPasswords(*answer);
    }
    *logLine = answer->logLine();
    return answer->reply();
}

std::optional<std::string> GameService::answerLocked(const GameRequest& request, const HandlerEntry* entry,
                                                     const std::string& host, const std::string& address,
                                                     std::chrono::steady_clock::time_point start,
                                                     PendingHash* pendingHash, std::string* logLine) {
    std::lock_guard<FairLock> guard(mLock);
    if (!beginLocked()) {
        *logLine = logLineOf(request, std::nullopt, kStatusServerBusy, "world busy: " + mWorld.db().error(), start);
        return replyBody(request, kStatusServerBusy, std::string(), std::string());
    }
    const int64_t nowMs = mOptions.now ? mOptions.now() : realMs();
    // The world's own time moves whatever the request comes to; what the
    // request does starts at the savepoint. The farms it reads or changes
    // catch up as it touches them.
    mWorld.catchUp(nowMs);
    const bool marked = mWorld.db().exec("SAVEPOINT request");
    Exchange exchange{mWorld, request, entry->keyed ? request.afterKey() : request.reader()};
    exchange.updateOffer = mOptions.updateOffer;
    exchange.throttle = &mThrottle;
    exchange.registrations = &mRegistrations;
    exchange.searches = &mSearches;
    exchange.hashes = &mHashes;
    exchange.pendingHash = pendingHash;
    exchange.address = address;
    exchange.ownAddress = &mOptions.ownAddress;
    if (mOptions.updatePort != 0) {
        const std::string reached = hostAddress(host);
        exchange.updateUrl = "http://" + (reached.empty() ? mOptions.updateHost : reached) + ":" +
                             std::to_string(mOptions.updatePort) + "/update/";
    }
    std::string payload;
    if (entry->keyed) {
        exchange.sessionKey = request.sessionKey();
        exchange.player = mWorld.playerBySession(exchange.sessionKey, nowMs);
        if (!exchange.player) exchange.refuse(kStatusSessionExpired, "no such session");
        // The player's own farm follows each of its requests, so that its
        // catch-up knows when the player was playing (a demo friend's farm
        // is tended only while no one plays it).
        if (exchange.player) mWorld.touch(exchange.player->id);
        if (exchange.player && request.command == kCmdMoreFriends) {
            std::lock_guard<std::mutex> keys(mSearchKeysLock);
            if (mSearchKeys.size() >= kSearchKeysKept) mSearchKeys.clear();
            mSearchKeys[exchange.sessionKey] = exchange.player->id;
        }
    }
    if (exchange.code == kStatusSuccess && mayReach(exchange)) payload = entry->handler(exchange);
    // What it said without the password work it asked for does not stand,
    // unless that work was refused: its refusal is the answer.
    if (passwordWorkPending() && !exchange.hashRefused) {
        const bool undone = marked && mWorld.db().exec("ROLLBACK TO request");
        if (!undone || !mWorld.db().failure().empty() || !mWorld.db().commit()) mWorld.db().rollback();
        return std::nullopt;
    }
    // A body cut short reads as zeros past its end: whatever the handler
    // made of them, the request is refused as undecodable.
    if (exchange.in.failed()) {
        exchange.code = kStatusNotSupported;
        exchange.note = "request cut short";
        exchange.wholeBody = false;
        payload.clear();
    }
    // A refused request keeps nothing it wrote: a refusal may come after a
    // handler's first writes.
    const bool undone = exchange.code == kStatusSuccess || (marked && mWorld.db().exec("ROLLBACK TO request"));
    // The session in use stays live, also when a request is refused: its
    // player is still playing (a login hands one out).
    if (exchange.player && !exchange.sessionKey.empty()) {
        mWorld.noteSessionUse(exchange.sessionKey, exchange.player->id, nowMs);
        mLastSeen[exchange.player->id] = LastSeen{nowMs, address};
    }
    // A statement that failed leaves the request half done: none of it stays.
    const bool failed = !marked || !undone || !mWorld.db().failure().empty();
    if (failed || !mWorld.db().commit()) {
        const std::string& failure = mWorld.db().failure();
        const std::string why = "world not saved: " + (failure.empty() ? mWorld.db().error() : failure);
        mWorld.db().rollback();
        *logLine = logLineOf(request, exchange.player, kStatusServerBusy, why, start);
        return replyBody(request, kStatusServerBusy, exchange.sessionKey, std::string());
    }
    *logLine = logLineOf(request, exchange.player, exchange.code, exchange.note, start);
    if (exchange.wholeBody) return payload;
    // A refusal carries no payload, except where the reply class reads one.
    return replyBody(request, exchange.code, exchange.sessionKey, payload);
}

std::optional<Player> GameService::registerAccount(const std::string& account, const std::string& loginCipher,
                                                   const std::string& address, std::string* problem,
                                                   std::string* error) {
    std::optional<Player> made;
    change(
        [&](World& world) {
            made.reset();
            if (!mRegistrations.mayRegister(address)) {
                *problem = RegistrationLimit::kRefusal;
                return false;
            }
            made = world.createAccount(account, loginCipher, problem);
            std::string why;
            if (passwordWorkPending() && !mayHashLocked(account, address, false, &why)) {
                *problem = HashRate::kRefusal;
                made.reset();
                return false;
            }
            // Counted once, in the round whose account stands; known at
            // this place from then on, as the game's registration makes it.
            if (made && !passwordWorkPending()) {
                mRegistrations.made(address);
                mHashes.registered(account, address);
            }
            return made.has_value();
        },
        error);
    if (!error->empty()) made.reset();
    return made;
}

GameService::TopUpResult GameService::topUp(const std::string& account, const std::string& loginCipher,
                                            uint32_t amount, uint64_t balanceMost, const std::string& address) {
    TopUpResult result;
    change(
        [&](World& world) {
            result = TopUpResult();
            result.outcome = TopUp::Unchecked;
            // Looked at in every round: a wait that parallel tries started
            // while this one's hash was made holds it too.
            if (mThrottle.waitLeft(account, address, mHashes.known(account, address)) > 0) {
                result.note = ", unchecked: tries wait";
                return false;
            }
            result.outcome = TopUp::WrongPassword;
            std::optional<Player> p = world.playerByAccount(account);
            // As at the game's login: a printed password opens nothing from afar.
            if (p && !mOptions.ownAddress(address) && world.passwordPublished(p->id)) {
                result.outcome = TopUp::PrintedPassword;
                result.note = ", a seeded account with its printed password tops up only from this machine";
                return false;
            }
            const std::optional<bool> right = p ? world.passwordAccepted(*p, loginCipher) : std::optional<bool>(false);
            std::string why;
            if (!right && !mayHashLocked(account, address, true, &why)) {
                result.outcome = TopUp::Unchecked;
                result.note = ", unchecked: " + why;
                return false;
            }
            result.note = countChecked(mPendingHash, &mThrottle, right, account, p.has_value(), address);
            if (right) mHashes.tried(*right, account, address);
            if (right != std::optional<bool>(true)) return false;
            if (p->coins + static_cast<uint64_t>(amount) > balanceMost) {
                result.outcome = TopUp::BalanceFull;
                return false;
            }
            p->coins += amount;
            world.savePlayer(*p);
            result.balance = p->coins;
            result.outcome = TopUp::Done;
            return true;
        },
        &result.error);
    if (!result.error.empty()) result.outcome = TopUp::NotSaved;
    return result;
}

bool GameService::mayHashLocked(const std::string& account, const std::string& address, bool passwordTry,
                                std::string* why) {
    if (!passwordWorkPending()) return true;
    if (mPendingHash->take(mHashes, &mThrottle, account, address, passwordTry, why)) return true;
    mHashRefused = true;
    return false;
}

bool GameService::beginLocked() {
    if (mClosed) return false;
    mLastBegin = std::chrono::steady_clock::now();
    // Not holding it is no failure: the transaction takes the locks itself.
    if (mOptions.holdWorldFile) mWorld.db().holdLocks(true);
    return mWorld.db().begin();
}

void GameService::letGoOfIdleFile(std::chrono::milliseconds idle) {
    // A request waiting for the world would take the file again at once.
    std::unique_lock<FairLock> guard(mLock, std::try_to_lock);
    if (!guard.owns_lock() || mClosed || !mWorld.db().holdsLocks()) return;
    if (std::chrono::steady_clock::now() - mLastBegin < idle) return;
    // The file gets the session uses it lacks before another process reads it.
    if (mWorld.db().begin()) {
        mWorld.writeSessionUses();
        if (!mWorld.db().failure().empty() || !mWorld.db().commit()) mWorld.db().rollback();
    }
    mWorld.db().holdLocks(false);
}

int GameService::playersElsewhere(const std::string& asking, int64_t withinMs) {
    std::lock_guard<FairLock> guard(mLock);
    const int64_t nowMs = mOptions.now ? mOptions.now() : realMs();
    int count = 0;
    for (const auto& seen : mLastSeen)
        if (seen.second.address != asking && nowMs - seen.second.ms <= withinMs) ++count;
    return count;
}

}  // namespace DevServer
