// Every table that names controls by string names controls the window has,
// and a name that is no control is reported instead of doing nothing.
#include <QTest>

#include "engine/commform.h"
#include "params/homepage.h"
#include "params/image.h"
#include "profiles/xmlc.h"
#include "support/apprig.h"
#include "ui/fieldnames.h"
#include "ui/tables.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

using namespace gx;

namespace {

QStringList transactionButtonNames() {
  QStringList names;
  for (const char* n : transactionButtons()) names << QString::fromLatin1(n);
  return names;
}

}  // namespace

class TstFieldNames : public QObject {
  Q_OBJECT
 private slots:
  void tablesNameWindowControls_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("parameter image") << params::ImageFieldNames();
    QTest::newRow("reset of the parameter pages") << params::ResetFieldNames();
    QTest::newRow("profile keys") << profiles::ProfileFieldNames();
    QTest::newRow("field behaviours") << ui::FieldBehaviourNames();
    QTest::newRow("device command buttons") << ui::DeviceCommandNames();
    QTest::newRow("CSV export") << ui::ExportCommandNames();
    QTest::newRow("transaction lock") << transactionButtonNames();
  }
  void tablesNameWindowControls() {
    QFETCH(QStringList, names);
    QVERIFY2(!names.isEmpty(), "the table lists no names");
    QStringList bad;
    for (const QString& n : names)
      if (!ui::windowFieldNames().contains(n)) bad << n;
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("no such control: ") + bad.join(QStringLiteral(", "))));
  }

  // Start-up, the wiring and every page being made use known names only.
  void windowUsesKnownNamesOnly() {
    test::AppRig rig(QStringLiteral("English (United States)"));
    TForm1& w = rig.app.form1();
    for (const ui::PageDef& p : ui::pageTable()) w.ShowPage(QString::fromLatin1(p.name));
    QVERIFY2(w.fields().unknownNames().isEmpty(), qPrintable(w.fields().unknownNames().join(QStringLiteral(", "))));
  }

  void unknownNamesAreReported_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("reported");
    QTest::newRow("text of a misspelt edit") << "text"
                                             << "RzEdti4";
    QTest::newRow("enabling a misspelt button") << "enable"
                                                << "Buton9";
    QTest::newRow("cell of a misspelt grid") << "cell"
                                             << "tb_tmp";
    QTest::newRow("cell of a misspelt column") << "column"
                                               << "tb_temp.tb_col_nmae";
    QTest::newRow("control of a page not made yet") << "pending"
                                                    << "";
  }
  void unknownNamesAreReported() {
    QFETCH(QString, use);
    QFETCH(QString, reported);
    test::AppRig rig(QStringLiteral("English (United States)"));
    WidgetFields& f = rig.app.form1().fields();
    QStringList seen;
    f.setUnknownNameHandler([&seen](const QString& n) { seen << n; });
    if (use == QLatin1String("text"))
      f.setText(reported, QStringLiteral("1"));
    else if (use == QLatin1String("enable"))
      f.setEnabled(reported, false);
    else if (use == QLatin1String("cell"))
      f.setCell(reported, 0, QStringLiteral("tb_col_name"), QStringLiteral("x"));
    else if (use == QLatin1String("column"))
      QVERIFY(!f.cell(QStringLiteral("tb_temp"), 0, QStringLiteral("tb_col_nmae")).isValid());
    else
      QVERIFY(f.find(QStringLiteral("edt20")));  // the I/O page, made on demand
    QCOMPARE(seen, reported.isEmpty() ? QStringList() : QStringList{reported});
  }
};

QTEST_MAIN(TstFieldNames)
#include "tst_fieldnames.moc"
