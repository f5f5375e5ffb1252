/*
 * Takes a login from the remembered settings to a logged-in player. LoginFlow selects the world's
 * settings, tries the saved password when automatic login is on, and otherwise runs the dialog;
 * both routes log in through DoLogin, which talks to the backend. LoginContext is the state they
 * share: the flow fills in the accounts and saved password, the dialog sets the flags, and
 * writeBack stores them after a dialog login. SelectWorld has to come before the reads and writes
 * of remembered values, because it decides which subkey they reach.
 */
#include "app/login_flow.h"

#include <tinyxml.h>

#include <ctime>

#include "client/net/saved_password_cipher.h"
#include "engine/core/log.h"
#include "engine/core/xml_parse.h"
#include "platform/text/gbk_text.h"

namespace {

constexpr const char* kTag = "LoginFlow";

// Empty text passes, since 0 % 16 is 0, so an empty saved password does not rule out the automatic
// login. A text of 15 characters fails on its length, and one with lower-case letters fails on the
// range.
bool wellFormedCipherText(const std::u16string& text) {
    if (text.size() % 16 != 0) return false;
    for (char16_t c : text) {
        if (c < u'0' || c > u'G') return false;
    }
    return true;
}

std::string toGbk(const std::u16string& text) {
    std::string gbk;
    Platform::utf16ToGbk(text, gbk, Platform::Unmappable::kQuestionMark);
    return gbk;
}

}  // namespace

// The -1 that DoLogin returns for an overlong address ends in the last line, the communication
// text, as does any state but success, 2 and 3.
std::u16string LoginResultText(int state) {
    if (state == kLoginSuccess) return std::u16string();
    if (state == 2 || state == 3) return u"用户名或密码错误！";
    return u"通讯错误！";
}

// Until SelectWorld is called, mStore stands on the root key itself, so names are looked up there.
// mRoot is declared first and is therefore ready when mStore is built from it.
RegistryKey::RegistryKey() : mStore(mRoot) {}
RegistryKey::RegistryKey(const std::string& dir) : mRoot(dir), mStore(dir) {}
RegistryKey::~RegistryKey() = default;

bool RegistryKey::SelectWorld(const std::string& worldId) {
    // The subkey is always opened from mRoot, which stays unchanged, so selecting a second world
    // does not nest it under the first. After a failure mNoWorld makes each read and write below
    // return false.
    mNoWorld = !mRoot.subkey(Platform::worldIdSubkeyName(worldId), mStore);
    if (mNoWorld) Korrin::logPrint(kTag, "no world id to remember a login for");
    return !mNoWorld;
}

bool RegistryKey::SetString(const std::string& name, const std::u16string& text) {
    if (mNoWorld) return false;
    std::string utf8;
    return Platform::utf16ToUtf8(text, utf8, Platform::Unmappable::kQuestionMark) && mStore.setString(name, utf8);
}

bool RegistryKey::QueryString(const std::string& name, std::u16string& text) {
    std::string utf8;
    std::u16string wide;
    if (mNoWorld || !mStore.queryString(name, utf8) ||
        !Platform::utf8ToUtf16(utf8, wide, Platform::Unmappable::kQuestionMark)) {
        return false;
    }
    // The caller's text changes only here, after both the read and the conversion worked; on
    // failure it keeps its old value.
    text.swap(wide);
    return true;
}

bool RegistryKey::SetNumber(const std::string& name, uint32_t value) {
    return !mNoWorld && mStore.setNumber(name, value);
}

bool RegistryKey::QueryNumber(const std::string& name, uint32_t& value) {
    return !mNoWorld && mStore.queryNumber(name, value);
}

bool RegistryKey::FlagOn(const std::string& name) {
    uint32_t value = 0;
    return QueryNumber(name, value) && value == 1;
}

struct ChannelReader::Document {
    TiXmlDocument xml;
};

ChannelReader::ChannelReader() : mDocument(new Document) {}
// Defined here because the unique_ptr can only delete Document where the type is complete.
ChannelReader::~ChannelReader() = default;

// A file that does not parse whole gives no channel, not what came before
// the fault.
bool ChannelReader::Load(const std::string& path) {
    if (Korrin::loadXmlFile(mDocument->xml, path)) return true;
    mDocument->xml.Clear();
    return false;
}

bool ChannelReader::Parse(const std::string& xml) {
    if (Korrin::parseXml(mDocument->xml, xml)) return true;
    mDocument->xml.Clear();
    return false;
}

// True means the element exists, even when it holds no text and the channel is "". Clearing first
// keeps the channel of an earlier read from surviving a failure.
bool ChannelReader::ReadChannel() {
    mChannel.clear();
    const TiXmlElement* root = mDocument->xml.RootElement();
    if (!root) return false;
    const TiXmlElement* element = root->FirstChildElement("channelID");
    if (!element) return false;
    const TiXmlNode* first = element->FirstChild();
    if (first && first->ToText() && first->Value()) mChannel = first->Value();
    return true;
}

LoginBackend::~LoginBackend() = default;
LoginDialog::~LoginDialog() = default;

std::u16string LoginDialog::GetEncryptedPassword() const { return EncryptPassword(passwordText()); }

