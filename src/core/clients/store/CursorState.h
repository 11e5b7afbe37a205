#pragma once
// Internal: an unbuffered result shared by the cursor that reads it and the
// connection that must free it before closing (the result refers to the
// connection's handle).
#include <QStringList>
#include <mysql.h>

namespace brivon::detail {

struct CursorState {
    MYSQL* mysql = nullptr;
    MYSQL_RES* result = nullptr;
    MYSQL_FIELD* fields = nullptr;
    unsigned fieldCount = 0;
    QStringList columns;
    bool abandoned = false; // the connection closed before the last row

    CursorState(MYSQL* m, MYSQL_RES* r);
    ~CursorState() { release(); }
    CursorState(const CursorState&) = delete;
    CursorState& operator=(const CursorState&) = delete;

    // Frees the result; the library reads and drops the rows still pending.
    void release() noexcept;
    void abandon() noexcept {
        if (result) abandoned = true;
        release();
    }
};

} // namespace brivon::detail
