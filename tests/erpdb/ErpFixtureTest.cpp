// The ERP test database itself: copies are independent, and the seed's
// picture paths exist or are missing as its README says.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"
#include "support/ErpInterface.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMap>
#include <QSet>

using namespace brivon;
using namespace brivon::test;

TEST(ErpFixture, EveryCopyIsAnIndependentDatabase) {
    ErpTestDb first;
    ErpTestDb second;
    // Distinct paths are the precondition for everything below. If both objects shared one file,
    // the delete would empty the table that is counted afterwards, and the test would fail for the
    // wrong reason.
    ASSERT_NE(first.path(), second.path());
    {
        // The inner scope destroys this connection before the second copy is opened, so the two
        // copies are never open at the same time in this test.
        ErpDb erp;
        erp.open(embeddedParams(first));
        erp.execute(QStringLiteral("delete from tarifas_agencias"));
    }
    ErpDb erp;
    erp.open(embeddedParams(second));
    ErpQuery q = erp.query(QStringLiteral("select count(*) from tarifas_agencias"));
    q.open();
    ASSERT_TRUE(q.next());
    // The table starts with five rows in the seed. The second copy still holding all five shows
    // that the delete on the first copy did not reach it.
    EXPECT_EQ(q.value(0).toInt(), 5);
}

TEST(ErpFixture, SeedPicturesExistExceptTheOnesMissingOnPurpose) {
    ErpTestDb db;
    ErpDb erp;
    erp.open(embeddedParams(db));
    // UNION removes duplicates, so a path used by several columns or rows is counted once. A NULL
    // or empty value shows up as a single row and is skipped below.
    ErpQuery q = erp.query(
        QStringLiteral("select imagen_reducida_web from articulos union select imagen_ampliada_web from articulos "
                       "union select logotipourl from fabricantes union select ruta_prop from propiedades "
                       "union select rutaimagen_arim from articulosimagenes"));
    q.open();
    const QString root = ErpTestDb::picturesRoot();
    QSet<QString> present;
    QSet<QString> missing;
    while (q.next()) {
        QString path = q.text(0);
        // Quotes are stripped before the emptiness check, so a value made only of double quotes
        // counts as empty and is skipped.
        path.remove(u'"');
        if (path.isEmpty()) continue;
        // The root is cut off before the path goes into a set, so the expected names below are
        // relative. ASSERT stops at the first path outside the root, because cutting it would give
        // a meaningless name.
        ASSERT_TRUE(path.startsWith(root)) << path.toStdString();
        (QFileInfo::exists(path) ? present : missing).insert(path.mid(root.size()));
    }
    // Set equality fails both on a file that should be missing but exists and on an extra missing
    // file.
    EXPECT_EQ(missing, (QSet<QString>{"logos/nandu.jpg", "articulos/con002_red.jpg", "articulos/lim001_red.jpg",
                                      "propiedades/dop.jpg", "adicionales/vin001_3.jpg", "adicionales/ace001_2.gif"}));
    // Thirteen distinct paths must exist. With the six missing ones, the columns above hold 19
    // distinct non-empty paths.
    EXPECT_EQ(present.size(), 13);
}

