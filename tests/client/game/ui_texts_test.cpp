/*
 * Checks the table that ties every interface text to a section, a key, a global pointer and a
 * built-in GBK default, and the decoder that redirects those pointers to texts from a language
 * file. A test usually loads a small file, or a missing one, through the fixture and then reads
 * the str_ globals. These globals are shared by the whole program, so the decoder is deleted after
 * each test to bring the defaults back. The expected texts are written in UTF-8 and converted to
 * GBK before they are compared.
 */
#include "client/game/ui_texts.h"

#include "platform/text/gbk_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using TestSupport::CaptureStdout;
using TestSupport::TempDir;

namespace {

// Lets expected texts be written in readable UTF-8 although the game keeps them in GBK. The check
// is an EXPECT because ASSERT returns without a value and so cannot be used in a function that
// returns a string; after a failed conversion the test goes on with whatever is in out.
std::string gbk(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Platform::utf8ToGbkText(utf8, out)) << utf8;
    return out;
}

// Gives each test its own temporary directory and a way to load a language file from it. The
// loaded state itself is not in the fixture but in the decoder singleton and the str_ globals, so
// it outlives the fixture object unless TearDown removes it.
class UiTextsTest : public testing::Test {
protected:
    // Deleting the decoder puts the globals back to their defaults, as
    // DestroyingTheDecoderLeavesDefaultsAndTheMineNameShows checks. Without it, a text loaded by
    // one test would still be seen by the next.
    void TearDown() override { delete CIniDecode::getInstance(); }
    // Loads a language file of the given content (or none).
    void load(const char* content) {
        // With null content nothing is written, so the path names a file that does not exist and
        // ReadIniFile has to cope with that. An empty string would be different: it is not null,
        // so a file is written.
        const std::string path = content ? dir.write("zh_CN", content) : dir.file("missing");
        // Keeps what the decoder prints while reading out of the test output; it ends with this
        // function, so a test can start its own capture afterwards.
        CaptureStdout quiet;
        CIniDecode::getInstance()->ReadIniFile(path.c_str());
    }
    TempDir dir;
};

}  // namespace

// The counts 384 and 14 are fixed on purpose: adding or removing a text or a section means
// changing them here, and 383 in the test of the generated file as well.
TEST(UiTextTable, HoldsEveryTextOnceWithADefault) {
    ASSERT_EQ(uiTextCount(), 384u);
    std::set<std::string> keys;
    std::set<const char**> pointers;
    std::set<std::string> sections;
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        const UiTextEntry& entry = uiTextTable()[i];
        // The section is part of the identity, so one key may occur in two sections but not twice
        // in one. insert returns false in second for a repeated value, which names the doubled
        // entry in the failure message.
        EXPECT_TRUE(keys.insert(std::string(entry.section) + "/" + entry.key).second) << entry.key;
        // Two entries with the same pointer would write to one global, and the text that was set
        // last would replace the other.
        EXPECT_TRUE(pointers.insert(entry.pointer).second) << entry.key;
        sections.insert(entry.section);
        // Fatal, unlike the checks around it, because strlen on a null pointer below would crash
        // the whole test program.
        ASSERT_NE(entry.defaultText, nullptr);
        EXPECT_GT(std::strlen(entry.defaultText), 0u) << entry.key;
        std::string utf8;
        EXPECT_TRUE(Platform::gbkToUtf8Text(entry.defaultText, utf8)) << entry.key << " is not GBK";
    }
    EXPECT_EQ(sections.size(), 14u);
}

