#include "browser_box.h"

#include "core/clock.h"
#include "core/front_end.h"
#include "engine/exit_codes.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace railmate {
namespace {

constexpr int64_t kHtmlWaitStepUs = 10'000;
constexpr int kHtmlWaitSteps = 100;  // one second in all

}  // namespace

BrowserBox::BrowserBox(QString address, QWidget* parent, Profile profile)
    : QWidget(parent), address_(std::move(address)), profile_kind_(profile) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

BrowserBox::~BrowserBox() {
  // A page must go before its profile.
  delete view_;
  delete profile_;
}

void BrowserBox::load(const QString& address) {
  address_ = address;
  if (view_ && !address_.isEmpty()) view_->load(QUrl(address_));
}

void BrowserBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!view_) create_view();
}

void BrowserBox::create_view() {
  view_ = new QWebEngineView(this);
  if (profile_kind_ == Profile::OwnJar) {
    profile_ = new QWebEngineProfile();  // no storage name: off the record, cookies in memory only
    view_->setPage(new QWebEnginePage(profile_, view_));
  }
  layout()->addWidget(view_);
  emit view_created(view_);
  if (!address_.isEmpty()) view_->load(QUrl(address_));
}

bool BrowserAccess::attach_to_browser(const BrowserBox& box) {
  page_ = box.view() ? box.view()->page() : nullptr;
  return page_ != nullptr;
}

std::string BrowserAccess::document_html() {
  if (!page_) return {};
  // The answer may come after this access has given up; it then lands in the shared state only.
  struct Answer {
    bool arrived = false;
    QString html;
  };
  auto answer = std::make_shared<Answer>();
  page_->toHtml([answer](const QString& html) {
    answer->html = html;
    answer->arrived = true;
  });
  for (int step = 0; step < kHtmlWaitSteps && !answer->arrived; ++step) {
    if (clock_.wait_us(kHtmlWaitStepUs) == WaitResult::Stopped) return {};
  }
  return answer->arrived ? answer->html.toStdString() : std::string();
}

bool page_check(const BrowserBox& box, const std::string& marker, Clock& clock, FrontEnd& front_end) {
  if (marker.empty()) return true;
  BrowserAccess access(clock);
  access.attach_to_browser(box);  // an unattached box reads as a page without the marker
  if (access.document_html().find(marker) != std::string::npos) return true;
  front_end.end_program(kExitEndedByRule);
  return false;
}

}  // namespace railmate
