// The shop's writer lock between two programs: refused while the holder
// lives, however long it stays idle; freed within its session limit when the
// holder goes silent, with the dead holder's open transaction ended.
#include "clients/store/ShopLock.h"
#include "storedb/ScratchDatabase.h"
#include "support/TcpRelay.h"
#include "util/Errors.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace brivon::test {

namespace {

constexpr ShopLock::Timing kShort{std::chrono::seconds(3), std::chrono::seconds(1)};

// Tries until the lock is taken or the time is up; the seconds it took.
double takeWithin(ShopLock& lock, StoreDb& work, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        if (lock.tryTake(work)) return static_cast<double>(clock.elapsed()) / 1000.0;
        QThread::msleep(250);
    }
    return -1;
}

} // namespace

TEST(ShopLock, OneHolderPerShopDatabase) {
    ScratchDatabase shop;
    ScratchDatabase otherShop;
    StoreDb workA, workB, workC;
    workA.open(shop.params());
    workB.open(shop.params());
    workC.open(otherShop.params());
    ShopLock a(kShort), b(kShort), c(kShort);

    ASSERT_TRUE(a.tryTake(workA));
    EXPECT_FALSE(a.tryTake(workA)) << "the holder itself does not take it twice";
    EXPECT_FALSE(b.tryTake(workB));
    ASSERT_TRUE(b.holderIdle().has_value()) << "the server shows the holder's session to the same user";
    EXPECT_LE(*b.holderIdle(), 1);
    EXPECT_TRUE(c.tryTake(workC)) << "another shop on the same server is free";

    // Idle far past its session limit, the holder is renewed and keeps the shop.
    QThread::sleep(5);
    EXPECT_FALSE(b.tryTake(workB));
    EXPECT_LE(b.holderIdle().value_or(99), 1);

    a.release();
    EXPECT_TRUE(b.tryTake(workB));
}

TEST(ShopLock, ADeadHolderFreesTheShopWithinItsSessionLimit) {
    ScratchDatabase shop;
    StoreDb setup;
    setup.open(shop.params());
    setup.exec(QStringLiteral("create table stock (id int primary key, qty int) engine=InnoDB"));
    setup.exec(QStringLiteral("insert into stock values (1, 5)"));

    // The holder reaches the server through a relay that will go silent, as
    // a network does when a cable or a router goes.
    TcpRelay relay{int(mysqlPort())};
    StoreParams viaRelay = shop.params();
    viaRelay.host = QStringLiteral("127.0.0.1");
    viaRelay.port = unsigned(relay.port());
    viaRelay.tcp = true;
    viaRelay.readTimeoutSec = 2;
    viaRelay.writeTimeoutSec = 2;
    StoreDb deadWork;
    deadWork.open(viaRelay);
    ShopLock dead(kShort);
    ASSERT_TRUE(dead.tryTake(deadWork));
    deadWork.begin();
    deadWork.exec(QStringLiteral("update stock set qty = 4 where id = 1")); // a row lock left behind
    relay.goSilent();

    StoreDb work;
    work.open(shop.params());
    ShopLock next(kShort);
    EXPECT_FALSE(next.tryTake(work));
    const double waited = takeWithin(next, work, 20000);
    ASSERT_GE(waited, 0) << "the shop stays locked by a dead holder";

    // The dead holder's transaction went with its session: the row is free at once.
    work.exec(QStringLiteral("set session innodb_lock_wait_timeout = 2"));
    EXPECT_EQ(work.exec(QStringLiteral("update stock set qty = 3 where id = 1")), 1u);
    EXPECT_EQ(work.query(QStringLiteral("select qty from stock")).value(0, 0).toInt(), 3);
    next.release();
}

} // namespace brivon::test
