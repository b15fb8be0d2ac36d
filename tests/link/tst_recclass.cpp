// The receive assembler, byte by byte, on virtual time; what it reports is
// shown by the engine's monitor lists.
#include <QTest>
#include <vector>

#include "base/memolog.h"
#include "base/virtualclock.h"
#include "engine/monitorlists.h"
#include "link/frame.h"
#include "link/recclass.h"
#include "support/memoryfields.h"

using namespace gx;

namespace {

struct Rig {
  VirtualClock clock;
  std::unique_ptr<Timer> tmr1 = clock.createTimer(2000, false);
  std::unique_ptr<Timer> tmr2 = clock.createTimer(800, false);
  std::unique_ptr<Timer> shortTimer = clock.createTimer(1000, false);
  MemoLog mmo2, mmo3, mmo4;
  test::MemoryFields fields;
  MonitorLists lists{fields, clock};
  std::vector<QByteArray> dispatched;
  trecclass rec{
      trecclass::Deps{*tmr2, *tmr1, *shortTimer, mmo2, mmo3, mmo4,
                      [this](const uint8_t* b, int n) { dispatched.emplace_back(reinterpret_cast<const char*>(b), n); },
                      [this] { ++partialFlushes; }, [this](const QString& text) { lists.ShowFlushedText(text); },
                      [this](int channel, const QString& payload) { lists.ShowDebugRecord(channel, payload); }}};
  int partialFlushes = 0;
  Rig() {
    tmr2->onTick = [this] { rec.FlushTimerTick(); };
    shortTimer->onTick = [this] { rec.ShortResponseTimerTick(); };
  }
  void feed(const QByteArray& bytes) {
    for (char c : bytes) rec.AddByte(uint8_t(c));
  }
  // Sends bytes at 115200 baud (one byte per 87 µs) from now on.
  void feedOnWire(const QByteArray& bytes) {
    for (char c : bytes) {
      rec.AddByte(uint8_t(c));
      clock.advanceUs(87);
    }
  }
  bool bufferAllFF() const {
    for (int p = 1; p <= kBufferSize; ++p)
      if (rec.buffer().at(p) != 0xFF) return false;
    return true;
  }
};

QByteArray frameOf(int dataLength, uint8_t fill = 0x11) {
  return buildFrame(0x83, 0, QByteArray(dataLength, char(fill)));
}

}  // namespace

class TstRecclass : public QObject {
  Q_OBJECT
 private slots:
  // A '#' frame is dispatched exactly at its last byte, not one byte earlier.
  void frameCompletesAtLastByte_data() {
    QTest::addColumn<int>("dataLength");
    QTest::newRow("9-byte frame, length 0") << 0;
    QTest::newRow("265-byte frame, length 256") << 256;
    QTest::newRow("300-byte frame, length 291") << 291;
  }
  void frameCompletesAtLastByte() {
    QFETCH(int, dataLength);
    Rig r;
    const QByteArray f = frameOf(dataLength);
    r.feed(f.left(f.size() - 1));
    QVERIFY(r.dispatched.empty());
    r.feed(f.right(1));
    QCOMPARE(r.dispatched.size(), size_t(1));
    QCOMPARE(r.dispatched[0], f);
    QVERIFY(r.bufferAllFF());
    QCOMPARE(r.rec.length(), 0);
    QCOMPARE(r.mmo2.text(), hexText(f));
  }

  void firstHashStopsResponseTimeout() {
    Rig r;
    r.tmr1->start();
    r.feed(QByteArray("#"));
    QVERIFY(!r.tmr1->enabled());
    QVERIFY(r.dispatched.empty());
  }

  void dResponseDispatchedAtThirteenthByte() {
    Rig r;
    r.feed("DBG=OK MODE");
    r.feed("3");
    QVERIFY(r.dispatched.empty());
    r.feed("C");
    QCOMPARE(r.dispatched.size(), size_t(1));
    QCOMPARE(r.dispatched[0], QByteArray("DBG=OK MODE3C"));
  }

  // CR at position 8 .. 12 sets the threshold to position + 65; the line is
  // dispatched at the first byte past it.
  void textLineThreshold_data() {
    QTest::addColumn<int>("crPosition");
    for (int p = 8; p <= 12; ++p) QTest::newRow(qPrintable(QStringLiteral("CR at %1").arg(p))) << p;
  }
  void textLineThreshold() {
    QFETCH(int, crPosition);
    Rig r;
    QByteArray line(120, 'x');
    line[0] = 'S';
    line[crPosition - 1] = '\r';
    const int threshold = crPosition + 65;
    r.feed(line.left(threshold));
    QVERIFY(r.dispatched.empty());
    r.feed(line.mid(threshold, 1));
    QCOMPARE(r.dispatched.size(), size_t(1));
    QCOMPARE(r.dispatched[0].size(), threshold + 1);
  }

