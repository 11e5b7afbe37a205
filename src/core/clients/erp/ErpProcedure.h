#pragma once
// A stored procedure of the ERP database, called by parameter name. The
// procedure's declared input and output parameters are read from the
// database's system tables on first use; the call is
// EXECUTE PROCEDURE name(inputs in declared order), with NULL for every input
// not set.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace brivon {

namespace erp {
class Session;
class Statement;
} // namespace erp

struct ErpProcedureParam {
    QString name; // upper case, as declared
    QString type; // the declared SQL type, such as "INTEGER", "VARCHAR(35)", "BLOB SUB_TYPE TEXT"
    bool output = false;
    QString charset; // the set a text parameter is stored in ("WIN1252", "UTF8" ...); empty for other types
};

class ErpProcedure {
public:
    ErpProcedure();
    ErpProcedure(std::shared_ptr<erp::Session> session, const QString& name);
    ~ErpProcedure();
    ErpProcedure(ErpProcedure&&) noexcept;
    ErpProcedure& operator=(ErpProcedure&&) noexcept;

    QString name() const;
    // Reads the declared parameters (once); throws when the procedure does not exist.
    void prepare();
    QVector<ErpProcedureParam> inputs();
    QVector<ErpProcedureParam> outputs();

    // An input by name, without regard to case. A name the procedure does not
    // declare as input throws ErpError. Values convert as in ErpQuery::bind.
    void setParam(const QString& name, const QVariant& value);
    // Every input back to NULL; values otherwise stay set between calls.
    void clearParams();
    void execute();
    // An output of the last call by name, without regard to case.
    QVariant output(const QString& name) const;

private:
    void checkValid() const;

    std::shared_ptr<erp::Session> session_;
    QString name_;
    QVector<ErpProcedureParam> inputs_;
    QVector<ErpProcedureParam> outputs_;
    QVector<QVariant> values_;
    QVector<bool> given_; // inputs set since the last clearParams()
    QVector<QVariant> results_;
    std::unique_ptr<erp::Statement> statement_;
};

} // namespace brivon
