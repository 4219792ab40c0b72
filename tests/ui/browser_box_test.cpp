// Browser boxes: created when first shown, their HTML read for the page check, and cookies of
// the login browser handed to the HTTP client.
#include "browser_box.h"
#include "browser_cookies.h"
#include "browser_runtime.h"

#include "login_window_test_support.h"
#include "recording_front_end.h"

#include "core/clock.h"
#include "engine/exit_codes.h"
#include "net/http_client.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace railmate {
namespace {

using testing_support::RecordingFrontEnd;
using testing_support::wait_for;

// The browser's settings must be in place before the test program's application object.
const bool web_engine_prepared = (prepare_web_engine(), true);

struct CookieCase {
  // Also becomes the test's name suffix, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  QNetworkCookie cookie;
  // The page the cookie came from; it supplies the host when the cookie names no domain.
  const char* origin;
  const char* asked_url;
  const char* expected;  // the Cookie header the client sends to asked_url
};

// An empty `domain` makes a host-only cookie, which goes back to the host of its origin and not to
// others.
QNetworkCookie cookie(const char* name, const char* value, const char* domain, bool http_only = false,
                      const char* path = "/") {
  QNetworkCookie c(name, value);
  c.setDomain(domain);
  c.setPath(path);
  c.setHttpOnly(http_only);
  return c;
}

class BrowserCookies : public ::testing::TestWithParam<CookieCase> {};

// Follows a cookie the whole way: the browser's cookie becomes a jar line, the client stores it,
// and the client then decides whether it goes to the asked address.
TEST_P(BrowserCookies, ReachTheHttpClientAsTheBrowserScopedThem) {
  HttpClient http;
  const std::string line = cookie_jar_line(GetParam().cookie, QUrl(GetParam().origin));
  // An empty line means the cookie was dropped. Without this check, the cases that expect no
  // header would pass with nothing stored at all.
  ASSERT_FALSE(line.empty());
  http.add_cookies({line});
  EXPECT_EQ(http.cookies_for(GetParam().asked_url), GetParam().expected) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserCookies,
    ::testing::Values(CookieCase{"domain_cookie_reaches_subdomains", cookie("skey", "@abc", ".qq.test"),
                                 "http://ptlogin2.qq.test/", "http://user.qzone.qq.test/10001", "skey=@abc"},
                      CookieCase{"http_only_is_sent_too", cookie("p_skey", "x1", ".qq.test", true),
                                 "http://ptlogin2.qq.test/", "http://qq.test/", "p_skey=x1"},
                      CookieCase{"host_cookie_stays_on_its_host", cookie("uin", "o10001", ""),
                                 "http://127.0.0.1:5000/q", "http://127.0.0.2:5000/", ""},
                      CookieCase{"host_cookie_from_the_origin", cookie("uin", "o10001", ""), "http://127.0.0.1:5000/q",
                                 "http://127.0.0.1:5000/check", "uin=o10001"},
                      CookieCase{"path_is_kept", cookie("a", "1", "site.test", false, "/cgi-bin"), "http://site.test/",
                                 "http://site.test/other", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrowserCookies, ExpiredCookieIsNotSent) {
  HttpClient http;
  QNetworkCookie old = cookie("skey", "@old", ".qq.test");
  // 1000 seconds after the epoch is still 1 January 1970, long past. The empty origin below does
  // no harm, as this cookie names its own domain.
  old.setExpirationDate(QDateTime::fromSecsSinceEpoch(1000));
  http.add_cookies({cookie_jar_line(old, QUrl())});
  EXPECT_EQ(http.cookies_for("http://qq.test/"), "");
}

// Neither the cookie nor the origin gives a host, so there is nothing to scope it to and the line
// comes back empty.
TEST(BrowserCookies, CookieWithoutAnyHostIsDropped) { EXPECT_EQ(cookie_jar_line(cookie("a", "1", ""), QUrl()), ""); }

class BrowserBoxTest : public ::testing::Test {
 protected:
  // Shows `html` in a shown box and waits until the page has loaded.
  void show_page(BrowserBox& box, const QString& html) {
    // The view does not exist until the box is shown, so this has to come before anything that
    // uses view().
    box.show();
    ASSERT_NE(box.view(), nullptr);
    bool loaded = false;
    QObject::connect(box.view(), &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    // The page loads asynchronously and cannot be read when this returns, hence the wait.
    box.view()->setHtml(html);
    ASSERT_TRUE(wait_for([&] { return loaded; }, 20000));
  }

  SystemClock clock;
  RecordingFrontEnd front_end;
};

TEST_F(BrowserBoxTest, BrowserIsCreatedOnlyWhenFirstShown) {
  BrowserBox box("");
  int created = 0;
  QObject::connect(&box, &BrowserBox::view_created, [&created] { ++created; });
  EXPECT_EQ(box.view(), nullptr);
  BrowserAccess access(clock);
  // Without a view there is nothing to attach to, and reading the document then gives empty text
  // instead of failing.
  EXPECT_FALSE(access.attach_to_browser(box));
  EXPECT_EQ(access.document_html(), "");

  box.show();
  EXPECT_NE(box.view(), nullptr);
  // Hiding and showing again must reuse the view; a second creation would raise the count to 2.
  box.hide();
  box.show();
  EXPECT_EQ(created, 1);
}

TEST_F(BrowserBoxTest, PageCheckReadsTheShownPage) {
  BrowserBox box("");
  show_page(box, "<html><body><p>Railmate 公告 rm-marker-7</p></body></html>");
  BrowserAccess access(clock);
  ASSERT_TRUE(access.attach_to_browser(box));
  EXPECT_NE(access.document_html().find("rm-marker-7"), std::string::npos);

  EXPECT_TRUE(page_check(box, "rm-marker-7", clock, front_end));
  // An empty marker asks for nothing, so the check passes whatever the page holds.
  EXPECT_TRUE(page_check(box, "", clock, front_end));
  // Checked before the failing call, so the single code found afterwards can only come from that
  // call.
  EXPECT_TRUE(front_end.end_codes.empty());
  // Differs from the page's marker in its last digit only. The recording front end just notes the
  // exit code, so the test carries on after the program is told to end.
  EXPECT_FALSE(page_check(box, "rm-marker-8", clock, front_end));
  EXPECT_EQ(front_end.end_codes, std::vector<int>{kExitEndedByRule});
  EXPECT_TRUE(front_end.messages.empty());  // it ends without a word
}

// A box without a browser has no text to search: an empty marker still passes, while a real one
// ends the program with the same code as a marker missing from a loaded page.
TEST_F(BrowserBoxTest, UnshownBoxFailsACheckWithAMarkerOnly) {
  BrowserBox box("");
  EXPECT_TRUE(page_check(box, "", clock, front_end));
  EXPECT_FALSE(page_check(box, "rm-marker-7", clock, front_end));
  EXPECT_EQ(front_end.end_codes, std::vector<int>{kExitEndedByRule});
}

}  // namespace
}  // namespace railmate
