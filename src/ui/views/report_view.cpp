/*
 * Sets up a read-only, single-row-selection table over a model it does not own, taking the column
 * widths from the model once, at construction.
 */
#include "report_view.h"

#include <QHeaderView>

namespace railmate {

ReportView::ReportView(QAbstractItemModel& model, const QString& object_name, QWidget* parent) : QTableView(parent) {
  setObjectName(object_name);
  setModel(&model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  verticalHeader()->hide();
  // Fixed row heights: the view then never asks every row for its size.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Text height plus 6 pixels, the same for every row.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  for (int column = 0; column < model.columnCount(); ++column) {
    // A column without a hint keeps the default width; a hint of 120 sets 120 pixels, and 0 or
    // less, as in a default QSize, hides the column.
    const QVariant width = model.headerData(column, Qt::Horizontal, Qt::SizeHintRole);
    if (!width.isValid()) continue;
    const int pixels = width.toSize().width();
    if (pixels <= 0) {
      setColumnHidden(column, true);
    } else {
      setColumnWidth(column, pixels);
    }
  }
}

}  // namespace railmate
