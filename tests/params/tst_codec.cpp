// The field codec: kinds, widths, markers, cursor rules and conversion errors.
#include <QLocale>
#include <QTest>

#include "base/captionset.h"
#include "base/codepage.h"
#include "codec/codec.h"
#include "support/hex.h"
#include "support/memoryfields.h"

using namespace gx;
using namespace gx::params;

namespace {

using test::hx;

// A buffer pre-filled with 0xFF, as request data areas are.
struct Buf {
  // 300 bytes give room beyond the codec's 256 and 264 position limits, so posIsOut can step past
  // them without leaving the array.
  std::array<uint8_t, 300> b;
  Buf() { b.fill(0xFF); }
  // Copies the given bytes to the front; every byte after them keeps the 0xFF fill.
  explicit Buf(const QByteArray& at0) : Buf() {
    for (int i = 0; i < at0.size(); ++i) b[size_t(i)] = uint8_t(at0[i]);
  }
  QByteArray head(int n) const { return QByteArray(reinterpret_cast<const char*>(b.data()), n); }
};

// fields holds texts, indexes, checks and lists by name, and dialogs records every message shown.
// The codec gets references to both, so fields and dialogs must be declared before codec to be
// built first.
struct Rig {
  test::MemoryFields fields{test::MemoryFields::AnyName{}};
  test::RecordingDialogs dialogs;
  FieldCodec codec{fields, dialogs};
};

}  // namespace

class TstCodec : public QObject {
  Q_OBJECT
 private slots:
  // The C locale keeps number text independent of the machine; tenthsWhateverTheLocale changes it
  // and puts it back.
  void initTestCase() { QLocale::setDefault(QLocale::c()); }

