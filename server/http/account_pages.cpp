// server/http/account_pages.cpp
#include "server/http/account_pages.h"

#include <cstdlib>

#include "platform/text/gbk_text.h"
#include "protocol/account_pages.h"
#include "protocol/password_cipher.h"
#include "server/handlers/handler.h"
#include "server/protocol/request_reader.h"

namespace DevServer {

namespace {

// The most one post may add. The form's max attribute only guides the browser, so payPage checks
// the figure again.
constexpr long kTopUpMax = 10000;
// Handed to the service as the ceiling of a balance. Even a full balance and one more top-up,
// 100,010,000, fits the 32-bit figures used for amounts and balances.
constexpr uint64_t kBalanceMax = 100000000;
// A top-up refused before its password was checked: tried too often.
constexpr char kTriesWaitText[] = "尝试太频繁，请稍后再试。";

const char kPageStyle[] = R"(
body{margin:0;font-family:"WenQuanYi Micro Hei","Noto Sans CJK SC",sans-serif;background:#e9f4d8;color:#3b2f1e}
header{background:#5c9a2f;color:#fff;padding:14px 24px;font-size:20px;font-weight:bold;border-bottom:4px solid #3f6f1c}
main{max-width:460px;margin:28px auto;background:#fffdf5;border:2px solid #c9b27c;border-radius:10px;padding:20px 28px}
h1{font-size:20px;color:#5c9a2f;margin-top:0}
label{display:block;margin:12px 0 4px}
input[type=text],input[type=password],input[type=number]{width:100%;box-sizing:border-box;padding:6px;border:1px solid #b59d63;border-radius:4px;font-size:15px}
button{margin-top:18px;background:#e8912d;color:#fff;border:0;border-radius:5px;padding:8px 26px;font-size:16px}
.note{color:#7a6a4a;font-size:13px}
.problem{background:#fde3df;border:1px solid #d9776b;color:#9b2b1f;padding:8px;border-radius:4px}
.done{background:#e3f5d3;border:1px solid #7fb85a;color:#2f6a12;padding:8px;border-radius:4px}
code{background:#f1ead6;padding:2px 4px}
)";

// Makes text fit for element content and for a quoted attribute value, hence both kinds of quote.
// Going byte by byte is right for UTF-8, whose multi-byte characters contain no ASCII byte. Apply
// it once only: a second pass would turn &lt; into &amp;lt; and the player would see the entity.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Title and body go in as they stand: whoever builds them must have escaped what a client sent.
// The callers here pass fixed titles, and bodies whose account and message texts went through
// escaped().
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + title +
           " - Zorvo牧场</title><style>" + kPageStyle + "</style></head><body><header>Zorvo牧场通行证</header><main>" +
           "<h1>" + title + "</h1>" + body + "</main></body></html>\n";
}

// Leaves the status alone, so a handler that wants another than the default sets it itself, as the
// two post handlers do with 503.
void sendPage(HttpResponse& res, const std::string& html) {
    res.setContent(html, "text/html; charset=utf-8");
    // A browser would send its next page's request on this connection just
    // as the server closes it for being idle, and show an error page: it
    // opens a new connection for each page instead.
    res.setHeader("Connection", "close");
}

// Escapes the text itself, so callers pass it raw; one escaped beforehand would show its entities.
// The class goes in unescaped and has to be one the style knows, "problem" or "done".
std::string message(const char* cssClass, const std::string& text) {
    return std::string("<p class=\"") + cssClass + "\" id=\"message\">" + escaped(text) + "</p>";
}

// The path a link opens, without the query the game adds.
std::string routeOf(const char* linkPath) {
    std::string path = linkPath;
    const std::size_t query = path.find('?');
    // "/a/b?c=1" gives "/a/b"; a path with no query comes back whole.
    return query == std::string::npos ? path : path.substr(0, query);
}

// The opening of a form posted to the page `linkPath` leads to, with its
// account field.
std::string formWithAccount(const std::string& notice, const char* linkPath, const std::string& account) {
    // The notice is ready HTML, from message() or empty, and is not escaped here; the account is
    // what the client sent, so it is. The form tag stays open: the caller adds its fields and
    // closes it.
    return notice + "<form method=\"post\" action=\"" + routeOf(linkPath) + "\">" +
           "<label for=\"account\">账号</label><input type=\"text\" id=\"account\" name=\"account\" value=\"" +
           escaped(account) + "\" maxlength=\"" + std::to_string(World::kAccountMax) + "\">";
}

// The id is also the field's posted name, so it must match what the handlers ask formValue for:
// "password" and "again". No value is ever filled in, so a refused form comes back with its
// passwords blank.
std::string passwordField(const char* id, const char* label) {
    return std::string("<label for=\"") + id + "\">" + label + "</label><input type=\"password\" id=\"" + id +
           "\" name=\"" + id + "\" maxlength=\"" + std::to_string(World::kPasswordMax) + "\">";
}

std::string registerForm(const std::string& notice, const std::string& account) {
    return formWithAccount(notice, Korrin::kRegisterPagePath, account) +
           "<p class=\"note\">" + World::accountRuleText() + "，例如手机号或邮箱。</p>" +
           passwordField("password", "密码") + passwordField("again", "再次输入密码") +
           "<p class=\"note\">" + World::passwordRuleText() + "。</p>" +
           // A world's host reads what its players send it (the game's cipher
           // can be undone), so the page says so before a password is chosen.
           "<p class=\"note\" id=\"own-password\">这个世界的主人能看到发给它的密码，"
           "请为每个世界设一个单独的密码，不要用其他世界或其他网站的密码。</p>" +
           "<button type=\"submit\" id=\"submit\">注册</button></form>";
}

// The amount starts at 100 each time, after a refusal too: only the account is carried over.
std::string payForm(const std::string& notice, const std::string& account) {
    return formWithAccount(notice, Korrin::kPayPagePath, account) + passwordField("password", "密码") +
           "<label for=\"amount\">充值兽石数</label><input type=\"number\" id=\"amount\" name=\"amount\" min=\"1\" max=\"" +
           std::to_string(kTopUpMax) + "\" value=\"100\">" + "<p class=\"note\">每次1到" + std::to_string(kTopUpMax) +
           "兽石，充入本世界的账号；游戏下次查询余额时即可看到。</p>" +
           "<button type=\"submit\" id=\"submit\">充值</button></form>";
}

std::string lostPasswordPage() {
    return page("找回密码",
                "<p>这个牧场世界的账号由世界的主人管理，网页上不能找回密码。</p>"
                "<p>请把你的账号告诉世界的主人；主人在运行世界的电脑上执行下面的命令（账号换成你的账号），"
                "按提示把新密码输入两次：</p>"
                "<p><code>zorvo-ranch --reset-password 账号</code></p>"
                "<p class=\"note\">世界运行时也可以执行；新密码立刻生效，用它在游戏里登录即可。</p>");
}

// A field left out reads as an empty one, so the handlers need no separate case for a post that
// lacks it.
std::string formValue(const HttpRequest& req, const char* name) {
    return req.hasParam(name) ? req.param(name) : std::string();
}

// Checks the typed fields first and asks the service only when they pass. Problem is what the
// player reads and error is the detail for the log; a non-empty problem by the end means refusal,
// whichever step set it.
void registerPage(GameService& service, const PageLog& log, const HttpRequest& req, HttpResponse& res) {
    const std::string account = formValue(req, "account");
    std::string gbkPassword;
    std::string problem =
        registrationProblem(account, formValue(req, "password"), formValue(req, "again"), &gbkPassword);
    std::optional<Player> made;
    std::string error;
    if (problem.empty()) {
        // The service is given the password enciphered with the login key, not the plain GBK text;
        // payPage does the same, so both go in by one form.
        made = service.registerAccount(account, cipherOf(gbkPassword, Korrin::kLoginKeyText), req.remoteAddr,
                                       &problem, &error);
        // A failure that names no problem still needs a text for the player. It also keeps the
        // rule the success path rests on: with problem empty, made holds a player and may be
        // dereferenced.
        if (!made && problem.empty()) problem = "世界暂时无法保存，请稍后再试。";
    }
    if (!problem.empty()) {
        log(req.remoteAddr,
            "page register " + logText(account) + ": refused (" + (error.empty() ? problem : error) + ")");
        // A refusal the player can mend by typing something else is an ordinary 200 page; 503 is
        // kept for when the service reported an error.
        res.status = error.empty() ? 200 : 503;
        sendPage(res, page("注册", registerForm(message("problem", problem), account)));
        return;
    }
    log(req.remoteAddr, "page register " + logText(account) + ": made player " + std::to_string(made->id));
    sendPage(res, page("注册成功", message("done", "注册成功！账号 " + account +
                                                         " 已可登录：回到游戏，在登录面板填写账号和密码即可。")));
}

// Works like registerPage: the first problem found ends the matter and is shown above the form.
// The amount and the password's encoding are checked before the service is called, so a post that
// fails there never reaches topUp.
void payPage(GameService& service, const PageLog& log, const HttpRequest& req, HttpResponse& res) {
    const std::string account = formValue(req, "account");
    const std::string amountText = formValue(req, "amount");
    char* end = nullptr;
    const long amount = std::strtol(amountText.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and "1.5" at the point, so *end is not
    // the terminator. A figure too large for long comes back as LONG_MAX and fails the upper
    // bound.
    const bool amountOk = !amountText.empty() && *end == '\0' && amount >= 1 && amount <= kTopUpMax;
    std::string gbkPassword;
    std::string problem;
    // A password that has no GBK form gets the same words as a wrong one.
    if (!amountOk) problem = "充值数量须为1到" + std::to_string(kTopUpMax) + "之间的整数。";
    else if (!Platform::utf8ToGbkText(formValue(req, "password"), gbkPassword)) problem = "账号或密码错误。";
    // Stays as constructed when topUp is not called; the error read from it below is then empty,
    // which makes the reply a 200.
    GameService::TopUpResult done;
    if (problem.empty()) {
        // The cast loses nothing: amount is within 1 to 10000 by now.
        done = service.topUp(account, cipherOf(gbkPassword, Korrin::kLoginKeyText), static_cast<uint32_t>(amount),
                             kBalanceMax, req.remoteAddr);
        // Every outcome but Done must set a problem, since an empty one is taken as success below.
        // A new outcome needs its case here.
        switch (done.outcome) {
        case GameService::TopUp::Done: break;
        case GameService::TopUp::WrongPassword:
        case GameService::TopUp::PrintedPassword: problem = "账号或密码错误。"; break;
        // The password was not looked at: the page says the try waits.
        case GameService::TopUp::Unchecked: problem = kTriesWaitText; break;
        case GameService::TopUp::BalanceFull: problem = "余额已达上限，无法再充值。"; break;
        case GameService::TopUp::NotSaved: problem = "世界暂时无法保存，请稍后再试。"; break;
        }
    }
    const std::string& error = done.error;
    const std::string& waits = done.note;
    const uint32_t balance = done.balance;
    if (!problem.empty()) {
        log(req.remoteAddr,
            "page top-up " + logText(account) + ": refused (" + (error.empty() ? problem : error) + ")" + waits);
        res.status = error.empty() ? 200 : 503;
        sendPage(res, page("充值", payForm(message("problem", problem), account)));
        return;
    }
    log(req.remoteAddr,
        "page top-up " + logText(account) + ": +" + std::to_string(amount) + ", balance " + std::to_string(balance));
    sendPage(res, page("充值成功", message("done", "充值成功！账号 " + account + " 的兽石余额：" +
                                                         std::to_string(balance) + "。回到游戏即可看到。")));
}

}  // namespace

std::string registrationProblem(const std::string& account, const std::string& password, const std::string& again,
                                std::string* gbkPassword) {
    // The first fault wins: name, then password rule, then the two typings, compared as typed in
    // UTF-8. Use gbkPassword only when the result is empty.
    std::string problem = World::accountNameProblem(account);
    if (problem.empty()) problem = World::typedPasswordProblem(password, gbkPassword);
    if (problem.empty() && password != again) problem = "两次输入的密码不一致。";
    return problem;
}

bool resetPassword(GameService& service, const std::string& account, const std::string& password,
                   std::string* message) {
    std::string gbkPassword;
    *message = World::typedPasswordProblem(password, &gbkPassword);
    if (!message->empty()) return false;
    std::string error;
    bool found = false;
    // The lambda's result tells the service whether anything was changed. Found is written inside
    // it and read after change returns, to tell an unknown account from a failed save when the
    // message is chosen.
    const bool saved = service.change(
        [&](World& world) {
            std::optional<Player> p = world.playerByAccount(account);
            found = p.has_value();
            if (found) world.setPassword(*p, gbkPassword);
            return found;
        },
        &error);
    *message = saved ? "password of " + account + " reset"
               : !found && error.empty() ? "no account " + account
                                         : error;
    return saved;
}

// The post handlers keep a reference to the service, which must outlive the front, and a copy each
// of the log function.
void addAccountPages(Front& http, GameService& service, PageLog log) {
    const std::string registration = routeOf(Korrin::kRegisterPagePath);
    const std::string pay = routeOf(Korrin::kPayPagePath);
    // The pages that only show a form are answered on the event loop: at
    // once, and to a client that ended its sending after its request.
    http.getNow(registration, [](const HttpRequest&, HttpResponse& res) {
        sendPage(res, page("注册", registerForm(std::string(), std::string())));
    });
    http.post(registration, [&service, log](const HttpRequest& req, HttpResponse& res) {
        registerPage(service, log, req, res);
    });
    // Browsers ask for it beside each page; no picture, and no kept
    // connection either.
    http.getNow("/favicon.ico", [](const HttpRequest&, HttpResponse& res) {
        res.status = 204;
        res.setHeader("Connection", "close");
    });
    http.getNow(Korrin::kLostPasswordPagePath,
             [](const HttpRequest&, HttpResponse& res) { sendPage(res, lostPasswordPage()); });
    // The game's 充值 link names the player's account: the form opens with it filled in.
    http.getNow(pay, [](const HttpRequest& req, HttpResponse& res) {
        // The account comes from the link's query, so anyone can choose it; payForm escapes it
        // before it reaches the page.
        sendPage(res, page("充值", payForm(std::string(), formValue(req, "account"))));
    });
    http.post(pay, [&service, log](const HttpRequest& req, HttpResponse& res) {
        payPage(service, log, req, res);
    });
}

}  // namespace DevServer
