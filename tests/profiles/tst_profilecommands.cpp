// The save and load commands: dialogs, folders, files on disk and the
// messages the user sees.
#include <sys/resource.h>
#include <unistd.h>

#include <QtTest>
#include <csignal>

#include "base/captionset.h"
#include "base/codepage.h"
#include "params/homepage.h"
#include "profiles/profilecommands.h"
#include "profiles/xmldoc.h"
#include "support/filedialogs.h"
#include "support/memoryfields.h"

using gx::txmlc;
using gx::profiles::ProfileFolders;
using gx::test::FileDialogs;
using gx::test::MemoryFields;
using gx::test::readAll;
using gx::test::writeFile;

namespace {

// Joins the PROFILE_FIXTURES folder, defined at build time, with a fixture file name.
QString fixture(const char* name) { return QStringLiteral(PROFILE_FIXTURES "/") + QLatin1String(name); }

// Each test builds one Rig on a fresh temporary folder. Commands read and write its in-memory
// fields, talk to the scripted dialogs, and take their texts from the caption set. make() returns
// a new txmlc on each call, wired to these same members, so two commands run on one rig add to the
// same recorded dialog lists.
struct Rig {
  explicit Rig(const QString& base, gx::Lang lang = gx::Lang::English)
      : folders{base + QStringLiteral("/program/config"), base + QStringLiteral("/user/config")} {
    captions.setLang(lang);
  }
  txmlc make() {
    // The clock is fixed at 2024-05-07 09:03:05 so that proposed file names can be predicted, for
    // example configfile20240507090305.xml.
    return txmlc(
        fields, dialogs, captions, [] { return QDateTime(QDate(2024, 5, 7), QTime(9, 3, 5)); },
        [this](gx::FieldAccess& f) {
          // Counting resets lets tests prove two things: a refused load never reached the reset
          // (0), and an accepted one ran it once (1). The real reset is then called, so fields are
          // cleared as the program would clear them.
          ++resets;
          gx::ResetParameterFields(f);
        },
        folders);
  }
  MemoryFields fields;
  FileDialogs dialogs;
  gx::Captions captions;
  ProfileFolders folders;
  int resets = 0;
};

}  // namespace

class TstProfileCommands : public QObject {
  Q_OBJECT
 private slots:
  void saveProposesNameInConfigFolder();
  void saveCancelledWritesNothing();
  void saveFallsBackToUserFolder();
  void loadStartsInFolder_data();
  void loadStartsInFolder();
  void failedSaveKeepsOldFile_data();
  void failedSaveKeepsOldFile();
  void failedSaveInReadOnlyFolder();
  void loadRefusesUnusableFile_data();
  void loadRefusesUnusableFile();
  void loadStopsAtUnreadableKey_data();
  void loadStopsAtUnreadableKey();
  void loadCompletes();
  void loadCancelledChangesNothing();
  void messagesInChinese();
};

