// The gateway profile's keys: the file written from known field values,
// reading it back, the value forms, and where a load stops.
#include <QtTest>

#include "base/codepage.h"
#include "codec/codec.h"
#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"
#include "support/memoryfields.h"

using gx::FieldAccess;
using gx::profiles::ApplyError;
using gx::profiles::Form;
using gx::profiles::ProfileKey;
using gx::test::MemoryFields;

namespace {

// Name of the grid whose cells the tests fill and read. Only rows 0 and 1 are used, through every
// column the profile stores.
const QString kGrid = QStringLiteral("tb_temp");

// Reads a file from the PROFILE_FIXTURES directory. A missing fixture calls qFatal, which aborts
// the whole test run instead of failing one test, because no test can run without its file.
QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(PROFILE_FIXTURES "/") + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly)) qFatal("fixture %s missing", name);
  return f.readAll();
}

// Each authorised number n (1 to 10) owns a block of nine event boxes starting at 10 + 9 * (n -
// 1), and k (0 to 8) picks the column in that block. For example, n = 3, k = 1 gives rzchckbx29,
// and n = 10, k = 8 gives rzchckbx99.
QString eventBox(int n, int k) { return QStringLiteral("rzchckbx%1").arg(10 + 9 * (n - 1) + k); }
// digitValue gives -1 when the name does not end in a digit, so such a field gets index -1 and an
// unticked box, since -1 % 2 is -1 in C++, not 1. A name ending in a digit works as expected, for
// example "cbb49" gives 9.
int lastDigit(const QString& name) { return name.back().digitValue(); }

// The field values the golden file was written by hand from: text fields
// hold their own names, combos the last digit of their names, check boxes
// are ticked when that digit is odd, plus the special cases below.
void fillGolden(FieldAccess& f) {
  // Keys of any other form get no value in this loop. The event boxes, the time and the grid are
  // set explicitly below, after the loop, so they override anything set here.
  for (const ProfileKey& k : gx::profiles::gatewayProfileKeys()) {
    if (k.form == Form::Text) f.setText(k.field, k.field);
    if (k.form == Form::Index) f.setIndex(k.field, lastDigit(k.field));
    if (k.form == Form::Flag || k.form == Form::Bool || k.form == Form::LinkFlag)
      f.setChecked(k.field, lastDigit(k.field) % 2 == 1);
  }
  // Authorised number n ticks event column n - 1; number 10 ticks columns 0 and 8.
  for (int n = 1; n <= 10; ++n)
    for (int k = 0; k <= 8; ++k) f.setChecked(eventBox(n, k), n <= 9 ? k == n - 1 : (k == 0 || k == 8));
  // The special cases cover the five XML-special characters, non-Latin text, CR LF and a lone CR
  // inside one text, and an empty text.
  f.setText(QStringLiteral("RzEdit68"), QStringLiteral("a<b>&\"c'd"));
  f.setText(QStringLiteral("RzEdit4"), QStringLiteral("网关 01"));
  f.setText(QStringLiteral("RzEdit8"), QStringLiteral("one\r\ntwo\rthree"));
  f.setText(QStringLiteral("RzEdit10"), QString());
  // edt70 gets both a text and a time. The 15 seconds given here come back as 59 after a load (see
  // handWrittenFileLoads), so the file does not carry them.
  f.setText(QStringLiteral("edt70"), QStringLiteral("08:30"));
  f.setTime(QStringLiteral("edt70"), QTime(8, 30, 15));
  // Overrides the 6 that the loop gives cbb6 from its last digit, so the golden file also covers
  // "no selection".
  f.setIndex(QStringLiteral("cbb6"), -1);
  // Sets one column in both grid rows at once. Values of mixed QVariant types (invalid, bool,
  // string, double, int) test how the writer turns each into text.
  const auto cells = [&](const char* column, const QVariant& row0, const QVariant& row1) {
    f.setCell(kGrid, 0, QLatin1String(column), row0);
    f.setCell(kGrid, 1, QLatin1String(column), row1);
  };
  // Row 0's name is an invalid QVariant, which handWrittenFileLoads expects to load back as an
  // empty string.
  cells("tb_col_name", QVariant(), QStringLiteral("湿度"));
  cells("tb_col_enable", true, false);
  cells("tb_col_alarm", QStringLiteral("10"), QStringLiteral("20"));
  cells("tb_col_highlimit", 25.5, 80);
  cells("tb_col_lowlimit", QStringLiteral("-5.5"), 0);
  cells("tb_col_hsms", QStringLiteral("hot&high"), QStringLiteral("wet"));
  cells("tb_col_lsms", QStringLiteral("cold"), QStringLiteral("dry"));
  cells("tb_col_rsms", QStringLiteral("ok"), QStringLiteral("fine"));
  cells("tb_col_relay1", true, false);
  cells("tb_col_relay2", false, true);
  cells("tb_col_recover", true, false);
}

// A profile holding just these key elements, plus the two link keys a load cannot do without.
QByteArray profileWith(const QByteArray& keys) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MyRoot>\r\n    <systeminf>\r\n" + keys +
         "        <1011-TempType>0</1011-TempType>\r\n        <1011-1-TempType>0</1011-1-TempType>\r\n"
         "    </systeminf>\r\n</MyRoot>\r\n";
}

