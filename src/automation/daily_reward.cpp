#include "daily_reward.h"

#include <QObject>

#include <cmath>

#include "core/clock.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "game/definition_names.h"
#include "play_events.h"
#include "play_state.h"
#include "reward_page.h"
#include "session/game_client.h"
#include "session/player_data.h"

namespace railmate {

namespace {

// In microseconds: one second between two automatic clicks.
constexpr int32_t kClickIntervalUs = 1'000'000;

// A member of an offered item, or nullptr when it is missing or null.
const boost::json::value* present(const boost::json::value& item, std::string_view name) {
  const boost::json::value* member = json_member(&item, name);
  return member == nullptr || member->is_null() ? nullptr : member;
}

QString claims_caption(int claims) { return QStringLiteral("可以选择获得数量:") + QString::number(claims); }

// The amount between "x" and `unit` in a caption, 0 unless it reads as an integer above 0.
int64_t won(const std::string& caption, std::string_view unit) {
  // With the unit " 金币", "x500 金币" gives 500; a negative number is raised to 0.
  return std::max(0, text_to_int(text_between(caption, "x", unit)));
}

}  // namespace

std::string reward_caption(const boost::json::value& item, const DefinitionTables& definitions) {
  std::string caption;
  // The checks run from weakest to strongest, each replacing the caption before it: an item with
  // cash 500 and exp 20 reads "x20 XP", and wc beats them all. With none of the four members the
  // caption stays empty.
  if (const auto* thing = present(item, "item")) {
    const int32_t pid = text_to_int(json_unquoted(json_member(thing, "pid")));
    // The number is a floating-point value, so it is compared with 1 within a small tolerance.
    const bool car = std::fabs(json_number(json_member(thing, "pt")) - 1) < 0.0000001;
    caption = car ? car_name_by_id(definitions, pid) : industry_name_by_id(definitions, pid);
  }
  if (const auto* cash = present(item, "cash")) caption = "x" + json_unquoted(cash) + " 金币";
  if (const auto* exp = present(item, "exp")) caption = "x" + json_unquoted(exp) + " XP";
  if (present(item, "wc") != nullptr) caption = "x1 极速燃油";
  return caption;
}

std::optional<DailyOffer> read_daily_offer(std::string_view reply, const DefinitionTables& definitions) {
  const auto parsed = parse_json(reply);
  if (!parsed) return std::nullopt;
  if (std::fabs(json_number(json_member(&*parsed, "res"))) >= 0.0000001) return std::nullopt;
  DailyOffer offer;
  offer.claims = json_int(json_member(&*parsed, "canGetNum"));
  if (offer.claims <= 0) return std::nullopt;
  offer.days = json_unquoted(json_member(&*parsed, "conLoginDay"));
  const boost::json::value* items = json_member(&*parsed, "giveItems");
  if (items == nullptr || !items->is_array()) return offer;
  for (const boost::json::value& item : items->get_array()) {
    // The page has nine buttons; the rest is not shown.
    if (offer.rewards.size() == static_cast<std::size_t>(RewardPage::kButtons)) break;
    offer.rewards.push_back({reward_caption(item, definitions), json_unquoted(json_member(&item, "id"))});
  }
  return offer;
}

DailyReward::DailyReward(GameClient& game, const PlayerData& player, const DefinitionTables& definitions,
                         PlayState& state, RewardPage& page, PlayEvents& events)
    : game_(game), player_(player), definitions_(definitions), state_(state), page_(page), events_(events) {
  // The connection is kept because the page outlives this object: without the disconnect in the
  // destructor, a later click would call into a destroyed DailyReward.
  clicks_ =
      QObject::connect(&page_, &RewardPage::button_clicked, &page_, [this](int button) { claim_daily_reward(button); });
}

DailyReward::~DailyReward() { QObject::disconnect(clicks_); }

void DailyReward::fetch_daily_login_data(const RewardClaimSettings& settings) {
  const std::string tok = player_.tok;
  GameRequest request;
  request.name = "getDailyConLoginData";
  request.body = [&tok](const Session& s) {
    return RequestBody()
        .string("fbtok", s.fbtok)
        .string("openkey", s.openkey)
        .string("tok", tok)
        .string("openid", s.openid);
  };
  const std::optional<DailyOffer> offer = read_daily_offer(game_.post_once(request), definitions_);
  if (!offer) return;

  state_.set_current_page(PlayState::kRewardPage);
  page_.set_days_text(QString::fromStdString("你已经连续登录了 【 " + offer->days + " 】 天\r\n7天后可以额外获得:"));
  page_.set_claims_text(claims_caption(offer->claims));
  page_.set_claims_left(offer->claims);
  for (std::size_t button = 0; button < offer->rewards.size(); ++button) {
    fill_reward_button(offer->rewards[button], static_cast<int>(button), settings);
  }
  if (settings.auto_claim) run_automatic_claim();
}

void DailyReward::fill_reward_button(const OfferedReward& reward, int button, const RewardClaimSettings& settings) {
  RewardButton shown = page_.button(button);
  shown.caption = QString::fromStdString(reward.caption);
  shown.item_id = QString::fromStdString(reward.item_id);
  page_.set_button(button, shown);
  if (settings.auto_claim && shown.caption.contains(QString::fromStdString(settings.keyword))) {
    page_.set_auto_claim_button(button);
  }
}

// The clicks go through the event queue like a person's, so they run as ordinary click handlers
// between the waits. A click that cannot happen (no button matched, or it is disabled) would
// leave the claims where they are: the loop ends instead of waiting for them forever.
void DailyReward::run_automatic_claim() {
  Clock& clock = game_.clock();
  // The count goes down in claim_daily_reward, not here. With 3 claims left, three clicks are
  // posted about a second apart, and the loop ends after the wait that follows the third.
  while (page_.claims_left() > 0) {
    const int button = page_.auto_claim_button();
    if (!page_.button(button).enabled) return;
    // The click runs later, so the page pointer and button number are captured by value; with the
    // page as context, Qt drops the call if the page is destroyed first.
    QMetaObject::invokeMethod(
        &page_, [page = &page_, button] { page->click(button); }, Qt::QueuedConnection);
    // The zero wait gives the queued click its turn before the one-second pause begins.
    if (pump_delay(clock, 0) == WaitResult::Stopped) return;
    if (pump_delay(clock, kClickIntervalUs) == WaitResult::Stopped) return;
  }
}

void DailyReward::claim_daily_reward(int button) {
  // A copy, so the caption and id used below are those at the time of the click.
  const RewardButton clicked = page_.button(button);
  if (!clicked.enabled) return;
  const int claims = page_.claims_left() - 1;
  // Lowered before the request goes out, so a click handled while it is under way already sees the
  // smaller count.
  page_.set_claims_left(claims);
  page_.set_claims_text(claims_caption(claims));
  // Going from 1 to 0 was the last claim; its request is still sent below.
  if (claims == 0) {
    state_.set_current_page(PlayState::kFirstPage);
    for (int i = 0; i < RewardPage::kButtons; ++i) {
      RewardButton disabled = page_.button(i);
      disabled.enabled = false;
      page_.set_button(i, disabled);
    }
  }

  const std::string tok = player_.tok;
  const std::string id = clicked.item_id.toStdString();
  GameRequest request;
  request.name = "getDailyConLoginGift";
  request.body = [&tok, &id](const Session& s) {
    return RequestBody()
        .string("tok", tok)
        .string("id", id)
        .string("openkey", s.openkey)
        .string("fbtok", s.fbtok)
        .string("openid", s.openid);
  };
  // Without this text in the reply nothing is added or announced, though the claim stays used up.
  if (game_.post_once(request).find("\"res\":0") == std::string::npos) return;
  // Both amounts are read from the caption: "x500 金币" gives 500 coins and 0 exp, and a plain car
  // or building name gives 0 for both.
  const RewardClaimed claimed{.source = RewardSource::DailyLogin,
                              .caption = clicked.caption.toStdString(),
                              .exp = won(clicked.caption.toStdString(), " XP"),
                              .coins = won(clicked.caption.toStdString(), " 金币")};
  // The totals are updated first, so a handler of the event finds this reward already counted.
  state_.add_to_totals(claimed.exp, claimed.coins);
  emit events_.reward_claimed(claimed);
}

}  // namespace railmate
