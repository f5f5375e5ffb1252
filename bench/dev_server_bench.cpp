// The development server (the program, with a world of its own): requests
// per second from four kept connections at once, and a login followed by
// the requests that bring the farm up, as the game sends them on entry;
// and the service's own share of a request, without HTTP, in this process.
#include <benchmark/benchmark.h>

#include <memory>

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

void BM_ServiceAnswersAnimals(benchmark::State& state) {
    TestSupport::TempDir dir;
    DevServer::GameService service(DevServer::ServiceOptions{});
    std::string error;
    if (!service.open(dir.file("world.sqlite"), false, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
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
    const std::string request = client.content(&pets, pets);
    std::string line;
    for (auto _ : state) benchmark::DoNotOptimize(service.answer(request, &line));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ServiceAnswersAnimals);

}  // namespace
