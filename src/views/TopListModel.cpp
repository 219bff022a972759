/*
 * Shows the rows of a TopListReader as a read-only table. Column 0 is the row's running number;
 * columns 1 to 7 are its fields in file order.
 */
#include "views/TopListModel.h"

#include <array>

namespace korvane {
namespace {

const std::array<ColumnLook, TopListModel::ColumnCount> Columns{{
    {"ROW", Qt::AlignLeft, 0},
    {"DATE", Qt::AlignHCenter, 140},
    {"PID", Qt::AlignRight, 60},
    {"IMAGE NAME", Qt::AlignLeft, 250},
    {"WORKING SET [KB]", Qt::AlignRight, 130},
    {"PROC LOAD [%]", Qt::AlignHCenter, 110},
    {"FULL IMAGE PATH", Qt::AlignLeft, 550},
    {"SYS LOAD [%]", Qt::AlignHCenter, 110},
}};

}  // namespace

TopListModel::TopListModel(const TopListReader& reader, QObject* parent)
    : TextTableModel(Columns, parent), reader(reader) {
    CountRows();
}

QString TopListModel::Cell(std::size_t row, int column) const {
    // row must be below RowTotal, the reader's current row count.
    const TopListRow& line = reader.Rows()[row];
    if (column == 0) return QString::number(line.Number);
    // Column n reads field n-1. For example, column 3 "IMAGE NAME" is field 2, and column 6 is
    // TopListPathField.
    return QString::fromStdString(line.Fields[static_cast<std::size_t>(column - 1)]);
}

}  // namespace korvane
