/*
 * Shows the login panel and runs the login around it. PanelLoginDialog::runModal puts a
 * CUserLoginDlg on the panel layer; the login button or Return ends that run with kLoginRequested,
 * the calling thread then lets the session log in, and a refusal shows the reason and runs the
 * same panel again. Inside the panel, account and password live as UTF-16 members and as GBK text
 * in the controls; readControls and writeControls carry them across. The account list goes back to
 * the LoginContext after a success. DlgLoginHelp is a small second panel whose button acts as the
 * login's cancel.
 */
#include "app/login_dialog.h"

#include "app/game_dialog_panels.h"
#include "app/ui/message_box.h"
#include "app/ui/panel_layer.h"
#include "client/net/account_page_address.h"
#include "client/net/saved_password_cipher.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"
#include "protocol/account_names.h"
#include "protocol/account_pages.h"

using Skin::SkinRect;

namespace {

constexpr const char* kBackground = "./UI/LoginBk.png";

// Characters without a GBK form become question marks, so the conversion goes on instead of
// failing on them.
std::string toGbk(const std::u16string& text) {
    std::string gbk;
    Platform::utf16ToGbk(text, gbk, Platform::Unmappable::kQuestionMark);
    return gbk;
}

std::u16string toUtf16(const std::string& gbk) {
    std::u16string text;
    Platform::gbkToUtf16(gbk, text, Platform::Unmappable::kQuestionMark);
    return text;
}

}  // namespace

std::string RegisterPageAddress() { return Korrin::configuredAccountPageAddress(Korrin::kRegisterPagePath); }

std::string LostPasswordPageAddress() { return Korrin::configuredAccountPageAddress(Korrin::kLostPasswordPagePath); }

void DlgLoginHelp::OnInitDialog(const std::string& programDir) {
    setupSkin(kWidth, kHeight, programDir);
    drawImageFile(SkinRect(0, 0, kWidth, kHeight), "./UI/HelpBk.png", programDir);
    backBuffer().cutRoundedCorners(kCornerEllipse, kCornerEllipse);
    setCaption("ZorvoFarmeLogin");

    const SkinRect linkRect(20, 24, kWidth - 20, 42);
    // The statics' own background, under the link.
    backBuffer().fill(linkRect, kStaticBackground);
    auto link = std::make_unique<CXHyperLink>(kLinkId, linkRect);
    CXHyperLink* made = static_cast<CXHyperLink*>(addControl(std::move(link)));
    made->setWindowText(Gbk("详细说明"));
    made->SetURL(RegisterPageAddress());
    made->attach();

    auto button = std::make_unique<CBtnBF>(kButtonId, SkinRect(kWidth / 2 - 40, kHeight - 44, kWidth / 2 + 40, kHeight - 16));
    button->SetImages("./UI/button_down.png", "./UI/button.png", "./UI/button_down.png", "", "");
    addControl(std::move(button));
    m_initialised = true;
}

void DlgLoginHelp::onCommand(int id) {
    if (id == kButtonId) m_parent.onCommand(CUserLoginDlg::kSecondId);
}

CUserLoginDlg::CUserLoginDlg(LoginContext& context) : m_context(context) {}

