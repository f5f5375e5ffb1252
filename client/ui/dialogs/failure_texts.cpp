#include "client/ui/dialogs/failure_texts.h"

#include <cstring>

#include "client/game/ui_texts.h"

namespace {

// 对不起,修改昵称失败,请稍后再试
const char kNicknameFailureDefault[] =
    "\xB6\xD4\xB2\xBB\xC6\xF0,\xD0\xDE\xB8\xC4\xEA\xC7\xB3\xC6\xCA\xA7\xB0\xDC,\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4";

// True while the avatar text still points at its built-in default, i.e.
// the language file did not set the shared key.
bool sharedKeyAtDefault() {
    const UiTextEntry* table = uiTextTable();
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        if (table[i].pointer == &str_modify_head_error) return str_modify_head_error == table[i].defaultText;
    }
    return true;
}

}  // namespace

const char* avatarFailureText() { return str_modify_head_error; }

const char* nicknameFailureText() { return sharedKeyAtDefault() ? kNicknameFailureDefault : str_modify_head_error; }