// Returns no value when the profile applied fully, and the ApplyError otherwise. Only the first
// child of the root (the settings element) is handed to ApplyGatewayProfile. A parse failure is
// fatal because every profile in these tests is meant to be well-formed XML.
std::optional<ApplyError> load(const QByteArray& file, FieldAccess& f) {
  gx::xml::ParseError perr;
  const auto doc = gx::xml::parse(file, &perr);
  if (!doc) qFatal("test profile does not parse: line %d %s", perr.line, qPrintable(perr.reason));
  return gx::profiles::ApplyGatewayProfile(*doc->root.firstChild(), f);
}

// The window's reactions to check boxes in their most eager form: every
// change of a box, by a user or a program, runs its handler. A load must
// come out right even then.
class EagerFields final : public FieldAccess {
 public:
  // Public, so tests can set starting state directly on m without firing any reaction, and can
  // read m's maps afterwards.
  MemoryFields m;
  QString text(const QString& n) const override { return m.text(n); }
  // When edt59's text changes while rzchckbx116 is unticked, the text is forced to "2". The write
  // goes straight to m, so it does not recurse.
  void setText(const QString& n, const QString& t) override {
    const bool changed = m.text(n) != t;
    m.setText(n, t);
    if (n == QLatin1String("edt59") && changed && !m.checked(QStringLiteral("rzchckbx116")))
      m.setText(n, QStringLiteral("2"));
  }
  void setEnabled(const QString& n, bool on) override { m.setEnabled(n, on); }
  void setFill(const QString& n, uint32_t rgb) override { m.setFill(n, rgb); }
  void setValue(const QString& n, int v) override { m.setValue(n, v); }
  void setItems(const QString& n, const QStringList& items, int s) override { m.setItems(n, items, s); }
  int itemCount(const QString& n) const override { return m.itemCount(n); }
  void addItem(const QString& n, const QString& t) override { m.addItem(n, t); }
  void clearItems(const QString& n) override { m.clearItems(n); }
  void scrollToLast(const QString& n) override { m.scrollToLast(n); }
  bool checked(const QString& n) const override { return m.checked(n); }
  void setChecked(const QString& n, bool on) override {
    // Reactions run only on a real change of state. Setting a box to the state it already has
    // clears nothing.
    const bool changed = m.checked(n) != on;
    m.setChecked(n, on);
    if (!changed) return;
    static const QHash<QString, QString> hexEdits{
        {"chk1", "RzEdit21"},      {"CheckBox1", "RzEdit22"}, {"CheckBox2", "RzEdit23"}, {"CheckBox3", "RzEdit24"},
        {"CheckBox4", "RzEdit25"}, {"CheckBox5", "RzEdit38"}, {"CheckBox6", "RzEdit43"}, {"CheckBox7", "RzEdit44"},
        {"CheckBox8", "RzEdit45"}, {"CheckBox9", "RzEdit46"}};
    // Ticking or unticking one of these boxes empties its paired hex edit. A load that sets the
    // edit before the box would therefore lose the edit's text.
    if (hexEdits.contains(n)) m.setText(hexEdits[n], QString());
    if (n == QLatin1String("rzchckbx116")) {
      m.setEnabled(QStringLiteral("edt59"), on);
      // Goes through this class's own setText, so the edt59 rule above also applies. If edt59
      // already holds "2", nothing changes.
      if (!on) setText(QStringLiteral("edt59"), QStringLiteral("2"));
    }
  }
  int index(const QString& n) const override { return m.index(n); }
  void setIndex(const QString& n, int i) override { m.setIndex(n, i); }
  QDate date(const QString& n) const override { return m.date(n); }
  void setDate(const QString& n, const QDate& d) override { m.setDate(n, d); }
  QTime time(const QString& n) const override { return m.time(n); }
  void setTime(const QString& n, const QTime& t) override { m.setTime(n, t); }
  void setVisible(const QString& n, bool on) override { m.setVisible(n, on); }
  int rowCount(const QString& g) const override { return m.rowCount(g); }
  QVariant cell(const QString& g, int r, const QString& c) const override { return m.cell(g, r, c); }
  void setCell(const QString& g, int r, const QString& c, const QVariant& v) override { m.setCell(g, r, c, v); }
};

}  // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TstGatewayProfile : public QObject {
  Q_OBJECT
 private slots:
  void writerMatchesHandWrittenFile();
  void handWrittenFileLoads();
  void saveThenLoadKeepsEveryField();
  void keysInOtherLetterCase();
  void laterOfTwoKeysWins();
  void valueForms_data();
  void valueForms();
  void eventBits_data();
  void eventBits();
  void timeOfDay_data();
  void timeOfDay();
  void emptySettingsStopsAtLinkKey_data();
  void emptySettingsStopsAtLinkKey();
  void unreadableNumberStopsThere_data();
  void unreadableNumberStopsThere();
  void hexPacketsSurviveTheirBoxes_data();
  void hexPacketsSurviveTheirBoxes();
  void edt59FollowsItsBox_data();
  void edt59FollowsItsBox();
  void packetTextsSurviveSaveAndLoad_data();
  void packetTextsSurviveSaveAndLoad();
  void settingsKind_data();
  void settingsKind();
};

