#include "pictures/PictureUpload.h"

#include "form/Form.h"
#include "pictures/FtpListing.h"
#include "staging/ImageNames.h"
#include "catalogue/ManufacturersStage.h"
#include "staging/PicturePaths.h"
#include "catalogue/PictureSelects.h"
#include "staging/TransferContext.h"
#include "config/Configuration.h"
#include "clients/erp/ErpDb.h"
#include "clients/ftp/FtpClient.h"
#include "ini/IniFile.h"
#include "util/Errors.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <vector>

namespace brivon {

// What one run knows of the server's folders, by their path from the login folder.
struct ListadosFtp {
    struct Carpeta {
        QSet<QString> carpetas;
        QHash<QString, EntradaListado> ficheros;
    };
    QHash<QString, Carpeta> porRuta;
    bool reenviarTodo = false;
};

namespace {

struct FilaImagen {
    QString imagen; // IMAGEN_REDUCIDA_WEB as the ERP holds it
    QString codigo;
    QString nombre;
};

// The rows are few and short: reading them first gives the gauge its
// maximum without running the select twice.
std::vector<FilaImagen> leerFilas(Form& form, const QString& sql) {
    form.SentenciaSQL = sql; // shown by --print SentenciaSQL; nothing reads it back
    ErpQuery query = form.erp().query(sql);
    query.open();
    std::vector<FilaImagen> filas;
    while (query.next())
        filas.push_back({query.text(QStringLiteral("IMAGEN_REDUCIDA_WEB")), query.text(QStringLiteral("codigo")),
                         query.text(QStringLiteral("nombre"))});
    return filas;
}

// mmErrLog gets its new lines in one go when the upload ends, however it ends.
struct Registro {
    explicit Registro(Form& f) : form(f), lineas(f.mmErrLog.lines()), inicial(lineas.size()) {}
    ~Registro() {
        if (lineas.size() != inicial) form.mmErrLog.setLines(lineas);
    }
    void anotar(const QString& linea) { lineas << linea; }
    Form& form;
    QStringList lineas;
    qsizetype inicial;
};

// Why a picture could not be taken, for its error-log line: the file the
// program looked for, as it read the ERP's path.
QString motivoImagen(const QString& local) {
    if (local.isEmpty()) return QStringLiteral("sin ruta de imagen");
    const QFileInfo info(local);
    if (!info.exists()) return QStringLiteral("no existe ") + local;
    if (!info.isFile()) return local + QStringLiteral(" no es un fichero");
    return local + QStringLiteral(" no se puede leer");
}

QDateTime alMinuto(const QDateTime& t) { return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute())); }

class Subida {
public:
    Subida(TransferContext& ctx, int tipo, ListadosFtp& listados)
        : form_(ctx.form), ftp_(ctx.form.ftp()), clase_(claseImagenes(tipo)), listados_(listados), registro_(ctx.form),
          contador_(ctx.counters.*clase_.contador), sinFotoLocal_(ctx.form.programFile(kSinFoto)),
          porEnviar_(ctx.imagenesPorEnviar) {}

