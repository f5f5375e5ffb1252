// The development server (the program, with a world of its own): requests
// per second from four kept connections at once, and a login followed by
// the requests that bring the farm up, as the game sends them on entry;
// the service's own share of a request, without HTTP, in this process; and
// both in one run: the HTTP path must keep at least a quarter of the
// service's own rate (each reply waiting on a delayed acknowledgement
// leaves it at a few hundredths).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "server/game_service.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"

namespace {

using ServerTest::RawClient;

// One server for the whole run.
ServerTest::ServerProcess& server() {
    static TestSupport::TempDir dir;
    static ServerTest::ServerProcess process(dir, dir.file("world.sqlite"), {"--speed", "10"});
    return process;
}

void BM_AnimalsFromFourKeptConnections(benchmark::State& state) {
    RawClient client(server().port());
    if (!client.login(DemoCatalog::kAccount, DemoCatalog::kPassword)) {
        state.SkipWithError("no login");
        return;
    }
    Korrin::GPetsInfoParam pets;
    pets.id = DemoCatalog::kPlayerId;
    const std::string request = client.content(&pets, pets);
    for (auto _ : state) {
        if (client.post(request).errorCode != Korrin::kReplySuccess) {
            state.SkipWithError("refused");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_AnimalsFromFourKeptConnections)->Threads(4)->UseRealTime();

// Login, then the farm's layout, animals, trough, the three shop lists and
// the animals' talk.
void BM_LoginToFarm(benchmark::State& state) {
    for (auto _ : state) {
        RawClient client(server().port());
        if (!client.login(DemoCatalog::kAccount, DemoCatalog::kPassword)) {
            state.SkipWithError("no login");
            break;
        }
        Korrin::GFarmConfigParam layout;
        layout.id = DemoCatalog::kPlayerId;
        Korrin::GPetsInfoParam pets;
        pets.id = DemoCatalog::kPlayerId;
        Korrin::GFetchBucketInfoParam trough;
        trough.id = DemoCatalog::kPlayerId;
        Korrin::AnimalTalkParam talk;
        talk.value = 1;
        bool ok = client.send(layout).errorCode == Korrin::kReplySuccess &&
                  client.send(pets).errorCode == Korrin::kReplySuccess &&
                  client.send(trough).errorCode == Korrin::kReplySuccess;
        for (uint32_t list : {51u, 50u, 10u}) {
            Korrin::GProductDetailsParam shop;
            shop.value = list;
            ok = ok && client.send(shop).errorCode == Korrin::kReplySuccess;
        }
        ok = ok && client.send(talk).errorCode == Korrin::kReplySuccess;
        if (!ok) {
            state.SkipWithError("refused");
            break;
        }
    }
}
BENCHMARK(BM_LoginToFarm)->UseRealTime()->Unit(benchmark::kMillisecond);

// The animals request of the demo player, for a service in this process.
struct InProcess {
    TestSupport::TempDir dir;
    DevServer::GameService service{DevServer::ServiceOptions{}};
    std::string request;
    std::string error;

    bool open() {
        if (!service.open(dir.file("world.sqlite"), false, &error)) return false;
        const std::string session = "0123456789abcdef0123456789abcdef";
        service.withWorld([&session](DevServer::World& world) {
            DevServer::Player me = *world.player(DemoCatalog::kPlayerId);
            me.session = session;
            world.savePlayer(me);
            return 0;
        });
        RawClient client(1);
        client.setSession(session);
        Korrin::GPetsInfoParam pets;
        pets.id = DemoCatalog::kPlayerId;
        request = client.content(&pets, pets);
        return true;
    }
};

void BM_ServiceAnswersAnimals(benchmark::State& state) {
    InProcess local;
    if (!local.open()) {
        state.SkipWithError(local.error.c_str());
        return;
    }
    std::string line;
    for (auto _ : state) benchmark::DoNotOptimize(local.service.answer(local.request, &line));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ServiceAnswersAnimals);

// Requests a second over `seconds`: the service in this process on one
// thread, then the program over four kept connections.
void BM_HttpAgainstService(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto span = std::chrono::milliseconds(1500);
    InProcess local;
    if (!local.open()) {
        state.SkipWithError(local.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::string line;
        int64_t answered = 0;
        const auto serviceStart = Clock::now();
        while (Clock::now() - serviceStart < span) {
            benchmark::DoNotOptimize(local.service.answer(local.request, &line));
            ++answered;
        }
        const double serviceRate = static_cast<double>(answered) /
                                   std::chrono::duration<double>(Clock::now() - serviceStart).count();

        std::atomic<int64_t> served{0};
        std::atomic<bool> refused{false};
        std::atomic<uint32_t> refusal{0};  // the code of a refused request; 1: unanswered
        std::vector<std::thread> connections;
        const auto httpStart = Clock::now();
        for (int i = 0; i < 4; ++i) {
            connections.emplace_back([&] {
                RawClient client(server().port());
                if (!client.login(DemoCatalog::kAccount, DemoCatalog::kPassword)) {
                    refused = true;
                    return;
                }
                Korrin::GPetsInfoParam pets;
                pets.id = DemoCatalog::kPlayerId;
                const std::string request = client.content(&pets, pets);
                while (Clock::now() - httpStart < span) {
                    const ServerTest::RawReply reply = client.post(request);
                    if (!reply.answered || reply.errorCode != Korrin::kReplySuccess) {
                        refusal = reply.answered ? reply.errorCode : 1;
                        refused = true;
                        return;
                    }
                    ++served;
                }
            });
        }
        for (std::thread& t : connections) t.join();
        const double httpRate = static_cast<double>(served.load()) /
                                std::chrono::duration<double>(Clock::now() - httpStart).count();
        state.counters["service_per_s"] = serviceRate;
        state.counters["http_per_s"] = httpRate;
        state.counters["http_share"] = httpRate / serviceRate;
        const std::string why = "refused: " + std::to_string(refusal.load());
        if (refused) state.SkipWithError(why.c_str());
        else if (httpRate < serviceRate / 4) state.SkipWithError("HTTP keeps less than a quarter of the service's rate");
    }
}
BENCHMARK(BM_HttpAgainstService)->Iterations(1)->UseRealTime();

}  // namespace