// Builds the profile from the golden field values, then compares the written bytes with the
// hand-written file byte for byte.
void TstGatewayProfile::writerMatchesHandWrittenFile() {
  MemoryFields f;
  fillGolden(f);
  const QByteArray got = gx::xml::write(gx::profiles::BuildGatewayProfile(f));
  const QByteArray want = fixture("golden_gateway.xml");
  if (got != want) {
    // On a mismatch, the first differing line (numbered from 1) is reported. QFAIL returns at
    // once, so later lines are not reported.
    const QList<QByteArray> g = got.split('\n'), w = want.split('\n');
    for (qsizetype i = 0; i < std::min(g.size(), w.size()); ++i)
      if (g[i] != w[i])
        QFAIL(qPrintable(QStringLiteral("line %1: got %2, want %3")
                             .arg(i + 1)
                             .arg(QString::fromLatin1(g[i]), QString::fromLatin1(w[i]))));
    // Reached only when every common line matches, which means one output has extra lines, so the
    // sizes must differ and this comparison reports it.
    QCOMPARE(got.size(), want.size());
  }
}

// Loads the hand-written file into empty fields and spot-checks values against fillGolden's rules.
// For example, cbb49 selects 9, CheckBox5 (odd) is ticked and CheckBox6 (even) is not.
void TstGatewayProfile::handWrittenFileLoads() {
  MemoryFields f;
  QVERIFY(!load(fixture("golden_gateway.xml"), f));
  QCOMPARE(f.text("RzEdit68"), QStringLiteral("a<b>&\"c'd"));
  QCOMPARE(f.text("RzEdit4"), QStringLiteral("网关 01"));
  QCOMPARE(f.text("RzEdit8"), QStringLiteral("one\r\ntwo\rthree"));
  QCOMPARE(f.text("edt111"), QStringLiteral("edt111"));
  QCOMPARE(f.text("RzEdit21"), QStringLiteral("RzEdit21"));
  QCOMPARE(f.index("cbb6"), -1);
  QCOMPARE(f.index("cbb49"), 9);
  QCOMPARE(f.index("cbb52"), 2);
  QVERIFY(f.checked("CheckBox5") && !f.checked("CheckBox6"));
  QVERIFY(f.checked("rzchckbx121") && !f.checked("rzchckbx120"));
  QVERIFY(f.checked(eventBox(10, 0)) && f.checked(eventBox(10, 8)) && !f.checked(eventBox(10, 1)));
  QCOMPARE(f.time("edt70"), QTime(8, 30, 59));
  QCOMPARE(f.cell(kGrid, 0, "tb_col_name"), QVariant(QString()));
  QCOMPARE(f.cell(kGrid, 1, "tb_col_name"), QVariant(QStringLiteral("湿度")));
  // A double cell written as 25.5 comes back as the string "25.5", while bool cells come back as
  // bools.
  QCOMPARE(f.cell(kGrid, 0, "tb_col_highlimit"), QVariant(QStringLiteral("25.5")));
  QCOMPARE(f.cell(kGrid, 0, "tb_col_relay1"), QVariant(true));
  QCOMPARE(f.cell(kGrid, 0, "tb_col_recover"), QVariant(true));
  QCOMPARE(f.cell(kGrid, 1, "tb_col_relay2"), QVariant(true));
  QCOMPARE(f.cell(kGrid, 1, "tb_col_recover"), QVariant(false));
  // rzchckbx116 is unticked in the file, so edt59 holds "2" whatever the file says.
  QCOMPARE(f.text("edt59"), QStringLiteral("2"));
}

void TstGatewayProfile::saveThenLoadKeepsEveryField() {
  // Both sides are read and written under every key's field, whatever its form.
  MemoryFields a{MemoryFields::AnyName{}};
  fillGolden(a);
  a.setText(QStringLiteral("RzEdit8"), QStringLiteral("Lager Süd 网关"));  // edits hold one line
  a.setChecked(QStringLiteral("rzchckbx116"), true);                       // edt59 free to hold its text
  const QByteArray file = gx::xml::write(gx::profiles::BuildGatewayProfile(a));

  // A window full of other values.
  MemoryFields b{MemoryFields::AnyName{}};
  // Gives b a different value under every key's field: text "other", index 5 and the opposite
  // check state. Any field the load fails to set therefore fails the comparison below.
  for (const ProfileKey& k : gx::profiles::gatewayProfileKeys()) {
    b.setText(k.field, QStringLiteral("other"));
    b.setIndex(k.field, 5);
    b.setChecked(k.field, !a.checked(k.field));
  }
  for (int n = 1; n <= 10; ++n)
    for (int k = 0; k <= 8; ++k) b.setChecked(eventBox(n, k), !a.checked(eventBox(n, k)));
  QVERIFY(!load(file, b));

  for (const ProfileKey& k : gx::profiles::gatewayProfileKeys()) {
    if (k.saveOnly) continue;  // RzEdit2, the new password, is written only
    const QString what = k.key + QLatin1Char(' ') + k.field;
    switch (k.form) {
      case Form::Text:
        QVERIFY2(b.text(k.field) == a.text(k.field), qPrintable(what));
        break;
      case Form::Index:
        QVERIFY2(b.index(k.field) == a.index(k.field), qPrintable(what));
        break;
      case Form::Flag:
      case Form::Bool:
      case Form::LinkFlag:
        QVERIFY2(b.checked(k.field) == a.checked(k.field), qPrintable(what));
        break;
      // Forms not listed here are not compared in this loop. The event boxes, the time and the
      // grid cells are compared after it.
      default:
        break;
    }
  }
  // RzEdit2 keeps b's own value, which shows that a load leaves a save-only key's field alone.
  QCOMPARE(b.text("RzEdit2"), QStringLiteral("other"));
  for (int n = 1; n <= 10; ++n)
    for (int k = 0; k <= 8; ++k) QCOMPARE(b.checked(eventBox(n, k)), a.checked(eventBox(n, k)));
  QCOMPARE(b.time("edt70"), QTime(8, 30, 59));  // the seconds are not kept
  for (int row = 0; row < 2; ++row)
    for (const char* c :
         {"tb_col_name", "tb_col_alarm", "tb_col_highlimit", "tb_col_lowlimit", "tb_col_hsms", "tb_col_lsms",
          "tb_col_rsms", "tb_col_enable", "tb_col_relay1", "tb_col_relay2", "tb_col_recover"}) {
      const QVariant was = a.cell(kGrid, row, c), now = b.cell(kGrid, row, c);
      // Compared as strings, so the double 25.5 equals the string "25.5" and a bool equals its
      // text form.
      QVERIFY2(now.toString() == (was.isValid() ? was.toString() : QString()),
               c);  // a cell without value comes back empty
    }
}

