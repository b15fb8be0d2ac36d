// The site page: a whole installation read from the gateway, opened from and
// saved to a site file, compared with and written to the gateway on the port
// (the same one or a replacement), and printed as a commissioning report.
// Its KX-TH terminals are one editable table, checked by the rules of the
// KX-TH page before anything is saved or sent; the gateway's settings are
// the pages'.
#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <map>
#include <set>

#include "base/appfolders.h"
#include "base/helddialogs.h"
#include "codec/codec.h"
#include "engine/commform.h"
#include "link/opencom.h"
#include "params/homepage.h"
#include "profiles/profilecommands.h"
#include "records/historyseries.h"
#include "report/sitereport.h"
#include "site/sitejob.h"
#include "tables/fieldlabels.h"
#include "terminals/kx2.h"
#include "ui/gridmodel.h"
#include "ui/grids.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

constexpr const char* kPage = "TabSheetSite";
// This grid name is used to look up the model, to read cells through fields.cell and to find the
// view for its selection.
constexpr const char* kTerminals = "grdSiteTerminals";
constexpr const char* kChanges = "grdSiteChanges";
constexpr char kSiteFilter[] = "Site (*.gx90site);;All files (*)";
// The record's fields (kx2::kRecordFields, in its order) as the table's columns.
constexpr std::array<const char*, kx2::kRecordFields.size()> kFieldColumns{
    "colSiteHigh0",   "colSiteHigh1",   "colSiteLow0",        "colSiteLow1",
    "colSiteName0",   "colSiteName1",   "colSiteHighSms0",    "colSiteHighSms1",
    "colSiteLowSms0", "colSiteLowSms1", "colSiteRecoverSms0", "colSiteRecoverSms1"};
// The recovery columns hold the two checkboxes. The value columns are filled only by show, from a
// terminal's current readings, and gather never reads them.
constexpr std::array<const char*, 2> kRecoverColumns{"colSiteRecover0", "colSiteRecover1"};
constexpr std::array<const char*, 2> kValueColumns{"colSiteValue0", "colSiteValue1"};
// busy turns all eight buttons off while a job runs, including add and remove, so the table cannot
// change through them until the job ends.
constexpr std::array<const char*, 8> kButtons{"btnSiteRead",  "btnSiteOpen",   "btnSiteSave", "btnSiteCompare",
                                              "btnSiteWrite", "btnSiteReport", "btnSiteAdd",  "btnSiteRemove"};
// A new terminal's upload interval, in minutes.
constexpr int kNewInterval = 10;

// Holds the site shown on the page and one job at a time. Read, compare and write start the job,
// and ended takes its outcome; open, save and report work without the port.
class SitePage final : public QObject {
 public:
  // The page's QObject parent is the form, so the page lives until the form goes. The job's three
  // callbacks are connected here: progress text goes to the status label, questions go to a yes/no
  // dialog, and the end goes to ended.
  SitePage(TForm1& form, CommForm& comm, HeldDialogs& held)
      : QObject(&form), form_(form), comm_(comm), job_(comm, held, windowFieldLabels()) {
    job_.progress = [this](const site::JobProgress& p) { say(p.text); };
    job_.confirm = [this](const QString& question) { return comm_.dialogs.askYesNo(question); };
    job_.finished = [this](const site::JobOutcome& o) { ended(o); };
  }

  void read();
  void open();
  void save();
  void compare();
  void write();
  void report();
  void addTerminal();
  void removeTerminals();
  void relabel();
  void showGateway();

