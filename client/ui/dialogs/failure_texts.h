// client/ui/dialogs/failure_texts.h
// The failure texts of finished requests that the text table cannot hold
// on its own: the language file has one key, "str_modify_head_error", for
// both the avatar and the nickname failure, read into two texts. A file
// that sets the key shows its text for both; without it each failure keeps
// its own built-in text. Any thread (the texts are only read after start-up).
#pragma once

// The avatar change failed: str_modify_head_error itself.
const char* avatarFailureText();
// The nickname change failed.
const char* nicknameFailureText();