// Saving with a typed device id should propose a timestamped name in the program config folder,
// create that folder, and write the field into the file.
void TstProfileCommands::saveProposesNameInConfigFolder() {
  QTemporaryDir tmp;
  Rig r(tmp.path());
  r.fields.setText(QStringLiteral("RzEdit4"), QStringLiteral("网关7"));
  const QString target = tmp.path() + QStringLiteral("/chosen");  // used as chosen: no extension added
  // The scripted dialog returns this path as the user's choice. Tests that leave it unset get a
  // cancelled dialog.
  r.dialogs.answer = target;
  r.make().SaveGatewayProfile();

  QCOMPARE(r.dialogs.asked.size(), 1);
  const auto& a = r.dialogs.asked.front();
  // The proposed path is the folder plus "configfile" and the clock as yyyyMMddhhmmss: 2024, 05,
  // 07, 09, 03, 05 gives 20240507090305.
  QCOMPARE(a.folder, r.folders.program + QStringLiteral("/configfile20240507090305.xml"));
  // The program config folder and its parent "program" did not exist before the save.
  QVERIFY(QFileInfo(r.folders.program).isDir());  // created with its parents
  QCOMPARE(a.title, QStringLiteral("Export Gateway Profile - ") + QDir::toNativeSeparators(r.folders.program));
  QCOMPARE(a.filter, QStringLiteral("XML (*.xml);;ALL (*.*)"));
  // Shown messages carry a kind prefix, "box:" or "error:". The padded text is compared exactly,
  // spaces included.
  QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:       save complete       ")});

  const QByteArray bytes = readAll(target);
  // The file must start with the UTF-8 declaration, use CRLF line ends, and indent four spaces per
  // level.
  QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MyRoot>\r\n    <systeminf>\r\n"));
  const auto doc = gx::xml::parse(bytes);
  QVERIFY(doc);
  // The stored text must equal gx::codepage::fromUnicode of the typed field, so the Chinese text
  // goes through the codepage rather than being written as typed.
  QCOMPARE(doc->root.firstChild()->child("1-2-DeviceId")->text, gx::codepage::fromUnicode(QStringLiteral("网关7")));
}

// With no answer the dialog counts as cancelled. It must still have been asked once, and nothing
// may be shown or written.
void TstProfileCommands::saveCancelledWritesNothing() {
  QTemporaryDir tmp;
  Rig r(tmp.path());
  r.make().SaveGatewayProfile();
  QCOMPARE(r.dialogs.asked.size(), 1);
  QVERIFY(r.dialogs.shown.isEmpty());
  // entryList of a folder that does not exist is empty, so this holds whether or not the save made
  // the folder.
  QVERIFY(QDir(r.folders.program).entryList(QDir::Files).isEmpty());
}

void TstProfileCommands::saveFallsBackToUserFolder() {
  // A program folder that cannot hold a config folder: here a plain file
  // stands where its parent should be, which even the superuser cannot pass.
  QTemporaryDir tmp;
  Rig r(tmp.path());
  // A plain file at "program" makes program/config impossible to create, which forces the
  // fallback.
  writeFile(tmp.path() + QStringLiteral("/program"), "not a folder");
  // The test never creates the user folder, yet the file is expected there after the save.
  r.dialogs.answer = r.folders.user + QStringLiteral("/mine.xml");
  r.make().SaveGatewayProfile();
  const auto& a = r.dialogs.asked.front();
  QVERIFY2(a.title.endsWith(QDir::toNativeSeparators(r.folders.user)), qPrintable(a.title));
  // Only the folder of the proposed name is checked here; the timestamp format is covered in
  // saveProposesNameInConfigFolder.
  QVERIFY(a.folder.startsWith(r.folders.user + QLatin1Char('/')));
  QVERIFY(QFileInfo::exists(r.folders.user + QStringLiteral("/mine.xml")));
  QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:       save complete       ")});
}

// The load dialog prefers the program folder when it exists and uses the user folder only when it
// alone exists. When neither exists, it proposes the program folder path without creating it.
void TstProfileCommands::loadStartsInFolder_data() {
  QTest::addColumn<bool>("programExists");
  QTest::addColumn<bool>("userExists");
  QTest::addColumn<QString>("expected");
  QTest::newRow("program folder") << true << true << "program";
  QTest::newRow("only the user folder") << false << true << "user";
  QTest::newRow("neither: the program's, not created") << false << false << "program";
}

void TstProfileCommands::loadStartsInFolder() {
  QFETCH(bool, programExists);
  QFETCH(bool, userExists);
  QFETCH(QString, expected);
  QTemporaryDir tmp;
  Rig r(tmp.path());
  if (programExists) QDir().mkpath(r.folders.program);
  if (userExists) QDir().mkpath(r.folders.user);
  r.make().LoadGatewayProfile();
  // Maps the "expected" column to the folder path it names.
  const QString folder = expected == QLatin1String("program") ? r.folders.program : r.folders.user;
  QCOMPARE(r.dialogs.asked.front().folder, folder);
  QCOMPARE(r.dialogs.asked.front().title, QStringLiteral("Load Gateway Profile - ") + QDir::toNativeSeparators(folder));
  // Loading must not create the program folder. With programExists false, the folder must still be
  // absent afterwards.
  QCOMPARE(QFileInfo(r.folders.program).isDir(), programExists);
}

