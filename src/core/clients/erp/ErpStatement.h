#pragma once
// A prepared statement with positional inputs and an optional cursor, on a
// shared session. Internal to the ERP access layer; ErpQuery and ErpProcedure
// are built on it.
#include "ErpMessage.h"

#include <memory>
#include <optional>

namespace brivon::erp {

class Statement final : public SessionClient {
public:
    Statement(std::shared_ptr<Session> session, QString sql, qsizetype inputCount);
    ~Statement() override;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    Session& session() const { return *session_; }

    void setInput(qsizetype index, const QVariant& value);
    void clearInputs();

    // Prepares on first use and again after the connection was reopened.
    void prepare();
    // Runs a statement without a cursor; a returned row (EXECUTE PROCEDURE,
    // RETURNING) becomes the current row. Returns the rows affected.
    qint64 execute();
    void open();
    bool fetch();
    bool isOpen() const { return resultSet_ != nullptr; }
    bool hasRow() const { return hasRow_; }

    // Described after prepare().
    const QVector<FieldDesc>& columns() const { return outputs_; }
    const QVector<FieldDesc>& parameters() const { return inputDescs_; }
    // The current row; blobs not read yet are read first.
    const QVector<QVariant>& row() const;
    // One value of the current row; a blob is read on first use only, so a
    // select that repeats a record's text on several joined rows reads it
    // only where it is wanted.
    const QVariant& value(qsizetype index) const;

    void closeCursor() noexcept override;
    void release() noexcept override;

private:
    void readRow();

    std::shared_ptr<Session> session_;
    QString sql_;
    QVector<QVariant> inputs_;
    Firebird::IStatement* statement_ = nullptr;
    quint64 generation_ = 0;
    Firebird::IMessageMetadata* inputMeta_ = nullptr;
    Firebird::IMessageMetadata* outputMeta_ = nullptr;
    QVector<FieldDesc> inputDescs_;
    QVector<FieldDesc> outputs_;
    std::vector<unsigned char> outputBuffer_;
    InputMessage input_;
    Firebird::IResultSet* resultSet_ = nullptr;
    mutable QVector<QVariant> row_;
    mutable QVector<std::optional<ISC_QUAD>> blobs_; // blob ids of the current row not read yet
    bool hasRow_ = false;
};

} // namespace brivon::erp
