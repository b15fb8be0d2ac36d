/*
 * Runs a scenario file against the program's real main window, which here gets a virtual clock,
 * recording dialogs, a simulated serial line and gateway, and settings kept in memory. runScenario
 * reads the file line by line, skips blanks and '#' lines, starts a Runner (through a first "start
 * LANGUAGE" line or else in US English), and hands each remaining line's verb and rest to
 * Runner::run, which finds the verb in the table verbs() returns. Handlers act as a user or the
 * device would, or check what the program shows, sent or stored, and throw Failure on any
 * mismatch. The first Failure ends the scenario as "file:line: text"; after each command, a field
 * name the program used that names no control fails that command too. Settings, backups and the
 * log spool live in one temporary folder shared by every scenario of the process.
 */
#include "scenario.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <span>

#include "base/codepage.h"
#include "base/userprefs.h"
#include "base/virtualclock.h"
#include "driverdialogs.h"
#include "engine/commform.h"
#include "gatelog/gatewaylog.h"
#include "link/opencom.h"
#include "params/safewrite.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "tables/fieldlabels.h"
#include "ui/controls.h"
#include "ui/gridroles.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/widgetfields.h"

namespace gx::drive {

namespace {

// The only error thrown here: parsers, lookups and expectations all throw it, and runScenario
// turns its text into the message after "file:line:".
struct Failure {
  QString text;
};

// The rest of a line as TEXT: plain, or a quoted string with escapes.
QString parseText(const QString& raw) {
  // Without a leading quote the text is taken as it stands, blanks at its end included, and quotes
  // or backslashes inside it are plain characters.
  if (!raw.startsWith(QLatin1Char('"'))) return raw;
  // Works on UTF-8 bytes so that a \x escape can place any single byte; the bytes are decoded as
  // UTF-8 only at the end, so "\x41" gives "A".
  QByteArray out;
  const QByteArray in = raw.toUtf8();
  // Starts after the opening quote.
  qsizetype i = 1;
  for (; i < in.size(); ++i) {
    const char c = in[i];
    // The first unescaped quote ends the text; anything after it on the line is ignored.
    if (c == '"') break;
    // A backslash that is the last byte of the line is kept as a plain character.
    if (c != '\\' || i + 1 >= in.size()) {
      out.append(c);
      continue;
    }
    const char e = in[++i];
    switch (e) {
      case 'n':
        out.append('\n');
        break;
      case 'r':
        out.append('\r');
        break;
      case 't':
        out.append('\t');
        break;
      case 'b':
        out.append('\b');
        break;
      case '\\':
        out.append('\\');
        break;
      case '"':
        out.append('"');
        break;
      case 'x': {
        bool ok = false;
        // The two bytes after the x must read as hex; i then skips them, so the loop resumes after
        // the second digit.
        const int v = in.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok) throw Failure{QStringLiteral("bad \\x escape in %1").arg(raw)};
        out.append(char(v));
        i += 2;
        break;
      }
      default:
        throw Failure{QStringLiteral("unknown escape \\%1").arg(QChar::fromLatin1(e))};
    }
  }
  // The loop breaks with i on the closing quote, so reaching the end means no closing quote was
  // found.
  if (i >= in.size()) throw Failure{QStringLiteral("unterminated quoted text: %1").arg(raw)};
  return QString::fromUtf8(out);
}

// Reads bytes written as blank-separated pairs of hex digits: "02 0a FF" gives three bytes. Each
// part must be exactly two characters, so "2" or "002" fails; a text of blanks only gives no
// bytes.
QByteArray parseHex(const QString& text) {
  QByteArray out;
  const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& p : parts) {
    bool ok = false;
    const uint v = p.toUInt(&ok, 16);
    if (!ok || p.size() != 2) throw Failure{QStringLiteral("bad hex byte '%1'").arg(p)};
    out.append(char(v));
  }
  return out;
}

// The form failure messages use for bytes: upper-case, zero-padded pairs joined by blanks, so the
// bytes 0x0a and 0xff show as "0A FF".
QString hex(const QByteArray& b) {
  QStringList parts;
  for (char c : b) parts << QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(QLatin1Char(' '));
}

// Settings and backups of the scenarios, apart from the user's own.
const QTemporaryDir& scratch() {
  // Created at first use and kept for the whole process, so every scenario of one run shares it;
  // being a QTemporaryDir, it is removed when the process ends.
  static const QTemporaryDir dir;
  return dir;
}