void TstGatewayProfile::keysInOtherLetterCase() {
  MemoryFields exact, other;
  QVERIFY(!load(fixture("golden_gateway.xml"), exact));
  // Every element name in the file in upper case when its length is odd, in lower case otherwise.
  QByteArray file = fixture("golden_gateway.xml");
  QByteArray changed;
  // Rewrites each tag name and copies every other byte unchanged. The XML declaration ("<?") is
  // skipped. For a closing tag, the '/' is copied first. The name runs to the next '>' or '/', so
  // self-closing tags are handled too.
  for (qsizetype i = 0; i < file.size(); ++i) {
    changed += file[i];
    if (file[i] == '<' && i + 1 < file.size() && file[i + 1] != '?') {
      qsizetype j = i + 1;
      if (file[j] == '/') changed += file[j++];
      qsizetype end = j;
      while (end < file.size() && file[end] != '>' && file[end] != '/') ++end;
      const QByteArray name = file.mid(j, end - j);
      // For example, "1-2-DeviceId" (12 characters) becomes "1-2-deviceid", and "RzEdit391" (9
      // characters) becomes "RZEDIT391", as checked below.
      changed += name.size() % 2 ? name.toUpper() : name.toLower();
      // Lets the loop's ++i resume at the '>' or '/' that ended the name, so that byte is copied
      // unchanged.
      i = end - 1;
    }
  }
  // Ensures the rewrite really changed the file, so the comparisons below do not merely compare
  // the file with itself.
  QVERIFY(changed != file);
  QVERIFY(changed.contains("<1-2-deviceid>") && changed.contains("<RZEDIT391>"));
  QVERIFY(!load(changed, other));
  // Compares MemoryFields' whole public maps, so any field loaded differently under the
  // case-changed names fails, not only the spot-checked ones.
  QCOMPARE(other.texts, exact.texts);
  QCOMPARE(other.indexes, exact.indexes);
  QCOMPARE(other.checks, exact.checks);
  QCOMPARE(other.times, exact.times);
  QCOMPARE(other.cells, exact.cells);

  MemoryFields hand;
  QVERIFY(!load(fixture("other_case.xml"), hand));
  QCOMPARE(hand.text("RzEdit4"), QStringLiteral("17"));
  QCOMPARE(hand.text("RzEdit8"), QStringLiteral("office"));
  QVERIFY(hand.checked("rzchckbx1"));
  QCOMPARE(hand.index("cbb110"), 2);
  QVERIFY(hand.checked("CheckBox3"));
  QCOMPARE(hand.text("RzEdit24"), QStringLiteral("01 02"));
  QCOMPARE(hand.cell(kGrid, 0, "tb_col_relay1"), QVariant(true));
  QCOMPARE(hand.cell(kGrid, 1, "tb_col_recover"), QVariant(true));
}

// Each pair names one field twice. The expected values are those of the second element of each
// pair, which comes later in this file. For example, 1-5-SmsReportInterMin gives 5 and then
// rest_1_smsp gives 9, and edt72 ends as "9".
void TstGatewayProfile::laterOfTwoKeysWins() {
  MemoryFields f;
  QVERIFY(!load(profileWith("        <1-5-SmsReportInterMin>5</1-5-SmsReportInterMin>\r\n"
                            "        <edt111>A</edt111>\r\n"
                            "        <cbb6>1</cbb6>\r\n"
                            "        <97-GprsUsr>first</97-GprsUsr>\r\n"
                            "        <rest_1_smsp>9</rest_1_smsp>\r\n"
                            "        <rest_6_1>B</rest_6_1>\r\n"
                            "        <rest_7_un>second</rest_7_un>\r\n"
                            "        <xml_cbb6>0</xml_cbb6>\r\n"),
                f));
  QCOMPARE(f.text("edt72"), QStringLiteral("9"));
  QCOMPARE(f.text("edt111"), QStringLiteral("B"));
  QCOMPARE(f.text("edt49"), QStringLiteral("second"));
  QCOMPARE(f.index("cbb6"), 0);
}

