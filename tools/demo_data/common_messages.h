// tools/demo_data/common_messages.h
// The demo's common messages: the friendly lines the leave-message dialog
// offers in its list, written as "SuggetsMsg.xml" in the data folder.
#pragma once

#include <string>
#include <vector>

namespace DemoArt {

// The messages in list order (UTF-8).
const std::vector<std::string>& commonMessages();
// The file: an XML declaration naming GB2312, one root element and a child
// element per message whose only child is its text, in the system's code
// page (GBK) as the dialog reads it.
std::string suggestionsFile();

}  // namespace DemoArt
