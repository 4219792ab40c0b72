/*
 * Builds the mid-autumn event's three posts: each builder moves its arguments into a function
 * given to game_post, and that function takes openkey, openid and fbtok from the Session it is
 * called with, so they are read when the body is built, not when the request is made.
 */
#include "mid_autumn_requests.h"

#include "session/session.h"

namespace railmate {

GameRequest moon_cake_request(std::string tok, std::string fbuid) {
  return game_post("getMoonCake", GameTransport::Bytes, [tok = std::move(tok), fbuid = std::move(fbuid)](const Session& s) {
    // The friend's id is held as text but written through number().
    return RequestBody()
        .string("openkey", s.openkey)
        .string("openid", s.openid)
        .string("fbtok", s.fbtok)
        .string("tok", tok)
        .number("fbuid", fbuid);
  });
}

GameRequest mixture_data_request(std::string tok) {
  return game_post("getMixtureData", GameTransport::Bytes, [tok = std::move(tok)](const Session& s) {
    return RequestBody().string("openkey", s.openkey).string("tok", tok).string("openid", s.openid).string("fbtok", s.fbtok);
  });
}

GameRequest mixture_request(std::string tok) {
  return game_post("doMixture", GameTransport::Bytes, [tok = std::move(tok)](const Session& s) {
    return RequestBody()
        .string("openkey", s.openkey)
        .string("tok", tok)
        .string("openid", s.openid)
        .string("fbtok", s.fbtok)
        .string("mixType", "moonMixture");
  });
}

}  // namespace railmate