  // Kinds are given as numbers: 1 text, 2 word, 3 combo index, 4 byte, 11 byte-or-empty, 5
  // unpack-only and 9 unknown, as the row names say.
  void packField_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");  // the first 6 bytes of the buffer afterwards
    QTest::addColumn<int>("advance");
    // The unused width keeps its 0xFF, and the cursor still moves the full width so the next field
    // lands where expected.
    QTest::newRow("text shorter than width keeps the tail") << 1 << 5 << "ABC" << 0 << hx("414243FFFFFF") << 5;
    QTest::newRow("text cut at width") << 1 << 4 << "ABCDEFG" << 0 << hx("41424344FFFF") << 4;
    QTest::newRow("empty text writes nothing, still advances") << 1 << 4 << "" << 0 << hx("FFFFFFFFFFFF") << 4;
    QTest::newRow("Chinese text travels as code page 936") << 1 << 4 << "温度" << 0 << hx("CEC2B6C8FFFF") << 4;
    // Words are little-endian: 300 is 0x012C, written 2C 01.
    QTest::newRow("word 300") << 2 << 2 << "300" << 0 << hx("2C01FFFFFFFF") << 2;
    // 65535 writes FF FF, the same bytes as an unset word, so on reading it comes back empty.
    QTest::newRow("word 65535") << 2 << 2 << "65535" << 0 << hx("FFFFFFFFFFFF") << 2;
    QTest::newRow("word empty writes nothing") << 2 << 2 << "" << 0 << hx("FFFFFFFFFFFF") << 2;
    QTest::newRow("combo index") << 3 << 1 << "" << 2 << hx("02FFFFFFFFFF") << 1;
    QTest::newRow("combo without selection") << 3 << 1 << "" << -1 << hx("FFFFFFFFFFFF") << 1;
    // 258 is stored modulo 256, so it becomes 2.
    QTest::newRow("byte mod 256") << 4 << 1 << "258" << 0 << hx("02FFFFFFFFFF") << 1;
    QTest::newRow("byte empty writes nothing") << 4 << 1 << "" << 0 << hx("FFFFFFFFFFFF") << 1;
    // Empty text writes the 0xFB marker, which unpacking of the same kind reads back as empty.
    QTest::newRow("byte-or-empty empty is 0xFB") << 11 << 1 << "" << 0 << hx("FBFFFFFFFFFF") << 1;
    QTest::newRow("byte-or-empty value") << 11 << 1 << "7" << 0 << hx("07FFFFFFFFFF") << 1;
    // An unknown kind neither writes nor advances, so the fields after it are not shifted.
    QTest::newRow("unknown kind: nothing, cursor stays") << 9 << 2 << "12" << 0 << hx("FFFFFFFFFFFF") << 0;
    QTest::newRow("unpack-only kind packs nothing") << 5 << 1 << "" << 1 << hx("FFFFFFFFFFFF") << 0;
  }
  void packField() {
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);
    QFETCH(int, advance);
    Rig r;
    r.fields.texts["f"] = text;
    r.fields.indexes["f"] = index;
    Buf buf;
    uint16_t cursor = 0;
    r.codec.PackField("f", width, cursor, buf.b, kind);
    QCOMPARE(buf.head(6), bytes);
    QCOMPARE(int(cursor), advance);
    // None of these rows may raise a dialog.
    QVERIFY(r.dialogs.shown.empty());
  }

  void nonNumericText_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << 2 << "abc";
    QTest::newRow("byte") << 4 << "12x";
    QTest::newRow("byte-or-empty") << 11 << "-";
  }
  // The cursor starts at 3 so the test can prove that a conversion error leaves both the cursor
  // and the buffer untouched.
  void nonNumericText() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    Rig r;
    r.fields.texts["f"] = text;
    Buf buf;
    uint16_t cursor = 3;
    try {
      // Words are two bytes wide, the byte kinds one.
      r.codec.PackField("f", kind == 2 ? 2 : 1, cursor, buf.b, kind);
      QFAIL("no conversion error");
    } catch (const ConversionError& e) {
      QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    QCOMPARE(buf.head(6), hx("FFFFFFFFFFFF"));
    QCOMPARE(int(cursor), 3);
  }

  // ShowConversionErrors runs the call and catches a ConversionError: it shows the message as an
  // error dialog and returns false, or returns true with no dialog when nothing is thrown.
  void conversionErrorShownToTheUser() {
    Rig r;
    r.fields.texts["f"] = "abc";
    Buf buf;
    uint16_t cursor = 0;
    QVERIFY(!ShowConversionErrors(r.dialogs, [&] { r.codec.PackField("f", 2, cursor, buf.b, kind::Word); }));
    QCOMPARE(r.dialogs.take(), QStringLiteral("error:'abc' is not a valid integer value"));
    r.fields.texts["f"] = "12";
    QVERIFY(ShowConversionErrors(r.dialogs, [&] { r.codec.PackField("f", 2, cursor, buf.b, kind::Word); }));
    QVERIFY(r.dialogs.shown.empty());
    // 12 is 0x000C, written little-endian as 0C 00.
    QCOMPARE(buf.head(2), hx("0C00"));
  }

  // lastGood is the last position where a one-byte value still fits: the packing routines stop
  // after 256 and the reading routines after 264. The message must match exactly, blanks included.
  void posIsOut_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<int>("lastGood");
    QTest::addColumn<QString>("message");
    QTest::newRow("PackField") << "PackField" << 256 << "dialog:   pos is out   ";
    QTest::newRow("PackCell") << "PackCell" << 256 << "dialog:   pos is out   ";
    QTest::newRow("UnpackField") << "UnpackField" << 264 << "dialog:   pos is out   ";
    QTest::newRow("UnpackCell has no blanks") << "UnpackCell" << 264 << "dialog:pos is out";
    QTest::newRow("ReadCell") << "ReadCell" << 264 << "dialog:   pos is out   ";
  }
  // The call at lastGood succeeds and advances by one; the call one byte later is refused with a
  // dialog and leaves the cursor where it was.
  void posIsOut() {
    QFETCH(QString, routine);
    QFETCH(int, lastGood);
    QFETCH(QString, message);
    Rig r;
    r.fields.texts["f"] = "5";
    Buf buf;
    QString out = "keep";
    // Only the named routine runs; cell kind 3 is a plain byte, as in the cellReaders rows.
    auto call = [&](uint16_t& c) {
      if (routine == "PackField") r.codec.PackField("f", 1, c, buf.b, kind::Byte);
      if (routine == "PackCell") r.codec.PackCell(QVariant("5"), 1, c, buf.b, 3);
      if (routine == "UnpackField") r.codec.UnpackField("f", 1, c, buf.b, kind::Byte);
      if (routine == "UnpackCell") r.codec.UnpackCell(out, 1, c, buf.b, 3);
      if (routine == "ReadCell") r.codec.ReadCell(out, 1, c, buf.b, 3);
    };
    uint16_t cursor = uint16_t(lastGood);
    call(cursor);
    QCOMPARE(int(cursor), lastGood + 1);
    QVERIFY(r.dialogs.shown.empty());
    cursor = uint16_t(lastGood + 1);
    call(cursor);
    QCOMPARE(int(cursor), lastGood + 1);
    QCOMPARE(r.dialogs.take(), message);
  }

  // A byte of 0xFF means "not set" for the numeric and index kinds; each row starts from text
  // "old" and index 1.
  void unpackField_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");  // text afterwards (before: "old")
    QTest::addColumn<int>("index");     // index afterwards (before: 1)
    QTest::newRow("word 300") << 2 << 2 << hx("2C01") << "300" << 1;
    QTest::newRow("word not set is empty") << 2 << 2 << hx("FFFF") << "" << 1;
    // A word counts as unset only when both bytes are 0xFF: FF 01 is 0x01FF, that is 511.
    QTest::newRow("word with one byte set") << 2 << 2 << hx("FF01") << "511" << 1;
    QTest::newRow("byte not set is empty") << 4 << 1 << hx("FF") << "" << 1;
    QTest::newRow("byte") << 4 << 1 << hx("05") << "5" << 1;
    QTest::newRow("byte-or-empty 0xFB is empty") << 11 << 1 << hx("FB") << "" << 1;
    // For this kind 0xFB is the empty marker, so 0xFF is an ordinary 255.
    QTest::newRow("byte-or-empty 0xFF is 255") << 11 << 1 << hx("FF") << "255" << 1;
    // Text stops at the first 0xFF or 0x00, and the bytes after it are ignored.
    QTest::newRow("text ends before 0xFF") << 1 << 4 << hx("4142FF43") << "AB" << 1;
    QTest::newRow("text ends before 0x00") << 1 << 4 << hx("41420043") << "AB" << 1;
    QTest::newRow("text of full width") << 1 << 3 << hx("414243") << "ABC" << 1;
    // A text field is overwritten even when the result is empty, whereas an unset index keeps the
    // current selection.
    QTest::newRow("text empty is set too") << 1 << 3 << hx("FF4142") << "" << 1;
    QTest::newRow("caption as text") << 6 << 2 << hx("4142") << "AB" << 1;
    QTest::newRow("index") << 3 << 1 << hx("02") << "old" << 2;
    QTest::newRow("index not set keeps the selection") << 3 << 1 << hx("FF") << "old" << 1;
    // Kind 5 takes the index from the low four bits only: 0x82 gives 2.
    QTest::newRow("index from the low nibble") << 5 << 1 << hx("82") << "old" << 2;
    QTest::newRow("low nibble not set") << 5 << 1 << hx("FF") << "old" << 1;
    // Kind 7 writes the byte as decimal text, so 0x10 becomes "16"; 0xFF keeps the old text.
    QTest::newRow("byte caption") << 7 << 1 << hx("10") << "16" << 1;
    QTest::newRow("byte caption not set keeps it") << 7 << 1 << hx("FF") << "old" << 1;
  }
  void unpackField() {
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, index);
    Rig r;
    r.fields.texts["f"] = "old";
    r.fields.indexes["f"] = 1;
    Buf buf(bytes);
    uint16_t cursor = 0;
    r.codec.UnpackField("f", width, cursor, buf.b, kind);
    QCOMPARE(r.fields.texts.value("f"), text);
    QCOMPARE(r.fields.indexes.value("f"), index);
    QCOMPARE(int(cursor), width);
  }

  // Cell kinds are numbered differently from field kinds: 1 text, 2 word, 3 byte, 4 byte-or-empty.
  // Each row starts with the output "old".
  void cellReaders_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("out");  // before: "old"
    // With the cursor at 1 the word still comes from bytes 0 and 1, so UnpackCell's word ends at
    // the cursor instead of starting there; the cursor still moves on by 2.
    QTest::newRow("UnpackCell word ends at the cursor") << "UnpackCell" << 2 << 1 << hx("2C01") << "300";
    QTest::newRow("UnpackCell word one byte set") << "UnpackCell" << 2 << 1 << hx("FF01") << "511";
    QTest::newRow("UnpackCell word not set") << "UnpackCell" << 2 << 1 << hx("FFFF") << "";
    // For a plain byte cell 0xFF keeps the old text, and 0xFB is an ordinary 251.
    QTest::newRow("UnpackCell byte not set keeps") << "UnpackCell" << 3 << 0 << hx("FF") << "old";
    QTest::newRow("UnpackCell byte") << "UnpackCell" << 3 << 0 << hx("FB") << "251";
    // Unlike UnpackField, which empties the text, UnpackCell leaves the old text on the 0xFB
    // marker.
    QTest::newRow("UnpackCell byte-or-empty 0xFB keeps") << "UnpackCell" << 4 << 0 << hx("FB") << "old";
    QTest::newRow("UnpackCell byte-or-empty 0xFF") << "UnpackCell" << 4 << 0 << hx("FF") << "255";
    QTest::newRow("UnpackCell text") << "UnpackCell" << 1 << 0 << hx("4142FF") << "AB";
    // ReadCell is stricter than UnpackCell: any 0xFF byte makes a word empty (FF 01 gives "" here
    // but 511 there), and an unset byte clears the output instead of keeping it.
    QTest::newRow("ReadCell word with one byte 0xFF is empty") << "ReadCell" << 2 << 0 << hx("FF01") << "";
    QTest::newRow("ReadCell word") << "ReadCell" << 2 << 0 << hx("2C01") << "300";
    QTest::newRow("ReadCell byte not set clears") << "ReadCell" << 3 << 0 << hx("FF") << "";
    QTest::newRow("ReadCell byte") << "ReadCell" << 3 << 0 << hx("09") << "9";
  }
  void cellReaders() {
    QFETCH(QString, routine);
    QFETCH(int, kind);
    QFETCH(int, cursor);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, out);
    Rig r;
    Buf buf(bytes);
    QString got = "old";
    uint16_t c = uint16_t(cursor);
    // Each row reads a word two bytes wide, a text three and a byte one.
    const int width = kind == 2 ? 2 : kind == 1 ? 3 : 1;
    if (routine == "UnpackCell") r.codec.UnpackCell(got, width, c, buf.b, kind);
    if (routine == "ReadCell") r.codec.ReadCell(got, width, c, buf.b, kind);
    QCOMPARE(got, out);
    QCOMPARE(int(c), cursor + width);
  }

  // Every row packs with width 2: a null cell writes nothing but still advances, and a byte fills
  // only the first byte, leaving the second 0xFF.
  void packCell_data() {
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("null cell writes nothing") << QVariant() << 2 << hx("FFFF");
    QTest::newRow("text") << QVariant("AB") << 1 << hx("4142");
    QTest::newRow("word") << QVariant(300) << 2 << hx("2C01");
    QTest::newRow("byte") << QVariant("7") << 3 << hx("07FF");
    QTest::newRow("byte empty writes nothing") << QVariant("") << 3 << hx("FFFF");
  }
  void packCell() {
    QFETCH(QVariant, cell);
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    Rig r;
    Buf buf;
    uint16_t c = 0;
    r.codec.PackCell(cell, 2, c, buf.b, kind);
    QCOMPARE(buf.head(2), bytes);
    QCOMPARE(int(c), 2);
  }

  // n is the last index of an n+1-byte field: the text fills it, zeros pad the rest, and text of
  // exactly n+1 bytes gets no terminator.
  void textZ_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("back");
    QTest::newRow("short text, zero padded") << "AB" << 4 << hx("4142000000") << "AB";
    QTest::newRow("exactly n+1: no terminator") << "ABCD" << 3 << hx("41424344") << "ABCD";
    QTest::newRow("longer: cut at n+1") << "ABCDEF" << 3 << hx("41424344") << "ABCD";
    // All-blank text is stored as zeros and reads back empty, yet a leading blank before other
    // text is kept.
    QTest::newRow("blank text: zeros") << "   " << 3 << hx("00000000") << "";
    QTest::newRow("leading blank kept") << " A" << 2 << hx("204100") << " A";
    QTest::newRow("Chinese") << "温度" << 5 << hx("CEC2B6C80000") << "温度";
    // With n=1 the field has two bytes: 'A' fits, but the two-byte character would not, so it is
    // dropped whole and zero fills the rest.
    QTest::newRow("a character that does not fit is left out whole") << "A温" << 1 << hx("4100") << "A";
  }
  void textZ() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QByteArray, field);
    QFETCH(QString, back);
    Buf buf;
    PackTextZ(text, buf.b, n);
    // The byte after the n+1-byte field must still be 0xFF, which proves nothing is written past
    // it.
    QCOMPARE(buf.head(n + 2), field + hx("FF"));
    QCOMPARE(UnpackTextZ(buf.b, n), back);
  }
  // With n=21 the field is 22 bytes: the first 22 characters fill it with no terminator, and
  // reading gives the same 22 back.
  void textZTwentyFiveInTwentyTwo() {
    Buf buf;
    const QString text = QStringLiteral("1234567890123456789012345");
    PackTextZ(text, buf.b, 21);
    QCOMPARE(buf.head(22), text.left(22).toLatin1());
    QCOMPARE(UnpackTextZ(buf.b, 21), text.left(22));
  }
  void unpackTextZ_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    // UnpackTextZ stops at the first 0x00 or 0xFF, even when that is the very first byte.
    QTest::newRow("0x00 first is empty") << hx("00414243") << "";
    QTest::newRow("ends before 0xFF") << hx("41FF4243") << "A";
    QTest::newRow("ends before 0x00") << hx("41420043") << "AB";
  }
  void unpackTextZ() {
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    Buf buf(field);
    QCOMPARE(UnpackTextZ(buf.b, 3), text);
  }

  // PackPacketField fills a kPacketSize span: the payload from byte 0, its length at byte 50 and
  // the hex flag at 51. The payload holds at most 50 bytes, and byte 52 must keep its 0xFF.
  void packet_data() {
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("head");  // bytes 0..3
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("back");
    // In hex mode blanks are ignored and each digit pair becomes one byte; the payload bytes after
    // the data are zero.
    QTest::newRow("hex with blanks") << true << "01 02 0A" << hx("01020A00") << 3 << "01020A";
    QTest::newRow("hex lower case") << true << "ff 7e" << hx("FF7E0000") << 2
                                    << "7E";  // 0xFF bytes are skipped on reading
    QTest::newRow("text") << false << "ACK" << hx("41434B00") << 3 << "ACK";
    QTest::newRow("empty text") << false << "" << hx("00000000") << 0 << "";
    // A blank text stores no bytes, so it must not claim any either.
    QTest::newRow("blank text") << false << "   " << hx("00000000") << 0 << "";
    // Form feeds count as blank, just as spaces do.
    QTest::newRow("text of form feeds") << false << "\f\f\f" << hx("00000000") << 0 << "";
    // Sixty characters are cut to the 50-byte payload, and the length says 50.
    QTest::newRow("text longer than the payload claims 50")
        << false << QString(60, QLatin1Char('x')) << hx("78787878") << 50 << QString(50, QLatin1Char('x'));
    // 49 bytes plus a two-byte character would need 51, so the character is dropped and the length
    // is 49.
    QTest::newRow("text cut before a character that would straddle the payload's end")
        << false << QString(49, QLatin1Char('x')) + QStringLiteral("温") << hx("78787878") << 49
        << QString(49, QLatin1Char('x'));
  }
  void packet() {
    QFETCH(bool, hex);
    QFETCH(QString, text);
    QFETCH(QByteArray, head);
    QFETCH(int, length);
    QFETCH(QString, back);
    Rig r;
    r.fields.texts["e"] = text;
    r.fields.checks["h"] = hex;
    Buf buf;
    r.codec.PackPacketField(std::span<uint8_t>(buf.b).first(kPacketSize), "e", "h");
    QCOMPARE(buf.head(4), head);
    QCOMPARE(int(buf.b[50]), length);
    QCOMPARE(int(buf.b[51]), hex ? 1 : 0);
    QCOMPARE(int(buf.b[52]), 0xFF);  // nothing beyond the field
    // Reading back: the box from byte 51, the text from the payload.
    r.fields.checks["h"] = !hex;
    r.fields.texts["e"] = "stale";
    r.codec.UnpackPacketField(std::span<uint8_t>(buf.b).first(kPacketSize), "e", "h");
    QCOMPARE(r.fields.checks.value("h"), hex);
    QCOMPARE(r.fields.texts.value("e"), back);
  }
  void packetBadHexCharacter() {
    Rig r;
    r.fields.texts["e"] = "01 0G";
    r.fields.checks["h"] = true;
    Buf buf;
    try {
      r.codec.PackPacketField(std::span<uint8_t>(buf.b).first(kPacketSize), "e", "h");
      QFAIL("no conversion error");
    } catch (const ConversionError& e) {
      QCOMPARE(e.message(), QStringLiteral("'01 0G' is not a valid hexadecimal value"));
    }
  }

  // An odd number of digits is refused like a character that is not hexadecimal.
  void hexDigitCount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::newRow("odd") << "01 02 0"
                         << "'01 02 0' is not a valid hexadecimal value: odd number of digits";
    QTest::newRow("one digit") << "A"
                               << "'A' is not a valid hexadecimal value: odd number of digits";
    // A bad character is reported without the digit-count suffix, even when the count is odd too.
    QTest::newRow("odd with a bad character") << "0G1"
                                              << "'0G1' is not a valid hexadecimal value";
    QTest::newRow("even") << "01 02 00"
                          << "";
  }
  void hexDigitCount() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    Rig r;
    r.fields.texts["e"] = text;
    r.fields.checks["h"] = true;
    Buf buf;
    QString got;
    try {
      r.codec.PackPacketField(std::span<uint8_t>(buf.b).first(kPacketSize), "e", "h");
    } catch (const ConversionError& e) {
      got = e.message();
    }
    // got stays empty when nothing is thrown, which matches the accepted row.
    QCOMPARE(got, message);
    // Three digit pairs give a length of 3.
    if (message.isEmpty()) QCOMPARE(int(buf.b[50]), 3);
  }

  // PackTimer writes one byte per combo (d, h, m, a), and the enable box e decides bit 7 of the
  // first byte.
  void timer() {
    Rig r;
    const TimerControls t{"d", "h", "m", "a", "e"};
    for (const char* c : {"d", "h", "m", "a"}) {
      // Eight items each, so index 7 is a valid selection.
      r.fields.lists[c] = QStringList(8, "x");
      r.fields.indexes[c] = 0;
    }
    r.fields.checks["e"] = false;
    Buf buf;
    r.codec.PackTimer(buf.b, t);
    // Disabled with all indexes 0 gives 80 00 00 00: a clear enable box sets bit 7 of the day
    // byte.
    QCOMPARE(buf.head(4), hx("80000000"));

    r.fields.indexes["d"] = 7;
    r.fields.indexes["h"] = 5;
    r.fields.indexes["m"] = -1;
    r.fields.checks["e"] = true;
    r.codec.PackTimer(buf.b, t);
    // Enabled, d=7 gives 07 with bit 7 clear, and a combo with no selection (m=-1) writes 0xFF.
    QCOMPARE(buf.head(4), hx("0705FF00"));

    // All 0xFF: no selection changes, the enable box cleared.
    r.fields.indexes["m"] = 3;
    Buf unset;
    // All 0xFF leaves every selection as it was, but 0xFF has bit 7 set, so the enable box is
    // cleared.
    r.codec.UnpackTimer(unset.b, t);
    QCOMPARE(r.fields.indexes.value("d"), 7);
    QCOMPARE(r.fields.indexes.value("h"), 5);
    QCOMPARE(r.fields.indexes.value("m"), 3);
    QCOMPARE(r.fields.indexes.value("a"), 0);
    QCOMPARE(r.fields.checks.value("e"), false);

    // 0x83 has bit 7 set, so the timer stays disabled, and its low bits give day index 3.
    Buf entry(hx("83040602"));
    r.codec.UnpackTimer(entry.b, t);
    QCOMPARE(r.fields.indexes.value("d"), 3);
    QCOMPARE(r.fields.indexes.value("h"), 4);
    QCOMPARE(r.fields.indexes.value("m"), 6);
    QCOMPARE(r.fields.indexes.value("a"), 2);
    QCOMPARE(r.fields.checks.value("e"), false);
    // 0x01 has bit 7 clear, so the box is checked.
    Buf enabled(hx("01000000"));
    r.codec.UnpackTimer(enabled.b, t);
    QCOMPARE(r.fields.checks.value("e"), true);
  }

  void comboIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("after");  // before: 1 of 3 items
    QTest::newRow("inside the list") << 2 << 2;
    QTest::newRow("equal to the item count keeps the selection") << 3 << 1;
    QTest::newRow("far beyond") << 200 << 1;
  }
  // SetComboIndex ignores any index not below the item count, and GetComboIndex reports no
  // selection as 0xFF.
  void comboIndex() {
    QFETCH(int, index);
    QFETCH(int, after);
    Rig r;
    r.fields.lists["c"] = QStringList{"a", "b", "c"};
    r.fields.indexes["c"] = 1;
    r.codec.SetComboIndex("c", index);
    QCOMPARE(r.fields.index("c"), after);
    QCOMPARE(int(r.codec.GetComboIndex("c")), after);
    r.fields.indexes["c"] = -1;
    QCOMPARE(int(r.codec.GetComboIndex("c")), 0xFF);
  }

  // The eight boxes map to bits 0, 1 and 3..8. All checked gives 0x01FB; clearing b1 (0x0002) and
  // b8 (0x0100) leaves 0x00F9. Unpacking 0x0102 checks only b1 and b8 and clears the rest.
  void flagWord() {
    Rig r;
    const FlagBoxes boxes{"b0", "b1", "b3", "b4", "b5", "b6", "b7", "b8"};
    for (const char* b : boxes) r.fields.checks[b] = true;
    QCOMPARE(int(r.codec.PackFlagWord(boxes)), 0x01FB);  // bit 2 and 9..15 stay clear
    r.fields.checks["b1"] = false;
    r.fields.checks["b8"] = false;
    QCOMPARE(int(r.codec.PackFlagWord(boxes)), 0x00F9);
    r.codec.UnpackFlagWord(0x0102, boxes);
    QStringList on;
    for (const char* b : boxes)
      if (r.fields.checks.value(b)) on << b;
    QCOMPARE(on, (QStringList{"b1", "b8"}));
  }

  // Values are int16 tenths; the decimal is dropped when it is zero, and the rows cover both int16
  // limits.
  void tenths_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("253") << 253 << "25.3";
    QTest::newRow("250") << 250 << "25";
    QTest::newRow("-5") << -5 << "-0.5";
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("-250") << -250 << "-25";
    QTest::newRow("most") << 32767 << "3276.7";
    QTest::newRow("least") << -32768 << "-3276.8";
  }
  // PackCellTenths parses the text into a little-endian int16 at the cursor and advances by 2;
  // UnpackTenths turns it back into the same text.
  void tenths() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(FormatTenths(int16_t(value)), text);
    Rig r;
    Buf buf;
    uint16_t c = 4;
    r.codec.PackCellTenths(QVariant(text), c, buf.b);
    QCOMPARE(int(c), 6);
    QCOMPARE(int(int16_t(buf.b[4] | (buf.b[5] << 8))), value);
    QString out;
    c = 4;
    r.codec.UnpackTenths(buf.b, c, out);
    QCOMPARE(out, text);
    QCOMPARE(int(c), 6);
  }
  // The text goes into files: the point, also where the locale writes a
  // comma; and a write on that PC reads it back as the same tenths.
  void tenthsWhateverTheLocale_data() { tenths_data(); }
  void tenthsWhateverTheLocale() {
    QFETCH(int, value);
    QFETCH(QString, text);
    // In German the locale would write a comma, but FormatTenths must still write a point and
    // PackCellTenths must parse it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString shown = FormatTenths(int16_t(value));
    Rig r;
    Buf buf;
    uint16_t c = 0;
    r.codec.PackCellTenths(QVariant(shown), c, buf.b);
    // The locale is restored before comparing, because a failing QCOMPARE returns at once and
    // would leave German set for later tests.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(shown, text);
    QCOMPARE(int(int16_t(buf.b[0] | (buf.b[1] << 8))), value);
  }

  // Parsing truncates toward zero: "1.29" gives 12 (0C 00), "-1.29" gives -12 (F4 FF), and a null
  // cell writes nothing but still advances 2.
  void tenthsTruncateTowardZero() {
    Rig r;
    Buf buf;
    uint16_t c = 0;
    r.codec.PackCellTenths(QVariant("1.29"), c, buf.b);
    r.codec.PackCellTenths(QVariant("-1.29"), c, buf.b);
    r.codec.PackCellTenths(QVariant(), c, buf.b);
    QCOMPARE(buf.head(6), hx("0C00F4FFFFFF"));
    QCOMPARE(int(c), 6);
    try {
      r.codec.PackCellTenths(QVariant("warm"), c, buf.b);
      QFAIL("no conversion error");
    } catch (const ConversionError& e) {
      QCOMPARE(e.message(), QStringLiteral("'warm' is not a valid floating point value"));
    }
    // CellNumber reads a null cell as 0.
    QCOMPARE(CellNumber(QVariant()), 0.0);
    QCOMPARE(CellNumber(QVariant("2.5")), 2.5);
  }

  // English and Chinese names give the same code whatever the caption language; any unknown text
  // gives 255. Note that "no" is unknown while "NO" gives 1.
  void inputTypes_data() {
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<int>("code");
    QTest::newRow("null") << QVariant() << 0;
    QTest::newRow("empty") << QVariant("") << 0;
    QTest::newRow("close") << QVariant("close") << 0;
    QTest::newRow("关闭") << QVariant("关闭") << 0;
    QTest::newRow("NO") << QVariant("NO") << 1;
    QTest::newRow("NC") << QVariant("NC") << 2;
    QTest::newRow("temperature") << QVariant("temperature") << 3;
    QTest::newRow("温度") << QVariant("温度") << 3;
    QTest::newRow("Humidity") << QVariant("Humidity") << 4;
    QTest::newRow("湿度") << QVariant("湿度") << 4;
    QTest::newRow("Analog") << QVariant("Analog") << 5;
    QTest::newRow("0~5V") << QVariant("0~5V") << 5;
    QTest::newRow("4~20mA") << QVariant("4~20mA") << 6;
    QTest::newRow("other") << QVariant("no") << 255;
  }
  void inputTypes() {
    QFETCH(QVariant, cell);
    QFETCH(int, code);
    Captions chinese;
    chinese.setLang(Lang::Chinese);
    QCOMPARE(int(InputTypeCode(cell, chinese)), code);
    // Names read back to the same code, in the language shown.
    if (code != 255) QCOMPARE(int(InputTypeCode(QVariant(InputTypeName(code, chinese)), chinese)), code);
  }
  // Code 0 is named in Chinese even with English captions, and code 7, outside the table, gives an
  // empty name.
  void inputTypeNames() {
    Captions en;
    QCOMPARE(InputTypeName(3, en), QStringLiteral("temperature"));
    QCOMPARE(InputTypeName(4, en), QStringLiteral("humidity"));
    QCOMPARE(InputTypeName(0, en), QStringLiteral("关闭"));
    QCOMPARE(InputTypeName(7, en), QString());
  }

  void textTail() {
    Rig r;
    Buf buf;
    r.fields.texts["e"] = "ABCDEFGHIJ";
    uint16_t c = 10;
    // The text's bytes after the first 4, up to width 8, go at the cursor: "EFGH" at bytes 10..13.
    // Byte 14 keeps 0xFF, and the cursor moves by width minus k.
    r.codec.PackTextTail("e", 8, c, buf.b, 4);  // at most 4 bytes after the first 4
    QCOMPARE(int(c), 14);
    QCOMPARE(buf.head(15).mid(10), hx("45464748FF"));
    r.fields.texts["short"] = "ABC";
    // A text no longer than k bytes has no tail, so nothing is written, but the cursor still moves
    // 4.
    r.codec.PackTextTail("short", 8, c, buf.b, 4);
    QCOMPARE(int(c), 18);
    QCOMPARE(buf.head(18).mid(14), hx("FFFFFFFF"));

    // Reading: the continuation is added only to a text of exactly k bytes.
    r.fields.texts["e"] = "ABCD";
    c = 10;
    r.codec.UnpackTextTail("e", 8, c, buf.b, 4);
    QCOMPARE(r.fields.texts.value("e"), QStringLiteral("ABCDEFGH"));
    QCOMPARE(int(c), 14);
    r.fields.texts["e"] = "ABC";
    c = 10;
    r.codec.UnpackTextTail("e", 8, c, buf.b, 4);
    QCOMPARE(r.fields.texts.value("e"), QStringLiteral("ABC"));

    // The head comes from the cell and the joined result goes to out; a null cell leaves out as it
    // was but still advances the cursor.
    QString out = "old";
    c = 10;
    r.codec.UnpackCellTextTail(QVariant("WXYZ"), 8, out, c, buf.b, 4);
    QCOMPARE(out, QStringLiteral("WXYZEFGH"));
    out = "old";
    r.codec.UnpackCellTextTail(QVariant(), 8, out, c, buf.b, 4);
    QCOMPARE(out, QStringLiteral("old"));
    QCOMPARE(int(c), 18);

    Buf cellBuf;
    c = 0;
    // Width 6 with k=4 leaves a two-byte tail, "56", taken from the fifth and sixth characters;
    // byte 2 keeps its 0xFF.
    r.codec.PackCellTextTail(QVariant("12345678"), 6, c, cellBuf.b, 4);
    QCOMPARE(cellBuf.head(3), hx("3536FF"));
    QCOMPARE(int(c), 2);
  }

  void byteHelpers() {
    // BytesToHex skips 0xFF bytes, and the count limits how many bytes it looks at.
    QCOMPARE(BytesToHex(Buf(hx("01FF0A7B")).b, 4), QStringLiteral("010A7B"));
    QCOMPARE(BytesToHex(Buf(hx("01FF0A7B")).b, 1), QStringLiteral("01"));
    // BytesToText ends at a leading 0x00 but passes over 0xFF, unlike UnpackTextZ, which stops at
    // either.
    QCOMPARE(BytesToText(Buf(hx("0041")).b, 2), QString());
    QCOMPARE(BytesToText(Buf(hx("41FF42")).b, 3), QStringLiteral("AB"));
    QCOMPARE(RemoveSpaces(" a b  c "), QStringLiteral("abc"));
    QCOMPARE(ByteOr251Text(0xFB), QString());
    QCOMPARE(ByteOr251Text(0xFF), QStringLiteral("255"));
    QCOMPARE(ByteOr251Text(0), QStringLiteral("0"));
    // StrToIntDef trims blanks and falls back to the default on text that is not a number.
    QCOMPARE(StrToIntDef("x", 7), 7);
    QCOMPARE(StrToIntDef(" 12 ", 7), 12);
    Buf buf;
    // HexToBytes ignores spaces and returns the number of bytes it decoded; the bytes that follow
    // within the given size come out zero, not 0xFF.
    QCOMPARE(HexToBytes("0102 03", buf.b, 51), 3);
    QCOMPARE(buf.head(5), hx("0102030000"));
  }
};

QTEST_GUILESS_MAIN(TstCodec)
#include "tst_codec.moc"
