#include "records/historyface.h"

#include "base/fields.h"
#include "engine/commform.h"

namespace gx {

thistoryface::thistoryface(CommForm& form) : thistoryface(form, records::kHistoryGrid) {}

thistoryface::thistoryface(CommForm& form, const RecordArea& area) : tctncmdhc(form), area_(area) {
  total_ = 1;  // one request per stream; the reader chains the blocks
  capacity_ = uint16_t(qMax(0, form.fields.rowCount(QString::fromLatin1(area.grid))));
}

talarmRecord::talarmRecord(CommForm& form) : thistoryface(form, records::kAlarmGrid) {}

int thistoryface::blockCount() const { return capacity_ / records::kSlotsPerBlock; }

void thistoryface::ReadAllRecords() {
  readAll_ = 1;
  blockIndex_ = 0;
  skipped_ = 0;
  readBlocks_ = 0;
  unanswered_ = 0;
  form_.SetHistoryPacing(true, this);
  NextBlock();
}

void thistoryface::StopReading() {
  readAll_ = 0;
  blockIndex_ = 0;
  form_.SetHistoryPacing(false);
  AbandonStream();
}

void thistoryface::StopByUser() {
  StopReading();
  form_.fields.setValue(QStringLiteral("pb1"), 0);
  form_.fields.setText(
      QStringLiteral("rzstspn3"),
      form_.captions(Txt::TxtReadStopped).arg(form_.captions(Txt::MsgBlocksKept).arg(readBlocks_).arg(blockCount())));
}

QString thistoryface::EndOnPortLoss() {
  if (readAll_) {
    StopReading();
    form_.fields.setValue(QStringLiteral("pb1"), 0);
    return form_.captions(Txt::MsgBlocksKept).arg(readBlocks_).arg(blockCount());
  }
  if (awaiting_ && frame_.command == cmd::EraseRecords) {
    AbandonStream();
    return form_.captions(Txt::MsgEraseUnknown);
  }
  return tctncmdhc::EndOnPortLoss();
}

void thistoryface::EndSilentRead() {
  readAll_ = 0;
  blockIndex_ = 0;
  AbandonStream();
  form_.SetHistoryPacing(false);
  form_.fields.setValue(QStringLiteral("pb1"), 0);
  form_.UnlockUi();
  form_.dialogs.messageBox(form_.captions(Txt::MsgGatewaySilentBlocks).arg(readBlocks_).arg(blockCount()));
}

void thistoryface::AbandonRead() {
  readAll_ = 0;
  blockIndex_ = 0;
  running_ = 0;
  current_ = 0;
}

void thistoryface::SetBlockRequest() {
  frame_.command = cmd::BlockRead;
  frame_.setLength(0);
}

void thistoryface::TellEraseEnded(OperationOutcome outcome) {
  if (!eraseEnded) return;
  const auto tell = std::move(eraseEnded);
  eraseEnded = nullptr;
  tell(outcome);
}

void thistoryface::ClearDeviceRecords() {
  frame_.command = cmd::EraseRecords;
  SetAddress(0);
  frame_.setLength(1);
  Execute();
}

void thistoryface::FillRequest() {
  if (frame_.command == cmd::BlockRead)
    SetAddress(area_.base + uint32_t(blockIndex_ - 1) * records::kBlockSize +
               uint32_t(current_ - 1) * records::kBlockSize);
  else if (frame_.command == cmd::EraseRecords)
    SetAddress(0);
}

void thistoryface::NextBlock() {
  if (!readAll_) {
    blockIndex_ = 0;
    form_.UnlockUi();
    form_.SetHistoryPacing(false);
    return;
  }
  if (blockIndex_ > 0) {
    if (blockShown_)
      ++readBlocks_;
    else
      ++skipped_;
  }
  const int blocks = blockCount();
  if (blockIndex_ < blocks) {
    ++blockIndex_;
    blockShown_ = false;
    SetBlockRequest();
    StartStream();
    // Execute has reported a closed port and released the buttons.
    if (!awaiting_) AbandonRead();
    return;
  }
  blockIndex_ = 0;
  readAll_ = 0;
  form_.UnlockUi();
  form_.SetHistoryPacing(false);
  // Missing blocks are said, not hidden behind a plain completion.
  if (skipped_ == 0)
    form_.dialogs.messageBox(form_.captions(Txt::MsgLoadingComplete));
  else
    form_.dialogs.messageBox(form_.captions(Txt::MsgBlocksSkipped).arg(skipped_).arg(blocks));
}

void thistoryface::OnResponse(const uint8_t* bytes, int length) {
  tctncmdhc::OnResponse(bytes, length);
  // A damaged answer to the erase says nothing about the records: say so,
  // rather than leave only the status pane's word.
  if (frame_.command == cmd::EraseRecords && !answerTaken_) {
    form_.dialogs.messageDialog(form_.captions(Txt::MsgEraseUnknown));
    TellEraseEnded(OperationOutcome::Failed);
  }
  // The next request leaves at once; the window repaints and takes a click
  // on Stop while its answer is on the wire, back in the event loop. Painting
  // here first would delay every block by a repaint.
  form_.tmr4->restart();
  if (current_ == 0) NextBlock();
}

void thistoryface::OnTimeout() {
  // A block that gets no answer is skipped (and counted); the read goes on,
  // until several blocks in a row went unanswered: then the gateway has
  // stopped answering and the rest would only be 2 s time-outs.
  // An erase without an answer is reported: nothing says it happened.
  if (frame_.command == cmd::EraseRecords) {
    form_.dialogs.messageBox(form_.captions(Txt::MsgTimeout));
    TellEraseEnded(OperationOutcome::TimedOut);
  }
  if (readAll_ && ++unanswered_ >= kSilentLimit) {
    ++skipped_;
    EndSilentRead();
    return;
  }
  NextBlock();
  if (readAll_)
    form_.fields.setText(QStringLiteral("rzstspn3"),
                         form_.captions(Txt::TxtWaitingForBlock).arg(blockIndex_).arg(blockCount()));
}

void thistoryface::OnAnswer() {
  form_.showinf.ShowProgress(QStringLiteral("history cmd"), current_, QStringLiteral("normal"), total_);
  if (frame_.command == cmd::BlockRead && current_ == 1) ShowBlock();
  if (frame_.command == cmd::EraseRecords) {
    switch (rx_.at(8)) {  // low byte of the answer's data length
      case 1:
        form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess));
        break;
      case 0:
        form_.dialogs.messageDialog(QStringLiteral("error"));
        break;
      default:
        form_.dialogs.messageDialog(QStringLiteral("other error"));
        break;
    }
    TellEraseEnded(rx_.at(8) == 1 ? OperationOutcome::Success : OperationOutcome::Refused);
  }
}

