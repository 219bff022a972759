/*
 * Shows the rows of a ProcessList that its filter lets through as a read-only text table. Each
 * view row is mapped through ShownRow to a row of the list, and that row's stored cell text is
 * shown as it stands. The base model is given the column looks below and asks this class for
 * RowTotal, Cell and CellHint. CountRows at construction takes the first row count.
 */
#include "views/ProcessListModel.h"

#include <array>

#include "ui/HintText.h"
#include "views/ProcessListColumns.h"

namespace korvane {
namespace {

// One look per column, in the column order of ProcessListColumns: header text, alignment and
// width. Cell indexes a row's Cells with the same column numbers, and the CPU and command-line
// checks use them too.
const std::array<ColumnLook, ProcessListColumnCount> Columns{{
    {"ROW", Qt::AlignLeft, 40},
    {"PID", Qt::AlignRight, 60},
    {"PROCESS NAME", Qt::AlignLeft, 250},
    {"WORK. SET [KB]", Qt::AlignRight, 110},
    {"FULL IMAGE PATH", Qt::AlignLeft, 550},
    {"CHECKED BY AV", Qt::AlignHCenter, 120},
    {"VIRLOG FILE", Qt::AlignHCenter, 210},
    {"CPU [%]", Qt::AlignRight, 70},
    {"USER", Qt::AlignLeft, 100},
    {"COMMAND LINE", Qt::AlignLeft, 600},
}};

}  // namespace

ProcessListModel::ProcessListModel(const ProcessList& list, QObject* parent)
    : TextTableModel(Columns, parent), list(list) {
    CountRows();
}

QVariant ProcessListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section == ProcessListCpuColumn)
        return QString(ProcessListCpuHint);
    return TextTableModel::headerData(section, orientation, role);
}

QString ProcessListModel::Cell(std::size_t row, int column) const {
    // A view row whose list row lies past the end of Rows gives an empty cell rather than a read
    // out of range.
    const std::size_t listRow = list.ShownRow(row);
    if (listRow >= list.Rows.size()) return {};
    return QString::fromStdString(list.Rows[listRow].Cells[static_cast<std::size_t>(column)]);
}

QVariant ProcessListModel::CellHint(std::size_t row, int column) const {
    const std::size_t listRow = list.ShownRow(row);
    // Only the command-line column has a hint, and an empty command line gives none, so no empty
    // tooltip appears.
    if (column != ProcessListCommandLineColumn || listRow >= list.Rows.size()) return {};
    const std::string& commandLine = list.Rows[listRow].CommandLine;
    return commandLine.empty() ? QVariant() : QVariant(HintText(commandLine));
}

}  // namespace korvane
