// The record slot as the record grids show it: every display form from
// known bytes.
#include <QTest>

#include "records/recordslot.h"
#include "support/hex.h"

using namespace gx;
using namespace gx::records;

namespace {

// A slot of 32 bytes: the given leading bytes, the rest 0.
QByteArray slotOf(const char* leadingHex) {
  QByteArray s = test::hx(leadingHex);
  s.resize(kSlotSize, 0);
  return s;
}

SlotTexts decode(const QByteArray& slot) { return DecodeSlot(reinterpret_cast<const uint8_t*>(slot.constData())); }

}  // namespace

class TstRecordSlot : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QLocale::setDefault(QLocale::c()); }

  void fullSlot_data() {
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QStringList>("texts");  // number, time, power, battery, gsm, terminal, voltage, temp, humidity
    //                     no.   n/a   id yy mm dd hh mi ss gsm bat b13 temp  humi
    QTest::newRow("typical") << slotOf("2A 00 00 00 03 18 05 07 09 03 05 14 29 A4 FD 00 BC 02")
                             << QStringList{"42", "24/5/7 9:3:5", "ON", "4.1", "20", "3", "3.6", "25.3", "70"};
    QTest::newRow("record 0, all low") << slotOf("00 00 FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00")
                                       << QStringList{"0", "0/0/0 0:0:0", "OFF", ".0", "0", "0", ".0", "0", "0"};
    QTest::newRow("highest record, negatives")
        << slotOf("FE FF 00 00 64 1A 0C 1F 17 3B 3B FF 05 7F 0C FE D3 FF")
        << QStringList{"65534", "26/12/31 23:59:59", "OFF", ".5", "255", "100", "12.7", "-50", "-4.5"};
    QTest::newRow("tenths at the edges") << slotOf("01 01 00 00 01 19 01 01 00 00 00 0A FF 80 09 00 FD 01")
                                         << QStringList{"257", "25/1/1 0:0:0", "ON",  "25.5", "10",
                                                        "1",   ".0",           "0.9", "50.9"};
    QTest::newRow("16-bit extremes") << slotOf("FF 7F 00 00 02 18 02 1D 0C 1E 00 12 0A 8A 01 80 FF 7F")
                                     << QStringList{"32767", "24/2/29 12:30:0", "ON",    "1.0", "18", "2",
                                                    "1.0",   "-3276.7",         "3276.7"};
  }
  void fullSlot() {
    QFETCH(QByteArray, slot);
    QFETCH(QStringList, texts);
    const SlotTexts s = decode(slot);
    QVERIFY(!s.empty);
    QStringList got;
    for (const QString& t : s.text) got << t;
    QCOMPARE(got, texts);
  }

  void emptySlotShowsOnlyADash() {
    // Erased memory, and an empty record number over bytes that look like a record.
    for (const QByteArray& slot :
         {QByteArray(kSlotSize, char(0xFF)), slotOf("FF FF 00 00 03 18 05 07 09 03 05 14 29 A4")}) {
      const SlotTexts s = decode(slot);
      QVERIFY(s.empty);
      QCOMPARE(s.text[Number], QStringLiteral("-"));
      for (int c = Time; c < kColumnCount; ++c) QVERIFY2(s.text[size_t(c)].isEmpty(), qPrintable(QString::number(c)));
    }
  }

  void decimalTenths_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << ".0";
    QTest::newRow("5") << 5 << ".5";
    QTest::newRow("10") << 10 << "1.0";
    QTest::newRow("41") << 41 << "4.1";
    QTest::newRow("127") << 127 << "12.7";
    QTest::newRow("255") << 255 << "25.5";
  }
  void decimalTenths() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(DecimalTenths(uint8_t(value)), text);
  }
};

QTEST_GUILESS_MAIN(TstRecordSlot)
#include "tst_recordslot.moc"
