/*
 * Asks friends one by one for mooncake ingredients, mixes mooncakes and keeps the page's counts
 * and progress up to date. Each of the three actions has an enabled flag that is tested on entry
 * and passed to a ButtonRun together with its setter. Posts and pauses can let other events run,
 * even the destruction of this object, so the actions ask the run whether it has ended before they
 * go on with members. Scanning ends in a refresh, and refresh and mixing show their results
 * through the same method.
 */
#include "mid_autumn.h"

#include "core/activity_log.h"
#include "core/clock.h"
#include "core/property_change.h"
#include "game/friends.h"
#include "game/player_data_loader.h"
#include "mid_autumn_requests.h"
#include "mixture_counts.h"
#include "session/game_client.h"

namespace railmate {

namespace {

QString count_text(int done, int all) { return QString::number(done) + '/' + QString::number(all); }

}  // namespace

MidAutumn::MidAutumn(GameClient& game, const PlayerState& player, const FriendList& friends,
                     const std::vector<MixtureDef>& mixtures, QObject* parent)
    : QObject(parent), game_(game), player_(player), friends_(friends), mixtures_(mixtures), life_(game.clock().stop()) {}

void MidAutumn::set_scan_enabled(bool enabled) {
  change_property(*this, scan_enabled_, enabled, &MidAutumn::scan_enabled_changed);
}
void MidAutumn::set_mix_enabled(bool enabled) {
  change_property(*this, mix_enabled_, enabled, &MidAutumn::mix_enabled_changed);
}
void MidAutumn::set_refresh_enabled(bool enabled) {
  change_property(*this, refresh_enabled_, enabled, &MidAutumn::refresh_enabled_changed);
}
void MidAutumn::set_progress(int position) {
  change_property(*this, progress_, position, &MidAutumn::progress_changed);
}
void MidAutumn::set_progress_maximum(int maximum) {
  change_property(*this, progress_maximum_, maximum, &MidAutumn::progress_maximum_changed);
}
void MidAutumn::set_asking_text(const QString& text) {
  change_property(*this, asking_text_, text, &MidAutumn::asking_text_changed);
}
void MidAutumn::set_progress_text(const QString& text) {
  change_property(*this, progress_text_, text, &MidAutumn::progress_text_changed);
}

void MidAutumn::scan_friends_for_mooncakes() {
  // The waits below handle events, so another click can arrive during a scan; this test turns it
  // away while the button is disabled.
  if (!scan_enabled_) return;
  const ButtonRun<MidAutumn> run(*this, life_, &MidAutumn::set_scan_enabled);
  // A copy: a friends refresh inside the waits must not pull the list from under the scan.
  const std::vector<Friend> friends = friends_.records();
  const int count = static_cast<int>(friends.size());
  set_progress_maximum(count);
  for (int i = 0; i < count; ++i) {
    const Friend& friend_record = friends[i];
    ask_friend_mooncake(friend_record.uid, friend_record.qzonename);
    // Comes before the next use of a member, because the object may have been destroyed while the
    // friend was asked.
    if (run.ended()) return;
    set_asking_text("正在扫描[" + QString::fromStdString(friend_record.qzonename) + "]");
    // Both ways a pause can end the scan are tested: the stop was requested, or the run is over.
    if (pump_delay(game_.clock(), kFriendPauseUs) == WaitResult::Stopped || run.ended()) return;
    // Written after the pause, so the third of 20 friends reads "3/20" once that friend's turn is
    // complete.
    set_progress_text(count_text(i + 1, count));
    set_progress(i + 1);
  }
  // Only a scan that went through all friends gets here; one that ended early leaves its last
  // texts and position.
  set_progress(0);
  set_asking_text(QStringLiteral("等待操作"));
  set_progress_text(count_text(0, count));
  refresh_mixture_data();
}

void MidAutumn::ask_friend_mooncake(const std::string& uid, const std::string& name) {
  const std::string reply = game_.post_checked(moon_cake_request(player_.data.tok, uid));
  const std::optional<RabbitGift> gift = read_rabbit_gift(reply);
  // A reply that holds no gift is passed over without a log line, and the scan goes on to the next
  // friend.
  if (!gift) return;
  for (const std::string& line : rabbit_gift_lines(*gift, name, mixtures_)) game_.log().log_line(line);
  // A reply without a plan count keeps the last one known.
  if (gift->building_plans) building_plan_count_ = *gift->building_plans;
}

void MidAutumn::refresh_mixture_data() {
  if (!refresh_enabled_) return;
  const ButtonRun<MidAutumn> run(*this, life_, &MidAutumn::set_refresh_enabled);
  const std::optional<MixtureCounts> counts = read_mixture_counts(game_.post_once(mixture_data_request(player_.data.tok)));
  // Unreadable counts leave the list as it was.
  if (counts && !run.ended()) show_mixture_counts(*counts);
}

void MidAutumn::show_mixture_counts(const MixtureCounts& counts) {
  // The plan count is optional in the reply, so the list is built with the remembered one, which
  // may come from a friend's gift.
  if (counts.building_plans) building_plan_count_ = *counts.building_plans;
  counts_.set_items(mixture_items(counts, building_plan_count_));
}

int MidAutumn::mix_mooncakes() {
  if (!mix_enabled_) return 0;
  const ButtonRun<MidAutumn> run(*this, life_, &MidAutumn::set_mix_enabled);
  int mixed = 0;
  // Ends at the first refusal; an empty reply (no connection) ends it too, instead of posting
  // again at once without end.
  while (true) {
    const std::optional<MixtureCounts> counts = read_mixture_counts(game_.post_once(mixture_request(player_.data.tok)));
    // The end of the run is tested before any member is used. There is no pause between posts, so
    // this exit is what ends the loop.
    if (run.ended() || !counts) break;
    show_mixture_counts(*counts);
    // Counts without a mooncake entry are shown but not added to the total, and mixing goes on.
    if (counts->mooncakes) {
      game_.log().log_line("成功合成一个月饼 数量+1");
      ++mixed;
    }
  }
  return mixed;
}

}  // namespace railmate
