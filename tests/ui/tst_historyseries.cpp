// Temperature and humidity points per terminal from the history grid's texts.
#include <QLocale>
#include <QTest>

#include "records/historyseries.h"
#include "support/memoryfields.h"

using namespace gx;
using gx::HistoryPoint;
using gx::HistorySeries;

namespace {
// The grid `fillRow` writes into. `HistorySeries::fromGrid` reads it back from the same fields, so
// both must use this name.
const QString kGrid = QStringLiteral("cxgrdtb_HistryRecord");
// These are in the same order as the nine comma-separated cells of a test row. Cell 1 is the time,
// cell 5 the terminal number, and cells 7 and 8 temperature and humidity. So "316,24/5/7
// 9:3:5,ON,4.1,23,3,3.6,25.3,50.9" becomes terminal 3 with T 25.3 and H 50.9.
const char* const kColumns[] = {"history_seq", "history_time",    "history_onoff", "history_BatVal", "history_gsm",
                                "history_id",  "history_BatVal2", "history_Temp",  "history_Humi"};

// A row as the export writes it: the nine data cells split by ','. "~" is a
// cell that never got a value; a missing trailing cell is one too.
void fillRow(test::MemoryFields& f, int row, const QString& cells) {
  // The split keeps empty parts. ",,,,,,,," gives nine empty strings, each written as an empty
  // cell, which is how "cleared" differs from "~" (never set). Parts past the ninth are ignored.
  const QStringList parts = cells.split(QLatin1Char(','));
  for (int c = 0; c < 9 && c < parts.size(); ++c)
    if (parts[c] != QLatin1String("~")) f.setCell(kGrid, row, QString::fromLatin1(kColumns[c]), parts[c]);
}

// Each point prints as local "yyyy-MM-dd hh:mm:ss=value", joined by ';'. `QString::number` drops a
// zero fraction, so -50.0 prints as "-50".
QString points(const std::vector<HistoryPoint>& ps) {
  QStringList out;
  for (const HistoryPoint& p : ps)
    out << QDateTime::fromMSecsSinceEpoch(p.msecs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('=') +
               QString::number(p.value);
  return out.join(QLatin1Char(';'));
}

// Every terminal's points, terminals ascending: "3 T[...] H[...]".
QString render(const HistorySeries& s) {
  QStringList out;
  for (const int t : s.terminals()) {
    // `of()` is dereferenced directly, so it must give a history for every number `terminals()`
    // lists.
    const TerminalHistory* h = s.of(t);
    out << QStringLiteral("%1 T[%2] H[%3]").arg(t).arg(points(h->temperature), points(h->humidity));
  }
  // The count is appended only when nonzero, so a grid with nothing in it renders as "".
  if (s.unreadableRows()) out << QStringLiteral("unreadable %1").arg(s.unreadableRows());
  return out.join(QStringLiteral(" | "));
}
}  // namespace

class TstHistorySeries : public QObject {
  Q_OBJECT
 private slots:
  void fromGrid_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");
    // The device writes two-digit years and unpadded fields: "24/5/7 9:3:5" is read as 2024-05-07
    // 09:03:05.
    const QString full = QStringLiteral("316,24/5/7 9:3:5,ON,4.1,23,3,3.6,25.3,50.9");
    QTest::newRow("a full row") << QStringList{full} << "3 T[2024-05-07 09:03:05=25.3] H[2024-05-07 09:03:05=50.9]";
    QTest::newRow("never read") << QStringList{QStringLiteral("~,~,~,~,~,~,~,~,~")} << "";
    QTest::newRow("cleared") << QStringList{QStringLiteral(",,,,,,,,")} << "";
    // The reader writes only "-" for an empty slot; what the row showed before stays.
    QTest::newRow("empty slot over an older record")
        << QStringList{QStringLiteral("-,24/5/7 9:3:5,ON,4.1,23,3,3.6,25.3,50.9")} << "";
    // "-" in the first cell marks the row empty, whatever the other cells hold. That includes
    // cleared ones, and such a row is not counted as unreadable either.
    QTest::newRow("empty slot after a clear") << QStringList{QStringLiteral("-,,,,,,,,")} << "";
    // Only the values are faulty here: "-", "", "n/a" and "~" are skipped for that value alone. T
    // keeps row 3's 24 and H keeps 50.9 and 51, and no row counts as unreadable.
    QTest::newRow("gaps in one value are not zeros")
        << QStringList{QStringLiteral("1,24/5/7 9:0:0,ON,4.1,23,3,3.6,-,50.9"),
                       QStringLiteral("2,24/5/7 9:5:0,ON,4.1,23,3,3.6,,51"),
                       QStringLiteral("3,24/5/7 9:10:0,ON,4.1,23,3,3.6,24,~"),
                       QStringLiteral("4,24/5/7 9:15:0,ON,4.1,23,3,3.6,n/a,-"),
                       QStringLiteral("5,24/5/7 9:20:0,ON,4.1,23,3,3.6,~,~")}
        << "3 T[2024-05-07 09:10:00=24] H[2024-05-07 09:00:00=50.9;2024-05-07 09:05:00=51]";
    // ".0" and "0" read as zero. Row 3's temperature uses U+2212 MINUS SIGN and still reads as
    // -0.5.
    QTest::newRow("signs and whole numbers")
        << QStringList{QStringLiteral("1,24/1/2 3:4:5,OFF,.0,0,1,.0,-50,0"),
                       QStringLiteral("2,24/1/2 3:4:6,OFF,.0,0,1,.0,-4.5,100"),
                       QStringLiteral("3,24/1/2 3:4:7,OFF,.0,0,1,.0,−0.5,0.1")}
        << "1 T[2024-01-02 03:04:05=-50;2024-01-02 03:04:06=-4.5;2024-01-02 03:04:07=-0.5] "
           "H[2024-01-02 03:04:05=0;2024-01-02 03:04:06=100;2024-01-02 03:04:07=0.1]";
    // Each row's time fails on its own ground: month 13, fields past their range, 30 February,
    // hour 24, ISO form, empty, and never set. All seven rows are dropped whole and counted.
    QTest::newRow("times that name no moment")
        << QStringList{QStringLiteral("1,24/13/7 9:3:5,ON,4.1,23,3,3.6,25,50"),
                       QStringLiteral("2,255/255/255 255:255:255,ON,4.1,23,3,3.6,25,50"),
                       QStringLiteral("3,24/2/30 0:0:0,ON,4.1,23,3,3.6,25,50"),
                       QStringLiteral("4,24/5/7 24:0:0,ON,4.1,23,3,3.6,25,50"),
                       QStringLiteral("5,2024-05-07 09:03:05,ON,4.1,23,3,3.6,25,50"),
                       QStringLiteral("6,,ON,4.1,23,3,3.6,25,50"),
                       QStringLiteral("7,~,ON,4.1,23,3,3.6,25,50")}
        << "unreadable 7";
    // An empty, non-numeric or unset terminal cell makes the row unreadable even though its values
    // parse.
    QTest::newRow("no terminal number") << QStringList{QStringLiteral("1,24/5/7 9:3:5,ON,4.1,23,,3.6,25,50"),
                                                       QStringLiteral("2,24/5/7 9:3:5,ON,4.1,23,x,3.6,25,50"),
                                                       QStringLiteral("3,24/5/7 9:3:5,ON,4.1,23,~,3.6,25,50")}
                                        << "unreadable 3";
    // The gateway's memory wraps: later rows may hold older records.
    QTest::newRow("terminals apart, each in time order")
        << QStringList{QStringLiteral("9,24/5/8 0:10:0,ON,4.1,23,12,3.6,20,40"),
                       QStringLiteral("10,24/5/8 0:10:0,ON,4.1,23,2,3.6,30,60"),
                       QStringLiteral("1,24/5/7 23:50:0,ON,4.1,23,12,3.6,21,41"),
                       QStringLiteral("2,24/5/8 0:0:0,ON,4.1,23,2,3.6,31,61")}
        << "2 T[2024-05-08 00:00:00=31;2024-05-08 00:10:00=30] H[2024-05-08 00:00:00=61;2024-05-08 00:10:00=60] | "
           "12 T[2024-05-07 23:50:00=21;2024-05-08 00:10:00=20] H[2024-05-07 23:50:00=41;2024-05-08 00:10:00=40]";
  }
  void fromGrid() {
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    test::MemoryFields f;
    // The grid is sized at 2000 rows. Rows go at 0, 7, 14, … and the last at 1999, so three rows
    // land at 0, 7 and 1999.
    f.rows[kGrid] = 2000;
    // Spread over the grid, so the last row counts too.
    for (int i = 0; i < rows.size(); ++i) fillRow(f, i == rows.size() - 1 ? 1999 : i * 7, rows[i]);
    const QHash<QString, QVariant> before = f.cells;
    QCOMPARE(render(HistorySeries::fromGrid(f)), expected);
    // `fromGrid` only reads: the cells must be unchanged afterwards.
    QCOMPARE(f.cells, before);
  }

  // Values are written with the system's decimal separator.
  void decimalComma() {
    // The current default is kept and restored before any `QCOMPARE`, because a failing compare
    // returns at once and would leave the German default for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Under the German default "-4,5" reads as -4.5, while "25.3" below must still read as 25.3.
    const std::optional<double> comma = HistorySeries::parseValue(QStringLiteral("-4,5"));
    const std::optional<double> point = HistorySeries::parseValue(QStringLiteral("25.3"));
    QLocale::setDefault(saved);
    QCOMPARE(comma, std::optional<double>(-4.5));
    QCOMPARE(point, std::optional<double>(25.3));
  }
};

QTEST_GUILESS_MAIN(TstHistorySeries)
#include "tst_historyseries.moc"
