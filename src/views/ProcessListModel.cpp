#include "views/ProcessListModel.h"

#include <array>

namespace korvane {
namespace {

const std::array<ColumnLook, ProcessListColumnCount> Columns{{
    {"ROW", Qt::AlignLeft, 40},
    {"PID", Qt::AlignRight, 60},
    {"PROCESS NAME", Qt::AlignLeft, 250},
    {"WORK. SET [KB]", Qt::AlignRight, 110},
    {"FULL IMAGE PATH", Qt::AlignLeft, 550},
    {"CHECKED BY AV", Qt::AlignHCenter, 120},
    {"VIRLOG FILE", Qt::AlignHCenter, 210},
}};

}  // namespace

ProcessListModel::ProcessListModel(const ProcessList& list, QObject* parent)
    : TextTableModel(Columns, parent), list(list) {
    CountRows();
}

QString ProcessListModel::Cell(std::size_t row, int column) const {
    return QString::fromStdString(list.Rows[row].Cells[static_cast<std::size_t>(column)]);
}

}  // namespace korvane
