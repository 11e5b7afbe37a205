// One writer at a time per shop: each process that writes to the shop is
// refused while another one holds it, in this program or another, and the
// refusal is reported as such.
#include "clients/store/ShopLock.h"
#include "clients/store/StoreDb.h"
#include "orders/OrdersFixture.h"

#include <QFile>

namespace brivon::test {

namespace {

const QString kOtroPrograma =
    QStringLiteral("La tienda está ocupada por otro proceso que escribe en ella, desde este u otro equipo; ");

struct WriterFixture : OrdersFixture {
    WriterFixture() {
        IniFile ini = config();
        ini.writeBool("Carga", "Omitir Preguntas", true);
        for (const char* key : {"Imagenes", "Imagenes Propiedades", "Imagenes Adicionales", "XML"})
            ini.writeBool("Carga", key, false);
        h.restart();
    }

    // A second program on the same shop and ERP, with the same settings.
    std::unique_ptr<AppHarness> otherProgram() {
        auto other = std::make_unique<AppHarness>();
        QFile::copy(h.file(QStringLiteral("tconfig.ini")), other->file(QStringLiteral("tconfig.ini")));
        other->app->start();
        return other;
    }

    QString lastHistoryLine(AppHarness& harness) {
        QFile file(harness.file(QStringLiteral("Historial.log")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines.value(lines.size() - 1);
    }

    // The shop's data that any of the writing processes changes.
    QList<QStringList> shopState() {
        return store.query(QStringLiteral("checksum table customers, address_book, orders, orders_status_history, "
                                          "products, manufacturers, configuration"));
    }
};

} // namespace

// Another program holds the shop (its lock taken the way every process takes
// it): every process that writes is refused before it changes anything.
TEST(ShopWriter, EveryWriterIsRefusedWhileAnotherProgramHoldsTheShop) {
    WriterFixture fx;
    StoreDb otherWork;
    fx.form().userClick(QStringLiteral("btConectarTodo"));
    otherWork.open(fx.form().store().params());
    ShopLock other;
    ASSERT_TRUE(other.tryTake(otherWork));
    fx.form().vle.setLines({QStringLiteral("MODULE_SHIPPING_TABLE_COST=PEN")});
    const auto before = fx.shopState();

    for (const char* button : {"btDescPed", "btCliWeb", "btArtWeb", "btTraspasarTodo", "btVistaPrevia", "btBorrarTodo",
                               "btAceptar", "btnScriptsOsC", "btTraspPortes"}) {
        SCOPED_TRACE(button);
        fx.form().userClick(QStringLiteral("btConectarTodo")); // the runs before disconnect at their end
        fx.h.ui.clear();
        fx.form().EjecucionRechazada = false;
        fx.h.ui.answers = {MsgResult::Ok}; // a deletion's confirmation defaults to "Cancelar"
        fx.form().userClick(QString::fromLatin1(button));
        ASSERT_FALSE(fx.h.ui.messages.empty());
        const Message& refusal = fx.h.ui.messages.back();
        EXPECT_TRUE(refusal.text.startsWith(kOtroPrograma + QStringLiteral("su última señal de vida fue hace ")))
            << refusal.text.toStdString();
        EXPECT_TRUE(refusal.text.contains(QStringLiteral("No se ha cambiado nada; inténtelo cuando termine.")));
        EXPECT_EQ(refusal.icon, MsgIcon::Warning);
        EXPECT_TRUE(fx.form().EjecucionRechazada);
        EXPECT_TRUE(fx.lastHistoryLine(fx.h).contains(QStringLiteral(" | Rechazado: La tienda está ocupada")))
            << fx.lastHistoryLine(fx.h).toStdString();
        EXPECT_EQ(fx.shopState(), before);
    }

    other.release();
    fx.h.ui.clear();
    fx.form().userClick(QStringLiteral("btDescPed"));
    EXPECT_TRUE(fx.h.ui.lastText().startsWith(QStringLiteral("Los pedidos han sido descargados correctamente")))
        << fx.h.ui.lastText().toStdString();
}

// The processes the timers and the person start together, in two programs or
// in one: while the first works, the second is refused; the first runs through.
TEST(ShopWriter, TheProcessesStartedTogetherTakeTurns) {
    struct Case {
        const char* first;
        const char* busyLabel; // set by the first process once it holds the shop
        const char* second;
        bool sameProgram;
        const char* expectedFirst;
    };
    const Case cases[] = {
        {"btDescPed", "lblPedidos1", "btCliWeb", false, "Los pedidos han sido descargados correctamente"},
        {"btCliWeb", "lblunidades", "btDescPed", false, "La tienda ha sido actualizada correctamente"},
        {"btArtWeb", "lblunidades", "btDescPed", false, "La tienda ha sido actualizada correctamente"},
        {"btDescPed", "lblPedidos1", "btArtWeb", false, "Los pedidos han sido descargados correctamente"},
        {"btArtWeb", "lblunidades", "btTraspPortes", false, "La tienda ha sido actualizada correctamente"},
        {"btDescPed", "lblPedidos1", "btCliWeb", true, "Los pedidos han sido descargados correctamente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + (c.sameProgram ? " in one program" : ""));
        WriterFixture fx;
        std::unique_ptr<AppHarness> otherProgram = c.sameProgram ? nullptr : fx.otherProgram();
        AppHarness& second = c.sameProgram ? fx.h : *otherProgram;
        second.form().userClick(QStringLiteral("btConectarTodo"));
        second.form().vle.setLines({QStringLiteral("MODULE_SHIPPING_TABLE_COST=PEN")});
        bool started = false;
        QString refusal;
        fx.form().onControlChanged = [&](Control& control) {
            if (started || control.name() != QLatin1String(c.busyLabel) || control.text().isEmpty()) return;
            started = true;
            const qsizetype before = second.ui.messages.size();
            second.form().userClick(QString::fromLatin1(c.second));
            if (second.ui.messages.size() > before) refusal = second.ui.messages.back().text;
        };
        fx.form().userClick(QString::fromLatin1(c.first));
        fx.form().onControlChanged = nullptr;

        ASSERT_TRUE(started);
        EXPECT_TRUE(refusal.startsWith(
            c.sameProgram ? QStringLiteral("La tienda está ocupada por otro proceso de este programa (")
                          : kOtroPrograma))
            << refusal.toStdString();
        EXPECT_TRUE(second.form().EjecucionRechazada);
        EXPECT_TRUE(fx.h.ui.lastText().startsWith(QString::fromUtf8(c.expectedFirst)))
            << fx.h.ui.lastText().toStdString();

        if (!c.sameProgram) {
            // One after the other, both run.
            second.ui.clear();
            second.form().EjecucionRechazada = false;
            second.form().userClick(QString::fromLatin1(c.second));
            EXPECT_FALSE(second.form().EjecucionRechazada) << second.ui.lastText().toStdString();
        }
    }
}

} // namespace brivon::test
