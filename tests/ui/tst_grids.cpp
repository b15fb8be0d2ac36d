// The grid model and views: user edits against program writes, the shared
// register rule, the banded layout and its buttons.
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include "base/virtualclock.h"
#include "sim/simline.h"
#include "support/apprig.h"
#include "ui/gridmodel.h"
#include "ui/gridroles.h"
#include "ui/grids.h"
#include "ui/gridview.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"

using namespace gx;
using namespace gx::ui;

namespace {
// Tests the grid model and its views: which values user edits store, how program writes differ
// from user edits, the register zone rule, and the banded layout. App extends AppRig with lookups
// of a view by name through fields().find and of its model through gridModel. User edits go
// through UserEditRole or a GridDelegate, and the editing rules apply to them. Program writes use
// Qt::EditRole and are accepted even on cells users may not touch. Focus inside the register
// grid's red zone blocks user edits in the KX-TH grid, and BandedGridView geometry and
// buttonClicked signals are checked against real clicks and clickCell.
struct App : test::AppRig {
  using test::AppRig::AppRig;
  QAbstractItemView* view(const char* name) {
    return qobject_cast<QAbstractItemView*>(app.form1().fields().find(QLatin1String(name)));
  }
  GridModel* model(const char* name) { return gridModel(app.form1().fields(), name); }
};

// Columns are found by name through columnOf, so the tests do not depend on column order.
QModelIndex at(GridModel* m, int row, const char* column) { return m->index(row, m->columnOf(QLatin1String(column))); }
}  // namespace

class TstGrids : public QObject {
  Q_OBJECT
 private slots:
  // What a user's edit stores, per editor kind.
  void userValue_data() {
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");  // invalid: the edit is refused
    // refused means userCellValue returns an empty optional. This differs from an invalid
    // QVariant, which is accepted and leaves the cell valueless.
    QTest::addColumn<bool>("refused");
    const int text = int(Editor::Text), spin = int(Editor::Spin);
    QTest::newRow("text kept as typed") << text << 40 << 0 << " a b " << QVariant(QStringLiteral(" a b ")) << false;
    // For a text editor, max is a length limit: "abcdef" with max 3 stores "abc".
    QTest::newRow("text cut at its limit") << text << 3 << 0 << "abcdef" << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("empty text stays text") << text << 3 << 0 << "" << QVariant(QString()) << false;
    QTest::newRow("spin in range") << spin << 65535 << 0 << "300" << QVariant(300) << false;
    // With max 65535, 70000 is clamped down to 65535 and -1 up to 0. A max of 0 sets no bound, so
    // -40 is kept.
    QTest::newRow("spin above its maximum") << spin << 65535 << 0 << "70000" << QVariant(65535) << false;
    QTest::newRow("spin below zero with a maximum") << spin << 65535 << 0 << "-1" << QVariant(0) << false;
    QTest::newRow("spin without maximum takes negatives") << spin << 0 << 0 << "-40" << QVariant(-40) << false;
    // With decimals 0, a fraction is refused rather than rounded, whereas with 1 decimal 25.55 is
    // stored as 25.6.
    QTest::newRow("whole-number spin refuses a fraction") << spin << 0 << 0 << "2.5" << QVariant() << true;
    QTest::newRow("spin refuses letters") << spin << 0 << 1 << "abc" << QVariant() << true;
    QTest::newRow("decimal spin rounds to its places") << spin << 0 << 1 << "25.55" << QVariant(25.6) << false;
    // Blank text in a spin cell is accepted as no value, not refused.
    QTest::newRow("emptied spin has no value") << spin << 100 << 0 << " " << QVariant() << false;
    QTest::newRow("check cells take no text") << int(Editor::Check) << 0 << 0 << "true" << QVariant() << true;
    QTest::newRow("read-only cells take no text") << int(Editor::None) << 0 << 0 << "x" << QVariant() << true;
  }
  void userValue() {
    QFETCH(int, editor);
    QFETCH(int, max);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    QFETCH(bool, refused);
    GridColumn c;
    c.editor = Editor(editor);
    c.max = max;
    c.decimals = decimals;
    const std::optional<QVariant> v = userCellValue(c, text);
    // Refused rows end here, after the refusal itself has been matched.
    QCOMPARE(!v.has_value(), refused);
    if (!v) return;
    QCOMPARE(v->isValid(), stored.isValid());
    // Values are compared as text, so an int 300 matches "300" whatever variant type the model
    // uses.
    if (stored.isValid()) QCOMPARE(v->toString(), stored.toString());
    // For text rows the stored type must also be QString, so empty text stays an empty string
    // rather than some other type.
    if (stored.typeId() == QMetaType::QString) QCOMPARE(v->typeId(), int(QMetaType::QString));
  }

