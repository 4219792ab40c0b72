#pragma once

#include <QTableView>

namespace railmate {

// A table in report form over one of the engine's models: full-row selection, grid lines, the
// column widths the model gives (width 0 hides a column). Cells are asked for only when painted,
// so a model that computes them on request (the friends view) costs nothing for hidden rows.
class ReportView : public QTableView {
  Q_OBJECT

 public:
  ReportView(QAbstractItemModel& model, const QString& object_name, QWidget* parent = nullptr);
};

}  // namespace railmate
