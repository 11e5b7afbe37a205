#pragma once
// The picture upload of a transfer run: the files the ERP rows name go to
// the shop's FTP picture folder (CarpetaImagenesFTP), into the same folders
// below it as below the ERP's picture root, created where missing. A missing
// or unreadable picture is replaced by the placeholder beside the program.
//
// One run keeps what it learnt of the server: each remote folder is listed at
// most once, and a file whose copy there has the same size and is not older
// than the local file is not sent again ([FTP] "Reenviar Imagenes"=1 in
// tconfig.ini sends everything).
#include "staging/ImageKinds.h"

#include <QString>
#include <memory>

namespace brivon {

struct TransferContext;

// Uploads the picture of every row of the ERP select sql. The
// FTP account must be connected. Failures to enter the pictures folder at the
// start or to step into a folder end the upload (the exception goes to the
// run); failures with single files are lines of mmErrLog. A lost connection
// (refused, broken, silent past the client's limits) ends it as well, after
// the line of the file or folder it hit.
void SubirImagenes(TransferContext& ctx, int tipo, const QString& sql);

// The select of the kind, then its upload: the four rows of the run's image table.
void subirImagenesArticulos(TransferContext& ctx);
void subirImagenesPropiedades(TransferContext& ctx);
void subirImagenesAdicionales(TransferContext& ctx);
void subirImagenesFabricantes(TransferContext& ctx);

} // namespace brivon