void CUserLoginDlg::OnInitDialog(const SkinRect& area, const std::string& programDir) {
    // The whole view, in place of the hidden game window.
    moveTo(area.left, area.top);
    const int W = area.width(), H = area.height();
    setupSkin(W, H, programDir);
    drawImageFile(SkinRect(0, 0, W, H), kBackground, programDir);

    // The controls sit in a column 300 wide around the centre. In a view of 800 by 600, left is
    // 250, right is 550 and top is 220, and the rows below are offsets from these.
    const int left = W / 2 - 150, right = W / 2 + 150;
    const int top = H / 2 - 80;
    auto label = [&](int id, const SkinRect& r, const char* text) {
        auto l = std::make_unique<SkinLabel>(id, r, Gbk(text));
        return static_cast<SkinLabel*>(addControl(std::move(l)));
    };
    label(kTitleLabelId, SkinRect(left, top - 30, right, top - 10), "Zorvo通行证登录")->setVisible(false);
    label(kAccountLabelId, SkinRect(left, top, right, top + 18), "Zorvo通行证账号");
    m_accountBox = static_cast<ComboBoxEx*>(
        addControl(std::make_unique<ComboBoxEx>(kAccountId, SkinRect(left, top + 20, right, top + 44))));
    label(kPasswordLabelId, SkinRect(left, top + 52, right, top + 70), "Zorvo通行证密码");
    TextEntry::Options secret;
    secret.password = true;
    m_passwordBox = static_cast<SkinEdit*>(
        addControl(std::make_unique<SkinEdit>(kPasswordId, SkinRect(left, top + 72, right, top + 96), secret)));

    m_remember = static_cast<CheckBoxEx*>(
        addControl(std::make_unique<CheckBoxEx>(kRememberId, SkinRect(left, top + 106, left + 120, top + 128))));
    m_autoLogin = static_cast<CheckBoxEx*>(
        addControl(std::make_unique<CheckBoxEx>(kAutoLoginId, SkinRect(left + 150, top + 106, left + 270, top + 128))));
    for (CheckBoxEx* box : {m_remember, m_autoLogin}) {
        box->loadStrip();
        box->setTextColour(kCheckTextColour);
    }
    m_remember->setWindowText(Gbk("记住密码"));
    m_autoLogin->setWindowText(Gbk("自动登录"));

    auto button = [&](int id, const SkinRect& r, const std::string& normal, const std::string& pressed,
                      const char* fallback) {
        auto b = std::make_unique<CBtnBF>(id, r);
        b->SetImages(normal, normal, pressed, "", kBackground);
        // Without its picture the button still says what it does.
        if (!b->normalImage().ok()) b->setCaption(Gbk(fallback));
        return static_cast<CBtnBF*>(addControl(std::move(b)));
    };
    m_login = button(kLoginId, SkinRect(left, top + 140, left + 140, top + 176), "./UI/BtnLogin.png",
                     "./UI/BtnLogin_down.png", "登录");
    m_second = button(kSecondId, SkinRect(right - 140, top + 140, right, top + 176), "./UI/BtnShowHelp.png",
                      "./UI/BtnShowHelp_Down.png", "取消");
    button(kHiddenCancelId, SkinRect(0, 0, 1, 1), "", "", "")->setVisible(false);

    auto link = [&](int id, const SkinRect& r, const char* text, const std::string& address) {
        auto l = std::make_unique<CXHyperLink>(id, r);
        CXHyperLink* made = static_cast<CXHyperLink*>(addControl(std::move(l)));
        made->setWindowText(Gbk(text));
        made->SetURL(address);
        made->attach();
        // One colour for all three states, as the dialog draws its links: blue.
        made->SetLinkColor(0xFF0000u);
        made->SetVisitedColor(0xFF0000u);
        made->SetHoverColor(0xFF0000u);
        return made;
    };
    m_register = link(kRegisterLinkId, SkinRect(right + 10, top + 24, right + 90, top + 40), "注册",
                      RegisterPageAddress());
    m_lostPassword = link(kLostPasswordLinkId, SkinRect(right + 10, top + 76, right + 90, top + 92), "找回密码",
                          LostPasswordPageAddress());

    for (const std::u16string& account : m_context.accounts) m_accountBox->AddString(toGbk(account));
    m_help.OnInitDialog(programDir);
    m_help.moveTo(area.left + (W - DlgLoginHelp::kWidth) / 2, area.top + (H - DlgLoginHelp::kHeight) / 2);
    m_accountBox->setTooltipText(Gbk("请使用Zorvo通行证登录！"));
    m_accountBox->setOnEditChange([this] { accountChanged(); });
    // A saved password is decrypted, and its box ticked, only when settings were saved. It is
    // written out by writeControls below, together with the account text that runModal set before
    // the panel opened.
    if (m_context.savedSettingsPresent) {
        m_remember->SetCheck(1);
        m_password = DecryptPassword(m_context.savedPassword);
    }
    writeControls();
    setFocus(m_accountBox);
    Korrin::logPrint("CUserLoginDlg", "login panel shown");
}

void CUserLoginDlg::readControls() {
    m_account = toUtf16(m_accountBox->windowText());
    m_password = toUtf16(m_passwordBox->text());
}

void CUserLoginDlg::writeControls() {
    m_accountBox->SetText(toGbk(m_account));
    m_passwordBox->setText(toGbk(m_password));
}

// Runs on an edit or a pick from the list. The password in the box belonged to the previous
// account, so it is emptied together with its member, and remembering has to be ticked again for
// the new one.
void CUserLoginDlg::accountChanged() {
    readControls();
    m_password.clear();
    m_remember->SetCheck(0);
    // The box is not under the pointer while the player types.
    m_remember->onMouseLeave();
    m_passwordBox->setText(std::string());
}

void CUserLoginDlg::onCaptionCommand(int code) {
    if (code == kCaptionClose) OnCancel();
    else if (code == kCaptionMinimise && m_minimise) m_minimise();
}

// An empty account keeps the panel open with a notice; an empty password goes through to the
// session. endDialog does not log in itself, it hands control back to PanelLoginDialog::runModal.
void CUserLoginDlg::OnLogin() {
    readControls();
    if (m_account.empty()) {
        ExMessageBox(u"提示", u"请输入用户帐号");
        return;
    }
    endDialog(kLoginRequested);
}

// Call this after the panel has left the screen, since it reads and changes controls from the
// thread that ran the login. The flags are taken from the boxes as they stand now, because
// accountChanged clears the remember box without touching the context.
void CUserLoginDlg::loginSucceeded() {
    m_context.autoLogin = m_autoLogin->GetCheck();
    m_context.rememberPassword = m_remember->GetCheck();
    m_result = 1;
    RememberAccount();
}

