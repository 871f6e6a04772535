/*
 * Relays one dataset's signals as its own, so that listeners connect once and stay connected while
 * the dataset behind them changes. SetDataSet swaps the relays and then announces the change; Edit
 * asks the dataset for the edit state on a control's behalf.
 */
#include "platform/db/TDataSource.h"

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_.data()) return;
    // The old relays go first, or the previous dataset would still reach the listeners.
    // Disconnecting an empty handle, as on the first call, or one already broken does nothing.
    for (auto& c : connections_) QObject::disconnect(c);
    dataSet_ = dataSet;
    if (dataSet) {
        connections_[0] = connect(dataSet, &TDataSet::opened, this, &TDataSource::activeChanged);
        connections_[1] = connect(dataSet, &TDataSet::closed, this, &TDataSource::activeChanged);
        connections_[2] = connect(dataSet, &TDataSet::stateChanged, this, &TDataSource::stateChanged);
        connections_[3] = connect(dataSet, &TDataSet::scrolled, this, &TDataSource::dataChanged);
        connections_[4] = connect(dataSet, &TDataSet::recordChanged, this, &TDataSource::dataChanged);
        connections_[5] = connect(dataSet, &TDataSet::fieldChanged, this, &TDataSource::fieldChanged);
        connections_[6] = connect(dataSet, &TDataSet::rowsChanged, this, &TDataSource::rowsChanged);
        connections_[7] = connect(dataSet, &TDataSet::rowChanged, this, &TDataSource::rowChanged);
        connections_[9] = connect(dataSet, &TDataSet::layoutChanged, this, &TDataSource::layoutChanged);
        // A dataset destroyed under its controls leaves them unbound, not dangling.
        connections_[8] = connect(dataSet, &QObject::destroyed, this, [this] {
            dataSet_ = nullptr;
            emit dataSetChanged();
        });
    }
    emit dataSetChanged();
}

void TDataSource::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    emit dataChanged();
}

bool TDataSource::Edit() {
    if (!dataSet_ || !dataSet_->Active()) return false;
    // A dataset already being edited counts as editable even with autoEdit_ off; the flag only
    // decides whether browsing may turn into editing.
    if (dataSet_->State() == dsEdit || dataSet_->State() == dsInsert) return true;
    if (!autoEdit_) return false;
    dataSet_->Edit();
    return true;
}
