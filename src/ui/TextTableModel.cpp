/*
 * Serves a fixed set of columns over rows that a subclass supplies through RowTotal, Cell and
 * CellHint. The row count given to views is cached by CountRows and refreshed only by Reload,
 * while data checks RowTotal on each call, so a row removed from the logic before Reload reads as
 * blank.
 */
#include "ui/TextTableModel.h"

#include <QHeaderView>
#include <QTableView>

namespace korvane {

TextTableModel::TextTableModel(std::span<const ColumnLook> columns, QObject* parent)
    : QAbstractTableModel(parent), columns(columns) {}

void TextTableModel::Reload() {
    // Resetting around the recount makes attached views drop their rows and ask rowCount and data
    // again.
    beginResetModel();
    CountRows();
    endResetModel();
}

QString TextTableModel::Caption(int column) const {
    return IsColumn(column) ? columns[column].Caption : QString();
}

void TextTableModel::ApplyInitialWidths(QTableView& view) const {
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
        if (columns[column].Width > 0) view.setColumnWidth(column, columns[column].Width);
}

void TextTableModel::FitRowsToFont(QTableView& view) {
    view.ensurePolished();  // the font of the list's style sheet
    // A font 16 pixels high gives rows 20 pixels high.
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
}

int TextTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !IsColumn(index.column())) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns[index.column()].Align | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // e.g. with 10 cached rows and 8 in the logic, rows 8 and 9 show empty text and no hint until
    // Reload.
    if (row >= RowTotal()) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return role == Qt::DisplayRole ? QVariant(Cell(row, index.column())) : CellHint(row, index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !IsColumn(section)) return {};
    if (role == Qt::DisplayRole) return Caption(section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns[section].Align | Qt::AlignVCenter);
    return {};
}

}  // namespace korvane
