/*
 * Converts between QVariant values and Firebird message buffers. For a statement's parameters,
 * plan chooses each one's wire type, length, charset and payload from the described field and the
 * value. InputMessage::build builds new metadata only when the resulting layout changes, then
 * fills the buffer, writing any blobs first. For results, describe records each column's type,
 * charset and offsets. readField then decodes one column of a row buffer at those offsets, reading
 * blobs in the session's transaction. Failures reported through a local Status are passed to
 * session.fail.
 */
#include "ErpMessage.h"

#include "ErpText.h"
#include "util/Errors.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brivon::erp {

namespace {

// The form a parameter takes in the message; Null sets only the null flag.
enum class Kind { Null, Text, Integer, Real, Stamp, Blob };

// One parameter's plan: what build declares in the metadata, plus the payload kept in the member
// matching kind.
struct Planned {
    Kind kind = Kind::Null;
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    QByteArray bytes;
    qint64 integer = 0;
    double real = 0;
    QDateTime stamp;
};

bool isTextType(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }

bool isNumericType(unsigned type) {
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return true;
    default:
        return false;
    }
}

// Date, time and timestamp columns all receive a full timestamp from plan.
bool isDateType(unsigned type) { return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME; }

// Bool and the char types count as integers, so a bool bound to a numeric column goes as 1 or 0.
bool isIntegral(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isDateValue(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

// A date alone becomes its midnight. A time alone is placed on the fixed date in the code. A
// date-time is moved to local time before it is encoded.
QDateTime toDateTime(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        return v.toDateTime().toLocalTime();
    }
}

// Date-time texts as the program writes them.
QDateTime parseDateTime(const QString& text) {
    // The formats are tried in order and the first one that yields a valid value wins. A text with
    // only year, month and day matches the fifth format and gets midnight; the slash and dot
    // formats put the day first.
    static const char* const kFormats[] = {
        "yyyy-MM-dd H:m:s", "yyyy-MM-dd H:m:s.z", "yyyy-MM-ddTH:m:s", "yyyy-MM-dd H:m", "yyyy-MM-dd",
        "d/M/yyyy H:m:s",   "d/M/yyyy H:m",       "d/M/yyyy",         "d.M.yyyy H:m:s", "d.M.yyyy",
    };
    const QString trimmed = text.trimmed();
    for (const char* format : kFormats) {
        QDateTime dt = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (dt.isValid()) return dt;
    }
    // An invalid result makes plan send the value as text instead.
    return {};
}

// At most 15 significant digits, so 0.1 is written as "0.1" and not with binary noise.
QString numberText(double d) { return QString::number(d, 'g', 15); }

// Any value as text, for text parameters.
QString valueText(const QVariant& v) {
    if (isReal(v)) return numberText(v.toDouble());
    // Without this line, QVariant would write a bool as "true" or "false".
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Rounds up to a multiple of 64, at least 64: 0 gives 64, 64 gives 64, 65 gives 128. Text lengths
// therefore fall into size classes, and a text that grows a little from row to row keeps the same
// layout.
unsigned roundUp(unsigned n) { return std::max(64u, (n + 63u) & ~63u); }

// Starts from the described field; a null or invalid value keeps that description with Kind::Null.
// Otherwise the field type chooses the path: blob first, then the date types, then a number for a
// numeric column. Anything else goes as VARYING text, including text for a numeric column and
// numbers for a text column, and the conversion to the column type is left to the server.
Planned plan(const FieldDesc& field, const QVariant& value) {
    Planned p;
    p.type = field.type;
    p.subType = field.subType;
    p.length = field.length;
    p.scale = field.scale;
    p.charset = field.charset;
    if (!value.isValid() || value.isNull()) return p;

    // Makes the parameter a VARYING in the given charset; it throws when the encoded text exceeds
    // 32765 bytes.
    auto asText = [&](const QString& text, unsigned charset) {
        p.kind = Kind::Text;
        p.type = SQL_VARYING;
        p.subType = 0;
        p.scale = 0;
        p.charset = charset;
        p.bytes = encodeText(text, charset);
        // The longest text a message field can carry; longer ones go as blobs.
        if (p.bytes.size() > 32765)
            throw ErpError(QStringLiteral("El valor del parámetro %1 ocupa más de 32765 bytes").arg(field.name));
        const unsigned declared = isTextType(field.type) ? field.length : 0;
        // The declared bytes or the encoded size, whichever is larger, rounded up: declared 40
        // with 10 bytes gives 64, declared 0 with 100 bytes gives 128.
        p.length = roundUp(std::max<unsigned>(declared, static_cast<unsigned>(p.bytes.size())));
        // The server cuts a multi-byte text longer than the parameter's
        // declared bytes at that many bytes, possibly inside a character, and
        // then refuses it ("Malformed string"). It is cut here at the last
        // whole character instead; the server still reports a text with more
        // characters than the column as a truncation, and a cut that would
        // leave few enough to pass is refused here, so nothing is lost unseen.
        const bool utf8 = charset == CsUtf8 || charset == CsUnicodeFss;
        // This applies only to UTF8 or UNICODE_FSS text of a text column whose bytes exceed the
        // declared bytes.
        if (utf8 && declared > 0 && static_cast<unsigned>(p.bytes.size()) > declared) {
            const unsigned widest = charset == CsUtf8 ? 4 : 3;
            // Steps back from the byte at index declared over continuation bytes (10xxxxxx), so
            // the cut falls before the first byte of a character. With declared 10 and a two-byte
            // character at bytes 9 and 10, cut becomes 9.
            qsizetype cut = declared;
            while (cut > 0 && (static_cast<unsigned char>(p.bytes[cut]) & 0xC0) == 0x80) --cut;
            p.bytes.truncate(cut);
            const auto isStart = [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; };
            // Each byte that is not a continuation byte starts one kept character.
            const auto kept = std::count_if(p.bytes.cbegin(), p.bytes.cend(), isStart);
            qsizetype end = text.size();
            while (end > 0 && text[end - 1] == u' ') --end;
            // The characters actually wanted: code points of the text without trailing blanks,
            // which CHAR padding would add anyway.
            const qsizetype wanted = QStringView(text).left(end).toUcs4().size();
            // declared / widest is the column's length in characters; a UTF8 column of 10
            // characters declares 40 bytes. Take 11 four-byte characters (44 bytes): the cut keeps
            // 10, which is not more than 10, while 11 are wanted, so it throws. Take 25 two-byte
            // characters: 20 are kept, so the value goes on and the server reports the truncation.
            if (kept <= qsizetype(declared / widest) && wanted > qsizetype(declared / widest))
                throw ErpError(QStringLiteral("El texto del parámetro %1 no cabe en sus %2 caracteres")
                                   .arg(field.name)
                                   .arg(declared / widest));
        }
    };
    // Text bound to a text column uses that column's set; text bound to any other column goes in
    // NONE.
    const unsigned textCharset = isTextType(field.type) ? field.charset : unsigned(CsNone);

    // Only the payload is prepared here; build writes the blob. A byte array goes as it is. Any
    // other value becomes text, encoded in the column's charset for a text blob (sub type 1) and
    // in UTF8 for any other blob.
    if (field.type == SQL_BLOB) {
        p.kind = Kind::Blob;
        p.length = sizeof(ISC_QUAD);
        p.scale = 0;
        if (value.metaType().id() == QMetaType::QByteArray) p.bytes = value.toByteArray();
        else p.bytes = encodeText(valueText(value), field.subType == 1 ? field.charset : unsigned(CsUtf8));
        return p;
    }
    // A date value, or a text one of the formats can parse, goes as a timestamp; anything else
    // goes as text.
    if (isDateType(field.type)) {
        QDateTime dt = isDateValue(value) ? toDateTime(value) : QDateTime();
        if (!dt.isValid() && value.metaType().id() == QMetaType::QString) dt = parseDateTime(value.toString());
        if (dt.isValid()) {
            p.kind = Kind::Stamp;
            p.type = SQL_TIMESTAMP;
            p.subType = 0;
            p.length = sizeof(ISC_TIMESTAMP);
            p.scale = 0;
            p.charset = 0;
            p.stamp = dt;
        } else {
            asText(valueText(value), textCharset);
        }
        return p;
    }
    // A number for a numeric column goes as an 8-byte integer or double with scale 0, so the value
    // is not sent as a scaled integer.
    if (isNumericType(field.type) && (isIntegral(value) || isReal(value))) {
        p.subType = 0;
        p.scale = 0;
        p.charset = 0;
        p.length = 8;
        if (isIntegral(value)) {
            p.kind = Kind::Integer;
            p.type = SQL_INT64;
            p.integer = value.metaType().id() == QMetaType::Bool ? (value.toBool() ? 1 : 0) : value.toLongLong();
        } else {
            p.kind = Kind::Real;
            p.type = SQL_DOUBLE;
            p.real = value.toDouble();
        }
        return p;
    }
    asText(valueText(value), textCharset);
    return p;
}

// Creates a blob in the session's transaction, writes the bytes in 32 KiB segments, closes it, and
// leaves its id in *id. For a text blob the parameter block names the same charset as source and
// target; other blobs get no parameter block.
void writeBlob(Session& session, const Planned& p, ISC_QUAD* id) {
    std::vector<unsigned char> bpb;
    if (p.subType == 1) {
        const auto cs = static_cast<unsigned char>(p.charset);
        bpb = {isc_bpb_version1,
               isc_bpb_source_type,
               1,
               1,
               isc_bpb_source_interp,
               1,
               cs,
               isc_bpb_target_type,
               1,
               1,
               isc_bpb_target_interp,
               1,
               cs};
    }
    Firebird::IBlob* blob = session.call([&](Firebird::CheckStatusWrapper* st) {
        return session.attachment()->createBlob(st, session.transaction(), id, static_cast<unsigned>(bpb.size()),
                                                bpb.empty() ? nullptr : bpb.data());
    });
    try {
        constexpr qsizetype kSegment = qsizetype{32} * 1024;
        for (qsizetype pos = 0; pos < p.bytes.size(); pos += kSegment) {
            const qsizetype n = std::min(kSegment, p.bytes.size() - pos);
            session.call([&](Firebird::CheckStatusWrapper* st) {
                blob->putSegment(st, static_cast<unsigned>(n), p.bytes.constData() + pos);
            });
        }
        session.call([&](Firebird::CheckStatusWrapper* st) { blob->close(st); });
    } catch (...) {
        // On failure the blob is cancelled, and if the cancel fails too the interface is released
        // directly; then the error is rethrown.
        Status status(session.master());
        blob->cancel(status.get());
        if (status.failed()) blob->release();
        throw;
    }
}

// Appends segments until getSegment returns something other than OK or SEGMENT. SEGMENT means the
// piece was larger than the chunk and continues on the next call.
QByteArray readBlob(Session& session, ISC_QUAD id) {
    Firebird::IBlob* blob = session.call([&](Firebird::CheckStatusWrapper* st) {
        return session.attachment()->openBlob(st, session.transaction(), &id, 0, nullptr);
    });
    QByteArray out;
    try {
        char chunk[32 * 1024];
        for (;;) {
            unsigned got = 0;
            const int rc = session.call(
                [&](Firebird::CheckStatusWrapper* st) { return blob->getSegment(st, sizeof(chunk), chunk, &got); });
            if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                out.append(chunk, static_cast<qsizetype>(got));
            else break;
        }
        session.call([&](Firebird::CheckStatusWrapper* st) { blob->close(st); });
    } catch (...) {
        Status status(session.master());
        // A blob that was only read is closed rather than cancelled; it is released directly if
        // the close fails.
        blob->close(status.get());
        if (status.failed()) blob->release();
        throw;
    }
    return out;
}

// A scaled integer as a number; the divisors of the scales Firebird allows
// (0 to 18 decimals) are taken from a table, since every NUMERIC of every
// row comes through here.
double scaled(qint64 value, int scale) {
    // For example, 12345 at scale -2 gives 123.45. Any decimals outside 0 to 18 fall back to pow.
    static constexpr double kDivisors[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                           1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const int decimals = -scale;
    const double divisor = decimals >= 0 && decimals <= 18 ? kDivisors[decimals] : std::pow(10.0, decimals);
    return static_cast<double>(value) / divisor;
}

} // namespace

// Any name not listed maps to CsWin1252, so an unrecognised set is treated as Windows-1252.
unsigned charsetId(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n == u"UTF8" || n == u"UTF-8") return CsUtf8;
    if (n == u"UNICODE_FSS") return CsUnicodeFss;
    if (n == u"ISO8859_1" || n == u"LATIN1") return CsLatin1;
    if (n == u"ASCII") return CsAscii;
    if (n == u"OCTETS") return CsOctets;
    if (n == u"NONE" || n.isEmpty()) return CsNone;
    return CsWin1252;
}

// One FieldDesc per field, in order; a null metadata gives an empty list. The loop stops at the
// first failed call, and the failure then goes to session.fail.
QVector<FieldDesc> describe(Session& session, Firebird::IMessageMetadata* metadata) {
    QVector<FieldDesc> out;
    if (!metadata) return out;
    Status status(session.master());
    auto* st = status.get();
    const unsigned count = metadata->getCount(st);
    for (unsigned i = 0; i < count && !status.failed(); ++i) {
        FieldDesc f;
        f.name = QString::fromUtf8(metadata->getField(st, i));
        f.alias = QString::fromUtf8(metadata->getAlias(st, i));
        f.type = metadata->getType(st, i);
        f.subType = metadata->getSubType(st, i);
        f.length = metadata->getLength(st, i);
        f.scale = metadata->getScale(st, i);
        // Only the low byte is kept, which is what is compared with the Cs ids.
        f.charset = metadata->getCharSet(st, i) & 0xFF;
        f.offset = metadata->getOffset(st, i);
        f.nullOffset = metadata->getNullOffset(st, i);
        out.append(f);
    }
    if (status.failed()) session.fail(status.text(session.util()));
    return out;
}

// Returns true and copies the id only for a blob column whose null flag is clear.
bool blobFieldId(const FieldDesc& f, const unsigned char* buffer, ISC_QUAD* id) {
    if (f.type != SQL_BLOB || *reinterpret_cast<const ISC_SHORT*>(buffer + f.nullOffset) != 0) return false;
    std::memcpy(id, buffer + f.offset, sizeof(*id));
    return true;
}

QVariant readBlobField(Session& session, const FieldDesc& f, ISC_QUAD id) {
    const QByteArray bytes = readBlob(session, id);
    // Text blobs are decoded in the column's charset; all other blobs are returned as bytes.
    if (f.subType == 1) return decodeText(bytes.constData(), static_cast<int>(bytes.size()), f.charset);
    return bytes;
}

QVariant readField(Session& session, const FieldDesc& f, const unsigned char* buffer) {
    // A nonzero null flag gives an invalid QVariant.
    if (*reinterpret_cast<const ISC_SHORT*>(buffer + f.nullOffset) != 0) return {};
    const unsigned char* data = buffer + f.offset;
    switch (f.type) {
    case SQL_TEXT: {
        // OCTETS text is returned as raw bytes without decoding.
        if (f.charset == CsOctets)
            return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(f.length));
        QString text = decodeText(reinterpret_cast<const char*>(data), static_cast<int>(f.length), f.charset);
        // A multi-byte CHAR(n) arrives as n times the widest character, padded
        // with blanks; it holds n characters.
        const int widest = f.charset == CsUtf8 ? 4 : f.charset == CsUnicodeFss ? 3 : 1;
        // For example, a UTF8 CHAR(5) arrives as 20 bytes; "ab" plus 18 blanks decodes to 20
        // characters, which are cut to "ab" plus three blanks.
        if (widest > 1) text.truncate(static_cast<qsizetype>(f.length) / widest);
        return text;
    }
    case SQL_VARYING: {
        ISC_USHORT len;
        // A VARYING starts with a 2-byte length, followed by that many bytes.
        std::memcpy(&len, data, sizeof(len));
        const char* text = reinterpret_cast<const char*>(data + sizeof(ISC_USHORT));
        if (f.charset == CsOctets) return QByteArray(text, len);
        return decodeText(text, len, f.charset);
    }
    case SQL_SHORT: {
        ISC_SHORT v;
        std::memcpy(&v, data, sizeof(v));
        // A negative scale makes the value a double through scaled; otherwise it stays an integer.
        return f.scale < 0 ? QVariant(scaled(v, f.scale)) : QVariant(static_cast<int>(v));
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, data, sizeof(v));
        return f.scale < 0 ? QVariant(scaled(v, f.scale)) : QVariant(static_cast<int>(v));
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, data, sizeof(v));
        return f.scale < 0 ? QVariant(scaled(v, f.scale)) : QVariant(static_cast<qlonglong>(v));
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, data, sizeof(v));
        return static_cast<double>(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, data, sizeof(v));
        return v;
    }
    case SQL_BOOLEAN:
        return *data != 0;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: {
        ISC_DATE date = 0;
        ISC_TIME time = 0;
        if (f.type == SQL_TIMESTAMP) {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof(ts));
            date = ts.timestamp_date;
            time = ts.timestamp_time;
        } else if (f.type == SQL_TYPE_DATE) {
            std::memcpy(&date, data, sizeof(date));
        } else {
            std::memcpy(&time, data, sizeof(time));
        }
        unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
        session.util()->decodeDate(date, &y, &m, &d);
        session.util()->decodeTime(time, &h, &mi, &s, &frac);
        const QDate qd(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
        // frac counts tenths of a millisecond, so dividing by 10 gives milliseconds; build
        // multiplies by 10 the other way.
        const QTime qt(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(frac / 10));
        if (f.type == SQL_TYPE_DATE) return qd;
        if (f.type == SQL_TYPE_TIME) return qt;
        return QDateTime(qd, qt);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof(id));
        return readBlobField(session, f, id);
    }
    default:
        return {};
    }
}

