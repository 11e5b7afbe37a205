#pragma once
// A statement on the ERP database with :name parameters. It is prepared on
// first use (in SQL dialect 1, so double-quoted texts are string literals) and
// starts the connection's transaction when none is active.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace brivon {

namespace erp {
class Session;
class Statement;
} // namespace erp

class ErpQuery {
public:
    ErpQuery();
    ErpQuery(std::shared_ptr<erp::Session> session, const QString& sql);
    ~ErpQuery();
    ErpQuery(ErpQuery&&) noexcept;
    ErpQuery& operator=(ErpQuery&&) noexcept;

    QString sql() const;
    // Distinct parameter names, upper case, in order of first appearance.
    QStringList parameterNames() const;

    // Names match without regard to case; every occurrence of the name takes
    // the value. A null QVariant binds NULL; so does a parameter never bound.
    // Integers, floating point, texts, QDateTime/QDate/QTime and QByteArray
    // (blobs) go as they are; the server converts them to the declared types.
    // An unknown name throws ErpError.
    void bind(const QString& name, const QVariant& value);
    void clearBindings();
    // False when `text` is longer than a text parameter of that name was
    // declared, which the server would refuse with a truncation error.
    // Prepares the statement; an unknown name throws ErpError.
    bool fits(const QString& name, const QString& text);

    // Prepares now instead of at the first run (columns are then known).
    void prepare();
    // Runs a select; the cursor stands before the first row.
    void open();
    // Moves to the next row; false (and the cursor closed) after the last.
    bool next();
    bool isOpen() const;
    void close();

    // Runs a statement without a cursor and returns the rows it affected. A
    // row the statement returns (RETURNING, EXECUTE PROCEDURE) can be read
    // with value() afterwards.
    qint64 execute();

    // Columns are known once the statement is prepared.
    int columnCount() const;
    QString columnName(int index) const;
    // By alias (or name) without regard to case; -1 when absent.
    int columnIndex(const QString& name) const;

    // The current row. NULL is a null QVariant; SMALLINT and INTEGER are int;
    // NUMERIC, DECIMAL and DOUBLE PRECISION are double; DATE (a date and time
    // in SQL dialect 1) is QDateTime; CHAR keeps its trailing blanks; text
    // blobs are QString and other blobs QByteArray. An unknown column throws.
    QVariant value(int index) const;
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const;
    // The value as text: empty for NULL, CHAR without its trailing blanks,
    // numbers with a point and up to 15 significant digits, date-times as
    // "yyyy-MM-dd hh:mm:ss".
    QString text(int index) const;
    QString text(const QString& column) const;

private:
    void checkValid() const;
    int requireColumn(const QString& column) const;

    std::shared_ptr<erp::Session> session_;
    std::unique_ptr<erp::Statement> statement_;
    QString originalSql_;
    QStringList positionNames_;
};

} // namespace brivon