void TstProfileCommands::failedSaveKeepsOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("disk refuses the bytes") << "size limit";
  QTest::newRow("target is a folder") << "folder";
}

// Both ways of failing must report the quoted target and leave whatever already stood at that path
// untouched.
void TstProfileCommands::failedSaveKeepsOldFile() {
  QFETCH(QString, how);
  QTemporaryDir tmp;
  Rig r(tmp.path());
  // 200 characters of text push the document past the 256-byte file size limit set below, so the
  // write really hits the limit.
  r.fields.setText(QStringLiteral("RzEdit8"), QString(200, QLatin1Char('x')));
  QDir().mkpath(r.folders.program);
  const QString target = r.folders.program + QStringLiteral("/old.xml");
  const QByteArray old = "<?xml version=\"1.0\"?>\r\n<MyRoot><systeminf/></MyRoot>\r\n";
  // In the "folder" row the target is a folder with a child, so no file can take its place.
  if (how == QLatin1String("folder"))
    QDir().mkpath(target + QStringLiteral("/inside"));
  else
    writeFile(target, old);
  r.dialogs.answer = target;

  // A file size limit makes every write beyond it fail, as a full disk would.
  rlimit before{};
  // The current limit is saved so it can be restored right after the save.
  getrlimit(RLIMIT_FSIZE, &before);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it makes the write
  // fail with an error instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  if (how == QLatin1String("size limit")) {
    rlimit small = before;
    // Only the soft limit is lowered, so setting it back to the saved value is allowed.
    small.rlim_cur = 256;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
  }
  r.make().SaveGatewayProfile();
  // Limit and handler are restored before any check. A failing check returns early and would
  // otherwise leave the limit on for later tests.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  QCOMPARE(r.dialogs.shown.size(), 1);
  const QString msg = r.dialogs.shown.front();
  QVERIFY2(
      msg.startsWith(QStringLiteral("error:The profile could not be saved to \"") + QDir::toNativeSeparators(target)),
      qPrintable(msg));
  QVERIFY(msg.contains(QStringLiteral("An existing file of that name is unchanged.")));
  if (how == QLatin1String("folder")) {
    QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    // In the "folder" row no file may be left in the program folder, not even a partly written
    // one.
    QCOMPARE(QDir(r.folders.program).entryList(QDir::Files), QStringList());
  } else {
    QCOMPARE(readAll(target), old);
    // Hidden files are listed too, so a leftover hidden temporary file beside old.xml would also
    // fail the check.
    QCOMPARE(QDir(r.folders.program).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xml")});
  }
}

