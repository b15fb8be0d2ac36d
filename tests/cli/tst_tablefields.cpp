// The command line's fields against the window's: the same state at start,
// and the same profile file from a read of the same gateway image.
#include <QAbstractButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include "base/logcap.h"
#include "base/virtualclock.h"
#include "cli/session.h"
#include "cli/tablefields.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "support/memoryfields.h"
#include "tables/fieldnames.h"
#include "tables/griddef.h"
#include "tables/tables.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

using namespace gx;

namespace {

const char* languageName(Lang lang) {
  return lang == Lang::Chinese ? "Chinese (Simplified, China)" : "English (United States)";
}

bool advanceUntil(VirtualClock& clock, const std::function<bool()>& done, int limitMs) {
  for (int t = 0; t < limitMs && !done(); ++t) clock.advanceMs(1);
  return done();
}

// The window on virtual time over an in-process gateway.
struct Window {
  VirtualClock clock;
  sim::Gateway gateway;
  sim::SimLine line{clock, &gateway};
  test::RecordingDialogs dialogs;
  MemoryPrefs prefs;
  MainApp app;
  explicit Window(Lang lang) : app({clock, dialogs, line, QString::fromLatin1(languageName(lang)), &prefs}) {
    // The window's write keeps no backup beside the test program.
    params::SaveSafeWriteSteps(prefs, {.diff = true, .backup = false, .verify = true});
  }
  WidgetFields& fields() { return app.form1().fields(); }
  void click(const char* name) { qobject_cast<QAbstractButton*>(fields().find(QString::fromLatin1(name)))->click(); }
};

// The command line's session the same way.
struct Cli {
  VirtualClock clock;
  sim::Gateway gateway;
  sim::SimLine line{clock, &gateway};
  cli::Session session;
  explicit Cli(Lang lang)
      : session(clock, line, lang,
                [this](const std::function<bool()>& done, int ms) { return advanceUntil(clock, done, ms); }) {}
};

// A number whose hint states a range holds one inside it, as a gateway's
// does: a write refuses any other before sending. Random ones, or the
// lowest without a generator.
QByteArray withinStatedRanges(QByteArray image, QRandomGenerator* random) {
  for (const params::ImageField& f : params::imageFields()) {
    if (f.enc != params::Enc::U8 && f.enc != params::Enc::U16) continue;
    const auto range = ui::statedRanges().constFind(QString::fromLatin1(f.names[0]));
    if (range == ui::statedRanges().cend()) continue;
    const int top = std::min(range->high, f.enc == params::Enc::U8 ? 0xFF : 0xFFFF);
    const int v = random ? int(random->bounded(range->low, top + 1)) : range->low;
    image[f.offset] = char(v & 0xFF);
    if (f.enc == params::Enc::U16) image[f.offset + 1] = char(v >> 8);
  }
  return image;
}

QByteArray imageOfSeed(quint32 seed) {
  QByteArray image(int(params::kImageSize), '\0');
  QRandomGenerator random(seed);
  for (char& b : image) b = char(random.bounded(256));
  return withinStatedRanges(image, &random);
}

}  // namespace