// Uses the escapes parseText reads, so whitespace and quotes in an expected or actual text show up
// unambiguously; backslashes are doubled first so the backslashes added later are not doubled
// again.
QString quoted(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
  q.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
  q.replace(QLatin1Char('\t'), QLatin1String("\\t"));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// The gateway log of a scenario: the records it made, in the order made.
class ScenarioLog final : public OperationRecorder {
 public:
  // Records get the scenario's virtual time and a fixed user and host, so expected log fields do
  // not depend on the machine or the hour.
  explicit ScenarioLog(Clock& clock) : log(&ui::windowFieldLabels()) {
    log.now = [&clock] { return clock.now(); };
    log.user = QStringLiteral("installer");
    log.host = QStringLiteral("station");
    // The spool goes to the scratch folder and is deleted at once, so records spooled by an
    // earlier scenario of the same run do not carry over.
    log.setSpoolPath(scratch().filePath(QStringLiteral("gatelog-unsaved.jsonl")));
    QFile::remove(log.spoolPath());
  }
  // Tries the open log first; a successful append clears the warning and keeps the record's id, so
  // at() and the log expectations count only records this scenario appended.
  void record(const OperationReport& report) override {
    const gatelog::LogRecord r = log.makeRecord(report);
    if (log.isOpen() && log.append(r)) {
      warning_.clear();
      ids << r.id;
      return;
    }
    // As the program's log does when its database is unavailable.
    log.record(report);
    // The warning stays until a later append succeeds.
    warning_ = log.warning();
  }
  [[nodiscard]] QString warning() const override { return warning_; }
  // Record n of this scenario (-1: the last).
  [[nodiscard]] gatelog::LogRecord at(const QString& n) const {
    // A text that is no number reads as 0, the first record.
    const int i = n.toInt();
    // Negative numbers count from the end: with three records, "-1" is record 2 and "-3" is record
    // 0, while "-4" and "3" fail.
    const qsizetype k = i < 0 ? ids.size() + i : i;
    if (k < 0 || k >= ids.size())
      throw Failure{QStringLiteral("the log holds %1 record(s) of this scenario, no %2").arg(ids.size()).arg(n)};
    // The record is read back by its id, so one appended but not found again fails with the log's
    // own error.
    const std::optional<gatelog::LogRecord> r = log.find(ids[k]);
    if (!r) throw Failure{QStringLiteral("record %1 is not in the log: %2").arg(n, log.error())};
    return *r;
  }

  gatelog::GatewayLog log;
  // Ids of the records appended to the open log, in order; records that went to the spool have
  // none here.
  QStringList ids;

 private:
  QString warning_;
};

// One scenario's program together with its simulated world: virtual clock, dialogs, gateway,
// settings, serial line and optional gateway log. start builds the program, run executes one
// command, and the private helpers are what the verb handlers share.
class Runner {
 public:
  explicit Runner(QString dir) : dir_(std::move(dir)) {}
  // Members are destroyed in reverse order of declaration, which would free the log before the
  // program; the program is reset first because its recorder can point at the log.
  ~Runner() {
    app_.reset();
    log_.reset();
  }

  // Must run once, before any other command; it builds the whole program, so every widget lookup
  // needs it.
  void start(const QString& language) {
    // Every scenario starts from empty settings, except that the safe-write
    // steps are off: scenarios from before them describe the plain write.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Points QSettings at the scratch folder, so whatever the program or settings-clear does
    // through QSettings() stays there.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch().path());
    prefs_.values.clear();
    params::SaveSafeWriteSteps(prefs_, {false, false, false});
    // The line starts in simulator mode, answered by gateway_.
    line_ = std::make_unique<sim::SimLine>(clock_, &gateway_);
    // The gateway reads the virtual clock; sim-replace carries this over to a new gateway.
    gateway_.now = [this] { return clock_.now(); };
    MainApp::Platform platform{clock_, dialogs_, *line_, language, &prefs_};
    // The log page reads the scenario's log, once gatelog has turned it on.
    platform.gatewayLog = [this]() -> gatelog::GatewayLog* { return log_ ? &log_->log : nullptr; };
    app_ = std::make_unique<MainApp>(platform);
    // Names the start-up used are failures too.
    WidgetFields& fields = app_->form1().fields();
    // Names already used during construction are taken first; the handler then adds later names,
    // each once.
    unknown_ = fields.unknownNames();
    fields.setUnknownNameHandler([this](const QString& name) {
      if (!unknown_.contains(name)) unknown_ << name;
    });
    // Throws inside runScenario's try, so a bad name used by the start-up fails the start line, or
    // the first command when start was implicit.
    failOnUnknownNames();
    const QString backups = scratch().filePath(QStringLiteral("config"));
    // Backups go to the scratch folder until backup-folder names another one.
    app_->safeWriter().folders = {backups, backups};
  }
  bool started() const { return bool(app_); }

  // One command line: the verb, the rest of the line, and the rest split at blanks.
  struct Call {
    QString cmd;
    QString rest;
    QStringList a;
    // Counts only the blank-separated words, so a TEXT argument may be empty: "set NAME" passes
    // need(1).
    void need(int n) const {
      if (a.size() < n) throw Failure{QStringLiteral("%1 needs %2 argument(s)").arg(cmd).arg(n)};
    }
    // Name, then TEXT as the rest of the line after it.
    QString nameAndText(QString& name) const {
      need(1);
      name = a[0];
      const qsizetype at = rest.indexOf(name) + name.size();
      return parseText(rest.mid(at + 1));
    }
  };
  // One row of the command table; args and help only feed the help listing, run does the work.
  struct Verb {
    const char* name;
    const char* args;
    const char* help;
    void (*run)(Runner&, const Call&);
  };
  // Static so the help listing can read the table without a running program.
  static std::span<const Verb> verbs();

  void run(const QString& cmd, const QString& rest);
  // A field name the program used that is no control fails the command that led to it.
  void failOnUnknownNames();

 private:
  // Lookup order: "TForm1" is the main window; "TForm2." names go to the second form; other names
  // are asked of the field registry only if it knows them. Anything still not found is looked for
  // by object name among the main window's children. With must false a missing control gives null
  // instead of a Failure.
  QWidget* widget(const QString& name, bool must = true) {
    QWidget* w = nullptr;
    if (name == QLatin1String("TForm1")) {
      w = &app_->form1();
    } else if (name.startsWith(QLatin1String("TForm2."))) {
      // Strips the seven characters of "TForm2.".
      w = app_->form2().find(name.mid(7));
    } else {
      // Asked only for names it holds: a scenario's own typo is not the program's.
      WidgetFields& fields = app_->form1().fields();
      if (fields.knows(name)) w = fields.find(name);
    }
    if (!w) w = app_->form1().findChild<QWidget*>(name);
    if (!w && must) throw Failure{QStringLiteral("no control named %1").arg(name)};
    return w;
  }
  template <class T>
  T* as(const QString& name, const char* what) {
    auto* t = qobject_cast<T*>(widget(name));
    if (!t) throw Failure{QStringLiteral("%1 is not %2").arg(name, QLatin1String(what))};
    return t;
  }
  QTabWidget* pages() { return app_->form1().pageControl(); }
  // The name must be a control and, further, one of the tab control's pages.
  int pageIndex(const QString& name) {
    const int i = pages()->indexOf(widget(name));
    if (i < 0) throw Failure{QStringLiteral("%1 is not a page").arg(name)};
    return i;
  }
  // The main window is compared by its title; every other control by WidgetFields::shownText.
  QString shown(const QString& name) {
    QWidget* w = widget(name);
    if (name == QLatin1String("TForm1")) return w->windowTitle();
    return WidgetFields::shownText(w, pages());
  }
  QAbstractItemView* grid(const QString& name) { return as<QAbstractItemView>(name, "a grid"); }
  // Columns are matched by their ColumnNameRole header data, not by the caption that expect-header
  // reads from DisplayRole, so a column is named the same way whatever language the captions are
  // in.
  int column(QAbstractItemView* g, const QString& name) {
    QAbstractItemModel* m = g->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, ui::ColumnNameRole).toString() == name) return c;
    throw Failure{QStringLiteral("grid %1 has no column %2").arg(g->objectName(), name)};
  }
  // Takes the grid name, a decimal row inside the model's row count, and a column name.
  QModelIndex cell(const QStringList& a) {
    if (a.size() < 3) throw Failure{QStringLiteral("GRID ROW COL expected")};
    QAbstractItemView* g = grid(a[0]);
    bool ok = false;
    const int row = a[1].toInt(&ok);
    if (!ok || row < 0 || row >= g->model()->rowCount())
      throw Failure{QStringLiteral("grid %1 has no row %2").arg(a[0], a[1])};
    return g->model()->index(row, column(g, a[2]));
  }
  // Texts must match exactly; both are quoted in the message.
  static void expectEq(const QString& what, const QString& expected, const QString& got) {
    if (expected != got)
      throw Failure{QStringLiteral("expected %1 %2 got %3").arg(what, quoted(expected), quoted(got))};
  }
  // Relative paths are taken from the scenario's own folder, not from the working directory.
  QString path(const QString& p) const { return QFileInfo(p).isAbsolute() ? p : QDir(dir_).filePath(p); }
  // One pass of pending events; each acting handler pumps so the program has reacted before the
  // next command looks at it.
  void pump() { QCoreApplication::processEvents(); }
  void setField(const QString& name, const QString& text);
  void typeInto(const QString& name, const QString& text);
  void editCell(const Call& c);
  void putCell(const Call& c);
  void expectCell(const Call& c);
  void pressKey(const QString& keys);
  [[nodiscard]] QString focusName() const;
  DriverDialogs::Shown takeMessage();
  void expectSent(const QByteArray& want);
  void expectFile(const Call& c);
  void expectFileHex(const Call& c);

  QString dir_;
  // All timers and device bytes run on this clock; only wait and clock move it.
  VirtualClock clock_;
  DriverDialogs dialogs_;
  sim::Gateway gateway_;
  MemoryPrefs prefs_;  // never the user's settings
  // Holds a pointer to gateway_, which is declared earlier and so outlives the line.
  std::unique_ptr<sim::SimLine> line_;
  std::unique_ptr<MainApp> app_;
  std::unique_ptr<ScenarioLog> log_;  // off unless the scenario turns it on
  QStringList unknown_;               // field names the program used that are no control, in order
};

int intArg(const QString& s) {
  bool ok = false;
  const int v = s.toInt(&ok);
  if (!ok) throw Failure{QStringLiteral("not a number: %1").arg(s)};
  return v;
}

bool flagArg(const QString& s) {
  if (s == QLatin1String("1")) return true;
  if (s == QLatin1String("0")) return false;
  throw Failure{QStringLiteral("expected 0 or 1, got %1").arg(s)};
}

