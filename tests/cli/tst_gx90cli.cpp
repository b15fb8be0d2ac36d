// gx90cli as an installer runs it: the program against gx90sim programs
// over pseudo-terminals, one of them a silent gateway.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A process that did not exit normally, such as one killed on time-out, leaves exitCode at -1, so
// it matches none of the expected codes 0, 1 or 2.
struct Run {
  int exitCode = -1;
  QString out;
  QString err;
};

// Any entries given are appended to the inherited system environment rather than replacing it. An
// empty list leaves the environment as inherited.
Run runCli(const QStringList& args, const QStringList& environment = {}) {
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());  // no terminal to ask on
  if (!environment.isEmpty()) p.setEnvironment(QProcess::systemEnvironment() + environment);
  p.start(QStringLiteral(GX90CLI_PATH), args);
  // A run still going after 30 s is killed; its exit status is then not normal, and the Run
  // reports -1.
  if (!p.waitForFinished(30000)) p.kill();
  // Both streams are decoded as UTF-8, which the Chinese-language checks depend on.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Serves as the failure message of most checks, so a failed assertion shows the exit code and both
// streams.
QString describe(const Run& r) {
  return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.exitCode).arg(r.out, r.err);
}

// A missing or unreadable file reads as empty, so the contains() and equality checks on it then
// fail.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The one JSON document on stdout, or a failure that shows what came.
QJsonObject jsonOf(const Run& r) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
  // Exactly one newline means the document is one line ending in a newline; pretty-printed output
  // or any extra line fails.
  if (error.error != QJsonParseError::NoError || !doc.isObject() || r.out.count(QLatin1Char('\n')) != 1) {
    // qFail records the failure but does not leave the calling test, so callers get an empty
    // object and their own checks fail as well.
    QTest::qFail(qPrintable(QStringLiteral("no single JSON document: ") + describe(r)), __FILE__, __LINE__);
    return {};
  }
  return doc.object();
}

}  // namespace

// The three simulators are started once for the whole class, so a value a test writes to gwA or
// gwB is still there in later tests.
class TstGx90Cli : public QObject {
  Q_OBJECT
 private:
  // Holds the port links and every file the tests write; it is removed with the fixture.
  QTemporaryDir dir_;
  // Owns the simulator processes until cleanupTestCase ends them.
  std::vector<std::unique_ptr<QProcess>> sims_;
  // Port link paths of the two answering simulators and the silent one; each is empty if that
  // simulator did not start.
  QString a_, b_, silent_;

  // Returns the link path only after the simulator has started and printed something within 5 s.
  // Otherwise the QProcess is destroyed with its unique_ptr, and an empty string comes back.
  QString startSim(const QString& name, bool silent) {
    const QString link = dir_.filePath(name);
    auto p = std::make_unique<QProcess>();
    QStringList args{QStringLiteral("--link"), link, QStringLiteral("--no-pacing")};
    // gwC gets --silent; the tests use it as the gateway that does not answer.
    if (silent) args << QStringLiteral("--silent");
    p->start(QStringLiteral(GX90SIM_PATH), args);
    if (!p->waitForStarted() || !p->waitForReadyRead(5000)) return {};
    sims_.push_back(std::move(p));
    return link;
  }
  // Keeps every test file inside dir_.
  QString file(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    a_ = startSim(QStringLiteral("gwA"), false);
    b_ = startSim(QStringLiteral("gwB"), false);
    silent_ = startSim(QStringLiteral("gwC"), true);
    QVERIFY(!a_.isEmpty() && !b_.isEmpty() && !silent_.isEmpty());
    // QTRY_VERIFY polls until all three links exist as symbolic links, so no test opens a port
    // before its link is there.
    QTRY_VERIFY(QFileInfo(a_).isSymLink() && QFileInfo(b_).isSymLink() && QFileInfo(silent_).isSymLink());
  }
  // terminate asks each simulator to exit, and each wait is bounded at 3 s.
  void cleanupTestCase() {
    for (auto& p : sims_) {
      p->terminate();
      p->waitForFinished(3000);
    }
  }

