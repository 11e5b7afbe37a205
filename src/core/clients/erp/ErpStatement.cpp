/*
 * Wraps one prepared server statement on a shared Session and registers itself as a SessionClient,
 * so the session can close its cursor at transaction end and free it on close. execute() and
 * open() both prepare lazily, build the input message from the stored QVariants, then run; fetch()
 * and execute() fill the output buffer, which readRow() turns into values. Blob columns keep only
 * their id until value() or row() asks for them.
 */
#include "ErpStatement.h"

#include "util/BlockingCall.h"

#include "ErpText.h"

namespace brivon::erp {

// inputCount only sizes the values before preparing; prepare() resizes them to the statement's
// real marker count.
Statement::Statement(std::shared_ptr<Session> session, QString sql, qsizetype inputCount)
    : session_(std::move(session)), sql_(std::move(sql)), inputs_(inputCount) {
    session_->add(this);
}

// Server objects are freed while the session, held by the shared pointer, is still alive.
Statement::~Statement() {
    release();
    session_->remove(this);
}

void Statement::setInput(qsizetype index, const QVariant& value) { inputs_[index] = value; }

void Statement::clearInputs() {
    for (QVariant& v : inputs_) v = QVariant();
}

void Statement::closeCursor() noexcept {
    if (resultSet_) {
        Status status(session_->master());
        resultSet_->close(status.get());
        // A successful close releases the cursor itself; only on failure is the handle let go
        // here.
        if (status.failed()) resultSet_->release();
        resultSet_ = nullptr;
    }
    hasRow_ = false;
}

void Statement::release() noexcept {
    closeCursor();
    input_.reset();
    if (inputMeta_) inputMeta_->release();
    if (outputMeta_) outputMeta_->release();
    inputMeta_ = outputMeta_ = nullptr;
    if (statement_) {
        Status status(session_->master());
        statement_->free(status.get());
        if (status.failed()) statement_->release();
        statement_ = nullptr;
    }
}

void Statement::prepare() {
    session_->startIfNeeded();
    // A changed generation means a new attachment, on which the old handle is no longer valid, so
    // the text is prepared again.
    if (statement_ && generation_ == session_->generation()) return;
    release();
    Session& s = *session_;
    const QByteArray text = encodeText(sql_, charsetId(s.charset()));
    statement_ = s.call([&](Firebird::CheckStatusWrapper* st) {
        return s.attachment()->prepare(st, s.transaction(), static_cast<unsigned>(text.size()), text.constData(), 1,
                                       Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    });
    generation_ = s.generation();
    s.call([&](Firebird::CheckStatusWrapper* st) {
        inputMeta_ = statement_->getInputMetadata(st);
        // Output metadata is asked for only when the input metadata succeeded, so one failure is
        // reported.
        if (!(st->getState() & Firebird::IStatus::STATE_ERRORS)) outputMeta_ = statement_->getOutputMetadata(st);
    });
    inputDescs_ = describe(s, inputMeta_);
    outputs_ = describe(s, outputMeta_);
    if (inputDescs_.size() != inputs_.size()) inputs_.resize(inputDescs_.size());
    Status status(s.master());
    // A statement without output gets an empty buffer.
    outputBuffer_.assign(outputMeta_ ? outputMeta_->getMessageLength(status.get()) : 0, 0);
}

qint64 Statement::execute() {
    closeCursor();
    prepare();
    Session& s = *session_;
    const bool hasInput = !inputDescs_.isEmpty();
    // The input message is rebuilt on every run from the current values.
    if (hasInput) input_.build(s, inputMeta_, inputDescs_, inputs_);
    const bool hasOutput = !outputs_.isEmpty();
    Firebird::ITransaction* transaction = s.transaction();
    s.call([&](Firebird::CheckStatusWrapper* st) {
        runBlocking([&] {
            statement_->execute(st, transaction, hasInput ? input_.metadata() : nullptr,
                                hasInput ? input_.buffer() : nullptr, hasOutput ? outputMeta_ : nullptr,
                                hasOutput ? outputBuffer_.data() : nullptr);
        });
    });
    // A statement with output (a singleton select or returning clause) yields its one row here.
    if (hasOutput) readRow();
    return static_cast<qint64>(
        s.call([&](Firebird::CheckStatusWrapper* st) { return statement_->getAffectedRecords(st); }));
}

void Statement::open() {
    closeCursor();
    prepare();
    Session& s = *session_;
    const bool hasInput = !inputDescs_.isEmpty();
    if (hasInput) input_.build(s, inputMeta_, inputDescs_, inputs_);
    Firebird::ITransaction* transaction = s.transaction();
    resultSet_ = s.call([&](Firebird::CheckStatusWrapper* st) {
        Firebird::IResultSet* cursor = nullptr;
        runBlocking([&] {
            cursor = statement_->openCursor(st, transaction, hasInput ? input_.metadata() : nullptr,
                                            hasInput ? input_.buffer() : nullptr, outputMeta_, 0);
        });
        return cursor;
    });
}

bool Statement::fetch() {
    if (!resultSet_) {
        hasRow_ = false;
        return false;
    }
    const int rc = session_->call(
        [&](Firebird::CheckStatusWrapper* st) { return resultSet_->fetchNext(st, outputBuffer_.data()); });
    // End of data closes the cursor, so further fetches return false without calling the server.
    if (rc != Firebird::IStatus::RESULT_OK) {
        closeCursor();
        return false;
    }
    readRow();
    return true;
}

void Statement::readRow() {
    row_.resize(outputs_.size());
    blobs_.fill(std::nullopt, outputs_.size());
    for (qsizetype i = 0; i < outputs_.size(); ++i) {
        ISC_QUAD id;
        // A blob column keeps only its id; its contents are read on demand by value().
        if (blobFieldId(outputs_[i], outputBuffer_.data(), &id)) {
            blobs_[i] = id;
            row_[i] = QVariant();
        } else {
            row_[i] = readField(*session_, outputs_[i], outputBuffer_.data());
        }
    }
    hasRow_ = true;
}

const QVariant& Statement::value(qsizetype index) const {
    // The blob is read once, then its id is dropped so later calls return the cached value.
    if (index < blobs_.size() && blobs_[index]) {
        row_[index] = readBlobField(*session_, outputs_[index], *blobs_[index]);
        blobs_[index].reset();
    }
    return row_[index];
}

const QVector<QVariant>& Statement::row() const {
    // Calling value() on each column forces every pending blob to be read.
    for (qsizetype i = 0; i < blobs_.size(); ++i) value(i);
    return row_;
}

} // namespace brivon::erp
