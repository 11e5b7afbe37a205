/*
 * Writes the shop's featured catalogue as XML data packets in the program folder and sends them to
 * the FTP picture folder. Each cuerpoXml call runs one store select and turns its rows into a
 * DATAPACKET: a METADATA/FIELDS part giving each exported column's name, type and widest value,
 * then a ROWDATA part with one ROW element per row. latin1 then encodes the body behind the
 * ISO-8859-1 heading. ExportarXML collects the category, sub-category, optional range, product and
 * version files, writes them as one set, connects the FTP account when needed, and uploads the
 * fixed list of five names.
 */
#include "pictures/XmlExport.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"
#include "clients/ftp/FtpClient.h"
#include "ini/FileIo.h"
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

#include <QXmlStreamWriter>

#include <optional>
#include <utility>

namespace brivon {

namespace {

// This is the upload list. Each name is sent from the program folder as it stands on disk, so a
// file this run's export left out still goes up with its earlier content.
const QStringList kFicheros = {QStringLiteral("categories.xml"), QStringLiteral("subcategories.xml"),
                               QStringLiteral("gamas.xml"), QStringLiteral("products.xml"),
                               QStringLiteral("version.xml")};

// The timestamp has second resolution and is read from the form's clock. Each packet reads it when
// built, so the files of one export can differ by a second.
QString version(const Form& form) { return form.clock().now().toString(QStringLiteral("ddMMyyyyHHmmss")); }

// Characters XML 1.0 cannot carry at all, not even as references, become "?".
QString textoXml(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        // Tab, line feed and carriage return are the only control characters XML 1.0 allows.
        const bool control = c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D;
        const bool noCaracter = c == 0xFFFE || c == 0xFFFF;
        bool suelto = false;
        if (QChar::isHighSurrogate(c)) {
            // A well-formed surrogate pair is stepped over as a whole. A lone half of a pair is
            // replaced.
            if (i + 1 < out.size() && out[i + 1].isLowSurrogate()) ++i;
            else suelto = true;
        } else if (QChar::isLowSurrogate(c)) {
            suelto = true;
        }
        if (control || noCaracter || suelto) out[i] = u'?';
    }
    return out;
}

QString valorXml(const QVariant& v) {
    if (v.isNull()) return {};
    // Dates and date-times get fixed year-month-day formats. Every other value goes through
    // textoXml.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return textoXml(v.toString());
}

// The type comes from the first non-null value in the column, and an all-null column counts as
// "String". A byte-array column is "bin.hex", which cuerpoXml leaves out of the file.
QString tipoCampo(const StoreResult& r, int columna) {
    for (const Row& row : r.rows()) {
        const QVariant& v = row.at(columna);
        if (v.isNull()) continue;
        switch (v.metaType().id()) {
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
            return QStringLiteral("i4");
        case QMetaType::Double:
            return QStringLiteral("r8");
        case QMetaType::QDate:
            return QStringLiteral("date");
        case QMetaType::QDateTime:
            return QStringLiteral("dateTime");
        case QMetaType::QByteArray:
            return QStringLiteral("bin.hex");
        default:
            return QStringLiteral("String");
        }
    }
    return QStringLiteral("String");
}

// The file is ISO-8859-1 as its first line says; a character beyond it is
// written as a character reference.
QByteArray latin1(const QString& xml) {
    QByteArray out;
    out.reserve(xml.size());
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const QChar c = xml[i];
        // A character up to U+00FF is written as the single byte of its code point. Anything else
        // becomes a decimal reference: the euro sign U+20AC becomes "&#8364;". A surrogate pair is
        // combined first, so the reference names one code point, e.g. U+1F600 gives "&#128512;".
        if (c.unicode() <= 0xFF) {
            out.append(char(c.unicode()));
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < xml.size()) code = QChar::surrogateToUcs4(c, xml[++i]);
        out.append("&#" + QByteArray::number(quint32(code)) + ';');
    }
    return out;
}

// This heading is put in front of each body before encoding. cuerpoXml strips the writer's own
// leading line breaks so that the heading stays the first line.
const QString kCabecera = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n");

// The files of one export, written together at its end.
using FicherosXml = QList<std::pair<QString, QByteArray>>;

void anadir(Form& form, FicherosXml& ficheros, const QString& fichero, const QString& cuerpo) {
    // The file is only collected in memory, under its program-folder path. Nothing reaches the
    // disk until writeFilesTogether runs.
    ficheros.append({form.programFile(fichero), latin1(kCabecera + cuerpo)});
}

// The parents (or, with "c.categories_id", the ids) of the sub-categories
// that hold an active featured product.
QString featured(const QString& columna = QStringLiteral("c.parent_id")) {
    // The where test on c.parent_id keeps only rows whose category is a sub-category, that is, one
    // whose parent is not 0.
    return QStringLiteral("select ") + columna +
           QStringLiteral(
               " from categories c   right join products_to_categories pc on c.categories_id = "
               "pc.categories_id   right join products p on p.products_id = pc.products_id where c.parent_id <> 0 and "
               "p.destacado = 1 and p.products_status = 1");
}

} // namespace

