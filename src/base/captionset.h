#pragma once
// The caption-set strings: messages and texts shown by the engine and the
// window, one column per language. Leading and trailing blanks belong to the
// texts.
#include <QString>
#include <array>

namespace gx {

enum class Lang { Chinese = 0, English = 1 };
inline constexpr int kLangCount = 2;

enum class Txt {
  TxtInput05V,
  TxtTemperature,
  TxtHumidity,
  TxtDisable,
  TxtOpenCircuit,
  TxtShortCircuit,
  TxtClose,
  TxtOpen,
  TxtChannel,
  TxtRecovery,
  TxtAlarm,
  TxtLowAlarmSms,
  TxtHighAlarmSms,
  TxtHighAlarm,
  TxtLowAlarm,
  TxtRelay,
  TxtTitle,
  TxtOpenPort,
  TxtClosePort,
  TxtNotConnected,
  TxtConnected,
  TxtEditStart,
  TxtEditDone,
  MsgSuccess,
  MsgCurrentValuesRead,
  MsgTimeout,
  MsgPasswordCorrect,
  MsgInvalidValue,
  MsgPasswordLength,
  MsgLoadingComplete,
  MsgPasswordEmpty,
  AskReboot,
  AskClearView,
  MsgExit,
  MsgClearCancelled,
  MsgChangeCancelled,
  MsgNoTerminal,
  AskLanguage,
  AskDeleteTerminal,
  MsgProfileSaved,
  MsgProfileLoaded,
  MsgExportSaved,
  MsgNoRecord,
  AskDeleteDeviceRecords,
  MsgStopMonitor,
  MsgPortFailure,
  AskFactoryReset,
  // Texts of our own, beyond the device tool's set.
  MsgPortLost,
  MsgPasswordCharacters,
  // The password change: a new one refused, then what the check after it found.
  MsgPasswordDigits,
  MsgPasswordConfirm,
  MsgPasswordChanged,
  MsgPasswordUnchanged,
  MsgPasswordNeither,
  MsgPasswordCheckSilent,
  MsgBlocksSkipped,     // %1 blocks skipped of %2
  MsgRecordsFailed,     // %1 of %2 answers not usable
  MsgTerminalsSkipped,  // %1 of %2 terminals not read
  MsgIntervalRange,     // %1 the refused interval text
  MsgNoBaudRate,
  MsgGatewaySilentBlocks,     // %1 of %2 blocks read before the gateway fell silent
  MsgGatewaySilentTerminals,  // %1 of %2 terminals read before the gateway fell silent
  TxtWaitingForBlock,         // status: no answer, now waiting for block %1 of %2
  TxtAskingAgain,             // status: block %1 of %2 asked again, try %3 of %4
  MsgEraseUnknown,
  MsgBlocksKept,     // %1 of %2 blocks read and shown (after the port was lost)
  MsgTerminalsKept,  // %1 of %2 terminals read and shown (after the port was lost)
  MsgTransferCut,    // %1 of %2 blocks done (after the port was lost)
  TxtFileSaved,      // %1 the file's full path
  TxtFileLoaded,     // %1 the file's full path
  TxtReadStopped,    // %1 what was read and is shown (MsgBlocksKept, MsgTerminalsKept)
  Count
};
inline constexpr int kCaptionSetSize = 47;  // the keys up to AskFactoryReset

struct CaptionText {
  Txt key;
  const char* name;
  std::array<const char*, kLangCount> text;  // UTF-8, one per Lang
};

// Every key in enum order.
[[nodiscard]] const std::array<CaptionText, size_t(Txt::Count)>& captionTable();

// The language in force; messages read it at the moment they are shown.
class Captions {
 public:
  [[nodiscard]] Lang lang() const { return lang_; }
  void setLang(Lang l) { lang_ = l; }
  [[nodiscard]] bool chinese() const { return lang_ == Lang::Chinese; }
  [[nodiscard]] QString operator()(Txt key) const;
  // Picks the text of the language in force from a per-language pair.
  [[nodiscard]] QString pick(const std::array<const char*, kLangCount>& texts) const {
    return QString::fromUtf8(texts[size_t(lang_)]);
  }

 private:
  Lang lang_ = Lang::English;
};

}  // namespace gx
