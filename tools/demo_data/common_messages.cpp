// tools/demo_data/common_messages.cpp
#include "tools/demo_data/common_messages.h"

#include "platform/text/gbk_text.h"

namespace DemoArt {

const std::vector<std::string>& commonMessages() {
    // Each well within the dialog's 50 characters and written with GB2312
    // characters only, which the fonts have.
    static const std::vector<std::string> messages = {
        "你好，路过你的牧场，来打个招呼！",
        "你的牛羊养得真壮实，好羡慕啊！",
        "有空来我的牧场坐坐吧。",
        "谢谢你帮我照顾动物！",
        "你的动物生病了，记得治疗哦。",
        "今天收获不错吧？恭喜恭喜！",
        "手下留情，别偷我的产品哦！",
        "祝你的牧场越来越兴旺！",
    };
    return messages;
}

std::string suggestionsFile() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<SuggetsMsg>\r\n";
    for (const std::string& message : commonMessages()) {
        std::string gbk;
        Platform::utf8ToGbkText(message, gbk);
        xml += "\t<Msg>" + gbk + "</Msg>\r\n";
    }
    return xml + "</SuggetsMsg>\r\n";
}

}  // namespace DemoArt