void CUserLoginDlg::RememberAccount() {
    readControls();
    const std::string account = toGbk(m_account);
    // Going from the end keeps the remaining indexes right while rows are deleted. With the list
    // A, B, C and a login as B, the old B goes and the new one is put first, giving B, A, C.
    for (int i = m_accountBox->GetCount() - 1; i >= 0; --i)
        if (Korrin::sameAccount(m_accountBox->item(i), account)) m_accountBox->DeleteString(i);
    m_accountBox->InsertString(0, account);
    m_context.accounts.clear();
    for (int i = 0; i < m_accountBox->GetCount(); ++i) m_context.accounts.push_back(toUtf16(m_accountBox->item(i)));
}

void CUserLoginDlg::OnCancel() {
    // An unset mayClose lets the panel close. When it says no, no end code is set and the panel
    // simply stays.
    if (m_context.mayClose && !m_context.mayClose()) {
        Korrin::logPrint("CUserLoginDlg", "the host keeps the game open for the players on the world");
        return;
    }
    m_result = kCancelled;
    endDialog(kCancelled);
}

void CUserLoginDlg::onCommand(int id) {
    switch (id) {
    case kLoginId:
        OnLogin();
        break;
    case kSecondId:
    case kHiddenCancelId:
        OnCancel();
        break;
    case kAccountId:
        // A row picked from the list.
        accountChanged();
        break;
    case kRememberId:
        // A click on either box may move the other: unticking this one unticks automatic login
        // too, and ticking automatic login below ticks this one.
        if (!m_remember->GetCheck()) {
            m_autoLogin->SetCheck(0);
            m_autoLogin->onMouseLeave();
            m_context.rememberPassword = false;
        } else {
            m_context.rememberPassword = true;
        }
        break;
    case kAutoLoginId:
        if (m_autoLogin->GetCheck()) {
            m_remember->SetCheck(1);
            m_remember->onMouseLeave();
            m_context.autoLogin = true;
        } else {
            m_context.autoLogin = false;
        }
        break;
    default:
        break;
    }
}

bool CUserLoginDlg::preTranslateKey(int key) {
    // Only the key code bits are compared, so other bits in the value make no difference. Keys
    // handled here return true.
    switch (key & kKeyCodeMask) {
    case kKeyReturn:
        OnLogin();
        return true;
    case kKeyTab:
        // Tab switches between the two text boxes; from another control it goes to the account.
        setFocus(focus() == m_accountBox ? static_cast<SkinControl*>(m_passwordBox) : m_accountBox);
        return true;
    case kKeyEscape:
        OnCancel();
        return true;
    default:
        return false;
    }
}

// While a run is on, the text comes from the live panel, which is how DoLogin can see what was
// typed; otherwise the copy kept from an earlier run is given.
std::u16string PanelLoginDialog::accountText() const { return mPanel ? mPanel->accountText() : mAccount; }

std::u16string PanelLoginDialog::passwordText() const { return mPanel ? mPanel->passwordText() : mLastPassword; }

// Returns 1 after a login and 3 after a cancel; other end codes pass through unchanged. The panel
// is a local, so mPanel must be null again before each return.
int PanelLoginDialog::runModal(LoginSession& session) {
    CUserLoginDlg panel(session.context());
    panel.setAccountText(mAccount);
    panel.setMinimise(mMinimise);
    mPanel = &panel;
    PanelLayer& layer = PanelLayer::instance();
    // Between its runs the panel stays drawn, inert, under the login's box.
    const PanelLayer::AfterEnd keep = PanelLayer::AfterEnd::kKeepShown;
    // Only this first run passes an init function. The repeats after a refusal pass an empty one,
    // so the controls are not built again and keep what was typed.
    int result = layer.runModal(
        panel, [&panel](const SkinRect& area, const std::string& dir) { panel.OnInitDialog(area, dir); }, keep);
    while (result == CUserLoginDlg::kLoginRequested) {
        // The panel takes no input now: this thread may read it.
        const int state = session.DoLogin(*this, std::u16string(), std::u16string());
        if (state == kLoginSuccess) {
            // Off the screen before this thread changes it.
            layer.dismiss(panel);
            panel.loginSucceeded();
            mAccount = panel.accountText();
            mLastPassword = panel.passwordText();
            mPanel = nullptr;
            return 1;
        }
        ExMessageBox(u"提示", LoginResultText(state));
        result = layer.runModal(panel, PanelLayer::InitFn(), keep);
    }
    layer.dismiss(panel);
    // After a cancel only the account is kept; mLastPassword stays as the last success left it.
    mAccount = panel.accountText();
    mPanel = nullptr;
    return result == CUserLoginDlg::kCancelled ? 3 : result;
}
