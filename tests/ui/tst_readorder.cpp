// The window's read-alls against the simulated gateway on virtual time:
// each answer's request for the next block leaves before the window fills
// the rows of the answer just taken, and the last rows are filled before the
// final message. While a transfer holds the window, it repaints at most once
// a frame, and at once when the transfer lets it go.
#include <QApplication>
#include <QTest>
#include <set>

#include "engine/commform.h"
#include "records/recordcommands.h"
#include "sim/gateway.h"
#include "support/apprig.h"
#include "terminals/kx2.h"
#include "ui/paintpacer.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

using namespace gx;

namespace {

struct ReadAll {
  const char* name;
  void (*start)(CommForm&);
  const char* grid;
  int rowsPerUnit;      // rows one unit (block, terminal) fills
  int requestsPerUnit;  // requests one unit takes
  int units;
  const char* finalMessage;
};

void startHistory(CommForm& c) { ReadAllRecordsOf(c, RecordPage::History); }

class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class TstReadOrder : public QObject {
  Q_OBJECT
 private slots:
  void nextRequestLeavesBeforeTheRows_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("history") << 0;
    QTest::newRow("KX-TH read-all") << 1;
  }
  void nextRequestLeavesBeforeTheRows() {
    QFETCH(int, which);
    static const ReadAll reads[] = {
        {"history", startHistory, "cxgrdtb_HistryRecord", 8, 1, 250, "box:   Loading Complete!"},
        {"KX-TH", ReadAllTerminalsOf, "testview_congji2", 1, 2, 100, "box:All records to read"},
    };
    const ReadAll& r = reads[which];
    sim::Gateway gateway;
    test::AppRig a(QStringLiteral("English (United States)"));
    a.line.setGateway(&gateway);
    CommForm& comm = a.app.comm();
    comm.fields.setText(QStringLiteral("cbb114"), QStringLiteral("sim0"));
    comm.TogglePort();
    const size_t before = a.line.written.size();
    r.start(comm);
    QCOMPARE(int(a.line.written.size() - before), 1);

    // At each change of a unit's rows: how many requests were out and
    // whether a message had been shown.
    std::set<int> unitsShown;
    QStringList faults;
    QAbstractItemModel* model = a.app.form1().fields().model(QString::fromLatin1(r.grid));
    QVERIFY(model);
    connect(model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from, const QModelIndex& to) {
      const int unit = from.row() / r.rowsPerUnit + 1;
      if (to.row() / r.rowsPerUnit + 1 != unit) faults << QStringLiteral("rows of two units at once");
      unitsShown.insert(unit);
      const int sent = int(a.line.written.size() - before);
      if (unit < r.units && sent <= unit * r.requestsPerUnit)
        faults << QStringLiteral("unit %1 shown with %2 requests out").arg(unit).arg(sent);
      if (!a.dialogs.shown.empty())
        faults << QStringLiteral("unit %1 shown after \"%2\"").arg(unit).arg(a.dialogs.shown.front());
    });
    for (int ms = 0; ms < 20000 && a.dialogs.shown.empty(); ++ms) a.clock.advanceMs(1);

    QCOMPARE(faults.mid(0, 3), QStringList());
    QCOMPARE(int(unitsShown.size()), r.units);
    QCOMPARE(a.dialogs.shown.front(), QString::fromLatin1(r.finalMessage));
    QCOMPARE(int(a.line.written.size() - before), r.units * r.requestsPerUnit);
  }

  void transferPacesRepaints() {
    test::AppRig a(QStringLiteral("English (United States)"));
    a.app.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.app.form1()));
    QApplication::processEvents();
    QWidget* pane = a.app.form1().fields().find(QStringLiteral("rzstspn3"));
    QVERIFY(pane);
    PaintCounter counter;
    pane->installEventFilter(&counter);
    auto repaint = [&] {
      pane->update();
      QApplication::processEvents();
      return counter.paints;
    };

    CommForm& comm = a.app.comm();
    comm.LockUi();
    QCOMPARE(repaint(), 1);  // the first goes through
    QCOMPARE(repaint(), 1);  // within the frame: held
    a.clock.advanceMs(ui::PaintPacer::kFrameMs - 1);
    QCOMPARE(counter.paints, 1);
    a.clock.advanceMs(1);
    QCOMPARE(counter.paints, 2);  // the frame is up: painted without being asked again
    QCOMPARE(repaint(), 2);
    comm.UnlockUi();
    QCOMPARE(counter.paints, 3);  // let go: what was held is painted at once
    QCOMPARE(repaint(), 4);
    QCOMPARE(repaint(), 5);  // no pacing without a transfer
  }
};

QTEST_MAIN(TstReadOrder)
#include "tst_readorder.moc"
