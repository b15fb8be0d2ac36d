// The log views catch up in the event loop: whatever a log went through in
// one turn (lines, text, a clear), a shown view ends up with the log's text,
// and a hidden one has it when shown.
#include <QApplication>
#include <QTest>

#include "base/memolog.h"
#include "ui/controls.h"

class TstMemoView : public QObject {
  Q_OBJECT
 private slots:
  void followsTheLog_data();
  void followsTheLog();
};

namespace {
// "L:x" appends a line, "T:x" text to the last line, "C" clears, "|" ends a
// turn of the event loop.
void run(gx::MemoLog& log, const QString& ops) {
  for (const QString& op : ops.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (op == QLatin1String("|"))
      QCoreApplication::processEvents();
    else if (op == QLatin1String("C"))
      log.clear();
    else if (op.startsWith(QLatin1String("L:")))
      log.appendLine(op.mid(2));
    else if (op.startsWith(QLatin1String("T:")))
      log.appendText(op.mid(2));
  }
}
}  // namespace

void TstMemoView::followsTheLog_data() {
  QTest::addColumn<bool>("shown");
  QTest::addColumn<QString>("ops");
  QTest::newRow("lines in one turn") << true << "L:one L:two T:+";
  QTest::newRow("lines over turns") << true << "L:one | L:two | T:+";
  QTest::newRow("cleared, then longer in the same turn") << true << "L:xy | C L:abcdef L:ghij";
  QTest::newRow("cleared, then as long in the same turn") << true << "L:abc | C L:xyz";
  QTest::newRow("cleared, then shorter") << true << "L:abcdef | C L:x";
  QTest::newRow("cleared for good") << true << "L:abc | C";
  QTest::newRow("hidden while it changes, then shown") << false << "L:one | C L:two L:three | T:+";
}

void TstMemoView::followsTheLog() {
  QFETCH(bool, shown);
  QFETCH(QString, ops);
  gx::MemoLog log;
  gx::MemoView view(log);
  if (shown) view.show();
  run(log, ops);
  if (!shown) view.show();
  QCoreApplication::processEvents();
  QCOMPARE(view.toPlainText(), log.text());
  QCOMPARE(view.logText(), log.text());
}

QTEST_MAIN(TstMemoView)
#include "tst_memoview.moc"