 private:
  // Records which job was started, because ended gets only the outcome and uses it differently for
  // each kind of job.
  enum class Running : uint8_t { None, Read, Compare, Write };
  [[nodiscard]] QString in(const char* chinese, const char* english) const {
    return comm_.captions.pick({chinese, english});
  }
  void say(const QString& text) {
    WidgetFields::setCaption(form_.fields().find(QStringLiteral("lblSiteState")), text, nullptr);
  }
  // Returns the model that fields holds under the given grid name.
  [[nodiscard]] GridModel* model(const char* grid) const { return gridModel(form_.fields(), grid); }
  [[nodiscard]] QString siteName() const;
  // The site as the page shows it, or nothing after saying what is wrong.
  [[nodiscard]] std::optional<site::Site> gather();
  // Returns false after asking the user to open the port, so every job that starts here requires
  // an open port.
  [[nodiscard]] bool portOpen();
  void show(const site::Site& s);
  void showChanges(const QList<site::SiteDifference>& list);
  // The differences from one site to another, shown, and shown again after a language switch.
  void changesFrom(const site::Site& from, const site::Site& to);
  void clearChanges();
  void busy(bool on);
  void ended(const site::JobOutcome& o);

  TForm1& form_;
  CommForm& comm_;
  site::SiteJob job_;
  site::Site site_;        // the site as last read, opened or written
  // This is false until a read, open, save or successful write. Until then gather takes the
  // gateway bytes from the parameter pages' image and not from site_.
  bool hasImage_ = false;  // site_ holds a gateway's settings
  QString file_;           // the file it came from or went to
  Running running_ = Running::None;
  // The site sent to the job is kept until ended, because the differences are shown against it.
  std::optional<site::Site> writing_, comparing_;
  // The differences shown, made again in another language.
  std::function<QList<site::SiteDifference>()> changes_;
  // Holds the result of the last compare or write that reached the gateway, which the report
  // includes. Read and open clear it, but save does not.
  report::VerifyResult verify_;
};

// Takes the trimmed name field first, then the file's base name, then the word "site". Example: a
// file plant.a.gx90site gives "plant.a", because completeBaseName drops only the last suffix.
QString SitePage::siteName() const {
  const QString name = comm_.fields.text(QStringLiteral("edtSiteName")).trimmed();
  if (!name.isEmpty()) return name;
  return file_.isEmpty() ? in("站点", "site") : QFileInfo(file_).completeBaseName();
}

bool SitePage::portOpen() {
  if (comm_.opencom->isOpen()) return true;
  comm_.dialogs.messageDialog(in("请先打开网关的串口", "Open the gateway's port first"));
  return false;
}

