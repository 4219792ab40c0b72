#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "session/game_site.h"

namespace railmate {

// What the main window shows and what play features read back from it: the hang-up, the
// buttons the start sequence enables, the status bar, the page of 选择夹1 and the totals of the
// group 统计. Values signal their changes, so the GUI binds widgets both ways and the headless
// front-end reads the same state; a write that changes nothing signals nothing. Captions and
// texts are derived from the values for display; nothing decides on them.
class PlayState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool hangup_running READ hangup_running WRITE set_hangup_running NOTIFY hangup_running_changed)
  Q_PROPERTY(bool hangup_idle READ hangup_idle NOTIFY hangup_idle_changed)
  Q_PROPERTY(bool hangup_enabled READ hangup_enabled WRITE set_hangup_enabled NOTIFY hangup_enabled_changed)
  Q_PROPERTY(bool refresh_enabled READ refresh_enabled WRITE set_refresh_enabled NOTIFY refresh_enabled_changed)
  Q_PROPERTY(bool confirm_routes_enabled READ confirm_routes_enabled WRITE set_confirm_routes_enabled NOTIFY
                 confirm_routes_enabled_changed)
  Q_PROPERTY(bool route_management_enabled READ route_management_enabled WRITE set_route_management_enabled NOTIFY
                 route_management_enabled_changed)
  Q_PROPERTY(int current_page READ current_page WRITE set_current_page NOTIFY current_page_changed)

 public:
  static constexpr int kStatusParts = 7;  // 状态条1, counted from 0
  static constexpr int kClockPart = 1;    // the server's current time
  static constexpr int kActivityPart = 3; // "正在挂机。", "把乘客放进火车...", …
  static constexpr int kRunTimePart = 6;  // running time as hms_text
  static constexpr int kFirstPage = 0;    // 软件界面
  static constexpr int kRewardPage = 4;   // 连续登录

  using QObject::QObject;

  // The hang-up is switched on (按钮_挂机 offers to cancel it). Its timer may have stopped at the
  // dispatch limit meanwhile: the hang-up stays on until it is switched off.
  bool hangup_running() const { return hangup_running_; }
  // The hang-up's cycle has gone through the trains and waits for the next tick: the status bar
  // reads "正在挂机。". Anything the cycle is doing clears it.
  bool hangup_idle() const { return hangup_idle_; }
  bool hangup_enabled() const { return hangup_enabled_; }                      // 按钮_挂机
  bool refresh_enabled() const { return refresh_enabled_; }                    // 按钮_刷新信息
  bool confirm_routes_enabled() const { return confirm_routes_enabled_; }      // 按钮_确认线路
  bool route_management_enabled() const { return route_management_enabled_; }  // 按钮_线路管理
  int current_page() const { return current_page_; }                           // 选择夹1's page index
  // The game site of the last full start: the status picture 当前状态 shows it.
  GameSite game_site() const { return game_site_; }
  // What this session's play earned (dispatches, claimed rewards); 0 before any.
  int64_t exp_total() const { return exp_total_.value_or(0); }
  int64_t coins_total() const { return coins_total_.value_or(0); }
  QString status(int part) const;

  // For display: 按钮_挂机's caption, "开始挂机" while off, "取消挂机" while on.
  QString hangup_caption() const;
  // For display: 标签_EXP and 标签_金币, "-" until something was earned.
  QString exp_total_text() const;
  QString coins_total_text() const;

  void set_hangup_running(bool running);
  void set_hangup_enabled(bool enabled);
  void set_refresh_enabled(bool enabled);
  void set_confirm_routes_enabled(bool enabled);
  void set_route_management_enabled(bool enabled);
  void set_current_page(int page);
  void set_game_site(GameSite site);
  // Parts outside 0 … kStatusParts − 1 are ignored.
  void set_status(int part, const QString& text);
  // What the hang-up is doing, in the activity part; the hang-up is no longer idle.
  void set_activity(const QString& text);
  // The cycle is over: the activity part reads "正在挂机。" and the hang-up is idle.
  void set_idle();

  // Adds to the totals of 统计 (a dispatch, a claimed reward); an amount of 0 leaves its total
  // as it is.
  void add_to_totals(int64_t exp, int64_t coins);

 signals:
  void hangup_running_changed(bool running);
  void hangup_caption_changed(const QString& caption);  // with hangup_running_changed, for display
  void hangup_idle_changed(bool idle);
  void hangup_enabled_changed(bool enabled);
  void refresh_enabled_changed(bool enabled);
  void confirm_routes_enabled_changed(bool enabled);
  void route_management_enabled_changed(bool enabled);
  void current_page_changed(int page);
  void game_site_changed(railmate::GameSite site);
  void exp_total_changed(qint64 total);
  void coins_total_changed(qint64 total);
  void exp_total_text_changed(const QString& text);  // with exp_total_changed, for display
  void coins_total_text_changed(const QString& text);
  void status_changed(int part, const QString& text);

 private:
  void set_hangup_idle(bool idle);

  bool hangup_running_ = false;
  bool hangup_idle_ = false;
  bool hangup_enabled_ = false;
  bool refresh_enabled_ = false;
  bool confirm_routes_enabled_ = false;
  bool route_management_enabled_ = false;
  int current_page_ = kFirstPage;
  GameSite game_site_ = GameSite::None;
  std::optional<int64_t> exp_total_;
  std::optional<int64_t> coins_total_;
  std::array<QString, kStatusParts> status_;
};

}  // namespace railmate
