// The safe write's pieces without a device: the diff of two images (also
// the read-back comparison), the captions it names fields by, the backup's
// name and profile, and the remembered steps.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "base/userprefs.h"
#include "params/image.h"
#include "params/safewrite.h"
#include "profiles/backupprofile.h"
#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"
#include "sim/gateway.h"
#include "support/memoryfields.h"
#include "tables/fieldlabels.h"

using namespace gx;
using params::FieldChange;
using params::ImageBytes;

namespace {

// Labels that say which control they were asked about, so the diff's own
// choice of control shows in the result.
class NamingLabels final : public params::FieldLabels {
 public:
  // Returns "cap:" plus the control, and page returns "page:" plus the control, so the expected
  // rows can tell which control the diff chose.
  QString caption(const QString& c, Lang) const override { return QStringLiteral("cap:") + c; }
  QString page(const QString& c, Lang) const override { return QStringLiteral("page:") + c; }
  // Every control gets the same three items, so an index of 3 or more has no item text.
  QStringList items(const QString&, Lang) const override { return {"i0", "i1", "i2"}; }
};

// One byte change: offset and new value.
struct Poke {
  int offset;
  uint8_t value;
};

// Returns a copy of base with the given bytes set; a later poke to the same offset wins.
ImageBytes poked(const ImageBytes& base, std::initializer_list<Poke> pokes) {
  ImageBytes out = base;
  for (const Poke& p : pokes) out[size_t(p.offset)] = p.value;
  return out;
}

// Formats n bytes from offset from as uppercase two-digit hex separated by spaces, for example 0A
// FF.
QString hexRange(const ImageBytes& b, int from, int n) {
  QStringList parts;
  for (int i = from; i < from + n; ++i)
    parts << QStringLiteral("%1").arg(b[size_t(i)], 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(QLatin1Char(' '));
}

// Builds the expected change with the page NamingLabels would give. The caption is passed
// separately so that rows can expect prefixed captions such as "Timer 2 cap:…".
FieldChange change(const char* control, const QString& caption, const QString& before, const QString& after, int offset,
                   int size) {
  const QString c = QString::fromLatin1(control);
  return {c, QStringLiteral("page:") + c, caption, before, after, offset, size};
}

// A gateway's image as a read would take it: the simulator's settings with a
// few of every kind set.
ImageBytes gatewayImage() {
  // Writes go into the simulator at the given offsets and the whole image is then read back, as a
  // device read would take it.
  sim::Gateway g;
  g.write(4, QByteArray::fromHex("3930"));                        // device ID 12345
  g.write(34, QByteArray("north pump").leftJustified(60, '\0'));  // description, zeros to its end
  g.write(314, QByteArray::fromHex("1301"));                      // number 1's events
  g.write(338, QByteArray::fromHex("03050601"));                  // timer 2
  g.write(414, QByteArray::fromHex("C0A801FB"));                  // an address with an empty part
  g.write(556, QByteArray::fromHex("0A0B") + QByteArray(48, 0) + QByteArray::fromHex("0201"));  // a HEX packet
  g.write(863, QByteArray::fromHex("2A"));   // the unlabelled byte beside the login strategy
  g.write(1129, QByteArray::fromHex("06"));  // timestamp, terminal alarm switched off
  const QByteArray bytes = g.read(0, params::kImageSize);
  ImageBytes image{};
  // Copies the read bytes into the fixed-size array that DiffImages and FillFromFields use.
  std::copy(bytes.cbegin(), bytes.cend(), image.begin());
  return image;
}

}  // namespace

// Required so that ImageBytes can serve as a QTest data column.
Q_DECLARE_METATYPE(ImageBytes)

class TestSafeWrite : public QObject {
  Q_OBJECT

