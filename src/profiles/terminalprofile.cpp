/*
 * Maps one terminal's settings between the add-terminal page and XML. kKeys gives each key's form,
 * grid column and row, and every function walks that table in its order. BuildTerminalProfile
 * reads the page into a "Registermode_" settings element under the common root. Loading runs
 * IsTerminalSettings, then CheckTerminalProfile, then ApplyTerminalProfile, so every non-empty
 * value that is applied has passed its check. decimal and pointNumber are the shared number
 * parsers, and the txmlc terminal commands at the end drive all of this with the shared dialog and
 * ReadProfile helpers.
 */
#include "profiles/terminalprofile.h"

#include <QDir>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "base/captionset.h"
#include "base/codepage.h"
#include "base/fields.h"
#include "codec/codec.h"
#include "engine/showinf.h"
#include "profiles/profilecommands.h"

namespace gx::profiles {

namespace {

// Columns of tableView_slave2 by meaning.
constexpr char kName[] = "cxGridColumn2";
constexpr char kMax[] = "tableView_slave2Column1";
constexpr char kMin[] = "tableView_slave2Column2";
constexpr char kHigh[] = "cxGridColumn6";
constexpr char kLow[] = "cxGridColumn7";
constexpr char kHighSms[] = "cxGridColumn12";
constexpr char kLowSms[] = "cxGridColumn13";
constexpr char kRecoverySms[] = "cxGridColumn14";
constexpr char kRecovery[] = "tableView_slave2Column3";

using F = TerminalForm;
// The order here is the written order and the check order. The last digit of a key names the row,
// so "hlim1" is the kHigh column of row 1. "dev_mode" alone has no column and feeds the number
// list instead of the grid.
constexpr TerminalKey kKeys[] = {
    {"dev_mode", F::Index, "", 0},       {"name0", F::Text, kName, 0},        {"name1", F::Text, kName, 1},
    {"max0", F::Number, kMax, 0},        {"max1", F::Number, kMax, 1},        {"min0", F::Number, kMin, 0},
    {"min1", F::Number, kMin, 1},        {"hlim0", F::Number, kHigh, 0},      {"hlim1", F::Number, kHigh, 1},
    {"llim0", F::Number, kLow, 0},       {"llim1", F::Number, kLow, 1},       {"hsms0", F::Text, kHighSms, 0},
    {"hsms1", F::Text, kHighSms, 1},     {"lsms0", F::Text, kLowSms, 0},      {"lsms1", F::Text, kLowSms, 1},
    {"rsms0", F::Text, kRecoverySms, 0}, {"rsms1", F::Text, kRecoverySms, 1}, {"att10", F::Flag, kRecovery, 0},
    {"att20", F::Flag, kRecovery, 1},
};

// Valid terminal indexes are 0 to 99.
constexpr int kTerminalCount = 100;

// Only ASCII blanks are trimmed, and a number is plain ASCII: Qt's parsers
// pass over other blanks such as 0x85, which the field would keep.
bool plainAscii(const QByteArray& text) {
  // Fails for space, control bytes and DEL. A byte of 0x80 or above fails as well, whether char is
  // signed (then it is below ' ') or unsigned (then it is not below 0x7f). Empty text passes.
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::optional<int> decimal(const QByteArray& text) {
  // Empty or blank text stays empty, passes plainAscii and then fails toInt, so it gives nothing.
  const QByteArray t = text.trimmed();
  if (!plainAscii(t)) return std::nullopt;
  bool ok = false;
  // Signs are kept, so "-3" gives -3 for the range check to refuse. An overflowing value such as
  // "99999999999" fails with ok false.
  const int v = QString::fromLatin1(t).toInt(&ok, 10);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// A number key's text in the point form, or nothing when it is no number.
// Files are read the same on every PC, so the point is the separator; a
// lone comma is taken as one too, as earlier versions wrote limits in the
// locale's form ("35,5") on decimal-comma PCs.
std::optional<QByteArray> pointNumber(const QByteArray& text) {
  QByteArray t = text.trimmed();
  if (!plainAscii(t)) return std::nullopt;
  if (t.count(',') == 1 && !t.contains('.')) t.replace(',', '.');
  bool ok = false;
  const double v = QLocale::c().toDouble(QString::fromLatin1(t), &ok);
  // Text that parses to infinity or NaN is refused like any other non-number.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  // The trimmed text is returned rather than the parsed double, so the digits stay as written:
  // "35.50" stays "35.50".
  return t;
}

QString gridName() { return QLatin1String(kTerminalGrid); }

}  // namespace

std::span<const TerminalKey> terminalProfileKeys() { return kKeys; }

xml::Document BuildTerminalProfile(const FieldAccess& f) {
  xml::Element settings{kTerminalSettingsName, {}, {}, 0};
  for (const TerminalKey& k : kKeys) {
    QByteArray value;
    switch (k.form) {
      case F::Index: {
        const int i = f.index(QLatin1String(kTerminalNumberList));
        // Any negative index, such as an empty selection, is written as -1.
        value = QByteArray::number(i < 0 ? -1 : i);
        break;
      }
      case F::Text:
      case F::Number:
        // Text and Number keys are both written as the cell's text through the code page, with no
        // number check on save.
        value = codepage::fromUnicode(params::CellText(f.cell(gridName(), k.row, QLatin1String(k.column))));
        break;
      case F::Flag: {
        const QVariant v = f.cell(gridName(), k.row, QLatin1String(k.column));
        // A null cell or a false value writes "0".
        value = !params::CellIsNull(v) && v.toBool() ? "1" : "0";
        break;
      }
    }
    settings.add(k.key, value);
  }
  xml::Document doc;
  doc.root.name = kRootName;
  doc.root.children.push_back(std::move(settings));
  return doc;
}

bool IsTerminalSettings(const xml::Element& settings) {
  // The gateway test comes first, so a file that holds keys of both kinds is never taken as a
  // terminal profile.
  if (IdentifySettings(settings) == SettingsKind::Gateway) return false;
  for (const TerminalKey& k : kKeys)
    if (settings.child(k.key)) return true;
  // The name is compared without regard to letter case: an empty "registermode_" passes, while a
  // settings element with children but no terminal key fails.
  return settings.name.toLower() == QByteArray(kTerminalSettingsName).toLower() && settings.children.empty();
}

std::optional<TerminalValueError> CheckTerminalProfile(const xml::Element& settings) {
  for (const TerminalKey& k : kKeys) {
    const xml::Element* e = settings.child(k.key);
    // For example, "<max0/>" or blank text is skipped here, and the apply writes it as it stands.
    if (!e || e->text.trimmed().isEmpty()) continue;  // missing and empty values have their meaning
    const auto fail = [&](const char* en, const char* cn) {
      return TerminalValueError{QString::fromLatin1(k.key), e->line, codepage::toUnicode(e->text),
                                QString::fromUtf8(en), QString::fromUtf8(cn)};
    };
    switch (k.form) {
      case F::Index: {
        const auto v = decimal(e->text);
        if (!v) return fail("not a decimal number", "不是十进制整数");
        // "100" and "-1" are both refused here.
        if (*v < 0 || *v >= kTerminalCount)
          return fail("not a terminal number index 0 to 99", "不是 0 到 99 之间的终端序号");
        break;
      }
      case F::Number:
        if (!pointNumber(e->text)) return fail("not a number", "不是数字");
        break;
      case F::Flag:
        // Any decimal passes: "2" is accepted and then applied as false, since only 1 reads back
        // true.
        if (!decimal(e->text)) return fail("not a decimal number", "不是十进制整数");
        break;
      case F::Text:
        break;
    }
  }
  return std::nullopt;
}

void ApplyTerminalProfile(const xml::Element& settings, FieldAccess& f) {
  const QString grid = gridName();
  const auto text = [&](const TerminalKey& k) {
    const xml::Element* e = settings.child(k.key);
    return e ? e->text : QByteArray();
  };
  // All grid writes, and the index set within the loop, sit between this call and endGridUpdate.
  f.beginGridUpdate(grid);
  for (const TerminalKey& k : kKeys) {
    switch (k.form) {
      case F::Index:
        // A missing, empty or unreadable dev_mode selects index 0.
        f.setIndex(QLatin1String(kTerminalNumberList), decimal(text(k)).value_or(0));
        break;
      case F::Text:
        f.setCell(grid, k.row, QLatin1String(k.column), codepage::toUnicode(text(k)));
        break;
      case F::Number: {
        // A comma form becomes the point form, which the page and its next save keep.
        const std::optional<QByteArray> number = text(k).contains(',') ? pointNumber(text(k)) : std::nullopt;
        f.setCell(grid, k.row, QLatin1String(k.column), codepage::toUnicode(number.value_or(text(k))));
        break;
      }
      case F::Flag:
        // The optional is compared with 1: "1" and " 1 " give true, while "0", "2" and a missing
        // key give false.
        f.setCell(grid, k.row, QLatin1String(k.column), decimal(text(k)) == 1);
        break;
    }
  }
  f.endGridUpdate(grid);
}

}  // namespace gx::profiles

namespace gx {

void txmlc::SaveTerminalProfile() {
  const QByteArray bytes = xml::write(profiles::BuildTerminalProfile(fields_));
  const QString folder = folders_.forSaving();
  // Two underscores: the settings name ends in one, then the separator.
  const QString proposed = QLatin1String(profiles::kTerminalSettingsName) + QLatin1Char('_') +
                           now_().toString(QStringLiteral("yyMMddhhmmss")) + QStringLiteral(".xml");
  const QString path =
      dialogs_.saveFile(title("导出终端配置信息", "Export KX-TH setting as XML", folder),
                        folder + QLatin1Char('/') + proposed, QString::fromLatin1(profiles::kProfileFilter));
  if (path.isEmpty()) return;
  if (!WriteProfile(path, bytes)) return;
  ShowFileDone(fields_, captions_, Txt::TxtFileSaved, path);
  dialogs_.messageBox(captions_(Txt::MsgProfileSaved));
}

void txmlc::LoadTerminalProfile() {
  const QString folder = folders_.forLoading();
  const QString path = dialogs_.openFile(title("载入终端配置信息", "Load KX-TH setting", folder), folder,
                                         QString::fromLatin1(profiles::kProfileFilter));
  if (path.isEmpty()) return;
  const std::optional<xml::Document> doc = ReadProfile(path);
  if (!doc) return;
  // Never null: ReadProfile refused any root without a child.
  const xml::Element& settings = *doc->root.firstChild();
  const QString settingsName = QString::fromLatin1(settings.name);

  // Keys of another kind would all be missing here and silently empty the
  // page; such a file is refused while the page keeps its values.
  if (profiles::IdentifySettings(settings) == profiles::SettingsKind::Gateway) {
    RefuseProfile(path,
                  QStringLiteral("这是网关配置文件 (设置元素 <%1>), 不是终端配置文件; 请用 \"载入配置文件\" 载入")
                      .arg(settingsName),
                  QStringLiteral("it is a gateway profile (settings element <%1>), not a terminal profile; load it "
                                 "with \"Load Gateway Profile\"")
                      .arg(settingsName));
    return;
  }
  if (!profiles::IsTerminalSettings(settings)) {
    RefuseProfile(path, QStringLiteral("这不是终端配置文件: 设置元素 <%1> 中没有任何终端配置的键").arg(settingsName),
                  QStringLiteral("it is not a terminal profile: its settings element <%1> holds none of the "
                                 "terminal profile's keys")
                      .arg(settingsName));
    return;
  }
  // Every value is checked before the apply, so a refusal here leaves the page as it was.
  if (const auto bad = profiles::CheckTerminalProfile(settings)) {
    RefuseProfile(path,
                  QStringLiteral("第 %1 行, 键 \"%2\": %3 (\"%4\")")
                      .arg(QString::number(bad->line), bad->key, bad->reasonCn, bad->value),
                  QStringLiteral("line %1, key \"%2\": %3 (\"%4\")")
                      .arg(QString::number(bad->line), bad->key, bad->reasonEn, bad->value));
    return;
  }
  // There is no reset step: every key in kKeys writes its field, missing ones with their defaults,
  // so no old value survives in the mapped cells.
  profiles::ApplyTerminalProfile(settings, fields_);
  ShowFileDone(fields_, captions_, Txt::TxtFileLoaded, path);
  dialogs_.messageBox(captions_(Txt::MsgProfileLoaded));
}

}  // namespace gx
