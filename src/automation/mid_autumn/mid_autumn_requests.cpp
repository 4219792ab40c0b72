#include "mid_autumn_requests.h"

#include "session/session.h"

namespace railmate {

namespace {

GameRequest bytes_request(std::string name, std::function<RequestBody(const Session&)> body) {
  GameRequest request;
  request.name = std::move(name);
  request.transport = GameTransport::Bytes;
  request.body = std::move(body);
  return request;
}

}  // namespace

GameRequest moon_cake_request(std::string tok, std::string fbuid) {
  return bytes_request("getMoonCake", [tok = std::move(tok), fbuid = std::move(fbuid)](const Session& s) {
    return RequestBody()
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .string("fbtok", s.fbtok)
        .string("tok", tok)
        .number("fbuid", fbuid);
  });
}

GameRequest mixture_data_request(std::string tok) {
  return bytes_request("getMixtureData", [tok = std::move(tok)](const Session& s) {
    return RequestBody().string("openkey", s.openkey).string("tok", tok).string("openid", s.openid).string("fbtok", s.fbtok);
  });
}

GameRequest mixture_request(std::string tok) {
  return bytes_request("doMixture", [tok = std::move(tok)](const Session& s) {
    return RequestBody()
        .string("openkey", s.openkey)
        .string("tok", tok)
        .string("openid", s.openid)
        .string("fbtok", s.fbtok)
        .string("mixType", "moonMixture");
  });
}

}  // namespace railmate
