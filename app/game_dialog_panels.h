// app/game_dialog_panels.h
// The small dialogs the game asks for, as skinned panels: number entry
// (CDlgEnterNum), feedback (DlgFeedBack), leave a message (DlgLiuyan),
// nickname (CDLGNickNameMDF), payment password (CDlgEnterPalPwd) and the
// friend search (CFriendFindingDlg). Each checks its input when OK is
// pressed, on the window thread: a refusal shows the message box and keeps
// the panel open with the input as typed. The request itself is sent by the
// thread that asked for the dialog (SkinDialogPanels), which waits on the
// panel while frames go on; a feedback the server did not take says why and
// shows the panel again.
// Also the reader of the leave-message suggestions ("./SuggetsMsg.xml").
// Threads: the panels on the window thread; SkinDialogPanels' runs on the
// thread that asks (a dialog thread; the friend search on the window
// thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/game_dialogs.h"
#include "app/ui/check_box_ex.h"
#include "app/ui/skin_button.h"
#include "app/ui/skin_edit.h"
#include "app/ui/skin_label.h"
#include "app/ui/skin_panel.h"
#include "client/net/request_params.h"

// What the dialogs ask of the game: the pending number request and the
// requests they send (texts UTF-8 unless said otherwise).
class GameDialogPort {
public:
    virtual ~GameDialogPort();
    // The newest pending number request's control id and spin value.
    virtual int inputCtrlId() = 0;
    virtual int inputCtrlValue() = 0;
    virtual void procEnterNum(int n) = 0;
    // Each waits for the server; true when it took the request. A feedback
    // not taken says why in `whyNot` (GBK), for the player.
    virtual bool feedback(const std::string& content, const std::string& contact, std::string& whyNot) = 0;
    // The board's owner and the message answered (0: none), as the
    // leave-message panel stored them.
    virtual void leaveMessageIds(uint64_t& target, uint64_t& reply) = 0;
    virtual bool sendMsg(uint64_t target, const std::string& titleGbk, const std::string& text, uint64_t reply) = 0;
    virtual bool modifyNickName(const std::string& name) = 0;
    virtual void saveBuyPwd(const std::string& password) = 0;
};

// The game's own: the farm input's number queue and the protocol.
class FarmGameDialogPort : public GameDialogPort {
public:
    int inputCtrlId() override;
    int inputCtrlValue() override;
    void procEnterNum(int n) override;
    bool feedback(const std::string& content, const std::string& contact, std::string& whyNot) override;
    void leaveMessageIds(uint64_t& target, uint64_t& reply) override;
    bool sendMsg(uint64_t target, const std::string& titleGbk, const std::string& text, uint64_t reply) override;
    bool modifyNickName(const std::string& name) override;
    void saveBuyPwd(const std::string& password) override;
};

// Why a feedback was not taken, as the player reads it (UTF-8).
std::string FeedbackNotTakenText(const Korrin::FeedbackOutcome& outcome);

// The dialogs' end codes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// A UTF-8 text of the program in GBK (the panels' text).
std::string Gbk(const char* utf8);
// GBK text of a panel as UTF-8 for the wire ("" for text that is not GBK).
std::string GbkToUtf8(const std::string& gbk);

// Common to the small dialogs: the size, the skin, the OK and Cancel
// buttons, Return for OK and the painted title texts.
class SmallGameDialog : public SkinPanel {
public:
    struct Band {
        std::string text;
        int top;
        int bottom;
    };

    // Size, skin, centred in the area; the buttons' pictures; then init().
    void OnInitDialog(const Skin::SkinRect& area, const std::string& programDir);
    void onCommand(int id) override;
    CBtnBF* okButton() const { return mOk; }
    CBtnBF* cancelButton() const { return mCancel; }
    // The painted texts (title and others).
    std::vector<Band> bands() const { return mBands; }

protected:
    SmallGameDialog(int width, int height, int okId, const std::string& okCaption);
    // Controls and texts of the dialog.
    virtual void init() = 0;
    // OK pressed: true ends the dialog with IDOK.
    virtual bool check() = 0;
    void paintContent(Skin::DialogBackBuffer& canvas) override;
    bool preTranslateKey(int key) override;
    void addBand(const std::string& gbk, int top, int bottom) { mBands.push_back({gbk, top, bottom}); }
    SkinEdit* addEdit(int id, const Skin::SkinRect& rect, const TextEntry::Options& options);
    SkinLabel* addLabel(int id, const Skin::SkinRect& rect, const std::string& gbk);
    // A refusal: the notice, the dialog stays.
    static void refuse(const char* utf8);

private:
    int mWidth;
    int mHeight;
    int mOkId;
    std::string mOkCaption;
    CBtnBF* mOk = nullptr;
    CBtnBF* mCancel = nullptr;
    std::vector<Band> mBands;
};

