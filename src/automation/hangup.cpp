#include "hangup.h"

#include "play_state.h"

namespace railmate {

namespace {

constexpr const char* kSafeModeQuestion =
    "你取消了安全模式 发送列车速度快 自动取消收集图谱功能 但是 有可能被封号的危险!\r\n是否启动?";
constexpr const char* kRefreshQuestion = "列车小镇正在操作列车!如果进行此项操作可能掉线! 是否取消执行? 【是】";

}  // namespace

// cycle_ is declared before ping_ in the class, so it exists when ping_ receives it.
Hangup::Hangup(PlayWorld world, HangupHost& host, uint32_t seed)
    : world_(world), host_(host), cycle_(world, host, seed), ping_(world, host, cycle_) {}

bool Hangup::safe_mode_clicked(bool checked) {
  if (!checked && !host_.ask_yes_no(kSafeModeQuestion)) checked = true;
  host_.save_safe_mode(checked);
  return checked;
}

bool Hangup::refresh_info_clicked() {
  if (!world_.state.hangup_idle() && host_.ask_yes_no(kRefreshQuestion)) return false;
  world_.state.set_refresh_enabled(false);
  host_.start_game_session(SessionStartKind::Partial);
  world_.state.set_refresh_enabled(true);
  return true;
}

}  // namespace railmate