// The test database holds what the interface list names under those names,
// and everything else under names no statement could guess (the prefix fx_),
// so that a statement relying on more than the list fails here as it would
// on a customer's ERP.
TEST(ErpFixture, OnlyTheInterfaceKeepsItsNames) {
    const ErpInterface& list = ErpInterface::load();
    ErpTestDb db;
    ErpDb erp;
    erp.open(embeddedParams(db));
    // The catalog is read for user tables only (system flag 0). Names are trimmed and lower-cased
    // so they can be compared with the list's entries by plain string equality.
    ErpQuery q = erp.query(QStringLiteral(
        "select lower(trim(f.rdb$relation_name)), lower(trim(f.rdb$field_name)) from rdb$relation_fields f "
        "join rdb$relations r on r.rdb$relation_name = f.rdb$relation_name where r.rdb$system_flag = 0"));
    q.open();
    // Maps each user table to the set of its columns.
    QMap<QString, QSet<QString>> held;
    while (q.next()) held[q.text(0)].insert(q.text(1));
    QStringList wrong;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        // A table named fx_... belongs to the fixture, and none of its columns are checked. Any
        // other table must be on the list. Each of its columns must either be listed or start with
        // fx_.
        const bool ownTable = it.key().startsWith(QLatin1String("fx_"));
        if (!ownTable && !list.tables.contains(it.key())) wrong << QStringLiteral("table ") + it.key();
        if (ownTable) continue;
        for (const QString& column : it.value())
            if (!column.startsWith(QLatin1String("fx_")) && !list.tables.value(it.key()).contains(column))
                wrong << QStringLiteral("column ") + it.key() + u'.' + column;
    }
    // This is the reverse direction: every listed column must exist. held.value gives an empty set
    // for a listed table the database lacks, so all of that table's columns are reported missing.
    for (auto it = list.tables.cbegin(); it != list.tables.cend(); ++it)
        for (const QString& column : it.value())
            if (!held.value(it.key()).contains(column)) wrong << QStringLiteral("missing ") + it.key() + u'.' + column;
    // Procedures are checked one way only. Each listed parameter must be among the inputs or
    // outputs the procedure declares in the database. Extra parameters are not reported.
    for (auto it = list.procedures.cbegin(); it != list.procedures.cend(); ++it) {
        ErpProcedure p = erp.procedure(it.key());
        QSet<QString> declared;
        for (const ErpProcedureParam& param : p.inputs()) declared.insert(param.name);
        for (const ErpProcedureParam& param : p.outputs()) declared.insert(param.name);
        for (const QString& param : it.value())
            if (!declared.contains(param)) wrong << QStringLiteral("missing ") + it.key() + u':' + param;
    }
    // Every mismatch is gathered first so that a single failure reports them all, one per line.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// How statements are read for the check: literals, parameters, aliases and
// the server's own words are not identifiers of the ERP.
TEST(ErpFixture, StatementsAreReadForTheirIdentifiers) {
    // An empty outside string means the statement uses only listed names. Otherwise it holds the
    // reasons in the order erpOutsideInterface gives them.
    struct Case {
        const char* sql;
        const char* outside; // what the check names, one per line
    };
    // In the first case, the alias idpedidosventa, the literal 'x.y', the parameter :nombre and
    // the double-quoted "P" are not identifiers. That leaves articulos.codigo, articulos.nombre
    // and articulos.orden, and only orden is reported.
    const Case cases[] = {
        {"select a.codigo as idpedidosventa, 'x.y' from articulos a where a.nombre = :nombre and \"P\" <> a.orden",
         "column articulos.orden"},
        {"select count(*) from (select idpedidosventa from pedidosventa where estado = 'S') t",
         "column pedidosventa.idpedidosventa"},
        {"select first 1 codigo from clientes where trim(leading '0' from codigo) similar to '[0-9]+'", ""},
        {"select formatos.*, i.importeventa from ((formatos left join tarifasarticulos t on t.articulo = "
         "formatos.articulo) "
         "left join intervalostarifasarticulos i on i.tarifaarticulo = t.idtarifasarticulos) where f_left(nombre, 3) = "
         "''",
         ""},
        {"select direccionenvio from pedidosventa", "column pedidosventa.direccionenvio"},
        {"select numero from lineaspedidoventa", "table lineaspedidoventa\ncolumn lineaspedidoventa.numero"},
        {"update tarifas set uso_web = :USO_WEB where idtarifas = :OLD_IDTARIFAS", ""},
        {"insert into agentespedidosventa (pedidoventa, agenteventa, agenteprincipal, orden) values (:p, :a, 1, 0)",
         "column agentespedidosventa.orden"},
        {"savepoint pedido", ""},
        {"select g(1) from rdb$database", "function g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList outside;
        // erpUses splits the statement into single uses of tables, columns, functions and the
        // like. Each one is checked on its own, and only non-empty reasons are kept, in order.
        for (const ErpUse& use : erpUses(QString::fromUtf8(c.sql))) {
            const QString why = erpOutsideInterface(use);
            if (!why.isEmpty()) outside << why;
        }
        EXPECT_EQ(outside.join(u'\n'), QString::fromUtf8(c.outside));
    }
    // A traced procedure call is checked by its parameter names. Of the two traced parameters,
    // only PARFORZAR is expected to be reported, so PARPEDIDOVENTA must be on the list for this
    // procedure.
    const QList<ErpUse> call = erpUses(
        ErpTraceEntry{ErpTraceEntry::Kind::ProcedureCall, "PRCALCULOPEDIDOVENTA", {"PARPEDIDOVENTA", "PARFORZAR"}});
    QStringList outside;
    for (const ErpUse& use : call)
        if (!erpOutsideInterface(use).isEmpty()) outside << erpOutsideInterface(use);
    EXPECT_EQ(outside, QStringList{"parameter PRCALCULOPEDIDOVENTA:PARFORZAR"});
}
