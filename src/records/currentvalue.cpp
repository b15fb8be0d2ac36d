#include "records/currentvalue.h"

#include "base/captionset.h"
#include "base/fields.h"
#include "codec/codec.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "link/frame.h"

namespace gx {

namespace {
constexpr int kRequestData = 128;
constexpr int kRegistersPerRequest = 128;  // the address counts 16-bit registers
}  // namespace

treg_currentvalue::treg_currentvalue(CommForm& form) : tctncmdhc(form) { total_ = 2; }

void treg_currentvalue::SetCurrentValueRequest() {
  frame_.command = cmd::CurrentValues;
  frame_.setLength(kRequestData);
}

void treg_currentvalue::ReadCurrentValues() {
  if (!DebugGatePasses(form_)) return;
  form_.LockUi();
  SetCurrentValueRequest();
  arrived_ = {};
  StartStream();
  // A closed port has been reported and the buttons released: no read runs.
  if (!awaiting_) {
    running_ = 0;
    current_ = 0;
  }
}

void treg_currentvalue::FillRequest() { SetAddress(uint32_t(current_ - 1) * kRegistersPerRequest); }

void treg_currentvalue::OnAnswer() { StoreCurrentValues(); }

void treg_currentvalue::StoreCurrentValues() {
  form_.showinf.ShowProgress(QStringLiteral("reg_current cmd"), current_, QStringLiteral("normal"), total_);
  if (frame_.command != cmd::CurrentValues) return;
  const bool first = current_ == 1;
  const int from = first ? 0 : kFirstPart;
  const int count = first ? kFirstPart : kSecondPart;
  // A short answer would leave 0xFF ("not set") bytes posing as values.
  if (!AnswerCarries(count)) return;
  const AnswerData data = answer();
  for (int i = 0; i < count; ++i) table_[size_t(from + i)] = data.at(i + 1);
  arrived_[first ? 0 : 1] = true;
  if (current_ == total_ && arrived_[0]) ShowCurrentValues();
}

void treg_currentvalue::ShowCurrentValues() {
  FieldAccess& f = form_.fields;
  const QString grid = QStringLiteral("testview_congji2");
  const QString temp = QStringLiteral("tvcol_temp"), humidity = QStringLiteral("tvcol_humidity");
  const auto tenths = [this](int at) { return int16_t(uint16_t(table_[size_t(at)] | table_[size_t(at + 1)] << 8)); };
  f.beginGridUpdate(grid);
  for (int i = 0; i < kTerminals; ++i) {
    f.setCell(grid, i, temp, params::FormatTenths(tenths(4 * i)));
    f.setCell(grid, i, humidity, params::FormatTenths(tenths(4 * i + 2)));
  }
  f.endGridUpdate(grid);
}

void treg_currentvalue::Finish() {
  // An answer that could not be used has left the list as it was: say how
  // many, as the other record streams do, rather than a completed read.
  const int missing = int(!arrived_[0]) + int(!arrived_[1]);
  if (missing > 0)
    form_.dialogs.messageBox(form_.captions(Txt::MsgRecordsFailed).arg(missing).arg(total_));
  else
    form_.dialogs.messageBox(form_.captions(Txt::MsgCurrentValuesRead));
  form_.fields.setValue(QStringLiteral("pb1"), 0);
}

void treg_currentvalue::OnTimeout() {
  tctncmdhc::OnTimeout();
  running_ = 0;
  current_ = 0;
}

}  // namespace gx
