#pragma once
// The shop country of an ERP country text, looked up once per text in a run.
#include <QHash>
#include <QString>

namespace brivon {

class StoreDb;

// The shop's country id when nothing matches: Spain.
inline constexpr int kPaisPorDefecto = 195;

class BuscadorPaises {
public:
    explicit BuscadorPaises(StoreDb& store) : store_(store) {}
    // The first shop country (lowest id) whose name contains the first four
    // characters of the text, compared without regard to case; Spain for an
    // empty text or one that matches none.
    int BuscarPais(const QString& paisErp);

private:
    StoreDb& store_;
    QHash<QString, int> known_;
};

} // namespace brivon
