/*
 * Checks small helpers of the program one by one: the updater's path, built-in pictures, UTF-16 to
 * UTF-8 conversion, local time text and the empty-text test. Where a helper fills an output
 * argument, the test reuses one variable across calls, so what a failure leaves behind shows: a
 * picture is emptied, a string is kept. The time test changes the process-wide time zone and puts
 * it back before it ends.
 */
#include "app/program_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/png_resources.h"

namespace {

TEST(UpdaterPath, LiesBesideTheProgram) {
    const struct {
        const char* program;
        const char* updater;
    } cases[] = {
        {"/opt/Games/Ranch/ZorvoZavorAvezov", "/opt/Games/Ranch/ZorvoRanchUpdate"},
        {"/ZorvoZavorAvezov", "/ZorvoRanchUpdate"},
        {"./build/app/client", "./build/app/ZorvoRanchUpdate"},
        {"client", "ZorvoRanchUpdate"},
    };
    // Everything up to the last slash is kept and the name after it replaced; without a slash the
    // result is the bare updater name.
    for (const auto& c : cases) EXPECT_EQ(updaterPathFor(c.program), c.updater) << c.program;
    const std::string running = UpdaterPath();
    // 17 is the length of "/ZorvoRanchUpdate". The 27 below adds "/tests/app", so the check holds
    // only while the test program itself lies in a tests/app folder.
    EXPECT_EQ(running.substr(running.size() - 17), "/ZorvoRanchUpdate");
    EXPECT_EQ(running.find("/tests/app/ZorvoRanchUpdate") + 27, running.size()) << running;
}

TEST(LoadPngResource, DecodesTheBuiltInPicturesAndDropsTheOldOneOnFailure) {
    RgbaImage image;
    ASSERT_TRUE(LoadPngResource(128, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.pixels.size(), 32u * 32u * 4u);
    EXPECT_EQ(image.pixels[0], 106);
    EXPECT_EQ(image.pixels[1], 220);
    EXPECT_EQ(image.pixels[2], 185);
    EXPECT_EQ(image.pixels[3], 255);
    ASSERT_TRUE(LoadPngResource(211, image));  // the top edge of the frame
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 28);

    EXPECT_EQ(findPngResource(4242), nullptr);
    // The image still holds the 8 x 28 picture from before, so this shows that a failed load
    // clears it.
    EXPECT_FALSE(LoadPngResource(4242, image));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.width, 0);
}

TEST(WideToUtf8, ConvertsToTheTerminatorAndKeepsOutOnFailure) {
    std::string out = "old";
    EXPECT_TRUE(WideToUtf8(u"牧场", 2, out));
    EXPECT_EQ(out, "\xE7\x89\xA7\xE5\x9C\xBA");
    EXPECT_TRUE(WideToUtf8(u"牧场", 1, out));  // the length only decides the empty case
    EXPECT_EQ(out, "\xE7\x89\xA7\xE5\x9C\xBA");
    EXPECT_TRUE(WideToUtf8(u"ignored", 0, out));
    EXPECT_EQ(out, "");
    out = "kept";
    // 0xD800 is the first half of a surrogate pair, and 'b' cannot be its second half, so the text
    // has no valid UTF-8 form. The closing 0 is needed because conversion runs to the terminator.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_FALSE(WideToUtf8(lone, 3, out));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(WideToUtf8(nullptr, 3, out));
    EXPECT_EQ(out, "kept");
}

TEST(TimeText, TwoDigitYearDateAndTimeInLocalTime) {
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
    // tells whether TZ was set.
    const std::string keep = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(TimeText(1237644309), "09.03.21-14:05:09");
    EXPECT_EQ(TimeText(0), "70.01.01-00:00:00");
    setenv("TZ", "UTC-8", 1);  // eight hours east
    tzset();
    EXPECT_EQ(TimeText(1237644309), "09.03.21-22:05:09");
    EXPECT_EQ(TimeText(INT64_MAX), "");  // beyond what local time can hold
    // An unset TZ is removed again rather than set to "", which would mean UTC instead of the
    // system's zone.
    if (saved) setenv("TZ", keep.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(IsEmptyText, OnlyTheEmptyText) {
    EXPECT_TRUE(IsEmptyText(u""));
    EXPECT_FALSE(IsEmptyText(u" "));
    EXPECT_FALSE(IsEmptyText(u"a"));
}

}  // namespace