  // A 20-byte line starting with 'O' with CR at 9 never passes 74 and ends in the flush.
  void shortTextLineEndsInFlush() {
    Rig r;
    QByteArray line = "OK+REPLY\rabcdefghi\n";
    line.append('x');
    QCOMPARE(line.size(), 20);
    r.feed(line);
    QVERIFY(r.dispatched.empty());
    r.clock.advanceMs(800);
    QVERIFY(r.dispatched.empty());
    QCOMPARE(r.fields.lists.value("lst8"), QStringList{QString::fromLatin1(line)});
    QCOMPARE(r.fields.lists.value("lst7"), QStringList{QString::fromLatin1(line)});
    QVERIFY(r.bufferAllFF());
  }

  // A short answer (not '#') goes out only when a byte arrives after the
  // 1000 ms short-response timer; the 800 ms flush comes first on a quiet line.
  void shortResponseEndsInFlushOnQuietLine() {
    Rig r;
    r.feed("OK");
    r.clock.advanceMs(700);
    r.feed("!");
    QVERIFY(r.dispatched.empty());
    r.clock.advanceMs(100);
    QVERIFY(r.dispatched.empty());
    QCOMPARE(r.fields.lists.value("lst8"), QStringList{"OK!"});
  }

  void shortResponseDispatchedByLateByte() {
    // The flush only runs 800 ms after the first byte while idle; keep it busy
    // with a partial frame is impossible for a non-'#' buffer, so drive the
    // timer directly: the timer handler sets the flag, the next byte dispatches.
    Rig r;
    r.feed("OK");
    r.rec.ShortResponseTimerTick();
    r.feed("!");
    QCOMPARE(r.dispatched.size(), size_t(1));
    QCOMPARE(r.dispatched[0], QByteArray("OK!"));
  }

  void debugRecordsRoutedFromFlush() {
    Rig r;
    r.clock.setDateTime(QDateTime(QDate(2026, 3, 16), QTime(9, 30, 5)));
    // Two records in one flush, a non-numeric channel, and the character after each record eaten.
    r.feed("xx#DBUGS10002ABCD|#DBUGS60001EF|");
    r.clock.advanceMs(800);
    const QString stamp = timeStampText(QDateTime(QDate(2026, 3, 16), QTime(9, 30, 5, 800)));
    QCOMPARE(r.fields.lists.value("lst1"), QStringList{stamp + "  ABCD"});
    QCOMPARE(r.fields.lists.value("lst6"), QStringList{stamp + "  EF"});
    QCOMPARE(r.fields.texts.value("rn1"), QStringLiteral("6"));
  }

  void sixthDebugRecordNotParsed() {
    Rig r;
    QByteArray text;
    for (int i = 1; i <= 6; ++i) text += "#DBUGS20001" + QByteArray::number(10 + i) + ";";
    r.feed(text);
    r.clock.advanceMs(800);
    QCOMPARE(r.fields.lists.value("lst2").size(), 5);
    QVERIFY(r.fields.lists.value("lst2").last().endsWith("  15"));
  }

  void debugRecordBadHeaderReadsZero() {
    Rig r;
    r.feed("#DBUGSxABCDpayload");
    r.clock.advanceMs(800);
    for (const char* l : {"lst1", "lst2", "lst3", "lst4", "lst5", "lst6"}) QVERIFY(r.fields.lists.value(l).isEmpty());
    QCOMPARE(r.fields.texts.value("rn1"), QStringLiteral("0"));
  }

  // Every garbled answer ends in a flush; a long session keeps the hidden
  // flush list bounded like the other logs.
  void flushListStaysBounded() {
    Rig r;
    for (int i = 0; i < 95; ++i) {
      r.feed("OK");
      r.clock.advanceMs(800);
    }
    QCOMPARE(r.fields.lists.value("lst7").size(), 95);
    QCOMPARE(r.fields.lists.value("lst7").last(), QStringLiteral("OK"));
    r.feed("OK");
    r.clock.advanceMs(800);
    QCOMPARE(r.fields.lists.value("lst7").size(), 0);
    r.feed("OK");
    r.clock.advanceMs(800);
    QCOMPARE(r.fields.lists.value("lst7"), QStringList{"OK"});
  }