void TstProfileCommands::failedSaveInReadOnlyFolder() {
  // The superuser ignores the folder's write bit, so the save would succeed and the test would
  // prove nothing.
  if (geteuid() == 0) QSKIP("the superuser writes into read-only folders");
  QTemporaryDir tmp;
  Rig r(tmp.path());
  QDir().mkpath(r.folders.program);
  const QString target = tmp.path() + QStringLiteral("/locked/old.xml");
  QDir().mkpath(tmp.path() + QStringLiteral("/locked"));
  writeFile(target, "OLD");
  // With only read and search permission, no file can be created in the folder or renamed into it.
  // The old file stays readable.
  QFile::setPermissions(tmp.path() + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner);
  r.dialogs.answer = target;
  r.make().SaveGatewayProfile();
  // Write permission is given back before the checks, so a failing check still leaves a tree that
  // QTemporaryDir can remove.
  QFile::setPermissions(tmp.path() + QStringLiteral("/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(readAll(target), QByteArray("OLD"));
  QCOMPARE(r.dialogs.shown.size(), 1);
  QVERIFY(r.dialogs.shown.front().startsWith(QStringLiteral("error:The profile could not be saved")));
}

void TstProfileCommands::loadRefusesUnusableFile_data() {
  QTest::addColumn<QString>("file");     // a fixture, or a file this test makes
  QTest::addColumn<QString>("message");  // after the quoted file name
  // Each message is compared as a prefix after the quoted path, so text after it is not checked.
  QTest::newRow("end tag differs")
      << "broken_mismatch.xml"
      << "cannot be loaded: line 5, in <1-2-DeviceId>: the end tag </1-2-deviceid> does not "
         "match <1-2-DeviceId> opened on line 5. Nothing was changed.";
  QTest::newRow("bare ampersand") << "broken_entity.xml"
                                  << "cannot be loaded: line 6, in <1-8-DeviceName>: a bare '&'";
  QTest::newRow("cut short") << "broken_cut.xml"
                             << "cannot be loaded: line 7, in <1-8-DeviceName>: the file ends inside";
  QTest::newRow("no settings element")
      << "no_settings.xml"
      << "cannot be loaded: line 2: the root element <MyRoot> holds no settings element.";
  // Rows starting with "made:" name files that the test writes into the temporary folder.
  QTest::newRow("binary") << "made:binary.xml"
                          << "cannot be loaded: line 88, in <1-8-DeviceName>: binary data (byte 0x00)";
  // The test writes a file one byte larger than gx::xml::kMaxDocumentBytes.
  QTest::newRow("oversized") << "made:big.xml"
                             << "cannot be loaded: it is 1048577 bytes long, more than a profile can be";
  QTest::newRow("empty") << "made:empty.xml"
                         << "cannot be loaded: line 1: the file is empty.";
  // gone.xml is never written, so opening it fails.
  QTest::newRow("missing") << "made:gone.xml"
                           << "cannot be loaded: it cannot be opened";
  // Files of another kind are refused before the pages are reset.
  QTest::newRow("terminal profile") << "terminal_profile.xml"
                                    << "cannot be loaded: it is a terminal profile (settings element "
                                       "<Registermode_>), not a gateway profile; load it with \"Load KX-TH setting\". "
                                       "Nothing was changed.";
  QTest::newRow("no gateway key") << "made:other.xml"
                                  << "cannot be loaded: it is not a gateway profile: its settings element <options> "
                                     "holds none of the gateway profile's keys. Nothing was changed.";
  QTest::newRow("empty other element") << "made:bare.xml"
                                       << "cannot be loaded: it is not a gateway profile: its settings element "
                                          "<options> holds none of the gateway profile's keys.";
}

// Every unusable file must produce exactly one error and leave the fields unreset and unchanged.
void TstProfileCommands::loadRefusesUnusableFile() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  QTemporaryDir tmp;
  // The fixture path is computed for every row and then replaced for the "made:" rows.
  QString path = fixture(file.toLatin1().constData());
  if (file.startsWith(QLatin1String("made:"))) {
    // mid(5) strips the five characters of "made:".
    path = tmp.path() + QLatin1Char('/') + file.mid(5);
    if (file.endsWith(QLatin1String("binary.xml"))) {
      QByteArray b = readAll(fixture("golden_gateway.xml"));
      // The explicit length of 24 keeps the embedded NUL, where a plain literal would stop. 16 tag
      // characters, plus 4 for two CRLFs, plus 1 NUL, plus 3 for "one" makes 24. The CRLFs place
      // the NUL two lines below the opening tag.
      b.replace("<1-8-DeviceName>one", QByteArray("<1-8-DeviceName>\r\n\r\n\0one", 24));
      writeFile(path, b);
      // Confirms the fixture holds the element the replacement aimed at.
      QVERIFY(b.indexOf("1-8-DeviceName") > 0);
    } else if (file.endsWith(QLatin1String("big.xml"))) {
      const QByteArray head = "<MyRoot><systeminf>", tail = "</systeminf></MyRoot>\r\n";
      // Head, spaces and tail add up to exactly kMaxDocumentBytes + 1. The document is otherwise
      // well formed, so only its size can refuse it.
      writeFile(path, head + QByteArray(gx::xml::kMaxDocumentBytes + 1 - head.size() - tail.size(), ' ') + tail);
      QCOMPARE(QFileInfo(path).size(), gx::xml::kMaxDocumentBytes + 1);
    } else if (file.endsWith(QLatin1String("empty.xml"))) {
      writeFile(path, {});
    } else if (file.endsWith(QLatin1String("other.xml"))) {
      // A well-formed file whose settings element holds none of the gateway keys.
      writeFile(path,
                "<?xml version=\"1.0\"?>\r\n<MyRoot>\r\n<options>\r\n<DeviceId>7</DeviceId>\r\n"
                "<password>1234</password>\r\n</options>\r\n</MyRoot>\r\n");
    } else if (file.endsWith(QLatin1String("bare.xml"))) {
      writeFile(path, "<MyRoot><options/></MyRoot>\r\n");
    }
  }
  Rig r(tmp.path());
  // These preset values would be changed by either a reset or a load, so they show that neither
  // happened.
  r.fields.setText(QStringLiteral("RzEdit4"), QStringLiteral("unchanged"));
  r.fields.setText(QStringLiteral("RzEdit2"), QStringLiteral("9999"));
  r.fields.setIndex(QStringLiteral("cbb1"), 2);
  r.dialogs.answer = path;
  r.make().LoadGatewayProfile();

  QCOMPARE(r.dialogs.shown.size(), 1);
  const QString want =
      QStringLiteral("error:The profile \"") + QDir::toNativeSeparators(path) + QStringLiteral("\" ") + message;
  QVERIFY2(r.dialogs.shown.front().startsWith(want), qPrintable(r.dialogs.shown.front() + QStringLiteral("\n") + want));
  // A reset count of zero shows the refusal came before any field was touched.
  QCOMPARE(r.resets, 0);
  QCOMPARE(r.fields.text("RzEdit4"), QStringLiteral("unchanged"));
  QCOMPARE(r.fields.text("RzEdit2"), QStringLiteral("9999"));
  QCOMPARE(r.fields.index("cbb1"), 2);
}

// These files are accepted, but applying them stops at a key that cannot be read. The message
// names the line and the key.
void TstProfileCommands::loadStopsAtUnreadableKey_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty settings")
      << "empty_settings.xml"
      << "was loaded only in part: line 3, key \"1011-TempType\": the key is missing. The fields "
         "before this key hold the file's values; this key and the keys after it were not loaded.";
  QTest::newRow("hour 24") << "bad_hour.xml"
                           << "was loaded only in part: line 6, key \"1_time_hour\": out of range 0 to 23 (\"24\").";
}