uint addressArg(const QString& s) {
  bool ok = false;
  const uint addr = s.toUInt(&ok, 16);
  if (!ok) throw Failure{QStringLiteral("bad address %1").arg(s)};
  return addr;
}

QString zeroOne(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString nameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
}

// Why a user does not see the control whole, or empty when it is: hidden
// (an overflow menu, a page not in front), running past one of its
// containers or the window, or too narrow for its text.
QString notWhole(QWidget* w) {
  // Checks in order: shown at all, then inside each container up to the window, then wide or tall
  // enough for its text, by control type.
  if (!w->isVisible()) return QStringLiteral("not shown");
  QRect r = w->rect();
  // The rectangle is moved into each parent's coordinates in turn; the first parent that does not
  // hold it is reported, with the rectangle in that parent's coordinates.
  for (QWidget* at = w; !at->isWindow(); at = at->parentWidget()) {
    r.translate(at->pos());
    if (!at->parentWidget()->rect().contains(r))
      return QStringLiteral("cut by %1 (%2,%3 %4x%5 in %6x%7)")
          .arg(nameOf(at->parentWidget()))
          .arg(r.x())
          .arg(r.y())
          .arg(r.width())
          .arg(r.height())
          .arg(at->parentWidget()->width())
          .arg(at->parentWidget()->height());
  }
  int needs = 0;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // The text, the edit's inner margins and its frame.
    const QMargins m = e->textMargins();
    needs = e->fontMetrics().horizontalAdvance(e->text()) + m.left() + m.right() + 8;
  } else if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) {
    // A word-wrapping label is measured by the height it needs at its present width, not by its
    // width.
    if (l->heightForWidth(l->width()) > l->height())
      return QStringLiteral("with its text cut: it needs %1 pixels of height, it has %2")
          .arg(l->heightForWidth(l->width()))
          .arg(l->height());
  } else if (auto* box = qobject_cast<QComboBox*>(w)) {
    // The shown choice within the box's text area, beside the arrow.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    // The text area the style gives the combo, which leaves out the arrow.
    const QRect area = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int text = box->fontMetrics().horizontalAdvance(box->currentText());
    if (text > area.width())
      return QStringLiteral("with its text cut: \"%1\" needs %2 pixels, it has %3")
          .arg(box->currentText())
          .arg(text)
          .arg(area.width());
  } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) {
    // Other labels and buttons are measured by the width of their size hint.
    needs = w->sizeHint().width();
  }
  // Controls of any other type leave needs at 0, so they pass this check.
  if (needs > w->width())
    return QStringLiteral("with its text cut: it needs %1 pixels, it has %2").arg(needs).arg(w->width());
  return {};
}

// Looks the verb up in the table and, once its handler has returned, fails the command if it led
// the program to use a field name that is no control.
void Runner::run(const QString& cmd, const QString& rest) {
  for (const Verb& v : verbs()) {
    if (cmd != QLatin1String(v.name)) continue;
    v.run(*this, Call{cmd, rest, rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    failOnUnknownNames();
    return;
  }
  throw Failure{QStringLiteral("unknown command %1").arg(cmd)};
}

// The list is emptied before throwing, so each bad name is reported once.
void Runner::failOnUnknownNames() {
  if (unknown_.isEmpty()) return;
  const QStringList names = unknown_;
  unknown_.clear();
  throw Failure{
      QStringLiteral("the program used a field name that is no control: %1").arg(names.join(QStringLiteral(", ")))};
}

// Sets the value through the control's setter, as program code would, not by key presses; a date
// takes "yyyy-MM-dd" and a time "hh:mm:ss".
void Runner::setField(const QString& name, const QString& text) {
  QWidget* w = widget(name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A list-only combo has no edit text; its choice is made with select.
    if (!c->isEditable()) throw Failure{QStringLiteral("%1 is a list-only combo; use select").arg(name)};
    c->setEditText(text);
  } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
    const QDate v = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!v.isValid()) throw Failure{QStringLiteral("not a date: %1").arg(text)};
    d->setDate(v);
  } else if (auto* t = qobject_cast<QTimeEdit*>(w)) {
    const QTime v = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    if (!v.isValid()) throw Failure{QStringLiteral("not a time: %1").arg(text)};
    t->setTime(v);
  } else {
    throw Failure{QStringLiteral("%1 takes no text").arg(name)};
  }
  pump();
}