    void ejecutar(const std::vector<FilaImagen>& filas) {
        const QString raiz = form_.CarpetaImagenesFTP;
        ftp_.changeDirFromLogin(raiz);
        for (const FilaImagen& fila : filas) {
            subirFila(fila, raiz);
            form_.Unidades.setPosition(form_.Unidades.position() + 1);
            ++contador_;
            form_.ui().processEvents();
        }
        // The shop may name the placeholder also for a picture whose name
        // did not fit its column, so it goes up whenever it is at hand.
        if (usoSinFoto_ || QFileInfo::exists(sinFotoLocal_)) asegurarSinFotoEnRaiz(raiz);
    }

private:
    void subirFila(const FilaImagen& fila, const QString& raiz) {
        const QString ruta = QString(fila.imagen).remove(QLatin1Char('"'));
        const qsizetype separador = ultimoSeparador(ruta);
        const QString carpetaLocal = ruta.left(separador + 1);
        QString relativa;
        if (!ultimaCarpeta_ || carpetaLocal != *ultimaCarpeta_) {
            // The rule that named the picture in the shop names the file sent.
            // An empty path stands for the placeholder, sent into the pictures folder.
            const auto bajoRaiz =
                ruta.isEmpty() ? std::optional<QString>(QString()) : rutaBajoRaiz(ruta, form_.edImgBrivon.text());
            const auto partes = bajoRaiz ? partesSeguras(*bajoRaiz) : std::nullopt;
            if (!partes) {
                // Nothing is sent for it, so a name that climbs out of the
                // shop's picture folder never reaches the server.
                registro_.anotar(clase_.registro + fila.codigo + QLatin1Char(' ') + fila.nombre +
                                 QStringLiteral(" tiene una ruta de imagen fuera de la carpeta de imágenes: ") +
                                 fila.imagen);
                ultimaCarpeta_.reset();
                return;
            }
            try {
                ftp_.changeDirFromLogin(raiz);
            } catch (const Error& e) {
                registro_.anotar(QStringLiteral("Error al entrar en la carpeta: ") + raiz + QStringLiteral(" - ") +
                                 e.message());
                terminarSiSePerdio(e);
            }
            carpetaNueva_ = false;
            carpetaRemota_ = partes->mid(0, partes->size() - 1).join(QLatin1Char('/'));
            for (qsizetype i = 0; i + 1 < partes->size(); ++i) entrarCreando(partes->at(i));
            relativa = partes->last();
            ultimaCarpeta_ = carpetaLocal;
        } else {
            relativa = ruta.mid(separador + 1);
        }

        const QString local = rutaLocalImagen(form_, ruta);
        QString fichero = local;
        if (ruta.isEmpty() || !form_.ui().isLoadablePicture(local)) {
            relativa = kSinFoto;
            fichero = sinFotoLocal_;
            if (estadoSinFoto_ == 0) estadoSinFoto_ = 1;
            usoSinFoto_ = true;
        }
        form_.lblunidades.setText(relativa);
        filaActual_ = &fila;
        if (local.isEmpty() || !QFileInfo(local).isFile()) {
            relativa = kSinFoto;
            fichero = sinFotoLocal_;
            registro_.anotar(clase_.registro + fila.codigo + QLatin1Char(' ') + fila.nombre +
                             QStringLiteral(" ha fallado al cargar la imagen ") +
                             (fila.imagen.isEmpty() ? QString() : fila.imagen + QLatin1Char(' ')) + QLatin1Char('(') +
                             motivoImagen(local) + QLatin1Char(')'));
        }
        if (!(estadoSinFoto_ == 2 && relativa == kSinFoto)) enviar(fichero, relativa);
        if (estadoSinFoto_ == 1 && relativa != kSinFoto) estadoSinFoto_ = 2;
    }

    // One step down the remote tree; the folder is made when the listing
    // lacks it. Failing to step into it ends the upload.
    void entrarCreando(const QString& nombre) {
        // A preview stops at the first folder the server lacks: everything below it would be sent.
        if (carpetaNueva_) return;
        ListadosFtp::Carpeta& carpeta = listadoActual();
        if (porEnviar_ && !carpeta.carpetas.contains(nombre)) {
            carpetaNueva_ = true;
            return;
        }
        if (!carpeta.carpetas.contains(nombre)) {
            try {
                ftp_.makeDir(nombre);
            } catch (const Error& e) {
                // It may exist after all; stepping into it tells.
                terminarSiSePerdio(e);
            }
            try {
                ftp_.site(QStringLiteral("chmod 777 ") + nombre);
            } catch (const Error& e) {
                terminarSiSePerdio(e);
            }
            carpeta.carpetas.insert(nombre);
        }
        ftp_.changeDir(nombre);
    }

    ListadosFtp::Carpeta& listadoActual() {
        const QString ruta = ftp_.currentDir();
        auto it = listados_.porRuta.find(ruta);
        if (it != listados_.porRuta.end()) return *it;
        ListadosFtp::Carpeta carpeta;
        const QDateTime ahora = QDateTime::currentDateTime();
        for (const QString& linea : ftp_.listDetailed()) {
            const auto entrada = leerEntradaListado(linea, ahora);
            if (!entrada) continue;
            if (entrada->directorio) carpeta.carpetas.insert(entrada->nombre);
            else carpeta.ficheros.insert(entrada->nombre, *entrada);
        }
        return *listados_.porRuta.insert(ruta, carpeta);
    }

    bool igualEnServidor(const ListadosFtp::Carpeta& carpeta, const QString& nombre, const QFileInfo& local) const {
        if (listados_.reenviarTodo) return false;
        const auto it = carpeta.ficheros.constFind(nombre);
        return it != carpeta.ficheros.constEnd() && it->tamano == local.size() && it->fecha.isValid() &&
               it->fecha >= alMinuto(local.lastModified());
    }

    // What a preview lists instead of sending: the row's article (or kind) and the file as the server would name it.
    void anotarPorEnviar(const QString& relativa) {
        const QString ruta =
            relativa == kSinFoto || carpetaRemota_.isEmpty() ? relativa : carpetaRemota_ + QLatin1Char('/') + relativa;
        if (enviadas_.contains(ruta)) return;
        enviadas_.insert(ruta);
        const QString clave =
            filaActual_ ? QString(filaActual_->codigo + QLatin1Char(' ') + filaActual_->nombre).trimmed() : QString();
        porEnviar_->anadir(FilaVistaPrevia{QStringLiteral("Imágenes (FTP)"),
                                           QStringLiteral("Se enviaría"),
                                           clave.isEmpty() ? ruta : clave,
                                           {{QStringLiteral("Fichero"), QString(), ruta}}});
    }

