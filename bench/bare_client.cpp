// A bare libcurl client: sends requests recorded from the program's own run, as recorded, over
// one kept-alive connection, and nothing else. What the program's login and player data would
// cost with no program around them; bench_whole_start runs it as a process beside the program.
//
//   bench_bare_client REQUESTS_FILE BASE_URL   (prints the bytes received; exit 1 when a request
//                                                fails or the last reply is not the game's)

#include <curl/curl.h>
#include <fcntl.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "recorded_requests.h"

namespace {

using railmate::bench::RecordedRequest;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::string between(const std::string& text, const std::string& left, const std::string& right) {
  const std::size_t start = text.find(left);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(right, start + left.size());
  return end == std::string::npos ? std::string() : text.substr(start + left.size(), end - start - left.size());
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A fresh world hands out new game credentials, so later requests carry the new ones instead,
// as the program's own would.
struct Credentials {
  std::string openid, openkey, fbtok;
};

Credentials recorded_credentials(const std::vector<RecordedRequest>& requests) {
  Credentials old;
  for (const RecordedRequest& request : requests) {
    if (request.target.starts_with("/?openid=")) {
      old.openid = between(request.target, "openid=", "&");
      old.openkey = between(request.target + "&", "openkey=", "&");
    }
    if (request.target.starts_with("/traindb/MyDataList")) old.fbtok = between(request.body, "\"fbtok\":\"", "\"");
  }
  return old;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_bare_client REQUESTS_FILE BASE_URL" << std::endl;
    return 2;
  }
  std::vector<RecordedRequest> requests;
  const int file = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file < 0 || !railmate::bench::read_requests(file, requests) || requests.empty()) {
    std::cerr << "cannot read the requests in " << argv[1] << std::endl;
    return 2;
  }
  ::close(file);
  const std::string base_url = argv[2];
  const Credentials old = recorded_credentials(requests);
  Credentials now = old;

  CURL* curl = curl_easy_init();
  std::size_t received = 0;
  std::string body;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  for (RecordedRequest& request : requests) {
    for (std::string* text : {&request.target, &request.body, &request.header_lines}) {
      replace_all(*text, old.openid, now.openid);
      replace_all(*text, old.openkey, now.openkey);
      replace_all(*text, old.fbtok, now.fbtok);
    }
    curl_slist* headers = nullptr;
    std::istringstream lines(request.header_lines);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string name = line.substr(0, line.find(':'));
      if (name == "Host" || name == "Content-Length" || name == "Connection" || line.empty()) continue;
      headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, (base_url + request.target).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    body.clear();
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (result != CURLE_OK) {
      std::cerr << request.target << ": " << curl_easy_strerror(result) << std::endl;
      return 1;
    }
    received += body.size();
    if (request.target.starts_with("/cgi-bin/appstage/userapp_getopeninfo.cgi")) {
      now.openid = between(body, "\"openid\":\"", "\"");
      now.openkey = between(body, "\"openkey\":\"", "\"");
    } else if (request.target.starts_with("/?openid=")) {
      now.fbtok = between(body, "access_token=", "&");
      replace_all(now.fbtok, "%7C", "|");
    }
  }
  curl_easy_cleanup(curl);
  // The last request is the player data: a refused one would make the pairing meaningless.
  if (body.find("\"res\":0") == std::string::npos) {
    std::cerr << "the last reply is not the game's player data: " << body.substr(0, 200) << std::endl;
    return 1;
  }
  std::cout << received << std::endl;
  return 0;
}
