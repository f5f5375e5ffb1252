/*
 * Stateless helpers that report failure through their return value, an empty string or false, and
 * log nothing themselves.
 */
#include "app/program_utils.h"

#include <png.h>

#include "app/png_resources.h"
#include "platform/system/spawn.h"
#include "platform/text/gbk_text.h"

namespace {

constexpr const char* kUpdaterName = "ZorvoRanchUpdate";

}  // namespace

std::string updaterPathFor(const std::string& programFile) {
    const std::size_t slash = programFile.rfind('/');
    if (slash == std::string::npos) return kUpdaterName;
    // The slash stays in the kept part: "/opt/a/game" has its last one at index 6, so seven
    // characters are kept, giving "/opt/a/ZorvoRanchUpdate".
    return programFile.substr(0, slash + 1) + kUpdaterName;
}

// Joined without a separator, so the directory has to end in '/'.
std::string UpdaterPath() { return Platform::programDirectory() + kUpdaterName; }

bool LoadPngResource(int resourceId, RgbaImage& image) {
    image = RgbaImage();
    const PngResource* resource = findPngResource(resourceId);
    if (!resource || resource->size == 0) return false;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, resource->bytes, resource->size)) return false;
    // Must be set before the size is taken: PNG_IMAGE_SIZE counts channels from the format, so a
    // 16 by 16 picture needs 1024 bytes.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}

bool WideToUtf8(const char16_t* text, std::size_t length, std::string& out) {
    if (length == 0) {
        out.clear();
        return true;
    }
    if (!text) return false;
    // Converted into a local first, so a failure leaves the caller's text as it was.
    std::string converted;
    if (!Platform::utf16ToUtf8(std::u16string(text), converted)) return false;
    out = converted;
    return true;
}

std::string TimeText(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local;
    if (!localtime_r(&t, &local)) return "";
    char buffer[128];
    // strftime gives 0 when the text does not fit, which makes the result empty.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%y.%m.%d-%H:%M:%S", &local);
    return std::string(buffer, n);
}

bool IsEmptyText(const std::u16string& text) { return text.empty(); }
