/*
 * Builds the game's small skinned dialogs, runs them modally and passes what was typed to the game
 * or its protocol. A run function creates the panel on its stack, runFirst lets the panel layer
 * lay it out through OnInitDialog, and after an OK result the text is taken from the panel and
 * sent through GameDialogPort. SmallGameDialog supplies the OK and Cancel buttons, key handling
 * and the rule that OK ends the panel only when check passes; the friend search panel does this by
 * itself. Text inside the panels is GBK, while source literals and the text sent to the protocol
 * are UTF-8, so conversions sit at those borders.
 */
#include "app/game_dialog_panels.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "app/program_utils.h"
#include "app/ui/message_box.h"
#include "app/ui/panel_layer.h"
#include "app/ui/skin_text.h"
#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "engine/core/log.h"
#include "engine/core/xml_parse.h"
#include "engine/core/thread_synchronizer.h"
#include "platform/text/gbk_text.h"
#include "protocol/statuses.h"

using Skin::SkinRect;

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr const char* kButtonNormal = "./UI/button_down.png";
constexpr const char* kButtonHover = "./UI/button.png";
constexpr const char* kButtonPressed = "./UI/button_down.png";

// Centres a box in the area: in an area from 0 to 800, a width of 333 gives left 233 and right
// 566. A box larger than the area gets a start before the area's edge, not a smaller size.
SkinRect centred(const SkinRect& area, int width, int height) {
    const int left = area.left + (area.width() - width) / 2;
    const int top = area.top + (area.height() - height) / 2;
    return SkinRect(left, top, left + width, top + height);
}

}  // namespace

GameDialogPort::~GameDialogPort() = default;

// For the literals in this source, which are UTF-8, while captions, bands and message boxes take
// GBK.
std::string Gbk(const char* utf8) { return Platform::utf8AsGbk(utf8); }

// Refuses rather than substitutes: text that does not convert comes back empty, not in part.
std::string GbkToUtf8(const std::string& gbk) {
    std::string utf8;
    if (!Platform::gbkToUtf8Text(gbk, utf8, Platform::Unmappable::kRefuse)) return std::string();
    return utf8;
}

// ---- the game's port ----

int FarmGameDialogPort::inputCtrlId() {
    // Number entry runs on a thread of its own while the farm frame uses the same input object, so
    // each access here holds the engine lock.
    Korrin::EngineLockGuard hold;
    return G_WinUserInput::getInstance()->GetInputCtrlID();
}

int FarmGameDialogPort::inputCtrlValue() {
    Korrin::EngineLockGuard hold;
    return G_WinUserInput::getInstance()->GetInputCtrlValue();
}

void FarmGameDialogPort::procEnterNum(int n) {
    Korrin::EngineLockGuard hold;
    G_WinUserInput::getInstance()->ProcEnterNum(n);
}

// Returns UTF-8, which the caller turns into GBK for the message box. Taken gives an empty text;
// only Refused goes on past the switch, where the status picks the wording.
std::string FeedbackNotTakenText(const Korrin::FeedbackOutcome& outcome) {
    using Korrin::FeedbackOutcome;
    const std::string head = "反馈没有送出：";
    switch (outcome.kind) {
    case FeedbackOutcome::Taken:
        return std::string();
    case FeedbackOutcome::NotSent:
        return head + "游戏还没连上世界，请稍后再试。";
    case FeedbackOutcome::NotReached:
        return head + "无法连接到世界，请稍后再试。";
    case FeedbackOutcome::Refused:
        break;
    }
    // The server's own words come first. If that status arrives with an empty text, the checks
    // below choose a wording instead.
    if (outcome.status == kStatusServerText && !outcome.serverText.empty()) return head + outcome.serverText;
    if (outcome.status == kStatusServerBusy || outcome.status == kStatusServerOverloaded)
        return head + "世界正忙，请稍后再试。";
    // A refusal with status 0 is worded as an answer that could not be understood; other statuses
    // left over are shown by their number.
    if (outcome.status == 0) return head + "世界的回答读不懂，请稍后再试。";
    return head + "世界没有收下（代码 " + std::to_string(outcome.status) + "）。";
}

