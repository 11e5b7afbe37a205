#pragma once
// The shop taken for one run of a process that writes to it (transfer,
// customers, order download, deletion, pre-configuration, schema scripts,
// shipping copy), and given back at the end of the scope. A run that finds
// the shop taken, by this program or another, is refused before it changes
// anything: the message says who holds it and how long ago that holder was
// last active, the history line says "Rechazado", and the unattended mode
// exits 1.
#include <QString>
#include <optional>

namespace brivon {

class Form;

class ShopWriter {
public:
    // `process` names the run as the history does ("Pedidos", "Borrar todo" ...).
    // Throws the shop's error when the lock cannot be asked for.
    ShopWriter(Form& form, const QString& process);
    ~ShopWriter();
    ShopWriter(const ShopWriter&) = delete;
    ShopWriter& operator=(const ShopWriter&) = delete;

    bool taken() const { return taken_; }

    // A run that reconnects first asks this before: when a process of this
    // program holds the shop, the reconnect would cut it off. Refuses and
    // returns true then.
    static bool refusedHere(Form& form);

private:
    Form& form_;
    bool taken_ = false;
};

// The refusal's text: the holder is a process of this program (its name),
// or another session whose last sign of life was `idleSeconds` ago (unknown
// when the server does not show it), which frees the shop `limitSeconds`
// after that sign if it has died.
QString mensajeTiendaOcupada(const QString& processHere, std::optional<qint64> idleSeconds, qint64 limitSeconds);

} // namespace brivon
