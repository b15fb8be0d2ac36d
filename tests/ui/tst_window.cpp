// The window built from its tables: language choice, captions in every
// language, names, accessible names, the lock list.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "base/virtualclock.h"
#include "engine/commform.h"
#include "sim/simline.h"
#include "support/apprig.h"
#include "tables/tables.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"

using namespace gx;

namespace {
using App = test::AppRig;

// Everything a user or a caller can see of every control in the tables.
QStringList snapshot(TForm1& w) {
  QStringList out;
  for (const auto table : ui::controlTables())
    for (const ui::ControlDef& d : table) {
      QWidget* c = w.fields().find(QString::fromLatin1(d.name));
      QString line = QString::fromLatin1(d.name) + QLatin1Char(' ') + WidgetFields::shownText(c, w.pageControl()) +
                     QLatin1Char('|') + c->accessibleName() +
                     QStringLiteral("|en=%1 shown=%2").arg(c->isEnabled()).arg(c->isVisibleTo(c->window()));
      if (auto* b = qobject_cast<QComboBox*>(c)) {
        line += QStringLiteral("|index=%1|").arg(b->currentIndex());
        for (int i = 0; i < b->count(); ++i) line += b->itemText(i) + QLatin1Char(';');
      }
      if (auto* b = qobject_cast<QAbstractButton*>(c)) line += QStringLiteral("|checked=%1").arg(b->isChecked());
      if (auto* e = qobject_cast<QDateTimeEdit*>(c)) line += QLatin1Char('|') + e->dateTime().toString(Qt::ISODate);
      if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model()) {
        QAbstractItemModel* m = v->model();
        line += QStringLiteral("|rows=%1|").arg(m->rowCount());
        for (int col = 0; col < m->columnCount(); ++col)
          line += m->headerData(col, Qt::Horizontal).toString() + QLatin1Char('=') +
                  m->index(0, col).data().toString() + QLatin1Char(';');
      }
      out << line;
    }
  return out;
}
}  // namespace