void thistoryface::Advance() {
  if (!running_) return;
  if (current_ < total_) {
    ++current_;
    form_.fields.setText(QStringLiteral("rzmrqsts1"),
                         QString::number(current_) + QLatin1Char('/') + QString::number(total_));
    Execute();
    return;
  }
  current_ = 0;
  running_ = 0;
  form_.fields.setText(QStringLiteral("rzstspn3"), QStringLiteral("continue command complete:") +
                                                       QString::number(blockIndex_ * records::kSlotsPerBlock) +
                                                       QLatin1Char('/') + QString::number(capacity_));
  form_.fields.setValue(QStringLiteral("pb1"), 0);
}

void thistoryface::ShowBlock() {
  if (!AnswerCarries(records::kBlockSize)) return;
  const AnswerData data = answer();
  for (int i = 0; i < records::kBlockSize; ++i) block_[size_t(i)] = data.at(i + 1);

  FieldAccess& f = form_.fields;
  const QString grid = QString::fromLatin1(area_.grid);
  f.beginGridUpdate(grid);
  for (int k = 0; k < records::kSlotsPerBlock; ++k) {
    const int row = (blockIndex_ - 1) * records::kSlotsPerBlock + k;
    if (blockIndex_ == 0 || row >= capacity_) {
      f.endGridUpdate(grid);
      form_.dialogs.messageDialog(QStringLiteral("读取结束"));
      return;
    }
    const records::SlotTexts slot = records::DecodeSlot(block_.data() + k * records::kSlotSize);
    for (int c = 0; c < records::kColumnCount; ++c) {
      if (slot.empty && c != records::Number) continue;
      f.setCell(grid, row, QString::fromLatin1(area_.columns[size_t(c)]), slot.text[size_t(c)]);
    }
  }
  f.endGridUpdate(grid);
  blockShown_ = true;
}

void thistoryface::ClearRecords() {
  FieldAccess& f = form_.fields;
  const QString grid = QString::fromLatin1(area_.grid);
  const int rows = f.rowCount(grid);
  const QVariant empty(QString{});
  f.beginGridUpdate(grid);
  for (const char* column : area_.columns) {
    const QString name = QString::fromLatin1(column);
    for (int row = 0; row < rows; ++row) f.setCell(grid, row, name, empty);
  }
  f.endGridUpdate(grid);
}

}  // namespace gx