// Each row loads a single element, or none, into one field and checks the value form's reading
// rules.
void TstGatewayProfile::valueForms_data() {
  QTest::addColumn<QByteArray>("element");  // empty: the key is missing
  QTest::addColumn<QString>("field");
  QTest::addColumn<QVariant>("expected");  // int: index, bool: check state, string: text
  const auto row = [](const char* name, const char* element, const char* field, const QVariant& v) {
    QTest::newRow(name) << QByteArray(element) << QString::fromLatin1(field) << v;
  };
  row("index", "<41-DinType2>2</41-DinType2>", "cbb2", 2);
  row("index -1: no selection", "<41-DinType2>-1</41-DinType2>", "cbb2", -1);
  // cbb2 holds three items (set in valueForms), so index 3 is past the end and loads as -1, no
  // selection.
  row("index beyond the list", "<41-DinType2>3</41-DinType2>", "cbb2", -1);
  row("index not a number", "<41-DinType2>two</41-DinType2>", "cbb2", 0);
  row("index missing", "", "cbb2", 0);
  row("flag 1", "<rest_1_dailyc>1</rest_1_dailyc>", "rzchckbx1", true);
  row("flag 01", "<rest_1_dailyc>01</rest_1_dailyc>", "rzchckbx1", true);
  // A flag is ticked only by a value that reads as 1 ("1" or "01"). "2" and "true" leave it
  // unticked, whereas a bool accepts "true" in any letter case and any non-zero number.
  row("flag 2", "<rest_1_dailyc>2</rest_1_dailyc>", "rzchckbx1", false);
  row("flag true", "<rest_1_dailyc>true</rest_1_dailyc>", "rzchckbx1", false);
  row("bool true", "<CheckBox7>true</CheckBox7>", "CheckBox7", true);
  row("bool TRUE", "<CheckBox7>TRUE</CheckBox7>", "CheckBox7", true);
  row("bool number", "<CheckBox7>-3</CheckBox7>", "CheckBox7", true);
  row("bool 0", "<CheckBox7>0</CheckBox7>", "CheckBox7", false);
  row("bool unreadable", "<CheckBox7>yes</CheckBox7>", "CheckBox7", false);
  row("bool missing", "", "CheckBox7", false);
  row("link flag 64", "<3-2-3-type>64</3-2-3-type>", "rzchckbx121", true);
  row("link flag 1", "<3-2-3-type>1</3-2-3-type>", "rzchckbx121", false);
  row("text", "<96-GprsApn>cmnet</96-GprsApn>", "edt42", QStringLiteral("cmnet"));
  // The raw bytes are read as code page 936, not as the declared UTF-8, to give the expected text.
  row("text code page 936", "<43-DinName1>\xC3\xC5\xB4\xC5</43-DinName1>", "edt12", QStringLiteral("门磁"));
  row("text entities", "<43-DinName1>&lt;&amp;&gt;</43-DinName1>", "edt12", QStringLiteral("<&>"));
  row("text missing", "", "edt12", QString());
  row("interval of a lone dash", "<42-DinDelay3>-</42-DinDelay3>", "edt18", QString());
}

void TstGatewayProfile::valueForms() {
  QFETCH(QByteArray, element);
  QFETCH(QString, field);
  QFETCH(QVariant, expected);
  MemoryFields f;
  // Starts with selection 1, so the rows expecting 0 show that an unreadable or missing index
  // resets the selection rather than keeping it.
  f.setItems(QStringLiteral("cbb2"), {"Disable", "NO", "NC"}, 1);
  // The field starts with text "before" and the opposite check state, so a missing key has to
  // actively clear the text and untick the box for the row to pass.
  f.setText(field, QStringLiteral("before"));
  f.setChecked(field, !expected.toBool());
  QVERIFY(!load(profileWith(element.isEmpty() ? QByteArray() : "        " + element + "\r\n"), f));
  // The type of the expected QVariant picks which side of the field is compared.
  if (expected.typeId() == QMetaType::Int) QCOMPARE(f.index(field), expected.toInt());
  if (expected.typeId() == QMetaType::Bool) QCOMPARE(f.checked(field), expected.toBool());
  if (expected.typeId() == QMetaType::QString) QCOMPARE(f.text(field), expected.toString());
}

// The value is a decimal bit mask. Bits 0 to 7 tick columns 0 to 7, bit 8 has no box and bit 9
// ticks column 8. For example, 767 = 512 + 255 ticks all nine columns, and 10 = 8 + 2 ticks
// columns 1 and 3.
void TstGatewayProfile::eventBits_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QList<int>>("ticked");  // event columns of authorised number 3
  QTest::newRow("all nine") << QByteArray("767") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
  QTest::newRow("bit 8 has no box") << QByteArray("256") << QList<int>{};
  QTest::newRow("bit 9 is column 8") << QByteArray("512") << QList<int>{8};
  QTest::newRow("report and alarm") << QByteArray("10") << QList<int>{1, 3};
  QTest::newRow("empty") << QByteArray("") << QList<int>{};
}

void TstGatewayProfile::eventBits() {
  QFETCH(QByteArray, value);
  QFETCH(QList<int>, ticked);
  MemoryFields f;
  QVERIFY(!load(profileWith("        <2-2-3-AlarmnoAttrib>" + value + "</2-2-3-AlarmnoAttrib>\r\n"), f));
  for (int k = 0; k <= 8; ++k) QCOMPARE(f.checked(eventBox(3, k)), ticked.contains(k));
  // Numbers 2 and 4 stay unticked, so 2-2-3-AlarmnoAttrib only feeds number 3's boxes.
  for (int k = 0; k <= 8; ++k) QVERIFY(!f.checked(eventBox(2, k)) && !f.checked(eventBox(4, k)));
}