 private slots:
  void diff_data() {
    QTest::addColumn<ImageBytes>("before");
    QTest::addColumn<ImageBytes>("after");
    QTest::addColumn<QList<FieldChange>>("expected");

    // The base image has device ID 0x3039 = 12345, the text "ab" followed by a zero at 36 and a
    // stray 'x' at 37, all address parts empty (0xFB), login strategy item i1, and mode byte 0x01.
    ImageBytes base{};
    base[4] = 0x39;
    base[5] = 0x30;
    base[34] = 'a';
    base[35] = 'b';
    base[37] = 'x';  // past the text's end
    for (int i = 414; i < 418; ++i) base[size_t(i)] = 0xFB;
    base[862] = 1;
    base[374] = 0x01;

    QTest::newRow("same") << base << base << QList<FieldChange>{};
    // 0x1267 is 4711.
    QTest::newRow("number") << base << poked(base, {{4, 0x67}, {5, 0x12}})
                            << QList<FieldChange>{change("RzEdit4", "cap:RzEdit4", "12345", "4711", 4, 2)};
    const ImageBytes tail = poked(base, {{37, 'y'}});
    // A change past the text's zero does not alter the text shown, so the diff shows the field's
    // 60 bytes as hex instead.
    QTest::newRow("bytes past a text's end")
        << base << tail
        << QList<FieldChange>{change("RzEdit8", "cap:RzEdit8", hexRange(base, 34, 60), hexRange(tail, 34, 60), 34, 60)};
    // 0x02 is bit 1 of number 1's word, which is column 1, box rzchckbx11. The change covers the
    // whole two-byte word.
    QTest::newRow("one event box of a flag word")
        << base << poked(base, {{314, 0x02}})
        << QList<FieldChange>{change("rzchckbx11", "cap:rzchckbx11", "not ticked", "ticked", 314, 2)};
    const ImageBytes bit2 = poked(base, {{314, 0x04}});
    // Bit 2 has no box, so the word is shown in hex and named by its first box.
    QTest::newRow("a flag bit no box shows")
        << base << bit2
        << QList<FieldChange>{
               change("rzchckbx10", "cap:rzchckbx10", hexRange(base, 314, 2), hexRange(bit2, 314, 2), 314, 2)};
    // Timer 2 starts at 338. Setting bit 7 unticks its enable box, and the caption is prefixed
    // with the timer.
    QTest::newRow("the second timer's enable box")
        << base << poked(base, {{338, 0x80}})
        << QList<FieldChange>{change("rzchckbx125", "Timer 2 cap:rzchckbx125", "ticked", "not ticked", 338, 4)};
    // All four parts go from the empty mark to values. The change is named by the first part, and
    // the empty address shows as "".
    QTest::newRow("an address filled in")
        << base << poked(base, {{414, 192}, {415, 168}, {416, 1}, {417, 2}})
        << QList<FieldChange>{change("RzEdit64", "cap:RzEdit64", "", "192.168.1.2", 414, 4)};
    // Index 7 lies beyond the three items and shows as a number; 0xFF means no selection and shows
    // as empty. The changes come in image order.
    QTest::newRow("a combo index beyond its items and none")
        << base << poked(base, {{862, 7}, {1128, 0xFF}})
        << QList<FieldChange>{change("RzComboBox11", "cap:RzComboBox11", "i1", "7", 862, 1),
                              change("RzComboBox8", "cap:RzComboBox8", "i0", "", 1128, 1)};
    // Only bit 7 of 0x01 changes, so one combo of the two is reported.
    QTest::newRow("the transport bit of a mode byte")
        << base << poked(base, {{374, 0x81}})
        << QList<FieldChange>{change("RzComboBox2", "cap:RzComboBox2", "i0", "i1", 374, 1)};
    // RzEdit41 fills 1126 and the copies at 10, 861 and 1127: one value to the user.
    ImageBytes eth = base;
    for (const int at : {10, 861, 1126, 1127}) eth[size_t(at)] = 3;
    // All four bytes change, but only one change is reported, at 1126 where the control's value is
    // read.
    QTest::newRow("a control with copies, all changed: once, where it shows")
        << eth << poked(eth, {{10, 5}, {861, 5}, {1126, 5}, {1127, 5}})
        << QList<FieldChange>{change("RzEdit41", "cap:RzEdit41", "3", "5", 1126, 1)};
    // With 1126 unchanged, the change is reported at the lowest changed copy, 861.
    QTest::newRow("only copies changed: once, at the first")
        << eth << poked(eth, {{861, 4}, {1127, 4}})
        << QList<FieldChange>{change("RzEdit41", "cap:RzEdit41", "3", "4", 861, 1)};
    // The copied control sits at 1126 in offset order between the others, even though its copy at
    // 10 lies earlier. 0x303A is 12346.
    QTest::newRow("a control with copies among others")
        << eth << poked(eth, {{4, 0x3A}, {10, 9}, {861, 9}, {1126, 9}, {1127, 9}, {1130, 1}})
        << QList<FieldChange>{change("RzEdit4", "cap:RzEdit4", "12345", "12346", 4, 2),
                              change("RzEdit41", "cap:RzEdit41", "3", "9", 1126, 1),
                              change("RzEdit42", "cap:RzEdit42", "0", "1", 1130, 2)};
    // Bytes 0 to 3 are reported as one change without a field, in hex, and placed first by offset
    // whatever the order of the pokes.
    QTest::newRow("bytes of no field, in image order")
        << base << poked(base, {{1130, 1}, {2, 0xAA}, {4, 0x3A}})
        << QList<FieldChange>{{QString(), QString(), "bytes 0-3 (no field)", "00 00 00 00", "00 00 AA 00", 0, 4},
                              change("RzEdit4", "cap:RzEdit4", "12345", "12346", 4, 2),
                              change("RzEdit42", "cap:RzEdit42", "0", "1", 1130, 2)};
  }

