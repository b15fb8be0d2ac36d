// The GBK codec must be there: without it every Chinese text would reach the
// gateway and the profiles as "?".
#include <QtTest>

#include "base/codepage.h"

namespace codepage = gx::codepage;

class TstCodepage : public QObject {
  Q_OBJECT
 private slots:
  // Runs before the round-trip rows, so a missing codec fails with its own explanation rather than
  // as mismatched bytes.
  void codecIsPresent() { QVERIFY2(codepage::available(), qPrintable(codepage::missingMessage())); }

  // The rows cover pure ASCII, Chinese characters only, a mix with a space and digits, and one
  // full-width sign.
  void knownTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QStringLiteral("GX90 9068") << QByteArray("GX90 9068");
    QTest::newRow("temperature") << QStringLiteral("温度") << QByteArray::fromHex("CEC2B6C8");
    QTest::newRow("mixed") << QStringLiteral("网关 01") << QByteArray::fromHex("CDF8B9D8203031");
    QTest::newRow("full-width sign") << QStringLiteral("：") << QByteArray::fromHex("A3BA");
  }
  void knownTexts() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Both directions are compared, so a codec that encodes correctly but decodes lossily still
    // fails.
    QCOMPARE(codepage::fromUnicode(text), bytes);
    QCOMPARE(codepage::toUnicode(bytes), text);
  }
};

// Only a QCoreApplication is made; no window is needed.
QTEST_GUILESS_MAIN(TstCodepage)
#include "tst_codepage.moc"