TEST_F(UiTextsTest, WithoutALanguageFileEveryTextIsItsDefault) {
    load(nullptr);
    struct Case {
        // Holds the address of the global, not its present value, so the loop reads whatever the
        // global points to when it runs.
        const char* const* pointer;
        const char* utf8;
    };
    const Case cases[] = {
        {&str_tips1, "提示"},
        {&str_tips2, "确定要购买 %s 吗？"},
        {&str_mine_name_tip, "我的牧场"},
        {&str_float_notify_title, "公告："},
        {&str_steal_tip, "获取:"},
        {&str_Month, "-"},
        {&str_Help_PouHai, "%s来使坏,%s生病了"},
        {&str_level_exp, "%d级"},
        {&str_buy_failure, "由于%s,付费购买失败，请重试。"},
        {&str_error_00000, "其他原因"},
        {&str_use_ornament_buy_error, "该物品已购买过, 无需再购买"},
        {&str_use_ornament_buy_error_measure, "只"},
        {&str_search_result_fmt, "搜索\"%s\"的结果"},
        {&str_answer_animal_money, "1、什么是兽石？\n兽石是《Zorvo牧场》中的代币，在游戏中与人民币通用，兑换比例为：1元 = 10兽石"},
        {&str_intracity_friend_desc, "同城好友推荐"},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so a null text has to end the
        // test here.
        ASSERT_NE(*c.pointer, nullptr) << c.utf8;
        EXPECT_EQ(std::string(*c.pointer), gbk(c.utf8));
    }
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        // On two const char* values EXPECT_EQ compares addresses, not characters. The global must
        // therefore point at the table's own default rather than at an equal copy, a distinction
        // the test of the generated file uses to tell loaded texts from defaults.
        EXPECT_EQ(*uiTextTable()[i].pointer, uiTextTable()[i].defaultText) << uiTextTable()[i].key;
    }
}

// Mixes one valid override with near misses: a key in upper case, a known key in the wrong section
// and a known key in an unknown section. A near miss must leave the default in place, and the
// wrong-section line must not replace the value read from ZorvofarmTip9 before it.
TEST_F(UiTextsTest, AFileChangesOnlyTheExactKeyOfItsOwnSection) {
    const std::string content = "[ZorvofarmTip9]\nstr_buy_failure=" + gbk("失败了%s") +
                                "\nSTR_ERROR_00000=x\n"
                                "[ZorvofarmTip]\nstr_buy_failure=wrong section\n"
                                "[ZorvofarmTip11]\nstr_use_ornament_buy_error=" + gbk("头") +
                                "\n[OtherSection]\nstr_tips1=ignored\n";
    load(content.c_str());
    EXPECT_EQ(std::string(str_buy_failure), gbk("失败了%s"));
    // The file has this key in capitals, so the match is case-sensitive.
    EXPECT_EQ(std::string(str_error_00000), gbk("其他原因"));
    EXPECT_EQ(std::string(str_tips1), gbk("提示"));
    // The key and the global need not share a name: in ZorvofarmTip11 the key
    // str_use_ornament_buy_error sets str_use_ornament_buy_error_measure, while the global named
    // like the key keeps its default. Go by the table entry, not by the variable's name, when
    // looking for the key of a text.
    EXPECT_EQ(std::string(str_use_ornament_buy_error_measure), gbk("头"));
    EXPECT_EQ(std::string(str_use_ornament_buy_error), gbk("该物品已购买过, 无需再购买"));
}

