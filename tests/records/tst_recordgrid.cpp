// The history reader in the real window: each block's answer updates the
// grid once, over that block's eight rows only, with no model reset.
#include <QSignalSpy>
#include <QTest>

#include "engine/commform.h"
#include "link/opencom.h"
#include "records/recordcommands.h"
#include "support/apprig.h"
#include "support/hex.h"
#include "ui/gridmodel.h"
#include "ui/tform1.h"

using namespace gx;

namespace {

// Builds one 256-byte block answer: an 18-byte slot whose first byte becomes the record number,
// zero-padded to 32 bytes and repeated eight times. Every row of the block therefore carries the
// same number. For example, blockOf(2) gives eight slots that each start with 0x02.
QByteArray blockOf(int number) {
  QByteArray slot = test::hx("00 00 00 00 01 1A 01 02 03 04 05 10 20 A0 64 00 C8 00");
  slot[0] = char(number);
  slot.resize(32, 0);
  return slot.repeated(8);
}

}  // namespace

class TstRecordGrid : public QObject {
  Q_OBJECT
 private slots:
  void blockUpdatesOnlyItsRows() {
    test::AppRig a(QStringLiteral("English (United States)"));
    CommForm& comm = a.app.comm();
    comm.fields.setText(QStringLiteral("cbb114"), QStringLiteral("sim0"));
    comm.TogglePort();
    QVERIFY(comm.opencom->isOpen());
    auto* model = qobject_cast<ui::GridModel*>(a.app.form1().fields().model(QStringLiteral("cxgrdtb_HistryRecord")));
    QVERIFY(model);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    // Starting the read empties the grid with a single dataChanged over rows 0 to 1999, before any
    // block request is answered.
    ReadAllRecordsOf(comm, RecordPage::History);
    QCOMPARE(changed.count(), 1);  // the emptied grid, in one go
    QCOMPARE(changed[0][0].toModelIndex().row(), 0);
    QCOMPARE(changed[0][1].toModelIndex().row(), 1999);
    changed.clear();

    // Block b is requested at 0x40000 + (b-1)*256, so block 3 is at 0x40200. Its answer must raise
    // exactly one dataChanged over rows (b-1)*8 to b*8-1 (rows 16..23 for block 3), reaching the
    // last column.
    for (int block = 1; block <= 3; ++block) {
      QCOMPARE(a.line.written.back(), buildFrame(0x83, 0x40000 + uint32_t(block - 1) * 256, {}));
      a.line.inject(buildFrame(0x83, 0x40000 + uint32_t(block - 1) * 256, blockOf(block)));
      QCOMPARE(changed.count(), 1);
      QCOMPARE(changed[0][0].toModelIndex().row(), (block - 1) * 8);
      QCOMPARE(changed[0][1].toModelIndex().row(), block * 8 - 1);
      QCOMPARE(changed[0][1].toModelIndex().column(), model->columnCount() - 1);
      changed.clear();
      // The block's last row shows the number that blockOf wrote into all eight slots.
      QCOMPARE(comm.fields.cell(QStringLiteral("cxgrdtb_HistryRecord"), block * 8 - 1, QStringLiteral("history_seq")),
               QVariant(QString::number(block)));
    }
    // Three block answers in a row must never reset the model.
    QCOMPARE(reset.count(), 0);
    StopReadingOf(comm, RecordPage::History);
  }
};

QTEST_MAIN(TstRecordGrid)
#include "tst_recordgrid.moc"