// Sends one key event per character to the control, or to the edit inside an editable combo: "\b"
// is Backspace, "\r" and "\n" are Return, and any other character goes as its text.
void Runner::typeInto(const QString& name, const QString& text) {
  QWidget* w = widget(name);
  if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
  for (QChar ch : text) {
    if (ch == QLatin1Char('\b'))
      QTest::keyClick(w, Qt::Key_Backspace);
    else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
      QTest::keyClick(w, Qt::Key_Return);
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  pump();
}

void Runner::editCell(const Call& c) {
  c.need(4);
  const QModelIndex i = cell(c.a);
  // TEXT is what follows the column name, searched for after the row: for "Grid 2 Name abc", "2"
  // is at 5, "Name" is at 7, and TEXT starts at 12, giving "abc".
  const QString text = parseText(c.rest.mid(c.rest.indexOf(c.a[2], c.rest.indexOf(c.a[1])) + c.a[2].size() + 1));
  // A QModelIndex hands out only a const model, so the cast is needed to write.
  auto* m = const_cast<QAbstractItemModel*>(i.model());
  // A cell that is neither editable nor checkable is left as it is without a Failure, so a
  // scenario can try the edit and then expect the old value.
  if (!(m->flags(i) & Qt::ItemIsEditable) && !(m->flags(i) & Qt::ItemIsUserCheckable))
    return;  // the grid refuses the edit
  // Only "true" checks a check cell; any other text unchecks it.
  if (m->flags(i) & Qt::ItemIsUserCheckable)
    m->setData(i, text == QLatin1String("true") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  else
    m->setData(i, text, ui::UserEditRole);  // through the editing rules, as the cell editor does
  pump();
}

// The row range is one row or FIRST-LAST: "3-5" writes rows 3, 4 and 5, while "5-3" and "1-2-3"
// fail. The value goes in through EditRole, so the user's editing rules do not apply.
void Runner::putCell(const Call& c) {
  c.need(4);
  const QStringList span = c.a[1].split(QLatin1Char('-'));
  const int first = intArg(span[0]);
  const int last = span.size() == 2 ? intArg(span[1]) : first;
  if (span.size() > 2 || last < first) throw Failure{QStringLiteral("bad row range %1").arg(c.a[1])};
  // The column name is searched for after the grid and the range: for "G 1-3 Col x" the search
  // starts at 5, "Col" is found at 6, and TEXT starts at 10, giving "x".
  const QString text =
      parseText(c.rest.mid(c.rest.indexOf(c.a[2], c.a[0].size() + c.a[1].size() + 1) + c.a[2].size() + 1));
  for (int row = first; row <= last; ++row) {
    // Each row goes through cell(), so a row past the end fails only when it is reached, after the
    // rows before it were written.
    const QModelIndex i = cell({c.a[0], QString::number(row), c.a[2]});
    const_cast<QAbstractItemModel*>(i.model())->setData(i, text, Qt::EditRole);
  }
  pump();
}

// Messages are consumed oldest first, whatever their kind, so a scenario checks them in the order
// they appeared; questions, file dialogs and check dialogs are in the same queue.
DriverDialogs::Shown Runner::takeMessage() {
  if (dialogs_.shown.empty()) throw Failure{QStringLiteral("expected a message got none")};
  const DriverDialogs::Shown m = dialogs_.shown.front();
  dialogs_.shown.pop_front();
  return m;
}

// Compares one recorded write, whole and oldest first, and consumes it.
void Runner::expectSent(const QByteArray& want) {
  if (line_->written.empty()) throw Failure{QStringLiteral("expected sent %1 got nothing").arg(hex(want))};
  const QByteArray got = line_->written.front();
  line_->written.pop_front();
  if (got != want) throw Failure{QStringLiteral("expected sent %1 got %2").arg(hex(want), hex(got))};
}

// Both paths are taken from the scenario's folder. On a mismatch, at is the first differing byte,
// or the shorter length when one file is the start of the other: "abc" against "abd" or against
// "ab" gives 2.
void Runner::expectFile(const Call& c) {
  c.need(2);
  QFile f(path(c.a[0])), g(path(c.a[1]));
  if (!f.open(QIODevice::ReadOnly)) throw Failure{QStringLiteral("expected file %1 got none").arg(c.a[0])};
  if (!g.open(QIODevice::ReadOnly)) throw Failure{QStringLiteral("fixture %1 missing").arg(c.a[1])};
  const QByteArray fb = f.readAll(), gb = g.readAll();
  if (fb == gb) return;
  qsizetype at = 0;
  while (at < fb.size() && at < gb.size() && fb[at] == gb[at]) ++at;
  throw Failure{QStringLiteral("expected file %1 equal to %2 got a difference at byte %3").arg(c.a[0], c.a[1]).arg(at)};
}

void Runner::expectFileHex(const Call& c) {
  c.need(3);
  QFile f(path(c.a[0]));
  if (!f.open(QIODevice::ReadOnly)) throw Failure{QStringLiteral("expected file %1 got none").arg(c.a[0])};
  bool ok = false;
  // The offset is hex: "10" is byte 16.
  const qint64 offset = c.a[1].toLongLong(&ok, 16);
  if (!ok) throw Failure{QStringLiteral("bad offset %1").arg(c.a[1])};
  const QByteArray want = parseHex(QStringList(c.a.mid(2)).join(QLatin1Char(' ')));
  // Past the end of the file mid gives fewer bytes than wanted, so the comparison fails and the
  // message shows what is there.
  const QByteArray got = f.readAll().mid(offset, want.size());
  if (got != want) throw Failure{QStringLiteral("expected bytes %1 got %2").arg(hex(want), hex(got))};
}

// need(3) lets TEXT be empty, for a cell expected empty.
void Runner::expectCell(const Call& c) {
  c.need(3);
  const QModelIndex i = cell(c.a);
  const QString text =
      parseText(c.rest.mid(c.rest.indexOf(c.a[2], c.a[0].size() + c.a[1].size() + 1) + c.a[2].size() + 1));
  QString got;
  // A cell that never got a value reads "<null>" before anything else; a check cell reads true or
  // false; any other cell reads its DisplayRole text.
  if (i.data(ui::NullCellRole).toBool())
    got = QStringLiteral("<null>");
  else if (i.flags() & Qt::ItemIsUserCheckable)
    got = i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("true") : QStringLiteral("false");
  else
    got = i.data(Qt::DisplayRole).toString();
  expectEq(QStringLiteral("cell %1 %2 %3").arg(c.a[0], c.a[1], c.a[2]), text, got);
}

// KEYS must be exactly one key combination, such as "Ctrl+R" or "Shift+Tab"; "Ctrl+R, Ctrl+S" is
// two and fails. The key goes to the focused control, or to the window when nothing has focus.
void Runner::pressKey(const QString& keys) {
  const QKeySequence seq(keys);
  if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) throw Failure{QStringLiteral("not a key: %1").arg(keys)};
  // Shortcuts fire only in the active window, as for a user at the keyboard.
  TForm1& form = app_->form1();
  if (!form.isVisible()) form.show();
  if (!form.isActiveWindow()) {
    form.activateWindow();
    pump();
    if (!form.isActiveWindow())
      throw Failure{QStringLiteral("the window could not be made active for key %1").arg(keys)};
  }
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : &form, seq[0].key(), seq[0].keyboardModifiers());
  pump();
}

// Walks up from the focused widget to the first ancestor with an object name, and gives "-" when
// nothing has focus or no widget up the chain is named.
QString Runner::focusName() const {
  // The nearest named widget: the edit inside a combo answers for the combo.
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (!w->objectName().isEmpty()) return w->objectName();
  return QStringLiteral("-");
}

