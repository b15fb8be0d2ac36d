/*
 * Answers four one-frame device queries and writes what comes back into the main window: device
 * information, live temperature, humidity, input and relay readings, the two relay states, and the
 * device clock. Each class builds its request frame in its constructor with setupQuery, may fill
 * the data bytes in FillRequest, and unpacks the answer in OnAnswer only after AnswerCarries
 * confirms the byte count its constant names. The relay class keeps its state byte between
 * commands. The clock class switches between reading and setting through SetMode, and reports how
 * a set ended through setEnded.
 */
#include "engine/devicequeries.h"

#include <QDateTime>

#include "base/fields.h"
#include "codec/codec.h"
#include "engine/commform.h"

namespace gx {

namespace {
// Every query here addresses 0. The length is the number of data bytes the request itself carries,
// not the answer's.
void setupQuery(RequestFrame& f, uint8_t command, int length) {
  f.command = command;
  f.setAddress(0);
  f.setLength(length);
}
}  // namespace

// Data bytes each answer must carry.
constexpr int kDeviceInfoBytes = 25;  // version 8, IMEI 16, GSM signal 1
constexpr int kLiveReadingBytes = 7;  // temperature 2, humidity 2, inputs, spare, relays
constexpr int kClockBytes = 6;        // year - 2000, month, day, hour, minute, second
constexpr int kVerdictBytes = 1;      // 1: done

// ---- tidimei

tidimei::tidimei(CommForm& form) : thardcover(form) { setupQuery(frame_, cmd::DeviceInfo, 0); }

void tidimei::OnAnswer() {
  if (!AnswerCarries(kDeviceInfoBytes)) return;
  form_.showinf.ShowReceiveStatus(QStringLiteral("receive id"));
  params::FieldCodec codec(form_.fields, form_.dialogs);
  // The codec counts data byte 1 as cursor 8.
  const params::ConstBuffer data = answer().throughData();
  uint16_t cursor = 8;
  // The cursor is passed on from call to call, so version, IMEI and signal are taken in that order
  // from consecutive bytes.
  codec.UnpackField(QStringLiteral("RzEdit12"), 8, cursor, data, params::kind::Text);
  codec.UnpackField(QStringLiteral("RzEdit13"), 16, cursor, data, params::kind::Text);
  codec.UnpackField(QStringLiteral("RzEdit14"), 1, cursor, data, params::kind::Byte);
  // The model is a fixed text; no answer byte feeds it.
  form_.fields.setText(QStringLiteral("RzEdit11"), QStringLiteral("GX90"));
}

// ---- tmoisture

tmoisture::tmoisture(CommForm& form) : thardcover(form) { setupQuery(frame_, cmd::LiveReadings, 0); }

void tmoisture::OnAnswer() {
  if (!AnswerCarries(kLiveReadingBytes)) return;
  form_.showinf.ShowReceiveStatus(QStringLiteral("receive temperature status"));
  params::FieldCodec codec(form_.fields, form_.dialogs);
  const AnswerData a = answer();
  // Cursor 8 is data byte 1, so temperature takes data bytes 1 and 2 and humidity takes bytes 3
  // and 4.
  uint16_t cursor = 8;
  QString temperature, humidity;
  codec.UnpackTenths(a.throughData(), cursor, temperature);
  codec.UnpackTenths(a.throughData(), cursor, humidity);
  form_.fields.setCell(QStringLiteral("tb_temp"), 0, QStringLiteral("tb_col_current"), temperature);
  form_.fields.setCell(QStringLiteral("tb_temp"), 1, QStringLiteral("tb_col_current"), humidity);
  // Data byte 5 holds the inputs. Bit 0 goes to RzEdit1, bit 1 to RzEdit3, bit 2 to RzEdit5 and
  // bit 3 to RzEdit6; a set bit reads as a short circuit.
  const uint8_t inputs = a.at(5);
  const char* const inputEdits[] = {"RzEdit1", "RzEdit3", "RzEdit5", "RzEdit6"};
  for (int bit = 0; bit < 4; ++bit)
    form_.fields.setText(QString::fromLatin1(inputEdits[bit]),
                         form_.captions(inputs & (1 << bit) ? Txt::TxtShortCircuit : Txt::TxtOpenCircuit));
  // Byte 6 is the spare byte. In byte 7, bit 0 is relay 1 and bit 1 is relay 2.
  const uint8_t relays = a.at(7);
  form_.fields.setText(QStringLiteral("RzEdit7"), form_.captions(relays & 1 ? Txt::TxtClose : Txt::TxtOpen));
  form_.fields.setText(QStringLiteral("RzEdit9"), form_.captions(relays & 2 ? Txt::TxtClose : Txt::TxtOpen));
}

// ---- trelayctrl

trelayctrl::trelayctrl(CommForm& form) : thardcover(form) { setupQuery(frame_, cmd::Relays, 1); }

// Relay 1 maps to bit 0x01 and relay 2 to 0x02. The other bit is left alone, so one relay can be
// switched without touching the other.
void trelayctrl::SetRelay(int relay, bool closed) {
  const uint8_t bit = uint8_t(1 << (relay - 1));
  state_ = closed ? uint8_t(state_ | bit) : uint8_t(state_ & ~bit);
}

// The whole state byte is sent each time, not only the relay just changed.
void trelayctrl::FillRequest() { frame_.dataAt(1) = state_; }

void trelayctrl::OnAnswer() { form_.showinf.ShowReceiveStatus(QStringLiteral("relay write complete")); }

// ---- ttimeset

void ttimeset::OnTimeout() {
  // The mode is read before the base time-out handling runs, so only a set that timed out is
  // reported.
  const bool setting = frame_.command == kSet;
  thardcover::OnTimeout();
  if (setting) TellSetEnded(OperationOutcome::TimedOut);
}

void ttimeset::TellSetEnded(OperationOutcome outcome) {
  // The callback is moved out and cleared before it runs. This way it runs at most once, and it
  // may install the next callback from inside itself.
  if (!setEnded) return;
  const auto tell = std::move(setEnded);
  setEnded = nullptr;
  tell(outcome);
}

ttimeset::ttimeset(CommForm& form) : thardcover(form) { setupQuery(frame_, kRead, 0); }

void ttimeset::SetMode(uint8_t mode) {
  frame_.command = mode;
  // A set carries the six clock bytes; a read carries none.
  frame_.setLength(mode == kSet ? 6 : 0);
}

void ttimeset::FillRequest() {
  if (frame_.command != kSet) return;
  const QDateTime now = form_.clock.now();
  // Year minus 2000 fits the byte only for years 2000 to 2255.
  frame_.dataAt(1) = uint8_t(now.date().year() - 2000);
  frame_.dataAt(2) = uint8_t(now.date().month());
  frame_.dataAt(3) = uint8_t(now.date().day());
  frame_.dataAt(4) = uint8_t(now.time().hour());
  frame_.dataAt(5) = uint8_t(now.time().minute());
  frame_.dataAt(6) = uint8_t(now.time().second());
}

void ttimeset::OnAnswer() {
  const AnswerData a = answer();
  if (frame_.command == kSet) {
    if (!AnswerCarries(kVerdictBytes)) return;
    form_.showinf.ShowReceiveStatus(QStringLiteral("receive timeset status"));
    if (a.at(1) == 1)
      form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess));
    else
      form_.dialogs.messageDialog(QStringLiteral("   set failed   "));
    // Any verdict byte other than 1 counts as Refused.
    TellSetEnded(a.at(1) == 1 ? OperationOutcome::Success : OperationOutcome::Refused);
    return;
  }
  if (!AnswerCarries(kClockBytes)) return;
  form_.showinf.ShowReceiveStatus(QStringLiteral("receive system time"));
  // The six bytes are checked before they are shown. For example, a month byte of 13 or an hour
  // byte of 24 makes the date or the time invalid.
  const QDate date(2000 + a.at(1), a.at(2), a.at(3));
  const QTime time(a.at(4), a.at(5), a.at(6));
  if (!date.isValid() || !time.isValid()) {
    // Both boxes keep what they showed; the user learns what came.
    form_.dialogs.errorBox(QStringLiteral("The device sent an invalid date and time"),
                           QStringLiteral("%1-%2-%3 %4:%5:%6")
                               .arg(2000 + a.at(1))
                               .arg(a.at(2))
                               .arg(a.at(3))
                               .arg(a.at(4))
                               .arg(a.at(5))
                               .arg(a.at(6)));
    return;
  }
  form_.fields.setDate(QStringLiteral("RzDateTimeEdit1"), date);
  form_.fields.setTime(QStringLiteral("RzDateTimeEdit2"), time);
}

}  // namespace gx