namespace {

// One file's body with the listed columns of the query's result; none when
// the query returns no rows.
std::optional<QString> cuerpoXml(Form& form, const QString& sql, const QStringList& columnas,
                                 const QString& columnaPrefijo, const QString& prefijo) {
    const StoreResult r = form.store().query(sql);
    if (r.isEmpty()) return std::nullopt;

    std::vector<int> exportadas;
    for (int i = 0; i < int(r.columns().size()); ++i)
        if (columnas.contains(r.columns()[i]) && tipoCampo(r, i) != QLatin1String("bin.hex")) exportadas.push_back(i);
    // The prefix goes only on non-null values of the named column. With prefix "img/", image
    // "a.jpg" gives "img/a.jpg", and a null image stays empty.
    const auto conPrefijo = [&](int i, const QVariant& v) {
        return !v.isNull() && !columnaPrefijo.isEmpty() && r.columns()[i] == columnaPrefijo ? prefijo + valorXml(v)
                                                                                            : valorXml(v);
    };

    QString cuerpo;
    QXmlStreamWriter xml(&cuerpo);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), version(form));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (int i : exportadas) {
        // WIDTH is the longest written value in characters, with a minimum of 1. It is measured
        // after the prefix is added, so the declared width covers the stored text.
        qsizetype ancho = 1;
        for (const Row& row : r.rows()) ancho = qMax(ancho, conPrefijo(i, row.at(i)).size());
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("ATTRNAME"), r.columns()[i]);
        xml.writeAttribute(QStringLiteral("FIELDTYPE"), tipoCampo(r, i));
        xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(ancho));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const Row& row : r.rows()) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        // Attributes come out in exportadas order, and QXmlStreamWriter escapes quotes, ampersands
        // and angle brackets in the values.
        for (int i : exportadas) xml.writeAttribute(r.columns()[i], conPrefijo(i, row.at(i)));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer opens with a line break of its own; the heading line comes first.
    while (cuerpo.startsWith(QLatin1Char('\n'))) cuerpo.remove(0, 1);
    return cuerpo;
}

// A file whose query returns no rows is left out: the older one stays and is sent again.
void consulta(Form& form, FicherosXml& ficheros, const QString& sql, const QString& fichero,
              const QStringList& columnas, const QString& columnaPrefijo = {}, const QString& prefijo = {}) {
    if (const auto cuerpo = cuerpoXml(form, sql, columnas, columnaPrefijo, prefijo))
        anadir(form, ficheros, fichero, *cuerpo);
}

} // namespace

bool ExportarConsultaXML(Form& form, const QString& sql, const QString& fichero, const QStringList& columnas,
                         const QString& columnaPrefijo, const QString& prefijo) {
    FicherosXml ficheros;
    // Returns whether a file was written. It is false when the select returned no rows;
    // writeFilesTogether then gets an empty list.
    consulta(form, ficheros, sql, fichero, columnas, columnaPrefijo, prefijo);
    writeFilesTogether(ficheros, FileAccess::Shared);
    return !ficheros.isEmpty();
}

void SubirFicherosXML(Form& form) {
    FtpClient& ftp = form.ftp();
    // A failure to enter the folder throws before any file is sent.
    ftp.changeDirFromLogin(form.CarpetaImagenesFTP);
    for (const QString& fichero : kFicheros) {
        try {
            // Each file goes up under its bare name into the folder just entered.
            ftp.upload(form.programFile(fichero), fichero);
        } catch (const FtpConnectionLost&) {
            // The rest would only wait on a dead server, one time limit each.
            throw;
        } catch (const Error&) {
            // A file the server refuses is passed over; the next run sends it again.
        }
    }
}