    void enviar(const QString& fichero, const QString& relativa) {
        const QFileInfo info(fichero);
        ListadosFtp::Carpeta* carpeta = nullptr;
        try {
            if (!carpetaNueva_) carpeta = &listadoActual();
        } catch (const Error& e) {
            // Without a listing the file is simply sent; the send reports.
            terminarSiSePerdio(e);
        }
        if (porEnviar_) {
            if (!carpetaNueva_ && carpeta && igualEnServidor(*carpeta, relativa, info)) return;
            anotarPorEnviar(relativa);
            return;
        }
        if (carpeta && igualEnServidor(*carpeta, relativa, info)) return;
        try {
            ftp_.upload(fichero, relativa);
            if (carpeta)
                carpeta->ficheros.insert(relativa, {false, relativa, info.size(), alMinuto(info.lastModified())});
        } catch (const Error& e) {
            // The remote folder (from the FTP login, each step ending in "/")
            // and the name; the reason names the local file.
            registro_.anotar(QStringLiteral("Error al subir en la carpeta: ") + ftp_.currentDir() + relativa +
                             QStringLiteral(" - ") + e.message());
            terminarSiSePerdio(e);
        }
    }

    // Every placeholder name the shop stores points directly into the
    // pictures folder, so the placeholder must be there even when the rows
    // that fell back to it were in deeper folders.
    void asegurarSinFotoEnRaiz(const QString& raiz) {
        carpetaNueva_ = false;
        carpetaRemota_.clear();
        filaActual_ = nullptr;
        try {
            ftp_.changeDirFromLogin(raiz);
        } catch (const Error& e) {
            registro_.anotar(QStringLiteral("Error al entrar en la carpeta: ") + raiz + QStringLiteral(" - ") +
                             e.message());
            terminarSiSePerdio(e);
            return;
        }
        enviar(sinFotoLocal_, kSinFoto);
    }

    // A failure the upload otherwise logs and passes over ends it when the
    // connection itself is gone: every later row would fail the same way,
    // each only after the client's time limit, and a silent server would
    // hold the run for hours.
    static void terminarSiSePerdio(const Error& e) {
        if (const auto* perdida = dynamic_cast<const FtpConnectionLost*>(&e)) throw *perdida;
    }

    Form& form_;
    FtpClient& ftp_;
    const ClaseImagenes& clase_;
    ListadosFtp& listados_;
    Registro registro_;
    qint32& contador_;
    const QString sinFotoLocal_;
    std::optional<QString> ultimaCarpeta_ = QString(); // none: the next row walks from the pictures folder
    int estadoSinFoto_ = 0; // 1: the placeholder was needed; 2: a real picture followed, it is not sent again
    bool usoSinFoto_ = false;
    VistaPrevia* porEnviar_;
    bool carpetaNueva_ = false; // preview: the row's folder is not on the server yet
    QString carpetaRemota_;     // the row's folder below the pictures folder
    const FilaImagen* filaActual_ = nullptr;
    QSet<QString> enviadas_;
};

} // namespace

void SubirImagenes(TransferContext& ctx, int tipo, const QString& sql) {
    Form& form = ctx.form;
    const std::vector<FilaImagen> filas = leerFilas(form, sql);
    form.Unidades.setMaximum(int(filas.size()));
    form.Unidades.setPosition(0);
    if (!ctx.listadosFtp) {
        ctx.listadosFtp = std::make_shared<ListadosFtp>();
        ctx.listadosFtp->reenviarTodo =
            IniFile(form.programFile(kConfigFileName))
                .readBool(QStringLiteral("FTP"), QStringLiteral("Reenviar Imagenes"), false);
    }
    Subida(ctx, tipo, *ctx.listadosFtp).ejecutar(filas);
}

void subirImagenesArticulos(TransferContext& ctx) {
    SubirImagenes(ctx, kImagenesArticulos, ConsultaImagenesArticulos(ctx.form));
}

void subirImagenesPropiedades(TransferContext& ctx) {
    SubirImagenes(ctx, kImagenesPropiedades, ConsultaImagenesPropiedades(ctx.form));
}

void subirImagenesAdicionales(TransferContext& ctx) {
    SubirImagenes(ctx, kImagenesAdicionales, ConsultaImagenesAdicionales(ctx.form));
}

void subirImagenesFabricantes(TransferContext& ctx) {
    SubirImagenes(ctx, kImagenesFabricantes, ConsultaFabricantes(ctx.form));
}

} // namespace brivon