  // Read to a file, change a field, verify names it, write it to two
  // gateways at once, verify again: the forms an installer types, options first.
  void readWriteVerify() {
    const QString original = file(QStringLiteral("read.xml"));
    Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("read"), QStringLiteral("--out"), original});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    QByteArray profile = readAll(original);
    // The device ID is located by this element in the saved profile. The same pattern is then used
    // to replace it.
    const QRegularExpression id(QStringLiteral("<1-2-DeviceId>(\\d+)</1-2-DeviceId>"));
    const QRegularExpressionMatch m = id.match(QString::fromUtf8(profile));
    QVERIFY2(m.hasMatch(), profile.left(300).constData());
    // Adding 4711 makes the new ID differ from the one read; for example, 12 becomes 4723.
    const QString oldId = m.captured(1), newId = QString::number(oldId.toInt() + 4711);

    const QString changed = file(QStringLiteral("changed.xml"));
    {
      QFile f(changed);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // QString::replace with a regular expression substitutes every match of the element in the
      // profile text.
      f.write(QString::fromUtf8(profile)
                  .replace(id, QStringLiteral("<1-2-DeviceId>%1</1-2-DeviceId>").arg(newId))
                  .toUtf8());
    }
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("verify"), changed});
    // Exit 1 means the gateway differs from the file. The output must name the field and carry
    // both values in single quotes.
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.out.contains(QStringLiteral("Gateway Device ID")) && r.out.contains(QStringLiteral("'%1'").arg(oldId)) &&
                 r.out.contains(QStringLiteral("'%1'").arg(newId)),
             qPrintable(describe(r)));
    // The unedited file must verify with exit 0, so a profile read from the gateway matches it
    // exactly.
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("verify"), original});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

    const QString backups = file(QStringLiteral("backups"));
    // Two --port options write the same profile to both gateways in one run. Without --yes the
    // write is refused, since stdin cannot answer.
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("--port"), b_, QStringLiteral("--yes"),
                QStringLiteral("--backups"), backups, QStringLiteral("write"), changed});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // One backup per gateway, each under its port's name: fresh gateways share a device ID.
    for (const QString& port : {a_, b_}) {
      // The subfolder is the port link's file name, gwA or gwB, and each must hold exactly one
      // file.
      const QStringList kept = QDir(QDir(backups).filePath(QFileInfo(port).fileName())).entryList(QDir::Files);
      QCOMPARE(kept.size(), 1);
    }
    for (const QString& port : {a_, b_}) {
      // Here --port comes after the command and its file, the opposite order to the runs above.
      r = runCli({QStringLiteral("verify"), changed, QStringLiteral("--port"), port});
      QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    }
    // A read after the write gives the written file back, byte for byte.
    const QString again = file(QStringLiteral("again.xml"));
    r = runCli({QStringLiteral("--port"), b_, QStringLiteral("read"), QStringLiteral("--out"), again});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // Compared as raw bytes, so any difference in formatting, order or encoding fails, not only a
    // different value.
    QCOMPARE(readAll(again), readAll(changed));
  }

  // A write whose backup cannot be saved writes nothing unless told to go
  // without one; the result names the backup or says there is none. A
  // control that fills several image places counts once.
  void writeNeedsItsBackup() {
    const QString original = file(QStringLiteral("nobackup-read.xml"));
    Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("read"), QStringLiteral("--out"), original});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // RzEdit41 is set to 7 in the copy; this gives the write exactly one changed field to report.
    const QRegularExpression count(QStringLiteral("<RzEdit41>\\d+</RzEdit41>"));
    const QString profile = QString::fromUtf8(readAll(original));
    QVERIFY(profile.contains(count));
    const QString changed = file(QStringLiteral("nobackup-changed.xml"));
    {
      QFile f(changed);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QString(profile).replace(count, QStringLiteral("<RzEdit41>7</RzEdit41>")).toUtf8());
    }
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("verify"), changed});
    // Exactly one differing field is reported for this control.
    QVERIFY2(r.exitCode == 1 && r.out.contains(QLatin1String("1 field differs: ")), qPrintable(describe(r)));

    // A plain file where the backup folder should be: no one can save there.
    QFile block(file(QStringLiteral("blocked")));
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    const QString blocked = block.fileName() + QStringLiteral("/backups");
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("--yes"), QStringLiteral("--backups"), blocked,
                QStringLiteral("write"), changed});
    // Exit 1, with a message that names the path that could not take the backup.
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.out.contains(QLatin1String("backup could not be saved to ") + blocked) &&
                 r.out.contains(QLatin1String("nothing written")),
             qPrintable(describe(r)));
    // Verifying the original shows the gateway kept its old values after the refused write.
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("verify"), original});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

    // --no-backup lets the same write go ahead without any backup. --json makes the first result
    // readable below.
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("--yes"), QStringLiteral("--no-backup"),
                QStringLiteral("--json"), QStringLiteral("write"), changed});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // If stdout is not JSON, these lookups yield an empty object, and the checks below fail.
    const QJsonObject result = QJsonDocument::fromJson(r.out.toUtf8())[QLatin1String("results")][0].toObject();
    QVERIFY2(result[QLatin1String("message")].toString().endsWith(
                 QLatin1String("1 field changed, no backup kept (--no-backup)")),
             qPrintable(describe(r)));
    // isNull needs an explicit JSON null; a missing backup key is undefined and would fail this
    // check.
    QVERIFY2(result[QLatin1String("backup")].isNull(), qPrintable(describe(r)));
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("verify"), changed});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

    // Back as it was, with a backup that the result names.
    const QString backups = file(QStringLiteral("nobackup-kept"));
    // Writing the original back restores gwA for the later tests, this time with a backup.
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("--yes"), QStringLiteral("--backups"), backups,
                QStringLiteral("write"), original});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // With one port the backup lands directly in the folder, not in a per-port subfolder as with
    // two ports above.
    const QStringList kept = QDir(backups).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    // The message must hold ", backup " followed by the full path of that one file.
    QVERIFY2(r.out.contains(QLatin1String(", backup ") + QDir(backups).filePath(kept.first())),
             qPrintable(describe(r)));
  }

  // Three gateways at once, one silent: its failure in the summary and the
  // exit code, the other two done, each with its own file.
  void manyGatewaysOneSilent() {
    const QString out = file(QStringLiteral("many.xml"));
    // The ports are given in the order gwA, silent, gwB, and the results array must keep that
    // order.
    const Run r = runCli({QStringLiteral("--json"), QStringLiteral("--port"), a_, QStringLiteral("--port"), silent_,
                          QStringLiteral("--port"), b_, QStringLiteral("read"), QStringLiteral("--out"), out});
    // The one failing gateway makes the whole run exit 1, though the other two succeed.
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + r.out));
    // toBool(true) defaults to true, so a missing ok field fails here rather than passing as
    // false.
    QCOMPARE(doc[QLatin1String("ok")].toBool(true), false);
    const QJsonArray results = doc[QLatin1String("results")].toArray();
    QCOMPARE(results.size(), 3);
    const struct {
      QString port;
      bool ok;
    } expected[] = {{a_, true}, {silent_, false}, {b_, true}};
    for (int i = 0; i < 3; ++i) {
      const QJsonObject o = results[i].toObject();
      QCOMPARE(o[QLatin1String("port")].toString(), expected[i].port);
      QVERIFY2(o[QLatin1String("ok")].toBool() == expected[i].ok, qPrintable(o[QLatin1String("message")].toString()));
      const QString written = o[QLatin1String("file")].toString();
      // Each gateway gets its own file name, never the --out path itself.
      QVERIFY(written != out);
      // A file exists exactly for the gateways that succeeded.
      QCOMPARE(QFileInfo::exists(written), expected[i].ok);
      // Every result must have a positive duration, the failed one included.
      QVERIFY(o[QLatin1String("seconds")].toDouble() > 0);
    }
    // The silent gateway's message must mention a timeout.
    QVERIFY(results[1].toObject()[QLatin1String("message")].toString().contains(QLatin1String("timeout")));

    // The same as a table for a person: every port once, the silent one failed.
    const Run table = runCli({QStringLiteral("--port"), silent_, QStringLiteral("--port"), a_, QStringLiteral("info")});
    QVERIFY2(table.exitCode == 1, qPrintable(describe(table)));
    const QStringList lines = table.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three non-empty lines: one before the rows, then one per port in command-line order.
    QCOMPARE(lines.size(), 3);
    // The spaces around ok keep a word that merely contains those letters from matching.
    QVERIFY2(lines[1].startsWith(silent_) && lines[1].contains(QLatin1String("FAILED")), qPrintable(table.out));
    QVERIFY2(lines[2].startsWith(a_) && lines[2].contains(QLatin1String(" ok ")), qPrintable(table.out));
  }

  // Gateways whose ports end alike still get a file each: the label takes
  // in the part of the path that differs.
  void portsThatEndAlikeKeepTheirFiles() {
    // north/tty and south/tty are links to gwA and gwB that share the last name tty.
    for (const auto& [side, port] : {std::pair{"north", a_}, std::pair{"south", b_}}) {
      QVERIFY(QDir(dir_.path()).mkpath(QLatin1String(side)));
      QVERIFY(QFile::link(port, dir_.filePath(QStringLiteral("%1/tty").arg(QLatin1String(side)))));
    }
    const QString north = file(QStringLiteral("north/tty")), south = file(QStringLiteral("south/tty"));
    const QString out = file(QStringLiteral("alike.xml"));
    const Run r = runCli({QStringLiteral("--json"), QStringLiteral("--port"), north, QStringLiteral("--port"), south,
                          QStringLiteral("read"), QStringLiteral("--out"), out});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QJsonArray results = QJsonDocument::fromJson(r.out.toUtf8())[QLatin1String("results")].toArray();
    QCOMPARE(results.size(), 2);
    const QString northFile = results[0].toObject()[QLatin1String("file")].toString();
    const QString southFile = results[1].toObject()[QLatin1String("file")].toString();
    // The label joins the differing folder and the shared name with dashes, so alike.xml becomes
    // alike-north-tty.xml.
    QCOMPARE(northFile, file(QStringLiteral("alike-north-tty.xml")));
    QCOMPARE(southFile, file(QStringLiteral("alike-south-tty.xml")));
    // Both files must hold the profile's root element, so each is a saved read and not an empty
    // file.
    QVERIFY(readAll(northFile).contains("<MyRoot>") && readAll(southFile).contains("<MyRoot>"));
  }

  // A terminal number the gateway holds no record for is said to be so, and
  // no profile of erased memory is saved.
  void unconfiguredTerminalSavesNothing() {
    const QString out = file(QStringLiteral("terminal13.xml"));
    const Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("terminals"), QStringLiteral("--terminal"),
                          QStringLiteral("13"), QStringLiteral("--out"), out});
    // Exit 1, and nothing is written at the --out path.
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.out.contains(QLatin1String("terminal 13 is not configured on this gateway")), qPrintable(describe(r)));
    QVERIFY(!QFileInfo::exists(out));
    // A configured one is saved as before.
    const Run ok = runCli({QStringLiteral("--port"), a_, QStringLiteral("terminals"), QStringLiteral("--terminal"),
                           QStringLiteral("4"), QStringLiteral("--out"), out});
    QVERIFY2(ok.exitCode == 0, qPrintable(describe(ok)));
    // The simulator's terminal 4 carries this name, so the saved profile comes from the gateway's
    // record.
    QVERIFY(readAll(out).contains("<name0>Freezer A temp</name0>"));
  }

  // On a PC with a decimal comma the files still carry the point: a limit
  // of 35.5 in the terminal profile, temperatures in the CSV, whose full
  // rows keep their ten fields.
  void decimalCommaLocaleWritesThePoint() {
    // These entries are added only to the child's environment. A German locale writes decimals
    // with a comma.
    const QStringList german{QStringLiteral("LC_ALL=de_DE.UTF-8"), QStringLiteral("LANG=de_DE.UTF-8")};
    const QString profile = file(QStringLiteral("terminal22.xml"));
    Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("terminals"), QStringLiteral("--terminal"),
                    QStringLiteral("22"), QStringLiteral("--out"), profile},
                   german);
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QByteArray xml = readAll(profile);
    // The limits must appear with a point; a locale-formatted 35,5 would fail.
    QVERIFY2(xml.contains("<hlim0>35.5</hlim0>") && xml.contains("<llim0>12.5</llim0>"), xml.constData());

    const QString csv = file(QStringLiteral("history-de.csv"));
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("history"), QStringLiteral("--csv"), csv}, german);
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    int full = 0, withTenths = 0;
    for (const QByteArray& line : readAll(csv).split('\n')) {
      const QByteArray row = line.trimmed();
      // Rows with two commas or fewer are skipped. Every other row must have exactly ten commas,
      // so a decimal comma inside a value would add one and fail.
      if (row.count(',') <= 2) continue;  // never written, or an empty slot
      QVERIFY2(row.count(',') == 10, row.constData());
      const QList<QByteArray> fields = row.split(',');
      ++full;
      // Indexes 8 and 9 are the columns checked for a decimal point.
      if (fields[8].contains('.') || fields[9].contains('.')) ++withTenths;
    }
    QVERIFY(full > 0);
    QVERIFY2(withTenths > 0, "no temperature or humidity with tenths to prove the separator");
  }

  // Mistakes end at once with one line on stderr, nothing on stdout and no
  // gateway touched.
  void refusals_data() {
    QTest::addColumn<QStringList>("args");
    const QString f = QStringLiteral("x.xml");
    // The tokens @A and @profile are replaced in refusals() by the gwA link and the profile read
    // there.
    QTest::newRow("no port") << QStringList{QStringLiteral("read"), QStringLiteral("--out"), f};
    QTest::newRow("write without --yes or a terminal") << QStringList{
        QStringLiteral("--port"), QStringLiteral("@A"), QStringLiteral("write"), QStringLiteral("@profile")};
    QTest::newRow("no such profile") << QStringList{QStringLiteral("--port"), QStringLiteral("@A"),
                                                    QStringLiteral("verify"),
                                                    QStringLiteral("/nonexistent/profile.xml")};
    QTest::newRow("read without --out") << QStringList{QStringLiteral("--port"), QStringLiteral("@A"),
                                                       QStringLiteral("read")};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("--port"), QStringLiteral("@A"),
                                                    QStringLiteral("frobnicate")};
    QTest::newRow("unknown language") << QStringList{QStringLiteral("--lang"), QStringLiteral("fr"),
                                                     QStringLiteral("info")};
    // The five-character password 90681 is refused as longer than the device's.
    QTest::newRow("password longer than the device's")
        << QStringList{QStringLiteral("--port"), QStringLiteral("@A"), QStringLiteral("--password"),
                       QStringLiteral("90681"), QStringLiteral("password")};
    QTest::newRow("no backup, yet a backup folder") << QStringList{
        QStringLiteral("--port"),    QStringLiteral("@A"),   QStringLiteral("--yes"), QStringLiteral("--no-backup"),
        QStringLiteral("--backups"), QStringLiteral("/tmp"), QStringLiteral("write"), QStringLiteral("@profile")};
    // The missing --out must still be caught, even though --lang follows the command.
    QTest::newRow("--lang after the mistake")
        << QStringList{QStringLiteral("--port"), QStringLiteral("@A"), QStringLiteral("read"), QStringLiteral("--lang"),
                       QStringLiteral("zh")};
    QTest::newRow("--yes given a value") << QStringList{QStringLiteral("--port"), QStringLiteral("@A"),
                                                        QStringLiteral("--yes=no"), QStringLiteral("write"),
                                                        QStringLiteral("@profile")};
    // The gateway profile read in refusals() is not a site file, so report refuses it.
    QTest::newRow("report of a file that is no site") << QStringList{
        QStringLiteral("report"), QStringLiteral("@profile"), QStringLiteral("--out"), QStringLiteral("@profile.pdf")};
    QTest::newRow("report without --out") << QStringList{QStringLiteral("report"), QStringLiteral("@profile")};
    QTest::newRow("--json given a value") << QStringList{QStringLiteral("--port"), QStringLiteral("@A"),
                                                         QStringLiteral("--json=false"), QStringLiteral("info")};
  }
  // Each row must exit 2 with nothing on stdout and exactly one line on stderr. It must also leave
  // both the gateway and the profile file as they were before the run.
  void refusals() {
    QFETCH(QStringList, args);
    const QString profile = file(QStringLiteral("refusal.xml"));
    Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("read"), QStringLiteral("--out"), profile});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QByteArray before = readAll(profile);
    // replaceInStrings works inside each argument, so @profile.pdf becomes the profile path
    // followed by .pdf.
    args.replaceInStrings(QStringLiteral("@A"), a_);
    args.replaceInStrings(QStringLiteral("@profile"), profile);
    r = runCli(args);
    QVERIFY2(r.exitCode == 2, qPrintable(describe(r)));  // a usage error
    QVERIFY2(r.out.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(r.err.startsWith(QLatin1String("gx90cli: ")) && r.err.count(QLatin1Char('\n')) == 1,
             qPrintable(describe(r)));
    // With --json the same refusal is also the one document on stdout.
    const QString line = r.err.mid(9).trimmed();
    // --json is appended after the command and its arguments.
    const Run json = runCli(args + QStringList{QStringLiteral("--json")});
    QVERIFY2(json.exitCode == 2, qPrintable(describe(json)));
    // stderr must be identical with and without --json.
    QCOMPARE(json.err, r.err);
    const QJsonObject doc = jsonOf(json);
    QCOMPARE(doc.value(QLatin1String("ok")), QJsonValue(false));
    QCOMPARE(doc.value(QLatin1String("error")).toString(), line);
    QVERIFY(doc.value(QLatin1String("results")).isArray());
    // A refused command that had changed the gateway would make this verify fail.
    r = runCli({QStringLiteral("--port"), a_, QStringLiteral("verify"), profile});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // The profile must be byte-identical, so the refused command did not overwrite it.
    QCOMPARE(readAll(profile), before);
  }

  // --json answers for every outcome: the help, the port list, a run.
  void jsonForEveryOutcome_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Help and the port list need no gateway.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("ports") << QStringList{QStringLiteral("ports")} << 0;
    QTest::newRow("a gateway") << QStringList{QStringLiteral("--port"), QStringLiteral("@A"), QStringLiteral("info")}
                               << 0;
    QTest::newRow("a silent gateway") << QStringList{QStringLiteral("--port"), QStringLiteral("@C"),
                                                     QStringLiteral("info")}
                                      << 1;
  }
  void jsonForEveryOutcome() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    args.replaceInStrings(QStringLiteral("@A"), a_);
    args.replaceInStrings(QStringLiteral("@C"), silent_);
    const Run r = runCli(args + QStringList{QStringLiteral("--json")});
    QVERIFY2(r.exitCode == exitCode, qPrintable(describe(r)));
    const QJsonObject doc = jsonOf(r);
    // ok must be true exactly when the expected exit code is 0, and every document must carry a
    // non-empty command.
    QCOMPARE(doc.value(QLatin1String("ok")).toBool(), exitCode == 0);
    QVERIFY(!doc.value(QLatin1String("command")).toString().isEmpty());
  }

  // A port that does not exist is that gateway's failure, in the table with
  // the others, which are done.
  void missingPortAmongOthers() {
    // A path under /dev that no device provides.
    const QString missing = QStringLiteral("/dev/gx90-no-such-port");
    const QString out = file(QStringLiteral("missing.xml"));
    const Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("--port"), missing, QStringLiteral("--port"), b_,
                          QStringLiteral("read"), QStringLiteral("--out"), out});
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: one before the rows, then gwA, the missing port and gwB in command-line order.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[1].startsWith(a_) && lines[1].contains(QLatin1String(" ok ")), qPrintable(r.out));
    QVERIFY2(lines[2].startsWith(missing) && lines[2].contains(QLatin1String("FAILED")) &&
                 lines[2].contains(QLatin1String("There is no such port")),
             qPrintable(r.out));
    QVERIFY2(lines[3].startsWith(b_) && lines[3].contains(QLatin1String(" ok ")), qPrintable(r.out));
    // File names are --out's base plus the port link's name: missing.xml gives missing-gwA.xml and
    // missing-gwB.xml.
    QVERIFY(readAll(file(QStringLiteral("missing-gwA.xml"))).contains("<MyRoot>"));
    QVERIFY(readAll(file(QStringLiteral("missing-gwB.xml"))).contains("<MyRoot>"));

    // Alone, the same: a failed gateway, not a mistake on the command line.
    const Run alone = runCli({QStringLiteral("--json"), QStringLiteral("--port"), missing, QStringLiteral("info")});
    // Exit 1, a gateway failure, and not 2, which refusals() shows to be a usage error.
    QVERIFY2(alone.exitCode == 1, qPrintable(describe(alone)));
    const QJsonArray results = jsonOf(alone).value(QLatin1String("results")).toArray();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].toObject().value(QLatin1String("port")).toString(), missing);
    QCOMPARE(results[0].toObject().value(QLatin1String("ok")), QJsonValue(false));
  }

  // A port another program holds says so, and what to do.
  void portHeldByAnotherProgram() {
    const QString held = file(QStringLiteral("held-gwA"));
    // A fresh link to gwA that no other test uses.
    QVERIFY(QFile::link(a_, held));
    QSerialPort other;
    other.setPortName(held);
    // The test holds the port open while the command line program runs.
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    const Run r = runCli({QStringLiteral("--port"), held, QStringLiteral("info")});
    // Closed before the checks, so the second run finds the port free.
    other.close();
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.out.contains(QLatin1String("Another program is using the port")), qPrintable(describe(r)));
    const Run after = runCli({QStringLiteral("--port"), held, QStringLiteral("info")});
    QVERIFY2(after.exitCode == 0, qPrintable(describe(after)));
  }

  // --lang zh: the tool's own words, the engine's and the table's in Chinese.
  void chineseThroughout() {
    const QString profile = file(QStringLiteral("zh.xml"));
    Run r = runCli({QStringLiteral("--port"), b_, QStringLiteral("read"), QStringLiteral("--out"), profile});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QRegularExpression id(QStringLiteral("<1-2-DeviceId>(\\d+)</1-2-DeviceId>"));
    const QString xml = QString::fromUtf8(readAll(profile));
    // An empty capture fails the test before the file is changed.
    const QString oldId = id.match(xml).captured(1);
    QVERIFY(!oldId.isEmpty());
    {
      QFile f(profile);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // Truncate replaces the profile in place. The device ID is raised by 7, so verify has
      // exactly one difference.
      f.write(
          QString(xml).replace(id, QStringLiteral("<1-2-DeviceId>%1</1-2-DeviceId>").arg(oldId.toInt() + 7)).toUtf8());
    }
    // Latin words left once the ports, paths and field values are taken out.
    const auto english = [this, &profile](QString text) {
      for (const QString& known : {a_, b_, profile}) text.remove(known);
      text.remove(QRegularExpression(QStringLiteral("'[^']*'")));
      QStringList words;
      // Words with a small letter: acronyms such as ID stand in Chinese text too.
      for (const QRegularExpressionMatch& m :
           QRegularExpression(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]*")).globalMatch(text))
        if (m.capturedLength() > 1) words << m.captured();
      return words;
    };
    r = runCli({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("--port"), b_, QStringLiteral("verify"),
                profile});
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    // The difference count and the quoted old ID must both appear in the Chinese wording.
    QVERIFY2(r.out.contains(QStringLiteral("1 个字段不同")) && r.out.contains(QStringLiteral("网关 '%1'").arg(oldId)),
             qPrintable(describe(r)));
    // On failure, the message lists the stray words before the full output.
    QVERIFY2(english(r.out).isEmpty(), qPrintable(english(r.out).join(QLatin1Char(' ')) + QLatin1Char('\n') + r.out));
    QVERIFY2(english(r.err).isEmpty(), qPrintable(english(r.err).join(QLatin1Char(' ')) + QLatin1Char('\n') + r.err));

    // The run with password 1111 must fail with exit 1 and the Chinese message checked below.
    r = runCli({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("--password"), QStringLiteral("1111"),
                QStringLiteral("--port"), a_, QStringLiteral("password")});
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.out.contains(QStringLiteral("密码错误")), qPrintable(describe(r)));
    QVERIFY2(english(r.out).isEmpty(), qPrintable(english(r.out).join(QLatin1Char(' ')) + QLatin1Char('\n') + r.out));
  }

  // time alone reads the gateway's clock.
  void readsTheClock() {
    const Run r = runCli({QStringLiteral("--json"), QStringLiteral("--port"), a_, QStringLiteral("time")});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QJsonObject result = jsonOf(r).value(QLatin1String("results")).toArray().at(0).toObject();
    // The time field must parse as ISO 8601, and the message must begin with the same date in
    // yyyy-MM-dd form.
    const QDateTime at = QDateTime::fromString(result.value(QLatin1String("time")).toString(), Qt::ISODate);
    QVERIFY2(at.isValid(), qPrintable(r.out));
    QVERIFY2(result.value(QLatin1String("message"))
                 .toString()
                 .startsWith(QLatin1String("gateway clock ") + at.toString(QStringLiteral("yyyy-MM-dd"))),
             qPrintable(r.out));
  }

  // Away from a terminal a record read's counts are plain lines on stderr,
  // from none to all of its blocks.
  void recordReadCountsOnStderr() {
    const Run r = runCli({QStringLiteral("--port"), a_, QStringLiteral("alarms"), QStringLiteral("--csv"),
                          file(QStringLiteral("alarms.csv"))});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // No carriage return, so progress is not redrawn in place when stderr is not a terminal.
    QVERIFY(!r.err.contains(QLatin1Char('\r')));
    // MultilineOption lets ^ and $ match at each line. Each line must start with gwA's link path.
    const QRegularExpression count(QStringLiteral("^(.*): reading the alarms: (\\d+) of (\\d+) blocks$"),
                                   QRegularExpression::MultilineOption);
    QList<int> done;
    int total = -1;
    for (const QRegularExpressionMatch& m : count.globalMatch(r.err)) {
      QCOMPARE(m.captured(1), a_);
      done << m.captured(2).toInt();
      total = m.captured(3).toInt();
    }
    // There must be at least a first and a last count line: the first is 0, and the last equals
    // the total from the final match.
    QVERIFY2(done.size() >= 2 && total > 0, qPrintable(r.err));
    QCOMPARE(done.first(), 0);
    QCOMPARE(done.last(), total);
  }

  // Every gateway command records into the log, with the gateway's identity
  // and image; diff names what a write changed, restore takes a version
  // back, push sends each record once; a damaged log blocks nothing.
  void gatewayLog() {
    // --db names the log database that each gateway command records into.
    const QString db = file(QStringLiteral("log.sqlite"));
    const QString read = file(QStringLiteral("log-read.xml"));
    Run r = runCli({QStringLiteral("--db"), db, QStringLiteral("--port"), b_, QStringLiteral("read"),
                    QStringLiteral("--out"), read});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QRegularExpression id(QStringLiteral("<1-2-DeviceId>(\\d+)</1-2-DeviceId>"));
    const QString profile = QString::fromUtf8(readAll(read));
    // Adding 99 gives the write and the diff one field to show.
    const QString oldId = id.match(profile).captured(1), newId = QString::number(oldId.toInt() + 99);
    const QString changed = file(QStringLiteral("log-changed.xml"));
    {
      QFile f(changed);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QString(profile).replace(id, QStringLiteral("<1-2-DeviceId>%1</1-2-DeviceId>").arg(newId)).toUtf8());
    }
    r = runCli({QStringLiteral("--db"), db, QStringLiteral("--port"), b_, QStringLiteral("--yes"),
                QStringLiteral("--backups"), file(QStringLiteral("log-backups")), QStringLiteral("write"), changed});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

    r = runCli({QStringLiteral("--db"), db, QStringLiteral("log"), QStringLiteral("--json")});
    const QJsonArray gateways = jsonOf(r).value(QStringLiteral("gateways")).toArray();
    // Only gwB is in this log, and it is listed under the device ID just written.
    QCOMPARE(gateways.size(), 1);
    const QString imei = gateways[0][QStringLiteral("imei")].toString();
    // The 15-character imei selects gwB's records in the queries below.
    QVERIFY2(imei.size() == 15, qPrintable(describe(r)));
    QCOMPARE(gateways[0][QStringLiteral("deviceId")].toInt(), newId.toInt());
    r = runCli(
        {QStringLiteral("--db"), db, QStringLiteral("log"), QStringLiteral("--imei"), imei, QStringLiteral("--json")});
    // Keyed by operation, so a later record of the same operation replaces an earlier one; only
    // the distinct names are checked.
    QHash<QString, QString> ids;  // operation -> record id
    for (const QJsonValue& v : jsonOf(r).value(QStringLiteral("records")).toArray()) {
      QVERIFY(v[QStringLiteral("hasImage")].toBool());
      QCOMPARE(v[QStringLiteral("outcome")].toString(), QStringLiteral("success"));
      ids.insert(v[QStringLiteral("operation")].toString(), v[QStringLiteral("id")].toString());
    }
    // The read run adds one operation, and the write run adds backup, write and verify, for four
    // distinct names.
    QCOMPARE(QStringList(ids.keys()).size(), 4);
    for (const char* op : {"read", "backup", "write", "verify"}) QVERIFY2(ids.contains(QLatin1String(op)), op);

    // The first record is named by an 8-character prefix of its id, the second by its full id.
    r = runCli({QStringLiteral("--db"), db, QStringLiteral("diff"), ids[QStringLiteral("read")].left(8),
                ids[QStringLiteral("write")], QStringLiteral("--json")});
    const QJsonArray changes = jsonOf(r).value(QStringLiteral("changes")).toArray();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][QStringLiteral("caption")].toString(), QStringLiteral("Gateway Device ID"));
    QCOMPARE(changes[0][QStringLiteral("before")].toString(), oldId);
    QCOMPARE(changes[0][QStringLiteral("after")].toString(), newId);

    // Restore the version read first: the gateway holds the first file again.
    r = runCli({QStringLiteral("--db"), db, QStringLiteral("restore"), ids[QStringLiteral("read")],
                QStringLiteral("--port"), b_, QStringLiteral("--no-backup")});
    // Restore without --yes is a usage error: exit 2, naming --yes.
    QVERIFY2(r.exitCode == 2 && r.err.contains(QStringLiteral("--yes")), qPrintable(describe(r)));
    r = runCli({QStringLiteral("--db"), db, QStringLiteral("restore"), ids[QStringLiteral("read")],
                QStringLiteral("--port"), b_, QStringLiteral("--no-backup"), QStringLiteral("--yes")});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // The first read profile verifies again, so the gateway holds its original device ID.
    r = runCli({QStringLiteral("--port"), b_, QStringLiteral("--db"), db, QStringLiteral("verify"), read});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    r = runCli(
        {QStringLiteral("--db"), db, QStringLiteral("log"), QStringLiteral("--imei"), imei, QStringLiteral("--json")});
    QStringList operations;
    for (const QJsonValue& v : jsonOf(r).value(QStringLiteral("records")).toArray())
      operations << v[QStringLiteral("operation")].toString();
    QVERIFY2(operations.contains(QStringLiteral("restore")), qPrintable(operations.join(QLatin1Char(' '))));
    // kept counts every record now in the log, the restore included.
    const int kept = int(operations.size());

    const QString server = file(QStringLiteral("team.sqlite"));
    // The first push sends all kept records. The second sends none, because the server already
    // holds them.
    for (int expected : {kept, 0}) {
      r = runCli({QStringLiteral("--db"), db, QStringLiteral("push"), QStringLiteral("--server"), server,
                  QStringLiteral("--json")});
      QCOMPARE(jsonOf(r).value(QStringLiteral("sent")).toInt(), expected);
    }

    // A damaged log: the read goes on, says where its record went, and loses nothing.
    const QString damaged = file(QStringLiteral("damaged.sqlite"));
    {
      QFile f(damaged);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Writes 1700 bytes of plain text, 100 copies of a 17-byte line, which no database driver
      // can open.
      f.write(QByteArray("no database here\n").repeated(100));
    }
    r = runCli({QStringLiteral("--db"), damaged, QStringLiteral("--port"), b_, QStringLiteral("read"),
                QStringLiteral("--out"), file(QStringLiteral("log-damaged.xml")), QStringLiteral("--json")});
    // The read still exits 0, and the first result's logWarning says where its record went.
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    QVERIFY2(jsonOf(r)[QStringLiteral("results")][0][QStringLiteral("logWarning")].toString().contains(
                 QStringLiteral("recorded locally")),
             qPrintable(describe(r)));
    // The next run on a sound log takes the spooled record in.
    r = runCli(
        {QStringLiteral("--db"), db, QStringLiteral("log"), QStringLiteral("--imei"), imei, QStringLiteral("--json")});
    // kept + 1: the record kept locally during the damaged-log run is taken in when the sound log
    // is next opened.
    QCOMPARE(jsonOf(r).value(QStringLiteral("records")).toArray().size(), kept + 1);
  }

  // Another program holds the log file while a read runs: the read goes on, says its record was kept on this
  // computer, and the next run that opens the log, the file free again, takes it in once.
  void lockedLog() {
    const QString db = file(QStringLiteral("locked.sqlite"));
    Run r = runCli({QStringLiteral("--db"), db, QStringLiteral("--port"), b_, QStringLiteral("read"),
                    QStringLiteral("--out"), file(QStringLiteral("locked-1.xml"))});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QString holder = QStringLiteral("holder");
    {
      // The handles live only inside the block, so removeDatabase below can drop the connection.
      // The connection and its transaction stay open until then.
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
      other.setDatabaseName(db);
      QVERIFY(other.open());
      QSqlQuery q(other);
      // BEGIN EXCLUSIVE takes SQLite's exclusive lock on the file, so the next command's write to
      // the log cannot go through.
      QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(q.lastError().text()));
    }
    const QString profile = file(QStringLiteral("locked-2.xml"));
    r = runCli({QStringLiteral("--db"), db, QStringLiteral("--port"), b_, QStringLiteral("read"),
                QStringLiteral("--out"), profile, QStringLiteral("--json")});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // The profile is still written while the log is locked.
    QVERIFY(QFileInfo(profile).size() > 0);
    const QString warning = jsonOf(r)[QStringLiteral("results")][0][QStringLiteral("logWarning")].toString();
    QVERIFY2(warning.contains(QStringLiteral("recorded locally")), qPrintable(describe(r)));
    // Dropping the connection ends the transaction and frees the file for the runs below.
    QSqlDatabase::removeDatabase(holder);
    for (int run = 0; run < 2; ++run) {  // taken in by the first, not again by the second
      r = runCli({QStringLiteral("--db"), db, QStringLiteral("log"), QStringLiteral("--json")});
      const QJsonArray gateways = jsonOf(r).value(QStringLiteral("gateways")).toArray();
      QCOMPARE(gateways.size(), 1);
      // Both runs see 2 records, the first read's and the one kept locally, so the second run did
      // not add it again.
      QCOMPARE(gateways[0][QStringLiteral("records")].toInt(), 2);
    }
  }

  // With a team server named, every gateway command ends by pushing what the log holds and the server lacks;
  // one that cannot take the records is said once, the command's result stands, and the next run sends them.
  void pushesAtTheEndOfEveryRun() {
    const QString db = file(QStringLiteral("station.sqlite"));
    const QString team = file(QStringLiteral("team-server.sqlite"));
    // Each read goes to gwB with the station log, the given server and JSON output.
    const auto readWith = [&](const QString& server, const QString& out) {
      return runCli({QStringLiteral("--db"), db, QStringLiteral("--server"), server, QStringLiteral("--port"), b_,
                     QStringLiteral("read"), QStringLiteral("--out"), file(out), QStringLiteral("--json")});
    };
    // Counts the team server's records by running the log command with that file as its database.
    const auto onTeam = [&] {
      const Run log = runCli({QStringLiteral("--db"), team, QStringLiteral("log"), QStringLiteral("--json")});
      int records = 0;
      for (const QJsonValue& g : jsonOf(log).value(QStringLiteral("gateways")).toArray())
        records += g[QStringLiteral("records")].toInt();
      return records;
    };
    Run r = readWith(team, QStringLiteral("team-1.xml"));
    // When the push works, stderr says nothing about the team server.
    QVERIFY2(r.exitCode == 0 && !r.err.contains(QStringLiteral("team server")), qPrintable(describe(r)));
    QJsonObject pushed = jsonOf(r).value(QStringLiteral("push")).toObject();
    QVERIFY2(pushed.value(QStringLiteral("ok")).toBool(), qPrintable(describe(r)));
    // The first run pushes its own single record.
    QCOMPARE(pushed.value(QStringLiteral("sent")).toInt(), 1);
    QCOMPARE(onTeam(), 1);

    const QString broken = file(QStringLiteral("team-broken.sqlite"));
    {
      QFile f(broken);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The broken server file gets the same 1700 bytes of non-database text.
      f.write(QByteArray("no database here\n").repeated(100));
    }
    r = readWith(broken, QStringLiteral("team-2.xml"));
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // The read's own result stays ok, although its push fails.
    QVERIFY(jsonOf(r)[QStringLiteral("results")][0][QStringLiteral("ok")].toBool());
    pushed = jsonOf(r).value(QStringLiteral("push")).toObject();
    QVERIFY(!pushed.value(QStringLiteral("ok")).toBool());
    // The push failure is said exactly once on stderr and is also carried in push.error.
    QCOMPARE(r.err.count(QStringLiteral("stay on this computer")), 1);
    QVERIFY2(pushed.value(QStringLiteral("error")).toString().contains(QStringLiteral("stay on this computer")),
             qPrintable(describe(r)));

    // The next run to the sound server takes what waited along: the record the broken one could not take, this
    // run's, and nothing twice.
    r = readWith(team, QStringLiteral("team-3.xml"));
    QVERIFY2(r.exitCode == 0 && !r.err.contains(QStringLiteral("team server")), qPrintable(describe(r)));
    // 2 sent: the record the broken server could not take plus this run's, which brings the team
    // server to 3.
    QCOMPARE(jsonOf(r).value(QStringLiteral("push")).toObject().value(QStringLiteral("sent")).toInt(), 2);
    QCOMPARE(onTeam(), 3);
    // A run without a team server pushes nothing and says nothing of it.
    r = runCli({QStringLiteral("--db"), db, QStringLiteral("--port"), b_, QStringLiteral("read"),
                QStringLiteral("--out"), file(QStringLiteral("team-4.xml")), QStringLiteral("--json")});
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // Without --server the JSON has no push key at all, and the team count stays at 3.
    QVERIFY(!jsonOf(r).contains(QStringLiteral("push")));
    QCOMPARE(onTeam(), 3);
  }
};

// Only a QCoreApplication is made; the serial port and the SQL driver need no window.
QTEST_GUILESS_MAIN(TstGx90Cli)
#include "tst_gx90cli.moc"
