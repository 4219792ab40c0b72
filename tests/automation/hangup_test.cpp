// The hang-up loop against scripted game replies on the manual clock: starting and stopping, one
// cycle's loading and sending, and what the Ping timer runs over time.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <regex>

#include "automation/play_events.h"
#include "core/activity_log.h"
#include "core/settings.h"
#include "loopback_game_fixture.h"
#include "hangup_rig.h"

namespace railmate {
namespace {

// Both questions are compared with the program's wording character by character, line break
// included, so a changed text has to be changed here as well.
constexpr const char* kSafeModeQuestion =
    "你取消了安全模式 发送列车速度快 自动取消收集图谱功能 但是 有可能被封号的危险!\r\n是否启动?";
constexpr const char* kRefreshQuestion = "列车小镇正在操作列车!如果进行此项操作可能掉线! 是否取消执行? 【是】";

class HangupTest : public testing_support::LoopbackGameFixture {
 protected:
  HangupTest() {
    data().sl = "5";  // room for 40
    data().tok = "T";
    // These two times differ so that the keep-alive test can tell them apart in the body: sync is
    // sent as "lts" and las as "las".
    data().sync = 1'699'999'000;
    data().las = 1'699'999'500;
    rig.host.current.collect_city_home = false;
    rig.host.current.collect_animal_park = false;
  }

  PlayerData& data() { return account.player().data; }
  int64_t now() const { return unix_now(clock); }

  // A local train at home since `arr_here` (or on its way back, when that lies ahead).
  TrainRecord& add_train(const std::string& name, int32_t capacity, int64_t arr_here) {
    TrainRecord train;
    train.name = name;
    // Ids count up from 1 in the order of adding, so a train's id is its table row plus one.
    train.id = static_cast<int32_t>(rig.trains.trains.size()) + 1;
    train.capacity = capacity;
    train.arr_here = std::to_string(arr_here);
    // Together with a past arr_here this makes the train ready to send; a test sets "0" instead
    // for a train that must not show a countdown.
    train.arr_or = "null";
    rig.trains.trains.push_back(train);
    rig.draw_trains();
    // The reference is good until the next add_train, since push_back may move the records to new
    // storage.
    return rig.trains.trains.back();
  }
  // A house with `capacity` passengers ready, long since harvested.
  void add_house(int32_t building_id, int32_t capacity) {
    HouseRecord house;
    house.building_id = building_id;
    house.name = "房" + std::to_string(building_id);
    house.harvest_points = 1;
    house.capacity = capacity;
    house.production_per_hour = 1;
    house.harvest_time = static_cast<int32_t>(now() - 100'000);
    // Passengers from a house carry one of these two codes, so a test can tell them from those put
    // on the platform by platform_of.
    house.cargo_ids = {3, 5};
    rig.houses.push_back(house);
  }
  void platform_of(std::size_t count, int32_t code) {
    // Codes and marks are parallel lists with one entry per passenger and must keep the same
    // length.
    data().platform_codes.assign(count, code);
    data().platform_marks.assign(count, "0");
  }
  std::string dispatch_reply(int64_t trip) {
    // The arrival is worked out once, when this text is built. A reply given to serve() therefore
    // repeats the same arrival time however late the request comes.
    return R"({"res":0,"exp":5,"cash":7,"arr_here":)" + std::to_string(now() + trip) + R"(,"las":)" +
           std::to_string(now()) + R"(,"sid":1})";
  }
  // The buildings whose harvest points were reported, in order: one entry per passenger loaded.
  std::vector<int> loaded_from() {
    std::vector<int> ids;
    // The pattern itself contains a closing parenthesis followed by a quote, which would end a
    // plain raw string early; the "re" delimiter prevents that.
    const std::regex building(R"re("ins":\{"(\d+)")re");
    for (const sim::Request& request : requests("/traindb/IndustriesUpdate")) {
      std::smatch match;
      if (std::regex_search(request.body, match, building)) ids.push_back(std::stoi(match[1]));
    }
    return ids;
  }

  testing_support::HangupRig rig{account};
  // The references below shorten access to parts of the rig, which has to be declared before them
  // so that it exists when they are bound.
  Hangup& hangup = rig.hangup;
  DispatchCycle& cycle = rig.cycle;
  PingScheduler& ping = rig.ping;
  testing_support::RecordingHangupHost& host = rig.host;
};

TEST(HmsTextTest, HoursMinutesAndSecondsOfTwoDigitsAtLeast) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},    {59, "00:00:59"},   {3599, "00:59:59"},
      {3600, "01:00:00"}, {7199, "01:59:59"}, {360000, "100:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(hms_text(c.seconds), c.text) << c.seconds;
}

TEST_F(HangupTest, TheButtonStartsAndStopsTheHangUp) {
  cycle.toggle_hangup();
  EXPECT_TRUE(cycle.running());
  EXPECT_EQ(rig.state.hangup_caption(), "取消挂机");
  EXPECT_EQ(rig.activity(), "开始挂机");
  cycle.toggle_hangup();
  EXPECT_FALSE(cycle.running());
  EXPECT_EQ(rig.state.hangup_caption(), "开始挂机");
  EXPECT_EQ(rig.activity(), "已经取消挂机");
  // The log and the activity differ in wording for the stop: "取消挂机" is logged while "已经取消挂机" is
  // shown.
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"开始挂机", "取消挂机"}));
  EXPECT_TRUE(cycle.toggle_idle());
}