// The gathered site starts as a copy of site_, so the identity, the read time and each terminal's
// readings carry over from the last read, open or save.
std::optional<site::Site> SitePage::gather() {
  site::Site s = site_;
  s.name = siteName();
  s.installer = comm_.fields.text(QStringLiteral("edtSiteInstaller")).trimmed();
  s.notes = comm_.fields.text(QStringLiteral("edtSiteNotes"));
  // The gateway's settings are the pages', over the bytes no control holds.
  params::ParameterImage pages;
  // The controls' values are written over these bytes. If conversion fails, ShowConversionErrors
  // returns false and nothing is gathered.
  pages.bytes = hasImage_ ? site_.image : ParameterImageOf(comm_).bytes;
  if (!params::ShowConversionErrors(comm_.dialogs,
                                    [&] { pages.FillFromFields(comm_.fields, comm_.dialogs, comm_.captions.lang()); }))
    return std::nullopt;
  s.image = pages.bytes;

  GridModel* m = model(kTerminals);
  const QString grid = QString::fromLatin1(kTerminals);
  std::vector<site::Terminal> terminals;
  std::set<int> numbers;
  for (int row = 0; row < m->rowCount(); ++row) {
    const QString numberText = params::CellText(comm_.fields.cell(grid, row, QStringLiteral("colSiteNumber")));
    bool ok = false;
    const int n = numberText.trimmed().toInt(&ok);
    const QString where = in("第 %1 行", "Row %1").arg(row + 1);
    // toInt fails on text that is not a number. The insert fails on a repeat. Example: two rows
    // numbered 5 stop at "Row 2". The check stops at the first bad row, before any port traffic.
    if (!ok || n < kx2::kFirstTerminal || n > kx2::kLastTerminal || !numbers.insert(n).second) {
      comm_.dialogs.errorBox(where + QStringLiteral(": ") +
                             in("终端号 \"%1\" 不是 1 到 100 之间未用过的数",
                                "terminal number \"%1\" is not an unused "
                                "number 1 to 100")
                                 .arg(numberText));
      return std::nullopt;
    }
    kx2::RecordCells cells;
    cells.interval = params::CellText(comm_.fields.cell(grid, row, QStringLiteral("colSiteInterval")));
    for (size_t i = 0; i < kFieldColumns.size(); ++i)
      cells.fields[i] = comm_.fields.cell(grid, row, QString::fromLatin1(kFieldColumns[i]));
    for (size_t k = 0; k < kRecoverColumns.size(); ++k)
      cells.recovery[k] = comm_.fields.cell(grid, row, QString::fromLatin1(kRecoverColumns[k])).toBool();
    site::Terminal t;
    t.number = n;
    try {
      // A ConversionError from packing is reported with the row and the terminal number, and the
      // site is dropped.
      t.record = kx2::PackRecordCells(cells, comm_.captions(Txt::MsgIntervalRange));
    } catch (const params::ConversionError& e) {
      comm_.dialogs.errorBox(where + in(" (终端 %1): ", " (terminal %1): ").arg(n) + e.message());
      return std::nullopt;
    }
    // Current readings are matched by number, so a row given a new number loses the readings it
    // showed.
    if (const site::Terminal* before = site_.terminal(n)) t.current = before->current;
    terminals.push_back(t);
  }
  // Sorting by number makes the saved or sent order independent of the table's row order.
  std::sort(terminals.begin(), terminals.end(),
            [](const site::Terminal& a, const site::Terminal& b) { return a.number < b.number; });
  s.terminals = std::move(terminals);
  return s;
}

void SitePage::show(const site::Site& s) {
  comm_.fields.setText(QStringLiteral("edtSiteName"), s.name);
  comm_.fields.setText(QStringLiteral("edtSiteInstaller"), s.installer);
  comm_.fields.setText(QStringLiteral("edtSiteNotes"), s.notes);
  GridModel* m = model(kTerminals);
  // Setting the row count to zero first drops every old cell, so the value columns of a terminal
  // without readings stay empty.
  m->setRowCount(0);
  m->setRowCount(int(s.terminals.size()));
  for (size_t i = 0; i < s.terminals.size(); ++i) {
    const site::Terminal& t = s.terminals[i];
    const int r = int(i);
    const kx2::RecordCells cells = kx2::RecordAsCells(t.record);
    m->fill(r, m->columnOf("colSiteNumber"), QString::number(t.number));
    m->fill(r, m->columnOf("colSiteInterval"), cells.interval);
    for (size_t f = 0; f < kFieldColumns.size(); ++f) m->fill(r, m->columnOf(kFieldColumns[f]), cells.fields[f]);
    for (size_t k = 0; k < kRecoverColumns.size(); ++k) m->fill(r, m->columnOf(kRecoverColumns[k]), cells.recovery[k]);
    if (t.current) {
      m->fill(r, m->columnOf(kValueColumns[0]), params::FormatTenths(t.current->temperature));
      m->fill(r, m->columnOf(kValueColumns[1]), params::FormatTenths(t.current->humidity));
    }
  }
  m->endFill();
  showGateway();
}

