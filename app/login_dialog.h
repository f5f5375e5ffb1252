// app/login_dialog.h
// The login panel: CUserLoginDlg fills the game view while the window logs
// in ("./UI/LoginBk.png"), and the window's frame is the login's while it
// is open (the program icon, the title, minimise and close, whose commands
// reach the panel). The player types or picks an account (an
// editable box with the remembered accounts and a tooltip), types the
// password, sets the remember-password and automatic-login boxes, and logs
// in with the login button or Enter; Tab moves between the two fields; two
// links open the account service's registration and lost-password pages.
// Close, Escape, the second button and the hidden cancel end the program.
// The checks of a login (an empty account) run on the window thread; the
// login itself is sent by the login thread (PanelLoginDialog), while the
// panel stays drawn, inert, and under the box with the result text when it
// failed, after which it takes input again.
// Threads: the panel on the window thread; PanelLoginDialog::runModal on
// the login thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/login_flow.h"
#include "app/ui/caption_buttons.h"
#include "app/ui/check_box_ex.h"
#include "app/ui/hyper_link.h"
#include "app/ui/skin_button.h"
#include "app/ui/skin_edit.h"
#include "app/ui/skin_label.h"
#include "app/ui/skin_panel.h"

// The account service's pages of both links, on the world the game's
// configuration names.
std::string RegisterPageAddress();
std::string LostPasswordPageAddress();

// The login panel's help panel: a small rounded panel with its own picture, a
// link to the registration page and a button that cancels the login as the
// login panel's second button does. The login panel makes it hidden; nothing
// shows it.
class DlgLoginHelp : public SkinPanel {
public:
    static constexpr int kWidth = 238;
    static constexpr int kHeight = 319;
    static constexpr int kCornerEllipse = 15;
    static constexpr int kButtonId = 1006;
    static constexpr int kLinkId = 1019;
    static constexpr uint32_t kStaticBackground = 0xFFC5CCC9u;  // RGB(197, 204, 201)

    // `parent` hears the button's command.
    explicit DlgLoginHelp(SkinPanel& parent) : m_parent(parent) {}
    void OnInitDialog(const std::string& programDir);
    bool initialised() const { return m_initialised; }
    void onCommand(int id) override;

private:
    SkinPanel& m_parent;
    bool m_initialised = false;
};

class CUserLoginDlg : public SkinPanel {
public:
    static constexpr int kAccountId = 29808;
    static constexpr int kPasswordId = 29809;
    static constexpr int kLoginId = 29811;
    static constexpr int kSecondId = 29812;
    static constexpr int kAutoLoginId = 29814;
    static constexpr int kRememberId = 29824;
    static constexpr int kHiddenCancelId = 2;
    static constexpr int kAccountLabelId = 29821;
    static constexpr int kPasswordLabelId = 29822;
    static constexpr int kTitleLabelId = 29823;
    static constexpr int kRegisterLinkId = 1001;
    static constexpr int kLostPasswordLinkId = 1002;
    // The panel ends with this when OK's checks passed: the login thread logs in.
    static constexpr int kLoginRequested = 100;
    static constexpr int kCancelled = 3;
    static constexpr uint32_t kCheckTextColour = 0x4F4F4Fu;  // RGB(79, 79, 79)

    explicit CUserLoginDlg(LoginContext& context);

    // The account the flow shows first (the most recent).
    void setAccountText(const std::u16string& account) { m_account = account; }
    std::u16string accountText() const { return m_account; }
    std::u16string passwordText() const { return m_password; }
    int result() const { return m_result; }
    // The frame's minimise button; nothing when not set.
    void setMinimise(std::function<void()> minimise) { m_minimise = std::move(minimise); }

    // Fills the view: background and controls; the context's accounts
    // in the list, the remembered password when settings were saved.
    void OnInitDialog(const Skin::SkinRect& area, const std::string& programDir);
    // Login pressed or Enter: the checks; an empty account is refused.
    void OnLogin();
    // After the login thread's successful login: the flags from the boxes,
    // the account first in the list, result 1.
    void loginSucceeded();
    void RememberAccount();
    void OnCancel();

    void onCommand(int id) override;
    bool ownsWindowCaption() const override { return true; }
    // The frame's minimise and close.
    void onCaptionCommand(int code) override;

    ComboBoxEx* accountBox() const { return m_accountBox; }
    SkinEdit* passwordBox() const { return m_passwordBox; }
    CheckBoxEx* rememberBox() const { return m_remember; }
    CheckBoxEx* autoLoginBox() const { return m_autoLogin; }
    CBtnBF* loginButton() const { return m_login; }
    CBtnBF* secondButton() const { return m_second; }
    CXHyperLink* registerLink() const { return m_register; }
    CXHyperLink* lostPasswordLink() const { return m_lostPassword; }
    DlgLoginHelp& helpPanel() { return m_help; }

protected:
    bool preTranslateKey(int key) override;

private:
    // Controls into the fields, and back.
    void readControls();
    void writeControls();
    void accountChanged();

    LoginContext& m_context;
    std::u16string m_account;
    std::u16string m_password;
    int m_result = 0;
    ComboBoxEx* m_accountBox = nullptr;
    SkinEdit* m_passwordBox = nullptr;
    CheckBoxEx* m_remember = nullptr;
    CheckBoxEx* m_autoLogin = nullptr;
    CBtnBF* m_login = nullptr;
    CBtnBF* m_second = nullptr;
    CXHyperLink* m_register = nullptr;
    CXHyperLink* m_lostPassword = nullptr;
    DlgLoginHelp m_help{*this};
    std::function<void()> m_minimise;
};

// The login panel as the login flow drives it, on the login thread.
class PanelLoginDialog : public LoginDialog {
public:
    explicit PanelLoginDialog(std::function<void()> minimise = nullptr) : mMinimise(std::move(minimise)) {}
    void setAccountText(const std::u16string& account) override { mAccount = account; }
    std::u16string accountText() const override;
    std::u16string passwordText() const override;
    int runModal(LoginSession& session) override;

private:
    std::function<void()> mMinimise;
    std::u16string mAccount;
    // The password of the last login, read by the flow once the panel is gone.
    std::u16string mLastPassword;
    CUserLoginDlg* mPanel = nullptr;
};