TEST_F(HangupTest, AClickWithoutAutoDispatchOrPastTheLimitOnlyStops) {
  const struct {
    const char* what;
    bool auto_dispatch;
    const char* limit;
    int32_t sent;
    bool running_before;
    bool running_after;
    std::vector<std::string> logged;
  } cases[] = {
      {"auto dispatch off", false, "0", 0, false, false, {}},
      {"auto dispatch off while running", false, "0", 0, true, false, {}},
      {"limit 3 reached", true, "3", 3, true, false, {}},
      {"limit 3 not reached", true, "3", 2, false, true, {"开始挂机"}},
      {"limit 0: none", true, "0", 50, false, true, {"开始挂机"}},
      {"negative limit: none", true, "-1", 50, false, true, {"开始挂机"}},
  };
  for (const auto& c : cases) {
    // The rows share one loop, so it is first brought into the row's starting state under settings
    // that allow a start. Limit "0" matters here, because the sent count of the row before is
    // still in place.
    host.current.auto_dispatch = true;
    host.current.dispatch_limit_text = "0";
    if (c.running_before != cycle.running()) cycle.toggle_hangup();
    // Counted after the preparing click, so that its own log line is not taken for the row's.
    const std::size_t lines_before = log_lines().size();
    host.current.auto_dispatch = c.auto_dispatch;
    host.current.dispatch_limit_text = c.limit;
    session.sent_count = c.sent;

    cycle.toggle_hangup();
    EXPECT_EQ(cycle.running(), c.running_after) << c.what;
    EXPECT_EQ(rig.state.hangup_caption(), c.running_after ? "取消挂机" : "开始挂机") << c.what;
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(lines_before), lines.end()), c.logged)
        << c.what;
  }
}

TEST_F(HangupTest, TheDispatchLimitStopsTheTimerWhileTheButtonStillReadsCancel) {
  host.current.safe_mode = false;
  host.current.dispatch_limit_text = "1";
  add_house(11, 10);
  add_train("蒸汽机车", 3, now() - 5);
  add_train("内燃机车", 3, now() - 5);
  // Two trains are ready but one reply is queued, because the limit of 1 has to end the cycle
  // before the second train goes.
  queue_game_reply(dispatch_reply(60));
  cycle.toggle_hangup();

  clock.advance_ms(1000);
  EXPECT_EQ(session.sent_count, 1);
  EXPECT_FALSE(cycle.running());
  // Reaching the limit stops the timer without passing through the button, so the caption keeps
  // its old text until the next click.
  EXPECT_EQ(rig.state.hangup_caption(), "取消挂机");
  EXPECT_EQ(requests("/traindb/LocTrainDispatch").size(), 1u);  // the cycle ends at the stop
  EXPECT_EQ(rig.state.exp_total(), 5);
  EXPECT_EQ(rig.state.coins_total(), 7);

  clock.advance_ms(5000);
  EXPECT_EQ(requests("/traindb/LocTrainDispatch").size(), 1u);
  cycle.toggle_hangup();  // past the limit: only stops, silently
  EXPECT_EQ(rig.state.hangup_caption(), "开始挂机");
  // Searching backwards from position 0 tests for a prefix. The dispatch line is still the last
  // one, which shows that the click added nothing to the log.
  EXPECT_EQ(log_lines().back().rfind("发送一列火车[蒸汽机车]成功!", 0), 0u);
}

