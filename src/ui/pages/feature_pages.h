#pragma once

#include <QIcon>
#include <QWidget>

namespace railmate {

class MidAutumn;
class RouteManagement;

// 线路管理: the routes table (超级列表框_详细列车1, and in its place on the 线路 tab the deletable
// routes 超级列表框_详细列车2) over the tab set 选择夹3 with the invitation tools (好友) and the
// deletion tools (线路).
QWidget* make_route_page(RouteManagement& routes, QWidget* parent);

// 中秋猜题: the buttons of 功能区, the counts as icons, the scan's progress and the quiz controls,
// which do nothing.
QWidget* make_mid_autumn_page(MidAutumn& event, QWidget* parent);

// Image `image` of the icon list 超级列表框_中秋猜题, drawn here: 0 … 4 the ingredients, 5 the
// mooncake, 6 the building plan.
QIcon mid_autumn_icon(int image);

}  // namespace railmate
