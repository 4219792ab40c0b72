#pragma once

#include <QPixmap>
#include <QString>

#include "session/game_site.h"

namespace railmate {

// The status picture 当前状态 of a game site: a small badge, one look for each site; a null
// picture before the first full start.
QPixmap site_picture(GameSite site);
// What the picture stands for, for its tooltip: "空间" or "校友" as the login window's boxes say.
QString site_name(GameSite site);

}  // namespace railmate