bool FarmGameDialogPort::feedback(const std::string& content, const std::string& contact, std::string& whyNot) {
    Korrin::FeedbackOutcome outcome;
    const bool taken = Korrin::GFarmProtocol::getInstance()->feedback(content, contact, &outcome);
    whyNot = taken ? std::string() : Gbk(FeedbackNotTakenText(outcome).c_str());
    return taken;
}

void FarmGameDialogPort::leaveMessageIds(uint64_t& target, uint64_t& reply) {
    // Both ids are read under one lock, so no other holder of the lock can change one of them
    // between the two reads.
    Korrin::EngineLockGuard hold;
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    target = pool->getLeaveMsgTargetID();
    reply = pool->getLeaveMsgReplyID();
}

bool FarmGameDialogPort::sendMsg(uint64_t target, const std::string& titleGbk, const std::string& text,
                                 uint64_t reply) {
    return Korrin::GFarmProtocol::getInstance()->sendMsg(target, titleGbk.c_str(), text.c_str(), reply, true);
}

bool FarmGameDialogPort::modifyNickName(const std::string& name) {
    return Korrin::GFarmProtocol::getInstance()->modifyNickName(name.c_str(), true);
}

void FarmGameDialogPort::saveBuyPwd(const std::string& password) {
    Korrin::GFarmProtocol::getInstance()->saveBuyPwd(password);
}

// ---- common ----

SmallGameDialog::SmallGameDialog(int width, int height, int okId, const std::string& okCaption)
    : mWidth(width), mHeight(height), mOkId(okId), mOkCaption(okCaption) {}

void SmallGameDialog::OnInitDialog(const SkinRect& area, const std::string& programDir) {
    // The place is worked out from the fixed panel size, and init runs before the buttons are
    // made, so a panel's own controls are added ahead of OK and Cancel.
    const SkinRect place = centred(area, mWidth, mHeight);
    moveTo(place.left, place.top);
    setupSkin(mWidth, mHeight, programDir);
    init();
    // OK and Cancel side by side near the bottom.
    const int top = mHeight - kButtonHeight - 20;
    // The buttons are centred on the one-third and two-thirds points. For a 333 by 202 panel gap
    // is 111, so OK spans 74 to 149, Cancel 185 to 260, and both start at 159 from the top.
    const int gap = mWidth / 3;
    auto ok = std::make_unique<CBtnBF>(mOkId, SkinRect(gap - kButtonWidth / 2, top, gap - kButtonWidth / 2 + kButtonWidth,
                                                       top + kButtonHeight));
    auto cancel = std::make_unique<CBtnBF>(
        IDCANCEL, SkinRect(2 * gap - kButtonWidth / 2, top, 2 * gap - kButtonWidth / 2 + kButtonWidth, top + kButtonHeight));
    ok->SetImages(kButtonNormal, kButtonHover, kButtonPressed, "", "");
    cancel->SetImages(kButtonNormal, kButtonHover, kButtonPressed, "", "");
    ok->setCaption(mOkCaption);
    cancel->setCaption(Gbk("取消"));
    // addControl takes ownership. The raw pointers are kept for later use, such as comparing the
    // focus with mCancel in preTranslateKey, and must not be deleted here.
    mOk = static_cast<CBtnBF*>(addControl(std::move(ok)));
    mCancel = static_cast<CBtnBF*>(addControl(std::move(cancel)));
}

// A failed check leaves the panel open with its text, since endDialog is not reached. Ids other
// than these two are ignored, so a panel with more controls handles them in its own override
// first, as DlgLiuyan does.
void SmallGameDialog::onCommand(int id) {
    if (id == mOkId) {
        if (check()) endDialog(IDOK);
    } else if (id == IDCANCEL) {
        endDialog(IDCANCEL);
    }
}

