// Quillpick: the contacts-file chooser the client starts when the player
// imports contacts from a file. It opens the client's shared block (its name
// comes in the environment), offers the desktop's file selection (zenity)
// and writes the chosen path there; when no file selection can be shown, or
// the player closes it, it answers "closed without a choice". A selection
// that could not be shown is told in one line on standard error, so that a
// player who sees nothing happen finds the reason in the program's output.
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/chooser_block.h"
#include "platform/text/gbk_text.h"

namespace {

// Statuses of the shell that runs zenity.
constexpr int kClosed = 1;
constexpr int kNotFound = 127;
// A command ended by signal N leaves 128 + N.
constexpr int kKilledBase = 128;
constexpr int kLastSignal = 64;

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return true;
    }
    return false;
}

// Why the selection did not give a file; nothing when the player closed it.
void tellWhyNothingWasChosen(int status) {
    if (status == -1) {
        std::fprintf(stderr, "Quillpick: the file selection (zenity) was lost: %s\n", std::strerror(errno));
    } else if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "Quillpick: the file selection (zenity) was ended by signal %d\n", WTERMSIG(status));
    } else if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code == kNotFound) {
            std::fprintf(stderr, "Quillpick: no file selection: zenity is not installed (apt-get install zenity)\n");
        } else if (code > kKilledBase && code <= kKilledBase + kLastSignal) {
            std::fprintf(stderr, "Quillpick: the file selection (zenity) was ended by signal %d\n", code - kKilledBase);
        } else if (code == kClosed && !hasDisplay()) {
            // zenity closes without a window when it has no display to open.
            std::fprintf(stderr, "Quillpick: no file selection: no display to show it on (DISPLAY is not set)\n");
        } else if (code != kClosed) {
            std::fprintf(stderr, "Quillpick: the file selection (zenity) failed with status %d\n", code);
        }
    }
}

// The path zenity prints, or "" when nothing was chosen.
std::string selectFile() {
    FILE* pipe = ::popen("zenity --file-selection --title='Contacts file' 2>/dev/null", "r");
    if (!pipe) {
        std::fprintf(stderr, "Quillpick: cannot start the file selection (zenity): %s\n", std::strerror(errno));
        return std::string();
    }
    std::string out;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != 0) {
        tellWhyNothingWasChosen(status);
        return std::string();
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

int main() {
    Platform::ChooserBlock block;
    if (!block.open(Platform::chooserBlockName())) return 1;
    const std::string chosen = selectFile();
    std::u16string path;
    if (chosen.empty() || !Platform::utf8ToUtf16(chosen, path) || !Platform::writeChooserPath(block.data(), path)) {
        Platform::writeChooserClosed(block.data());
    }
    return 0;
}
