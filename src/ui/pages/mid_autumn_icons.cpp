/*
 * Draws the event's icons in code instead of loading image files. mid_autumn_icon prepares a
 * transparent pixmap and a painter, then picks a drawing by image number. Numbers 0 to 4 share one
 * bowl drawing with different colours and specks, while 5 and 6 have drawings of their own.
 */
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <cmath>

#include "feature_pages.h"

namespace railmate {

namespace {

// The drawing functions use fixed coordinates for a 48 by 48 area, so a change here alone crops or
// pads the pictures and does not scale them.
constexpr int kSize = 48;

// An ingredient: a round filling of its colour in a bowl, with a few specks for the mixed ones.
void paint_ingredient(QPainter& painter, QColor filling, int specks, QColor speck) {
  painter.setPen(QPen(QColor(110, 80, 50), 2));
  painter.setBrush(QColor(235, 225, 205));
  // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. Starting at
  // 180 and spanning 180 gives the lower half of the ellipse, which is the bowl from y 27 down to
  // 44.
  painter.drawChord(QRectF(4, 10, 40, 34), 180 * 16, 180 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(filling);
  painter.drawEllipse(QRectF(10, 12, 28, 18));
  painter.setBrush(speck);
  for (int i = 0; i < specks; ++i) {
    // Specks are spread evenly on an ellipse around the filling's centre. Three specks sit at 0,
    // 120 and 240 degrees, the first at (32, 21). With 0 specks the loop body never runs, so there
    // is no division by zero.
    const double angle = i * 2 * M_PI / specks;
    painter.drawEllipse(QPointF(24 + 8 * std::cos(angle), 21 + 5 * std::sin(angle)), 2.2, 2.2);
  }
}

void paint_mooncake(QPainter& painter) {
  painter.setPen(QPen(QColor(120, 70, 20), 2));
  painter.setBrush(QColor(205, 140, 60));
  QPainterPath scallops;
  for (int i = 0; i < 12; ++i) {
    const double angle = i * 2 * M_PI / 12;
    scallops.addEllipse(QPointF(24 + 17 * std::cos(angle), 24 + 17 * std::sin(angle)), 5, 5);
  }
  scallops.addEllipse(QPointF(24, 24), 18, 18);
  // simplified() merges the overlapping circles into one outline. Drawn as they are, their inner
  // arcs would show and the default odd-even fill would leave gaps where they overlap.
  painter.drawPath(scallops.simplified());
  painter.setBrush(QColor(225, 165, 80));
  painter.drawEllipse(QPointF(24, 24), 11, 11);
  painter.setPen(QPen(QColor(150, 90, 30), 2));
  painter.drawLine(QPointF(17, 24), QPointF(31, 24));
  painter.drawLine(QPointF(24, 17), QPointF(24, 31));
}

void paint_building_plan(QPainter& painter) {
  painter.setPen(QPen(QColor(20, 60, 130), 2));
  painter.setBrush(QColor(60, 120, 200));
  painter.drawRect(QRectF(6, 8, 36, 32));
  painter.setPen(QPen(QColor(220, 235, 255), 1));
  for (int x = 12; x < 42; x += 6) painter.drawLine(x, 9, x, 39);
  for (int y = 14; y < 40; y += 6) painter.drawLine(7, y, 41, y);
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(Qt::NoBrush);
  // A polyline is not closed by Qt, so the first point is repeated at the end to draw the floor.
  painter.drawPolyline(QPolygonF({QPointF(14, 32), QPointF(14, 22), QPointF(24, 15), QPointF(34, 22), QPointF(34, 32),
                                  QPointF(14, 32)}));
}

}  // namespace

QIcon mid_autumn_icon(int image) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap has undefined contents and must be cleared before painting. It also means an
  // unknown image number returns a fully transparent icon.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (image) {
    case 0: paint_ingredient(painter, QColor(250, 248, 240), 0, Qt::white); break;              // flour
    case 1: paint_ingredient(painter, QColor(250, 190, 30), 0, Qt::white); break;               // egg yolk
    case 2: paint_ingredient(painter, QColor(215, 180, 120), 3, QColor(245, 230, 190)); break;  // lotus paste
    case 3: paint_ingredient(painter, QColor(130, 40, 40), 0, Qt::white); break;                // bean paste
    case 4: paint_ingredient(painter, QColor(190, 150, 100), 5, QColor(90, 60, 30)); break;     // five nuts
    case 5: paint_mooncake(painter); break;
    case 6: paint_building_plan(painter); break;
    default: break;
  }
  painter.end();
  return QIcon(pixmap);
}

}  // namespace railmate