void SitePage::showGateway() {
  // Otherwise the text reads "Gateway: IMEI <imei>, <model> <version>", then ", read <time>" when
  // a read time is set and ", file <path>" when there is a file.
  if (!hasImage_) return;  // the table's caption says there is none yet
  const QString imei = site_.identity.imei.isEmpty() ? in("(未识别)", "(unidentified)") : site_.identity.imei;
  QString text =
      in("网关: IMEI %1, %2 %3", "Gateway: IMEI %1, %2 %3").arg(imei, site_.identity.model, site_.identity.version);
  if (site_.gatewayReadAt.isValid())
    text += in(", 读取于 %1", ", read %1").arg(site_.gatewayReadAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  if (!file_.isEmpty()) text += in(", 文件 %1", ", file %1").arg(QDir::toNativeSeparators(file_));
  WidgetFields::setCaption(form_.fields().find(QStringLiteral("lblSiteGateway")), text, nullptr);
}

void SitePage::clearChanges() {
  // With no closure left, relabel shows an empty list until the next compare or write.
  changes_ = nullptr;
  showChanges({});
}

void SitePage::changesFrom(const site::Site& from, const site::Site& to) {
  // Both sites are copied into the closure, so later changes to site_, or the reset of writing_ in
  // ended, leave the shown differences as they were. relabel calls the closure again to show them
  // in the language then in force.
  changes_ = [this, from, to] { return site::DiffSites(from, to, windowFieldLabels(), comm_.captions.lang()); };
  showChanges(changes_());
}

// Column 0 names the part (the gateway unless the difference belongs to a KX-TH or KX-RS
// terminal), column 1 the setting, and columns 2 and 3 the values before and after.
void SitePage::showChanges(const QList<site::SiteDifference>& list) {
  GridModel* m = model(kChanges);
  m->setRowCount(0);
  m->setRowCount(int(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    const site::SiteDifference& d = list[i];
    const int r = int(i);
    QString part = in("网关", "Gateway");
    if (d.part == site::SiteDifference::Part::KxTh) part = in("KX-TH 终端 %1", "KX-TH terminal %1").arg(d.terminal);
    if (d.part == site::SiteDifference::Part::KxRs) part = in("KX-RS 终端 %1", "KX-RS terminal %1").arg(d.terminal);
    m->fill(r, 0, part);
    m->fill(r, 1, d.caption);
    m->fill(r, 2, d.before);
    m->fill(r, 3, d.after);
  }
  m->endFill();
}

void SitePage::busy(bool on) {
  for (const char* b : kButtons) comm_.fields.setEnabled(QString::fromLatin1(b), !on);
}

void SitePage::read() {
  if (job_.running() || !portOpen()) return;
  running_ = Running::Read;
  busy(true);
  // The recorder and the port name are copied at every start, because they can change between
  // jobs.
  job_.recorder = comm_.recorder;
  job_.port = comm_.portName();
  job_.read(siteName());
}

void SitePage::compare() {
  if (job_.running() || !portOpen()) return;
  // The page is gathered before anything is sent, so an invalid table stops the compare with a
  // message.
  const std::optional<site::Site> s = gather();
  if (!s) return;
  comparing_ = s;
  running_ = Running::Compare;
  busy(true);
  job_.recorder = comm_.recorder;
  job_.port = comm_.portName();
  job_.compare(*s, s->name);
}

void SitePage::write() {
  if (job_.running() || !portOpen()) return;
  writing_ = gather();
  if (!writing_) return;
  running_ = Running::Write;
  busy(true);
  job_.recorder = comm_.recorder;
  job_.port = comm_.portName();
  job_.write(*writing_, writing_->name);
}

void SitePage::ended(const site::JobOutcome& o) {
  // The kind of job is taken first, and then running_ and the buttons are reset on every outcome
  // before the outcome is shown.
  const Running was = running_;
  running_ = Running::None;
  busy(false);
  say(o.message);
  switch (was) {
    case Running::Read:
      if (o.ok) {
        site_ = o.site;
        // The installer and the notes are taken from the page, so a read keeps what the user typed
        // there.
        site_.installer = comm_.fields.text(QStringLiteral("edtSiteInstaller")).trimmed();
        site_.notes = comm_.fields.text(QStringLiteral("edtSiteNotes"));
        hasImage_ = true;
        // The site now comes from the gateway, not from a file, and no verify result applies to it
        // any more.
        file_.clear();
        verify_ = {};
        // The gateway's settings go onto the pages, where the site's are edited.
        ParameterImageOf(comm_).bytes = site_.image;
        ParameterImageOf(comm_).SpreadOverFields(comm_.fields, comm_.dialogs);
        show(site_);
        clearChanges();
      }
      break;
    case Running::Compare:
      // Differences are shown when the compare succeeded or found some. A failed compare with none
      // clears them, and only the first two cases record a verify result.
      if (o.ok || !o.differences.isEmpty())
        changesFrom(o.held, *comparing_);
      else
        clearChanges();  // the gateway could not be read: nothing to compare
      if (o.ok || !o.differences.isEmpty()) verify_ = {true, o.ok, comm_.clock.now(), o.message};
      break;
    case Running::Write:
      // A read-back mismatch is shown against what was written. Otherwise any differences found
      // against o.held are shown. writing_ is reset on every outcome, after site_ has taken it on
      // success.
      if (!o.mismatches.isEmpty())
        changesFrom(o.site, *writing_);  // what the read-back still holds otherwise
      else if (!o.differences.isEmpty())
        changesFrom(o.held, *writing_);
      else
        clearChanges();
      if (o.ok && writing_) {
        site_ = *writing_;
        hasImage_ = true;
        verify_ = {true, true, comm_.clock.now(), o.message};
        showGateway();
      }
      writing_.reset();
      break;
    case Running::None:
      break;
  }
  if (o.ok)
    comm_.dialogs.messageBox(o.message);
  else
    comm_.dialogs.errorBox(o.message);
}

void SitePage::open() {
  if (job_.running()) return;
  const QString folder = profiles::standardProfileFolders().forSaving();
  const QString path = comm_.dialogs.openFile(in("打开站点文件", "Open Site File"), folder, QLatin1String(kSiteFilter));
  if (path.isEmpty()) return;
  // A failed load is reported with the path and the reason in the language in force.
  site::ReadResult r = site::LoadSite(path);
  if (const site::SiteError* e = std::get_if<site::SiteError>(&r)) {
    // Nothing on the page changes: the site shown before stays.
    comm_.dialogs.errorBox(in("无法打开站点文件 \"%1\": %2", "The site file \"%1\" cannot be opened: %2")
                               .arg(QDir::toNativeSeparators(path), e->message(comm_.captions.lang())));
    return;
  }
  // On success the page takes on the whole file: the site, the gateway settings on the pages, the
  // table, and the file name shown in the gateway line. The verify result and the differences are
  // cleared.
  site_ = std::get<site::Site>(std::move(r));
  hasImage_ = true;
  file_ = path;
  verify_ = {};
  // The site's gateway settings go onto the pages, as a profile's do.
  ParameterImageOf(comm_).bytes = site_.image;
  ParameterImageOf(comm_).SpreadOverFields(comm_.fields, comm_.dialogs);
  show(site_);
  clearChanges();
  say(in("已打开站点文件 %1", "Site file opened: %1").arg(QDir::toNativeSeparators(path)));
}

void SitePage::save() {
  if (job_.running()) return;
  const std::optional<site::Site> s = gather();
  if (!s) return;
  const QString folder = profiles::standardProfileFolders().forSaving();
  // Saving again proposes the file the site came from. Otherwise it proposes the site's name plus
  // .gx90site in the profile folder.
  const QString proposed = file_.isEmpty() ? folder + QLatin1Char('/') + s->name + QStringLiteral(".gx90site") : file_;
  const QString path =
      comm_.dialogs.saveFile(in("保存站点文件", "Save Site File"), proposed, QLatin1String(kSiteFilter));
  if (path.isEmpty()) return;
  // SaveSite returns an empty text on success. The error message states that an existing file of
  // that name is unchanged.
  if (const QString why = site::SaveSite(path, *s); !why.isEmpty()) {
    comm_.dialogs.errorBox(in("站点文件无法保存到 \"%1\": %2。原有的同名文件未被改动。",
                              "The site file could not be saved to \"%1\": %2. An existing file of that name is "
                              "unchanged.")
                               .arg(QDir::toNativeSeparators(path), why));
    return;
  }
  // The saved site becomes the base for the next gather, and the gateway line now shows the new
  // file.
  site_ = *s;
  hasImage_ = true;
  file_ = path;
  showGateway();
  say(in("站点已保存到 %1", "Site saved to %1").arg(QDir::toNativeSeparators(path)));
}

void SitePage::report() {
  if (job_.running()) return;
  const std::optional<site::Site> s = gather();
  if (!s) return;
  const QString folder = profiles::standardProfileFolders().forSaving();
  const QString path = comm_.dialogs.saveFile(in("调试报告", "Commissioning Report"),
                                              folder + QLatin1Char('/') + s->name + QStringLiteral(".pdf"),
                                              QStringLiteral("PDF (*.pdf);;All files (*)"));
  if (path.isEmpty()) return;
  report::ReportInput input{*s, comm_.clock.now(), verify_, {}};
  // A chart for each terminal of the site whose history the history page holds.
  const HistorySeries series = HistorySeries::fromGrid(comm_.fields);
  for (const site::Terminal& t : s->terminals) {
    const TerminalHistory* h = series.of(t.number);
    if (!h) continue;
    // Temperature and humidity are merged by time, and only times that have both values become
    // points. Example: temperature at t1 and t2 with humidity at t2 and t3 gives one point, at t2.
    // A terminal with no such point gets no chart.
    std::map<qint64, std::pair<std::optional<double>, std::optional<double>>> byTime;
    for (const HistoryPoint& p : h->temperature) byTime[p.msecs].first = p.value;
    for (const HistoryPoint& p : h->humidity) byTime[p.msecs].second = p.value;
    QList<report::HistoryPoint> points;
    for (const auto& [msecs, values] : byTime)
      if (values.first && values.second)
        points.push_back({QDateTime::fromMSecsSinceEpoch(msecs), *values.first, *values.second});
    if (!points.isEmpty()) input.history[t.number] = points;
  }
  if (const QString why = report::SaveReport(path, input, windowFieldLabels(), comm_.captions.lang()); !why.isEmpty()) {
    comm_.dialogs.errorBox(in("报告无法保存到 \"%1\": %2", "The report could not be saved to \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), why));
    return;
  }
  say(in("报告已保存到 %1", "Report saved to %1").arg(QDir::toNativeSeparators(path)));
}

void SitePage::addTerminal() {
  GridModel* m = model(kTerminals);
  const QString grid = QString::fromLatin1(kTerminals);
  std::set<int> used;
  for (int row = 0; row < m->rowCount(); ++row)
    used.insert(params::CellText(comm_.fields.cell(grid, row, QStringLiteral("colSiteNumber"))).toInt());
  // Takes the lowest number not yet in the table. Example: rows 1, 2 and 4 give 3.
  int n = kx2::kFirstTerminal;
  while (n <= kx2::kLastTerminal && used.count(n)) ++n;
  if (n > kx2::kLastTerminal) {
    comm_.dialogs.messageDialog(in("100 个终端都已在表中", "All 100 terminals are in the table"));
    return;
  }
  // A new row is a fresh terminal: limits 0, no texts, recovery off.
  kx2::Record fresh{};
  fresh[0] = uint8_t(kNewInterval);
  const kx2::RecordCells cells = kx2::RecordAsCells(fresh);
  const int r = m->rowCount();
  m->setRowCount(r + 1);
  m->fill(r, m->columnOf("colSiteNumber"), QString::number(n));
  m->fill(r, m->columnOf("colSiteInterval"), cells.interval);
  for (size_t f = 0; f < kFieldColumns.size(); ++f) m->fill(r, m->columnOf(kFieldColumns[f]), cells.fields[f]);
  for (size_t k = 0; k < kRecoverColumns.size(); ++k) m->fill(r, m->columnOf(kRecoverColumns[k]), false);
  // Only the new row is passed to endFill, because the rows above it are unchanged.
  m->endFill(r, r);
}

void SitePage::removeTerminals() {
  auto* v = qobject_cast<QAbstractItemView*>(form_.fields().findMade(QLatin1String(kTerminals)));
  if (!v) return;
  QList<int> rows;
  // The selection lists one index for each selected cell, so each row is taken only once.
  for (const QModelIndex& i : v->selectionModel()->selectedIndexes())
    if (!rows.contains(i.row())) rows << i.row();
  if (rows.isEmpty()) {
    comm_.dialogs.messageDialog(in("请在表中选择要删除的终端", "Select the terminals to remove in the table"));
    return;
  }
  // The rows kept, cell by cell, then the table made again from them.
  GridModel* m = model(kTerminals);
  const QString grid = QString::fromLatin1(kTerminals);
  QList<QList<QVariant>> kept;
  for (int row = 0; row < m->rowCount(); ++row) {
    if (rows.contains(row)) continue;
    QList<QVariant> cells;
    // Every column is copied, the value cells included, so the rows that are kept show exactly
    // what they showed before.
    for (int c = 0; c < m->columnCount(); ++c) cells << comm_.fields.cell(grid, row, m->column(c).name);
    kept << cells;
  }
  m->setRowCount(0);
  m->setRowCount(int(kept.size()));
  for (qsizetype r = 0; r < kept.size(); ++r)
    for (qsizetype c = 0; c < kept[r].size(); ++c) m->fill(int(r), int(c), kept[r][c]);
  m->endFill();
}

void SitePage::relabel() {
  // Until the differences table exists there is nothing to relabel, and the gateway line is
  // skipped too.
  if (!form_.fields().findMade(QLatin1String(kChanges))) return;
  showChanges(changes_ ? changes_() : QList<site::SiteDifference>{});
  showGateway();
}

}  // namespace

void wireSitePage(TForm1& form, CommForm& comm, HeldDialogs& held) {
  // The page takes the form as its parent in its constructor, so the raw pointer held by the click
  // handlers stays valid while the form exists.
  auto* page = new SitePage(form, comm, held);
  WidgetFields& fields = form.fields();
  for (const char* grid : {kTerminals, kChanges})
    fields.whenMade(QLatin1String(grid), [](QWidget* w) {
      if (auto* t = qobject_cast<QTableView*>(w)) t->horizontalHeader()->setStretchLastSection(true);
    });
  // The terminal table gets most of the height, the differences the rest.
  fields.whenMade(QStringLiteral("grpSiteChanges"), [](QWidget* w) {
    if (auto* grid = qobject_cast<QGridLayout*>(w->parentWidget() ? w->parentWidget()->layout() : nullptr)) {
      // Row 1 of the parent's grid gets three parts of the spare height and row 2 gets one.
      grid->setRowStretch(1, 3);
      grid->setRowStretch(2, 1);
    }
  });
  for (const char* name : {"lblSiteState", "lblSiteGateway"})
    fields.whenMade(QLatin1String(name), [](QWidget* w) {
      if (auto* l = qobject_cast<QLabel*>(w)) l->setWordWrap(true);
    });
  onClick(form, "btnSiteRead", [page] { page->read(); });
  onClick(form, "btnSiteOpen", [page] { page->open(); });
  onClick(form, "btnSiteSave", [page] { page->save(); });
  onClick(form, "btnSiteCompare", [page] { page->compare(); });
  onClick(form, "btnSiteWrite", [page] { page->write(); });
  onClick(form, "btnSiteReport", [page] { page->report(); });
  onClick(form, "btnSiteAdd", [page] { page->addTerminal(); });
  onClick(form, "btnSiteRemove", [page] { page->removeTerminals(); });
  // The page is the connection's context, so the connection ends when the page does.
  QObject::connect(&form, &TForm1::captionsApplied, page, [page] { page->relabel(); });
}

}  // namespace gx::ui