// A round trip: the defaults are written to a file, the bytes are examined, and the file is then
// read back. Writer and reader have to agree on sections, keys and escapes for the texts to come
// out unchanged.
TEST_F(UiTextsTest, TheGeneratedLanguageFileCarriesEveryTextInGbk) {
    const std::string path = dir.file("zh_CN");
    ASSERT_TRUE(writeLanguageFile(path.c_str()));
    // Binary mode keeps the bytes as they are on disk; text mode could translate line ends on some
    // platforms and upset the searches for "\n".
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    EXPECT_NE(bytes.find("[ZorvofarmTip14]"), std::string::npos);
    EXPECT_NE(bytes.find("str_tips1=" + gbk("提示") + "\n"), std::string::npos);
    std::string asUtf8;
    // Converting the whole content at once shows that keys, sections and texts together form valid
    // GBK, with no character cut in half.
    EXPECT_TRUE(Platform::gbkToUtf8Text(bytes, asUtf8));
    // A line break stays inside its key=value line.
    EXPECT_NE(bytes.find("str_friend_empty=" + gbk("好友太少？") + "\\n" + gbk("快去寻找好友吧！") + "\n"),
              std::string::npos);

    {
        // The inner block ends the capture before the loop, so failure messages printed there are
        // not swallowed.
        CaptureStdout quiet;
        CIniDecode::getInstance()->ReadIniFile(path.c_str());
    }
    int fromFile = 0;
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        const UiTextEntry& entry = uiTextTable()[i];
        // Compares characters, so it holds for a loaded copy and for the default alike. The
        // address comparison on the next line is what tells the two apart and counts the loaded
        // ones.
        EXPECT_STREQ(*entry.pointer, entry.defaultText) << entry.key;
        if (*entry.pointer != entry.defaultText) ++fromFile;
    }
    // Every text but the one whose key ends in a blank (the file's keys are
    // trimmed) came from the file.
    EXPECT_EQ(fromFile, 383);
}

// Follows one decoder from loading to deletion. The globals may point into memory the decoder
// owns, so after its deletion they have to be back on the built-in texts before anything reads
// them.
TEST_F(UiTextsTest, DestroyingTheDecoderLeavesDefaultsAndTheMineNameShows) {
    load("[ZorvofarmTip]\nstr_tips1=loaded\n");
    EXPECT_STREQ(str_tips1, "loaded");
    // The same instance that load() used; it is kept in a variable so that this test can delete it
    // by hand.
    CIniDecode* decode = CIniDecode::getInstance();
    {
        CaptureStdout capture;
        // An empty name is refused with a message, although the message speaks of null. The inner
        // block limits the capture to this one call, so the exact comparison sees no other output.
        decode->setMineName("");
        EXPECT_EQ(capture.finish(), "setMineName Error: Input == null\n\n");
    }
    // A name that is not empty shows through str_mine_name_tip, the global whose default is
    // checked again after the deletion.
    decode->setMineName("farm");
    EXPECT_STREQ(str_mine_name_tip, "farm");
    // TearDown will call getInstance and delete once more, so after this line getInstance must not
    // hand out the old pointer again.
    delete decode;
    EXPECT_EQ(std::string(str_tips1), gbk("提示"));
    EXPECT_EQ(std::string(str_mine_name_tip), gbk("我的牧场"));
}

// In the file a backslash followed by n stands for a line break, since a real one would end the
// line. The C++ literals double each backslash: the first value reaches the decoder as a, \n, b,
// \\n.
TEST_F(UiTextsTest, LineBreaksOfTheFileAreReadAsLineBreaks) {
    // "\x95\x5C" is one GBK character whose second byte is a backslash.
    load("[ZorvofarmTip9]\nstr_friend_empty=a\\nb\\\\n\n"
         "[ZorvofarmTip14]\nstr_file_importing_desc=\x95\x5Cn\\n\n");
    // A doubled backslash is not an escape of its own: in b\\n the first backslash stays as it is,
    // and the second forms a line break with the n. Hence b, one backslash and a line break at the
    // end.
    EXPECT_EQ(std::string(str_friend_empty), "a\nb\\\n");
    // The value holds the bytes 95 5C, the letter n and then a real escape. Looking for the byte
    // 5C followed by n without regard to GBK characters would take the second half of the first
    // character for a backslash and break it, so the first n must survive and only the last pair
    // become a line break.
    EXPECT_EQ(std::string(str_file_importing_desc), "\x95\x5Cn\n");
}