void ExportarXML(Form& form) {
    FicherosXml ficheros;
    // The language id from idiomaSql is pasted as it comes into the selects below that filter on
    // language.
    const QString idioma = idiomaSql(form);
    // The texts are selected as they stand: the writer escapes them.
    const QString padres =
        QStringLiteral("SELECT cd.categories_id id FROM categories ca   left join categories_description cd     on "
                       "ca.categories_id = cd.categories_id WHERE ca.parent_id = 0 and ca.categories_id in ( ") +
        featured() + QStringLiteral(") ");
    // These are the top-level categories (parent 0) that are the parent of a sub-category holding
    // an active featured product.
    consulta(form, ficheros,
             QStringLiteral("SELECT cd.categories_id id, cd.categories_name title FROM categories ca   "
                            "left join categories_description cd     on ca.categories_id = "
                            "cd.categories_id WHERE ca.parent_id = 0 and ca.categories_id in (   ") +
                 featured() + QStringLiteral(") "),
             QStringLiteral("categories.xml"), {QStringLiteral("id"), QStringLiteral("title")});

    // Sub-categories and ranges carry their parent's id as "category-id". It is listed first here,
    // but it is written in the select's column order: id, title, category-id.
    const QStringList columnasSub = {QStringLiteral("category-id"), QStringLiteral("id"), QStringLiteral("title")};
    // The union takes two sets of children of those top-level categories. The first set holds an
    // active featured product itself and matches the chosen language. The second set is the parent
    // of such a sub-category. Rows found in both sets come out once.
    consulta(
        form, ficheros,
        QStringLiteral("select distinct cd.categories_id id, cd.categories_name title, c.parent_id \"category-id\" "
                       "from categories c   left join categories_description cd     on c.categories_id = "
                       "cd.categories_id where cd.language_id = ") +
            idioma + QStringLiteral(" and c.parent_id in ( ") + padres + QStringLiteral(") and c.categories_id in ( ") +
            featured(QStringLiteral("c.categories_id")) + QStringLiteral(") ") + QStringLiteral("union ") +
            QStringLiteral("SELECT distinct cd.categories_id id, cd.categories_name title, c.parent_id "
                           "\"category-id\" from categories c   left join categories_description cd     on "
                           "c.categories_id = cd.categories_id WHERE parent_id in ( ") +
            padres +
            QStringLiteral(") and c.categories_id in (   SELECT categories_id   FROM categories   WHERE "
                           "categories_id in ( ") +
            featured() + QStringLiteral(")) "),
        QStringLiteral("subcategories.xml"), columnasSub);

    // Ranges are exported only when one of the two gamas options is ticked. A range is a category
    // of the chosen language whose parent is a non-top category that is itself the parent of a
    // sub-category holding an active featured product. With both options unticked, gamas.xml is
    // not rewritten, though SubirFicherosXML still sends the copy on disk.
    if (form.cbModGamasCat.checked() || form.cbModGamasBrand.checked())
        consulta(form, ficheros,
                 QStringLiteral("select distinct cd.categories_id id, cd.categories_name title, c.parent_id "
                                "\"category-id\" from categories c   left join categories_description cd     on "
                                "c.categories_id = cd.categories_id where cd.language_id = ") +
                     idioma +
                     QStringLiteral(" and c.parent_id in( SELECT cd.categories_id id FROM categories ca   left join "
                                    "categories_description cd     on ca.categories_id = cd.categories_id WHERE "
                                    "ca.parent_id <> 0 and ca.categories_id in ( ") +
                     featured() + QStringLiteral(")) "),
                 QStringLiteral("gamas.xml"), columnasSub);

    // The picture prefix is put in front here rather than pasted into the select.
    QString prefijo = form.FicherosXML;
    // A slash is put between the prefix and each image name: "fotos" and "a.jpg" give
    // "fotos/a.jpg", and an empty FicherosXML gives "/a.jpg".
    if (!prefijo.endsWith(QLatin1Char('/'))) prefijo += QLatin1Char('/');
    // The select gives active featured products in active categories, one row per product and
    // category link. action and activo are constant columns the select itself supplies.
    consulta(
        form, ficheros,
        QStringLiteral("select \"new\" action, pd.products_description \"desc\", p.products_id id, p.products_image "
                       "image, p2c.categories_id \"subcategory-id\", pd.products_name as title, \"1\" activo "
                       "from products p left join products_description pd on p.products_id = pd.products_id "
                       "left join products_to_categories p2c on p2c.products_id = p.products_id "
                       "left join categories_description cd on cd.categories_id = p2c.categories_id "
                       "left join categories c on cd.categories_id = c.categories_id "
                       "where c.categories_status = 1 and p.products_status = 1 and p.destacado = 1 and "
                       "pd.language_id = ") +
            idioma,
        QStringLiteral("products.xml"),
        {QStringLiteral("action"), QStringLiteral("desc"), QStringLiteral("id"), QStringLiteral("image"),
         QStringLiteral("subcategory-id"), QStringLiteral("title"), QStringLiteral("activo")},
        QStringLiteral("image"), prefijo);

    // version.xml is built by hand in the same packet layout. Its single row carries the export's
    // timestamp as id.
    const QString t1 = version(form);
    const QString t2 = version(form);
    anadir(form, ficheros, QStringLiteral("version.xml"),
           QStringLiteral("<DATAPACKET Version=\"") + t1 +
               QStringLiteral("\">\n  <METADATA>\n    <FIELDS>\n"
                              "      <FIELD ATTRNAME=\"id\" FIELDTYPE=\"String\" WIDTH=\"20\"/>\n"
                              "      <FIELD ATTRNAME=\"title\" FIELDTYPE=\"String\" WIDTH=\"20\"/>\n"
                              "    </FIELDS>\n  </METADATA>\n  <ROWDATA>\n    <ROW id=\"") +
               t2 + QStringLiteral("\" title=\"Version\"/>\n  </ROWDATA>\n</DATAPACKET>\n"));
    // The set is written whole or not at all: a full disk leaves the older
    // files as they were, never new categories beside old products.
    writeFilesTogether(ficheros, FileAccess::Shared);

    // When the account is not connected, the form's FTP connect control is clicked first.
    // SubirFicherosXML enters the remote folder straight away.
    if (!form.ftp().connected()) form.click(QStringLiteral("btConectarFTP"), QStringLiteral("btConectarTodo"));
    SubirFicherosXML(form);
}

} // namespace brivon