class TstWindow : public QObject {
  Q_OBJECT
 private slots:
  void languageChoice_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("Chinese with region") << "Chinese (Simplified, China)" << true;
    QTest::newRow("Chinese, Taiwan") << "Chinese (Traditional, Taiwan)" << true;
    QTest::newRow("just the prefix") << "Chine" << true;
    QTest::newRow("lower case") << "chinese (simplified)" << false;
    QTest::newRow("shorter than the prefix") << "Chin" << false;
    QTest::newRow("English") << "English (United States)" << false;
    QTest::newRow("empty") << "" << false;
  }
  void languageChoice() {
    QFETCH(QString, name);
    QFETCH(bool, chinese);
    App a(name);
    QCOMPARE(a.app.form1().chineseCaptions(), chinese);
    QCOMPARE(a.app.captions().chinese(), chinese);
    QCOMPARE(a.app.form1().windowTitle(),
             chinese ? QStringLiteral("GX90 LoRa GatewayV1.00") : QStringLiteral("GX90 LoRa Gateway V1.00"));
  }

  // Every caption-set key and every captioned row has a text in every language.
  void captionsComplete() {
    QSet<QString> keys;
    for (const CaptionText& c : captionTable()) {
      QVERIFY2(!keys.contains(c.name), c.name);
      keys.insert(c.name);
      for (const char* t : c.text) QVERIFY2(t && *t, c.name);
    }
    for (const auto table : ui::controlTables())
      for (const ui::ControlDef& d : table) {
        if (d.inCaptionSet)
          for (const char* t : d.caption) QVERIFY2(t && *t, d.name);
        if (d.itemsInCaptionSet) {
          const qsizetype count = QString::fromUtf8(d.items[0]).split('|').size();
          for (const char* t : d.items) QVERIFY2(t && QString::fromUtf8(t).split('|').size() == count, d.name);
        }
      }
    for (const ui::PageDef& p : ui::pageTable())
      if (p.inCaptionSet)
        for (const char* t : p.caption) QVERIFY2(t && *t, p.name);
    for (const ui::NavButtonDef& b : ui::navButtonTable())
      for (const char* t : b.caption) QVERIFY2(t && *t, b.name);
  }

  // Both passes assign the same targets: after each pass every captioned
  // control shows the text of that pass's column.
  void bothPassesSetEveryTarget() {
    App a(QStringLiteral("English"));
    TForm1& w = a.app.form1();
    for (Lang lang : {Lang::Chinese, Lang::English, Lang::Chinese}) {
      a.dialogs.yes = true;
      w.Button2Click();
      QCOMPARE(a.app.captions().lang(), lang);
      for (const auto table : ui::controlTables())
        for (const ui::ControlDef& d : table) {
          if (!d.inCaptionSet) continue;
          QWidget* c = w.fields().find(QString::fromLatin1(d.name));
          QVERIFY2(c, d.name);
          const QString want = QString::fromUtf8(d.caption[size_t(lang)]).replace(QChar(0x00A6), '\n');
          QCOMPARE(WidgetFields::shownText(c, w.pageControl()), want);
          QCOMPARE(c->accessibleName(), want);
        }
      for (const ui::PageDef& p : ui::pageTable()) {
        if (!p.inCaptionSet) continue;
        QCOMPARE(w.fields().text(QString::fromLatin1(p.name)), QString::fromUtf8(p.caption[size_t(lang)]));
      }
    }
  }

  // Qt's own texts (the questions' buttons, the file dialogs) follow the
  // window's language, at start and after each switch.
  void qtTextsFollowTheLanguage() {
    App a(QStringLiteral("Chinese (Simplified, China)"));
    const QString yes = QStringLiteral("&Yes");
    QVERIFY2(QCoreApplication::translate("QPlatformTheme", "&Yes") != yes, "Qt's Chinese catalogue is not in use");
    a.dialogs.yes = true;
    a.app.form1().Button2Click();
    QCOMPARE(a.app.captions().lang(), Lang::English);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
    a.app.form1().Button2Click();
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes") != yes);
  }

  // Pages are made when first needed. Whether a page is made before or after
  // a language switch, it must look the same: captions of the language in
  // force, values of the start language, its field behaviours wired.
  void pageLooksTheSameWheneverItIsMade_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("English start") << QStringLiteral("English");
    QTest::newRow("Chinese start") << QStringLiteral("Chinese (Simplified, China)");
  }
  void pageLooksTheSameWheneverItIsMade() {
    QFETCH(QString, start);
    App early(start);
    const QStringList before = snapshot(early.app.form1());  // makes every page
    early.dialogs.yes = true;
    early.app.form1().Button2Click();
    App late(start);
    QVERIFY2(!late.app.form1().fields().findMade(QStringLiteral("edt20")), "the I/O page is made at start");
    late.dialogs.yes = true;
    late.app.form1().Button2Click();
    const QStringList earlyView = snapshot(early.app.form1());
    const QStringList lateView = snapshot(late.app.form1());
    QCOMPARE(lateView.size(), earlyView.size());
    for (qsizetype i = 0; i < earlyView.size(); ++i) QCOMPARE(lateView[i], earlyView[i]);
    QVERIFY(before != earlyView);  // the switch did change what the pages show
  }

  // Only the start page is made at start; the rest waits to be shown or named.
  // Grid cells written meanwhile are in the grid when its page is made.
  void startMakesOnlyTheStartPage() {
    App a(QStringLiteral("English"));
    WidgetFields& f = a.app.form1().fields();
    QVERIFY(f.findMade(QStringLiteral("RzEdit4")));      // basic settings, the start page
    QVERIFY(f.findMade(QStringLiteral("cbb114")));       // toolbar
    QVERIFY(!f.findMade(QStringLiteral("rzchckbx10")));  // numbers page
    QVERIFY(!f.findMade(QStringLiteral("history_view")));
    f.setCell(QStringLiteral("cxgrdtb_HistryRecord"), 7, QStringLiteral("history_no"), QStringLiteral("x7"));
    QVERIFY(!f.findMade(QStringLiteral("cxgrdtb_HistryRecord")));
    a.app.form1().ShowPage(QStringLiteral("TabSheet11"));
    auto* grid = qobject_cast<QAbstractItemView*>(f.findMade(QStringLiteral("cxgrdtb_HistryRecord")));
    QVERIFY(grid);
    QCOMPARE(grid->model(), f.model(QStringLiteral("cxgrdtb_HistryRecord")));
    QCOMPARE(f.cell(QStringLiteral("cxgrdtb_HistryRecord"), 7, QStringLiteral("history_no")), QVariant("x7"));
    QVERIFY(!f.findMade(QStringLiteral("rzchckbx10")));
    QVERIFY(f.find(QStringLiteral("rzchckbx10")));
    QVERIFY(f.findMade(QStringLiteral("rzchckbx10")));
    QVERIFY(!f.find(QStringLiteral("no_such_control")));
  }

  // A page first made while the window is on screen shows its controls at
  // once, laid out like a page made before the window was shown.
  void pageMadeOnScreenShowsItsControls() {
    App shown(QStringLiteral("English"));
    App hidden(QStringLiteral("English"));
    TForm1& w = shown.app.form1();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    hidden.app.form1().ShowPage(QStringLiteral("TabSheet2"));  // made before any show
    hidden.app.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden.app.form1()));
    w.ShowPage(QStringLiteral("TabSheet2"));
    for (const ui::ControlDef& d : ui::numbersPageControls()) {
      QWidget* c = w.fields().findMade(QString::fromLatin1(d.name));
      QVERIFY2(c, d.name);
      QCOMPARE(c->isVisible(), !d.hidden && hidden.app.form1().fields().find(QString::fromLatin1(d.name))->isVisible());
    }
    QCoreApplication::processEvents();
    for (const ui::ControlDef& d : ui::numbersPageControls())
      QCOMPARE(w.fields().find(QString::fromLatin1(d.name))->geometry(),
               hidden.app.form1().fields().find(QString::fromLatin1(d.name))->geometry());
  }

  // The KX-TH grid at the window's own size: both channel rows and all ten
  // columns in view, in either language, with no scroll bar over a row.
  void terminalGridShowsEveryRowAndColumn_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Chinese") << QStringLiteral("Chinese (Simplified)");
  }
  void terminalGridShowsEveryRowAndColumn() {
    QFETCH(QString, language);
    App a(language);
    TForm1& w = a.app.form1();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.ShowPage(QStringLiteral("rztbsht_slave2"));
    QCoreApplication::processEvents();
    auto* v = qobject_cast<QAbstractItemView*>(w.fields().find(QStringLiteral("tableView_slave2")));
    QVERIFY(v && v->model());
    const QRect view = v->viewport()->rect();
    const int rows = v->model()->rowCount();
    const int columns = v->model()->columnCount();
    QCOMPARE(rows, 2);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const QRect cell = v->visualRect(v->model()->index(r, c));
        QVERIFY2(view.contains(cell), qPrintable(QStringLiteral("row %1 column %2 not in view").arg(r).arg(c)));
      }
  }

  // Tab moves through a page the way it reads: within one container, the
  // next control is on a later line, or on the same line further right.
  void tabOrderFollowsLayout() {
    App a(QStringLiteral("English"));
    TForm1& w = a.app.form1();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const ui::PageDef& p : ui::pageTable()) {
      if (!p.visibleAtStart) continue;
      w.ShowPage(QString::fromLatin1(p.name));
      QCoreApplication::processEvents();
      QWidget* page = w.fields().find(QString::fromLatin1(p.name));
      QList<QWidget*> chain;
      for (QWidget* c = page->nextInFocusChain(); c != page; c = c->nextInFocusChain())
        if (page->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
            w.fields().findMade(c->objectName()) == c)
          chain << c;
      QVERIFY2(chain.size() > 1, p.name);
      for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget* before = chain[i - 1];
        QWidget* after = chain[i];
        if (before->parentWidget() != after->parentWidget()) continue;
        const QRect b = before->geometry();
        const QRect n = after->geometry();
        const bool sameLine = qAbs(b.center().y() - n.center().y()) < qMin(b.height(), n.height()) / 2 + 1;
        const bool follows = sameLine ? n.left() > b.left() : n.center().y() > b.center().y();
        QVERIFY2(follows, qPrintable(QStringLiteral("%1: %2 then %3")
                                         .arg(QLatin1String(p.name), before->objectName(), after->objectName())));
      }
    }
  }

  // The window opens centred on the screen's free area, its title bar on screen.
  void opensCentred() {
    App a(QStringLiteral("English"));
    TForm1& w = a.app.form1();
    w.PlaceCentred();
    const QRect free = w.screen()->availableGeometry();
    const QRect frame = w.frameGeometry();
    if (free.width() >= frame.width())
      QVERIFY(qAbs(frame.center().x() - free.center().x()) <= 1);
    else
      QCOMPARE(frame.left(), free.left());
    if (free.height() >= frame.height())
      QVERIFY(qAbs(frame.center().y() - free.center().y()) <= 1);
    else
      QCOMPARE(frame.top(), free.top());
  }

  // The record, terminal and traffic grids take the room a bigger window
  // gives them, rather than leaving it empty below and beside them.
  void gridsGrowWithTheWindow_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("grid");
    QTest::newRow("history") << "TabSheet11"
                             << "cxgrdtb_HistryRecord";
    QTest::newRow("alarms") << "rztbsht_alarmRecord"
                            << "cxgrdtb_AlarmRecord";
    QTest::newRow("terminal list") << "TabSheet5"
                                   << "testview_congji2";
    QTest::newRow("KX-TH registers") << "rztbsht_slave2"
                                     << "tableView_slave2";
    QTest::newRow("traffic") << "TabSheetTraffic"
                             << "grdTraffic";
  }
  void gridsGrowWithTheWindow() {
    QFETCH(QString, page);
    QFETCH(QString, grid);
    App a(QStringLiteral("English"));
    TForm1& w = a.app.form1();
    w.ShowPage(page);
    auto settle = [&w](QSize size) {
      w.resize(size);
      w.show();
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      QCOMPARE(w.size(), size);
    };
    settle(TForm1::kDefaultSize);
    QWidget* g = w.fields().find(grid);
    const QSize small = g->size();
    settle(TForm1::kDefaultSize + QSize(300, 300));
    QVERIFY2(g->width() >= small.width() + 250 && g->height() >= small.height() + 250,
             qPrintable(QStringLiteral("%1x%2 became %3x%4")
                            .arg(small.width())
                            .arg(small.height())
                            .arg(g->width())
                            .arg(g->height())));
  }

  void componentNamesAreUnique() {
    QSet<QString> names;
    auto add = [&](const char* n) {
      QVERIFY2(!names.contains(QString::fromLatin1(n)), n);
      names.insert(QString::fromLatin1(n));
    };
    for (const auto table : ui::controlTables())
      for (const ui::ControlDef& d : table) add(d.name);
    for (const ui::PageDef& p : ui::pageTable()) add(p.name);
    for (const ui::NavButtonDef& b : ui::navButtonTable()) add(b.name);
    for (const ui::NavGroupDef& g : ui::navGroupTable()) add(g.name);
  }

  // Every push button of the toolbar is a transaction button, and the lock
  // reaches every transaction button the window has.
  void lockReachesWindowButtons() {
    App a(QStringLiteral("English"));
    QSet<QString> lockList;
    for (const char* n : transactionButtons()) lockList.insert(QString::fromLatin1(n));
    for (const ui::ControlDef& d : ui::shellControls())
      if (d.kind == ui::Kind::Button && qstrcmp(d.parent, "RzToolbar1") == 0)
        QVERIFY2(lockList.contains(QString::fromLatin1(d.name)), d.name);
    a.app.comm().LockUi();
    for (const QString& n : lockList)
      if (QWidget* b = a.app.form1().fields().find(n)) QVERIFY2(!b->isEnabled(), qPrintable(n));
    a.app.comm().UnlockUi();
    for (const QString& n : lockList)
      if (QWidget* b = a.app.form1().fields().find(n)) QVERIFY2(b->isEnabled(), qPrintable(n));
  }

  void closingEveryTabAndBringingBack() {
    App a(QStringLiteral("English"));
    TForm1& w = a.app.form1();
    int visible = 0;
    for (int i = 0; i < w.pageControl()->count(); ++i) visible += w.pageControl()->isTabVisible(i);
    for (int i = 0; i < visible; ++i) w.CloseActiveTab();
    for (int i = 0; i < w.pageControl()->count(); ++i) QVERIFY(!w.pageControl()->isTabVisible(i));
    QCOMPARE(w.activePage(), QString());
    for (const ui::NavButtonDef& b : ui::navButtonTable()) {
      if (b.hidden) continue;
      qobject_cast<QAbstractButton*>(w.fields().find(QString::fromLatin1(b.name)))->click();
      QCOMPARE(w.activePage(), QString::fromLatin1(b.page));
    }
  }
};

QTEST_MAIN(TstWindow)
#include "tst_window.moc"
