/*
 * Checks the Windows-1252 conversion in both directions. Listed byte and character pairs must map
 * each way, including the five bytes the code page leaves undefined. All 256 byte values must
 * decode and encode back unchanged. Characters the code page cannot hold must encode as '?'.
 */
#include "util/Cp1252.h"

#include <gtest/gtest.h>

using brivon::decodeCp1252;
using brivon::encodeCp1252;

TEST(Cp1252, KnownBytesMapBothWays) {
    struct Case {
        char byte;
        char16_t ch;
    };
    const Case cases[] = {
        {'A', u'A'},
        {'\x80', u'€'},
        {'\xF1', u'ñ'},
        {'\xE1', u'á'},
        {'\x8A', u'Š'},
        {'\x9F', u'Ÿ'},
        {'\x93', u'“'},
        {'\xA0', u'\u00A0'},
        // Bytes the code page leaves undefined still decode, to the control character.
        {'\x81', u'\u0081'},
        {'\x8D', u'\u008D'},
        {'\x8F', u'\u008F'},
        {'\x90', u'\u0090'},
        {'\x9D', u'\u009D'},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, c.byte);
        // Each pair is checked both ways, and the byte's unsigned value labels any failure, so a
        // bad mapping shows which byte it was.
        EXPECT_EQ(decodeCp1252(byte), QString(QChar(c.ch))) << int(uchar(c.byte));
        EXPECT_EQ(encodeCp1252(QString(QChar(c.ch))), byte) << int(uchar(c.byte));
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = decodeCp1252(all);
    // Exactly one character per byte, so decoding neither drops nor expands any byte value.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(encodeCp1252(text), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(encodeCp1252(QStringLiteral("a日b")), QByteArray("a?b"));
    // The emoji is a surrogate pair in a QString, yet only one '?' is expected, so encoding treats
    // the pair as a single character.
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y")); // one emoji, one '?'
    EXPECT_EQ(encodeCp1252(QString(QChar(0xD800)) + u'z'), QByteArray("?z"));            // lone surrogate
    EXPECT_EQ(encodeCp1252(QStringLiteral("\u0100")), QByteArray("?"));
}