TEST_F(HangupTest, ATrainOnItsWayBackShowsItsCountdownOnlyWhileTheHangUpIdles) {
  add_train("蒸汽机车", 3, now() + 100);
  TrainRecord& to_friend = add_train("内燃机车", 3, now() + 100);
  // With "0" here the train is not one that counts down to its return, so its cell stays empty
  // although its arr_here is the same as the first train's.
  to_friend.arr_or = "0";
  cycle.toggle_hangup();

  cycle.hangup_cycle();  // the activity still reads "开始挂机"
  // The first cycle finds an activity other than the idle text and leaves the cell as drawn. It
  // ends by setting the idle text, so the second cycle writes the countdown: 100 seconds are
  // 00:01:40.
  EXPECT_EQ(rig.countdown(0), "等待计时");
  EXPECT_EQ(rig.activity(), "正在挂机。");
  cycle.hangup_cycle();
  EXPECT_EQ(rig.countdown(0), "00:01:40");
  EXPECT_EQ(rig.countdown(1), "");
  EXPECT_TRUE(requests("/traindb/PlatformUpdate").empty());
}

TEST_F(HangupTest, FastModeFillsThePlatformUpToTheCapacityAndSendsInTheSameCycle) {
  host.current.safe_mode = false;
  add_house(11, 50);
  add_train("蒸汽机车", 30, now());
  // The train holds 30 and 20 are already waiting, so 10 more have to come from the house, which
  // has plenty.
  platform_of(20, 81);
  queue_game_reply(dispatch_reply(60));
  cycle.toggle_hangup();
  cycle.hangup_cycle();

  EXPECT_TRUE(requests("/traindb/PlatformUpdate").empty());
  const auto sent = requests("/traindb/LocTrainDispatch");
  ASSERT_EQ(sent.size(), 1u);
  const QJsonObject ct = QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body)).object()["ct"].toObject();
  EXPECT_EQ(ct["81"].toInt(), 20);
  // Which of the house's two codes each passenger gets is left open, so their sum is checked: 30
  // minus the 20 of code 81.
  EXPECT_EQ(ct["3"].toInt() + ct["5"].toInt(), 10);
  EXPECT_NE(sent[0].body.find(R"("pl":[])"), std::string::npos);
  // The dispatch takes everybody along, so the local copy of the platform has to be empty
  // afterwards.
  EXPECT_TRUE(data().platform_codes.empty());
  EXPECT_EQ(rig.countdown(0), "已经发送");
  EXPECT_EQ(host.count("refresh tables"), 1);
  EXPECT_EQ(rig.activity(), "正在挂机。");
}

TEST_F(HangupTest, SafeModeLoadsHouseAfterHouseInBoardingOrderAndStartsOverPastTheLast) {
  add_house(11, 2);
  add_house(12, 2);
  add_house(13, 2);
  rig.tables.priority.refresh(rig.houses, {13});  // boarding order 13, 11, 12
  add_train("蒸汽机车", 4, now());
  add_train("内燃机车", 4, now());
  // One reply serves both dispatches. It puts a sent train's return 600 seconds ahead, which keeps
  // it out of the following cycles.
  serve("/traindb/LocTrainDispatch", dispatch_reply(600));
  cycle.toggle_hangup();

  // The first safe-mode load after the start finds the position 0: the first train gets nobody,
  // the second is filled from the first two houses and sent.
  cycle.hangup_cycle();
  // Each house holds two passengers and each passenger is reported separately, so a house appears
  // twice and two houses fill a train of four.
  EXPECT_EQ(loaded_from(), (std::vector<int>{13, 13, 11, 11}));
  // The position counts houses from 1 in boarding order. Houses 13 and 11 are used up, so 3 points
  // at house 12.
  EXPECT_EQ(cycle.loading_position(), 3);
  EXPECT_EQ(requests("/traindb/LocTrainDispatch").size(), 1u);
  EXPECT_EQ(rig.trains.trains[1].arr_here, std::to_string(now() + 600));

  // The first train takes the last house, then the position starts over and it waits.
  cycle.hangup_cycle();
  EXPECT_EQ(loaded_from().size(), 6u);
  EXPECT_EQ(loaded_from().back(), 12);
  EXPECT_EQ(cycle.loading_position(), 1);
  // House 12 brings two passengers, half of what the train holds, so no second dispatch goes out
  // yet.
  EXPECT_EQ(requests("/traindb/LocTrainDispatch").size(), 1u);

  cycle.hangup_cycle();
  EXPECT_EQ(loaded_from().size(), 8u);
  // After starting over, house 13 brings the other two; with four waiting the train is full and
  // leaves.
  EXPECT_EQ(loaded_from().back(), 13);
  EXPECT_EQ(cycle.loading_position(), 2);
  EXPECT_EQ(requests("/traindb/LocTrainDispatch").size(), 2u);
  EXPECT_TRUE(data().platform_codes.empty());
}

