// The failure and status texts of finished requests: their built-in texts,
// a generated language file overriding them, and the one key that serves
// both the avatar and the nickname failure.
#include "client/ui/dialogs/failure_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "client/game/ui_texts.h"
#include "engine/core/ini_file.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks that the client's global text pointers hold their built-in texts without a language file
// and follow such a file once it is loaded. A table ties the address of a global to its section,
// key and default, and both tests walk it. The texts hang on the CIniDecode singleton: ReadIniFile
// sets them and deleting the instance gives them up, so tests must end with that deletion.
struct Text {
    // Address of the global and not its value, since loading a file changes where the global
    // points; a copied value would go on showing the old text.
    const char** pointer;
    const char* section;
    const char* key;
    // Kept in UTF-8 like this source; gbk() converts it before it is compared with the client's
    // text.
    const char* utf8;
};

// Sections and keys must match those the client looks up letter for letter, odd spellings such as
// str_openMaxgic_box_faid_2 included, or the override would not reach its text. Entries with %s or
// %d are compared as raw formats, without being filled in.
const Text kTexts[] = {
    {&str_network_timeout, "ZorvofarmTip7", "str_network_timeout", "网络请求超时，请稍候重试！"},
    {&str_network_error_in_connet, "ZorvofarmTip12", "str_network_error_in_connet", "请求超时，请稍候重试！"},
    {&str_network_error, "ZorvofarmTip7", "str_network_error", "网络出错啦，请稍候重试！"},
    {&str_server_busy, "ZorvofarmTip8", "str_server_busy", "服务器忙,请稍候重试"},
    {&str_relogin_error, "ZorvofarmTip8", "str_relogin_error", "和服务器的连接被重置,请按确定退出。"},
    {&str_loadscene_data_failed, "ZorvofarmTip8", "str_loadscene_data_failed", "游戏数据初始化失败,请退出,再进行尝试"},
    {&str_operator_failed, "ZorvofarmTip8", "str_operator_failed", "您下手太慢,已经被处理了"},
    {&str_steal_error_tip, "ZorvofarmTip4", "str_steal_error_tip", "做人不能贪得无厌哦"},
    {&str_steal_error_max_tip, "ZorvofarmTip8", "str_steal_error_max_tip", "所剩无几,已经不能再偷了"},
    {&str_steal_error_no_product_tip, "ZorvofarmTip8", "str_steal_error_no_product_tip", "您下手太慢,已经无产品可偷了"},
    {&str_feed_animal_failed_tip, "ZorvofarmTip5", "str_feed_animal_failed_tip", "您饲养的动物数量已经达到上限"},
    {&str_doctor_Animal_error, "ZorvofarmTip7", "str_doctor_Animal_error", "证据是不能毁灭的哦"},
    {&str_drug_over, "ZorvofarmTip8", "str_drug_over", "您今天已经下药50次了,请明天再来"},
    {&str_crib_full_tip, "ZorvofarmTip4", "str_crib_full_tip", "当前草槽容量已满"},
    {&str_purchase_goods_money_error_tip, "ZorvofarmTip4", "str_purchase_goods_money_error_tip", "购买失败，元宝不足"},
    {&str_buy_ornament_error, "ZorvofarmTip12", "str_buy_ornament_error", "已经购买了，无需再买"},
    {&str_useProps_error, "ZorvofarmTip10", "str_useProps_error", "您下手太慢已经不能再使用该类物品了"},
    {&str_use_props_goods_empty, "ZorvofarmTip10", "str_use_props_goods_empty", "物品已使用完，快去商店中购买吧"},
    {&str_openMaxgic_box_fail_1, "ZorvofarmTip11", "str_openMaxgic_box_fail_1", "该物品已经不存在了"},
    {&str_openMaxgic_box_faid_2, "ZorvofarmTip11", "str_openMaxgic_box_faid_2", "服务器暂不支持该操作"},
    {&str_update_tip2, "ZorvofarmTip7", "str_update_tip2", "您的元宝不足，无法完成升级！"},
    {&str_update_tip4, "ZorvofarmTip7", "str_update_tip4", "出现未知错误，无法完成升级！"},
    {&str_update_success, "ZorvofarmTip7", "str_update_success", "恭喜成功升级%s, 你可以饲养多一只动物了"},
    {&str_wo, "ZorvofarmTip7", "str_wo", "窝"},
    {&str_peng, "ZorvofarmTip7", "str_peng", "棚"},
    {&str_modify_head_error, "ZorvofarmTip7", "str_modify_head_error", "对不起,修改头像失败,请稍后再试"},
    {&str_current_animal_number, "ZorvofarmTip7", "str_current_animal_number", "饲养动物数: %d/%d"},
    {&str_use_ornament_setting_success, "ZorvofarmTip10", "str_use_ornament_setting_success", "装饰成功"},
    {&str_use_ornament_cancel_success, "ZorvofarmTip10", "str_use_ornament_cancel_success", "取消装饰成功"},
    {&str_friend_adding_done, "ZorvofarmTip14", "str_friend_adding_done", "添加好友成功"},
    {&str_friend_adding_failed, "ZorvofarmTip14", "str_friend_adding_failed", "添加好友失败"},
    {&str_invitation_done, "ZorvofarmTip14", "str_invitation_done", "发送邀请成功"},
    {&str_invitation_failed, "ZorvofarmTip14", "str_invitation_failed", "发送邀请失败"},
};

