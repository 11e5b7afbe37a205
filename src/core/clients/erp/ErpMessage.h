#pragma once
// Message buffers of the Firebird interface to and from QVariant. Internal to
// the ERP access layer.
#include "ErpSession.h"

#include <QVariant>
#include <QVector>

#include <vector>

namespace brivon::erp {

struct FieldDesc {
    QString name; // the column, parameter or alias name, upper case as the server gives it
    QString alias;
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

QVector<FieldDesc> describe(Session& session, Firebird::IMessageMetadata* metadata);

// One field of a fetched row; text blobs are read whole.
QVariant readField(Session& session, const FieldDesc& field, const unsigned char* buffer);
// A blob field that is not NULL: true with its id, so that its contents can
// be read later in the same transaction (readBlobField) or not at all.
bool blobFieldId(const FieldDesc& field, const unsigned char* buffer, ISC_QUAD* id);
QVariant readBlobField(Session& session, const FieldDesc& field, ISC_QUAD id);

// The input message of a statement. Each value is sent as the type it has
// (text, integer, floating point, date-time, blob) and the server converts it
// to the parameter's declared type, with its own errors; date-time texts in
// the forms "yyyy-mm-dd hh:mm:ss" and "dd/mm/yyyy hh:mm:ss" become date-times
// here, since the server reads slashes the American way.
class InputMessage {
public:
    InputMessage() = default;
    ~InputMessage();
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    // Needs an active transaction (blob values are written in it).
    void build(Session& session, Firebird::IMessageMetadata* described, const QVector<FieldDesc>& fields,
               const QVector<QVariant>& values);
    Firebird::IMessageMetadata* metadata() const { return metadata_; }
    unsigned char* buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
    void reset();

private:
    struct Layout {
        unsigned type;
        int subType;
        unsigned length;
        int scale;
        unsigned charset;
        bool operator==(const Layout&) const = default;
    };

    Firebird::IMessageMetadata* metadata_ = nullptr;
    std::vector<Layout> layout_;
    std::vector<unsigned> offsets_;
    std::vector<unsigned> nullOffsets_;
    std::vector<unsigned char> buffer_;
};

// Firebird character set id of a connection character set name.
unsigned charsetId(const QString& name);

} // namespace brivon::erp