TEST_F(HangupTest, RepeatedlyRefusedPlatformUpdatesRestartTheSessionThenTheProgram) {
  serve("/traindb/PlatformUpdate", R"({"res":1})");
  add_house(11, 6);
  add_train("蒸汽机车", 6, now());
  std::vector<std::string> said_before_restart;
  host.on_restart = [&] {
    // The recording host does not really restart, so the loop goes on and may ask again. Just the
    // state at the first request is kept.
    if (!said_before_restart.empty()) return;
    said_before_restart = {log_lines().back(), rig.activity()};
  };
  cycle.toggle_hangup();
  cycle.hangup_cycle();  // position 0: nothing loaded yet
  cycle.hangup_cycle();

  std::vector<std::string> escalation;
  for (const std::string& call : host.calls) {
    if (call == "partial start" || call == "restart") escalation.push_back(call);
  }
  ASSERT_GE(escalation.size(), 3u);
  // Later calls can follow for the same reason, so the first three are compared: two session
  // starts come before the program restart.
  EXPECT_EQ(std::vector<std::string>(escalation.begin(), escalation.begin() + 3),
            (std::vector<std::string>{"partial start", "partial start", "restart"}));
  // Logged and shown before the restart, with nobody asked to confirm it.
  const std::string message = "服务器数据错异 需要重新运行软件! (对此表示十分歉意!)";
  EXPECT_EQ(said_before_restart, (std::vector<std::string>{message, message}));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(requests("/traindb/LocTrainDispatch").empty());
}

TEST_F(HangupTest, TheSendIntervalSeparatesTwoDispatchesOfOneCycle) {
  host.current.safe_mode = false;
  host.current.send_interval_text = "2";          // seconds
  host.current.passenger_interval_text = "500";   // milliseconds: not what separates dispatches
  add_house(11, 50);
  add_train("蒸汽机车", 3, now() - 5);
  add_train("内燃机车", 3, now() - 5);
  serve("/traindb/LocTrainDispatch", dispatch_reply(600));
  // Times are taken from the dispatch event on the manual clock. The test runs a single cycle, so
  // the pause between the trains passes within that call.
  std::vector<int64_t> sent_at_ms;
  QObject::connect(&account.events(), &PlayEvents::train_dispatched,
                   [&](const TrainDispatched&) { sent_at_ms.push_back(clock.now_ms()); });
  cycle.toggle_hangup();
  cycle.hangup_cycle();

  ASSERT_EQ(sent_at_ms.size(), 2u);
  EXPECT_EQ(sent_at_ms[1] - sent_at_ms[0], 2000);
}

TEST_F(HangupTest, AutoDispatchUncheckedWhilePlayingSendsNothingFromTheNextCycleOn) {
  host.current.safe_mode = false;
  add_house(11, 50);
  add_train("蒸汽机车", 3, now() - 5);
  serve("/traindb/LocTrainDispatch", dispatch_reply(600));
  cycle.toggle_hangup();

  host.current.auto_dispatch = false;  // the page's box, not saved
  clock.advance_ms(1000);
  EXPECT_TRUE(requests("/traindb/LocTrainDispatch").empty());
  // Unchecking the box leaves the timer running, so checking it again is enough to send the train
  // on the next tick, with no new click on the button.
  EXPECT_TRUE(cycle.running());

  host.current.auto_dispatch = true;
  clock.advance_ms(1000);
  EXPECT_EQ(requests("/traindb/LocTrainDispatch").size(), 1u);
}

