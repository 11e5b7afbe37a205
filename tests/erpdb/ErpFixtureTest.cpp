// The ERP test database itself: copies are independent, and the seed's
// picture paths exist or are missing as its README says.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

using namespace brivon;
using namespace brivon::test;

TEST(ErpFixture, EveryCopyIsAnIndependentDatabase) {
    ErpTestDb first;
    ErpTestDb second;
    ASSERT_NE(first.path(), second.path());
    {
        ErpDb erp;
        erp.open(embeddedParams(first));
        erp.execute(QStringLiteral("delete from tarifas_agencias"));
    }
    ErpDb erp;
    erp.open(embeddedParams(second));
    ErpQuery q = erp.query(QStringLiteral("select count(*) from tarifas_agencias"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
}

TEST(ErpFixture, SeedPicturesExistExceptTheOnesMissingOnPurpose) {
    ErpTestDb db;
    ErpDb erp;
    erp.open(embeddedParams(db));
    ErpQuery q = erp.query(QStringLiteral(
        "select imagen_reducida_web from articulos union select imagen_ampliada_web from articulos "
        "union select logotipourl from fabricantes union select ruta_prop from propiedades "
        "union select rutaimagen_arim from articulosimagenes"));
    q.open();
    const QString root = ErpTestDb::picturesRoot();
    QSet<QString> present;
    QSet<QString> missing;
    while (q.next()) {
        QString path = q.text(0);
        path.remove(u'"');
        if (path.isEmpty())
            continue;
        ASSERT_TRUE(path.startsWith(root)) << path.toStdString();
        (QFileInfo::exists(path) ? present : missing).insert(path.mid(root.size()));
    }
    EXPECT_EQ(missing, (QSet<QString>{"logos/nandu.jpg", "articulos/con002_red.jpg", "articulos/lim001_red.jpg",
                                      "propiedades/dop.jpg", "adicionales/vin001_3.jpg", "adicionales/ace001_2.gif"}));
    EXPECT_EQ(present.size(), 13);
}
