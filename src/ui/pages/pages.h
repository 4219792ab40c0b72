#pragma once

#include <QWidget>

#include <functional>

#include "main_window_state.h"

namespace railmate {

// The pages of 选择夹1 that only show engine state and pass clicks on; each page's controls carry
// their names from the window's design.
QWidget* make_friends_page(const MainWindowState& state, QWidget* parent);  // 好友列表
QWidget* make_reward_page(const MainWindowState& state, QWidget* parent);   // 连续登录
// 乘客图谱; `show_catalogue` switches to 图谱查询.
QWidget* make_collections_page(const MainWindowState& state, std::function<void()> show_catalogue, QWidget* parent);
QWidget* make_catalogue_page(const MainWindowState& state, QWidget* parent);  // 图谱查询
// 帮助说明: the help text, the bug-report mail line 标签13 and the maker's web-site link 标签14.
QWidget* make_help_page(const MainWindowState& state, QWidget* parent);
// A page with a text only: help, the pages still to come, the maker's pages.
QWidget* make_text_page(const QString& text, QWidget* parent);

}  // namespace railmate