TEST_F(HangupTest, KeepAliveRunsExactlyOnceEveryTenMinutesOfRunningTime) {
  ping.start_ping();
  auto keep_alives = [this] { return requests("/traindb/MyDataList"); };
  // The first tick has running time 0, so 600 ticks end at 599, and it takes one more second to
  // reach 600.
  clock.advance_ms(600'000);  // running times 0 … 599
  EXPECT_TRUE(keep_alives().empty());
  clock.advance_ms(1'000);
  ASSERT_EQ(keep_alives().size(), 1u);
  EXPECT_EQ(keep_alives()[0].body, R"({"fbtok":"a|b|c","tok":"T","las":1699999500,"openkey":"KEY0","fbname":"",)"
                                   R"("lts":1699999000,"openid":"OID"})");
  // The repeated tick must neither send a second keep-alive nor push the running time forward: 599
  // seconds later the count is still one, and the next second brings the 1200 mark.
  ping.ping_tick();  // a doubled tick on the same second
  EXPECT_EQ(keep_alives().size(), 1u);
  clock.advance_ms(599'000);
  EXPECT_EQ(keep_alives().size(), 1u);
  clock.advance_ms(1'000);
  EXPECT_EQ(keep_alives().size(), 2u);
  EXPECT_EQ(rig.state.status(PlayState::kRunTimePart), "00:20:00");
  EXPECT_EQ(rig.state.status(PlayState::kClockPart).toStdString(), clock_text(clock, now(), 0));
  EXPECT_EQ(host.count("end 4"), 0);

  // The maker's browser boxes gone: the program ends at the next keep-alive.
  host.boxes_alive = false;
  // This carries the running time to 1800, the next multiple of 600. The host records the end
  // instead of carrying it out, with exit code 4.
  clock.advance_ms(600'000);
  EXPECT_EQ(host.count("end 4"), 1);
}

TEST_F(HangupTest, ForcedRefreshChecksRouteRequestsBesideTheirOwnRhythm) {
  const struct {
    const char* minutes;
    long route_checks;  // in 1500 ticks: 8 of the 180-second rhythm
  } cases[] = {{"0", 8}, {"10", 10}, {"-5", 8}};
  // The 1500 ticks cover running times 0 to 1499, which contain eight multiples of 180 from 180 to
  // 1440. A refresh every 10 minutes adds two checks and gives 10, while zero and negative minutes
  // add none.
  for (const auto& c : cases) {
    // A new rig for each row starts its running time and its call counts from zero, while the
    // manual clock and the account are shared.
    testing_support::HangupRig own{account};
    own.host.current.forced_refresh_text = c.minutes;
    own.ping.mark_forced_refresh();
    own.ping.start_ping();
    clock.advance_ms(1'500'000);
    own.ping.stop_ping();
    EXPECT_EQ(own.host.count("route check"), c.route_checks) << c.minutes;
    EXPECT_EQ(own.host.count("collections"), 0) << c.minutes;
  }
}

TEST_F(HangupTest, TheSiteAlternatesBetweenTheTwoGameServersWhileSwitchingIsOn) {
  const AppConfig& config = engine.config();
  session.game_base_url = config.game_qzone;
  host.current.alternate_sites = true;
  host.current.site_switch_text = "1";
  std::vector<std::string> started_on;
  host.on_start = [&](SessionStartKind) {
    // Both timers have to be stopped before the session start runs, or ticks could act on a
    // session that is being replaced.
    EXPECT_FALSE(ping.ping_running());
    EXPECT_FALSE(cycle.running());
    started_on.push_back(session.game_base_url);
    ping.start_ping();  // as the start sequence does
  };
  ping.reset_site_switch_countdown();
  cycle.toggle_hangup();
  ping.start_ping();

  // A setting of one minute lets 60 ticks pass; the switch comes with the 61st.
  clock.advance_ms(60'000);
  EXPECT_TRUE(started_on.empty());
  clock.advance_ms(1'000);
  EXPECT_EQ(started_on, (std::vector<std::string>{config.game_alumni}));
  // The switch cancels the hang-up and does not take it up again here; the Ping timer alone keeps
  // the countdown going.
  EXPECT_EQ(rig.state.hangup_caption(), "开始挂机");
  EXPECT_EQ(host.calls.back(), "full start");
  const auto lines = log_lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"取消挂机", "正在切换模式...", "切换模式完毕!"}));

  clock.advance_ms(61'000);
  EXPECT_EQ(started_on, (std::vector<std::string>{config.game_alumni, config.game_qzone}));

  // Unchecked, the countdown stands still; checked again, it goes on where it stood.
  host.current.alternate_sites = false;
  // These 200 seconds would be enough for three switches if the countdown went on while the box is
  // unchecked.
  clock.advance_ms(200'000);
  EXPECT_EQ(started_on.size(), 2u);
  host.current.alternate_sites = true;
  // The countdown was full again after the second switch, so it once more takes 61 seconds in
  // total.
  clock.advance_ms(60'000);
  EXPECT_EQ(started_on.size(), 2u);
  clock.advance_ms(1'000);
  EXPECT_EQ(started_on.size(), 3u);
  EXPECT_EQ(session.game_base_url, config.game_alumni);
}

// The switch runs inside the cycle's boarding wait and its start rebuilds the train list from the
// other site, where the same train is still on its way: the paused cycle must not send it.
TEST_F(HangupTest, ATrainASiteSwitchFindsAwayWhileItsPassengersBoardIsSentOnlyOnceHomeThere) {
  host.current.alternate_sites = true;
  host.current.site_switch_text = "1";
  host.current.passenger_interval_text = "10000";  // milliseconds
  add_house(11, 2);
  add_house(12, 2);
  const int64_t first_switch = now() + site_switch_countdown(host.current) + 1;
  add_train("蒸汽机车", 4, first_switch - 10);
  serve("/traindb/LocTrainDispatch", dispatch_reply(100'000));
  std::optional<std::size_t> boarded_at_switch;
  int64_t home_on_new_site = 0;
  host.on_start = [&](SessionStartKind) {
    session.game_base_url = server.base_url();  // the loopback plays the other site as well
    if (!boarded_at_switch) {
      boarded_at_switch = data().platform_codes.size();
      TrainRecord away = rig.trains.trains[0];
      home_on_new_site = now() + 100;
      away.arr_here = std::to_string(home_on_new_site);
      rig.trains.trains = {away};
      rig.draw_trains();
    }
    ping.start_ping();  // as the start sequence does
    cycle.toggle_hangup();
  };
  std::vector<int64_t> sent_at;
  QObject::connect(&account.events(), &PlayEvents::train_dispatched,
                   [&](const TrainDispatched&) { sent_at.push_back(now()); });
  ping.reset_site_switch_countdown();
  cycle.toggle_hangup();
  ping.start_ping();

  clock.advance_ms((first_switch - now() + 30) * 1000);
  ASSERT_TRUE(boarded_at_switch.has_value());
  EXPECT_GT(*boarded_at_switch, 0u);  // the switch came while the train's passengers boarded
  EXPECT_LT(*boarded_at_switch, 4u);
  EXPECT_TRUE(sent_at.empty());

  clock.advance_ms((home_on_new_site - now() + 5) * 1000);
  ASSERT_EQ(sent_at.size(), 1u);
  EXPECT_GE(sent_at[0], home_on_new_site);
}

TEST_F(HangupTest, UncheckingSafeModeAsksFirst) {
  const struct {
    bool checked;
    bool answer;
    bool asked;
    bool box_after;
  } cases[] = {
      {true, false, false, true},
      {false, true, true, false},
      {false, false, true, true},
  };
  for (const auto& c : cases) {
    host.questions.clear();
    host.calls.clear();
    host.answer = c.answer;
    // The returned value is what the box has to show afterwards. It is saved in all three rows,
    // even when the answer leaves safe mode as it was.
    EXPECT_EQ(hangup.safe_mode_clicked(c.checked), c.box_after);
    EXPECT_EQ(host.questions, c.asked ? std::vector<std::string>{kSafeModeQuestion} : std::vector<std::string>{});
    EXPECT_EQ(host.calls, (std::vector<std::string>{c.box_after ? "safe mode 1" : "safe mode 0"}));
  }
}

TEST_F(HangupTest, RefreshInfoAsksWhileTrainsAreBeingHandledAndReloadsWithTheButtonDisabled) {
  const struct {
    bool idle;  // "正在挂机。", or "把乘客放进火车..."
    bool answer;
    bool asked;
    bool started;
  } cases[] = {
      {true, true, false, true},
      {false, true, true, false},
      {false, false, true, true},
  };
  for (const auto& c : cases) {
    host.questions.clear();
    host.calls.clear();
    host.answer = c.answer;
    rig.state.set_refresh_enabled(true);
    if (c.idle) {
      rig.state.set_idle();
    } else {
      rig.state.set_activity(QStringLiteral("把乘客放进火车..."));
    }
    bool enabled_meanwhile = true;
    host.on_start = [&](SessionStartKind) { enabled_meanwhile = rig.state.refresh_enabled(); };

    EXPECT_EQ(hangup.refresh_info_clicked(), c.started);
    EXPECT_EQ(host.questions, c.asked ? std::vector<std::string>{kRefreshQuestion} : std::vector<std::string>{});
    EXPECT_EQ(host.calls, c.started ? std::vector<std::string>{"partial start"} : std::vector<std::string>{});
    if (c.started) {
      EXPECT_FALSE(enabled_meanwhile);
    }
    EXPECT_TRUE(rig.state.refresh_enabled());
  }
}

}  // namespace
}  // namespace railmate
