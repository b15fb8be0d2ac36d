// The commissioning report: its text, read back from the PDF by pdftotext,
// holds the gateway's identity, every terminal's number and names and the
// verify result, in English and in Chinese; a report that cannot be saved
// leaves nothing behind; the verify result is the log's latest.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "codec/codec.h"
#include "gatelog/gatewaylog.h"
#include "report/sitereport.h"
#include "tables/fieldlabels.h"

using namespace gx;
using namespace gx::report;

namespace {

// Zeroes the whole kx2::kTextWidth field at offset, then copies the UTF-8 bytes to its start, so a
// shorter text stays zero-terminated. A Chinese name such as the four-character one below takes
// three bytes per character, 12 in all.
void setText(kx2::Record& r, int offset, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fill_n(r.begin() + offset, kx2::kTextWidth, uint8_t(0));
  std::copy(bytes.begin(), bytes.end(), r.begin() + offset);
}

// Stores a signed 16-bit value low byte first. For example, -150 is 0xFF6A, so offset gets 0x6A
// and offset + 1 gets 0xFF.
void setTenths(kx2::Record& r, int offset, int16_t v) {
  r[size_t(offset)] = uint8_t(v & 0xFF);
  r[size_t(offset + 1)] = uint8_t((uint16_t(v) >> 8) & 0xFF);
}

// A small site: three terminals, one of them without a current value.
site::Site sample() {
  site::Site s;
  s.name = QStringLiteral("Cold store north");
  s.installer = QStringLiteral("Li Wei");
  s.notes = QStringLiteral("antenna on the roof");
  s.identity = {QStringLiteral("860000000000123"), QStringLiteral("GX90"), QStringLiteral("V2.1")};
  s.signal = QStringLiteral("23");
  // Times in the sample use a fixed offset of eight hours from UTC.
  s.gatewayReadAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10), QTimeZone(8 * 3600));
  s.image.fill(0);
  struct Row {
    int number;
    const char* temperature;
    const char* humidity;
  };
  // Each terminal's record gets byte 0 = 10, the values -150 and -250 at offsets 2 and 6, and its
  // two names at offsets 10 and 50.
  for (const Row& row : {Row{2, "Freezer A", "Freezer A hum"}, Row{17, "冷库温度", "冷库湿度"},
                         Row{100, "Dock door", "Dock door hum"}}) {
    site::Terminal t;
    t.number = row.number;
    t.record.fill(0);
    t.record[0] = 10;
    setTenths(t.record, 2, -150);
    setTenths(t.record, 6, -250);
    setText(t.record, 10, QString::fromUtf8(row.temperature));
    setText(t.record, 50, QString::fromUtf8(row.humidity));
    // Only terminal 17, the one with Chinese names, gets no current value.
    if (row.number != 17) t.current = site::CurrentValue{int16_t(-183), int16_t(712)};
    s.terminals.push_back(t);
  }
  return s;
}

