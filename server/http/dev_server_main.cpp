// zorvo_dev_server: the development server the demo runs the client
// against. It listens on 127.0.0.1 (a port the system chooses unless --port
// says), writes "port N" as its first line, and serves the game from its
// world file until SIGTERM or SIGINT, logging one line per request.
// --listen serves it on another address, to friends on the network.
//   --world FILE      the world's SQLite file (default: zorvo_world.sqlite in
//                     the working directory)
//   --reset           start the world afresh; the world it replaces is kept
//                     beside it (FILE.reset.bak)
//   --speed S         world seconds per real second (default 10; from 0.001
//                     to 1000)
//   --chunked-gzip    send the game's replies chunked (gzip-encoded to a
//                     client that takes gzip)
//   --offer-update [DIR]  the update check lists DIR's files (default: two
//                     files made beside the world file), read at start and
//                     again whenever the folder changes, served by GET
//                     /update/NAME on the same port, honouring
//                     "Range:byte=N-"; the list names the address the update
//                     check came to
//   --update-key FILE the secret key file (tools/release) the offer's list
//                     is signed with, at start and again whenever the
//                     folder changes; without it the offer is unsigned and
//                     every game refuses it
//   --port N          listen on this port
//   --listen ADDRESS  listen on this address (default 127.0.0.1; 0.0.0.0 for
//                     every address of the machine)
//   --reset-password ACCOUNT  gives ACCOUNT of the world file the new
//                     password read as one line from standard input (never
//                     from the command line, which others see) and ends,
//                     serving nothing
//   --has-account ACCOUNT  ends at once: 0 when the world file has ACCOUNT,
//                     1 when it has none ("no account ACCOUNT"), 3 when the
//                     world cannot be opened, 4 when it is of another schema
//                     than this server's (named on standard error; an older
//                     one is brought up to date by the next server started
//                     on it); it only reads the world and changes nothing
//   --printed-passwords  the seeded accounts (demo, demo2) of a new world
//                     get the password printed for developers' worlds, and
//                     keep it (a world in a build folder, the tests);
//                     without it any seeded account still holding that
//                     password gets a random one when the world is opened
//   --seeded-logins   opens the world (making it when there is none, or
//                     afresh with --reset), gives
//                     the seeded accounts still holding the printed password
//                     random ones, writes each as "ACCOUNT PASSWORD" on
//                     standard output and ends, serving nothing: the
//                     launcher hands them to the player's settings
//   --log FILE        write the output to FILE (owner-only), starting a new
//                     one past kLogFileBytes and keeping kLogFilesKept before
//                     it as FILE.1, FILE.2, ...
// Whatever the output, the lines others' requests cause are written only
// up to a rate a place, the rest counted (server/log_fold.h), so that no
// flood rotates the log's history away.
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "protocol/log.h"
#include "server/game_service.h"
#include "server/http/account_pages.h"
#include "server/http/host_query.h"
#include "server/http/front.h"
#include "server/log_fold.h"
#include "server/update_offer.h"
#include "server/world/world.h"
#include "protocol/request_packet.h"