// Every command of the file format. Handlers see the runner's insides, so
// the table is built inside a member.
std::span<const Runner::Verb> Runner::verbs() {
  using R = Runner;
  // Built once on first use; the order of the rows is the order of the help listing. The handlers
  // capture nothing, so they convert to plain function pointers.
  static const Verb kVerbs[] = {
      // ---- actions
      {"start", "[LANGUAGE]", "first command only: the system language the start-up sees",
       [](R&, const Call&) { throw Failure{QStringLiteral("start must be the first command")}; }},
      {"device", "sim|manual", "who answers on the line: the simulator or the scenario",
       [](R& r, const Call& c) {
         c.need(1);
         // Manual mode detaches the gateway, so only inject and inject-text put bytes on the line.
         if (c.a[0] == QLatin1String("sim"))
           r.line_->setGateway(&r.gateway_);
         else if (c.a[0] == QLatin1String("manual"))
           r.line_->setGateway(nullptr);
         else
           throw Failure{QStringLiteral("device sim or device manual")};
       }},
      {"port-fails", "0|1", "the next open attempts fail as a missing port does",
       [](R& r, const Call& c) {
         c.need(1);
         r.line_->setOpenFails(flagArg(c.a[0]));
       }},
      {"port-lost", "", "the device vanishes under the open port, as an unplugged adapter does",
       [](R& r, const Call&) {
         r.line_->unplug();
         r.pump();
       }},
      {"click", "NAME", "a user's click on a button or check box",
       [](R& r, const Call& c) {
         c.need(1);
         // QAbstractButton::click emits the same signals as a user's click and does nothing when
         // the button is disabled.
         r.as<QAbstractButton>(c.a[0], "a button or check box")->click();
         r.pump();
       }},
      {"tick", "NAME 0|1", "click a check box only when its state differs",
       [](R& r, const Call& c) {
         c.need(2);
         auto* b = r.as<QAbstractButton>(c.a[0], "a check box");
         // Clicks only on a difference, so "tick NAME 1" on a box already checked sends no click.
         if (b->isChecked() != flagArg(c.a[1])) b->click();
         r.pump();
       }},
      {"set", "NAME TEXT", "set an edit, editable combo, date (yyyy-MM-dd) or time (hh:mm:ss) as a program does",
       [](R& r, const Call& c) {
         QString name;
         const QString text = c.nameAndText(name);
         r.setField(name, text);
       }},
      {"type", "NAME TEXT", "key presses into the field, one per character",
       [](R& r, const Call& c) {
         QString name;
         const QString text = c.nameAndText(name);
         r.typeInto(name, text);
       }},
      {"select", "NAME INDEX", "select a combo item by index, -1 for none",
       [](R& r, const Call& c) {
         c.need(2);
         r.as<QComboBox>(c.a[0], "a combo box")->setCurrentIndex(intArg(c.a[1]));
         r.pump();
       }},
      {"cell", "GRID ROW COL TEXT", "a user's edit of a grid cell; check cells take true or false",
       [](R& r, const Call& c) { r.editCell(c); }},
      {"put-cell", "GRID ROW[-ROW] COL TEXT",
       "the program writes a grid cell as a reader shows a record (no editing rules), in each row of a range",
       [](R& r, const Call& c) { r.putCell(c); }},
      {"select-rows", "GRID ROW...",
       "a user's selection of these rows of the grid (a click, then Ctrl+click on each further row); none: no row",
       [](R& r, const Call& c) {
         c.need(1);
         QAbstractItemView* g = r.grid(c.a[0]);
         // Any earlier selection is dropped, so "select-rows GRID" alone leaves no row selected;
         // each named row is added whole and becomes the current index.
         QItemSelectionModel* sel = g->selectionModel();
         sel->clearSelection();
         for (const QString& row : c.a.mid(1)) {
           const int i = intArg(row);
           if (i < 0 || i >= g->model()->rowCount())
             throw Failure{QStringLiteral("grid %1 has no row %2").arg(c.a[0], row)};
           const QModelIndex at = g->model()->index(i, 0);
           sel->setCurrentIndex(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
         }
         r.pump();
       }},
      {"click-cell", "GRID ROW COL", "a user's press of a button in a grid cell",
       [](R& r, const Call& c) {
         c.need(3);
         const QModelIndex i = r.cell(c.a);
         QAbstractItemView* g = r.grid(c.a[0]);
         // The grid is asked by name for an invokable clickCell(int, int); a grid without one
         // makes invokeMethod return false.
         if (!QMetaObject::invokeMethod(g, "clickCell", Q_ARG(int, i.row()), Q_ARG(int, i.column())))
           throw Failure{QStringLiteral("grid %1 has no buttons").arg(c.a[0])};
         r.pump();
       }},
      {"key", "KEYS", "a key press on the focused control of the window, shortcuts included (Ctrl+R, Tab, Shift+Tab)",
       [](R& r, const Call& c) { r.pressKey(c.rest.trimmed()); }},
      {"dropdown", "NAME", "open the combo's drop-down list and close it again",
       [](R& r, const Call& c) {
         c.need(1);
         auto* box = r.as<QComboBox>(c.a[0], "a combo box");
         box->showPopup();
         r.pump();
         box->hidePopup();
         r.pump();
       }},
      {"ports", "[PORT...]", "the serial ports the system offers from now on (none given: none)",
       [](R& r, const Call& c) {
         const QStringList ports = c.a;
         // The list is copied into the lister, which gives it on every listing from now on; no
         // names give an empty list.
         r.app_->comm().opencom->portLister = [ports] { return ports; };
       }},
      {"close-tab", "", "the close button of the active tab",
       [](R& r, const Call&) {
         r.app_->form1().CloseActiveTab();
         r.pump();
       }},
      {"reply", "yes|no|ok|cancel", "queue the answer for the next question",
       [](R& r, const Call& c) {
         c.need(1);
         static const QStringList answers{QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("ok"),
                                          QStringLiteral("cancel")};
         // A queued reply counts as positive only when it matches the kind of question: "ok"
         // answers a yes/no question with false.
         if (!answers.contains(c.a[0])) throw Failure{QStringLiteral("reply yes, no, ok or cancel")};
         r.dialogs_.replies.push_back(c.a[0]);
       }},
      {"reply-checks", "0|1...|cancel", "queue the answer for the next dialog of check boxes: each box's state, in order",
       [](R& r, const Call& c) {
         c.need(1);
         if (c.a[0] == QLatin1String("cancel")) {
           // The cancel entry makes askChecks return nothing.
           r.dialogs_.checkReplies.push_back(std::nullopt);
           return;
         }
         QList<bool> states;
         // Each word is one box's state; how many states are given is not checked here against the
         // dialog's boxes.
         for (const QString& s : c.a) states << flagArg(s);
         r.dialogs_.checkReplies.push_back(states);
       }},
      {"settings-clear", "",
       "forget every remembered setting, as on a first start (a scenario starts with the safe-write steps off)",
       [](R& r, const Call&) {
         // Clears the scratch settings and prefs_ too, including the safe-write steps that start
         // saved as off.
         QSettings().clear();
         r.prefs_.values.clear();
       }},
      {"backup-folder", "PATH", "where safe writes keep their backups; backup files already there are removed",
       [](R& r, const Call& c) {
         c.need(1);
         // The folder is the whole rest as TEXT, from the scenario's folder; only files named
         // backup_*.xml are removed from it.
         const QString folder = r.path(parseText(c.rest));
         QDir dir(folder);
         for (const QString& f : dir.entryList({QStringLiteral("backup_*.xml")}, QDir::Files)) dir.remove(f);
         r.app_->safeWriter().folders = {folder, folder};
       }},
      {"gatelog", "off|new PATH|broken",
       "the gateway log: off (the default), a fresh file PATH in a scratch folder, or a damaged file (records go to the local spool)",
       [](R& r, const Call& c) {
         c.need(1);
         // The program's recorder is detached before the old log is destroyed, so it never points
         // at a freed log.
         r.app_->comm().recorder = nullptr;
         r.log_.reset();
         if (c.a[0] == QLatin1String("off")) return;
         r.log_ = std::make_unique<ScenarioLog>(r.clock_);
         // The broken case uses this default file; "new" replaces it with its own name.
         QString file = scratch().filePath(QStringLiteral("broken.sqlite"));
         if (c.a[0] == QLatin1String("new")) {
           c.need(2);
           file = scratch().filePath(c.a[1]);  // never beside the scenario
           // The database file and its -wal and -shm companions are removed, so the log opens
           // empty.
           for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
             QFile::remove(file + suffix);
         } else if (c.a[0] == QLatin1String("broken")) {
           QFile f(file);
           // A file of plain text lines exists where the database is expected.
           if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray("no database\n").repeated(64)) < 0)
             throw Failure{QStringLiteral("cannot make %1").arg(file)};
         } else {
           throw Failure{QStringLiteral("gatelog takes off, new PATH or broken, not %1").arg(c.a[0])};
         }
         // Only a log asked for as new must open; a broken log is attached anyway, so record()
         // falls back to the spool.
         if (!r.log_->log.open(file) && c.a[0] == QLatin1String("new"))
           throw Failure{QStringLiteral("the gateway log did not open: %1").arg(r.log_->log.error())};
         r.app_->comm().recorder = r.log_.get();
       }},
      {"file", "PATH|cancel", "queue the answer for the next open or save dialog",
       [](R& r, const Call& c) {
         c.need(1);
         // "cancel" queues an empty path; any other answer is the whole rest as TEXT, from the
         // scenario's folder.
         r.dialogs_.files.push_back(c.a[0] == QLatin1String("cancel") ? QString() : r.path(parseText(c.rest)));
       }},
      {"wait", "MS", "advance virtual time, delivering due timers and device bytes",
       [](R& r, const Call& c) {
         c.need(1);
         // Timers and device bytes due by the new time are delivered as the clock advances; the
         // pump then lets the program react.
         r.clock_.advanceMs(intArg(c.a[0]));
         r.pump();
       }},
      {"inject", "HEX", "in manual mode, the device sends these bytes now",
       [](R& r, const Call& c) {
         r.line_->inject(parseHex(c.rest));
         r.pump();
       }},
      {"inject-text", "TEXT", "in manual mode, the device sends this text now",
       [](R& r, const Call& c) {
         // The text is turned into bytes through the code page, as the device's own text would
         // arrive.
         r.line_->inject(codepage::fromUnicode(parseText(c.rest)));
         r.pump();
       }},
      {"sim-mem", "ADDR HEX", "write bytes into the simulated gateway's memory",
       [](R& r, const Call& c) {
         c.need(2);
         const uint addr = addressArg(c.a[0]);
         // The bytes are everything after the first occurrence of the address in the rest.
         r.gateway_.write(addr, parseHex(c.rest.mid(c.rest.indexOf(c.a[0]) + c.a[0].size())));
       }},
      {"sim-alter-on-write", "ADDR HEX",
       "the simulated gateway stores this byte at ADDR instead of what the next block write covering it sends",
       [](R& r, const Call& c) {
         c.need(2);
         // Exactly one byte, written as a two-digit pair.
         const QByteArray b = parseHex(c.a[1]);
         if (b.size() != 1) throw Failure{QStringLiteral("one byte expected, got %1").arg(c.a[1])};
         r.gateway_.alterOnWrite(addressArg(c.a[0]), uint8_t(b[0]));
       }},
      {"sim-silent", "0|1", "the simulator stops or resumes answering",
       [](R& r, const Call& c) {
         c.need(1);
         r.gateway_.setSilent(flagArg(c.a[0]));
       }},
      {"sim-records", "empty|SEED", "the simulator's record areas: erased, or the log a seed makes",
       [](R& r, const Call& c) {
         c.need(1);
         if (c.a[0] == QLatin1String("empty")) {
           r.gateway_.eraseRecords();
           return;
         }
         bool ok = false;
         const qulonglong seed = c.a[0].toULongLong(&ok);
         if (!ok) throw Failure{QStringLiteral("sim-records takes empty or a seed, not '%1'").arg(c.a[0])};
         r.gateway_.loadRecordLog(seed);
       }},
      // ---- first-generation terminals
      {"sim-firstgen", "", "the simulator becomes a first-generation gateway with its demo register records",
       [](R& r, const Call&) { r.gateway_.loadFirstGenTerminals(); }},
      {"sim-imei", "IMEI", "the IMEI the simulated gateway gives in its device information",
       [](R& r, const Call& c) {
         c.need(1);
         r.gateway_.setImei(c.a[0].toLatin1());
       }},
      {"sim-replace", "IMEI",
       "the cable moves to another simulated gateway: fresh from the factory, with this IMEI",
       [](R& r, const Call& c) {
         c.need(1);
         // The new gateway keeps the old one's send and now, so it answers on the same line and
         // the same clock; move-assigning keeps gateway_ at its address, so the line's pointer to
         // it stays good while the memory and records start over.
         sim::Gateway fresh;
         fresh.send = r.gateway_.send;
         fresh.now = r.gateway_.now;
         fresh.setImei(c.a[0].toLatin1());
         r.gateway_ = std::move(fresh);
       }},
      {"sim-refuse-writes", "ADDR|off",
       "the simulated gateway refuses block writes that cover ADDR (nothing stored), or takes them all again",
       [](R& r, const Call& c) {
         c.need(1);
         // "off" passes -1.
         r.gateway_.refuseWritesAt(c.a[0] == QLatin1String("off") ? -1 : int64_t(addressArg(c.a[0])));
       }},
      {"sim-password", "TEXT", "the simulator's device password",
       [](R& r, const Call& c) { r.gateway_.setPassword(codepage::fromUnicode(parseText(c.rest))); }},
      {"clock", "DATE TIME", "set the PC clock the program reads (yyyy-MM-dd hh:mm:ss)",
       [](R& r, const Call& c) {
         // Uses the whole rest, trimmed, so the blank between date and time belongs to the format.
         const QDateTime dt = QDateTime::fromString(c.rest.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
         if (!dt.isValid()) throw Failure{QStringLiteral("clock yyyy-MM-dd hh:mm:ss")};
         r.clock_.setDateTime(dt);
       }},
      // ---- expectations
      {"expect", "NAME TEXT", "the control's shown text",
       [](R& r, const Call& c) {
         QString name;
         const QString text = c.nameAndText(name);
         expectEq(name + QStringLiteral(" text"), text, r.shown(name));
       }},
      {"expect-index", "NAME N", "the combo's selected index (-1: none)",
       [](R& r, const Call& c) {
         c.need(2);
         expectEq(c.a[0] + QStringLiteral(" index"), c.a[1],
                  QString::number(r.as<QComboBox>(c.a[0], "a combo box")->currentIndex()));
       }},
      {"expect-items", "NAME TEXT", "the combo's items joined by |",
       [](R& r, const Call& c) {
         QString name;
         const QString text = c.nameAndText(name);
         auto* combo = r.as<QComboBox>(name, "a combo box");
         QStringList items;
         for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
         expectEq(name + QStringLiteral(" items"), text, items.join(QLatin1Char('|')));
       }},
      {"expect-checked", "NAME 0|1", "the check box's state",
       [](R& r, const Call& c) {
         c.need(2);
         expectEq(c.a[0] + QStringLiteral(" checked"), c.a[1],
                  zeroOne(r.as<QAbstractButton>(c.a[0], "a check box")->isChecked()));
       }},
      {"expect-enabled", "NAME 0|1", "the control is enabled",
       [](R& r, const Call& c) {
         c.need(2);
         expectEq(c.a[0] + QStringLiteral(" enabled"), c.a[1], zeroOne(r.widget(c.a[0])->isEnabled()));
       }},
      {"expect-color", "NAME RRGGBB", "the status pane's fill colour",
       [](R& r, const Call& c) {
         c.need(2);
         const uint32_t rgb = r.as<StatusPane>(c.a[0], "a status pane")->fill();
         // The fill is cut to its low 24 bits and written as six upper-case hex digits, and the
         // expected text is upper-cased too, so "ff0000" matches; a fill of 0xFF00FF00 reads
         // "00FF00".
         expectEq(c.a[0] + QStringLiteral(" colour"), c.a[1].toUpper(),
                  QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
       }},
      {"expect-count", "NAME N", "the list box holds N items",
       [](R& r, const Call& c) {
         c.need(2);
         expectEq(c.a[0] + QStringLiteral(" count"), c.a[1],
                  QString::number(r.as<QListWidget>(c.a[0], "a list box")->count()));
       }},
      {"expect-item", "NAME I TEXT", "item I of the list box (0-based; -1 the last)",
       [](R& r, const Call& c) {
         c.need(2);
         auto* l = r.as<QListWidget>(c.a[0], "a list box");
         int i = intArg(c.a[1]);
         // Negative indexes count from the end: -1 is the last item.
         if (i < 0) i += l->count();
         // TEXT follows the index, searched for after the list name: for "L -1 foo", "-1" is at 2
         // and TEXT starts at 5, giving "foo".
         const QString text = parseText(c.rest.mid(c.rest.indexOf(c.a[1], c.a[0].size()) + c.a[1].size() + 1));
         if (i < 0 || i >= l->count())
           throw Failure{QStringLiteral("%1 has no item %2 (it holds %3)").arg(c.a[0], c.a[1]).arg(l->count())};
         expectEq(c.a[0] + QStringLiteral(" item ") + c.a[1], text, l->item(i)->text());
       }},
      {"expect-tabs", "[PAGE...]", "the visible tabs, in tab order, are exactly these",
       [](R& r, const Call& c) {
         QStringList visible;
         for (int i = 0; i < r.pages()->count(); ++i)
           if (r.pages()->isTabVisible(i)) visible << r.pages()->widget(i)->objectName();
         for (const QString& p : c.a) r.pageIndex(p);  // names a page that exists
         // The visible page names are joined by single blanks in tab order, so order counts and no
         // names expect no visible tab.
         expectEq(QStringLiteral("tabs"), c.a.join(QLatin1Char(' ')), visible.join(QLatin1Char(' ')));
       }},
      {"expect-visible", "NAME 0|1", "a page's tab is visible, or the control is not hidden",
       [](R& r, const Call& c) {
         c.need(2);
         QWidget* w = r.widget(c.a[0]);
         const int page = r.pages()->indexOf(w);
         // A page counts by its tab; any other control counts unless it was hidden itself, so a
         // control on a page not in front still counts as visible.
         const bool visible = page >= 0 ? r.pages()->isTabVisible(page) : !w->isHidden();
         expectEq(c.a[0] + QStringLiteral(" visible"), c.a[1], zeroOne(visible));
       }},
      {"expect-header", "GRID COL TEXT", "the column's header caption",
       [](R& r, const Call& c) {
         c.need(2);
         QAbstractItemView* g = r.grid(c.a[0]);
         const int col = r.column(g, c.a[1]);
         const QString text = parseText(c.rest.mid(c.rest.indexOf(c.a[1], c.a[0].size()) + c.a[1].size() + 1));
         expectEq(c.a[0] + QLatin1Char('.') + c.a[1] + QStringLiteral(" header"), text,
                  g->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
       }},
      {"expect-band", "GRID BAND TEXT", "the caption of band BAND (0-based) of a banded grid",
       [](R& r, const Call& c) {
         c.need(2);
         QAbstractItemView* g = r.grid(c.a[0]);
         // The band captions come from the grid's "bands" property; a grid without it has no
         // bands, and every BAND fails.
         const QStringList bands = g->property("bands").toStringList();
         const int b = intArg(c.a[1]);
         if (b < 0 || b >= bands.size()) throw Failure{QStringLiteral("grid %1 has no band %2").arg(c.a[0], c.a[1])};
         const QString text = parseText(c.rest.mid(c.rest.indexOf(c.a[1], c.a[0].size()) + c.a[1].size() + 1));
         expectEq(c.a[0] + QStringLiteral(" band ") + c.a[1], text, bands[b]);
       }},
      {"expect-active", "PAGE|-", "the active page (- for none)",
       [](R& r, const Call& c) {
         c.need(1);
         if (c.a[0] != QLatin1String("-")) r.pageIndex(c.a[0]);
         const QString active = r.app_->form1().activePage();
         // A page name is first checked to exist, then compared with the active page, which reads
         // "-" when empty.
         expectEq(QStringLiteral("active page"), c.a[0], active.isEmpty() ? QStringLiteral("-") : active);
       }},
      {"expect-rows", "GRID N", "the grid holds N rows",
       [](R& r, const Call& c) {
         c.need(2);
         expectEq(c.a[0] + QStringLiteral(" rows"), c.a[1], QString::number(r.grid(c.a[0])->model()->rowCount()));
       }},
      {"expect-focus", "NAME|-", "the control with the keyboard focus (its nearest named container for an inner part)",
       [](R& r, const Call& c) {
         c.need(1);
         expectEq(QStringLiteral("focus"), c.a[0], r.focusName());
       }},
      {"expect-tooltip", "NAME TEXT", "the control's tooltip",
       [](R& r, const Call& c) {
         QString name;
         const QString text = c.nameAndText(name);
         expectEq(name + QStringLiteral(" tooltip"), text, r.widget(name)->toolTip());
       }},
      {"expect-accessible", "NAME TEXT", "what a screen reader gets: the control's accessible name and description, joined by |",
       [](R& r, const Call& c) {
         QString name;
         const QString text = c.nameAndText(name);
         QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r.widget(name));
         // A widget with no accessible interface fails instead of matching an empty text.
         if (!a) throw Failure{QStringLiteral("%1 has no accessible interface").arg(name)};
         expectEq(name + QStringLiteral(" accessible"), text,
                  a->text(QAccessible::Name) + QLatin1Char('|') + a->text(QAccessible::Description));
       }},
      {"expect-cell", "GRID ROW COL TEXT", "the cell's text; <null> if it never got a value, true/false for checks",
       [](R& r, const Call& c) { r.expectCell(c); }},
      {"expect-msg", "TEXT", "the oldest unconsumed message has exactly this text; consumes it",
       [](R& r, const Call& c) {
         const QString text = r.takeMessage().text;
         // Compares the whole text, whatever the kind of message.
         expectEq(QStringLiteral("message"), parseText(c.rest), text);
       }},
      {"expect-msg-any", "", "there is an unconsumed message, whatever its text; consumes it",
       [](R& r, const Call&) { r.takeMessage(); }},
      {"expect-msg-contains", "TEXT", "the oldest unconsumed message contains TEXT; consumes it",
       [](R& r, const Call& c) {
         const QString text = r.takeMessage().text;
         const QString part = parseText(c.rest);
         if (!text.contains(part))
           throw Failure{QStringLiteral("expected a message containing %1 got %2").arg(quoted(part), quoted(text))};
       }},
      {"expect-no-msg", "", "no unconsumed message is left",
       [](R& r, const Call&) {
         // Looks without consuming; a file dialog or question still queued counts as a message
         // here.
         if (!r.dialogs_.shown.empty())
           throw Failure{QStringLiteral("expected no message got %1").arg(quoted(r.dialogs_.shown.front().text))};
       }},
      {"expect-sent", "HEX", "the oldest unconsumed write to the port is exactly these bytes; consumes it",
       [](R& r, const Call& c) { r.expectSent(parseHex(c.rest)); }},
      {"expect-sent-text", "TEXT", "the same for a text line (\\r\\n for its end)",
       [](R& r, const Call& c) { r.expectSent(codepage::fromUnicode(parseText(c.rest))); }},
      {"expect-no-sent", "", "nothing unconsumed was written",
       [](R& r, const Call&) {
         if (!r.line_->written.empty())
           throw Failure{QStringLiteral("expected nothing sent got %1").arg(hex(r.line_->written.front()))};
       }},
      {"expect-sim-mem", "ADDR HEX", "the simulated gateway's memory at ADDR holds these bytes",
       [](R& r, const Call& c) {
         c.need(2);
         const uint addr = addressArg(c.a[0]);
         const QByteArray want = parseHex(c.rest.mid(c.rest.indexOf(c.a[0]) + c.a[0].size()));
         // As many bytes are read as are expected.
         const QByteArray got = r.gateway_.read(addr, int(want.size()));
         if (got != want) throw Failure{QStringLiteral("expected memory %1 got %2").arg(hex(want), hex(got))};
       }},
      {"expect-file", "PATH FIXTURE", "the file equals the fixture byte for byte",
       [](R& r, const Call& c) { r.expectFile(c); }},
      {"expect-file-hex", "PATH OFFSET HEX", "the file's bytes at OFFSET are these",
       [](R& r, const Call& c) { r.expectFileHex(c); }},
      {"window", "WIDTH HEIGHT", "show the window at this size and lay it out, as a user would see it",
       [](R& r, const Call& c) {
         c.need(2);
         TForm1& form = r.app_->form1();
         // Resizes and shows the window, lets the layouts settle over three pumps, then fails when
         // the window did not take the asked size, for example because its minimum size is larger.
         form.resize(intArg(c.a[0]), intArg(c.a[1]));
         form.show();
         // Layouts settle in posted events, some only after the ones before them.
         for (int i = 0; i < 3; ++i) r.pump();
         if (form.size() != QSize(intArg(c.a[0]), intArg(c.a[1])))
           throw Failure{QStringLiteral("the window will not take %1 x %2; it is %3 x %4")
                             .arg(c.a[0], c.a[1])
                             .arg(form.width())
                             .arg(form.height())};
       }},
      {"expect-whole", "NAME 0|1",
       "the control is shown, wholly inside its containers and the window, and its text fits (after window)",
       [](R& r, const Call& c) {
         c.need(2);
         const QString why = notWhole(r.widget(c.a[0]));
         // "1" expects the control whole and "0" expects it cut or hidden; the message gives
         // notWhole's reason when whole was expected.
         if (zeroOne(why.isEmpty()) != c.a[1])
           throw Failure{why.isEmpty() ? QStringLiteral("expected %1 cut or hidden, got it whole").arg(c.a[0])
                                       : QStringLiteral("expected %1 whole, got it %2").arg(c.a[0], why)};
       }},
      {"expect-proposed", "NAME", "the last file dialog proposed a file of this name (the path's last part)",
       [](R& r, const Call& c) {
         c.need(1);
         // Only the last part of the proposed path is compared, so the folder it proposed does not
         // matter.
         expectEq(QStringLiteral("proposed name"), parseText(c.rest), QFileInfo(r.dialogs_.lastProposed).fileName());
       }},
      {"expect-filter", "TEXT", "the last file dialog offered these filters (\";;\" between them)",
       [](R& r, const Call& c) { expectEq(QStringLiteral("filter"), parseText(c.rest), r.dialogs_.lastFilter); }},
      {"expect-log-count", "N", "the gateway log holds N records of this scenario",
       [](R& r, const Call& c) {
         c.need(1);
         // With the log off there are no records, so "expect-log-count 0" passes.
         const qsizetype n = r.log_ ? r.log_->ids.size() : 0;
         if (n != intArg(c.a[0])) throw Failure{QStringLiteral("expected %1 log records got %2").arg(c.a[0]).arg(n)};
       }},
      {"expect-log-gateways", "N", "the gateway log knows N gateways",
       [](R& r, const Call& c) {
         c.need(1);
         // With the log off the count is 0.
         const qsizetype n = r.log_ ? r.log_->log.gateways().size() : 0;
         if (n != intArg(c.a[0])) throw Failure{QStringLiteral("expected %1 gateways got %2").arg(c.a[0]).arg(n)};
       }},
      {"expect-log", "N FIELD TEXT",
       "record N of the gateway log (-1: the last) has TEXT in FIELD: operation, outcome, step, imei, model, version, "
       "port, device, description, user, host, message, detail, changes, image (yes or no)",
       [](R& r, const Call& c) {
         c.need(3);
         if (!r.log_) throw Failure{QStringLiteral("the gateway log is off")};
         const gatelog::LogRecord rec = r.log_->at(c.a[0]);
         // Every field a record can be checked by, as text; the image is told only as whether it
         // has one.
         const QHash<QString, QString> fields{
             {QStringLiteral("operation"), gatelog::OperationName(rec.operation)},
             {QStringLiteral("outcome"), gatelog::OutcomeName(rec.outcome)},
             {QStringLiteral("step"), QString::number(rec.failedStep)},
             {QStringLiteral("imei"), rec.imei},
             {QStringLiteral("model"), rec.model},
             {QStringLiteral("version"), rec.version},
             {QStringLiteral("port"), rec.port},
             {QStringLiteral("device"), QString::number(rec.deviceId)},
             {QStringLiteral("description"), rec.description},
             {QStringLiteral("user"), rec.user},
             {QStringLiteral("host"), rec.host},
             {QStringLiteral("message"), rec.message},
             {QStringLiteral("detail"), rec.detail},
             {QStringLiteral("changes"), rec.changes},
             {QStringLiteral("image"), rec.hasImage() ? QStringLiteral("yes") : QStringLiteral("no")}};
         if (!fields.contains(c.a[1])) throw Failure{QStringLiteral("no log field %1").arg(c.a[1])};
         // TEXT is everything after the second blank of the rest: for "-1 outcome ok" it is "ok".
         const QString want = parseText(c.rest.section(QLatin1Char(' '), 2));
         if (fields[c.a[1]] != want)
           throw Failure{QStringLiteral("expected %1 %2 got %3").arg(c.a[1], quoted(want), quoted(fields[c.a[1]]))};
       }},
      {"expect-log-image", "N", "record N's image is the simulated gateway's parameter memory, all 1132 bytes",
       [](R& r, const Call& c) {
         c.need(1);
         if (!r.log_) throw Failure{QStringLiteral("the gateway log is off")};
         const QByteArray image = r.log_->at(c.a[0]).image;
         // The image is compared with the gateway's memory from address 0, params::kImageSize
         // bytes long.
         const QByteArray memory = r.gateway_.read(0, params::kImageSize);
         if (image != memory)
           throw Failure{QStringLiteral("expected the gateway's memory (%1 bytes) got %2 bytes, first difference at %3")
                             .arg(memory.size())
                             .arg(image.size())
                             .arg(std::mismatch(image.cbegin(), image.cend(), memory.cbegin(), memory.cend()).first -
                                  image.cbegin())};
       }},
      {"expect-log-diff", "A B TEXT",
       "the changes from record A's image to record B's, as \"page / caption: before -> after\" joined by \" | \"",
       [](R& r, const Call& c) {
         c.need(3);
         if (!r.log_) throw Failure{QStringLiteral("the gateway log is off")};
         // Both records are found through at(), and the changes are captioned in the program's
         // current caption language.
         const auto changes = r.log_->log.diff(r.log_->at(c.a[0]).id, r.log_->at(c.a[1]).id,
                                               r.app_->captions().lang());
         if (!changes) throw Failure{QStringLiteral("record %1 or %2 has no image").arg(c.a[0], c.a[1])};
         QStringList rows;
         for (const params::FieldChange& ch : *changes)
           rows << QStringLiteral("%1 / %2: %3 -> %4").arg(ch.page, ch.caption, ch.before, ch.after);
         const QString got = rows.join(QStringLiteral(" | "));
         // TEXT is everything after the second blank of the rest, as in expect-log.
         const QString want = parseText(c.rest.section(QLatin1Char(' '), 2));
         if (got != want) throw Failure{QStringLiteral("expected %1 got %2").arg(quoted(want), quoted(got))};
       }},
      {"expect-no-file", "PATH", "no file exists at PATH",
       [](R& r, const Call& c) {
         c.need(1);
         // The path is taken from the scenario's folder.
         if (QFileInfo::exists(r.path(c.a[0])))
           throw Failure{QStringLiteral("expected no file %1 got one").arg(c.a[0])};
       }},
  };
  return kVerbs;
}

}  // namespace