std::vector<std::u16string> splitAccountList(const std::u16string& text) {
    std::vector<std::u16string> accounts;
    std::size_t start = 0;
    // The <= allows a last round at the end of the text. For "a,,b," the pieces start at 0, 2, 3
    // and 5: "a", an empty one skipped, "b", and an empty one at 5, after which start is 6 and the
    // loop ends.
    while (start <= text.size()) {
        std::size_t comma = text.find(u',', start);
        if (comma == std::u16string::npos) comma = text.size();
        if (comma > start) accounts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return accounts;
}

std::u16string joinAccountList(const std::vector<std::u16string>& accounts) {
    std::u16string text;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (i) text += u',';
        text += accounts[i];
    }
    return text;
}

LoginSession::LoginSession(LoginContext& context, LoginBackend& backend, std::function<void()> postClose)
    : mContext(context), mBackend(backend), mPostClose(std::move(postClose)) {}

std::vector<std::u16string> LoginSession::ReadAccountList() {
    std::u16string text;
    if (!mContext.key.QueryString("username", text)) return {};
    return splitAccountList(text);
}

void LoginSession::WriteAccountList() { mContext.key.SetString("username", joinAccountList(mContext.accounts)); }

int LoginSession::DoLogin(LoginDialog& dialog, const std::u16string& account, const std::u16string& storedPassword) {
    std::u16string user = account;
    std::u16string password;
    if (user.empty()) {
        user = dialog.accountText();
        password = dialog.passwordText();
    } else {
        password = DecryptPassword(storedPassword);
    }

    const std::string address = mBackend.serverAddress();
    // The limit counts the terminator, so 511 bytes is the longest address accepted.
    if (address.size() >= kServerAddressSize) {
        Korrin::logPrint(kTag, "server address of %zu bytes is too long", address.size());
        return -1;
    }
    mBackend.setHostURL(address.c_str());

    // Both results are ignored on purpose of the fallback: without a readable file the channel is
    // "" and the login still goes out.
    ChannelReader channel;
    channel.Load("./channel_config.xml");
    channel.ReadChannel();

    const int state = mBackend.login(toGbk(password), toGbk(user), channel.channel());
    if (state == kLoginSuccess) {
        if (mContext.target) {
            // The window thread reads the target under this lock. It is released before loggedIn
            // is called, so the backend does not run while holding it.
            std::lock_guard<std::mutex> hold(mContext.target->lock);
            mContext.target->account = user;
            mContext.target->encryptedPassword = EncryptPassword(password);
        }
        mBackend.loggedIn(user);
    }
    return state;
}

bool LoginSession::LoginFlow(LoginDialog& dialog) {
    // What was remembered for another world stays there: a host reads the
    // passwords sent to its world. A world is known by its own id, asked
    // before anything else is sent: another world may be served later at an
    // address the player's was.
    const std::string worldId = mBackend.worldId();
    mContext.key.SelectWorld(worldId);
    if (mContext.target) {
        std::lock_guard<std::mutex> hold(mContext.target->lock);
        mContext.target->worldId = worldId;
    }
    // With no world selected the list comes back empty, which skips the saved password and leads
    // straight to the dialog.
    mContext.accounts = ReadAccountList();
    if (!mContext.accounts.empty()) {
        dialog.setAccountText(mContext.accounts.front());
        if (mContext.key.FlagOn("saveuserinfo")) {
            mContext.savedSettingsPresent = true;
            mContext.key.QueryString("password", mContext.savedPassword);
            // A text no encryption made is no saved password: it would only
            // send a garbled one.
            if (!wellFormedCipherText(mContext.savedPassword)) {
                if (!mContext.savedPassword.empty()) Korrin::logPrint(kTag, "the saved password is unreadable");
                mContext.savedPassword.clear();
            } else if (mContext.key.FlagOn("autologin") &&
                       DoLogin(dialog, mContext.accounts.front(), mContext.savedPassword) == kLoginSuccess) {
                // An automatic login returns without writeBack, so the stored flags, accounts and
                // password stay as they were.
                return true;
            }
        }
    }

    // Reached also when the automatic login failed; the dialog then already has the first account.
    const int result = dialog.runModal(*this);
    if (result == 3) {
        if (mPostClose) mPostClose();
        return false;
    }
    if (result != 1) return false;
    writeBack(dialog);
    return true;
}

// Runs after runModal has returned, so the dialog must still answer passwordText once its panel is
// gone. The flags and the account order are taken from the context as the dialog left them.
void LoginSession::writeBack(LoginDialog& dialog) {
    RegistryKey& key = mContext.key;
    key.SetNumber("saveuserinfo", mContext.rememberPassword ? 1 : 0);
    key.SetNumber("autologin", mContext.autoLogin ? 1 : 0);
    WriteAccountList();
    if (mContext.rememberPassword) {
        // The mask keeps the low 32 bits of the time, which is what SetNumber can hold.
        key.SetNumber("key", static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) & 0xFFFFFFFFu));
        key.SetString("password", dialog.GetEncryptedPassword());
    } else {
        key.SetNumber("key", 0);
        key.SetString("password", u"");
    }
}
