// The contacts-file chooser: its answers in the shared block (written here in
// place of the chooser program), the extension table, the import and its
// toasts, replacing and ending the chooser program.
#include "app/contacts_chooser.h"

#include "client/contacts/addr_book_entry.h"
#include "client/contacts/contacts_file_import.h"
#include "platform/system/spawn.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Each expected toast has the form FakePort::showMessage records: the message bytes, a slash, then
// the duration in milliseconds. The import toast is expected for 10000 ms and the failure toast
// for 1000 ms, so a changed duration fails a test just as a changed text does.
const std::string kImporting = "\xd5\xfd\xd4\xda\xb5\xbc\xc8\xeb/10000";
const std::string kFailed = "\xb5\xbc\xc8\xeb\xca\xa7\xb0\xdc/1000";

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Launches a real but harmless process for the chooser and records what it is asked to do. The
// child is never given the block name, so the answers come from the test alone.
class FakePort : public ChooserPort {
public:
    pid_t startChooser(const std::string& blockName) override {
        names.push_back(blockName);
        return Platform::spawnProgram(chooserProgram, chooserArgs);
    }
    // Takes over the entries and frees each one whether or not it accepts them, so the caller must
    // not touch or delete them after either result. The count is recorded before the entries go.
    bool importEntries(const std::vector<ADDR_BOOK_ENTRY*>& entries) override {
        imported.push_back(entries.size());
        for (ADDR_BOOK_ENTRY* e : entries) delete e;
        return accept;
    }
    void showMessage(const std::string& text, int ms) override { messages.push_back(text + "/" + std::to_string(ms)); }

    std::string chooserProgram = "/bin/true";
    std::vector<std::string> chooserArgs;
    bool accept = true;
    std::vector<std::string> names;
    std::vector<std::size_t> imported;
    std::vector<std::string> messages;
};

struct Fixture {
    TestSupport::TempDir temp;
    // The process id keeps test programs that run at the same time from sharing one named block.
    std::string name = "/ZorvoChooserTest." + std::to_string(getpid());
    FakePort port;
    // Built from port and name, so both have to be declared above it; members are constructed in
    // the order of declaration.
    ContactsChooser chooser{port, name};
    Platform::ChooserBlock answer;

    // Starts a chooser and opens the block as the chooser program would.
    void choose() {
        chooser.ChooseContactsFile();
        ASSERT_TRUE(chooser.running());
        ASSERT_TRUE(answer.open(name));
    }
};

// Signal 0 delivers nothing and only checks that the process exists. A child that has ended but
// has not been waited for still exists, so a true result means that it was reaped too.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

TEST(ContactsChooser, ExtensionTable) {
    // Only what follows the last dot of the last path component counts, in either letter case:
    // "h.tar.csv" gives 3, while "/x.csv/file" gives -1 because its dot belongs to a folder. A
    // near match such as "vcard" or "cs" is no match.
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"/a/contacts.xml", 2}, {"/a/b.XML", 2},   {"/a/contacts.xlsx", 1}, {"c.xls", 1}, {"d.vcf", 4},
        {"d.vcard", -1},        {"e.Csv", 3},      {"f.txt", -1},           {"noext", -1}, {"g.", -1},
        {"/x.csv/file", -1},    {"h.tar.csv", 3},  {"i.cs", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(contactsSourceForFile(wide(c.path)), c.kind) << c.path;
}

TEST(ContactsChooser, ClosedWithoutAChoiceEndsTheWaitSilently) {
    Fixture f;
    f.choose();
    // Polled before any answer is written. The child, /bin/true, may have exited by now, yet the
    // wait has to last until the block holds an answer.
    f.chooser.ImportContactsFile();
    EXPECT_TRUE(f.chooser.running()) << "no answer yet";
    Platform::writeChooserClosed(f.answer.data());
    f.chooser.ImportContactsFile();
    EXPECT_FALSE(f.chooser.running());
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_EQ(f.port.names, std::vector<std::string>{f.name});
}

TEST(ContactsChooser, AFolderOrAMissingFileKeepsItWaiting) {
    Fixture f;
    f.choose();
    for (const std::string& path : {f.temp.path(), f.temp.file("not-yet.csv")}) {
        ASSERT_TRUE(Platform::writeChooserPath(f.answer.data(), wide(path)));
        // Polled twice with the same path in the block, so a first look that finds no regular file
        // must neither end the wait nor show a toast.
        f.chooser.ImportContactsFile();
        f.chooser.ImportContactsFile();
        EXPECT_TRUE(f.chooser.running()) << path;
    }
    EXPECT_TRUE(f.port.messages.empty());
}

TEST(ContactsChooser, ChosenFilesAreImportedWithTheirToasts) {
    // A header and two contacts, hence the count of 2 below. The second contact's last field is
    // empty and must not cost it its row.
    const std::string csv = TestSupport::csvHeaderLine() + "\n" +
                            TestSupport::csvContactLine("Ann", "Lee", "13800000001", "a@b.c") + "\n" +
                            TestSupport::csvContactLine("Bo", "Wu", "13800000002", "") + "\n";
    // An empty imported list means that importEntries was never called: the failure came from the
    // extension or the contents. In the refused case both entries do reach the port, and its false
    // result turns the toast into the failure one.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        bool accept;
        std::vector<std::size_t> imported;
        std::string message;
    } cases[] = {
        {"csv", "contacts.csv", csv, true, {2}, kImporting},
        {"refused", "contacts.CSV", csv, false, {2}, kFailed},
        {"txt", "contacts.txt", csv, true, {}, kFailed},
        {"no dot", "contacts", csv, true, {}, kFailed},
        {"empty csv", "empty.csv", "", true, {}, kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.port.accept = c.accept;
        const std::string path = f.temp.write(c.file, c.bytes);
        f.choose();
        ASSERT_TRUE(Platform::writeChooserPath(f.answer.data(), wide(path)));
        f.chooser.ImportContactsFile();
        EXPECT_FALSE(f.chooser.running());
        EXPECT_EQ(f.port.imported, c.imported);
        EXPECT_EQ(f.port.messages, std::vector<std::string>{c.message});
    }
}

TEST(ContactsChooser, ASecondRequestReplacesTheChooserAndClosingEndsIt) {
    Fixture f;
    // The children have to be still alive when they are checked below, which /bin/true would not
    // be.
    f.port.chooserProgram = "/bin/sleep";
    f.port.chooserArgs = {"30"};
    f.choose();
    const pid_t first = f.chooser.chooserPid();
    // Leaves an answer in the block without polling for it, so the second request finds a stale
    // one that it has to clear.
    Platform::writeChooserClosed(f.answer.data());
    f.chooser.ChooseContactsFile();
    const pid_t second = f.chooser.chooserPid();
    ASSERT_NE(first, second);
    // The block starts empty again for the new chooser; the first keeps running.
    std::u16string path;
    EXPECT_EQ(Platform::readChooserAnswer(f.answer.data(), Platform::kChooserBlockSize, path),
              Platform::ChooserAnswer::NotYet);
    EXPECT_FALSE(processGone(first));

    f.chooser.windowClosing();
    EXPECT_FALSE(f.chooser.running());
    // Checked with no waiting, so windowClosing has to have ended and reaped the child by the time
    // it returns.
    EXPECT_TRUE(processGone(second));
    ::kill(first, SIGTERM);
    Platform::ChooserBlock reopened;
    EXPECT_FALSE(reopened.open(f.name)) << "the block's name is gone";
}
