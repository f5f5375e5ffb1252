// The development server's request handling, through the game service as
// the HTTP front hands requests in, on the demo world in a scratch file
// with demo and demo2 logged in. An input is a short run of requests: each
// names a command of the server's handler table (or one it lacks), a
// session (a logged-in player's, or fuzzed key bytes), a body (fuzzed
// bytes, or fuzzed edits over the game's own body for that command) and
// how far the world clock moves first; header and signature are always
// good. After each request the reply must decode as the game reads it (a
// refusal as a full head with its ErrorCode) and the world must keep its
// rules; a refused request must leave the world's data as it found it.
// After the input the seeded world is put back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/net/farm_result.h"
#include "fuzz/engine_fuzz_support.h"
#include "fuzz/server_request_bodies.h"
#include "fuzz/server_world_checks.h"
#include "server/game_service.h"
#include "server/handlers/handler.h"
#include "tests/support/signed_request.h"

namespace {

using namespace ServerFuzz;

// Bounded work per input: a few requests of a few hundred bytes, the clock
// moved at most a quarter of an hour of real time before each.
constexpr std::size_t kMaxRequests = 8;
constexpr std::size_t kMaxBody = 600;
constexpr int64_t kMinuteMs = 60 * 1000;

// The service's real time, set by the input.
int64_t gNowMs = 0;

// The reply head alone, for replies of any command.
class HeadOnly : public Korrin::IFarmResult {
public:
    bool decode(const uint8_t*, uint32_t) override { return false; }
    void handle(Korrin::IParam*) override {}
};

[[noreturn]] void fail(uint32_t command, const std::string& what) {
    std::fprintf(stderr, "server_requests_fuzz: command %u: %s\n", command, what.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

struct Harness {
    Harness() : service(options()) {}
    static DevServer::ServiceOptions options() {
        DevServer::ServiceOptions o;
        o.now = [] { return gNowMs; };
        // A world second a real second: a clock move grows, feeds and lets
        // friends act a few times, not for hours of world time.
        o.speed = 1.0;
        // demo and demo2 log in with the printed password, from the host's
        // own machine (the requests name no address).
        o.keepPrintedPasswords = true;
        o.ownAddress = [](const std::string&) { return true; };
        return o;
    }
    DevServer::GameService service;
    WorldKeeper keeper;
    std::vector<Actor> actors;  // demo, then demo2, logged in
    int64_t startMs = 0;
};

Harness* gHarness = nullptr;

std::string answer(uint32_t command, const std::string& body) {
    TestSupport::HandMadeParam param(command, body, false);
    std::string line;
    return gHarness->service.answer(TestSupport::signedContent(param), &line);
}

// The player a live session of `key` opens now; 0 for none.
uint64_t playerOfSession(const std::string& key) {
    return gHarness->service.withWorld([&key](DevServer::World& w) {
        const std::optional<DevServer::Player> p = w.playerBySession(key, gNowMs);
        return p ? p->id : 0;
    });
}

// Logs `a` in as the game does; false when the server gave no session.
bool logIn(Actor& a) {
    const std::string reply = answer(kCmdPcUserLogin, goodBody(kCmdPcUserLogin, false, a));
    std::unique_ptr<Korrin::IFarmResult> result(Korrin::createResult(kCmdPcUserLogin));
    if (!result || !result->decode(reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size())))
        return false;
    a.session = result->sessionKey;
    // The world keeps only hashes: the demo player's payment password is the catalogue's.
    a.payPassword = a.id == DemoCatalog::kPlayerId ? DemoCatalog::kPayPassword : "";
    return !a.session.empty() && playerOfSession(a.session) == a.id;
}

bool setUp(std::string* error) {
    // Every login checks a hash: the cheap costs keep the runs many.
    DevServer::setHashCost(DevServer::HashCost::Tests);
    gHarness = new Harness;
    gHarness->startMs = gNowMs = DevServer::realMs();
    const std::string path = EngineFuzz::scratchPath("world.sqlite");
    // The service's connection stays open to the end: its log files go too.
    EngineFuzz::scratchPath("world.sqlite-wal");
    EngineFuzz::scratchPath("world.sqlite-shm");
    if (!gHarness->service.open(path, true, error)) return false;
    Actor demo2;
    demo2.id = DemoCatalog::kSecondPlayerId;
    demo2.other = DemoCatalog::kPlayerId;
    demo2.account = DemoCatalog::kSecondAccount;
    demo2.password = DemoCatalog::kSecondPassword;
    gHarness->actors = {Actor(), demo2};
    for (Actor& a : gHarness->actors)
        if (!logIn(a)) {
            *error = "no login for " + a.account;
            return false;
        }
    if (!gHarness->keeper.open(path, error)) return false;
    const std::string broken = gHarness->keeper.firstBreak();
    if (!broken.empty()) *error = "the seeded world breaks a rule: " + broken;
    return broken.empty();
}

// The world clock moves on to the input's time in a transaction of its
// own, as a request would move it first: what a request itself kept is
// then told apart from what the clock did.
void catchUp() {
    gHarness->service.withWorld([](DevServer::World& w) {
        if (!w.db().begin()) return false;
        w.catchUp(gNowMs);
        if (w.db().failure().empty() && w.db().commit()) return true;
        w.db().rollback();
        return false;
    });
}

// The reply must decode as the game reads it: the command's reply class
// takes a success; a refusal is a full head with a non-success ErrorCode,
// the one a missing session or an unknown command is answered with.
// Whether the reply is a refusal.
bool checkReply(uint32_t command, const DevServer::HandlerEntry* entry, bool sessionHeld, const std::string& reply) {
    if (reply.empty()) fail(command, "an empty reply");
    std::vector<uint8_t> copy(reply.begin(), reply.end());
    HeadOnly head;
    uint32_t used = 0;
    head.parseHead(copy.data(), static_cast<uint32_t>(copy.size()), &used);
    const bool fullHead = used == Korrin::kReplyHeadSize;
    const bool refused = fullHead && head.ErrorCode != Korrin::kReplySuccess;
    const auto refusedWith = [&](uint32_t code, const char* why) {
        if (!fullHead || head.ErrorCode != code)
            fail(command, std::string(why) + ": answered " + std::to_string(head.ErrorCode) +
                              (fullHead ? "" : " without a full head"));
        return true;
    };
    if (!entry) return refusedWith(kStatusNotSupported, "an unknown command");
    if (entry->keyed && !sessionHeld) return refusedWith(kStatusSessionExpired, "a session no player holds");
    std::unique_ptr<Korrin::IFarmResult> result(Korrin::createResult(command));
    if (result && result->decode(copy.data(), static_cast<uint32_t>(copy.size()))) return refused;
    if (!fullHead) fail(command, "a reply without a full head that the game cannot decode");
    if (head.ErrorCode == Korrin::kReplySuccess && result) fail(command, "a success the game cannot decode");
    return refused;
}

// How a request's body is made from the input's bytes.
constexpr uint8_t kRawBody = 0;    // the bytes themselves
constexpr uint8_t kXorEdits = 1;   // XOR-ed over the good body, which the last byte may cut
constexpr uint8_t kWordEdits = 2;  // five bytes at a time: an offset into the good body and four bytes put there
constexpr uint8_t kKnownWords = 3;  // two bytes at a time: an offset and a number the world knows, put there

std::string edited(std::string good, const std::string& bytes, uint8_t shape) {
    if (shape == kXorEdits) {
        const EngineFuzz::Bytes out = EngineFuzz::overlay(EngineFuzz::Bytes(good.begin(), good.end()),
                                                          reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return std::string(out.begin(), out.end());
    }
    // A field set to a chosen value, which XOR edits reach only by chance.
    const std::size_t step = shape == kWordEdits ? 5 : 2;
    for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
        const std::size_t at = static_cast<uint8_t>(bytes[i]) % (good.size() + 1);
        std::string word = bytes.substr(i + 1, 4);
        if (shape == kKnownWords) {
            const std::vector<uint32_t>& known = knownValues();
            const uint32_t v = known[static_cast<uint8_t>(bytes[i + 1]) % known.size()];
            word = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
        }
        good.replace(at, 4, word);
    }
    return good;
}

// One request of the input: false when the input has no more. Its bytes:
// the command's row in the handler table (one past the rows: a command it
// lacks); who sends it (bit 0: demo or demo2; bit 1: key bytes of the
// input's own instead of the player's session; bits 2 and 3 both set: the
// clock first moves on by bits 4 to 7 minutes); the body's shape; the bytes.
bool sendOne(FuzzedDataProvider& in) {
    if (in.remaining_bytes() == 0) return false;
    const std::vector<DevServer::HandlerEntry>& table = DevServer::handlerTable();
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    const uint8_t who = in.ConsumeIntegral<uint8_t>();
    const uint8_t shape = in.ConsumeIntegral<uint8_t>() % (kKnownWords + 1);
    std::string bytes = in.ConsumeRandomLengthString(kMaxBody);
    // One pick past the table's rows: a command number it may lack.
    const std::size_t row = pick % (table.size() + 1);
    const uint32_t command = row < table.size() ? table[row].command : 9000u + pick;
    const DevServer::HandlerEntry* entry = DevServer::findHandler(command);
    const bool keyed = entry ? entry->keyed : true;
    if ((who & 0x0C) == 0x0C) {
        gNowMs += (who >> 4) * kMinuteMs;
        catchUp();
    }

    Actor& actor = gHarness->actors[who & 1];
    std::string key = DevServer::fixedField(actor.session, Korrin::kSessionKeySize);
    if ((who & 2) && keyed) {
        // Key bytes of the input's own.
        key = DevServer::fixedField(bytes.substr(0, Korrin::kSessionKeySize), Korrin::kSessionKeySize);
        bytes.erase(0, Korrin::kSessionKeySize);
    }
    std::string body = bytes;
    if (shape != kRawBody) body = edited(goodBody(command, keyed, actor), bytes, shape);
    const bool held = gHarness->keeper.sessionPlayer(key.substr(0, key.find('\0')), gNowMs) != 0;
    if (!gHarness->keeper.holdBefore()) fail(command, "the world's data could not be held");
    const std::string reply = answer(command, keyed ? key + body : body);
    const bool refused = checkReply(command, entry, held, reply);
    const std::string kept = gHarness->keeper.releaseBefore(refused);
    if (!kept.empty()) fail(command, "a refused request changed the world: " + kept);
    if (gHarness->keeper.changedSinceLook()) {
        const std::string broken = gHarness->keeper.firstBreak();
        if (!broken.empty()) fail(command, "the world breaks a rule: " + broken);
    }
    // A login opens a session of its own: its player's actor plays on with it.
    if (!keyed && reply.size() >= 24 + Korrin::kSessionKeySize) {
        const std::string field = reply.substr(24, Korrin::kSessionKeySize);
        const std::string given = field.substr(0, field.find('\0'));
        const uint64_t id = gHarness->keeper.sessionPlayer(given, gNowMs);
        for (Actor& a : gHarness->actors)
            if (id != 0 && a.id == id) a.session = given;
    }
    return true;
}

// An input is a run of requests, a few dozen bytes each: inputs may be as
// long as a run of them from the start, not grown there byte by byte.
// Flags given on the command line come later and win.
void defaultLengths(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=320", lenControl[] = "-len_control=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), {maxLen, lenControl});
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    defaultLengths(argc, argv);
    EngineFuzz::quietLogs();
    std::string error;
    if (!setUp(&error)) {
        std::fprintf(stderr, "server_requests_fuzz: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    gNowMs = gHarness->startMs;
    for (std::size_t i = 0; i < kMaxRequests && sendOne(in); ++i) {
    }
    if (!gHarness->keeper.restore()) {
        std::fprintf(stderr, "server_requests_fuzz: the seeded world could not be put back\n");
        std::abort();
    }
    return 0;
}