void TstProfileCommands::loadStopsAtUnreadableKey() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  QTemporaryDir tmp;
  Rig r(tmp.path());
  // Values that the reset clears. Finding them empty afterwards shows the reset ran before
  // applying stopped.
  r.fields.setText(QStringLiteral("RzEdit2"), QStringLiteral("9999"));
  r.fields.setChecked(QStringLiteral("rzchckbx3"), true);
  r.fields.setText(QStringLiteral("RzEdit16"), QStringLiteral("cmnet"));
  r.dialogs.answer = fixture(file.toLatin1().constData());
  r.make().LoadGatewayProfile();

  // Exactly one reset: the file passed identification, then applying it began.
  QCOMPARE(r.resets, 1);
  QCOMPARE(r.dialogs.shown.size(), 1);
  const QString want = QStringLiteral("error:The profile \"") + QDir::toNativeSeparators(r.dialogs.answer) +
                       QStringLiteral("\" ") + message;
  QVERIFY2(r.dialogs.shown.front().startsWith(want), qPrintable(r.dialogs.shown.front()));
  // The reset ran, and the keys before the stop were applied.
  QCOMPARE(r.fields.text("RzEdit2"), QString());
  QVERIFY(!r.fields.checked("rzchckbx3"));
  QCOMPARE(r.fields.text("RzEdit16"), QString());
}

