#pragma once
// The ERP test database for the suites. The fixture's scripts
// (tests/fixtures/erp) build one template file, kept for as long as the
// scripts do not change; every ErpTestDb is a fresh copy of it, so that tests
// never see each other's writes.
//
// Files live in the folder shared with the loopback Firebird server
// (BRIVON_TEST_FB_DATA, else $BRIVON_SERVICES_DIR/firebird-data, else
// /var/lib/brivon-services/firebird-data): the embedded engine opens them as
// root and the server as the "firebird" user, so copies are made writable by
// everyone.
#include <QString>

namespace brivon::test {

class ErpTestDb {
public:
    // label names the copy's file, to tell copies apart when one is left
    // behind; shape is one of erpShapes() (see build-db.sh).
    explicit ErpTestDb(const QString& label = QStringLiteral("erp"), const QString& shape = QStringLiteral("win1252"));
    ~ErpTestDb();
    ErpTestDb(const ErpTestDb&) = delete;
    ErpTestDb& operator=(const ErpTestDb&) = delete;

    // The local path: opens through the embedded engine.
    const QString& path() const { return path_; }
    // "localhost:/path": opens through the loopback Firebird server.
    QString serverPath() const;

    // The folder of the seed's picture files, with a trailing slash; the seed's
    // picture paths begin with it.
    static QString picturesRoot();
    static QString dataDir();
    // Builds the template when it is missing; throws std::runtime_error when
    // the build fails.
    static QString templatePath(const QString& shape = QStringLiteral("win1252"));

private:
    QString path_;
};

// The character-set shapes the fixture builds: today's WIN1252 throughout
// first, then default ISO8859_1 with WIN1252 columns, UTF8 throughout, and
// NONE with Windows-1252 bytes.
inline const char* const kErpShapes[] = {"win1252", "latin1", "utf8", "none"};

// True when the loopback Firebird server accepts TCP connections.
bool firebirdServerUp();

} // namespace brivon::test
