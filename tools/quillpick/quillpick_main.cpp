// Quillpick: the contacts-file chooser the client starts when the player
// imports contacts from a file. It opens the client's shared block (its name
// comes in the environment), offers the desktop's file selection (zenity)
// and writes the chosen path there; when no file selection is installed, or
// the player closes it, it answers "closed without a choice".
#include <cstdio>
#include <string>

#include "platform/system/chooser_block.h"
#include "platform/text/gbk_text.h"

namespace {

// The path zenity prints, or "" when it was closed or is not installed.
std::string selectFile() {
    FILE* pipe = ::popen("zenity --file-selection --title='Contacts file' 2>/dev/null", "r");
    if (!pipe) return std::string();
    std::string out;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != 0) {
        if (status == 127 << 8) std::fprintf(stderr, "Quillpick: no file selection (zenity) is installed\n");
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
