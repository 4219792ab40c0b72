#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "main_window_state.h"

namespace railmate {

class Engine;
class MainWindow;

// The main window's buttons answered by the engine.
class EngineWindowActions final : public MainWindowActions {
 public:
  EngineWindowActions(Engine& engine, std::function<void()> switch_user)
      : engine_(engine), switch_user_(std::move(switch_user)) {}

  void toggle_hangup() override;
  bool safe_mode_clicked(bool checked) override;
  void refresh_info() override;
  void confirm_routes() override;
  void reload_routes() override;
  void refresh_friends() override;
  void refresh_collections() override;
  void load_cargo_catalogue() override;
  void show_cargo_buildings(int row) override;
  void settings_saved(const Settings& settings) override;
  void stop_play() override;
  bool play_stopped() const override;
  void switch_user() override;

 private:
  Engine& engine_;
  std::function<void()> switch_user_;
};

// One logged-in session in the main window: made after a login, it sets the window up on the
// engine's state and runs the session start sequence up to the running hang-up. The window
// deletes itself when closed; this object goes with it.
class AppMainWindow : public QObject {
  Q_OBJECT

 public:
  AppMainWindow(Engine& engine, std::function<void()> switch_user);
  ~AppMainWindow() override;

  MainWindow* window() const { return window_; }

  // First-login setup, then the start sequence; returns when the hang-up runs (or the start
  // ended).
  void start();

 private:
  Engine& engine_;
  EngineWindowActions actions_;
  MainWindow* window_;
};

}  // namespace railmate
