// Dialog threads, the friend search and the web-page opener.
#include "app/game_dialogs.h"

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Dialogs that stay open until released, counting how many are open at once.
class HeldPanels : public GameDialogPanels {
public:
    void runGameDialog(int code) override { hold("dialog " + std::to_string(code)); }
    void runNumberEntry(int limit) override { hold("number " + std::to_string(limit)); }
    void runPayPassword() override { hold("pay"); }
    // Answers at once instead of holding. The text is filled in even when the result is false, so
    // a caller that ignored the result would be caught sending it.
    bool runFriendSearch(std::u16string& text) override {
        text = searchText;
        return searchOk;
    }

    // Counts itself in, then sleeps until release(). The wait gives up the mutex, so other dialogs
    // can enter meanwhile and maxOpen records how many overlapped. Opening wakes everyone because
    // waitOpen() sleeps on the same condition.
    void hold(const std::string& what) {
        std::unique_lock<std::mutex> lock(mutex);
        opened.push_back(what);
        ++open;
        maxOpen = std::max(maxOpen, open);
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        --open;
    }
    // Waits for exactly n open dialogs and gives false after the time limit, so a dialog that
    // never opens fails the test instead of hanging it.
    bool waitOpen(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, TestSupport::kHangGuard, [&] { return open == n; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        // Stays set, so a dialog that opens after the release returns without waiting.
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> opened;
    int open = 0;
    int maxOpen = 0;
    bool released = false;
    std::u16string searchText;
    bool searchOk = false;
};

class RecordingPort : public FriendSearchPort {
public:
    bool findFriendsByKey(const std::string& key) override {
        // Noted before the answer, so a refused key is listed too.
        keys.push_back(key);
        return accept;
    }
    void startLoadingAnimation() override { ++loading; }
    void showMessage(const std::string& text, int ms) override { messages.push_back(text + "/" + std::to_string(ms)); }
    bool accept = true;
    std::vector<std::string> keys;
    int loading = 0;
    std::vector<std::string> messages;
};

}  // namespace

TEST(DialogThreads, EachRequestOpensItsOwnDialogWhileTheWindowThreadRuns) {
    HeldPanels panels;
    {
        // The inner scope ends the threads object before the panels it uses, and before the checks
        // below read the counters without the lock. The release must come first, as the held
        // dialogs cannot return without it.
        DialogThreads threads(panels);
        threads.GameDialogThread(4);
        threads.GameDialogThread(4);
        threads.NumberEntryThread(100);
        threads.PayPasswordThread();
        threads.GameDialogThread(7);  // no dialog of that code
        // The window thread went on: four dialogs are open at the same time.
        ASSERT_TRUE(panels.waitOpen(4));
        panels.release();
    }
    EXPECT_EQ(panels.open, 0);
    EXPECT_EQ(panels.maxOpen, 4);
    std::vector<std::string> opened = panels.opened;
    // The threads may open their dialogs in any order, so the names are sorted before comparing.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"dialog 4", "dialog 4", "number 100", "pay"}));
}

TEST(FriendSearch, SendsTheKeyAsUtf8OnlyAfterOk) {
    const std::string failed = "\xc7\xeb\xc7\xf3\xca\xa7\xb0\xdc/1000";
    // The loading animation belongs to an accepted key only, and a refused one gives the failure
    // notice, in GBK, for 1000 ms instead. Unlike in the panel, an empty key that comes with OK is
    // still sent on.
    const struct {
        const char* name;
        bool ok;
        std::u16string text;
        bool accept;
        std::vector<std::string> keys;
        int loading;
        std::vector<std::string> messages;
    } cases[] = {
        {"cancelled", false, u"\u5f20\u4e09", true, {}, 0, {}},
        {"chinese", true, u"\u5f20\u4e09 a", true, {"\xe5\xbc\xa0\xe4\xb8\x89 a"}, 1, {}},
        {"empty", true, u"", true, {""}, 1, {}},
        {"refused", true, u"bob", false, {"bob"}, 0, {failed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldPanels panels;
        panels.searchOk = c.ok;
        panels.searchText = c.text;
        RecordingPort port;
        port.accept = c.accept;
        RunFriendSearch(panels, port);
        EXPECT_EQ(port.keys, c.keys);
        EXPECT_EQ(port.loading, c.loading);
        EXPECT_EQ(port.messages, c.messages);
    }
}

TEST(VisitUrl, TheDesktopOpenerGetsEachAddressIntact) {
    TestSupport::TempDir temp;
    const std::string log = temp.file("opened.log");
    const std::string script = temp.write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv changes the variable, since the pointer from getenv may not outlive
    // that.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (temp.path() + ":" + savedPath).c_str(), 1);

    // GBK in, UTF-8 out; two at once.
    OnVisitUrl("http://127.0.0.1:8080/Pay/VIPStorePay.aspx?a=1&b=\xd6\xd0 'x' \"y\"");
    OnVisitUrl("http://127.0.0.1/second");
    // The openers run in the background: they must be done before PATH is put back and the log is
    // read.
    joinUrlOpeners();
    ::setenv("PATH", savedPath.c_str(), 1);

    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Either opener may write first. Sorted, "/second" comes before ":8080" because "/" is the
    // lower byte.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"http://127.0.0.1/second",
                                               "http://127.0.0.1:8080/Pay/VIPStorePay.aspx?a=1&b=\xe4\xb8\xad 'x' \"y\""}));
}