class TstTableFields : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // A debug list at its cap loses its oldest quarter, as in the window, not everything.
  void debugListKeepsItsNewestLines() {
    const Captions captions;
    cli::TableFields fields(captions);
    const QString list = QStringLiteral("lst1");
    for (int i = 0; i < kMonitorListCap; ++i) {
      fields.addItem(list, QString::number(i));
      capMonitorList(fields, list);
    }
    QCOMPARE(fields.itemCount(list), kMonitorListCap - kMonitorListCap / 4);
  }
  void startsAsTheWindow_data() {
    QTest::addColumn<Lang>("lang");
    QTest::newRow("English") << Lang::English;
    QTest::newRow("Chinese") << Lang::Chinese;
  }
  // Every control and the edge rows of every grid read the same in both.
  void startsAsTheWindow() {
    QFETCH(Lang, lang);
    Window window(lang);
    Cli cli(lang);
    cli::TableFields& fields = cli.session.fields();
    WidgetFields& w = window.fields();
    // The traffic monitor is the window's own view of the line; the command
    // line has none, and nothing else reads its filters.
    QSet<QString> monitor;
    for (const ui::ControlDef& d : ui::monitorPageControls()) monitor.insert(QString::fromLatin1(d.name));
    QStringList differ;
    for (const QString& name : ui::windowFieldNames()) {
      if (name.contains(QLatin1Char('.')) || ui::gridDef(name.toStdString()) || monitor.contains(name)) continue;
      if (w.text(name) != fields.text(name))
        differ << name + QStringLiteral(" text '%1' / '%2'").arg(w.text(name), fields.text(name));
      if (w.checked(name) != fields.checked(name)) differ << name + QStringLiteral(" checked");
      if (w.index(name) != fields.index(name))
        differ << name + QStringLiteral(" index %1 / %2").arg(w.index(name)).arg(fields.index(name));
      if (w.isEnabled(name) != fields.isEnabled(name)) differ << name + QStringLiteral(" enabled");
      if (w.itemCount(name) != fields.itemCount(name)) differ << name + QStringLiteral(" items");
      if (w.fieldCaption(name) != fields.fieldCaption(name)) differ << name + QStringLiteral(" caption");
    }
    for (const ui::GridDef& g : ui::gridDefs()) {
      const QString grid = QString::fromLatin1(g.name);
      QCOMPARE(fields.rowCount(grid), w.rowCount(grid));
      for (const ui::ColumnDef& c : g.columns) {
        const QString column = c.repeat == 0 ? QString::fromLatin1(c.name) : QString::fromLatin1(c.name).arg(c.repeat);
        for (int row : {0, 1, g.rows - 1})
          if (w.cell(grid, row, column) != fields.cell(grid, row, column))
            differ << QStringLiteral("%1[%2].%3 '%4' / '%5'")
                          .arg(grid)
                          .arg(row)
                          .arg(column, w.cell(grid, row, column).toString(), fields.cell(grid, row, column).toString());
      }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('\n'))));
    QVERIFY2(fields.unknownNames().isEmpty(), qPrintable(fields.unknownNames().join(QLatin1Char(' '))));
  }

  void readSavesTheWindowsProfile_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<quint32>("seed");  // 0: the simulator's own image
    for (quint32 seed : {0u, 1u, 2u, 3u}) {
      QTest::addRow("English %u", seed) << Lang::English << seed;
      QTest::addRow("Chinese %u", seed) << Lang::Chinese << seed;
    }
  }
  // Read the same image in the window and on the command line, save each
  // as a profile: the files are the same, byte for byte.
  void readSavesTheWindowsProfile() {
    QFETCH(Lang, lang);
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    const QString windowFile = dir.filePath(QStringLiteral("window.xml"));
    const QString cliFile = dir.filePath(QStringLiteral("cli.xml"));

    Window window(lang);
    Cli cli(lang);
    if (seed != 0) {
      window.gateway.write(0, imageOfSeed(seed));
      cli.gateway.write(0, imageOfSeed(seed));
    }
    window.fields().setText(QStringLiteral("cbb114"), QStringLiteral("sim"));
    window.click("btn44");
    window.click("Button9");
    QVERIFY(advanceUntil(
        window.clock, [&] { return !window.dialogs.shown.empty(); }, 20000));
    QCOMPARE(window.dialogs.take(), QStringLiteral("box:") + window.app.captions()(Txt::MsgSuccess));
    window.dialogs.files.push_back(windowFile);
    window.click("Button5");

    QVERIFY(cli.session.open(QStringLiteral("sim")).ok);
    const cli::Outcome read = cli.session.read(cliFile);
    QVERIFY2(read.ok, qPrintable(read.message));

    QFile a(windowFile), b(cliFile);
    QVERIFY(a.open(QIODevice::ReadOnly));
    QVERIFY(b.open(QIODevice::ReadOnly));
    const QByteArray expected = a.readAll();
    QVERIFY(expected.size() > 1000);
    QCOMPARE(b.readAll(), expected);
  }

  void writeSendsTheWindowsImage_data() { readSavesTheWindowsProfile_data(); }
  // An installer's flow in each: read the gateway, load a profile, write.
  // The gateways end up holding the same bytes.
  void writeSendsTheWindowsImage() {
    QFETCH(Lang, lang);
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile.xml"));
    {
      Cli reader(lang);
      if (seed != 0) reader.gateway.write(0, imageOfSeed(seed));
      QVERIFY(reader.session.open(QStringLiteral("sim")).ok);
      QVERIFY(reader.session.read(profile).ok);
    }
    Window window(lang);
    Cli cli(lang);
    const QByteArray blank = withinStatedRanges(QByteArray(int(params::kImageSize), '\0'), nullptr);
    window.gateway.write(0, blank);
    cli.gateway.write(0, blank);

    window.fields().setText(QStringLiteral("cbb114"), QStringLiteral("sim"));
    window.click("btn44");
    window.click("Button9");
    QVERIFY(advanceUntil(
        window.clock, [&] { return !window.dialogs.shown.empty(); }, 20000));
    window.dialogs.files.push_back(profile);
    window.click("Button6");
    window.dialogs.shown.clear();
    window.click("Button7");
    QVERIFY(advanceUntil(
        window.clock,
        [&] { return !window.dialogs.shown.empty() && window.fields().isEnabled(QStringLiteral("Button7")); }, 30000));

    cli.session.confirm = [](const QString&) { return true; };
    cli.session.backupFolder = dir.filePath(QStringLiteral("backups"));
    QVERIFY(cli.session.open(QStringLiteral("sim")).ok);
    const cli::Outcome written = cli.session.write(profile);
    QVERIFY2(written.ok, qPrintable(written.message));
    const QByteArray image = window.gateway.read(0, int(params::kImageSize));
    QVERIFY(image != blank);
    QCOMPARE(cli.gateway.read(0, int(params::kImageSize)).toHex(' '), image.toHex(' '));
  }
};

QTEST_MAIN(TstTableFields)
#include "tst_tablefields.moc"
