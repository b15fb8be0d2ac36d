/*
 * Maps the gateway profile between form fields and the settings element of an XML document. The
 * compact row table kKeyRows is expanded once into an ordered ProfileKey list, and each Group row
 * becomes one key per control of the named group box. Saving walks that list and writes each key's
 * value with valueOf; a group's controls are written where the group first appears. Loading goes
 * through Loader, which applies the same keys one at a time, sets each governing check box before
 * the text it affects, and stops at the first value it cannot read. SettleDependentFields then
 * brings enabled states and dependent texts in line with the boxes.
 */
#include "profiles/xmlc.h"

#include <QSet>
#include <QTime>
#include <algorithm>

#include "base/codepage.h"
#include "base/fields.h"
#include "codec/codec.h"
#include "params/fieldrules.h"

namespace gx::profiles {

namespace {

// One row of the key table. A run repeats the row for n = 1 .. runTo, with
// "%1" in the key standing for n and "%1" in the field for base + step * n.
// A block of rows runs together: for each n, every row of the block.
struct KeyRow {
  // Profile key name; a "%1" in it is replaced by the run index n.
  const char* key;
  // Chooses how valueOf writes the value and how Loader::applyKey reads it back; a Form::Group row
  // has no field and stands for a whole group box.
  Form form;
  // Control name, or grid column for cell forms; "%1" becomes base + step * n, so "edt%1" with
  // base 1 and step 1 gives edt2 to edt11 for n = 1 to 10.
  const char* field = "";
  // Zero gives one key with n = 0, its key and field taken as written.
  int runTo = 0;
  int base = 0;
  int step = 0;
  // Grid row for cell forms; event-bit keys ignore this and take n as their row.
  int row = 0;
  // Only the first row of a block is read for runTo and block; expand consumes the rows after it
  // together with it and never treats them as starting rows.
  int block = 1;
  // Written on save but skipped on load; the three such rows all name the same edit.
  bool saveOnly = false;
};

// Columns: key, form, field, runTo, base, step, row, block, saveOnly.
constexpr KeyRow kKeyRows[] = {
    {"1-1-password", Form::Text, "RzEdit68"},
    {"1-2-DeviceId", Form::Text, "RzEdit4"},
    {"1-3-SmsReportHour", Form::Text, "edt70"},
    {"grp5", Form::Group},
    {"rzgrpbx10", Form::Group},
    {"RzGroupBox6", Form::Group},
    {"RzGroupBox5", Form::Group},
    {"1-5-SmsReportInterMin", Form::Text, "edt72"},
    {"1-7-LocalPhone", Form::Text, "RzEdit2", 0, 0, 0, 0, 1, true},
    {"1-8-DeviceName", Form::Text, "RzEdit8"},
    {"1-9-AutoArmAfterPwrOn", Form::Flag, "RzCheckBox1"},
    {"1-10-AutoArmAfterDisarm", Form::Flag, "RzCheckBox3"},
    {"1-11-ArmMin", Form::Text, "RzEdit10"},
    {"1-12-ReportAttr", Form::Text, "RzEdit2", 0, 0, 0, 0, 1, true},
    {"1-13-AlarmAttr", Form::Text, "RzEdit2", 0, 0, 0, 0, 1, true},
    {"2-1-%1-Alarmno", Form::Text, "edt%1", 10, 1, 1},
    {"1_time_hour", Form::Hour, "edt70"},
    {"1_time_min", Form::Minute, "edt70"},
    {"2-2-%1-AlarmnoAttrib", Form::EventBits, "", 10},
    {"3-1-1-name", Form::Text, "edt40"},
    {"3-1-2-OnTime", Form::Text, "edt41"},
    {"3-1-3-type", Form::LinkFlag, "rzchckbx120"},
    {"3-1-5-RelayOnSms", Form::Text, "edt38"},
    {"3-1-6-RelayOffSms", Form::Text, "edt39"},
    {"3-2-1-name", Form::Text, "edt45"},
    {"3-2-2-OnTime", Form::Text, "edt44"},
    {"3-2-3-type", Form::LinkFlag, "rzchckbx121"},
    {"3-2-5-RelayOnSms", Form::Text, "edt47"},
    {"3-2-6-RelayOffSms", Form::Text, "edt46"},
    {"41-DinType%1", Form::Index, "cbb%1", 4, 0, 1},
    {"42-DinDelay%1", Form::Text, "edt%1", 4, 15, 1},
    {"43-DinName%1", Form::Text, "edt%1", 4, 11, 1},
    {"44-DinAlarmSms%1", Form::Text, "edt%1", 4, 19, 1},
    {"44-DinRecoverSms%1", Form::Text, "edt%1", 4, 23, 1},
    // Timer n: week cbb(9 + 4n), hour cbb(300 + n), minute cbb(310 + n), action cbb(12 + 4n).
    {"51-week-%1", Form::Index, "cbb%1", 10, 9, 4, 0, 4},
    {"51-hour-%1", Form::Index, "cbb%1", 10, 300, 1},
    {"51-min-%1", Form::Index, "cbb%1", 10, 310, 1},
    {"51-ActType-%1", Form::Index, "cbb%1", 10, 12, 4},
    {"62-GprsMode", Form::Index, "cbb103"},
    {"63-Rj45Mode", Form::Index, "cbb106"},
    {"64-SerMode", Form::Index, "cbb112"},
    {"65-BaudMode", Form::Index, "cbb107"},
    {"91-GprsIP", Form::Text, "edt51"},
    {"92-TcpPort", Form::Text, "edt58"},
    {"93-GprsBeatHeart", Form::Text, "edt43"},
    {"94-GprsReconnSec", Form::Text, "edt48"},
    {"95-HeartCont", Form::Text, "edt94"},
    {"96-GprsApn", Form::Text, "edt42"},
    {"97-GprsUsr", Form::Text, "edt49"},
    {"98-GprsPwd", Form::Text, "edt50"},
    {"101-myip", Form::Text, "edt57"},
    {"102-LocalPort", Form::Text, "edt52"},
    {"rest_5_llip1", Form::Text, "edt37"},
    {"rest_5_llip2", Form::Text, "edt36"},
    {"rest_5_llip3", Form::Text, "edt35"},
    {"rest_5_llip4", Form::Text, "edt1"},
    {"rest_5_upload", Form::Text, "edt109"},
    {"rest_1_autoarm", Form::Flag, "RzCheckBox2"},
    {"rest_1_d_min", Form::Text, "edt32"},
    {"rest_1_smsp", Form::Text, "edt72"},
    {"rest_1_hisp", Form::Text, "edt29"},
    {"rest_1_dailyc", Form::Flag, "rzchckbx1"},
    {"rest_1_smspc", Form::Flag, "rzchckbx115"},
    {"rest_1_hispc", Form::Flag, "rzchckbx2"},
    {"rest_6_1", Form::Text, "edt111"},
    {"rest_7_un", Form::Text, "edt49"},
    {"rest_7_x1", Form::Text, "edt50"},
    {"rest_7_x2", Form::Text, "edt30"},
    {"rest_7_x3", Form::Text, "edt51"},
    {"rest_7_x4", Form::Text, "edt53"},
    {"rest_7_x5", Form::Text, "edt54"},
    {"rest_7_x6", Form::Text, "edt55"},
    {"rest_7_x7", Form::Text, "edt56"},
    {"rest_7_x8", Form::Text, "edt52"},
    {"rest_3_unc%1", Form::Flag, "rzchckbx%1", 12, 99, 1},
    {"rest_time_c%1", Form::Flag, "rzchckbx%1", 10, 123, 1},
    {"xml_cbb6", Form::Index, "cbb6"},
    {"xml_cbb108", Form::Index, "cbb108"},
    {"xml_cbb109", Form::Index, "cbb109"},
    {"xml_cbb110", Form::Index, "cbb110"},
    {"xml_cbb111", Form::Index, "cbb111"},
    {"xml_cbb5", Form::Index, "cbb5"},
    {"xml_cbb14", Form::Index, "cbb14"},
    {"xml_cbb116", Form::Index, "cbb116"},
    {"xml_edt59", Form::Text, "edt59"},
    {"xml_edt67", Form::Text, "edt67"},
    {"xml_rzchckbx116", Form::Flag, "rzchckbx116"},
    {"xml_cbb104", Form::Index, "cbb104"},
    {"106-TempName", Form::CellText, "tb_col_name"},
    {"106-1-TempName", Form::CellText, "tb_col_name", 0, 0, 0, 1},
    {"valueenable1", Form::CellEnable, "tb_col_enable"},
    {"valueenable2", Form::CellEnable, "tb_col_enable", 0, 0, 0, 1},
    {"108-TempLow", Form::CellText, "tb_col_alarm"},
    {"108-1-TempLow", Form::CellText, "tb_col_alarm", 0, 0, 0, 1},
    {"109-TempRecover", Form::CellText, "tb_col_highlimit"},
    {"109-1-TempRecover", Form::CellText, "tb_col_highlimit", 0, 0, 0, 1},
    {"1010-TempDelay", Form::CellText, "tb_col_lowlimit"},
    {"1010-1-TempDelay", Form::CellText, "tb_col_lowlimit", 0, 0, 0, 1},
    {"tb_col_hsms", Form::CellText, "tb_col_hsms"},
    {"tb_col_hsms1", Form::CellText, "tb_col_hsms", 0, 0, 0, 1},
    {"1012-TempHighValue", Form::CellText, "tb_col_lsms"},
    {"1012-1-TempHighValue", Form::CellText, "tb_col_lsms", 0, 0, 0, 1},
    {"1013-TempLowValue", Form::CellText, "tb_col_rsms"},
    {"1013-1-TempLowValue", Form::CellText, "tb_col_rsms", 0, 0, 0, 1},
    {"1011-TempType", Form::CellLinks, ""},
    {"1011-1-TempType", Form::CellLinks, "", 0, 0, 0, 1},
};

// Columns as above; a backup key's element is its control's name.
constexpr KeyRow kBackupRows[] = {
    {"RzEdit72", Form::Text, "RzEdit72"},
    {"RzCheckBox6", Form::Flag, "RzCheckBox6"},
};

// One control of a group box; its own name is both its key and its field.
struct GroupControl {
  const char* name;
  Form form;
};

constexpr GroupControl kGrp5[] = {{"RzEdit49", Form::Text}};

constexpr GroupControl kRzgrpbx10[] = {
    {"cbb107", Form::Index}, {"cbb108", Form::Index}, {"cbb109", Form::Index},
    {"cbb110", Form::Index}, {"cbb111", Form::Index}, {"cbb112", Form::Index},
    {"edt111", Form::Text},  {"cbb6", Form::Index},   {"RzComboBox12", Form::Index},
};

constexpr GroupControl kRzGroupBox6[] = {
    {"RzEdit34", Form::Text},  {"RzEdit35", Form::Text},      {"RzComboBox9", Form::Index}, {"RzEdit36", Form::Text},
    {"RzEdit38", Form::Text},  {"RzComboBox10", Form::Index}, {"RzEdit391", Form::Text},    {"RzEdit40", Form::Text},
    {"RzEdit41", Form::Text},  {"RzEdit42", Form::Text},      {"RzEdit43", Form::Text},     {"RzEdit44", Form::Text},
    {"RzEdit45", Form::Text},  {"RzEdit46", Form::Text},      {"RzEdit47", Form::Text},     {"RzEdit31", Form::Text},
    {"RzEdit32", Form::Text},  {"CheckBox5", Form::Bool},     {"CheckBox6", Form::Bool},    {"CheckBox7", Form::Bool},
    {"CheckBox8", Form::Bool}, {"CheckBox9", Form::Bool},     {"RzComboBox8", Form::Index}, {"RzEdit51", Form::Text},
    {"RzEdit52", Form::Text},  {"RzEdit53", Form::Text},      {"RzEdit54", Form::Text},     {"RzEdit55", Form::Text},
    {"RzEdit56", Form::Text},  {"RzEdit57", Form::Text},      {"RzEdit58", Form::Text},     {"RzEdit33", Form::Text},
    {"RzEdit37", Form::Text},  {"RzEdit50", Form::Text},      {"RzEdit59", Form::Text},     {"RzEdit60", Form::Text},
    {"RzEdit61", Form::Text},  {"RzEdit62", Form::Text},      {"RzEdit63", Form::Text},     {"RzEdit64", Form::Text},
    {"RzEdit65", Form::Text},  {"RzEdit66", Form::Text},      {"RzEdit67", Form::Text},     {"RzEdit39", Form::Text},
};

constexpr GroupControl kRzGroupBox5[] = {
    {"RzEdit16", Form::Text},  {"RzEdit17", Form::Text},  {"RzEdit18", Form::Text},      {"RzComboBox2", Form::Index},
    {"RzEdit19", Form::Text},  {"RzEdit20", Form::Text},  {"RzEdit21", Form::Text},      {"RzComboBox3", Form::Index},
    {"RzEdit27", Form::Text},  {"RzEdit28", Form::Text},  {"RzEdit29", Form::Text},      {"RzEdit30", Form::Text},
    {"RzEdit22", Form::Text},  {"RzEdit23", Form::Text},  {"RzEdit24", Form::Text},      {"RzEdit25", Form::Text},
    {"RzEdit26", Form::Text},  {"chk1", Form::Bool},      {"CheckBox1", Form::Bool},     {"CheckBox2", Form::Bool},
    {"CheckBox3", Form::Bool}, {"CheckBox4", Form::Bool}, {"RzComboBox11", Form::Index},
};

// A group box name and its controls, found by matching a Group row's key.
struct GroupDef {
  const char* name;
  std::span<const GroupControl> controls;
};

// A Group row whose key matches no entry here adds no keys at all.
constexpr GroupDef kGroups[] = {
    {"grp5", kGrp5}, {"rzgrpbx10", kRzgrpbx10}, {"RzGroupBox6", kRzGroupBox6}, {"RzGroupBox5", kRzGroupBox5}};

// Holds the same four names in the same order as kGroups and the Group rows; Loader::all loads the
// groups in this order, and profileGroups returns it.
constexpr const char* kGroupNames[] = {"grp5", "rzgrpbx10", "RzGroupBox6", "RzGroupBox5"};

// Texts that must be set after the check box that governs them: ticking or
// unticking a HEX box empties its packet edit, and the polling period's box
// decides whether it may hold anything but the fixed period. Setting the box
// first keeps the file's text.
template <class F>
void forEachBoxFirst(F f) {
  // Each HEX packet field with its box first, then the polling period field with its box.
  for (const params::BoxAndField& p : params::kHexPackets) f(p);
  f(params::kPollingPeriod);
}

// The three grid columns packed into one CellLinks value: kRelay1 is bit 0x10, kRelay2 is 0x20 and
// kRecover is 0x40.
constexpr char kRelay1[] = "tb_col_relay1";
constexpr char kRelay2[] = "tb_col_relay2";
constexpr char kRecover[] = "tb_col_recover";

// The event box of column k (0..8) of authorised number n (1..10).
QString eventBox(int n, int k) { return QStringLiteral("rzchckbx%1").arg(10 + 9 * (n - 1) + k); }
// Column k sets bit k, except column 8, which sets bit 9.
int eventBit(int k) { return k == 8 ? 9 : k; }

// Walks the table block by block, building keys in file order. The timer block has runTo 10 and
// block 4, so its keys come as 51-week-1 (cbb13), 51-hour-1 (cbb301), 51-min-1 (cbb311),
// 51-ActType-1 (cbb16), then 51-week-2 (cbb17), and so on up to n = 10.
std::vector<ProfileKey> expand() {
  std::vector<ProfileKey> keys;
  const auto push = [&keys](const KeyRow& r, int n) {
    // A group key's key and field are both the control name; row is 0, group is set and saveOnly
    // is false.
    if (r.form == Form::Group) {
      for (const GroupDef& g : kGroups)
        if (QLatin1String(g.name) == QLatin1String(r.key))
          for (const GroupControl& c : g.controls)
            keys.push_back({QString::fromLatin1(c.name), c.form, QString::fromLatin1(c.name), 0,
                            QString::fromLatin1(g.name), false});
      return;
    }
    ProfileKey k;
    // With n = 0 the key is kept as written; in a run, "2-1-%1-Alarmno" with n = 3 gives
    // "2-1-3-Alarmno".
    k.key = n ? QString::fromLatin1(r.key).arg(n) : QString::fromLatin1(r.key);
    k.form = r.form;
    k.field = QString::fromLatin1(r.field);
    if (k.field.contains(QLatin1String("%1"))) k.field = k.field.arg(r.base + r.step * n);
    // An event-bit key needs its authorised number to find its nine boxes, so n becomes the row.
    k.row = r.form == Form::EventBits ? n : r.row;
    k.saveOnly = r.saveOnly;
    keys.push_back(k);
  };
  const std::span<const KeyRow> rows(kKeyRows);
  for (size_t i = 0; i < rows.size();) {
    const KeyRow& first = rows[i];
    const size_t block = size_t(first.block);
    if (first.runTo == 0) {
      push(first, 0);
    } else {
      // For each n, every row of the block in table order.
      for (int n = 1; n <= first.runTo; ++n)
        for (size_t b = 0; b < block; ++b) push(rows[i + b], n);
    }
    // Skips the whole block; a single row has block 1.
    i += block;
  }
  return keys;
}

// Only ASCII blanks are trimmed, and a number is plain ASCII: Qt's parsers
// pass over other blanks such as 0x85, which the field would keep.
bool plainAscii(const QByteArray& text) {
  // Whether char is signed or not, bytes of 0x80 and above fail this test, and so does every
  // control byte or space.
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Gives nullopt for empty or blank-only text, any non-ASCII or inner blank, or whatever toInt
// rejects; " -12 " gives -12 and "+3" gives 3.
std::optional<int> decimal(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  if (!plainAscii(t)) return std::nullopt;
  bool ok = false;
  const int v = QString::fromLatin1(t).toInt(&ok, 10);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// The bytes written for one key, taken from the field's current state.
QByteArray valueOf(const FieldAccess& f, const ProfileKey& k) {
  switch (k.form) {
    case Form::Text:
      return codepage::fromUnicode(f.text(k.field));
    case Form::Index:
      // Any negative index is written as -1, meaning no selection.
      return QByteArray::number(f.index(k.field) < 0 ? -1 : f.index(k.field));
    case Form::Flag:
      return f.checked(k.field) ? "1" : "0";
    case Form::Bool:
      return f.checked(k.field) ? "true" : "false";
    case Form::LinkFlag:
      return f.checked(k.field) ? "64" : "0";
    case Form::EventBits: {
      int bits = 0;
      // Columns 0 and 8 ticked give 1 | 512 = 513.
      for (int c = 0; c <= 8; ++c)
        if (f.checked(eventBox(k.row, c))) bits |= 1 << eventBit(c);
      return QByteArray::number(bits);
    }
    case Form::Hour:
    case Form::Minute: {
      const QTime t = f.time(k.field);
      // An unset or invalid time writes 0 for both the hour key and the minute key.
      if (!t.isValid()) return "0";
      return QByteArray::number(k.form == Form::Hour ? t.hour() : t.minute());
    }
    case Form::CellText:
      return codepage::fromUnicode(params::CellText(f.cell(QLatin1String(kTempGrid), k.row, k.field)));
    case Form::CellEnable: {
      const QVariant v = f.cell(QLatin1String(kTempGrid), k.row, k.field);
      // A null cell counts as unticked.
      return !params::CellIsNull(v) && v.toBool() ? "1" : "0";
    }
    case Form::CellLinks: {
      const auto on = [&](const char* column) {
        const QVariant v = f.cell(QLatin1String(kTempGrid), k.row, QLatin1String(column));
        return !params::CellIsNull(v) && v.toBool();
      };
      // Relay 1 and recovery ticked, relay 2 not, give 0x10 | 0x40 = 80.
      return QByteArray::number((on(kRelay1) ? 0x10 : 0) | (on(kRelay2) ? 0x20 : 0) | (on(kRecover) ? 0x40 : 0));
    }
    // The expanded key list holds no Group keys, so this gives empty bytes only if one is passed
    // in directly.
    case Form::Group:
      break;
  }
  return {};
}

// Applies keys in table order, one at a time, stopping at the first that
// cannot be read.
class Loader {
 public:
  // done_ has one flag per key, so a box key applied early for its text is not applied again when
  // all() reaches it in table order.
  Loader(const xml::Element& settings, FieldAccess& fields)
      : keys_(gatewayProfileKeys()), settings_(settings), f_(fields), done_(keys_.size(), false) {}

  // Every key outside the groups; the groups right after "1-11-ArmMin".
  bool all() {
    for (size_t i = 0; i < keys_.size(); ++i) {
      const ProfileKey& k = keys_[i];
      // Group keys are skipped here and loaded as a whole below, so groups load after 1-11-ArmMin,
      // not at their file position after 1-3-SmsReportHour.
      if (!k.group.isEmpty()) continue;
      // The first failing key ends the load; fields set before it keep their new values.
      if (!apply(i)) return false;
      // Group results are ignored, since group controls only use the Text, Index and Bool forms,
      // and those never fail.
      if (k.key == QLatin1String("1-11-ArmMin"))
        for (const char* g : kGroupNames) group(QLatin1String(g));
    }
    return true;
  }

  // The backup's own keys that the settings element holds (none of them can fail).
  void backupKeys() {
    // Only keys present in the file are applied; an absent backup key leaves its field as it is.
    // These bypass done_ and the box-first ordering.
    for (const ProfileKey& k : backupProfileKeys())
      if (settings_.child(k.key.toLatin1())) applyKey(k);
  }

  // The controls of one group (none of them can fail).
  void group(const QString& name) {
    // Goes through apply, so a packet text inside a group still waits for its box.
    for (size_t i = 0; i < keys_.size(); ++i)
      if (keys_[i].group == name) apply(i);
  }

  // Filled by stop when a key cannot be read; left at its defaults otherwise.
  ApplyError error;

 private:
  // A key already applied or save-only counts as success. Marking done before the box step keeps a
  // key from being applied twice, even when it is reached again through applyField.
  bool apply(size_t i) {
    const ProfileKey& k = keys_[i];
    if (done_[i] || k.saveOnly) return true;
    done_[i] = true;
    // Only Text keys can be governed: a text whose field is a packet field first applies the key
    // that holds its box, wherever that key sits in the table.
    if (k.form == Form::Text) {
      bool ok = true;
      forEachBoxFirst([&](const params::BoxAndField& p) {
        if (ok && k.field == QLatin1String(p.field)) ok = applyField(p.box);
      });
      if (!ok) return false;
    }
    return applyKey(k);
  }

  // Applies the first non-save-only key naming the field; when no key names it there is nothing to
  // set, and the result is true.
  bool applyField(const char* field) {
    for (size_t j = 0; j < keys_.size(); ++j)
      if (keys_[j].field == QLatin1String(field) && !keys_[j].saveOnly) return apply(j);
    return true;
  }

  bool stop(const ProfileKey& k, const xml::Element* e, const QString& reason) {
    error.key = k.key;
    // A missing key reports the settings element's line, an empty value and missing set.
    error.line = e ? e->line : settings_.line;
    error.value = e ? codepage::toUnicode(e->text) : QString();
    error.missing = e == nullptr;
    error.reason = reason;
    return false;
  }

  bool applyKey(const ProfileKey& k) {
    // The lookup ignores letter case; an absent element reads as empty text, which each form
    // handles below.
    const xml::Element* e = settings_.child(k.key.toLatin1());
    const QByteArray text = e ? e->text : QByteArray();
    switch (k.form) {
      case Form::Text:
        f_.setText(k.field, codepage::toUnicode(text));
        return true;
      case Form::Index: {
        // Missing or unreadable text selects index 0. "5" on a three-item combo gives -1, and a
        // combo with no items accepts any non-negative value.
        int v = decimal(text).value_or(0);
        const int count = f_.itemCount(k.field);
        if (v < 0 || (count > 0 && v >= count)) v = -1;
        f_.setIndex(k.field, v);
        return true;
      }
      case Form::Flag:
        // Only a value that parses to 1, such as "1" or " 01", ticks the box; "2" or a missing key
        // unticks it.
        f_.setChecked(k.field, decimal(text) == 1);
        return true;
      case Form::Bool:
        // "TRUE" and "7" both tick; empty or missing text unticks.
        f_.setChecked(k.field,
                      QString::fromLatin1(text).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                          decimal(text).value_or(0) != 0);
        return true;
      case Form::LinkFlag:
        // Only exactly 64 ticks, matching what valueOf writes.
        f_.setChecked(k.field, decimal(text) == 64);
        return true;
      case Form::EventBits: {
        int bits = 0;
        // Empty or missing text clears all nine boxes. 513 ticks columns 0 and 8; bit 8 and bits
        // above 9 are ignored.
        if (!text.trimmed().isEmpty()) {
          const auto v = decimal(text);
          if (!v) return stop(k, e, QStringLiteral("not a decimal number"));
          bits = *v;
        }
        for (int c = 0; c <= 8; ++c) f_.setChecked(eventBox(k.row, c), (bits >> eventBit(c)) & 1);
        return true;
      }
      case Form::Hour:
      case Form::Minute: {
        int v = 0;
        if (!text.trimmed().isEmpty()) {
          const auto n = decimal(text);
          if (!n) return stop(k, e, QStringLiteral("not a decimal number"));
          // An hour must be 0 to 23 and a minute 0 to 59; "24" for the hour stops the load.
          const int top = k.form == Form::Hour ? 23 : 59;
          if (*n < 0 || *n > top) return stop(k, e, QStringLiteral("out of range 0 to %1").arg(top));
          v = *n;
        }
        // The hour is only held until its Minute key, so the Hour row must come before the Minute
        // row, as in the table; the seconds are always 59.
        if (k.form == Form::Hour) {
          hour_ = v;
        } else {
          f_.setTime(k.field, QTime(hour_, v, 59));
        }
        return true;
      }
      case Form::CellText:
        f_.setCell(QLatin1String(kTempGrid), k.row, k.field, codepage::toUnicode(text));
        return true;
      case Form::CellEnable:
        // Only exactly "1" ticks; the text is not trimmed, so " 1" unticks.
        f_.setCell(QLatin1String(kTempGrid), k.row, k.field, text == "1");
        return true;
      case Form::CellLinks: {
        // Unlike the other cell forms, a missing link value stops the load.
        if (!e) return stop(k, e, QStringLiteral("missing"));
        const auto v = decimal(text);
        if (!v) return stop(k, e, QStringLiteral("not a decimal number"));
        // 80 ticks relay 1 and recovery and unticks relay 2.
        f_.setCell(QLatin1String(kTempGrid), k.row, QLatin1String(kRelay1), (*v & 0x10) != 0);
        f_.setCell(QLatin1String(kTempGrid), k.row, QLatin1String(kRelay2), (*v & 0x20) != 0);
        f_.setCell(QLatin1String(kTempGrid), k.row, QLatin1String(kRecover), (*v & 0x40) != 0);
        return true;
      }
      case Form::Group:
        break;
    }
    return true;
  }

  // Refers to the static list from gatewayProfileKeys, which outlives every Loader.
  const std::vector<ProfileKey>& keys_;
  const xml::Element& settings_;
  FieldAccess& f_;
  std::vector<bool> done_;
  // Carries the hour from the Hour key to the Minute key that follows it.
  int hour_ = 0;
};

}  // namespace

// Built once on first use and shared by saving, loading, IdentifySettings and ProfileFieldNames.
const std::vector<ProfileKey>& gatewayProfileKeys() {
  static const std::vector<ProfileKey> keys = expand();
  return keys;
}

const std::vector<ProfileKey>& backupProfileKeys() {
  // One key per backup row, with row 0, no group, and never save-only.
  static const std::vector<ProfileKey> keys = [] {
    std::vector<ProfileKey> out;
    for (const KeyRow& r : kBackupRows) {
      ProfileKey k;
      k.key = QString::fromLatin1(r.key);
      k.form = r.form;
      k.field = QString::fromLatin1(r.field);
      out.push_back(k);
    }
    return out;
  }();
  return keys;
}

std::span<const char* const> profileGroups() { return kGroupNames; }

void SaveGroupFields(const FieldAccess& fields, const QString& group, xml::Element& settings) {
  // Appends the group's controls in table order, each under its own name.
  for (const ProfileKey& k : gatewayProfileKeys())
    if (k.group == group) settings.add(k.key.toLatin1(), valueOf(fields, k));
}

void LoadGroupFields(FieldAccess& fields, const QString& group, const xml::Element& settings) {
  // A fresh Loader starts with every done_ flag clear; any error it records is discarded.
  Loader(settings, fields).group(group);
}

xml::Document BuildGatewayProfile(const FieldAccess& fields) {
  // Keys are added to this element alone, and it is moved under the root once every key is in.
  xml::Element settings{kSettingsName, {}, {}, 0};
  QString lastGroup;
  for (const ProfileKey& k : gatewayProfileKeys()) {
    if (!k.group.isEmpty()) {
      // A group's keys are contiguous in the list, so writing the whole group at its first key and
      // skipping the rest writes each group once, at its table position.
      if (k.group != lastGroup) SaveGroupFields(fields, k.group, settings);
      lastGroup = k.group;
      continue;
    }
    settings.add(k.key.toLatin1(), valueOf(fields, k));
  }
  // The settings element joins the root only when complete.
  xml::Document doc;
  doc.root.name = kRootName;
  doc.root.children.push_back(std::move(settings));
  return doc;
}

xml::Document BuildBackupProfile(const FieldAccess& fields) {
  xml::Document doc = BuildGatewayProfile(fields);
  // The root's first child is the settings element built above, so the backup keys follow every
  // gateway key.
  for (const ProfileKey& k : backupProfileKeys()) doc.root.children.front().add(k.key.toLatin1(), valueOf(fields, k));
  return doc;
}

std::optional<ApplyError> ApplyGatewayProfile(const xml::Element& settings, FieldAccess& fields) {
  Loader loader(settings, fields);
  const bool ok = loader.all();
  // Backup keys are applied only after a full load.
  if (ok) loader.backupKeys();
  // Runs on failure too, so fields left by a partial load still get enabled states that match
  // their boxes.
  SettleDependentFields(fields);
  if (ok) return std::nullopt;
  return loader.error;
}

SettingsKind IdentifySettings(const xml::Element& settings) {
  // Lower-cased gateway key names, built once.
  static const QSet<QByteArray> keys = [] {
    QSet<QByteArray> set;
    for (const ProfileKey& k : gatewayProfileKeys()) set.insert(k.key.toLatin1().toLower());
    return set;
  }();
  // Any child that names a gateway key, in any letter case, makes the element Gateway before its
  // own name is looked at.
  for (const xml::Element& c : settings.children)
    if (keys.contains(c.name.toLower())) return SettingsKind::Gateway;
  const QByteArray name = settings.name.toLower();
  if (name == "registermode_") return SettingsKind::Terminal;
  // An empty element named kSettingsName counts as Gateway; one with children but no gateway key
  // falls through to Other.
  if (name == QByteArray(kSettingsName).toLower() && settings.children.empty()) return SettingsKind::Gateway;
  return SettingsKind::Other;
}

void SettleDependentFields(FieldAccess& f) {
  const auto enableByBox = [&f](const params::BoxAndField& e) {
    // The field is enabled exactly while its box is ticked.
    f.setEnabled(QLatin1String(e.field), f.checked(QLatin1String(e.box)));
  };
  for (const params::BoxAndField& e : params::kEnabledWhileTicked) enableByBox(e);
  enableByBox(params::kPollingPeriod);
  const QString period = QLatin1String(params::kPollingPeriod.field);
  // An unticked polling box forces the fixed period text, which is written only when the text
  // differs from it.
  if (!f.checked(QLatin1String(params::kPollingPeriod.box)) &&
      f.text(period) != QLatin1String(params::kFixedPollingPeriod))
    f.setText(period, QLatin1String(params::kFixedPollingPeriod));
  // A verify-time edit that holds just "-" is emptied; any other text is left alone.
  for (const char* edit : params::kVerifyTimes)
    if (f.text(QLatin1String(edit)) == QLatin1String("-")) f.setText(QLatin1String(edit), QString());
}

}  // namespace gx::profiles

namespace gx::profiles {

// Names can repeat: edt70 comes from three keys, and forEachBoxFirst adds box and field names that
// keys already gave. Nothing removes the duplicates.
QStringList ProfileFieldNames() {
  QStringList names;
  const QString grid = QLatin1String(kTempGrid) + QLatin1Char('.');
  for (const ProfileKey& k : gatewayProfileKeys()) {
    switch (k.form) {
      case Form::EventBits:
        // An event-bit key stands for its nine boxes, e.g. row 2 gives rzchckbx19 to rzchckbx27.
        for (int c = 0; c <= 8; ++c) names << eventBox(k.row, c);
        break;
      case Form::CellText:
      case Form::CellEnable:
        // Cell keys are named as "tb_temp.column".
        names << grid + k.field;
        break;
      case Form::CellLinks:
        for (const char* c : {kRelay1, kRelay2, kRecover}) names << grid + QLatin1String(c);
        break;
      default:
        names << k.field;
    }
  }
  for (const ProfileKey& k : backupProfileKeys()) names << k.field;
  // The group boxes themselves follow the controls and backup fields.
  for (const char* g : kGroupNames) names << QString::fromLatin1(g);
  forEachBoxFirst(
      [&names](const params::BoxAndField& p) { names << QString::fromLatin1(p.field) << QString::fromLatin1(p.box); });
  return names;
}

}  // namespace gx::profiles