InputMessage::~InputMessage() { reset(); }

// Releases the metadata and clears the cached layout, offsets and buffer, so the next build
// creates them again.
void InputMessage::reset() {
    if (metadata_) metadata_->release();
    metadata_ = nullptr;
    layout_.clear();
    offsets_.clear();
    nullOffsets_.clear();
    buffer_.clear();
}

// A parameter with no matching value is planned as null; values beyond the fields are ignored.
void InputMessage::build(Session& session, Firebird::IMessageMetadata* described, const QVector<FieldDesc>& fields,
                         const QVector<QVariant>& values) {
    std::vector<Planned> planned;
    std::vector<Layout> layout;
    planned.reserve(static_cast<size_t>(fields.size()));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        planned.push_back(plan(fields[i], i < values.size() ? values[i] : QVariant()));
        const Planned& p = planned.back();
        layout.push_back({p.type, p.subType, p.length, p.scale, p.charset});
    }

    // The layout changes only when a value's kind or size class changes, so a
    // statement run row after row keeps one metadata object.
    if (!metadata_ || layout != layout_) {
        // Each field's type, sub type, length, scale and charset are set on a builder taken from
        // the described metadata.
        reset();
        Status status(session.master());
        auto* st = status.get();
        Firebird::IMetadataBuilder* builder = described->getBuilder(st);
        for (unsigned i = 0; i < layout.size() && !status.failed(); ++i) {
            builder->setType(st, i, layout[i].type);
            builder->setSubType(st, i, layout[i].subType);
            builder->setLength(st, i, layout[i].length);
            builder->setScale(st, i, layout[i].scale);
            builder->setCharSet(st, i, layout[i].charset);
        }
        // No metadata is taken after a failed builder call. The builder is released either way,
        // and any metadata obtained is released before session.fail.
        Firebird::IMessageMetadata* metadata = status.failed() ? nullptr : builder->getMetadata(st);
        if (builder) builder->release();
        if (status.failed()) {
            if (metadata) metadata->release();
            session.fail(status.text(session.util()));
        }
        metadata_ = metadata;
        layout_ = layout;
        // The offsets of the new metadata are kept with the layout and reused while the layout
        // stays the same.
        for (unsigned i = 0; i < layout.size(); ++i) {
            offsets_.push_back(metadata_->getOffset(st, i));
            nullOffsets_.push_back(metadata_->getNullOffset(st, i));
        }
        buffer_.assign(metadata_->getMessageLength(st), 0);
        if (status.failed()) session.fail(status.text(session.util()));
    }

    // The buffer is zeroed for every row, so nothing from the previous row's values remains.
    std::fill(buffer_.begin(), buffer_.end(), 0);
    for (size_t i = 0; i < planned.size(); ++i) {
        const Planned& p = planned[i];
        unsigned char* data = buffer_.data() + offsets_[i];
        // -1 marks a null parameter and 0 a present one.
        const ISC_SHORT nullFlag = p.kind == Kind::Null ? -1 : 0;
        std::memcpy(buffer_.data() + nullOffsets_[i], &nullFlag, sizeof(nullFlag));
        switch (p.kind) {
        case Kind::Null:
            break;
        case Kind::Text: {
            // The length fits ISC_USHORT because plan refuses text over 32765 bytes.
            const auto len = static_cast<ISC_USHORT>(p.bytes.size());
            std::memcpy(data, &len, sizeof(len));
            std::memcpy(data + sizeof(len), p.bytes.constData(), len);
            break;
        }
        case Kind::Integer: {
            const ISC_INT64 v = p.integer;
            std::memcpy(data, &v, sizeof(v));
            break;
        }
        case Kind::Real:
            std::memcpy(data, &p.real, sizeof(p.real));
            break;
        case Kind::Stamp: {
            const QDate d = p.stamp.date();
            const QTime t = p.stamp.time();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = session.util()->encodeDate(
                static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
            ts.timestamp_time =
                session.util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                           static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec() * 10));
            std::memcpy(data, &ts, sizeof(ts));
            break;
        }
        // The blob is written here so that its id can go into the buffer; every build with a blob
        // value creates a new blob.
        case Kind::Blob: {
            ISC_QUAD id{};
            writeBlob(session, p, &id);
            std::memcpy(data, &id, sizeof(id));
            break;
        }
        }
    }
}

} // namespace brivon::erp
