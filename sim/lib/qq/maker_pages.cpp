/*
 * Serves a small set of pages under /maker/, filling the version and download pages from the
 * version string the caller passes in.
 */
#include "qq/maker_pages.h"

#include "qq/qq_pages.h"

namespace sim {

std::optional<Response> maker_page(const Request& request, const std::string& latest_version) {
  std::string path = request.path();
  // No value means the path belongs to someone else. Past this point a response always comes back,
  // be it 405 or 404.
  if (!path.starts_with("/maker/")) return std::nullopt;
  if (request.method != "GET") return method_not_allowed();
  // With 5.5 as the latest version the body is "2"; with 5.6 it is "5.6".
  if (path == "/maker/version")
    return Response::text(latest_version == kProgramVersion ? "2" : latest_version, "text/plain; charset=utf-8");
  if (path == "/maker/download")
    return html_page("Railmate 下载", "<h1>Railmate " + html_escape(latest_version) +
                                          "</h1>\n<p><a href=\"/maker/railmate-" + html_escape(latest_version) +
                                          ".tar.gz\">下载</a></p>");
  if (path == "/maker/site")
    return html_page("Railmate", "<div id=\"" + std::string(kMakerSiteMark) +
                                     "\">\n<h1>Railmate 官方网站</h1>\n<p>发车、线路、图谱，一切自动。</p>\n</div>");
  return html_page("404", "<p>Not Found</p>", 404);
}

}  // namespace sim