// Every built-in default that the game's texts spell out, byte for byte.
TEST_F(UiTextsTest, BuiltInDefaultsAreTheGamesTexts) {
    // No language file may be in effect, or the comparison would be with loaded texts instead of
    // the defaults.
    load(nullptr);
    struct Case {
        const char* const* pointer;
        const char* utf8;
    };
    // Ties each global to its wording. The loop over uiTextTable() in
    // WithoutALanguageFileEveryTextIsItsDefault cannot do this, as it compares the table with
    // itself and would pass if two entries had exchanged their texts. Blanks, placeholders such as
    // %d and the width of punctuation count too: "饲养动物数: %d/%d" has an ASCII colon, "等级：" a
    // full-width one. When a default is reworded, its row here has to change with it.
    const Case cases[] = {
        {&str_1_10, "1元 = 10 兽石"},
        {&str_add_all, "全部添加"},
        {&str_add_friend, "添加"},
        {&str_add_friend_tips, "您是否要加对方为好友?"},
        {&str_add_friend_title, "手气不错"},
        {&str_addGrass, "来帮宠物加草"},
        {&str_addr_book_importing, "通讯录导入"},
        {&str_addr_book_importing_desc, "通过导入通讯录的方式寻找好友"},
        {&str_animal, "动物"},
        {&str_animal_experience, "所获经验："},
        {&str_animal_grow, "生长阶段："},
        {&str_animal_grow_season_tip, "第%d季"},
        {&str_animal_grownup_time, "成熟时间："},
        {&str_animal_health_status, "健康状态："},
        {&str_animal_hunger_tip, "饥饿状态："},
        {&str_animal_info, "动物信息"},
        {&str_animal_level, "喂养等级："},
        {&str_animal_next_feed, "下次吃食："},
        {&str_animal_next_grow, "下次成长："},
        {&str_animal_next_grownup_time, "再次成熟："},
        {&str_animal_number, "购买数量"},
        {&str_animal_product, "生产季："},
        {&str_animal_product_income, "预计收入："},
        {&str_animal_product_output, "预计产量："},
        {&str_animal_product_price, "副产品售价："},
        {&str_animal_property_tip, "道具状态："},
        {&str_animal_seaon, "季动物"},
        {&str_animal_type, "动物类型："},
        {&str_answer_animal_money, "1、什么是兽石？\n兽石是《Zorvo牧场》中的代币，在游戏中与人民币通用，兑换比例为：1元 = 10兽石"},
        {&str_bag_herbage_number, "背包牧草："},
        {&str_break_btn_text, "跳过"},
        {&str_btn_add, "添加"},
        {&str_btn_add_nickname, "创建昵称"},
        {&str_btn_average, "全部卖出"},
        {&str_btn_cancel, "取消"},
        {&str_btn_close, "关闭"},
        {&str_btn_exit, "退出"},
        {&str_btn_next, "下一页"},
        {&str_btn_ok, "确认"},
        {&str_btn_pre, "上一页"},
        {&str_btn_setting_head, "设置头像"},
        {&str_button_exit, "关 闭"},
        {&str_button_sendback, "回 复"},
        {&str_button_show, "查 看"},
        {&str_buy, "确认购买"},
        {&str_buy_failure, "由于%s,付费购买失败，请重试。"},
        {&str_buy_level_error, "对不起，您的等级不够"},
        {&str_buy_num_error_tip, "购买数量不能为0"},
        {&str_buy_ornament_error, "已经购买了，无需再买"},
        {&str_cangku, "仓库"},
        {&str_choose_data, "选择游戏数据"},
        {&str_choose_data_hint1, "在进行登录过程中识别到你有两个游戏数据"},
        {&str_choose_data_hint2, "你只能选择其中一个，作为以后的游戏数据"},
        {&str_close_preview_text, "结束预览"},
        {&str_congratulations_text, "恭喜你"},
        {&str_crib_full_tip, "当前草槽容量已满"},
        {&str_current_animal_number, "饲养动物数: %d/%d"},
        {&str_decorate, "装饰"},
        {&str_enter_text, "确定"},
        {&str_error_10065, "密码错误"},
        {&str_evil_notice_info, "对好友动物的 下药 偷取 进行排行"},
        {&str_expert_hint, "说明：以上特权只针对有排名的动物"},
        {&str_expert_inc, "幼崽增产"},
        {&str_expert_min, "生长缩时"},
        {&str_expert_rank, "名次"},
        {&str_expert_title, "达人特权"},
        {&str_fail_to_import, "导入失败"},
        {&str_fail_to_request, "操作频繁，导致请求失败！"},
        {&str_favorable_format_text, "(节省%0.1f)"},
        {&str_favorable_package_text_, "优惠包："},
        {&str_feed_animal_error_tip, "只有在自己的农场才能养育宠物"},
        {&str_feed_animal_failed_tip, "您饲养的动物数量已经达到上限"},
        {&str_file_importing, "通讯录文件"},
        {&str_file_importing_desc, "手动导入文件寻找好友，支持\n格式：Excel、XML、vCard、CSV"},
        {&str_first_page_of_friend, "首页"},
        {&str_friend_added, "添加成功"},
        {&str_friend_adding, "正在添加"},
        {&str_friend_adding_done, "添加好友成功"},
        {&str_friend_adding_failed, "添加好友失败"},
        {&str_friend_empty, "好友太少？\n快去寻找好友吧！"},
        {&str_friend_mgr, "寻找好友"},
        {&str_friend_notice_info, "根据好友数量进行排行"},
        {&str_GanChan, "%s把%s赶去生产了"},
        {&str_goodness_notice_info, "对好友动物的 治疗 赶产 添加牧草 进行排行"},
        {&str_grade_tip, "级"},
        {&str_grass, "牧草"},
        {&str_hanzi_steal_Tip, "偷了"},
        {&str_Help_PouHai, "%s来使坏,%s生病了"},
        {&str_Help_Tip, "%s来帮%s治病"},
        {&str_Herbage_add_number, "添加数量"},
        {&str_herbage_current_number, "当前牧草："},
        {&str_herbage_is_full, "食槽中的牧草已经加满啦!"},
        {&str_herbage_tip1, "每添加10颗牧草，送1点经验"},
        {&str_Hour, "小时"},
        {&str_importing, "正在导入"},
        {&str_importing_done, "完成"},
        {&str_importing_nothing_tip_info, "没有联系人可以添加为好友！"},
        {&str_intra_friend_limit_tip, "已达到每日好友推荐上限！"},
        {&str_intracity_friend, "同城好友"},
        {&str_intracity_friend_desc, "同城好友推荐"},
        {&str_invitation_done, "发送邀请成功"},
        {&str_invitation_failed, "发送邀请失败"},
        {&str_invitation_tipinfo_fmt, "联系人中有%d位未注册，您可以邀请他们"},
        {&str_invite_again, "再次推荐"},
        {&str_invite_all, "全部邀请"},
        {&str_invite_friend, "推荐给好友"},
        {&str_invite_friend2, "邀请"},
        {&str_invite_friend_desc2, "邀请链接、邮箱联系人、MSN等\n方式快捷便利的寻找好友"},
        {&str_invite_text, "推荐"},
        {&str_kaijie_close, "关闭"},
        {&str_kaijie_Props, "使用道具"},
        {&str_know_me, "认识我的人"},
        {&str_know_me_friend_emptye, "您当前还没有可添加的好友"},
        {&str_kuaijie__shouhuo, "收获"},
        {&str_kuaijie_ganchar, "赶产"},
        {&str_kuaijie_pohuai, "下药"},
        {&str_kuaijie_touqu, "偷取"},
        {&str_kuaijie_yijian_ganchan, "一键赶产"},
        {&str_kuaijie_yijian_shouhuo, "一键收获"},
        {&str_kuaijie_yijiantouqu, "一键偷取"},
        {&str_kuaijie_zhiliao, "治疗"},
        {&str_last_page_of_friend, "尾页"},
        {&str_level_tip, "级"},
        {&str_limit_buy_error_tip, "该商品已卖完，请明天再来吧"},
        {&str_loadscene_data_failed, "游戏数据初始化失败,请退出,再进行尝试"},
        {&str_logout, "确定要注销吗？"},
        {&str_Min, "分钟"},
        {&str_mine_name_tip, "我的牧场"},
        {&str_modify_head_error, "对不起,修改头像失败,请稍后再试"},
        {&str_ModifyNickName, "点击修改昵称"},
        {&str_money, "兽石"},
        {&str_money_tip, "元宝"},
        {&str_Month, "-"},
        {&str_my_friends, "我的好友"},
        {&str_my_privilege, "我的特权"},
        {&str_network_error, "网络出错啦，请稍候重试！"},
        {&str_next_batch, "换一批"},
        {&str_next_step, "下一步"},
        {&str_no_Animal_error, "您当前没有动物可查看，快去饲养几只吧"},
        {&str_no_friends, "您当前还没有好友。"},
        {&str_no_herbage_in_bag, "背包里没有牧草了,快去"},
        {&str_no_herbage_in_bag_second, "购买吧!"},
        {&str_no_leave_msg, "当前没有留言信息"},
        {&str_no_notice_info, "系统当前没有公告。"},
        {&str_no_record_of_searching_result, "没有搜索到未加好友的用户"},
        {&str_no_relevant_goods, "暂无相关商品，请稍候留意。"},
        {&str_nobody_need_invite, "没有需要邀请的好友"},
        {&str_none_record, "暂无消费记录"},
        {&str_not_enough_animal_money, "余额不足！请充值后再进行购买"},
        {&str_not_enough_leave, "扩建需要达到%d级和%d元宝, 加油吧."},
        {&str_not_enough_money, "扩建需要%d元宝, 您的元宝不足."},
        {&str_not_support_in_pc, "请通过您的手机客户端来完成该项操作"},
        {&str_open_box, "现在要打开%s吗"},
        {&str_operator_failed, "您下手太慢,已经被处理了"},
        {&str_order_Zorvoaccount, "购买成功，本次购买共花费兽石 %.1f"},
        {&str_ornament_buy_error, "只有在自己的牧场才能进行装饰"},
        {&str_ornament_state_buy, "已购买"},
        {&str_ornament_state_not_buy, "未购买"},
        {&str_ornament_state_used, "已使用"},
        {&str_ornament_usestate_not_buy, "还未购买该装饰,快去商店中逛逛吧"},
        {&str_outlook_importing, "Outlook导入"},
        {&str_outlook_importing_desc, "导入Outlook中的联系人信息\n来寻找好友"},
        {&str_paid_account_info, "%s  消费兽石：%.1f"},
        {&str_paid_info_title, "交易记录"},
        {&str_panel_add_title, "添加牧草"},
        {&str_panel_buy_title, "购买商品"},
        {&str_panel_persnal_info, "牧场信息"},
        {&str_panel_persnal_info_exp, "经验："},
        {&str_panel_persnal_info_level, "等级："},
        {&str_panel_persnal_info_money, "元宝："},
        {&str_panel_sort_animal_desc, "%s达人"},
        {&str_panel_sort_animal_sort_desc, "排名为第 %d 名"},
        {&str_panel_sort_animal_tip, "饲养%d只%s"},
        {&str_panel_sort_evil, "恶人"},
        {&str_panel_sort_friend_sort_desc, "我的排名为%d"},
        {&str_panel_sort_friendness, "友人"},
        {&str_panel_sort_friends, "排行榜"},
        {&str_panel_sort_friends_animal, "动物达人"},
        {&str_panel_sort_friends_evil, "十大恶人"},
        {&str_panel_sort_friends_friendness, "十大友人"},
        {&str_panel_sort_friends_goodness, "十大善人"},
        {&str_panel_sort_friends_level, "等级排行"},
        {&str_panel_sort_friends_money, "元宝排行"},
        {&str_panel_sort_friends_my_harvest, "我的成果"},
        {&str_panel_sort_friends_no_harvest, "没有成果"},
        {&str_panel_sort_friends_ten_friendness, "善恶榜"},
        {&str_panel_sort_goodness, "善人"},
        {&str_panel_sort_level_tip, "你的等级为 %d 在好友中排第 %d 名"},
        {&str_panel_sort_money_tip, "你有 %d 元宝在好友中排第 %d 名"},
        {&str_panel_sort_out_of_hundred, "排名在100之外"},
        {&str_panel_task_text, "任务信息"},
        {&str_paytype_rmb, "付费购买"},
        {&str_paytype_yuanbao, "元宝购买"},
        {&str_peng, "棚"},
        {&str_pesent_hint, "你正在使用该装饰，是否继续赠送"},
        {&str_pre_see_text, "预览"},
        {&str_present_buy_first, "请在商店购买该装饰"},
        {&str_present_cao_measure, "棵"},
        {&str_present_chose_present, "选择赠送的物品"},
        {&str_present_got_price, "中奖啦"},
        {&str_present_shi_liao_measure, "包"},
        {&str_presnet_tip1, "确定赠送%d%s%s吗？"},
        {&str_presnet_tip2, "确定赠送%s吗？"},
        {&str_preview_context, "左右拖拽可以切换视角哦"},
        {&str_product_name, "产品名称"},
        {&str_product_price, "单个售价："},
        {&str_product_total_price, "总计收入："},
        {&str_product_totalprice_hint, "本次购买：%.1f 兽石"},
        {&str_prop, "道具"},
        {&str_purchase_goods_money_error_tip, "购买失败，元宝不足"},
        {&str_random_friend, "天南地北"},
        {&str_random_friend_desc, "天南地北好友推荐"},
        {&str_register_tip_in_friendListener, "后台注册正在进行中，好友列表功能请稍后使用"},
        {&str_relogin_error, "和服务器的连接被重置,请按确定退出。"},
        {&str_retry, "重试"},
        {&str_return, "重新搜索"},
        {&str_search_friend, "搜索好友"},
        {&str_search_friend_desc, "通过昵称、EMAIL等搜索好友"},
        {&str_search_result_fmt, "搜索\"%s\"的结果"},
        {&str_sell_number, "卖出数量(1-"},
        {&str_sell_product, "卖出产品"},
        {&str_server_busy, "服务器忙,请稍候重试"},
        {&str_shop, "商店"},
        {&str_shop_error_tip, "对不起,您的元宝不足"},
        {&str_sms_con, "短信支付确认时间较长，请稍等。您可以先关闭面板，支付将在后台进行。"},
        {&str_sms_gernate, "短信订单正在生成中..."},
        {&str_sms_hint, "你的账户兽石不足，需要短信支付。短信支付最低充值2元"},
        {&str_sold_purchase_succeed_tip, "销售商品成功，获取元宝:%d"},
        {&str_sort_friends, "排行榜"},
        {&str_store_empty, "仓库空空,老鼠都不会光顾"},
        {&str_tab_log, "动态"},
        {&str_tab_message, "留言"},
        {&str_tab_notify, "公告"},
        {&str_tab_person_info, "个人信息"},
        {&str_tips1, "提示"},
        {&str_tips2, "确定要购买 %s 吗？"},
        {&str_tips_breed_animal, "确定要饲养%s吗？"},
        {&str_today, "今天"},
        {&str_unit_tip, "个"},
        {&str_unknown_friend_name, "未知"},
        {&str_update_money, "升级将花费%d元宝, 确定要升级吗？"},
        {&str_update_notice_info, "所有榜单会在每天上午6:00进行更新"},
        {&str_update_success, "恭喜成功升级%s, 你可以饲养多一只动物了"},
        {&str_update_tip1, "（升级窝棚后可以多饲养一只动物）"},
        {&str_use_ornament_buy_error, "该物品已购买过, 无需再购买"},
        {&str_use_ornament_cancel_success, "取消装饰成功"},
        {&str_use_ornament_setting_success, "装饰成功"},
        {&str_useprops_no_suitable_animal, "当前没有合适的宠物可以使用该道具"},
        {&str_useProps_noGoods, "%s已经用完,快去商店瞧瞧吧"},
        {&str_user_feedback, "反馈"},
        {&str_validate_time_format, "有效期：%d 天"},
        {&str_what_animal_money, "1、什么是兽石？"},
        {&str_will_pay, "充值"},
        {&str_will_pay_desc, "充值说明"},
        {&str_wo, "窝"},
        {&str_xxx_increase, "1、%s幼崽增产"},
        {&str_xxx_minus, "2、%s生长时间缩短"},
        {&str_xxx_privilege, "%s特权"},
        {&str_yesterday, "昨天"},
        {&str_yishuowan_tip, "已售完"},
        {&str_you_account, "账户余额：%.1f 兽石"},
        {&str_Zorvoaccount_hint, "提示：当余额不足时将使用短信支付，短信支付是通过短信方式从手机话费中实现支付。"},
        {&str_Zorvoaccount_money, "兽石："},
        {&str_Zorvopassport_importing, "Dialbook导入"},
        {&str_Zorvopassport_importing_desc, "通过Dialbook自动导入通\n讯录文件来寻找好友"},
        {&str_Zorvoplayer_count_tip_info_fmt, "已经有%d个好友加入《Zorvo牧场》了"},
    };
    for (const Case& c : cases) {
        // Ends the test at the first null global; a mere mismatch below is reported and the loop
        // goes on, so one run lists every text that differs.
        ASSERT_NE(*c.pointer, nullptr) << c.utf8;
        EXPECT_EQ(std::string(*c.pointer), gbk(c.utf8)) << c.utf8;
    }
}