// The golden gateway file loads in full and then reports the first value the gateway cannot keep.
void TstProfileCommands::loadCompletes() {
  QTemporaryDir tmp;
  Rig r(tmp.path());
  r.fields.setText(QStringLiteral("RzEdit2"), QStringLiteral("9999"));
  r.fields.setChecked(QStringLiteral("rzchckbx112"), true);
  r.dialogs.answer = fixture("golden_gateway.xml");
  r.make().LoadGatewayProfile();
  // The hand-written file holds names where numbers go: every value is
  // loaded, and the first the gateway could not keep is named.
  QCOMPARE(r.dialogs.shown,
           QStringList{QStringLiteral("error:The profile \"") + QDir::toNativeSeparators(r.dialogs.answer) +
                       QStringLiteral("\" was loaded, but a number in it cannot be kept by the gateway: RzEdit64 (part "
                                      "1): \"RzEdit64\" is not a number; allowed 0 to 255. Correct it before saving "
                                      "the gateway settings.")});
  QCOMPARE(r.resets, 1);
  // Chinese text read from the file comes back through the codepage unchanged.
  QCOMPARE(r.fields.text("RzEdit4"), QStringLiteral("网关 01"));
  // The file holds the field's own name as its value, and it is loaded as it stands.
  QCOMPARE(r.fields.text("RzEdit24"), QStringLiteral("RzEdit24"));
  QVERIFY(r.fields.checked("CheckBox3"));
  // No key restores the new password or the select-all boxes.
  QCOMPARE(r.fields.text("RzEdit2"), QString());
  QVERIFY(!r.fields.checked("rzchckbx112"));
}

// A cancelled load leaves the reset unrun, shows nothing, and keeps the field.
void TstProfileCommands::loadCancelledChangesNothing() {
  QTemporaryDir tmp;
  Rig r(tmp.path());
  r.fields.setText(QStringLiteral("RzEdit4"), QStringLiteral("kept"));
  r.make().LoadGatewayProfile();
  QCOMPARE(r.resets, 0);
  QVERIFY(r.dialogs.shown.isEmpty());
  QCOMPARE(r.fields.text("RzEdit4"), QStringLiteral("kept"));
}

// A load and then a save run on one rig. The asked and shown lists grow across both, so the save
// is checked with back().
void TstProfileCommands::messagesInChinese() {
  QTemporaryDir tmp;
  Rig r(tmp.path(), gx::Lang::Chinese);
  r.dialogs.answer = fixture("broken_mismatch.xml");
  r.make().LoadGatewayProfile();
  // The first dialog asked is the load's.
  QVERIFY(r.dialogs.asked.front().title.startsWith(QStringLiteral("载入配置文件 - ")));
  QVERIFY2(r.dialogs.shown.front().startsWith(QStringLiteral("error:配置文件 \"") +
                                              QDir::toNativeSeparators(r.dialogs.answer) +
                                              QStringLiteral("\" 无法载入: 第 5 行, <1-2-DeviceId>:")),
           qPrintable(r.dialogs.shown.front()));

  r.dialogs.answer = tmp.path() + QStringLiteral("/saved.xml");
  r.make().SaveGatewayProfile();
  QVERIFY(r.dialogs.asked.back().title.startsWith(QStringLiteral("导出配置文件 - ")));
  // Even with Chinese captions, the save-complete box text is the same as in English.
  QCOMPARE(r.dialogs.shown.back(), QStringLiteral("box:       save complete       "));
}

QTEST_GUILESS_MAIN(TstProfileCommands)
#include "tst_profilecommands.moc"
