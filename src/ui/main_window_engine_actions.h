#pragma once

#include <QObject>

#include "main_window_state.h"

namespace railmate {

class Engine;

// The main window's buttons on the engine: each click runs the engine's routine for it.
class EngineActions : public QObject, public MainWindowActions {
  Q_OBJECT

 public:
  explicit EngineActions(Engine& engine, QObject* parent = nullptr);

  // The window's view of the engine, with these actions behind its buttons; `version_text` as the
  // login window's version check left it.
  MainWindowState state(const std::string& version_text);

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
  void set_optimise_passengers(bool on) override;
  void stop_play() override;
  bool play_stopped() const override;
  void switch_user() override;
  void end_program() override;

 signals:
  // The user asked for another account; the program opens the login window.
  void user_switch_requested();

 private:
  Engine& engine_;
};

}  // namespace railmate