// Number entry: a count between 1 and the limit; above 100, multiples of
// 50 only, except for control 5005.
class CDlgEnterNum : public SmallGameDialog {
public:
    static constexpr int kEditId = 1016;
    static constexpr int kOkId = 1017;

    explicit CDlgEnterNum(GameDialogPort& port);
    void SetLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }
    // The accepted number (after IDOK).
    int number() const { return m_number; }
    SkinEdit* edit() const { return m_edit; }
    // Leading decimal digits, saturated (no digits: 0).
    static long long parseNumber(const std::string& text);

protected:
    void init() override;
    bool check() override;

private:
    GameDialogPort& m_port;
    int m_limit = 100;
    int m_ctrlId = 0;
    int m_number = 0;
    SkinEdit* m_edit = nullptr;
};

class DlgFeedBack : public SmallGameDialog {
public:
    static constexpr int kContentId = 1011;
    static constexpr int kContactId = 1012;
    static constexpr int kOkId = 1010;
    static constexpr int kMaxContent = 2048;
    static constexpr int kMaxContact = 200;

    DlgFeedBack();
    SkinEdit* content() const { return m_content; }
    SkinEdit* contact() const { return m_contact; }

protected:
    void init() override;
    bool check() override;

private:
    SkinEdit* m_content = nullptr;
    SkinEdit* m_contact = nullptr;
};

// The suggestions of "./SuggetsMsg.xml" (GBK texts): the root's child
// elements whose first child is text, in document order. A file that is
// missing or not well-formed gives none.
std::vector<std::string> ReadSuggestions(const std::string& path);
std::vector<std::string> ParseSuggestions(const std::string& xml);

class DlgLiuyan : public SmallGameDialog {
public:
    static constexpr int kEditId = 1007;
    static constexpr int kListId = 1008;
    static constexpr int kOkId = 1009;
    static constexpr int kCounterId = 1018;
    static constexpr int kMaxLength = 50;
    static constexpr uint32_t kBackground = 0xFFEAE0C8u;  // RGB(234, 224, 200)
    static constexpr const char* kSuggestionsPath = "./SuggetsMsg.xml";

    DlgLiuyan();
    SkinEdit* edit() const { return m_edit; }
    ComboBoxEx* list() const { return m_list; }
    SkinLabel* counter() const { return m_counter; }
    int length() const { return m_length; }
    void onCommand(int id) override;

protected:
    void init() override;
    bool check() override;

private:
    void textChanged();

    SkinEdit* m_edit = nullptr;
    ComboBoxEx* m_list = nullptr;
    SkinLabel* m_counter = nullptr;
    int m_length = 0;
};

class CDLGNickNameMDF : public SmallGameDialog {
public:
    static constexpr int kEditId = 1014;
    static constexpr int kOkId = 1010;
    static constexpr int kMaxLength = 8;

    CDLGNickNameMDF();
    SkinEdit* edit() const { return m_edit; }

protected:
    void init() override;
    bool check() override;

private:
    SkinEdit* m_edit = nullptr;
};

class CDlgEnterPalPwd : public SmallGameDialog {
public:
    static constexpr int kEditId = 1016;
    static constexpr int kOkId = 1017;

    CDlgEnterPalPwd();
    SkinEdit* edit() const { return m_edit; }

protected:
    void init() override;
    bool check() override { return true; }

private:
    SkinEdit* m_edit = nullptr;
};

// The friend search: a key of at most 32 characters; OK with an empty key
// does nothing.
class CFriendFindingDlg : public SkinPanel {
public:
    static constexpr int kEditId = 1098;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kMaxKey = 32;
    static constexpr int kWidth = 389;
    static constexpr int kHeight = 206;
    static constexpr uint32_t kHintColour = 0xFFFF102Au;  // RGB(255, 16, 42)
    static constexpr int kHintX = 20;
    static constexpr int kHintY = 80;

    CFriendFindingDlg();
    void OnInitDialog(const Skin::SkinRect& area, const std::string& programDir);
    void onCommand(int id) override;
    // The key as typed (GBK).
    const std::string& key() const { return m_key; }
    SkinEdit* edit() const { return m_edit; }

protected:
    void paintContent(Skin::DialogBackBuffer& canvas) override;
    bool preTranslateKey(int key) override;

private:
    std::string m_key;
    SkinEdit* m_edit = nullptr;
};

// The dialogs shown on the panel layer, each run by the thread that asks.
class SkinDialogPanels : public GameDialogPanels {
public:
    explicit SkinDialogPanels(GameDialogPort& port) : mPort(port) {}
    void runGameDialog(int code) override;
    void runNumberEntry(int limit) override;
    void runPayPassword() override;
    bool runFriendSearch(std::u16string& text) override;

private:
    void runFeedback();
    void runLeaveMessage();
    void runNickname();

    GameDialogPort& mPort;
};
