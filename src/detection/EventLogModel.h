#pragma once

#include <QAbstractListModel>

#include "detection/DetectedEventLog.h"

namespace korvane {

// The lines of the event log as the list LB1 shows them, read from the log itself, so a long log
// is never copied into the list.
class EventLogModel final : public QAbstractListModel {
public:
    EventLogModel(const DetectedEventLog& log, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Lines were added at the end, or the log was replaced.
    void Grew();
    void Reload();

private:
    const DetectedEventLog& log_;
    int shown_ = 0;
};

}  // namespace korvane
