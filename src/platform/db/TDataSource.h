// Links data-aware controls to a dataset: re-emits its notifications and follows a dataset
// being replaced or destroyed.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/db/TDataSet.h"

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);

    TDataSet* DataSet() const { return dataSet_.data(); }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const { return dataSet_ ? dataSet_->State() : dsInactive; }

    // Typing into a control puts a browsing dataset into edit when AutoEdit is on.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool value) { autoEdit_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Edit() of the dataset when it is browsing and AutoEdit is on; true when editable now.
    bool Edit();

signals:
    void dataSetChanged();  // another dataset, or none
    void activeChanged();   // opened or closed
    void stateChanged();
    void dataChanged();  // the current record moved or changed as a whole
    void fieldChanged(TField* field);
    void rowsChanged();
    void rowChanged(int row);
    void layoutChanged();

private:
    QPointer<TDataSet> dataSet_;
    QMetaObject::Connection connections_[10];
    bool autoEdit_ = true;
    bool enabled_ = true;
};
