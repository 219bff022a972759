/*
 * Shows the event log's lines as list rows without copying them, keeping only shown_, the count of
 * rows announced to views. Grew turns lines appended past that count into one row insertion, and
 * Reload resets the model to the log's size.
 */
#include "detection/EventLogModel.h"

namespace korvane {

EventLogModel::EventLogModel(const DetectedEventLog& log, QObject* parent)
    : QAbstractListModel(parent), log_(log), shown_(static_cast<int>(log.Lines().size())) {}

int EventLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant EventLogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
    return QString::fromStdString(log_.Lines()[static_cast<std::size_t>(index.row())]);
}

void EventLogModel::Grew() {
    const int lines = static_cast<int>(log_.Lines().size());
    // Fewer lines than shown means the log was replaced, so only a reset fits.
    if (lines < shown_) return Reload();
    if (lines == shown_) return;
    beginInsertRows({}, shown_, lines - 1);
    shown_ = lines;
    endInsertRows();
}

void EventLogModel::Reload() {
    beginResetModel();
    shown_ = static_cast<int>(log_.Lines().size());
    endResetModel();
}

}  // namespace korvane
