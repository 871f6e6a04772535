// The statements that write a cached row back: modify, insert and delete. A parameter named
// after a column takes the row's current value; one named OLD_<column> the value as read.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>

#include "platform/db/Variant.h"
#include "platform/sys/TStrings.h"

class TDatabase;

enum TUpdateKind { ukModify, ukInsert, ukDelete };

class TUpdateSQL : public QObject {
    Q_OBJECT
public:
    explicit TUpdateSQL(QObject* parent = nullptr) : QObject(parent) {}

    TStringList& ModifySQL() { return modifySQL_; }
    TStringList& InsertSQL() { return insertSQL_; }
    TStringList& DeleteSQL() { return deleteSQL_; }
    TStringList& SQL(TUpdateKind kind);

    // Value of a parameter by its name, or nothing when no column answers to it (bound null).
    using ValueOf = std::function<std::optional<Variant>(const std::string& paramName)>;
    // Runs the statement of the kind; it must change exactly one row, else EDatabaseError
    // "the update failed". An empty statement for the kind is an EDatabaseError too.
    void ExecRecord(TDatabase& database, TUpdateKind kind, const ValueOf& valueOf);

    // The error text when a statement finds no row: its row was changed or deleted behind the
    // editor's back. Empty keeps "the update failed".
    const std::string& RowChangedMessage() const { return rowChangedMessage_; }
    void SetRowChangedMessage(const std::string& message) { rowChangedMessage_ = message; }

signals:
    // A statement found its row changed elsewhere (a row-changed message is set); the error follows.
    void rowChangedElsewhere();

private:
    TStringList modifySQL_;
    TStringList insertSQL_;
    TStringList deleteSQL_;
    std::string rowChangedMessage_;
};
