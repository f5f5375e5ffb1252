/*
 * Connects the login flow to the running game. LoginThread builds the settings key, context,
 * session and dialog for one run and reports the outcome through the host's callbacks, while
 * FarmLoginBackend passes the flow's requests on to the game's shared protocol, configuration and
 * login-state objects. loadBackupServiceSettings stands apart from that run and only passes stored
 * settings to the importer.
 */
#include "app/login_thread.h"

#include "app/login_dialog.h"

#include <memory>

#include "client/game/data_ocean.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/world_identity.h"
#include "client/contacts/contacts_importer.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

std::string FarmLoginBackend::serverAddress() {
    // A null address becomes "", because building a std::string from a null pointer is undefined.
    const char* ip = SceneControl::getInstance()->getOceanManager()->getGameDataOcean()->getSceneConfigPool()->getIP();
    return ip ? ip : "";
}

void FarmLoginBackend::setHostURL(const char* address) { Korrin::GFarmProtocol::getInstance()->setHostURL(address); }

std::string FarmLoginBackend::worldId() {
    const std::string address = serverAddress();
    // Uses the same length limit as DoLogin; an unusable address gives "" without setting a host
    // or asking the protocol.
    if (address.empty() || address.size() >= kServerAddressSize) return {};
    // Where the login would go: the address, or the proxy in front of it.
    // The protocol keeps the id: the session refresh goes to that world only.
    setHostURL(address.c_str());
    return Korrin::GFarmProtocol::getInstance()->askLoginWorld(Korrin::kWorldIdWaitMs);
}

int FarmLoginBackend::login(const std::string& passwordGbk, const std::string& accountGbk, const std::string& channel) {
    // No state of an earlier attempt may answer for this one.
    NetToGameInterface::getInstance()->setLoginState(-9000000);
    // PcUserLogin is given a pointer to writable characters, so it gets a local copy instead of
    // the caller's const string.
    std::string password = passwordGbk;
    Korrin::GFarmProtocol::getInstance()->PcUserLogin(&password[0], accountGbk, channel, true);
    return NetToGameInterface::getInstance()->getLoginState();
}

void FarmLoginBackend::loggedIn(const std::u16string& account) { CDialbookContactsImporter::setAccount(account); }

int LoginThread(const LoginHost& host, LoginBackend& backend) {
    RegistryKey key(host.settingsDir.empty() ? Platform::configDirectory() : host.settingsDir);
    LoginContext context(key);
    context.target = host.target;
    context.mayClose = host.mayClose;
    LoginSession session(context, backend, host.postClose);
    // Declared last, so the dialog is destroyed before the session, context and key it may still
    // refer to.
    std::unique_ptr<LoginDialog> dialog =
        host.makeDialog ? host.makeDialog() : std::unique_ptr<LoginDialog>(new PanelLoginDialog);
    // A cancel and any other failure both give -1; only for the cancel has the flow already called
    // postClose.
    if (!session.LoginFlow(*dialog)) return -1;
    if (host.loggedIn) host.loggedIn();
    return 0;
}

void loadBackupServiceSettings(RegistryKey& key) {
    std::u16string host;
    if (!key.QueryString("dialbook_host", host) || host.empty()) return;
    DialbookService service;
    Platform::utf16ToUtf8(host, service.host, Platform::Unmappable::kQuestionMark);
    // A key that is not stored leaves its entry as DialbookService made it and does not stop the
    // others. Entries are numbered from 1, like the setting names.
    for (int i = 1; i <= 8; ++i) {
        std::u16string value;
        if (key.QueryString("dialbook_key" + std::to_string(i), value)) {
            Platform::utf16ToUtf8(value, service.keys[i], Platform::Unmappable::kQuestionMark);
        }
    }
    CDialbookContactsImporter::setService(service);
}