// The hour and minute keys fill edt70, and these rows expect 59 seconds in every case. A missing
// or empty part reads as 0, so "hour only" with 7 gives 07:00:59.
void TstGatewayProfile::timeOfDay_data() {
  QTest::addColumn<QByteArray>("elements");
  QTest::addColumn<QTime>("time");
  QTest::newRow("both") << QByteArray("<1_time_hour>23</1_time_hour><1_time_min>5</1_time_min>") << QTime(23, 5, 59);
  QTest::newRow("missing") << QByteArray() << QTime(0, 0, 59);
  QTest::newRow("empty") << QByteArray("<1_time_hour/><1_time_min></1_time_min>") << QTime(0, 0, 59);
  QTest::newRow("hour only") << QByteArray("<1_time_hour>7</1_time_hour>") << QTime(7, 0, 59);
}

void TstGatewayProfile::timeOfDay() {
  QFETCH(QByteArray, elements);
  QFETCH(QTime, time);
  MemoryFields f;
  QVERIFY(!load(profileWith(elements), f));
  QCOMPARE(f.time("edt70"), time);
}

void TstGatewayProfile::emptySettingsStopsAtLinkKey_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("line");
  QTest::newRow("empty systeminf") << fixture("empty_settings.xml") << 3;
  QTest::newRow("terminal profile") << fixture("terminal_profile.xml") << 3;
}

// The fields start from the golden values with rzchckbx116 ticked. The load must then fail on the
// first link key, reporting it as missing rather than unreadable.
void TstGatewayProfile::emptySettingsStopsAtLinkKey() {
  QFETCH(QByteArray, file);
  QFETCH(int, line);
  MemoryFields f;
  fillGolden(f);
  f.setChecked(QStringLiteral("rzchckbx116"), true);
  const auto err = load(file, f);
  QVERIFY(err);
  QCOMPARE(err->key, QStringLiteral("1011-TempType"));
  QVERIFY(err->missing);
  QCOMPARE(err->line, line);
  // Everything before the link key took the missing key's value.
  for (const ProfileKey& k : gx::profiles::gatewayProfileKeys()) {
    if (k.saveOnly) continue;
    // edt59 is left out here because it ends as "2", not empty (checked below).
    if (k.form == Form::Text && k.field != QLatin1String("edt59"))
      QVERIFY2(f.text(k.field).isEmpty(), qPrintable(k.field));
    if (k.form == Form::Index) QVERIFY2(f.index(k.field) == 0, qPrintable(k.field));
    if (k.form == Form::Flag || k.form == Form::Bool || k.form == Form::LinkFlag)
      QVERIFY2(!f.checked(k.field), qPrintable(k.field));
  }
  QCOMPARE(f.text("edt59"), QStringLiteral("2"));  // rzchckbx116 is unticked now
  for (int k = 0; k <= 8; ++k) QVERIFY(!f.checked(eventBox(10, k)));
  // Row 1's message becomes empty and its enable cell false, so the grid's other columns were
  // applied before the load stopped.
  QCOMPARE(f.cell(kGrid, 1, "tb_col_rsms"), QVariant(QString()));
  QCOMPARE(f.cell(kGrid, 1, "tb_col_enable"), QVariant(false));
  // The link cells were not reached.
  QCOMPARE(f.cell(kGrid, 0, "tb_col_relay1"), QVariant(true));
  QCOMPARE(f.cell(kGrid, 1, "tb_col_relay2"), QVariant(true));
}

void TstGatewayProfile::unreadableNumberStopsThere_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("reason");
  // The bool says whether the load got past 2-2-1-AlarmnoAttrib before stopping. This decides
  // whether event box (1, 1) is ticked (value 2 is bit 1) and whether edt40 was cleared.
  QTest::addColumn<bool>("attributesApplied");  // 2-2-1-AlarmnoAttrib follows the time keys
  QTest::newRow("hour above 23") << fixture("bad_hour.xml") << "1_time_hour" << 6 << "out of range 0 to 23" << false;
  const QByteArray before =
      "        <1-2-DeviceId>17</1-2-DeviceId>\r\n        <2-1-10-Alarmno>13800138000</2-1-10-Alarmno>\r\n";
  const QByteArray attrib = "        <2-2-1-AlarmnoAttrib>2</2-2-1-AlarmnoAttrib>\r\n";
  QTest::newRow("minute 60") << profileWith(before + "        <1_time_min>60</1_time_min>\r\n" + attrib) << "1_time_min"
                             << 6 << "out of range 0 to 59" << false;
  QTest::newRow("hour not a number") << profileWith(before + "        <1_time_hour>8h</1_time_hour>\r\n" + attrib)
                                     << "1_time_hour" << 6 << "not a decimal number" << false;
  QTest::newRow("event bits not a number")
      << profileWith(before + "        <2-2-1-AlarmnoAttrib>x2</2-2-1-AlarmnoAttrib>\r\n") << "2-2-1-AlarmnoAttrib" << 6
      << "not a decimal number" << false;
  QTest::newRow("link bits not a number")
      << QByteArray(
             "<MyRoot>\r\n<systeminf>\r\n<1-2-DeviceId>17</1-2-DeviceId>\r\n<2-1-10-Alarmno>13800138000</"
             "2-1-10-Alarmno>\r\n" +
             attrib + "<1011-TempType>0x10</1011-TempType>\r\n</systeminf></MyRoot>")
      << "1011-TempType" << 6 << "not a decimal number" << true;
  // An empty second link key is an error, unlike the empty time keys in timeOfDay_data, which read
  // as 0.
  QTest::newRow("second link bits empty")
      << QByteArray(
             "<MyRoot>\r\n<systeminf>\r\n<1-2-DeviceId>17</1-2-DeviceId>\r\n<2-1-10-Alarmno>13800138000</"
             "2-1-10-Alarmno>\r\n" +
             attrib + "<1011-TempType>16</1011-TempType>\r\n<1011-1-TempType/>\r\n</systeminf></MyRoot>")
      << "1011-1-TempType" << 7 << "not a decimal number" << true;
}

