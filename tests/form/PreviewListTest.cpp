// A long preview list keeps only its first rows in memory; its counts and its
// CSV still cover every row.
#include "form/PreviewList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brivon;

namespace {

// Saves the list through guardarVistaPreviaCsv and reads the file back, so two lists can be
// compared byte for byte; a file that cannot be opened yields an empty array.
QByteArray saved(const VistaPrevia& vista, const QString& path) {
    guardarVistaPreviaCsv(vista, path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Appends rows from through to minus one: when i % 3 == 2 the row goes to Ofertas, otherwise to
// Artículos; even rows are Nuevo, odd rows are Cambiado and carry one Precio change. Each key
// holds quotes and a semicolon, so the CSV has to quote it.
void fill(VistaPrevia& vista, int from, int to) {
    for (int i = from; i < to; ++i) {
        const bool product = i % 3 != 2;
        FilaVistaPrevia fila{product ? QStringLiteral("Artículos") : QStringLiteral("Ofertas"),
                             i % 2 == 0 ? QStringLiteral("Nuevo") : QStringLiteral("Cambiado"),
                             QStringLiteral("A%1 \"Martillo\"; grande").arg(i),
                             {}};
        if (i % 2 == 1) fila.cambios << CambioColumna{QStringLiteral("Precio"), QStringLiteral("2,50"), "2,75"};
        vista.anadir(std::move(fila));
    }
}

} // namespace

TEST(PreviewList, ALongListHoldsItsFirstRowsAndCountsAndSavesThemAll) {
    QTemporaryDir dir;
    VistaPrevia whole;
    VistaPrevia bounded;
    // The bounded list keeps at most four rows in filas, while total, tablas, recuento and the CSV
    // still have to cover all nine.
    bounded.enMemoria = 4;
    fill(whole, 0, 9);
    fill(bounded, 0, 9);

    ASSERT_EQ(bounded.filas.size(), 4);
    EXPECT_EQ(bounded.total(), 9);
    EXPECT_EQ(bounded.filas.at(3).clave, whole.filas.at(3).clave);
    EXPECT_EQ(bounded.tablas(), whole.tablas());
    const QString note =
        QStringLiteral("La lista es larga: se muestran sus primeras 4 filas, y \"Guardar\" las guarda todas.");
    // The bounded list adds one leading note that names its bound of 4, and is otherwise followed
    // by the same per-table lines.
    EXPECT_EQ(bounded.recuento(), QStringList{note} + whole.recuento());
    // Rows 0 to 8 split as Artículos 0,1,3,4,6,7 (even 0,4,6 give 3 nuevos; odd 1,3,7 give 3
    // cambiados) and Ofertas 2,5,8 (2 and 8 give 2 nuevos; 5 gives 1 cambiado).
    EXPECT_EQ(whole.recuento(), (QStringList{QStringLiteral("Artículos: 3 nuevos, 3 cambiados"),
                                             QStringLiteral("Ofertas: 2 nuevos, 1 cambiado")}));

    const QByteArray expected = saved(whole, dir.filePath("whole.csv"));
    EXPECT_EQ(saved(bounded, dir.filePath("bounded.csv")), expected);
    EXPECT_EQ(leerCsv(expected).size(), 10); // the header and nine rows

    // Saved once, the list still takes rows, and saves them in order again.
    fill(whole, 9, 12);
    // Rows 9 to 11 are added after a save, so saving must not end the list or reorder the rows it
    // no longer holds in memory.
    fill(bounded, 9, 12);
    EXPECT_EQ(bounded.total(), 12);
    EXPECT_EQ(saved(bounded, dir.filePath("bounded.csv")), saved(whole, dir.filePath("whole.csv")));
}

TEST(PreviewList, CountsSayEachKindInSpanish) {
    VistaPrevia vista;
    for (const char* tipo : {"Se enviaría", "Se enviaría", "Ya en Brivon SQL", "Ya en Brivon SQL", "Desactivado"})
        vista.anadir({QStringLiteral("Varios"), QString::fromUtf8(tipo), QStringLiteral("x"), {}});
    EXPECT_EQ(vista.recuento(),
              QStringList{QStringLiteral("Varios: 2 se enviarían, 2 ya en Brivon SQL, 1 desactivado")});
    EXPECT_EQ(VistaPrevia().recuento(), QStringList{QStringLiteral("Sin cambios.")});
}