  void debugListCappedAt96() {
    Rig r;
    for (int i = 0; i < 95; ++i) r.lists.AddTimedLine("lst3", "x");
    QCOMPARE(r.fields.lists.value("lst3").size(), 95);
    r.lists.AddTimedLine("lst3", "x");
    QCOMPARE(r.fields.lists.value("lst3").size(), 0);
  }

  // The assembler alone, with no fields behind it: one flush reports its
  // text first, then each record with its channel and raw payload, in order.
  void flushReportsTextThenDebugRecords() {
    VirtualClock clock;
    auto flush = clock.createTimer(800, false);
    auto timeout = clock.createTimer(2000, false);
    auto shortTimer = clock.createTimer(1000, false);
    MemoLog mmo2, mmo3, mmo4;
    QStringList reports;
    trecclass rec{trecclass::Deps{
        *flush,
        *timeout,
        *shortTimer,
        mmo2,
        mmo3,
        mmo4,
        {},
        {},
        [&](const QString& text) { reports << "text:" + text; },
        [&](int channel, const QString& payload) { reports << QStringLiteral("record %1:").arg(channel) + payload; }}};
    flush->onTick = [&] { rec.FlushTimerTick(); };
    const QByteArray text = "#DBUGS30002ABCD|x#DBUGSz0001EF|";
    for (char c : text) rec.AddByte(uint8_t(c));
    clock.advanceMs(800);
    QCOMPARE(reports, (QStringList{"text:" + QString::fromLatin1(text), "record 3:ABCD", "record 0:EF"}));
    QCOMPARE(mmo4.text(), QString::fromLatin1(text));
  }

  void overlongBufferDropsBytes() {
    Rig r;
    QByteArray junk(350, 'z');
    r.feed(junk);
    QCOMPARE(r.rec.length(), kBufferSize);
    r.clock.advanceMs(800);
    QCOMPARE(r.fields.lists.value("lst8").first().size(), kBufferSize);
  }

  // Back-to-back 265-byte frames at wire speed over many 800 ms flush marks:
  // every one is dispatched whole.
  void longStreamLosesNoFrame() {
    Rig r;
    const int frames = 200;  // about 4.6 s of line time, some 5 flush marks
    for (int i = 0; i < frames; ++i) r.feedOnWire(frameOf(256, uint8_t(i)));
    QCOMPARE(r.dispatched.size(), size_t(frames));
    for (int i = 0; i < frames; ++i) QCOMPARE(r.dispatched[size_t(i)], frameOf(256, uint8_t(i)));
    QVERIFY(r.clock.elapsedUs() > 4 * 800 * 1000);
  }

  // A frame whose length claims more than ever arrives still ends in the
  // flush once the line has been quiet for a whole period, and its bytes reach the raw log.
  void stalledFrameIsFlushed() {
    Rig r;
    const QByteArray part = frameOf(256).left(100);
    r.feedOnWire(part);
    r.clock.advanceMs(1700);
    QVERIFY(r.dispatched.empty());
    QCOMPARE(r.rec.length(), 0);
    QCOMPARE(r.fields.lists.value("lst8").size(), 1);
    QVERIFY(!r.tmr2->enabled());
    QCOMPARE(r.partialFlushes, 1);
  }

  // A frame that starts just before an 800 ms mark is not cut by it: the
  // mark was set by an earlier answer, the new frame crosses it.
  void frameStraddlingFlushMark() {
    Rig r;
    r.feed(frameOf(0));  // dispatched at once; the flush timer runs from t = 0
    QCOMPARE(r.dispatched.size(), size_t(1));
    r.clock.advanceMs(795);
    const QByteArray f = frameOf(256);  // 23 ms on the wire: crosses t = 800
    r.feedOnWire(f);
    QCOMPARE(r.dispatched.size(), size_t(2));
    QCOMPARE(r.dispatched[1], f);
  }

  void receiveLogCappedAt96Lines() {
    Rig r;
    for (int i = 0; i < 95; ++i) r.feed(frameOf(0));
    QCOMPARE(r.mmo2.lineCount(), 95);
    r.feed(frameOf(0));
    QCOMPARE(r.mmo2.lineCount(), 0);
  }
};

QTEST_GUILESS_MAIN(TstRecclass)
#include "tst_recclass.moc"