// Enter goes through onCommand, so it meets the same check as a click on OK. Escape ends the panel
// directly and skips the check.
bool SmallGameDialog::preTranslateKey(int key) {
    if (key == kKeyReturn) {
        // Enter on Cancel cancels; anywhere else it is OK.
        onCommand(focus() == mCancel ? IDCANCEL : mOkId);
        return true;
    }
    if (key == kKeyEscape) {
        endDialog(IDCANCEL);
        return true;
    }
    return false;
}

void SmallGameDialog::paintContent(Skin::DialogBackBuffer& canvas) {
    // Bands are plain text strips over the full panel width, given only by top and bottom; they
    // are painted here and are not controls.
    for (const Band& b : mBands) Skin::DrawSkinText(canvas, b.text, SkinRect(0, b.top, width(), b.bottom));
}

// The panel owns the new edit; the returned pointer is valid only as long as the panel keeps the
// control.
SkinEdit* SmallGameDialog::addEdit(int id, const SkinRect& rect, const TextEntry::Options& options) {
    return static_cast<SkinEdit*>(addControl(std::make_unique<SkinEdit>(id, rect, options)));
}

SkinLabel* SmallGameDialog::addLabel(int id, const SkinRect& rect, const std::string& gbk) {
    return static_cast<SkinLabel*>(addControl(std::make_unique<SkinLabel>(id, rect, gbk)));
}

void SmallGameDialog::refuse(const char* utf8) { ExMessageBox(Gbk("提示"), Gbk(utf8)); }

// ---- number entry ----

CDlgEnterNum::CDlgEnterNum(GameDialogPort& port) : SmallGameDialog(333, 202, kOkId, Gbk("确定")), m_port(port) {}

// Reads the leading digits and stops at the first other character: "12a" gives 12, while an empty
// text, "a1" and "-5" give 0, which check refuses.
long long CDlgEnterNum::parseNumber(const std::string& text) {
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // A long digit string is simply too large, never an overflow.
        n = n > (LLONG_MAX - 9) / 10 ? LLONG_MAX : n * 10 + (c - '0');
    }
    return n;
}

void CDlgEnterNum::init() {
    // Read once and kept, so check judges the number by the control that was active when the panel
    // opened.
    m_ctrlId = m_port.inputCtrlId();
    // Lowered before the range text is built, so the player sees 1 ~ 99 and check enforces the
    // same limit.
    if (m_ctrlId == 69 && m_limit == 100) m_limit = 99;
    addBand(Gbk("请输入数字"), 10, 25);
    char range[32];
    std::snprintf(range, sizeof range, " 1 ~ %d", m_limit);
    addBand(range, 85, 110);
    // The label ends where the field starts and reaches left as far as its
    // text needs in the font it is drawn with, so it is never cut short.
    const std::string label = Gbk("请输入数字：");
    constexpr int kFieldLeft = 130;
    // A measured width of 80 gives the minimum of 90 and a left edge of 40; 100 gives 104 and 26;
    // 200 would give -74 and is held at 8.
    const int labelWidth = std::max(90, Skin::SkinFont::select(12).measure(label) + 4);
    addLabel(0, SkinRect(std::max(8, kFieldLeft - labelWidth), 50, kFieldLeft, 72), label);
    TextEntry::Options digits;
    digits.digitsOnly = true;
    m_edit = addEdit(kEditId, SkinRect(kFieldLeft, 50, 290, 72), digits);
    const int value = m_port.inputCtrlValue();
    // No pending request has no value to offer.
    if (value >= 0) m_edit->setText(std::to_string(value));
    // With the offered value selected, the first digit typed replaces it instead of being added to
    // it.
    m_edit->entry().selectAll();
    setFocus(m_edit);
}

