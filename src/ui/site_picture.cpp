#include "site_picture.h"

#include <QPainter>

namespace railmate {

namespace {

constexpr int kSize = 18;

QPixmap badge(QColor colour, const QString& letter) {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 4, 4);
  QFont font = painter.font();
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, letter);
  return picture;
}

}  // namespace

QPixmap site_picture(GameSite site) {
  switch (site) {
    case GameSite::Qzone: return badge(QColor(0xf0, 0x8c, 0x00), QStringLiteral("空"));
    case GameSite::Alumni: return badge(QColor(0x2a, 0x6f, 0xc9), QStringLiteral("校"));
    case GameSite::None: break;
  }
  return {};
}

QString site_name(GameSite site) {
  switch (site) {
    case GameSite::Qzone: return QStringLiteral("空间");
    case GameSite::Alumni: return QStringLiteral("校友");
    case GameSite::None: break;
  }
  return {};
}

}  // namespace railmate