void TstGatewayProfile::unreadableNumberStopsThere() {
  QFETCH(QByteArray, file);
  QFETCH(QString, key);
  QFETCH(int, line);
  QFETCH(QString, reason);
  QFETCH(bool, attributesApplied);
  MemoryFields f;
  // Preset so that a failing time key can be seen to leave edt70 unchanged, and so that edt40's
  // "kept" shows whether the load got past the attribute key.
  f.setTime(QStringLiteral("edt70"), QTime(1, 2, 3));
  f.setText(QStringLiteral("edt40"), QStringLiteral("kept"));
  const auto err = load(file, f);
  QVERIFY(err);
  QCOMPARE(err->key, key);
  QCOMPARE(err->line, line);
  QVERIFY2(err->reason.contains(reason), qPrintable(err->reason));
  QVERIFY(!err->missing);
  // Keys before it hold the file's values; keys after it were not touched.
  QCOMPARE(f.text("RzEdit4"), QStringLiteral("17"));
  QCOMPARE(f.text("edt11"), QStringLiteral("13800138000"));
  QCOMPARE(f.checked(eventBox(1, 1)), attributesApplied);
  QCOMPARE(f.text("edt40"), attributesApplied ? QString() : QStringLiteral("kept"));
  if (key.startsWith(QLatin1String("1_time"))) QCOMPARE(f.time("edt70"), QTime(1, 2, 3));
}

void TstGatewayProfile::hexPacketsSurviveTheirBoxes_data() {
  QTest::addColumn<bool>("boxesBefore");
  QTest::newRow("boxes were unticked") << false;
  QTest::newRow("boxes were ticked") << true;
}

// With EagerFields, each change of these boxes empties its hex edit. Whatever the boxes' states
// before, the load must end with both the file's box states and the file's texts.
void TstGatewayProfile::hexPacketsSurviveTheirBoxes() {
  QFETCH(bool, boxesBefore);
  EagerFields f;
  // Set on m directly, so no reaction clears an edit during setup.
  for (const char* box : {"chk1", "CheckBox1", "CheckBox3", "CheckBox5", "CheckBox8"})
    f.m.setChecked(QLatin1String(box), boxesBefore);
  QVERIFY(!load(fixture("hex_packets.xml"), f));
  QVERIFY(f.checked("chk1") && f.checked("CheckBox3") && f.checked("CheckBox5"));
  QVERIFY(!f.checked("CheckBox1") && !f.checked("CheckBox8"));
  QCOMPARE(f.text("RzEdit21"), QStringLiteral("AA BB"));
  QCOMPARE(f.text("RzEdit22"), QStringLiteral("login ok"));
  QCOMPARE(f.text("RzEdit24"), QStringLiteral("01 02 0A"));
  QCOMPARE(f.text("RzEdit38"), QStringLiteral("0D 0A"));
  QCOMPARE(f.text("RzEdit45"), QStringLiteral("ACK"));
}

// The file always gives edt59 "7". The expected text is "7" when the file ticks rzchckbx116 and
// "2" when it does not, whatever the box held before.
void TstGatewayProfile::edt59FollowsItsBox_data() {
  QTest::addColumn<bool>("boxBefore");
  QTest::addColumn<bool>("boxInFile");
  QTest::addColumn<QString>("edt59");
  QTest::newRow("ticked by the load") << false << true << "7";
  QTest::newRow("stays ticked") << true << true << "7";
  QTest::newRow("unticked by the load") << true << false << "2";
  QTest::newRow("stays unticked") << false << false << "2";
}

void TstGatewayProfile::edt59FollowsItsBox() {
  QFETCH(bool, boxBefore);
  QFETCH(bool, boxInFile);
  QFETCH(QString, edt59);
  // Runs each row against both plain MemoryFields and EagerFields. The load must reach the same
  // result whether or not the window reacts to the box.
  for (bool eager : {false, true}) {
    EagerFields e;
    MemoryFields plain;
    // The cast gives both branches of the conditional operator the same type.
    FieldAccess& f = eager ? static_cast<FieldAccess&>(e) : plain;
    f.setChecked(QStringLiteral("rzchckbx116"), boxBefore);
    f.setText(QStringLiteral("edt59"), QStringLiteral("5"));
    // In this file, edt59's element comes before the box's element.
    QVERIFY(!load(profileWith(QByteArray("        <xml_edt59>7</xml_edt59>\r\n        <xml_rzchckbx116>") +
                              (boxInFile ? "1" : "0") + "</xml_rzchckbx116>\r\n"),
                  f));
    QCOMPARE(f.checked(QStringLiteral("rzchckbx116")), boxInFile);
    QCOMPARE(f.text(QStringLiteral("edt59")), edt59);
    // edt59's enabled state must follow the file's box in both runs, so the load has to set it
    // even without EagerFields' reaction.
    QCOMPARE((eager ? e.m : plain).enabled.value(QStringLiteral("edt59")), boxInFile);
  }
}

