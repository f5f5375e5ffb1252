/*
 * Runs an outside file chooser as a child process and turns the file it names into contact
 * entries. Choosing creates a shared block, starts the child and keeps both in mRecord; later
 * polls read the block until it names an existing file or says the chooser was closed. The entries
 * and the toast text go out through ChooserPort. A child dropped while still running moves to
 * mOrphans, and reapFinished tries those pids again on later calls.
 */
#include "app/contacts_chooser.h"

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/contacts/contacts_file_import.h"
#include "engine/core/log.h"
#include "platform/system/child_control.h"
#include "platform/system/spawn.h"
#include "platform/text/gbk_text.h"

namespace {

// "导入失败" and "正在导入" in GBK.
const std::string kImportFailed = "\xb5\xbc\xc8\xeb\xca\xa7\xb0\xdc";
const std::string kImporting = "\xd5\xfd\xd4\xda\xb5\xbc\xc8\xeb";

}  // namespace

ChooserPort::~ChooserPort() = default;

ContactsChooser::ContactsChooser(ChooserPort& port, std::string blockName)
    : mPort(port), mBlockName(std::move(blockName)) {}

ContactsChooser::~ContactsChooser() { windowClosing(); }

void ContactsChooser::ChooseContactsFile() {
    reapFinished();
    // Built aside and moved into mRecord only after the start succeeds, so an early return leaves
    // mRecord as it was.
    auto record = std::make_unique<ChooserRecord>();
    if (!record->block.create(mBlockName)) return;
    record->process = mPort.startChooser(mBlockName);
    if (record->process <= 0) return;
    // A chooser already open is no longer watched; it keeps running.
    if (mRecord) CloseContactsChooser();
    mRecord = std::move(record);
}

void ContactsChooser::CloseContactsChooser() {
    if (!mRecord) return;
    if (!Platform::reapChild(mRecord->process)) mOrphans.push_back(mRecord->process);
    mRecord.reset();
}

void ContactsChooser::ImportContactsFile() {
    reapFinished();
    if (!mRecord) return;
    std::u16string path;
    const Platform::ChooserAnswer answer =
        Platform::readChooserAnswer(mRecord->block.data(), Platform::kChooserBlockSize, path);
    if (answer == Platform::ChooserAnswer::Closed) {
        CloseContactsChooser();
        return;
    }
    if (answer == Platform::ChooserAnswer::NotYet) return;
    std::string fileName;
    // Only the kind check needs this UTF-8 copy; the importer gets the UTF-16 path.
    Platform::utf16ToUtf8(path, fileName, Platform::Unmappable::kQuestionMark);
    // A path being written, or naming a folder, is looked at again next frame.
    if (Platform::pathKind(fileName) != Platform::PathKind::File) return;

    std::vector<ADDR_BOOK_ENTRY*> entries;
    if (!importContactsFile(path, entries)) {
        CloseContactsChooser();
        mPort.showMessage(kImportFailed, 1000);
        return;
    }
    const bool queued = mPort.importEntries(entries);
    mPort.showMessage(queued ? kImporting : kImportFailed, queued ? 10000 : 1000);
    // Ends the polling; otherwise the next poll could read the same answer and import the file
    // again.
    CloseContactsChooser();
}

void ContactsChooser::reapFinished() {
    // The index moves on only when nothing was erased: with pids 7, 8, 9 and 8 reaped at index 1,
    // 9 slides to index 1 and is tried next.
    for (std::size_t i = 0; i < mOrphans.size();) {
        if (Platform::reapChild(mOrphans[i])) {
            mOrphans.erase(mOrphans.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// The destructor calls this too; after an explicit call mRecord is empty, so the same child is not
// stopped twice.
void ContactsChooser::windowClosing() {
    if (mRecord) {
        Platform::stopChild(mRecord->process);
        mRecord.reset();
    }
    reapFinished();
    Platform::ChooserBlock::unlink(mBlockName);
}

pid_t FarmChooserPort::startChooser(const std::string& blockName) {
    return Platform::spawnProgram(Platform::programDirectory() + "Quillpick", {},
                                  {std::string(Platform::kChooserBlockEnv) + "=" + blockName});
}

bool FarmChooserPort::importEntries(const std::vector<ADDR_BOOK_ENTRY*>& entries) {
    CFarmScriptInterface* farm = SceneControl::getInstance()->getFarmInterface();
    CGameDataOcean* ocean = farm ? farm->getDataOceanManager()->getGameDataOcean() : CGameDataOcean::getInstance();
    // Stored before the request goes out, so the pool holds the entries even when the request is
    // not queued.
    ocean->getPersonalInforPool()->setAddrBookEntries(entries);
    return Korrin::GFarmProtocol::getInstance()->doFriendImportingReq(entries);
}

void FarmChooserPort::showMessage(const std::string& text, int ms) {
    NetToGameInterface::getInstance()->ShowMessage(text, ms);
}
