#pragma once
// The XML export of a transfer run: five files beside the program that
// describe the shop's active featured products and their categories, read
// from the shop after the upload, and sent to the FTP pictures folder.
#include <QString>
#include <QStringList>

namespace brivon {

class Form;

// Writes the files (a query without rows leaves its older file as it is),
// connects the FTP account and sends them. The files are written as one set:
// all under temporary names, then renamed, so that a failed write leaves
// every older file as it was; it throws FileError naming the file and the
// system's reason.
void ExportarXML(Form& form);

// Writes one file with the listed columns of the query's result; false, and
// the file untouched, when the query returns no rows. `prefijos` puts a text
// in front of the non-null values of a column.
bool ExportarConsultaXML(Form& form, const QString& sql, const QString& fichero, const QStringList& columnas,
                         const QString& columnaPrefijo = {}, const QString& prefijo = {});

// Sends the five files from the program's folder into CarpetaImagenesFTP; a
// file the server refuses is passed over, a lost connection ends the sending
// (FtpConnectionLost).
void SubirFicherosXML(Form& form);

} // namespace brivon
