/*
 * Gives each test a database of its own on the test server. ScratchDatabase creates a randomly
 * named database through an admin connection opened without a database, and drops it when
 * destroyed. serverParams builds the connection settings from the test environment. StoreDbTest
 * declares scratch before db, so the database exists when SetUp opens db on it, and db is
 * destroyed before the database is dropped.
 */
#pragma once
// A database of its own for each test, dropped afterwards, on the loopback
// MariaDB server.
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

#include "clients/store/StoreDb.h"
#include "support/TestEnv.h"

namespace brivon::test {

inline StoreParams serverParams(const QString& database = {}) {
    StoreParams p;
    p.host = mysqlHost();
    p.port = mysqlPort();
    p.user = mysqlUser();
    p.password = mysqlPassword();
    p.database = database;
    p.connectTimeoutSec = 5;
    return p;
}

class ScratchDatabase {
public:
    // The name comes from a random 64-bit value written in base 36, so it holds only digits and
    // lowercase letters and can go between backticks unescaped.
    ScratchDatabase()
        : name_(QStringLiteral("brivon_storedb_%1").arg(QRandomGenerator::global()->generate64(), 0, 36)) {
        StoreDb admin;
        admin.open(serverParams());
        admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name_));
    }
    ~ScratchDatabase() {
        // A destructor must not throw, so a failed drop is recorded with ADD_FAILURE and the test
        // is marked failed.
        try {
            StoreDb admin;
            admin.open(serverParams());
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop " << name_.toStdString() << ": " << e.what();
        }
    }
    // A copy would drop the same database a second time when it was destroyed.
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return name_; }
    StoreParams params() const { return serverParams(name_); }

private:
    QString name_;
};

// A test connected to a fresh database.
class StoreDbTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(scratch.params()); }

    ScratchDatabase scratch;
    StoreDb db;
};

} // namespace brivon::test
