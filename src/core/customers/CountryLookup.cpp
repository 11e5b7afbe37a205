#include "customers/CountryLookup.h"

#include "clients/store/StoreDb.h"

namespace brivon {

namespace {

// The text as a "like" pattern that matches it anywhere, its own wildcards taken literally.
QString patronContiene(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

int BuscadorPaises::BuscarPais(const QString& paisErp) {
    const QString prefix = paisErp.trimmed().left(4);
    // An empty text would match every country.
    if (prefix.isEmpty()) return kPaisPorDefecto;
    const auto it = known_.constFind(prefix.toUpper());
    if (it != known_.constEnd()) return it.value();
    StoreStatement select = store_.prepare(
        QStringLiteral("select countries_id from countries where upper(countries_name) like upper(:patron) "
                       "order by countries_id limit 1"));
    select.bind(QStringLiteral("patron"), patronContiene(prefix));
    const StoreResult result = select.query();
    const int id = result.rowCount() > 0 ? result.value(0, 0).toInt() : kPaisPorDefecto;
    known_.insert(prefix.toUpper(), id);
    return id;
}

} // namespace brivon
