#include "tables/fieldsetup.h"

#include <QDate>
#include <QStringList>

#include "base/fields.h"
#include "tables/griddef.h"

namespace gx::ui {

namespace {

QString name(const char* n) { return QString::fromLatin1(n); }

QStringList numbers(int from, int to) {
  QStringList out;
  for (int n = from; n <= to; ++n) out << QString::number(n);
  return out;
}

// Cells of a grid written as one batch.
void batch(FieldAccess& f, const char* grid, const std::function<void(const QString&)>& write) {
  const QString g = name(grid);
  f.beginGridUpdate(g);
  write(g);
  f.endGridUpdate(g);
}

// Every column of a grid whose editor is a check box, expanded.
QStringList checkColumns(const char* grid) {
  QStringList out;
  if (const GridDef* d = gridDef(grid))
    for (const ColumnDef& c : d->columns) {
      if (c.editor != Editor::Check) continue;
      if (c.repeat == 0) out << name(c.name);
      for (int n = 1; n <= c.repeat; ++n) out << name(c.name).arg(n);
    }
  return out;
}

// The first item a combo column offers in the design language.
QString firstItem(const char* grid, const char* column) {
  if (const GridDef* d = gridDef(grid))
    for (const ColumnDef& c : d->columns)
      if (qstrcmp(c.name, column) == 0 && c.items[0])
        return QString::fromUtf8(c.items[0]).section(QLatin1Char('|'), 0, 0);
  return {};
}

// Steps 1 and 4: the input/output page's grid and the texts that go with it.
void setUpInputOutput(FieldAccess& f, const Captions& tr, const WhenMade& whenMade) {
  const QString grid = QStringLiteral("tb_temp");
  const Txt channel[2] = {Txt::TxtTemperature, Txt::TxtHumidity};
  const int high[2] = {80, 100};
  const int low[2] = {-40, 0};
  for (int row = 0; row < 2; ++row) {
    f.setCell(grid, row, QStringLiteral("tb_tempColumn1"), tr(channel[row]));
    f.setCell(grid, row, QStringLiteral("tb_col_name"), tr(channel[row]));
    f.setCell(grid, row, QStringLiteral("tb_col_alarm"), 2);
    f.setCell(grid, row, QStringLiteral("tb_col_highlimit"), high[row]);
    f.setCell(grid, row, QStringLiteral("tb_col_lowlimit"), low[row]);
    f.setCell(grid, row, QStringLiteral("tb_col_hsms"), tr(Txt::TxtHighAlarm));
    f.setCell(grid, row, QStringLiteral("tb_col_lsms"), tr(Txt::TxtLowAlarm));
    f.setCell(grid, row, QStringLiteral("tb_col_rsms"), tr(Txt::TxtRecovery));
  }
  // Texts of the start language: they are values, which a later language switch leaves alone.
  const QString relay = tr(Txt::TxtRelay);
  const struct {
    const char* edit;
    QString text;
  } texts[] = {{"edt20", tr(Txt::TxtAlarm)},        {"edt21", tr(Txt::TxtAlarm)},       {"edt22", tr(Txt::TxtAlarm)},
               {"edt23", tr(Txt::TxtAlarm)},        {"edt24", tr(Txt::TxtRecovery)},    {"edt25", tr(Txt::TxtRecovery)},
               {"edt26", tr(Txt::TxtRecovery)},     {"edt27", tr(Txt::TxtRecovery)},    {"edt39", tr(Txt::TxtOpen)},
               {"edt46", tr(Txt::TxtOpen)},         {"edt38", tr(Txt::TxtClose)},       {"edt47", tr(Txt::TxtClose)},
               {"edt40", relay + QLatin1Char('1')}, {"edt45", relay + QLatin1Char('2')}};
  for (const auto& t : texts) whenMade(t.edit, [&f, e = t.edit, v = t.text] { f.setText(name(e), v); });
}

// Step 5: the register grid.
void setUpRegisterGrid(FieldAccess& f) {
  const QString first = firstItem("onehalf", "type_col");
  batch(f, "onehalf", [&](const QString& g) {
    for (int row = 0; row < 100; ++row) {
      f.setCell(g, row, QStringLiteral("type_col"), first);
      for (const char* c : {"attrib1", "attrib2", "attrib3"}) f.setCell(g, row, name(c), false);
    }
  });
}

// Step 6: the first slave type as its change handler leaves it. The first
// type has no register grid, so the channel defaults do nothing for it.
void setUpSlaveType(FieldAccess& f, const WhenMade& whenMade) {
  whenMade("cbb118", [&f] {
    f.setIndex(QStringLiteral("cbb118"), 0);
    f.setVisible(QStringLiteral("cxgrd1"), false);
    f.setItems(QStringLiteral("cbb117"), numbers(51, 100), 0);
    for (const char* n : {"lbl106", "edt65", "Button12"}) f.setVisible(name(n), false);
  });
}

// Record numbers in one column, 1 … rows (numbers, not texts: thousands of
// cells are filled before the window first shows).
void numberRows(FieldAccess& f, const char* grid, const char* column) {
  const GridDef* d = gridDef(grid);
  if (!d) return;
  const QString c = name(column);
  batch(f, grid, [&](const QString& g) {
    for (int row = 0; row < d->rows; ++row) f.setCell(g, row, c, row + 1);
  });
}

// Step 7: the terminal lists and the record grids.
void setUpListsAndRecords(FieldAccess& f, const WhenMade& whenMade) {
  const QStringList firstGenChecks = checkColumns("testview1");
  batch(f, "testview1", [&](const QString& g) {
    for (int row = 0; row < 50; ++row)
      for (const QString& c : firstGenChecks) f.setCell(g, row, c, false);
  });
  batch(f, "testview_congji2", [&](const QString& g) {
    for (int row = 0; row < 100; ++row) {
      f.setCell(g, row, QStringLiteral("tvcol_seq"), row + 1);  // a number: terminal n sits in row n - 1
      f.setCell(g, row, QStringLiteral("tvcol_attrib0"), false);
      f.setCell(g, row, QStringLiteral("tvcol_attrib1"), false);
    }
  });
  numberRows(f, "history_view", "h_no");
  numberRows(f, "cxgrdtb_AlarmRecord", "h_no_a");
  numberRows(f, "cxgrdtb_HistryRecord", "history_no");
  const QDate today = QDate::currentDate();  // the day the tool started
  for (const char* n : {"dtp_s", "dtp_e"}) whenMade(n, [&f, n, today] { f.setDate(name(n), today); });
  whenMade("rzchckbx116", [&f] { f.setChecked(QStringLiteral("rzchckbx116"), false); });
}

// Step 11: the KX-TH channels.
void setUpSlave2(FieldAccess& f, const Captions& tr) {
  const QString grid = QStringLiteral("tableView_slave2");
  const Txt channel[2] = {Txt::TxtTemperature, Txt::TxtHumidity};
  const char* const high[2] = {"80", "100"};
  const char* const low[2] = {"-40", "0"};
  for (int row = 0; row < 2; ++row) {
    f.setCell(grid, row, QStringLiteral("tableView_slave2Column4"), tr(channel[row]));
    f.setCell(grid, row, QStringLiteral("tableView_slave2Column1"), name(high[row]));
    f.setCell(grid, row, QStringLiteral("tableView_slave2Column2"), name(low[row]));
    f.setCell(grid, row, QStringLiteral("tableView_slave2Column3"), false);
  }
}

}  // namespace

void FillRegisterNames(FieldAccess& f, const Captions& tr) {
  const QString word = tr.chinese() ? QStringLiteral("寄存器") : QStringLiteral("Register");
  batch(f, "reg_table", [&](const QString& g) {
    for (int k = 0; k < 4; ++k) {
      const QString column = QStringLiteral("col_name") + QString::number(k + 1);
      for (int i = 1; i <= 100; ++i) f.setCell(g, i - 1, column, word + QString::number(i + 100 * k));
    }
  });
  f.processEvents();
}

void CaptionFieldValues(FieldAccess& f, const Captions& tr) {
  const QString slave2 = QStringLiteral("tableView_slave2"), temp = QStringLiteral("tb_temp");
  f.setCell(slave2, 0, QStringLiteral("tableView_slave2Column4"), tr(Txt::TxtTemperature));
  f.setCell(slave2, 1, QStringLiteral("tableView_slave2Column4"), tr(Txt::TxtHumidity));
  FillRegisterNames(f, tr);
  f.setCell(temp, 0, QStringLiteral("tb_tempColumn1"), tr(Txt::TxtTemperature));
  f.setCell(temp, 1, QStringLiteral("tb_tempColumn1"), tr(Txt::TxtHumidity));
}

void SetUpFieldValues(FieldAccess& f, const Captions& tr, const WhenMade& whenMade) {
  setUpInputOutput(f, tr, whenMade);
  setUpRegisterGrid(f);
  setUpSlaveType(f, whenMade);
  setUpListsAndRecords(f, whenMade);
  FillRegisterNames(f, tr);
  for (const char* n : {"RzComboBox1", "ComboBox2"}) whenMade(n, [&f, n] { f.setItems(name(n), numbers(1, 100), 0); });
  setUpSlave2(f, tr);
}

}  // namespace gx::ui
