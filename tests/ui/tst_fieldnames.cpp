// Every table that names controls by string names controls the window has,
// and a name that is no control is reported instead of doing nothing.
#include <QTest>
#include <cstring>

#include "engine/commform.h"
#include "params/homepage.h"
#include "params/image.h"
#include "profiles/xmlc.h"
#include "support/apprig.h"
#include "tables/fieldnames.h"
#include "tables/tables.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

using namespace gx;

namespace {

// Checks that each string table naming window controls names a real control, that hint captions
// yield the ranges they state, and that the window reports names it does not know.
// transactionButtonNames turns the C strings from transactionButtons() into a QStringList so that
// list can join the other tables as a data row. Each table is checked against
// ui::windowFieldNames(). Ranges read from captions are checked both on their own and against the
// image fields. An AppRig window is then built with every page shown, and single misspelt uses
// must reach the unknown-name handler exactly once.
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
    // An empty table would pass the loop below without checking anything, so it fails here first.
    QVERIFY2(!names.isEmpty(), "the table lists no names");
    QStringList bad;
    // Every unmatched name is collected rather than stopping at the first, so one failure message
    // lists them all.
    for (const QString& n : names)
      if (!ui::windowFieldNames().contains(n)) bad << n;
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("no such control: ") + bad.join(QStringLiteral(", "))));
  }

  // The range a hint states, in the forms the window's hints write it.
  void rangeInCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");  // -1: no range stated
    // Only the leading pair gives the range: 0-999 here, even though the later notes also contain
    // 999 and 0.
    QTest::newRow("minutes") << "Minutes(range:0-999,=0:Send immediately,=999 stands for not send,default 0)" << 0
                             << 999;
    QTest::newRow("tilde") << "(1~9times,default 3)" << 1 << 9;
    QTest::newRow("Chinese") << "1-9次；默认:3" << 1 << 9;
    QTest::newRow("default first") << "(default 1,rangge 1-99)" << 1 << 99;
    QTest::newRow("default first, Chinese") << "(默认1；范围1-99)" << 1 << 99;
    QTest::newRow("full-width brackets") << "（0-65536）" << 0 << 65536;
    QTest::newRow("full-width tilde") << "(0～9999秒)" << 0 << 9999;
    // Rows with high -1 expect no range at all: a lone number such as 60 is not a range, and
    // neither is a pair running downwards such as 9-1.
    QTest::newRow("one number") << "(max.60 characters)" << 0 << -1;
    QTest::newRow("no number") << "Tick for HEX format" << 0 << -1;
    QTest::newRow("backwards") << "(9-1)" << 0 << -1;
  }
  void rangeInCaption() {
    QFETCH(QString, caption);
    QFETCH(int, low);
    QFETCH(int, high);
    const std::optional<StatedRange> r = ui::rangeInCaption(caption);
    // A negative high marks rows where no range may be found; low is not used for them.
    if (high < 0) {
      QVERIFY2(!r, qPrintable(caption));
      return;
    }
    QVERIFY2(r, qPrintable(caption));
    QCOMPARE(r->low, low);
    QCOMPARE(r->high, high);
  }

  // The numbers of the parameter image whose hint states a range, as the
  // tables lay them out; the hints of both languages agree.
  void statedRangesOfTheImage() {
    const QHash<QString, StatedRange> expected{
        {QStringLiteral("RzEdit4"), {0, 65536}},  {QStringLiteral("edt32"), {0, 999}},
        {QStringLiteral("edt72"), {0, 65535}},    {QStringLiteral("RzEdit29"), {1, 9}},
        {QStringLiteral("RzEdit41"), {1, 9}},     {QStringLiteral("RzEdit72"), {1, 99}},
        {QStringLiteral("RzEdit17"), {0, 65535}}, {QStringLiteral("RzEdit18"), {0, 65535}},
        {QStringLiteral("RzEdit30"), {0, 65535}}, {QStringLiteral("RzEdit28"), {0, 65535}},
        {QStringLiteral("RzEdit42"), {0, 65535}}, {QStringLiteral("RzEdit35"), {0, 65535}},
        {QStringLiteral("RzEdit40"), {0, 65535}}, {QStringLiteral("edt111"), {0, 65535}},
    };
    QHash<QString, StatedRange> got;
    for (const params::ImageField& f : params::imageFields()) {
      // Only fields encoded as Enc::U8 or Enc::U16 are looked up; other encodings never enter got.
      if (f.enc != params::Enc::U8 && f.enc != params::Enc::U16) continue;
      // The field's first name is the key into statedRanges() and into expected.
      const QString n = QString::fromLatin1(f.names[0]);
      // Fields with no entry in statedRanges() are left out of got, so got holds only stated
      // ranges.
      if (const auto it = ui::statedRanges().constFind(n); it != ui::statedRanges().cend()) got.insert(n, *it);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
      // Each expected name must be found, and with its exact low and high; the message shows the
      // range actually found.
      QVERIFY2(got.contains(it.key()), qPrintable(it.key()));
      QVERIFY2(
          got.value(it.key()) == it.value(),
          qPrintable(
              QStringLiteral("%1: %2-%3").arg(it.key()).arg(got.value(it.key()).low).arg(got.value(it.key()).high)));
    }
    // Equal sizes rule out ranges beyond the fourteen expected; on failure every key in got is
    // listed.
    QVERIFY2(got.size() == expected.size(), qPrintable(QStringList(got.keys()).join(QLatin1Char(' '))));

    // Each hint beside a field states the same range in Chinese and English.
    for (const std::span<const ui::ControlDef> table : ui::controlTables())
      for (const ui::ControlDef& d : table) {
        // Notes of several lines explain more than one field; hints are one line.
        if (d.kind != ui::Kind::Label || !d.caption[0] || !d.caption[1] || std::strstr(d.caption[0], "\xC2\xA6"))
          continue;
        const auto cn = ui::rangeInCaption(QString::fromUtf8(d.caption[0]));
        const auto en = ui::rangeInCaption(QString::fromUtf8(d.caption[1]));
        // The optionals are compared whole, so either both captions state no range or both state
        // the same low and high.
        QVERIFY2(cn == en, d.name);
      }
  }

  // Start-up, the wiring and every page being made use known names only.
  void windowUsesKnownNamesOnly() {
    test::AppRig rig(QStringLiteral("English (United States)"));
    TForm1& w = rig.app.form1();
    // Pages made on demand are built here too, so their names are looked up as well.
    for (const ui::PageDef& p : ui::pageTable()) w.ShowPage(QString::fromLatin1(p.name));
    QVERIFY2(w.fields().unknownNames().isEmpty(), qPrintable(w.fields().unknownNames().join(QStringLiteral(", "))));
  }

  void unknownNamesAreReported_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("reported");
    // use picks which call is made, and reported is the misspelt name that must reach the handler,
    // such as RzEdti4 in place of RzEdit4.
    QTest::newRow("text of a misspelt edit") << "text"
                                             << "RzEdti4";
    QTest::newRow("enabling a misspelt button") << "enable"
                                                << "Buton9";
    QTest::newRow("cell of a misspelt grid") << "cell"
                                             << "tb_tmp";
    // The grid exists and only the column is misspelt; the report joins both as grid.column.
    QTest::newRow("cell of a misspelt column") << "column"
                                               << "tb_temp.tb_col_nmae";
    // An empty reported value means nothing may be reported: asking for a control on a page not
    // yet made must not count as an unknown name.
    QTest::newRow("control of a page not made yet") << "pending"
                                                    << "";
  }
  void unknownNamesAreReported() {
    QFETCH(QString, use);
    QFETCH(QString, reported);
    test::AppRig rig(QStringLiteral("English (United States)"));
    WidgetFields& f = rig.app.form1().fields();
    QStringList seen;
    // The handler gathers every reported name, so the check below also catches a name reported
    // twice.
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
    // Exactly one report equal to reported is expected, or none when reported is empty.
    QCOMPARE(seen, reported.isEmpty() ? QStringList() : QStringList{reported});
  }
};

QTEST_MAIN(TstFieldNames)
#include "tst_fieldnames.moc"