// Runs pdftotext with -layout, writing to standard output ("-"). If it has not finished within 30
// s, the result is an empty string, and every contains check then fails and prints that empty
// text.
QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TstSiteReport : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  // With no pdftotext on the PATH, the whole test case is skipped rather than failed.
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is not installed (poppler-utils; scripts/setup installs it)");
    QVERIFY(dir_.isValid());
  }

  // The rows cover both languages, each with and without a verify and history, paired with the
  // exact phrases the report must then contain.
  void textHoldsTheSite_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<QString>("verifyText");
    QTest::addColumn<QString>("historyText");
    QTest::newRow("en, not verified, no history") << Lang::English << false << false << QStringLiteral("not verified")
                                                  << QStringLiteral("No history records were read for this site.");
    QTest::newRow("en, verified, history")
        << Lang::English << true << true << QStringLiteral("verified equal on 2024-05-06 08:00")
        << QStringLiteral("Terminal 17: 3 records");
    QTest::newRow("zh, not verified, no history")
        << Lang::Chinese << false << false << QStringLiteral("未核对") << QStringLiteral("此站点没有读取历史记录。");
    QTest::newRow("zh, verified, history")
        << Lang::Chinese << true << true << QStringLiteral("2024-05-06 08:00 核对相同")
        << QStringLiteral("终端 17: 3 条记录");
  }
  void textHoldsTheSite() {
    QFETCH(Lang, lang);
    QFETCH(bool, verified);
    QFETCH(bool, withHistory);
    QFETCH(QString, verifyText);
    QFETCH(QString, historyText);
    ReportInput in;
    in.site = sample();
    in.madeAt = QDateTime(QDate(2024, 5, 7), QTime(9, 30), QTimeZone(8 * 3600));
    // The verify is set as a known, passing result at 08:00 on the day before the report.
    if (verified) in.verify = {true, true, QDateTime(QDate(2024, 5, 6), QTime(8, 0), QTimeZone(8 * 3600)), {}};
    if (withHistory) {
      const QDateTime t0 = in.madeAt.addDays(-1);
      // Three records for terminal 17 only, ten minutes apart, summarised in the report as a count
      // of 3.
      in.history[17] = {{t0, -18.5, 70}, {t0.addSecs(600), -18.1, 71.5}, {t0.addSecs(1200), -17.9, 72}};
    }
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    // SaveReport returns an empty string on success and an error message otherwise, as
    // unsavableLeavesNothing relies on.
    QCOMPARE(SaveReport(pdf, in, ui::windowFieldLabels(), lang), QString());
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("860000000000123")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Cold store north")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Li Wei")), qPrintable(text));
    QVERIFY2(text.contains(verifyText), qPrintable(text));
    QVERIFY2(text.contains(historyText), qPrintable(text));
    // Each terminal on its own row: its number first, then its two names.
    for (const site::Terminal& t : in.site.terminals) {
      // The two names are unpacked from record bytes 10..49 and 50..89 (at most 39 characters
      // each) and joined by \s+, because -layout pads columns with spaces. They go into the
      // pattern as written, and the sample names hold no regular-expression metacharacters.
      const QString names = params::UnpackTextZ({t.record.data() + 10, 40}, 39) + QStringLiteral("\\s+") +
                            params::UnpackTextZ({t.record.data() + 50, 40}, 39);
      const QRegularExpression row(QStringLiteral("(^|\\n)\\s*%1\\s+%2\\s").arg(t.number).arg(names));
      QVERIFY2(row.match(text).hasMatch(), qPrintable(QString::number(t.number) + QLatin1Char('\n') + text));
    }
    // A setting by its caption in the window's language, and the page it is on.
    const params::FieldChange first = params::ImageValues(in.site.image, ui::windowFieldLabels(), lang).first();
    QVERIFY2(text.contains(first.page), qPrintable(first.page));
    QVERIFY2(text.contains(first.caption), qPrintable(first.caption));
    // Every page numbered against the whole.
    QVERIFY2(text.contains(lang == Lang::Chinese ? QStringLiteral("第 1 页, 共 ") : QStringLiteral("Page 1 of ")),
             qPrintable(text));
  }

  // A report that cannot be saved says why and leaves no file, nor a half one.
  void unsavableLeavesNothing() {
    // The target sits in a folder that does not exist, so saving must fail.
    ReportInput in;
    in.site = sample();
    const QString path = dir_.filePath(QStringLiteral("no-such-folder/report.pdf"));
    QVERIFY(!SaveReport(path, in, ui::windowFieldLabels(), Lang::English).isEmpty());
    QVERIFY(!QFile::exists(path));
    // A failed save must not create the missing folder either.
    QCOMPARE(QDir(dir_.filePath(QStringLiteral("no-such-folder"))).exists(), false);
  }

  // The verify result is the latest verify the log holds for that IMEI; other
  // operations after it, and other gateways' verifies, do not change it.
  void lastVerifyFromTheLog() {
    gatelog::GatewayLog log;
    // The spool file and the SQLite database both live in the test's temporary directory, so each
    // run starts with an empty log.
    log.setSpoolPath(dir_.filePath(QStringLiteral("spool.jsonl")));
    QVERIFY2(log.open(dir_.filePath(QStringLiteral("log.sqlite"))), qPrintable(log.error()));
    const GatewayIdentity ours{QStringLiteral("860000000000123"), QStringLiteral("GX90"), QStringLiteral("V2.1")};
    const GatewayIdentity other{QStringLiteral("860000000000999"), QStringLiteral("GX90"), QStringLiteral("V2.1")};
    QDateTime now(QDate(2024, 5, 6), QTime(8, 0), QTimeZone::utc());
    // The log's clock reads now by reference, so each add moves it one minute forward and entries
    // get distinct, increasing times.
    log.now = [&now] { return now; };
    // An empty log has no verify for this IMEI.
    QVERIFY(!LastVerify(log, ours.imei).known);
    const auto add = [&](Operation op, OperationOutcome outcome, const GatewayIdentity& id, const char* message) {
      now = now.addSecs(60);
      OperationReport r;
      r.operation = op;
      r.outcome = outcome;
      r.failedStep = outcome == OperationOutcome::Success ? 0 : 2;
      r.identity = id;
      r.message = QString::fromLatin1(message);
      log.record(r);
    };
    // These three entries are stamped 08:01, 08:02 and 08:03. Only the first is a verify of ours,
    // so it must be the one returned.
    add(Operation::Verify, OperationOutcome::Success, ours, "equal");
    add(Operation::Read, OperationOutcome::Success, ours, "read");
    add(Operation::Verify, OperationOutcome::Failed, other, "other differs");
    VerifyResult v = LastVerify(log, ours.imei);
    QVERIFY(v.known && v.ok);
    QCOMPARE(v.message, QStringLiteral("equal"));
    // The result carries the stamp of the first add, 08:01 UTC.
    QCOMPARE(v.at.toUTC(), QDateTime(QDate(2024, 5, 6), QTime(8, 1), QTimeZone::utc()));
    // A later failed verify of ours, at 08:04, replaces the earlier success.
    add(Operation::Verify, OperationOutcome::Failed, ours, "Basic / Gateway Device ID differs");
    v = LastVerify(log, ours.imei);
    QVERIFY(v.known && !v.ok);
    QVERIFY(VerifyText(v, Lang::English).contains(QLatin1String("verify failed")));
    QVERIFY(VerifyText(v, Lang::English).contains(QLatin1String("Gateway Device ID differs")));
  }
};

QTEST_MAIN(TstSiteReport)
#include "tst_sitereport.moc"
