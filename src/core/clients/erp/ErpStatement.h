#pragma once
// A prepared statement with positional inputs and an optional cursor, on a
// shared session. Internal to the ERP access layer; ErpQuery and ErpProcedure
// are built on it.
#include "ErpMessage.h"

#include <memory>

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
    const QVector<QVariant>& row() const { return row_; }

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
    QVector<QVariant> row_;
    bool hasRow_ = false;
};

} // namespace brivon::erp