  void diff() {
    QFETCH(ImageBytes, before);
    QFETCH(ImageBytes, after);
    QFETCH(QList<FieldChange>, expected);
    const QList<FieldChange> got = params::DiffImages(before, after, NamingLabels(), Lang::English);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
      // Each member is compared on its own so that a failure names the member that differs.
      QCOMPARE(got[i].field, expected[i].field);
      QCOMPARE(got[i].caption, expected[i].caption);
      QCOMPARE(got[i].page, expected[i].page);
      QCOMPARE(got[i].before, expected[i].before);
      QCOMPARE(got[i].after, expected[i].after);
      QCOMPARE(got[i].offset, expected[i].offset);
      QCOMPARE(got[i].size, expected[i].size);
    }
    // The comparison the other way round names the same fields with the values swapped.
    const QList<FieldChange> back = params::DiffImages(after, before, NamingLabels(), Lang::English);
    QCOMPARE(back.size(), got.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
      QCOMPARE(back[i].field, got[i].field);
      QCOMPARE(back[i].before, got[i].after);
    }
  }

  // The window's captions, as its tables give them, without a widget.
  void labels_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");
    QTest::newRow("edit beside its label") << "RzEdit4" << int(Lang::English) << "Gateway Device ID"
                                           << "Basic Setting";
    QTest::newRow("the same in Chinese") << "RzEdit4" << int(Lang::Chinese) << "设备ID"
                                         << "基本信息";
    QTest::newRow("box under a column heading") << "rzchckbx11" << int(Lang::English) << "User No.1 / Timer Report"
                                                << "Number Setting";
    QTest::newRow("combo under a column heading only") << "cbb13" << int(Lang::English) << "Week"
                                                       << "Timer Setting";
    QTest::newRow("first part of an address") << "RzEdit64" << int(Lang::English) << "Local IP"
                                              << "Ethernet Setting";
    QTest::newRow("a check box's own caption") << "RzCheckBox2" << int(Lang::Chinese) << "开机后自动进入布防状态"
                                               << "基本信息";
    // An unknown control's caption falls back to its own name, with no page.
    QTest::newRow("no control") << "nothing" << int(Lang::English) << "nothing"
                                << "";
  }

  void labels() {
    QFETCH(QString, control);
    QFETCH(int, lang);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    // These are the labels the real window uses, not NamingLabels.
    const params::FieldLabels& l = ui::windowFieldLabels();
    QCOMPARE(l.caption(control, Lang(lang)), caption);
    QCOMPARE(l.page(control, Lang(lang)), page);
  }

  void comboItemsFollowTheLanguage() {
    const params::FieldLabels& l = ui::windowFieldLabels();
    // value(3) gives an empty string when the list is too short, so a missing item fails the
    // comparison instead of crashing.
    QCOMPARE(l.items("cbb13", Lang::English).value(3), QStringLiteral("Wednesday"));
    QCOMPARE(l.items("cbb13", Lang::Chinese).value(3), QStringLiteral("星期三"));
    // A control that is not a combo has no items.
    QVERIFY(l.items("RzEdit4", Lang::English).isEmpty());
  }

  void backupName_data() {
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("name");
    // Device ID bytes 1 and 0 give 1. The name is backup_, the ID, _, the date and time as
    // yyyyMMdd-HHmmss, and .xml.
    QTest::newRow("small") << 1 << 0 << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)) << "backup_1_20260101-000000.xml";
    // 0xFF and 0xFF give 65535, and the hour shows in 24-hour form.
    QTest::newRow("largest, afternoon") << 0xFF << 0xFF << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))
                                        << "backup_65535_20261231-235958.xml";
  }

  void backupName() {
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QDateTime, at);
    QFETCH(QString, name);
    ImageBytes image{};
    // The device ID is stored low byte first at 4 and 5.
    image[4] = uint8_t(low);
    image[5] = uint8_t(high);
    QCOMPARE(params::BackupFileName(params::DeviceIdOf(image), at), name);
  }

  // The backup profile, loaded as any profile is and gathered again, gives
  // back every byte of the image that a field holds (a text's field holds
  // zeros past its end, as a write leaves it); the window's own fields are
  // left as they were.
  void backupProfileHoldsTheImage() {
    test::MemoryFields window;
    // Differs from the image's ID of 12345, so any use of the window's value in the profile would
    // show in the diff.
    window.texts["RzEdit4"] = QStringLiteral("4711");
    test::RecordingDialogs dialogs;
    const ImageBytes image = gatewayImage();
    const QByteArray file = profiles::ImageProfileBytes(image, window, dialogs, ui::windowFieldLabels(), Lang::English);
    QCOMPARE(window.texts.value("RzEdit4"), QStringLiteral("4711"));

    const std::optional<xml::Document> doc = xml::parse(file);
    QVERIFY(doc && doc->root.firstChild());
    test::MemoryFields loaded;
    // ApplyGatewayProfile is expected to return a false or empty result for this file.
    QVERIFY(!profiles::ApplyGatewayProfile(*doc->root.firstChild(), loaded));
    params::ParameterImage again;
    // ShowConversionErrors returns true only when the fill throws no ConversionError.
    QVERIFY(params::ShowConversionErrors(dialogs, [&] { again.FillFromFields(loaded, dialogs); }));
    const QList<FieldChange> lost = params::DiffImages(image, again.bytes, NamingLabels(), Lang::English);
    // Only changes without a field, bytes a profile does not carry, may differ.
    for (const FieldChange& c : lost)
      QVERIFY2(c.field.isEmpty(), qPrintable(c.field + ": " + c.before + " -> " + c.after));
  }

  // A gateway profile, which has no key for the image fields only a backup
  // carries, leaves them as they are: other tools' files load as before.
  void profileWithoutBackupKeysLeavesTheirFields() {
    test::MemoryFields window;
    const QByteArray file = xml::write(profiles::BuildGatewayProfile(window));
    // No backup-only key may appear as an element, so older readers see a file of the usual shape.
    for (const profiles::ProfileKey& k : profiles::backupProfileKeys())
      QVERIFY2(!file.contains("<" + k.key.toLatin1()), qPrintable(k.key));
    const std::optional<xml::Document> doc = xml::parse(file);
    QVERIFY(doc && doc->root.firstChild());
    test::MemoryFields loaded;
    // Preset values for controls that only a backup sets must survive loading the plain profile.
    loaded.texts["RzEdit72"] = QStringLiteral("7");
    loaded.checks["RzCheckBox6"] = true;
    QVERIFY(!profiles::ApplyGatewayProfile(*doc->root.firstChild(), loaded));
    QCOMPARE(loaded.texts.value("RzEdit72"), QStringLiteral("7"));
    QCOMPARE(loaded.checks.value("RzCheckBox6"), true);
  }

  // Backups never replace one another: a second in the same second takes the next copy's name.
  void backupNamesAreClaimed() {
    QTemporaryDir dir;
    const QDateTime at(QDate(2026, 1, 1), QTime(0, 0, 0));
    // Takes the name a first backup would get, so the next claim must pick another.
    QFile first(dir.filePath(QStringLiteral("backup_7_20260101-000000.xml")));
    QVERIFY(first.open(QIODevice::WriteOnly));
    first.write("what the gateway held");
    first.close();
    QString why;
    // The second call gets _3, so a claimed name counts as taken even though the test writes
    // nothing to it.
    QCOMPARE(params::ClaimBackupPath(dir.path(), 7, at, why),
             dir.filePath(QStringLiteral("backup_7_20260101-000000_2.xml")));
    QCOMPARE(params::ClaimBackupPath(dir.path(), 7, at, why),
             dir.filePath(QStringLiteral("backup_7_20260101-000000_3.xml")));
    // A different device ID does not collide and keeps the plain name.
    QCOMPARE(params::ClaimBackupPath(dir.path(), 8, at, why),
             dir.filePath(QStringLiteral("backup_8_20260101-000000.xml")));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("what the gateway held"));
    // why is left empty while claims succeed.
    QVERIFY(why.isEmpty());
    // A folder that does not exist gives an empty path and a reason in why.
    QVERIFY(params::ClaimBackupPath(dir.filePath(QStringLiteral("missing/folder")), 7, at, why).isEmpty());
    QVERIFY(!why.isEmpty());
  }

  void stepsAreRemembered() {
    // Through the settings file the shipped program keeps, moved to a scratch folder.
    QTemporaryDir dir;
    // Redirects user-scope INI files to the temporary folder, so the test neither reads nor
    // changes real settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    SettingsPrefs settings;
    // With nothing saved, all three steps default to on.
    QCOMPARE(params::LoadSafeWriteSteps(settings), (params::SafeWriteSteps{true, true, true}));
    for (const params::SafeWriteSteps& s :
         {params::SafeWriteSteps{false, true, false}, params::SafeWriteSteps{true, false, true},
          params::SafeWriteSteps{false, false, false}}) {
      params::SaveSafeWriteSteps(settings, s);
      QCOMPARE(params::LoadSafeWriteSteps(settings), s);
      // any() is true when at least one step is on, so the all-off set checks the false case.
      QCOMPARE(s.any(), s.diff || s.backup || s.verify);
    }
  }
};

// QTEST_MAIN builds a full application object for this test, unlike the GUI-less image tests.
QTEST_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