// Stands outside the table because it has no key of its own: the nickname failure shares the
// avatar's key but has a different default.
const char* const kNicknameDefault = "对不起,修改昵称失败,请稍后再试";

class FailureTextsTest : public ::testing::Test {
protected:
    // The second test has already deleted the instance by this point, so getInstance must supply a
    // live one again for this delete to be valid.
    void TearDown() override { delete CIniDecode::getInstance(); }
    TestSupport::TempDir dir;
};

TEST_F(FailureTextsTest, WithoutALanguageFileEveryTextKeepsItsDefault) {
    // The temporary directory holds no file of this name, so this runs the load with nothing to
    // read.
    CIniDecode::getInstance()->ReadIniFile(dir.file("missing").c_str());
    for (const Text& t : kTexts) EXPECT_EQ(std::string(*t.pointer), gbk(t.utf8)) << t.key;
    EXPECT_EQ(std::string(avatarFailureText()), gbk("对不起,修改头像失败,请稍后再试"));
    // Without a file the two failures differ in wording, which shows that the shared key does not
    // merge their defaults.
    EXPECT_EQ(std::string(nicknameFailureText()), gbk(kNicknameDefault));
}

// A language file generated from the defaults, then every key of the table
// given a text of its own: every text follows the file, and the shared key
// serves both failures.
TEST_F(FailureTextsTest, AGeneratedLanguageFileOverridesEveryText) {
    const std::string path = dir.file("zh_CN");
    // Later steps load and edit this file, so a failed write stops the test here.
    ASSERT_TRUE(writeLanguageFile(path.c_str()));
    CIniFile file;
    file.Load(path.c_str());
    // Gives each key a text built from its own name, for example "file str_wo", so a pointer tied
    // to the wrong key shows up as a mismatch.
    for (const Text& t : kTexts) file.Set(t.section, t.key, (std::string("file ") + t.key).c_str());
    // Save reports success as 0. It must come before the ReadIniFile below, which reads from disk
    // and would otherwise find the defaults.
    ASSERT_EQ(file.Save(path.c_str()), 0);

    CIniDecode::getInstance()->ReadIniFile(path.c_str());
    for (const Text& t : kTexts) EXPECT_EQ(std::string(*t.pointer), std::string("file ") + t.key);
    EXPECT_EQ(std::string(avatarFailureText()), "file str_modify_head_error");
    // One entry in the file replaces both failure texts, so a translator cannot word the nickname
    // failure separately.
    EXPECT_EQ(std::string(nicknameFailureText()), "file str_modify_head_error");

    // Back to the defaults once the texts are given up.
    delete CIniDecode::getInstance();
    // The override must not outlive the instance: the text returns to the nickname's own default,
    // not to the avatar's.
    EXPECT_EQ(std::string(nicknameFailureText()), gbk(kNicknameDefault));
}

}  // namespace
