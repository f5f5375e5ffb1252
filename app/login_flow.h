// app/login_flow.h
// Logging the player in: the remembered accounts and flags of the settings
// key (those of the world that answers at the configuration's address, known
// by the id it serves, each world its own), the
// automatic login with the remembered password, the login dialog otherwise,
// one login attempt (server address, sales channel, the protocol's
// synchronous login, its login state) and, after a dialog login, writing the
// settings back. Everything outside the flow is reached through three seams:
// RegistryKey (the settings), LoginDialog (the login panel) and LoginBackend
// (the configuration, the protocol and the login state).
// Threads: a login flow runs on its own login thread; LoginTarget is read by
// the window thread under its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/registry_store.h"

// The login state that means success; 2 and 3 are a refused account or
// password, anything else a communication failure.
constexpr int kLoginSuccess = 0;
// What the login dialog shows for a login state ("" for success).
std::u16string LoginResultText(int state);

// The longest game server address (a terminator included) a login accepts.
constexpr std::size_t kServerAddressSize = 512;

// The program's settings key: texts (UTF-16 here, UTF-8 in the store) and
// 32-bit numbers by name. Virtual so that tests can watch the writes.
class RegistryKey {
public:
    RegistryKey();
    explicit RegistryKey(const std::string& dir);
    virtual ~RegistryKey();
    virtual bool SetString(const std::string& name, const std::u16string& text);
    virtual bool QueryString(const std::string& name, std::u16string& text);
    virtual bool SetNumber(const std::string& name, uint32_t value);
    virtual bool QueryNumber(const std::string& name, uint32_t& value);
    // On only when the number reads back as exactly 1.
    bool FlagOn(const std::string& name);
    // From now on the values are those of the world whose id is `worldId`
    // alone: the remembered accounts, password and flags of one world never
    // reach another, whatever address either is served at. No id (no world
    // answered) reads nothing and keeps nothing. False then.
    bool SelectWorld(const std::string& worldId);

private:
    Platform::RegistryStore mRoot;
    Platform::RegistryStore mStore;
    bool mNoWorld = false;
};

// The sales channel of "./channel_config.xml": the text of the root's first
// "channelID" child element; "" for an empty element, another layout or a
// missing file (ReadChannel then false).
class ChannelReader {
public:
    ChannelReader();
    ~ChannelReader();
    bool Load(const std::string& path);
    bool Parse(const std::string& xml);
    bool ReadChannel();
    const std::string& channel() const { return mChannel; }

private:
    struct Document;
    std::unique_ptr<Document> mDocument;
    std::string mChannel;
};

// Where a successful login leaves the account and its encrypted password
// (the game window shows the account in its caption).
struct LoginTarget {
    std::mutex lock;
    std::u16string account;
    std::u16string encryptedPassword;
    // The id of the world logged in to, whose settings the game changes later.
    std::string worldId;
};

struct LoginContext {
    explicit LoginContext(RegistryKey& key) : key(key) {}
    bool autoLogin = false;
    bool rememberPassword = false;
    bool savedSettingsPresent = false;
    std::u16string savedPassword;
    LoginTarget* target = nullptr;
    // Asked before the panel's cancel ends the game (a host whose world
    // others play on may keep it); null: it may.
    std::function<bool()> mayClose;
    RegistryKey& key;
    std::vector<std::u16string> accounts;
};

// What one login attempt needs outside the program.
class LoginBackend {
public:
    virtual ~LoginBackend();
    // The game server address of the configuration.
    virtual std::string serverAddress() = 0;
    virtual void setHostURL(const char* address) = 0;
    // The id the world at the server address serves before any login; ""
    // when no world answered there.
    virtual std::string worldId() = 0;
    // Sends the login on this thread and returns the login state after it.
    virtual int login(const std::string& passwordGbk, const std::string& accountGbk, const std::string& channel) = 0;
    // A login succeeded with this account.
    virtual void loggedIn(const std::u16string& account) = 0;
};

class LoginSession;

// The login panel as the flow drives it. runModal shows it until it ends and
// returns its result: 1 logged in, 3 cancelled, anything else otherwise. The
// panel logs in through session.DoLogin and sets the context's flags.
class LoginDialog {
public:
    virtual ~LoginDialog();
    virtual void setAccountText(const std::u16string& account) = 0;
    virtual std::u16string accountText() const = 0;
    virtual std::u16string passwordText() const = 0;
    virtual int runModal(LoginSession& session) = 0;
    std::u16string GetEncryptedPassword() const;
};


class LoginSession {
public:
    LoginSession(LoginContext& context, LoginBackend& backend, std::function<void()> postClose);

    LoginContext& context() { return mContext; }
    // Reads "username": the pieces between commas, empty ones skipped.
    std::vector<std::u16string> ReadAccountList();
    // "username" = the context's accounts joined by ",".
    void WriteAccountList();
    // One login attempt. An empty account takes account and password from
    // the dialog; otherwise the stored cipher text is the password.
    int DoLogin(LoginDialog& dialog, const std::u16string& account, const std::u16string& storedPassword);
    // The whole flow; true when the player is logged in.
    bool LoginFlow(LoginDialog& dialog);

private:
    void writeBack(LoginDialog& dialog);

    LoginContext& mContext;
    LoginBackend& mBackend;
    std::function<void()> mPostClose;
};

// "a,,b," -> {a, b}; and the join with ",".
std::vector<std::u16string> splitAccountList(const std::u16string& text);
std::u16string joinAccountList(const std::vector<std::u16string>& accounts);