bool CDlgEnterNum::check() {
    const long long n = parseNumber(m_edit->text());
    // Compared as long long, before any narrowing, so a huge entry is refused instead of wrapping
    // into range. The lower bound also catches an empty field, which parses as 0.
    if (n > m_limit || n <= 0) {
        refuse("输入超出限制范围！");
        return false;
    }
    // Limits above 100 take steps of 50: with a limit of 1050, 100 passes and 75 is refused. The
    // one control id named here is exempt from the step but not from the limit.
    if (m_limit > 100 && n % 50 != 0 && m_ctrlId != G_WinUserInput::kFiveStepSpinViewID) {
        refuse("请输入50的整数倍");
        return false;
    }
    // The cast loses nothing, because n is between 1 and m_limit here.
    m_number = static_cast<int>(n);
    return true;
}

// ---- feedback ----

DlgFeedBack::DlgFeedBack() : SmallGameDialog(400, 300, kOkId, Gbk("确定")) { setCaption("ZorvoFarme"); }

void DlgFeedBack::init() {
    addBand(Gbk("反馈信息"), 10, 25);
    addLabel(0, SkinRect(20, 32, 300, 50), Gbk("请输入反馈信息"));
    TextEntry::Options lines;
    lines.multiLine = true;
    m_content = addEdit(kContentId, SkinRect(20, 52, 380, 180), lines);
    addLabel(0, SkinRect(20, 186, 300, 204), Gbk("联系方式（可不填）"));
    m_contact = addEdit(kContactId, SkinRect(20, 206, 380, 228), TextEntry::Options());
    setFocus(m_content);
}

bool DlgFeedBack::check() {
    if (m_content->text().empty()) {
        refuse("请先输入反馈内容");
        return false;
    }
    // Counted in characters, not bytes: a Chinese character takes two bytes in GBK, so the size of
    // the string would use up the limit twice as fast.
    if (m_content->entry().charCount() > kMaxContent) {
        refuse("内容过长，请保持在2000字以内。");
        return false;
    }
    // Only the length is checked, because the contact field may stay empty.
    if (m_contact->entry().charCount() > kMaxContact) {
        refuse("联系方式过长，请保持在200字以内。");
        return false;
    }
    return true;
}

// ---- leave a message ----

