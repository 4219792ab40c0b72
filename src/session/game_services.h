#pragma once

namespace railmate {

class Clock;
class HttpClient;
class ActivityLog;
class FrontEnd;
struct AppConfig;
struct Session;

// What every game operation works with. The referenced objects outlive the operation.
struct GameServices {
  Clock& clock;
  HttpClient& http;
  ActivityLog& log;
  FrontEnd& front_end;
  const AppConfig& config;
  Session& session;
};

}  // namespace railmate
