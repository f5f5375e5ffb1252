// app/login_thread.h
// The login thread's body and the login's real collaborators: the game
// server address of the configuration, the protocol's synchronous login and
// its login state, and the account handed to the library at login (the
// phone-backup import reads it). Also the backup service's settings, read
// from the settings key at start.
// LoginThread runs on a thread of its own; the host's callbacks are called
// from it.
#pragma once

#include <functional>
#include <string>

#include "app/login_flow.h"

class FarmLoginBackend : public LoginBackend {
public:
    std::string serverAddress() override;
    void setHostURL(const char* address) override;
    std::string worldId() override;
    int login(const std::string& passwordGbk, const std::string& accountGbk, const std::string& channel) override;
    void loggedIn(const std::u16string& account) override;
};

// What the login thread needs of the game window.
struct LoginHost {
    LoginTarget* target = nullptr;
    // Any thread: the window closes (the player cancelled the login).
    std::function<void()> postClose;
    // Asked before the panel's cancel ends the game; null: it may.
    std::function<bool()> mayClose;
    // The login succeeded: the window moves to LoggedIn.
    std::function<void()> loggedIn;
    // The login panel; the skinned login panel when not set.
    std::function<std::unique_ptr<LoginDialog>()> makeDialog;
    // The settings key's folder; the configuration folder when empty.
    std::string settingsDir;
};

// One login run: 0 when the player is logged in, -1 otherwise.
int LoginThread(const LoginHost& host, LoginBackend& backend);

// Hands the phone-backup service's host and keys ("dialbook_host",
// "dialbook_key1" to "dialbook_key8") from the settings key to the importer;
// nothing when the host is not set.
void loadBackupServiceSettings(RegistryKey& key);
