#pragma once
// The stages of a transfer run in their fixed order, the picture uploads
// that follow the commit, and the XML export. A row whose operation is not
// there yet is skipped: its process does nothing until its stage is built
// and set here.
#include "staging/ImageKinds.h"
#include "staging/StagingTables.h"

#include <QString>
#include <vector>

namespace brivon {

class Form;
struct TransferContext;

struct FilaEtapa {
    const char* orden;                      // "1", "2", "3a" ... as the stages are numbered
    bool clientes;                          // customers' part; otherwise the catalogue's
    bool (*seleccionada)(const Form& form); // its process is chosen for this run
    void (*ejecutar)(TransferContext& ctx); // nullptr: not built yet
    // The staging tables it fills: the run creates those of its chosen stages only.
    std::vector<const StagingTable*> tablas;
};
const std::vector<FilaEtapa>& tablaEtapas();
// Puts a stage built outside the catalogue (the customers' block) into its
// row; the wiring calls it once at start. False when no row has that number.
bool ponerEtapa(const char* orden, void (*ejecutar)(TransferContext& ctx));

// One kind of picture upload (its texts and counter: ImageKinds.h).
struct FilaImagenes {
    TipoImagen tipo;
    bool (*seleccionada)(const Form& form);
    void (*subir)(TransferContext& ctx); // nullptr: not built yet
};
const std::vector<FilaImagenes>& tablaImagenes();

// Writes and uploads the XML export when cbXML is checked; nullptr until built.
extern void (*const exportarXml)(Form& form);

} // namespace brivon
