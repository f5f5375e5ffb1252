// Loading the player's farm after login, against the loopback game server:
// from GFarmProtocol::PcUserLogin to the last reply of gameInit applied
// (layout with pens, troughs, products, birth sites and ornament values;
// the animal list; the three shop lists and the talk texts), for a farm of
// 100 animals. Each iteration starts from an empty farm: the farm files,
// pools and engine are made anew, untimed, and the protocol client with
// them; the login-load thread that gameInit starts is joined untimed too.
// The load runs without a GL context, as on the program's login thread.
//   BM_FarmLoad   milliseconds per load; counters: the process's peak
//                 resident memory (MiB) when the program started and
//                 after the last load, and the animals built.
// For real figures use an optimised build without sanitizers:
//   build-rel/bench/farm_load_bench
#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <memory>

namespace {

using namespace TestSupport;

constexpr uint64_t kUser = 4242;
constexpr int kAnimals = 100;

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Before any farm was made.
const double kStartPeakMiB = peakResidentMiB();

// The load's log lines go to /dev/null rather than into memory, which would
// count in the peak.
struct QuietStdout {
    QuietStdout() {
        std::fflush(stdout);
        saved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved >= 0) {
            ::dup2(saved, 1);
            ::close(saved);
        }
    }
    int saved = -1;
};

// The farm and the protocol client of one iteration.
struct Load {
    std::unique_ptr<FarmWorld> world;
    Korrin::GFarmProtocol* protocol = nullptr;

    explicit Load(const GameTestServer& server) {
        world = std::make_unique<FarmWorld>(farmConfigWithKeys());
        protocol = Korrin::GFarmProtocol::getInstance();
        protocol->setHostURL("http://127.0.0.1/farm/api");
        protocol->setProxy("127.0.0.1", server.port());
    }
    ~Load() {
        protocol->joinLoginLoad();
        Korrin::GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        world.reset();
    }
    bool ok() const { return world->ok(); }
};

void BM_FarmLoad(benchmark::State& state) {
    QuietStdout quiet;
    GameTestServer server(farmResponder(kUser, standardFarm(), standardPets(kAnimals)));
    Korrin::setNetTimeouts(5000, 5000);
    std::size_t built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto load = std::make_unique<Load>(server);
        if (!load->ok()) {
            state.SkipWithError("the farm files could not be made");
            break;
        }
        char password[] = "secret";
        state.ResumeTiming();

        bool ok = load->protocol->PcUserLogin(password, "acc", "ch", true);
        G_WinUserInput::getInstance()->mFarmerID = kUser;
        NetToGameInterface::getInstance()->decodeOrnamentEx();
        ok = ok && load->protocol->gameInit(kUser);

        state.PauseTiming();
        built = CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap().size();
        load.reset();
        if (!ok || built != static_cast<std::size_t>(kAnimals)) {
            state.SkipWithError("the farm did not load");
            break;
        }
        state.ResumeTiming();
    }
    Korrin::setNetTimeouts(30000, 30000);
    state.counters["start_peak_MiB"] = kStartPeakMiB;
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["animals"] = static_cast<double>(built);
}
BENCHMARK(BM_FarmLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
