#pragma once
// Raw file access for the INI tests, so that the bytes on disk are checked
// independently of the code under test.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <unistd.h>

namespace brivon::test {

inline void putBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Permission bits do not stop root; while this lives the process acts as
// "nobody" so that a read-only file or folder refuses writes for real.
class ActAsUnprivileged {
public:
    ActAsUnprivileged() : wasRoot_(::geteuid() == 0) {
        if (wasRoot_) {
            EXPECT_EQ(::seteuid(65534), 0);
        }
    }
    ~ActAsUnprivileged() {
        if (wasRoot_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    ActAsUnprivileged(const ActAsUnprivileged&) = delete;
    ActAsUnprivileged& operator=(const ActAsUnprivileged&) = delete;

private:
    bool wasRoot_;
};

} // namespace brivon::test