namespace {

struct Options {
    std::string world = "zorvo_world.sqlite";
    bool reset = false;
    double speed = DevServer::kDefaultSpeed;
    bool chunkedGzip = false;
    bool offerUpdate = false;
    std::string updateDirectory;
    std::string updateKey;
    int port = 0;
    std::string listen = "127.0.0.1";
    std::string speedError;  // what is wrong with the speed asked for
    // --reset-password: the account; its new password comes on standard input.
    std::string resetAccount;
    // --has-account: the account asked about.
    std::string askedAccount;
    bool askAccount = false;
    std::string logFile;  // --log
    bool printedPasswords = false;
    bool seededLogins = false;
};

// The server's log is bounded: a stranger's requests may fill a few files,
// never the host's disk.
constexpr std::size_t kLogFileBytes = 8u << 20;
constexpr int kLogFilesKept = 3;
// A pause of requests this long lets the world's file go.
constexpr long kIdleFileMs = 100;

// The log's lines, each with its time, one line whatever a request's text
// holds (protocol/log.h).
void logLine(const std::string& line) { Korrin::logLine(line); }

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (a == "--reset-password" && hasValue) {
            o->resetAccount = argv[++i];
        } else if (a == "--has-account" && hasValue) {
            o->askedAccount = argv[++i];
            o->askAccount = true;
        } else if (a == "--world" && hasValue) {
            o->world = argv[++i];
        } else if (a == "--printed-passwords") {
            o->printedPasswords = true;
        } else if (a == "--seeded-logins") {
            o->seededLogins = true;
        } else if (a == "--reset") {
            o->reset = true;
        } else if (a == "--speed" && i + 1 < argc) {
            // A bad speed is named in its own message, not in the usage line.
            if (!DevServer::parseSpeed(argv[++i], &o->speed, &o->speedError)) return true;
        } else if (a == "--chunked-gzip") {
            o->chunkedGzip = true;
        } else if (a == "--offer-update") {
            o->offerUpdate = true;
            if (hasValue) o->updateDirectory = argv[++i];
        } else if (a == "--update-key" && hasValue) {
            o->updateKey = argv[++i];
        } else if (a == "--port" && hasValue) {
            o->port = std::atoi(argv[++i]);
        } else if (a == "--listen" && hasValue) {
            o->listen = argv[++i];
        } else if (a == "--log" && hasValue) {
            o->logFile = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The files a default --offer-update lists: a resource large enough that a
// download can be cut and resumed, and a program file for the hand-over.
bool makeUpdateFiles(const std::string& dir) {
    mkdir(dir.c_str(), 0755);
    std::string resource;
    for (int i = 0; resource.size() < 256 * 1024; ++i) resource += "Zorvo ranch update line " + std::to_string(i) + "\n";
    std::ofstream(dir + "/notice.dat", std::ios::binary) << resource;
    std::ofstream(dir + "/ZorvoHelper.exe", std::ios::binary) << "#!/bin/sh\necho helper\n";
    struct stat st;
    return stat((dir + "/notice.dat").c_str(), &st) == 0;
}

// A world opened for one change by the host keeps its seeded passwords as
// they are: new ones would reach nobody. The next start renews them.
DevServer::ServiceOptions untouchedSeeds() {
    DevServer::ServiceOptions options;
    options.keepPrintedPasswords = true;
    return options;
}

// The seeded accounts' new passwords, for the launcher alone (a pipe): never
// in the log.
int handSeededLogins(const Options& options) {
    DevServer::ServiceOptions serviceOptions;
    serviceOptions.keepPrintedPasswords = options.printedPasswords;
    DevServer::GameService service(serviceOptions);
    std::string message;
    if (!service.open(options.world, options.reset, &message)) {
        std::fprintf(stderr, "zorvo_dev_server: cannot open the world %s: %s\n", options.world.c_str(), message.c_str());
        return 1;
    }
    for (const DevServer::SeededLogin& login : service.newLogins())
        std::printf("%s %s\n", login.account.c_str(), login.password.c_str());
    service.close();
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The new password: the first line of standard input, without its line end.
bool readNewPassword(std::string* password) {
    password->clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') password->push_back(static_cast<char>(c));
    if (!password->empty() && password->back() == '\r') password->pop_back();
    return c == '\n' || !password->empty();
}

// The host's password reset on the world file, which must exist; the
// server may be running on it meanwhile.
int resetPassword(const Options& options) {
    std::string newPassword;
    if (!readNewPassword(&newPassword)) {
        std::fprintf(stderr, "zorvo_dev_server: no new password on standard input\n");
        return 1;
    }
    struct stat st;
    if (stat(options.world.c_str(), &st) != 0) {
        std::fprintf(stderr, "zorvo_dev_server: no world file %s\n", options.world.c_str());
        return 1;
    }
    DevServer::GameService service(untouchedSeeds());
    std::string message;
    if (!service.open(options.world, false, &message)) {
        std::fprintf(stderr, "zorvo_dev_server: cannot open the world %s: %s\n", options.world.c_str(), message.c_str());
        return 1;
    }
    const bool reset = DevServer::resetPassword(service, options.resetAccount, newPassword, &message);
    service.close();
    std::fprintf(reset ? stdout : stderr, "%s%s\n", reset ? "" : "zorvo_dev_server: ", message.c_str());
    return reset ? 0 : 1;
}

// Whether the world file has the account, asked before anything else is:
// a password reset for an account the world lacks asks for no password.
// Only read: a world of another schema is not brought up to date here.
int hasAccount(const Options& options) {
    struct stat st;
    std::string message;
    DevServer::World world;
    const DevServer::World::ReadOpen opened = stat(options.world.c_str(), &st) == 0
                                                  ? world.openToRead(options.world, &message)
                                                  : DevServer::World::ReadOpen::kNotOpened;
    if (opened == DevServer::World::ReadOpen::kSchemaDiffers) {
        std::fprintf(stderr, "zorvo_dev_server: %s: %s\n", options.world.c_str(), message.c_str());
        return 4;
    }
    if (opened != DevServer::World::ReadOpen::kOpened) {
        std::fprintf(stderr, "zorvo_dev_server: cannot open the world %s%s%s\n", options.world.c_str(),
                     message.empty() ? "" : ": ", message.c_str());
        return 3;
    }
    const bool found = world.playerByAccount(options.askedAccount).has_value();
    const bool read = world.db().failure().empty();
    world.close();
    if (!read) {
        std::fprintf(stderr, "zorvo_dev_server: cannot read the world %s\n", options.world.c_str());
        return 3;
    }
    if (!found) std::fprintf(stderr, "zorvo_dev_server: no account %s\n", options.askedAccount.c_str());
    return found ? 0 : 1;
}

// A game request on its way through the world: read and, where it can
// be, answered at once on the event loop; else in rounds on the world's
// thread, with its password hashes made on a side thread between them.
class GameTask : public DevServer::WorldTask {
public:
    GameTask(DevServer::GameService& service, const DevServer::HttpRequest& req, DevServer::HttpResponse& res,
             bool chunked)
        : mAnswer(service.start(req.body, req.header("Host"), req.remoteAddr)),
          mService(service),
          mChunked(chunked),
          mGzip(req.header("Accept-Encoding").find("gzip") != std::string::npos) {
        if (mAnswer->done()) reply(res);
    }
    bool done() const { return mAnswer->done(); }
    bool run(DevServer::HttpResponse& res) override {
        mService.runRound(*mAnswer);
        if (!mAnswer->done()) return false;
        reply(res);
        return true;
    }
    void aside() override { DevServer::GameService::finishPasswords(*mAnswer); }

private:
    void reply(DevServer::HttpResponse& res) {
        res.logLine = mAnswer->logLine();
        res.setContent(mAnswer->reply(), "application/octet-stream");
        if (!mChunked) return;
        // In chunks, gzip-encoded for a client that decodes it (the game).
        res.chunked = true;
        res.gzip = mGzip;
        res.contentType = "text/plain";
    }

    std::unique_ptr<DevServer::GameService::Answer> mAnswer;
    DevServer::GameService& mService;
    bool mChunked;
    bool mGzip;
};

}  // namespace

int main(int argc, char** argv) {
    umask(077);  // every file and folder the server makes is the host's alone
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s [--world FILE] [--reset] [--speed S] [--chunked-gzip] [--offer-update [DIR]] "
                     "[--update-key FILE] [--port N] [--listen ADDRESS] [--log FILE] "
                     "[--printed-passwords] [--reset-password ACCOUNT < NEW-PASSWORD] [--has-account ACCOUNT] "
                     "[--seeded-logins]\n",
                     argv[0]);
        return 2;
    }
    if (!options.logFile.empty() && !Korrin::setLogFile(options.logFile, kLogFileBytes, kLogFilesKept)) {
        std::fprintf(stderr, "zorvo_dev_server: cannot write the log %s\n", options.logFile.c_str());
        return 1;
    }
    if (!options.speedError.empty()) {
        std::fprintf(stderr, "zorvo_dev_server: %s\n", options.speedError.c_str());
        return 2;
    }
    if (options.askAccount) return hasAccount(options);
    if (options.seededLogins) return handSeededLogins(options);
    if (!options.resetAccount.empty()) return resetPassword(options);
    // The serving threads inherit the blocked signals; main takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (options.offerUpdate && options.updateDirectory.empty()) {
        options.updateDirectory = options.world + ".update";
        if (!makeUpdateFiles(options.updateDirectory)) {
            std::fprintf(stderr, "zorvo_dev_server: cannot write %s\n", options.updateDirectory.c_str());
            return 1;
        }
    }

    // The lines a request causes come with its peer's address and pass the
    // fold; the server's own are written as they come.
    DevServer::LogFold fold(logLine);
    const auto requestLine = [&fold](const std::string& address, const std::string& line) {
        fold.line(address, line);
    };
    DevServer::FrontSettings frontSettings;
    frontSettings.log = requestLine;
    DevServer::Front http(frontSettings);
    const int port = http.bind(options.listen, options.port);
    if (port <= 0) {
        std::fprintf(stderr, "zorvo_dev_server: cannot listen on %s\n", options.listen.c_str());
        return 1;
    }
    DevServer::ServiceOptions serviceOptions;
    serviceOptions.speed = options.speed;
    serviceOptions.keepPrintedPasswords = options.printedPasswords;
    serviceOptions.holdWorldFile = true;
    // Made before the service that reads it, and gone after it.
    std::unique_ptr<DevServer::UpdateOffer> updateOffer;
    if (options.offerUpdate) {
        http.serveFiles("/update/", options.updateDirectory);
        serviceOptions.updatePort = static_cast<uint16_t>(port);
        // A game that names no address is told the one it can reach.
        if (options.listen != "0.0.0.0" && options.listen != "::")
            serviceOptions.updateHost = options.listen.find(':') == std::string::npos ? options.listen
                                                                                      : "[" + options.listen + "]";
        DevServer::UpdateOffer::Settings offerSettings;
        offerSettings.directory = options.updateDirectory;
        offerSettings.keyFile = options.updateKey;
        char version[16];
        std::snprintf(version, sizeof version, "%.2f", static_cast<double>(Korrin::kClientVersionNumber + 0.01f));
        offerSettings.version = version;
        offerSettings.log = logLine;
        updateOffer = std::make_unique<DevServer::UpdateOffer>(offerSettings);
        std::string why;
        if (!updateOffer->make(&why)) {
            std::fprintf(stderr, "zorvo_dev_server: cannot sign the update offer: %s\n", why.c_str());
            return 1;
        }
        serviceOptions.updateOffer = updateOffer.get();
    }
    DevServer::GameService service(serviceOptions);
    std::string error;
    if (!service.open(options.world, options.reset, &error)) {
        std::fprintf(stderr, "zorvo_dev_server: cannot open the world %s: %s\n", options.world.c_str(), error.c_str());
        return 1;
    }
    // The first line as it is: whoever started the server reads its port
    // from it. The lines after it are the log's.
    std::printf("port %d\n", port);
    std::fflush(stdout);
    Korrin::setLogStyle(Korrin::LogStyle::kTimed);
    char speed[96];
    std::snprintf(speed, sizeof speed, ", speed %g (a meal every %d real minutes)", options.speed,
                  static_cast<int>(DevServer::mealMinutesAt(options.speed)));
    logLine("world " + options.world + (options.reset ? " (reset)" : "") + speed +
            (options.chunkedGzip ? ", chunked gzip replies" : "") +
            (options.offerUpdate ? ", offering an update from " + options.updateDirectory : ""));
    if (updateOffer) updateOffer->watch();
    const std::string opened = service.withWorld([](DevServer::World& world) { return world.openNote(); });
    if (!opened.empty()) logLine(opened);
    for (const DevServer::SeededLogin& login : service.newLogins())
        logLine("the seeded account " + login.account +
                " got a random password nobody has read: give it one with --reset-password");

    DevServer::addAccountPages(http, service, requestLine);
    DevServer::addHostQuery(http, service);
    const bool chunked = options.chunkedGzip;
    http.postAny([&service, chunked](const DevServer::HttpRequest& req, DevServer::HttpResponse& res) {
        auto task = std::make_unique<GameTask>(service, req, res, chunked);
        return task->done() ? nullptr : std::unique_ptr<DevServer::WorldTask>(std::move(task));
    });
    if (!http.start()) {
        std::fprintf(stderr, "zorvo_dev_server: cannot serve on %s\n", options.listen.c_str());
        service.close();
        return 1;
    }
    // Meanwhile the world's file is let go whenever requests pause, for a
    // password reset run beside the server (it waits seconds for it).
    // The same wake-ups write the fold's counts of each minute.
    const timespec pause{0, kIdleFileMs * 1000000};
    int received = -1;
    while (received < 0) {
        received = sigtimedwait(&stopSignals, nullptr, &pause);
        if (received < 0) {
            service.letGoOfIdleFile(std::chrono::milliseconds(kIdleFileMs));
            fold.tick();
        }
    }
    logLine("stopped by signal " + std::to_string(received));
    // The world is closed once the front has stopped: no request is
    // answered after it.
    http.stop();
    fold.flush();
    service.close();
    Korrin::flushLog();
    std::fflush(stdout);
    _exit(0);
}
