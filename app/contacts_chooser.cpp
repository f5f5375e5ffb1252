#include "app/contacts_chooser.h"

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/contacts/contacts_importer.h"
#include "engine/core/log.h"
#include "platform/system/child_control.h"
#include "platform/system/spawn.h"
#include "platform/text/gbk_text.h"

namespace {

constexpr const char* kTag = "ContactsChooser";
// "导入失败" and "正在导入" in GBK.
const std::string kImportFailed = "\xb5\xbc\xc8\xeb\xca\xa7\xb0\xdc";
const std::string kImporting = "\xd5\xfd\xd4\xda\xb5\xbc\xc8\xeb";

}  // namespace

int importerKindForPath(const std::u16string& path) {
    // The file name's dot: a dot in a folder name is no extension.
    const std::size_t slash = path.rfind(u'/');
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return -1;
    std::string extension;
    for (std::size_t i = dot + 1; i < path.size() && extension.size() < 3; ++i) {
        char16_t c = path[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        extension += c < 0x80 ? static_cast<char>(c) : '?';
    }
    if (extension == "XML") return 2;
    if (extension == "XLS") return 1;
    if (extension == "VCF") return 4;
    if (extension == "CSV") return 3;
    return -1;
}

ChooserPort::~ChooserPort() = default;

ContactsChooser::ContactsChooser(ChooserPort& port, std::string blockName)
    : mPort(port), mBlockName(std::move(blockName)) {}

ContactsChooser::~ContactsChooser() { windowClosing(); }

void ContactsChooser::ChooseContactsFile() {
    reapFinished();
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
    Platform::utf16ToUtf8(path, fileName, Platform::Unmappable::kQuestionMark);
    // A path being written, or naming a folder, is looked at again next frame.
    if (Platform::pathKind(fileName) != Platform::PathKind::File) return;

    CContactsImporter* importer = nullptr;
    const int kind = importerKindForPath(path);
    if (kind >= 0) CreateContactsImporter(&importer, static_cast<unsigned>(kind));
    if (importer) importer->sourcePath = path;
    if (!importer || !importer->import()) {
        if (!importer) Korrin::logPrint(kTag, "no importer for %s", fileName.c_str());
        CloseContactsChooser();
        mPort.showMessage(kImportFailed, 1000);
        ReleaseContactsImporter(&importer);
        return;
    }
    const std::vector<ADDR_BOOK_ENTRY*> entries = importer->takeEntries();
    const bool queued = mPort.importEntries(entries);
    mPort.showMessage(queued ? kImporting : kImportFailed, queued ? 10000 : 1000);
    CloseContactsChooser();
    ReleaseContactsImporter(&importer);
}

void ContactsChooser::reapFinished() {
    for (std::size_t i = 0; i < mOrphans.size();) {
        if (Platform::reapChild(mOrphans[i])) {
            mOrphans.erase(mOrphans.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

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
    ocean->getPersonalInforPool()->setAddrBookEntries(entries);
    return Korrin::GFarmProtocol::getInstance()->doFriendImportingReq(entries);
}

void FarmChooserPort::showMessage(const std::string& text, int ms) {
    NetToGameInterface::getInstance()->ShowMessage(text, ms);
}