// A text packet read from the gateway may hold any byte but 0x00 (the end)
// and 0xFF ("not set"); the profile must give the edit back as it was, so
// that the next write sends the same packet.
void TstGatewayProfile::packetTextsSurviveSaveAndLoad_data() {
  QTest::addColumn<QByteArray>("payload");
  QByteArray all;
  // Every byte from 0x01 to 0xFE, 254 bytes in all, is split into payload-sized rows. Each row is
  // named by its first byte in two-digit hex, and the last row may be shorter than the others.
  for (int b = 0x01; b <= 0xFE; ++b) all += char(b);
  for (qsizetype from = 0; from < all.size(); from += gx::params::kPacketPayload)
    QTest::newRow(qPrintable(QStringLiteral("from 0x%1").arg(uchar(all[from]), 2, 16, QLatin1Char('0'))))
        << all.mid(from, gx::params::kPacketPayload);
}

void TstGatewayProfile::packetTextsSurviveSaveAndLoad() {
  QFETCH(QByteArray, payload);
  MemoryFields a;
  gx::test::RecordingDialogs dialogs;
  // A zeroed packet with the payload at the start and its length in the byte right after the
  // payload area.
  std::array<uint8_t, gx::params::kPacketSize> device{};
  std::copy(payload.begin(), payload.end(), device.begin());
  device[gx::params::kPacketPayload] = uint8_t(payload.size());
  gx::params::FieldCodec(a, dialogs).UnpackPacketField(device, QStringLiteral("RzEdit21"), QStringLiteral("chk1"));
  // Copies the unpacked text into RzEdit8 as well, so the same bytes also pass through an ordinary
  // text key.
  a.setText(QStringLiteral("RzEdit8"), a.text(QStringLiteral("RzEdit21")));
  // A non-empty text keeps the comparisons below from passing on two empty strings.
  QVERIFY(!a.text(QStringLiteral("RzEdit21")).isEmpty());

  const QByteArray file = gx::xml::write(gx::profiles::BuildGatewayProfile(a));
  gx::xml::ParseError err;
  const auto doc = gx::xml::parse(file, &err);
  QVERIFY2(doc, qPrintable(QStringLiteral("line %1: %2").arg(err.line).arg(err.reason)));
  MemoryFields b;
  QVERIFY(!gx::profiles::ApplyGatewayProfile(*doc->root.firstChild(), b));
  QCOMPARE(b.text(QStringLiteral("RzEdit21")), a.text(QStringLiteral("RzEdit21")));
  QCOMPARE(b.text(QStringLiteral("RzEdit8")), a.text(QStringLiteral("RzEdit8")));
  QVERIFY(!b.checked(QStringLiteral("chk1")));

  // Both arrays start zeroed, so bytes the packer does not write compare equal, and only the
  // packed text decides the result.
  std::array<uint8_t, gx::params::kPacketSize> before{}, after{};
  gx::params::FieldCodec(a, dialogs).PackPacketField(before, QStringLiteral("RzEdit21"), QStringLiteral("chk1"));
  gx::params::FieldCodec(b, dialogs).PackPacketField(after, QStringLiteral("RzEdit21"), QStringLiteral("chk1"));
  QCOMPARE(after, before);
}

// IdentifySettings judges the first child of the root. An empty element counts as a gateway
// profile only when named systeminf. Any element name holding one gateway key, in any letter case,
// also counts as a gateway profile.
void TstGatewayProfile::settingsKind_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("kind");
  // The kinds are stored as ints because the data column is int, and are compared the same way in
  // settingsKind.
  const int gateway = int(gx::profiles::SettingsKind::Gateway), terminal = int(gx::profiles::SettingsKind::Terminal),
            other = int(gx::profiles::SettingsKind::Other);
  QTest::newRow("golden") << fixture("golden_gateway.xml") << gateway;
  QTest::newRow("empty systeminf: every key missing") << QByteArray("<MyRoot><systeminf/></MyRoot>") << gateway;
  QTest::newRow("one key, other element name, other case")
      << QByteArray("<MyRoot><settings><1-2-DEVICEID>7</1-2-DEVICEID></settings></MyRoot>") << gateway;
  QTest::newRow("a group control's key") << QByteArray("<MyRoot><s><RzEdit391>x</RzEdit391></s></MyRoot>") << gateway;
  QTest::newRow("terminal profile") << fixture("terminal_profile.xml") << terminal;
  QTest::newRow("systeminf of unknown keys")
      << QByteArray("<MyRoot><systeminf><name0>t</name0></systeminf></MyRoot>") << other;
  QTest::newRow("empty other element") << QByteArray("<MyRoot><options/></MyRoot>") << other;
}

void TstGatewayProfile::settingsKind() {
  QFETCH(QByteArray, file);
  QFETCH(int, kind);
  const auto doc = gx::xml::parse(file);
  QVERIFY(doc && doc->root.firstChild());
  QCOMPARE(int(gx::profiles::IdentifySettings(*doc->root.firstChild())), kind);
}

// Runs the tests under a QCoreApplication, with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstGatewayProfile)
#include "tst_gatewayprofile.moc"