std::vector<std::string> ParseSuggestions(const std::string& xml) {
    // Collects the text of each child of the root element as GBK, in file order. A document that
    // cannot be parsed or has no root gives an empty list.
    std::vector<std::string> out;
    // Texts are the system's code page unless the file says UTF-8 (a byte
    // order mark or its declaration); the parser keeps the bytes as they are.
    const bool bom = xml.compare(0, 3, "\xEF\xBB\xBF") == 0;
    TiXmlDocument doc;
    // The byte order mark is cut off before parsing; its presence is remembered in bom for the
    // conversion below.
    const std::size_t skip = bom ? 3 : 0;
    if (!Korrin::parseXml(doc, xml.data() + skip, xml.size() - skip, TIXML_ENCODING_LEGACY)) {
        Korrin::logPrint("DlgLiuyan", "suggestions not read: %s", doc.ErrorDesc());
        return out;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root) return out;
    // The declaration counts only as the document's first node; without one the encoding is empty
    // and the bytes are kept unless there was a byte order mark.
    const TiXmlDeclaration* declaration = doc.FirstChild() ? doc.FirstChild()->ToDeclaration() : nullptr;
    std::string encoding = declaration && declaration->Encoding() ? declaration->Encoding() : "";
    // Upper case makes "utf-8" match too. The cast to unsigned char is needed because toupper is
    // undefined for negative values other than EOF.
    for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool utf8 = bom || encoding == "UTF-8" || encoding == "UTF8";
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const TiXmlNode* first = e->FirstChild();
        // Skips an element that is empty or starts with something other than text: from
        // <a>Hi</a><b/><c>Yo</c> the list gets Hi and Yo.
        if (!first || !first->ToText() || !first->Value()) continue;
        std::string text = first->Value();
        if (utf8) {
            std::string gbk;
            // A character GBK lacks becomes a question mark, so the suggestion is still offered.
            Platform::utf8ToGbkText(text, gbk, Platform::Unmappable::kQuestionMark);
            text = gbk;
        }
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> ReadSuggestions(const std::string& path) {
    // Binary mode hands over the bytes unchanged. A file that cannot be opened gives an empty
    // list, and the message panel then offers only its prompt entry.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    // Text stops at a NUL for the parser; such a file is no good file.
    if (bytes.find('\0') != std::string::npos) return {};
    return ParseSuggestions(bytes);
}

DlgLiuyan::DlgLiuyan() : SmallGameDialog(400, 300, kOkId, Gbk("确定")) { setCaption("ZorvoFarmeLogin"); }

void DlgLiuyan::init() {
    addBand(Gbk("留言"), 10, 25);
    SkinLabel* label = addLabel(0, SkinRect(20, 32, 300, 50), Gbk("请输入留言"));
    label->setBackground(kBackground);
    TextEntry::Options lines;
    lines.multiLine = true;
    m_edit = addEdit(kEditId, SkinRect(20, 82, 380, 206), lines);
    // The callback writes to m_counter, which is created just below, so nothing may change the
    // edit's text before that.
    m_edit->setOnChange([this] { textChanged(); });
    m_counter = addLabel(kCounterId, SkinRect(20, 212, 380, 230), "");
    m_counter->setBackground(kBackground);
    m_counter->setTextColour(0xFFFF0000u);
    // The list lies over the edit when it drops.
    m_list = static_cast<ComboBoxEx*>(addControl(std::make_unique<ComboBoxEx>(kListId, SkinRect(20, 54, 380, 76))));
    m_list->setEditable(false);
    // Entry 0 is a prompt, not a suggestion; onCommand ignores it, so the file's texts start at
    // index 1.
    m_list->AddString(Gbk("---点击选择常用留言---"));
    for (const std::string& s : ReadSuggestions(kSuggestionsPath)) m_list->AddString(s);
    m_list->SetCurSel(0);
    setFocus(m_edit);
}

// Runs on each change of the edit and keeps the length for check. Typing past the limit is
// allowed: three characters too many show as -3, and only OK refuses them.
void DlgLiuyan::textChanged() {
    m_length = m_edit->entry().charCount();
    char text[96];
    // The prompt takes 24 bytes in GBK and an int at most 11 characters, so the text fits in 96.
    // The temporary string lives until the call has returned.
    std::snprintf(text, sizeof text, "%s%d", Gbk("您还可以输入的字符数为：").c_str(), kMaxLength - m_length);
    m_counter->setWindowText(text);
}

void DlgLiuyan::onCommand(int id) {
    if (id == kListId) {
        const int sel = m_list->GetCurSel();
        if (sel > 0) {
            // The suggestion is added after the text already typed, so several can be joined.
            m_edit->setText(m_edit->text() + m_list->item(sel));
            // Called directly, so the length and the counter are right whether or not setText
            // reports a change.
            textChanged();
        }
        return;
    }
    SmallGameDialog::onCommand(id);
}

bool DlgLiuyan::check() {
    if (m_edit->text().empty()) {
        refuse("请输入留言内容!");
        return false;
    }
    // Uses the length textChanged stored last, so every change of the text has to go through it.
    if (m_length > kMaxLength) {
        refuse("输入超出限制范围！");
        return false;
    }
    return true;
}

// ---- nickname ----

CDLGNickNameMDF::CDLGNickNameMDF() : SmallGameDialog(333, 202, kOkId, Gbk("确定修改")) {}

void CDLGNickNameMDF::init() {
    addBand(Gbk("修改昵称"), 10, 25);
    addBand(Gbk("建议把真实姓名设置为昵称好让你的朋友能够找到你"), 110, 145);
    addLabel(0, SkinRect(30, 60, 120, 82), Gbk("请输入昵称"));
    m_edit = addEdit(kEditId, SkinRect(120, 60, 300, 82), TextEntry::Options());
    setFocus(m_edit);
}

bool CDLGNickNameMDF::check() {
    if (m_edit->text().empty()) {
        refuse("请输入昵称");
        return false;
    }
    // Characters again, not GBK bytes, so Chinese and Latin names have the same limit.
    if (m_edit->entry().charCount() > kMaxLength) {
        refuse("昵称起的长度过长，请保持在8个字以内。");
        return false;
    }
    return true;
}

// ---- payment password ----

CDlgEnterPalPwd::CDlgEnterPalPwd() : SmallGameDialog(333, 202, kOkId, Gbk("确定")) {}

void CDlgEnterPalPwd::init() {
    addBand(Gbk("支付密码输入"), 10, 25);
    addLabel(0, SkinRect(20, 60, 150, 82), Gbk("请输入支付密码："));
    TextEntry::Options secret;
    secret.password = true;
    m_edit = addEdit(kEditId, SkinRect(150, 60, 310, 82), secret);
    setFocus(m_edit);
}

// ---- friend search ----

CFriendFindingDlg::CFriendFindingDlg() = default;

// Does its own layout instead of using SmallGameDialog: the back buffer is made here, and the
// controls sit at fixed places that must fit the panel picture.
void CFriendFindingDlg::OnInitDialog(const SkinRect& area, const std::string& programDir) {
    const SkinRect place = centred(area, kWidth, kHeight);
    moveTo(place.left, place.top);
    // The panel picture without rounded corners.
    backBuffer().create(kWidth, kHeight);
    drawImageFile(SkinRect(0, 0, kWidth, kHeight), programDir + "/UI/panel.png", "");
    TextEntry::Options key;
    // The length is limited in the field itself, so OK needs no length check.
    key.maxChars = kMaxKey;
    m_edit = static_cast<SkinEdit*>(addControl(std::make_unique<SkinEdit>(kEditId, SkinRect(20, 44, 371, 67), key)));
    m_edit->setText(m_key);
    auto ok = std::make_unique<CBtnBF>(kOkId, SkinRect(23, 146, 98, 174));
    auto cancel = std::make_unique<CBtnBF>(kCancelId, SkinRect(293, 145, 368, 174));
    ok->SetImages(programDir + "/UI/button.png", programDir + "/UI/button_down.png", programDir + "/UI/button_down.png",
                  "", "");
    cancel->SetImages(programDir + "/UI/button.png", programDir + "/UI/button_down.png",
                      programDir + "/UI/button_down.png", "", "");
    ok->setCaption(Gbk("确定"));
    cancel->setCaption(Gbk("取消"));
    addControl(std::move(ok));
    addControl(std::move(cancel));
    setFocus(m_edit);
}

void CFriendFindingDlg::paintContent(Skin::DialogBackBuffer& canvas) {
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    // Without a usable font only the hint is left out; the field and the buttons are not affected.
    if (!font.usable()) return;
    font.draw(canvas, kHintX, kHintY, Gbk("输入Zorvo通行证、电子邮箱或好友昵称进行好友搜索。"), kHintColour);
}

void CFriendFindingDlg::onCommand(int id) {
    if (id == kOkId) {
        // Copied out of the edit because runFriendSearch reads the key from the dialog after it
        // has ended.
        m_key = m_edit->text();
        // An empty key: nothing happens.
        if (!m_key.empty()) endDialog(IDOK);
    } else if (id == kCancelId) {
        endDialog(IDCANCEL);
    }
}

bool CFriendFindingDlg::preTranslateKey(int key) {
    if (key == kKeyReturn) {
        // The focused control is known by its id here, and with no focus at all Enter counts as
        // OK.
        onCommand(focus() && focus()->id() == kCancelId ? kCancelId : kOkId);
        return true;
    }
    if (key == kKeyEscape) {
        endDialog(IDCANCEL);
        return true;
    }
    return false;
}

// ---- the runs ----

namespace {

// A template, so one helper serves the SmallGameDialog panels and the friend search, each with its
// own OnInitDialog. The captured reference is good because the caller's dialog outlives the modal
// run.
template <typename Dialog>
int runFirst(Dialog& dialog) {
    return PanelLayer::instance().runModal(
        dialog, [&dialog](const SkinRect& area, const std::string& dir) { dialog.OnInitDialog(area, dir); });
}

// Shows an ended dialog again, as it was left.
int runAgain(SkinPanel& dialog) {
    // No OnInitDialog this time, so the controls are not built twice and keep what was typed.
    dialog.reopen();
    return PanelLayer::instance().runModal(dialog);
}

}  // namespace

// The code is the one FrameDriver hands to startGameDialogThread; a code without a panel here does
// nothing.
void SkinDialogPanels::runGameDialog(int code) {
    switch (code) {
    case OpenFeedback:
        runFeedback();
        break;
    case OpenNickname:
        runNickname();
        break;
    case OpenLeaveMessage:
        runLeaveMessage();
        break;
    default:
        break;
    }
}

void SkinDialogPanels::runFeedback() {
    DlgFeedBack dialog;
    int result = runFirst(dialog);
    // Repeats until the feedback is taken or the player cancels; each round sends the text as it
    // stands then.
    while (result == IDOK) {
        std::string whyNot;
        if (mPort.feedback(GbkToUtf8(dialog.content()->text()), GbkToUtf8(dialog.contact()->text()), whyNot)) {
            ExMessageBox(std::string(), Gbk("反馈成功"));
            return;
        }
        // Not taken: the player is told why, and the dialog stays with the
        // text as typed, to be sent again.
        ExMessageBox(Gbk("提示"), whyNot);
        result = runAgain(dialog);
    }
}

void SkinDialogPanels::runLeaveMessage() {
    DlgLiuyan dialog;
    if (runFirst(dialog) != IDOK) return;
    uint64_t target = 0, reply = 0;
    // Read after the panel has ended, so the message goes to the ids the pool holds at sending
    // time.
    mPort.leaveMessageIds(target, reply);
    if (mPort.sendMsg(target, std::string(), GbkToUtf8(dialog.edit()->text()), reply)) {
        ExMessageBox(std::string(), Gbk("留言成功"));
    }
}

void SkinDialogPanels::runNickname() {
    CDLGNickNameMDF dialog;
    if (runFirst(dialog) != IDOK) return;
    mPort.modifyNickName(GbkToUtf8(dialog.edit()->text()));
}

void SkinDialogPanels::runNumberEntry(int limit) {
    CDlgEnterNum dialog(mPort);
    // Has to come before runFirst, because init uses the limit for the range text and may lower
    // it.
    dialog.SetLimit(limit);
    if (runFirst(dialog) != IDOK) return;
    // Reached only after check has stored a number; Cancel leaves the game's input untouched.
    mPort.procEnterNum(dialog.number());
}

void SkinDialogPanels::runPayPassword() {
    CDlgEnterPalPwd dialog;
    if (runFirst(dialog) != IDOK) return;
    mPort.saveBuyPwd(GbkToUtf8(dialog.edit()->text()));
}

// False on Cancel, with text left alone, and also when the conversion fails. A character that
// cannot be mapped becomes a question mark and does not end the search.
bool SkinDialogPanels::runFriendSearch(std::u16string& text) {
    CFriendFindingDlg dialog;
    if (runFirst(dialog) != IDOK) return false;
    return Platform::gbkToUtf16(dialog.key(), text, Platform::Unmappable::kQuestionMark);
}
