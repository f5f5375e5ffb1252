// tests/engine/include_rules.cpp
#include "tests/engine/include_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace IncludeRules {

namespace {

struct Include {
    std::string name;
    bool system;  // <...> rather than "..."
};

struct SourceFile {
    std::vector<Include> includes;
    bool internal = false;  // says it is internal to the engine library
};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Operating-system and window-system headers: POSIX and Linux interfaces,
// the dynamic loader, sockets, conversions, X11 and GLX. GL itself is not one.
bool isSystemInterface(const std::string& name) {
    static const char* const kPrefixes[] = {"sys/", "netinet/", "arpa/", "linux/", "X11/", "GL/glx"};
    static const char* const kHeaders[] = {
        "unistd.h", "fcntl.h",  "dlfcn.h", "pthread.h", "poll.h",     "netdb.h",   "iconv.h",
        "dirent.h", "spawn.h",  "pwd.h",   "termios.h", "semaphore.h", "syslog.h", "ifaddrs.h",
        "windows.h", "sched.h", "wordexp.h", "glob.h",  "libgen.h",   "mqueue.h"};
    for (const char* p : kPrefixes)
        if (startsWith(name, p)) return true;
    for (const char* h : kHeaders)
        if (name == h) return true;
    return false;
}

SourceFile readFile(const fs::path& path) {
    SourceFile file;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("nternal to the engine library") != std::string::npos) file.internal = true;
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
        i = line.find_first_of("<\"", i + 7);
        if (i == std::string::npos) continue;
        const char close = line[i] == '<' ? '>' : '"';
        const std::size_t end = line.find(close, i + 1);
        if (end == std::string::npos) continue;
        file.includes.push_back({line.substr(i + 1, end - i - 1), line[i] == '<'});
    }
    return file;
}

bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc";
}

}  // namespace

std::vector<std::string> findViolations(const std::string& root) {
    // Every source of the folders the rules speak of, keyed by its path from the root.
    std::map<std::string, SourceFile> files;
    for (const char* top : {"engine", "client", "app", "platform", "server", "tools", "protocol"}) {
        const fs::path dir = fs::path(root) / top;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            files[fs::relative(entry.path(), root).generic_string()] = readFile(entry.path());
        }
    }

    std::set<std::string> found;
    auto report = [&found](const std::string& file, const std::string& include, const char* rule) {
        found.insert(file + ": " + include + " (" + rule + ")");
    };

    // The layer rules below are for the shipped library and program folders;
    // the development server and the tools answer only to the last two.
    auto layered = [](const std::string& name) {
        for (const char* top : {"engine/", "client/", "app/", "platform/"})
            if (startsWith(name, top)) return true;
        return false;
    };

    for (const auto& [name, file] : files) {
        for (const Include& inc : file.includes)
            if (!inc.system && startsWith(inc.name, "tests/"))
                report(name, "\"" + inc.name + "\"", "only tests, benchmarks and fuzzers include tests/");
        // Both ends and the platform layer link protocol/, so it must stand
        // on none of them.
        if (startsWith(name, "protocol/")) {
            for (const Include& inc : file.includes)
                for (const char* top : {"client/", "server/", "engine/", "app/", "platform/"})
                    if (!inc.system && startsWith(inc.name, top))
                        report(name, "\"" + inc.name + "\"", "protocol/ includes one of its users");
        }
        if (!layered(name)) continue;
        const bool inEngine = startsWith(name, "engine/");
        const bool inPlatform = startsWith(name, "platform/");
        const bool inGui = startsWith(name, "engine/gui/");
        const bool inClient = startsWith(name, "client/");
        const bool inFarmState = startsWith(name, "client/game/");
        for (const Include& inc : file.includes) {
            if (inc.system) {
                if (!startsWith(name, "platform/") && isSystemInterface(inc.name))
                    report(name, "<" + inc.name + ">", "system header outside platform/");
                continue;
            }
            const std::string quoted = "\"" + inc.name + "\"";
            if (inEngine && (startsWith(inc.name, "client/") || startsWith(inc.name, "app/")))
                report(name, quoted, "engine includes the game or the program");
            if (inGui) {
                for (const char* part : {"engine/entity/", "engine/render/", "engine/scene/",
                                         "engine/physics/", "engine/script/"})
                    if (startsWith(inc.name, part)) report(name, quoted, "widget toolkit includes the 3D side");
            }
            // The system layer sits below all of them; it logs through protocol/.
            if (inPlatform) {
                for (const char* top : {"engine/", "client/", "app/", "server/"})
                    if (startsWith(inc.name, top)) report(name, quoted, "platform/ includes a layer above it");
            }
            if (inClient && startsWith(inc.name, "app/"))
                report(name, quoted, "game includes the program");
            if (inFarmState && startsWith(inc.name, "client/ui/"))
                report(name, quoted, "farm state includes the interface");
        }
    }

    // Through any chain of the tree's own headers: internal engine headers
    // reached from the game or the program, and anything of the client, the
    // engine or the program reached from the development server, which links
    // none of them (it stands on protocol/ and platform/ alone).
    auto ofTheGame = [](const std::string& name) {
        for (const char* top : {"client/", "engine/", "app/"})
            if (startsWith(name, top)) return true;
        return false;
    };
    for (const auto& [name, file] : files) {
        const bool fromGame = startsWith(name, "client/") || startsWith(name, "app/");
        const bool fromServer = startsWith(name, "server/");
        if (!fromGame && !fromServer) continue;
        std::set<std::string> seen;
        std::vector<std::string> pending;
        for (const Include& inc : file.includes)
            if (!inc.system) pending.push_back(inc.name);
        while (!pending.empty()) {
            const std::string next = pending.back();
            pending.pop_back();
            if (!seen.insert(next).second) continue;
            auto it = files.find(next);
            if (fromGame && it != files.end() && it->second.internal && startsWith(next, "engine/"))
                report(name, "\"" + next + "\"", "internal engine header reached from outside the engine");
            if (fromServer && ofTheGame(next)) {
                // The first header across the line is the one to move; what it
                // includes in turn is its own side's business.
                report(name, "\"" + next + "\"", "server includes the client, the engine or the program");
                continue;
            }
            if (it == files.end()) continue;
            for (const Include& inc : it->second.includes)
                if (!inc.system) pending.push_back(inc.name);
        }
    }
    return std::vector<std::string>(found.begin(), found.end());
}

}  // namespace IncludeRules
