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

std::string gbk(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Platform::utf8ToGbkText(utf8, out)) << utf8;
    return out;
}

class UiTextsTest : public testing::Test {
protected:
    void TearDown() override { delete CIniDecode::getInstance(); }
    // Loads a language file of the given content (or none).
    void load(const char* content) {
        const std::string path = content ? dir.write("zh_CN", content) : dir.file("missing");
        CaptureStdout quiet;
        CIniDecode::getInstance()->ReadIniFile(path.c_str());
    }
    TempDir dir;
};

}  // namespace

TEST(UiTextTable, HoldsEveryTextOnceWithADefault) {
    ASSERT_EQ(uiTextCount(), 384u);
    std::set<std::string> keys;
    std::set<const char**> pointers;
    std::set<std::string> sections;
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        const UiTextEntry& entry = uiTextTable()[i];
        EXPECT_TRUE(keys.insert(std::string(entry.section) + "/" + entry.key).second) << entry.key;
        EXPECT_TRUE(pointers.insert(entry.pointer).second) << entry.key;
        sections.insert(entry.section);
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
        {&str_answer_animal_money, "1、什么是兽石？\\n兽石是《Zorvo牧场》中的代币，在游戏中与人民币通用，兑换比例为：1元 = 10兽石"},
        {&str_intracity_friend_desc, "寻找同城的好友"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(*c.pointer, nullptr) << c.utf8;
        EXPECT_EQ(std::string(*c.pointer), gbk(c.utf8));
    }
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        EXPECT_EQ(*uiTextTable()[i].pointer, uiTextTable()[i].defaultText) << uiTextTable()[i].key;
    }
}

TEST_F(UiTextsTest, AFileChangesOnlyTheExactKeyOfItsOwnSection) {
    const std::string content = "[ZorvofarmTip9]\nstr_buy_failure=" + gbk("失败了%s") +
                                "\nSTR_ERROR_00000=x\n"
                                "[ZorvofarmTip]\nstr_buy_failure=wrong section\n"
                                "[ZorvofarmTip11]\nstr_use_ornament_buy_error=" + gbk("头") +
                                "\n[OtherSection]\nstr_tips1=ignored\n";
    load(content.c_str());
    EXPECT_EQ(std::string(str_buy_failure), gbk("失败了%s"));
    EXPECT_EQ(std::string(str_error_00000), gbk("其他原因"));
    EXPECT_EQ(std::string(str_tips1), gbk("提示"));
    EXPECT_EQ(std::string(str_use_ornament_buy_error_measure), gbk("头"));
    EXPECT_EQ(std::string(str_use_ornament_buy_error), gbk("该物品已购买过, 无需再购买"));
}

TEST_F(UiTextsTest, TheGeneratedLanguageFileCarriesEveryTextInGbk) {
    const std::string path = dir.file("zh_CN");
    ASSERT_TRUE(writeLanguageFile(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    EXPECT_NE(bytes.find("[ZorvofarmTip14]"), std::string::npos);
    EXPECT_NE(bytes.find("str_tips1=" + gbk("提示") + "\n"), std::string::npos);
    std::string asUtf8;
    EXPECT_TRUE(Platform::gbkToUtf8Text(bytes, asUtf8));

    {
        CaptureStdout quiet;
        CIniDecode::getInstance()->ReadIniFile(path.c_str());
    }
    int fromFile = 0;
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        const UiTextEntry& entry = uiTextTable()[i];
        EXPECT_STREQ(*entry.pointer, entry.defaultText) << entry.key;
        if (*entry.pointer != entry.defaultText) ++fromFile;
    }
    // Every text but the one whose key ends in a blank (the file's keys are
    // trimmed) came from the file.
    EXPECT_EQ(fromFile, 383);
}

TEST_F(UiTextsTest, DestroyingTheDecoderLeavesDefaultsAndTheMineNameShows) {
    load("[ZorvofarmTip]\nstr_tips1=loaded\n");
    EXPECT_STREQ(str_tips1, "loaded");
    CIniDecode* decode = CIniDecode::getInstance();
    {
        CaptureStdout capture;
        decode->setMineName("");
        EXPECT_EQ(capture.finish(), "setMineName Error: Input == null\n\n");
    }
    decode->setMineName("farm");
    EXPECT_STREQ(str_mine_name_tip, "farm");
    delete decode;
    EXPECT_EQ(std::string(str_tips1), gbk("提示"));
    EXPECT_EQ(std::string(str_mine_name_tip), gbk("我的牧场"));
}
