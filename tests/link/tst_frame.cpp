// Device frames: building, checking, text lines and the hex log format.
#include <QTest>

#include "link/frame.h"
#include "support/hex.h"

using namespace gx;

namespace {
using test::hx;
}  // namespace

class TstFrame : public QObject {
  Q_OBJECT
 private slots:
  // Frames are laid out as '#', the command byte, four address bytes high byte first, two length
  // bytes high byte first, the data, then a check byte that XORs every byte from the command
  // through the last data byte. For the relays row, 07 ^ 01 ^ 03 gives 05; for the padded row, 01
  // ^ 04 ^ 31 ^ 32 ^ 33 ^ FF gives CA.
  void build_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");
    // The check here equals the command byte alone, so the leading '#' is outside the XOR.
    QTest::newRow("device info, no data") << 0x05 << 0u << 0 << QByteArray() << hx("23 05 00 00 00 00 00 00 05");
    QTest::newRow("relays both closed") << 0x07 << 0u << 1 << hx("03") << hx("23 07 00 00 00 00 00 01 03 05");
    QTest::newRow("block read at 256") << 0x83 << 256u << 0 << QByteArray() << hx("23 83 00 00 01 00 00 00 82");
    QTest::newRow("address bytes enter the check")
        << 0x83 << 0x00050100u << 0 << QByteArray() << hx("23 83 00 05 01 00 00 00 87");
    QTest::newRow("length beyond the filled bytes pads 0xFF")
        << 0x01 << 0u << 4 << hx("31 32 33") << hx("23 01 00 00 00 00 00 04 31 32 33 FF CA");
  }
  void build() {
    QFETCH(int, command);
    QFETCH(uint, address);
    QFETCH(int, length);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    RequestFrame f;
    f.clearData();
    f.command = uint8_t(command);
    f.setAddress(address);
    f.setLength(length);
    // Data slots are numbered from 1, so the first data byte goes to slot 1.
    for (int i = 0; i < data.size(); ++i) f.dataAt(i + 1) = uint8_t(data[i]);
    QCOMPARE(f.build(), expected);
    // The address set before building must read back unchanged.
    QCOMPARE(f.addressValue(), address);
    QVERIFY(frameCheckOk(expected));
  }

  // The last parameter block: 108 meaningful bytes, length 256, 148 trailing 0xFF in the frame and its check.
  void lastBlockCarries148FF() {
    RequestFrame f;
    f.clearData();
    f.command = 0x82;
    f.setAddress(1024);
    f.setLength(256);
    // 108 bytes filled plus 148 padding bytes make up the 256 the length field names; the frame is
    // 8 header bytes, 256 data bytes and one check byte, 265 in all.
    for (int k = 1; k <= 108; ++k) f.dataAt(k) = uint8_t(k);
    const QByteArray bytes = f.build();
    QCOMPARE(bytes.size(), 265);
    QCOMPARE(bytes.mid(8 + 108, 148), QByteArray(148, char(0xFF)));
    uint8_t x = 0;
    // Recomputes the check by hand, from the command byte at index 1 through the last data byte at
    // index 263.
    for (int i = 1; i < 264; ++i) x ^= uint8_t(bytes[i]);
    QCOMPARE(uint8_t(bytes[264]), x);
    // Building from the 256 data bytes, padding included, must give the very same frame.
    QCOMPARE(buildFrame(0x82, 1024, bytes.mid(8, 256)), bytes);
  }

  void check_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    const QByteArray good = buildFrame(0x01, 0, hx("01"));
    QByteArray badCheck = good;
    // Flipping the lowest bit of the check byte is enough to spoil it.
    badCheck[badCheck.size() - 1] = char(badCheck.back() ^ 0x01);
    QByteArray badStart = good;
    badStart[0] = 'x';
    QTest::newRow("valid answer") << good << true;
    QTest::newRow("wrong check byte") << badCheck << false;
    QTest::newRow("not starting with #") << badStart << false;
    // Eight bytes cannot hold the nine that even an empty frame needs.
    QTest::newRow("8 bytes only") << good.left(8) << false;
    // With the check byte dropped, the frame holds fewer than the N + 9 bytes its length field
    // names.
    QTest::newRow("length claims more than arrived") << good.left(good.size() - 1) << false;
    QTest::newRow("empty frame, N = 0") << hx("23 08 00 00 00 00 00 00 08") << true;
  }
  void check() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QCOMPARE(frameCheckOk(bytes), ok);
  }

  // The shared field readers on frames whose fields are known.
  void fieldReaders_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("check");
    QTest::newRow("device info") << hx("23 05 00 00 00 00 00 00 05") << 0 << 0u << 0x05;
    QTest::newRow("relays, one data byte") << hx("23 07 00 00 00 00 00 01 03 05") << 1 << 0u << 0x05;
    QTest::newRow("address in all four bytes") << hx("23 83 00 05 01 00 00 00 87") << 0 << 0x00050100u << 0x87;
    // The length bytes 01 02 give 258; the check is 82 ^ 12 ^ 34 ^ 56 ^ 78 ^ 01 ^ 02 = 89, and the
    // 258 zero bytes leave it unchanged.
    QTest::newRow("both length bytes, high address byte")
        << hx("23 82 12 34 56 78 01 02") + QByteArray(258, '\0') + hx("89") << 258 << 0x12345678u << 0x89;
  }
  void fieldReaders() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(uint, address);
    QFETCH(int, check);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    QCOMPARE(dataLength(bytes), length);
    QCOMPARE(frameAddress(bytes), address);
    // Skips the leading '#' and the trailing check byte, so the XOR covers exactly what the check
    // byte guards.
    QCOMPARE(int(xorCheck({b + 1, size_t(bytes.size() - 2)})), check);
    QVERIFY(checkByteMatches(b));
    std::array<uint8_t, 4> four{};
    // The address written back must match frame bytes 2 to 5.
    putAddress(four.data(), address);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(four.data()), 4), bytes.mid(2, 4));
  }

  // The check reads only the N + 9 bytes its own length field names, so a
  // response copy with an earlier answer's tail behind it checks the same.
  void checkIgnoresBytesBehindTheFrame() {
    QByteArray copy = hx("23 07 00 00 00 00 00 01 03 05") + hx("AA BB CC");
    QVERIFY(checkByteMatches(reinterpret_cast<const uint8_t*>(copy.constData())));
    // Index 9 is the check byte of this ten-byte frame, so changing it shows the check does read
    // that byte.
    copy[9] = char(0x04);
    QVERIFY(!checkByteMatches(reinterpret_cast<const uint8_t*>(copy.constData())));
  }

  // A frame whose command byte was changed gets the check of its new bytes.
  void refreshCheckAfterAlteredHeader() {
    QByteArray f = hx("23 05 00 00 00 00 00 00 05");
    f[1] = char(0x45);
    QVERIFY(!frameCheckOk(f));
    refreshCheck(f);
    // With the address and length all zero, the new check is just the new command byte.
    QCOMPARE(f, hx("23 45 00 00 00 00 00 00 45"));
    QVERIFY(frameCheckOk(f));
  }

  void textLineEndsInCrLf() { QCOMPARE(textLine("DBG=15"), QByteArray("DBG=15\r\n")); }

  // Each byte is written as a space followed by two upper-case hex digits.
  void hexTextLogFormat() { QCOMPARE(hexText(hx("23 0A FF")), QStringLiteral(" 23 0A FF")); }
};

QTEST_GUILESS_MAIN(TstFrame)
#include "tst_frame.moc"