  // Programs are not bound by the editing rules; users are.
  void programWritesBypassRules() {
    const GridDef* def = gridDef("tableView_slave2");
    QVERIFY(def);
    GridModel m(*def);
    const QModelIndex fixed = at(&m, 0, "tableView_slave2Column1");
    // Users may not edit this cell, so the UserEditRole write is refused and the cell stays marked
    // valueless.
    QVERIFY(!(m.flags(fixed) & Qt::ItemIsEditable));
    QVERIFY(!m.setData(fixed, QStringLiteral("90"), UserEditRole));
    QVERIFY(m.data(fixed, NullCellRole).toBool());
    // The same cell accepts a program write through Qt::EditRole and loses its valueless mark.
    QVERIFY(m.setData(fixed, QStringLiteral("90"), Qt::EditRole));
    QCOMPARE(m.data(fixed, Qt::EditRole), QVariant(QStringLiteral("90")));
    QVERIFY(!m.data(fixed, NullCellRole).toBool());
    // An invalid value makes the cell valueless again.
    QVERIFY(m.setData(fixed, QVariant(), Qt::EditRole));
    QVERIFY(m.data(fixed, NullCellRole).toBool());
    // Check cells: the user clicks, a program writes a bool.
    const QModelIndex box = at(&m, 1, "tableView_slave2Column3");
    QVERIFY(m.flags(box) & Qt::ItemIsUserCheckable);
    // A check click stores bool true, which is then read back as Checked and shown as "true";
    // typed text is refused in a check cell.
    QVERIFY(m.setData(box, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(m.data(box, Qt::EditRole), QVariant(true));
    QCOMPARE(m.data(box, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.data(box, Qt::DisplayRole).toString(), QStringLiteral("true"));
    QVERIFY(!m.setData(box, QStringLiteral("x"), UserEditRole));
  }

  void readOnlyGridRefusesUsers() {
    GridModel m(*gridDef("testview_congji2"));
    for (int c = 0; c < m.columnCount(); ++c) {
      // Row 5 of this grid may be neither edited nor checked by a user in any column.
      const Qt::ItemFlags f = m.flags(m.index(5, c));
      QVERIFY2(!(f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)), qPrintable(m.column(c).name));
    }
    const QModelIndex box = at(&m, 5, "tvcol_attrib0");
    // Even a user's check click is refused, yet a program write of true is stored.
    QVERIFY(!m.setData(box, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(m.setData(box, true, Qt::EditRole));
    QCOMPARE(m.data(box, Qt::DisplayRole).toString(), QStringLiteral("true"));
  }

  // The register grid's alarm zone: painted red there, and while the register
  // grid's focus sits in it the KX-TH grid takes no user edit.
  void registerRule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("zone");
    // The rows mark the zone's edges: row 3 and columns 2, 7 and 13 lie outside, while row 4 or 99
    // with column 3, 6 or 12 lies inside.
    QTest::newRow("row 4, column 3") << 4 << 3 << true;
    QTest::newRow("row 99, column 6") << 99 << 6 << true;
    QTest::newRow("row 4, column 12") << 4 << 12 << true;
    QTest::newRow("row 3, column 3") << 3 << 3 << false;
    QTest::newRow("row 4, column 2") << 4 << 2 << false;
    QTest::newRow("row 4, column 7") << 4 << 7 << false;
    QTest::newRow("row 4, column 13") << 4 << 13 << false;
  }
  void registerRule() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, zone);
    App a(QStringLiteral("English"));
    GridModel* registers = a.model("onehalf");
    GridModel* slave2 = a.model("tableView_slave2");
    QVERIFY(registers && slave2);
    // Cells outside the zone have no background; cells inside are pure red (255, 0, 0).
    const QVariant red = registers->data(registers->index(row, column), Qt::BackgroundRole);
    QCOMPARE(red.isValid(), zone);
    if (zone) QCOMPARE(red.value<QBrush>().color(), QColor(255, 0, 0));
    // Moving the register view's current cell is what switches the KX-TH grid's rule on or off.
    a.view("onehalf")->setCurrentIndex(registers->index(row, column));
    const QModelIndex name = at(slave2, 0, "cxGridColumn2");
    // Inside the zone the name cell loses editing, its user write is refused and the check column
    // cannot be clicked; outside the zone all three are allowed.
    QCOMPARE(bool(slave2->flags(name) & Qt::ItemIsEditable), !zone);
    QCOMPARE(slave2->setData(name, QStringLiteral("x"), UserEditRole), !zone);
    QCOMPARE(bool(slave2->flags(at(slave2, 1, "tableView_slave2Column3")) & Qt::ItemIsUserCheckable), !zone);
    // A program still writes.
    QVERIFY(slave2->setData(name, QStringLiteral("y"), Qt::EditRole));
    // Two rows: the KX-TH grid itself is never red.
    for (int r = 0; r < slave2->rowCount(); ++r)
      for (int c = 0; c < slave2->columnCount(); ++c)
        QVERIFY(!slave2->data(slave2->index(r, c), Qt::BackgroundRole).isValid());
  }

  // The terminal list draws each record as two lines under three bands, every
  // cell in its own place, and maps points back to the same cell.
  void bandedLayout() {
    App a(QStringLiteral("English"));
    auto* view = qobject_cast<BandedGridView*>(a.view("testview_congji2"));
    QVERIFY(view);
    // A fixed size gives a known layout; indexAt is then checked only for cells whose centre falls
    // inside the viewport.
    view->resize(1000, 600);
    GridModel* m = view->gridModel();
    for (int record : {0, 1, 2}) {
      QList<QRect> rects;
      for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(record, c);
        const QRect r = view->visualRect(i);
        QVERIFY(r.width() > 0 && r.height() > 0);
        // Each cell is compared with every earlier cell of the same record, so no two cells of a
        // record overlap.
        for (const QRect& other : rects) QVERIFY2(!other.intersects(r), qPrintable(m->column(c).name));
        rects << r;
        // The centre of a visible cell must map back to that very cell.
        if (view->viewport()->rect().contains(r.center())) QCOMPARE(view->indexAt(r.center()), i);
      }
    }
    // Line 2 of a record lies below line 1; the band order runs left to right.
    auto rect = [&](const char* column) { return view->visualRect(at(m, 0, column)); };
    QVERIFY(rect("tvcol_devDel").top() >= rect("tvcol_seq").bottom());
    QCOMPARE(rect("tvcol_devDel").left(), rect("tvcol_seq").left());
    QVERIFY(rect("tvcol_name0").left() >= rect("tvcol_TranMinute").right());
    QVERIFY(rect("tvcol_HighLim1").left() >= rect("tvcol_humidity").right());
    // Record 1 begins below the second line of record 0.
    QVERIFY(view->visualRect(at(m, 1, "tvcol_seq")).top() >= rect("tvcol_devDel").bottom());
    QCOMPARE(view->bands().size(), 3);
  }