// The animal panel's labels name what their value is, never one of the
// values: a stage label reading a stage's name would show "成长期：成长期".
TEST_F(UiTextsTest, AnimalPanelLabelsNameNoneOfTheStages) {
    // Has to come before the two arrays, which copy the pointers as they are at that moment.
    // Filled earlier, they would not follow a later change of the globals.
    load(nullptr);
    const char* const labels[] = {str_animal_grow,        str_animal_product,     str_animal_next_feed,
                                  str_animal_next_grow,   str_animal_health_status, str_animal_hunger_tip,
                                  str_animal_property_tip};
    const char* const stages[] = {str_animal_grow_Time1_tip, str_animal_grow_Time2_tip, str_animal_grow_Time3_tip,
                                  str_animal_grow_Time4_tip, str_animal_grow_Time5_tip, str_animal_grow_Time6_tip};
    // Converted like the texts themselves, because the labels are GBK and the colon is a
    // double-byte character there. Its size is taken from the string, so two bytes are cut off and
    // not one.
    const std::string colon = gbk("：");
    for (const char* label : labels) {
        std::string name(label);
        // The size test comes first because name.size() - colon.size() is unsigned and would wrap
        // round for a name shorter than the colon. With "生长阶段：" the ten bytes become eight and
        // leave "生长阶段"; a label without the colon is compared whole.
        if (name.size() >= colon.size() && name.compare(name.size() - colon.size(), colon.size(), colon) == 0)
            name.resize(name.size() - colon.size());
        // Every label is held against all six stage names, which makes 7 * 6 = 42 comparisons. The
        // stage is wrapped in a std::string so that characters are compared with characters.
        for (const char* stage : stages) EXPECT_NE(name, std::string(stage)) << "a label reads as a stage";
    }
}