// Copies the table's name, argument and help pointers, which point at string literals and stay
// valid after the table is read.
std::vector<VerbHelp> verbHelp() {
  std::vector<VerbHelp> out;
  for (const Runner::Verb& v : Runner::verbs()) out.push_back({v.name, v.args, v.help});
  return out;
}

Outcome runScenario(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {false, name + QStringLiteral(":0: cannot read the file")};
  // Split at "\n" only; a "\r" left at a line's end is stripped below, so files with CRLF line
  // ends read the same.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  // A fresh program and simulated world for each scenario, with relative paths taken from the
  // scenario's folder.
  Runner runner(QFileInfo(path).absolutePath());
  int number = 0;
  try {
    for (QString line : lines) {
      ++number;
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      // A line is a comment only when '#' is its first character.
      if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
      // The verb is what comes before the first blank; the rest is everything after that one
      // blank, not trimmed.
      const qsizetype sp = line.indexOf(QLatin1Char(' '));
      const QString cmd = sp < 0 ? line : line.left(sp);
      const QString rest = sp < 0 ? QString() : line.mid(sp + 1);
      // "start" is handled here only while nothing is started; a later start reaches its table
      // handler and fails.
      if (cmd == QLatin1String("start") && !runner.started()) {
        runner.start(rest);
        continue;
      }
      if (!runner.started()) runner.start(QStringLiteral("English (United States)"));
      runner.run(cmd, rest);
    }
  } catch (const Failure& f) {
    // number is the line of the failing command, so a failure in an implicit start reports the
    // first command's line.
    return {false, QStringLiteral("%1:%2: %3").arg(name).arg(number).arg(f.text)};
  }
  return {true, {}};
}

}  // namespace gx::drive