  // A press on a delete button says which record; other cells stay quiet.
  void buttonPress() {
    App a(QStringLiteral("English"));
    auto* view = qobject_cast<BandedGridView*>(a.view("testview_congji2"));
    QVERIFY(view);
    // The page is shown and the window exposed so that mouse clicks reach a mapped viewport.
    a.app.form1().ShowPage(QStringLiteral("TabSheet5"));
    a.app.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.app.form1()));
    QSignalSpy spy(view, &BandedGridView::buttonClicked);
    GridModel* m = view->gridModel();
    const QModelIndex button = at(m, 1, "tvcol_devDel");
    // The click on record 1's delete button emits a signal; the click on its tvcol_seq cell does
    // not.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(button).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at(m, 1, "tvcol_seq")).center());
    // clickCell takes the same path without a mouse: row 99's button emits, the tvcol_name0 cell
    // does not. That leaves two signals, (1, tvcol_devDel) and then (99, ...).
    view->clickCell(99, button.column());
    view->clickCell(0, m->columnOf(u"tvcol_name0"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].toInt(), 1);
    QCOMPARE(spy[0][1].toString(), QStringLiteral("tvcol_devDel"));
    QCOMPARE(spy[1][0].toInt(), 99);
    // clickCell also moves the current index to the clicked row.
    QCOMPARE(view->currentIndex().row(), 99);
  }

  // Editing in the plain grid through its real editor goes through the same rule.
  void editorPath() {
    App a(QStringLiteral("English"));
    auto* view = qobject_cast<PlainGridView*>(a.view("tb_temp"));
    QVERIFY(view);
    GridModel* m = view->gridModel();
    const QModelIndex alarm = at(m, 0, "tb_col_alarm");
    GridDelegate delegate;
    QWidget host;
    // The editor is parented to host; the unique_ptr deletes it first, since it was declared after
    // host.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&host, {}, alarm));
    QVERIFY(editor);
    delegate.setEditorData(editor.get(), alarm);
    // Row 0's alarm cell starts at 2 once the app is set up, and the editor exposes that through
    // its "value" property.
    QCOMPARE(editor->property("value").toInt(), 2);
    editor->setProperty("value", 99999);  // the spin box keeps to its range
    delegate.setModelData(editor.get(), m, alarm);
    // setModelData stores the editor's value, which ends as 65535.
    QCOMPARE(m->data(alarm, Qt::EditRole).toInt(), 65535);
    // The current column gets no editor, so createEditor returns null.
    QVERIFY(!delegate.createEditor(&host, {}, at(m, 0, "tb_col_current")));
  }
};

QTEST_MAIN(TstGrids)
#include "tst_grids.moc"
