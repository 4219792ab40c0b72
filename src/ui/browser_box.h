#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;

namespace railmate {

class Clock;
class FrontEnd;

// A place for one of the maker's pages. The browser inside costs about 200 MB, so it is created
// only when the box is first shown; until then the box is an empty widget.
class BrowserBox : public QWidget {
  Q_OBJECT

 public:
  enum class Profile {
    Shared,  // the application's default (off-the-record) profile
    OwnJar,  // a profile of its own, whose cookies nobody else sees
  };

  explicit BrowserBox(QString address, QWidget* parent = nullptr, Profile profile = Profile::Shared);
  ~BrowserBox() override;

  const QString& address() const { return address_; }
  // Loads another address: at once when the browser exists, else when it is created.
  void load(const QString& address);

  // Null until the box has been shown.
  QWebEngineView* view() const { return view_; }
  QWebEngineProfile* profile() const { return profile_; }

 signals:
  // The browser exists now, before it loads its first address: connect to its page here.
  void view_created(QWebEngineView* view);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_view();

  QString address_;
  Profile profile_kind_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
};

// Reads the HTML of the page a browser box shows, for one check. A box whose browser does not
// exist yet, or a page that does not answer within one second, gives the empty text.
class BrowserAccess {
 public:
  explicit BrowserAccess(Clock& clock) : clock_(clock) {}

  // True when the box has a page to read.
  bool attach_to_browser(const BrowserBox& box);
  // Waits through the clock, so the windows keep working meanwhile.
  std::string document_html();

 private:
  Clock& clock_;
  QPointer<QWebEnginePage> page_;
};

// Whether the maker's page in `box` is intact: its HTML holds `marker` (an empty marker always
// passes). When it is not, the program ends without a word.
bool page_check(const BrowserBox& box, const std::string& marker, Clock& clock, FrontEnd& front_end);

}  // namespace railmate
