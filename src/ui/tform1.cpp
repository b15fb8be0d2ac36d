#include "ui/tform1.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "engine/commform.h"
#include "engine/password.h"
#include "engine/portview.h"
#include "link/opencom.h"
#include "tables/tables.h"
#include "ui/controls.h"
#include "ui/grids.h"

namespace gx {

using ui::Kind;

namespace {
// The window has a fixed size, so the page control needs no size from its
// pages; asking every page (hidden ones included) would lay out the whole
// window's text at start.
class PageControl : public QTabWidget {
 public:
  QSize sizeHint() const override { return {900, 640}; }
  QSize minimumSizeHint() const override { return {200, 200}; }
};

// The close button of a tab. A tab gets one when it is first shown, not when
// it is added: the tab bar measures every tab that has a button each time it
// lays out, hidden ones too, and there are many hidden tabs.
class TabCloseButton : public QAbstractButton {
 public:
  explicit TabCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(QTabBar::tr("Close Tab"));
    resize(sizeHint());
  }
  QSize sizeHint() const override {
    ensurePolished();
    return {style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this)};
  }

 protected:
  void enterEvent(QEnterEvent* e) override {
    update();
    QAbstractButton::enterEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    update();
    QAbstractButton::leaveEvent(e);
  }
  // Drawn here rather than by the style: the style's close icon is read from
  // image files, which loads Qt's image plugins before the first paint.
  // Red with a white cross on the current tab or under the mouse, grey on
  // the others, darker while pressed.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    const bool hot = isEnabled() && (down || underMouse() || isCurrentTab());
    QRectF box(0, 0, 13, 13);
    box.moveCenter(QRectF(rect()).center());
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    QColor edge;
    QColor cross = Qt::white;
    if (down) {
      edge = QColor(0xab, 0x49, 0x3f);
      fill.setColorAt(0, QColor(0xa0, 0x62, 0x4f));
      fill.setColorAt(1, QColor(0xb7, 0x71, 0x52));
      cross = QColor(0xd7, 0xd7, 0xd7);
    } else if (hot) {
      edge = QColor(0xd7, 0x37, 0x27);
      fill.setColorAt(0, underMouse() ? QColor(0xf1, 0xab, 0x94) : QColor(0xe6, 0x91, 0x76));
      fill.setColorAt(1, underMouse() ? QColor(0xe8, 0x7a, 0x46) : QColor(0xdf, 0x7b, 0x4f));
    } else {
      edge = QColor(0x9c, 0x9c, 0x9c);
      fill.setColorAt(0, QColor(0xd2, 0xd2, 0xd2));
      fill.setColorAt(1, QColor(0xbc, 0xbc, 0xbc));
    }
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 2, 2);
    painter.setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF arms = box.adjusted(3.8, 3.8, -3.8, -3.8);
    painter.drawLine(arms.topLeft(), arms.bottomRight());
    painter.drawLine(arms.topRight(), arms.bottomLeft());
  }

 public:
  static QTabBar::ButtonPosition closeSide(const QTabBar* bar) {
    return QTabBar::ButtonPosition(bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
  }

 private:
  [[nodiscard]] bool isCurrentTab() const {
    const auto* bar = qobject_cast<const QTabBar*>(parentWidget());
    return bar && bar->tabButton(bar->currentIndex(), closeSide(bar)) == this;
  }
};

// A page takes the room the page control gives it; its size is never asked
// of its contents, which would lay out every page's text at start.
class Page : public QWidget {
 public:
  QSize sizeHint() const override { return {0, 0}; }
  QSize minimumSizeHint() const override { return {0, 0}; }
};

QString utf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Captions of several lines are written with '¦' between the lines.
QString captionText(const char* s) { return utf8(s).replace(QChar(0x00A6), QLatin1Char('\n')); }

QStringList itemList(const char* s) {
  if (!s) return {};
  return utf8(s).split(QLatin1Char('|'));
}

// hint: a label that follows a field on its line.
QWidget* makeControl(const ui::ControlDef& d, WidgetFields& fields, bool hint = false) {
  QWidget* w = nullptr;
  switch (d.kind) {
    case Kind::Button:
      w = new QPushButton;
      break;
    case Kind::Edit:
    case Kind::ReadOnlyEdit: {
      auto* e = new LimitedEdit;
      e->setTypedMax(d.max);
      e->setReadOnly(d.kind == Kind::ReadOnlyEdit);
      if (d.text) e->setText(utf8(d.text));
      // A long free text (a description) shows a good part of itself, not a dozen characters.
      if (d.max > 40) e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 40);
      w = e;
      break;
    }
    case Kind::Combo:
    case Kind::ListCombo: {
      auto* c = d.name == std::string_view("cbb114") ? new PortCombo : new QComboBox;
      if (d.kind == Kind::Combo) {
        auto* e = new LimitedEdit;
        e->setTypedMax(d.max);
        // A combo makes itself a completer over its items unless the edit has
        // one; that is costly, and typing into these boxes needs none.
        e->setCompleter(new QCompleter(e));
        c->setLineEdit(e);
        c->setInsertPolicy(QComboBox::NoInsert);
      }
      c->addItems(itemList(d.items[0]));
      c->setCurrentIndex(d.selected);
      if (d.selected < 0 && d.text && c->isEditable()) c->setEditText(utf8(d.text));
      w = c;
      break;
    }
    case Kind::Check: {
      auto* b = new QCheckBox;
      b->setChecked(d.checked);
      w = b;
      break;
    }
    case Kind::Label: {
      if (hint) {
        w = new HintLabel;
        break;
      }
      auto* l = new QLabel;
      // A note of several lines wraps inside its group instead of running past the page's edge.
      auto manyLines = [](const char* t) { return t && std::strstr(t, "\xC2\xA6"); };
      l->setWordWrap(manyLines(d.caption[0]) || manyLines(d.caption[1]));
      w = l;
      break;
    }
    case Kind::Group: {
      auto* g = new QGroupBox;
      new QGridLayout(g);
      w = g;
      break;
    }
    case Kind::Panel: {
      auto* p = new QFrame;
      auto* lay = new QGridLayout(p);
      lay->setContentsMargins(0, 0, 0, 0);
      w = p;
      break;
    }
    case Kind::List:
      w = new QListWidget;
      break;
    case Kind::DateEdit: {
      auto* e = new QDateEdit;
      if (d.format) e->setDisplayFormat(QString::fromLatin1(d.format));
      w = e;
      break;
    }
    case Kind::TimeEdit: {
      auto* e = new QTimeEdit;
      if (d.format) e->setDisplayFormat(QString::fromLatin1(d.format));
      w = e;
      break;
    }
    case Kind::Grid:
      w = ui::makeGrid(d, fields);
      break;
    case Kind::Pane:
      w = new StatusPane;
      break;
    case Kind::Progress: {
      auto* p = new QProgressBar;
      p->setRange(0, 100);
      p->setValue(0);
      p->setTextVisible(false);
      w = p;
      break;
    }
  }
  w->setObjectName(QString::fromLatin1(d.name));
  // A caption that no caption set touches is the design caption in both languages.
  if (!d.inCaptionSet && d.caption[0]) WidgetFields::setCaption(w, captionText(d.caption[0]), nullptr);
  if (d.disabled) w->setEnabled(false);
  return w;
}

// Fills a combo with a new item list, keeping the selected index; a combo
// that had no selection keeps none and shows no text.
void FillComboItems(QComboBox* c, const QStringList& items) {
  const int index = c->currentIndex();
  const QSignalBlocker quiet(c);
  c->clear();
  c->addItems(items);
  c->setCurrentIndex(index < items.size() ? index : -1);
  if (index < 0 && c->isEditable()) c->setEditText(QString());
}
}  // namespace

TForm1::TForm1(Captions& captions, const QString& languageName, QWidget* parent)
    : QMainWindow(parent), captions_(captions) {
  setObjectName(QStringLiteral("TForm1"));
  build();
  // Window set-up. The language follows the system's language name: a name
  // that starts with "Chine" (case matters) means Chinese.
  if (languageName.left(5) == QLatin1String("Chine")) {
    chinese_captions = true;
    captions_.setLang(Lang::Chinese);
    ApplyChineseCaptions();
  } else {
    chinese_captions = false;
    captions_.setLang(Lang::English);
    ApplyEnglishCaptions();
  }
  RefreshTitleAndStatus();
  // Grid rows, pre-filled cells and the field defaults that follow the language.
  ui::setUpGrids(fields_, captions_);
  ShowEditStartCaption();
  connectHandlers();
}

TForm1::~TForm1() {
  // Pages going away switch the current tab; nothing may be made while the window is taken down.
  disconnect(pages_, nullptr, this, nullptr);
  fields_.setPageMaker(nullptr);
}

void TForm1::build() {
  // Opens at this size; a smaller screen (1024 x 768) still shows every command.
  resize(kDefaultSize);
  setMinimumSize(kSmallestSize);
  buildToolbar();
  auto* central = new QWidget;
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(4, 4, 4, 4);
  buildNavigation(central);
  pages_ = new PageControl;
  pages_->setObjectName(QStringLiteral("RzPageControl1"));
  fields_.setPageControl(pages_);
  row->addWidget(pages_, 1);
  setCentralWidget(central);
  buildPages();
  buildStatusBar();
}

void TForm1::buildToolbar() {
  // The commands wrap onto a second line rather than hide behind an overflow
  // button: the English captions need more than the window's width.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("RzToolbar1"));
  auto* flow = new FlowLayout(bar);
  flow->setContentsMargins(4, 3, 4, 3);
  flow->setSpacing(3);
  setMenuWidget(bar);
  for (const ui::ControlDef& d : ui::shellControls()) {
    if (qstrcmp(d.parent, "RzToolbar1") != 0) continue;
    QWidget* w = makeControl(d, fields_);
    if (d.name == std::string_view("cbb114")) w->setMinimumWidth(130);
    if (d.name == std::string_view("RzEdit15")) w->setFixedWidth(52);
    fields_.add(w);
    if (d.hidden) w->hide();
    flow->addWidget(w);
  }
}

void TForm1::buildNavigation(QWidget* host) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("RzGroupBar1"));
  bar->setFixedWidth(170);
  auto* col = new QVBoxLayout(bar);
  col->setContentsMargins(0, 0, 0, 0);
  fields_.add(bar);
  for (const ui::NavGroupDef& g : ui::navGroupTable()) {
    auto* box = new QGroupBox;
    box->setObjectName(QString::fromLatin1(g.name));
    auto* lay = new QVBoxLayout(box);
    fields_.add(box);
    col->addWidget(box);
    for (const ui::NavButtonDef& b : ui::navButtonTable()) {
      if (qstrcmp(b.group, g.name) != 0) continue;
      auto* button = new QPushButton;
      button->setObjectName(QString::fromLatin1(b.name));
      lay->addWidget(button);
      fields_.add(button);
      if (b.hidden) button->hide();
      const QString page = QString::fromLatin1(b.page);
      const bool cellular = b.name == std::string_view("btn35");
      connect(button, &QPushButton::clicked, this, [this, page, cellular] {
        // The cellular button also shows the blank second cellular tab at its place.
        if (cellular) ShowPage(QStringLiteral("TabSheet6"));
        ShowPage(page);
      });
    }
  }
  col->addStretch(1);
  static_cast<QHBoxLayout*>(host->layout())->addWidget(bar);
}

void TForm1::buildPages() {
  QHash<QString, int> pageOf;  // pages, containers and controls: the page they belong to
  const std::span<const ui::PageDef> pages = ui::pageTable();
  for (size_t i = 0; i < pages.size(); ++i) {
    const ui::PageDef& p = pages[i];
    auto* page = new Page;
    page->setObjectName(QString::fromLatin1(p.name));
    // Its scrolling body comes when the page is made.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // Captions of the caption set come with the first pass. A visible tab is
    // measured as it is added, so texts are set once it is hidden or captioned.
    const int index = pages_->addTab(page, QString());
    pages_->setTabVisible(index, p.visibleAtStart);
    if (!p.inCaptionSet) pages_->setTabText(index, utf8(p.caption[0]));
    if (p.disabled) {
      pages_->setTabEnabled(index, false);
      page->setEnabled(false);
    }
    fields_.add(page);
    pageOf.insert(page->objectName(), int(i));
  }
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].visibleAtStart) giveCloseButton(int(i));
  // Containers come before their rows in the tables, so one walk finds every control's page.
  pageRows_.assign(pages.size(), {});
  pageMade_.assign(pages.size(), false);
  for (const std::span<const ui::ControlDef> table : ui::controlTables()) {
    for (const ui::ControlDef& d : table) {
      if (qstrcmp(d.parent, "RzToolbar1") == 0 || qstrcmp(d.parent, "rzstsbr1") == 0) continue;
      const int page = pageOf.value(QString::fromLatin1(d.parent), -1);
      Q_ASSERT_X(page >= 0, d.name, "parent must come first");
      if (page < 0) continue;
      const QString name = QString::fromLatin1(d.name);
      pageOf.insert(name, page);
      pageRows_[size_t(page)].push_back(&d);
      fields_.addPending(name, page);
    }
  }
  ui::makeGridModels(fields_, this);
  fields_.setPageMaker([this](int page) { makePage(page); });
  // The start page is made now; the others when first shown or asked for.
  connect(pages_, &QTabWidget::currentChanged, this, &TForm1::makePage);
  pages_->setCurrentIndex(0);
  makePage(0);
}

void TForm1::makePage(int index) {
  if (index < 0 || size_t(index) >= pageMade_.size() || pageMade_[size_t(index)]) return;
  pageMade_[size_t(index)] = true;
  QWidget* page = pages_->widget(index);
  // The page's fields stand in a scrolling body: a window smaller than a
  // page's fields need scrolls to them instead of squeezing them until
  // their captions are cut.
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // No stop of its own for Tab: the fields inside take the focus, and it
  // scrolls to the one that has it.
  scroll->setFocusPolicy(Qt::NoFocus);
  auto* body = new QWidget;
  new QGridLayout(body);
  scroll->setWidget(body);
  page->layout()->addWidget(scroll);
  QHash<QWidget*, QList<int>> nextColumn;      // per container: next free column of each line
  QHash<QWidget*, QHash<int, Kind>> lastKind;  // per container: the kind last placed on each line
  QSet<QWidget*> growing;                      // shown grids and the containers that hold them
  for (const ui::ControlDef* d : pageRows_[size_t(index)]) {
    QWidget* host = fields_.findMade(QString::fromLatin1(d->parent));
    if (host == page) host = body;
    Q_ASSERT_X(host && qobject_cast<QGridLayout*>(host->layout()), d->name, "parent must come first");
    if (!host) continue;
    const auto before = lastKind[host].constFind(d->line);
    const bool hint = d->kind == Kind::Label && before != lastKind[host].cend() &&
                      (*before == Kind::Edit || *before == Kind::ReadOnlyEdit || *before == Kind::Combo ||
                       *before == Kind::ListCombo || *before == Kind::TimeEdit || *before == Kind::DateEdit);
    lastKind[host][d->line] = d->kind;
    QWidget* w = makeControl(*d, fields_, hint);
    if (d->kind == Kind::Grid && !d->hidden) {
      // A grid in a hidden container takes no room.
      auto hidden = [](const QWidget* c) {
        return c->testAttribute(Qt::WA_WState_ExplicitShowHide) && c->testAttribute(Qt::WA_WState_Hidden);
      };
      QList<QWidget*> chain{w};
      for (QWidget* c = host; c && c != body; c = c->parentWidget()) chain << c;
      if (std::none_of(chain.begin() + 1, chain.end(), hidden))
        for (QWidget* c : chain) growing.insert(c);
    }
    // Hidden before it has a parent: hiding it later would re-run the layout of its container.
    if (d->hidden) w->hide();
    auto* grid = static_cast<QGridLayout*>(host->layout());
    QList<int>& cols = nextColumn[host];
    if (cols.size() <= d->line) cols.resize(d->line + 1, 0);
    grid->addWidget(w, d->line, cols[d->line], 1, d->span);
    cols[d->line] += d->span;
    fields_.add(w);
    if (captionsApplied_) applyCaption(*d, w, captions_.lang());
  }
  // Rows and columns keep their natural size; the spare room goes below and to
  // the right, except where a wrapping note may take the whole width. A grid
  // of records or terminals takes the spare room itself, growing with the window.
  for (auto it = nextColumn.cbegin(); it != nextColumn.cend(); ++it) {
    auto* grid = static_cast<QGridLayout*>(it.key()->layout());
    bool grows = false;
    for (int i = 0; i < grid->count(); ++i) {
      if (!growing.contains(grid->itemAt(i)->widget())) continue;
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      grid->setRowStretch(row + rows - 1, 1);
      grid->setColumnStretch(column + columns - 1, 1);
      grows = true;
    }
    if (grows) continue;
    grid->setRowStretch(grid->rowCount(), 1);
    const auto labels = it.key()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (std::none_of(labels.begin(), labels.end(),
                     [](const QLabel* l) { return l->wordWrap() && !qobject_cast<const HintLabel*>(l); }))
      grid->setColumnStretch(grid->columnCount(), 1);
  }
  // A page made while it is on screen shows its controls at once, not after the next event.
  if (page->isVisible()) scroll->show();
  fields_.pageMade(index);
}

void TForm1::MakePagesInTurn(std::function<void(const QString&, qint64)> step, std::function<void()> done) {
  // One page a turn: the window answers between them; the first paint comes before all of them.
  struct Turn {
    TForm1* form;
    std::function<void(const QString&, qint64)> step;
    std::function<void()> done;
    size_t next = 0;
    void operator()() {
      while (next < form->pageMade_.size() && form->pageMade_[next]) ++next;
      if (next >= form->pageMade_.size()) {
        if (done) done();
        return;
      }
      QElapsedTimer t;
      t.start();
      form->makePage(int(next));
      // Polished now, in this page's turn, rather than all at once at the next showing.
      form->pages_->widget(int(next))->ensurePolished();
      if (step) step(form->pages_->widget(int(next))->objectName(), t.nsecsElapsed());
      QTimer::singleShot(0, form, *this);
    }
  };
  QTimer::singleShot(0, this, Turn{this, std::move(step), std::move(done)});
}

void TForm1::applyCaption(const ui::ControlDef& d, QWidget* w, Lang lang) {
  const size_t l = size_t(lang);
  if (d.inCaptionSet) WidgetFields::setCaption(w, captionText(d.caption[l]), pages_);
  if (d.itemsInCaptionSet)
    if (auto* c = qobject_cast<QComboBox*>(w)) FillComboItems(c, itemList(d.items[l]));
}

void TForm1::buildStatusBar() {
  auto* bar = new QStatusBar;
  bar->setObjectName(QStringLiteral("rzstsbr1"));
  bar->setSizeGripEnabled(false);
  setStatusBar(bar);
  for (const ui::ControlDef& d : ui::shellControls()) {
    if (qstrcmp(d.parent, "rzstsbr1") != 0) continue;
    QWidget* w = makeControl(d, fields_);
    fields_.add(w);
    const std::string_view n = d.name;
    if (n == "Label18" || n == "Label17") {
      // Apart from each other and off the window's edge; their tooltips say what they count.
      w->setContentsMargins(6, 0, 6, 0);
      bar->addPermanentWidget(w);
    } else {
      const int stretch = (n == "rzstspn2" || n == "rzstspn3") ? 3 : (n == "rzstspn1" ? 1 : 0);
      if (n == "pb1") w->setFixedWidth(160);
      bar->addWidget(w, stretch);
    }
    if (d.hidden) w->hide();
  }
}

void TForm1::ApplyCaptions(Lang lang) {
  const size_t l = size_t(lang);
  for (const ui::NavGroupDef& g : ui::navGroupTable())
    WidgetFields::setCaption(fields_.find(QString::fromLatin1(g.name)), utf8(g.caption[l]), pages_);
  for (const ui::NavButtonDef& b : ui::navButtonTable())
    WidgetFields::setCaption(fields_.find(QString::fromLatin1(b.name)), utf8(b.caption[l]), pages_);
  for (const ui::PageDef& p : ui::pageTable())
    if (p.inCaptionSet) WidgetFields::setCaption(fields_.find(QString::fromLatin1(p.name)), utf8(p.caption[l]), pages_);
  // Controls of pages not made yet get the captions in force when they are made.
  for (const std::span<const ui::ControlDef> table : ui::controlTables())
    for (const ui::ControlDef& d : table)
      if (d.inCaptionSet || d.itemsInCaptionSet)
        if (QWidget* w = fields_.findMade(QString::fromLatin1(d.name))) applyCaption(d, w, lang);
  captionsApplied_ = true;
  ui::applyGridCaptions(fields_, captions_);
  emit captionsApplied();
}

void TForm1::ShowEditStartCaption() {
  // Written when its page is made, in the language in force then.
  fields_.whenMade(QStringLiteral("Button12"),
                   [this](QWidget*) { fields_.setText(QStringLiteral("Button12"), captions_(Txt::TxtEditStart)); });
}

bool TForm1::portOpen() const { return comm_ && comm_->opencom->isOpen(); }

void TForm1::RefreshTitleAndStatus() {
  setWindowTitle(captions_(Txt::TxtTitle) + QStringLiteral("V1.00"));
  ShowConnectionPane(fields_, captions_, portOpen());
}

void TForm1::PlaceCentred() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  const QSize decoration = frameGeometry().size() - size();
  resize(size().boundedTo(free.size() - decoration).expandedTo(minimumSize()));
  QRect frame = frameGeometry();
  frame.moveCenter(free.center());
  // The title bar stays on screen even when the window does not fit.
  frame.moveLeft(std::max(frame.left(), free.left()));
  frame.moveTop(std::max(frame.top(), free.top()));
  move(frame.topLeft());
}

bool TForm1::ShowPage(const QString& page) {
  QWidget* w = fields_.find(page);
  const int index = pages_->indexOf(w);
  if (index < 0) return false;
  pages_->setTabVisible(index, true);
  giveCloseButton(index);
  pages_->setCurrentIndex(index);
  return true;
}

QString TForm1::activePage() const {
  const int index = pages_->currentIndex();
  if (index < 0 || !pages_->isTabVisible(index)) return {};
  return pages_->widget(index)->objectName();
}

void TForm1::CloseActiveTab() {
  const int index = pages_->currentIndex();
  if (index < 0 || !pages_->isTabVisible(index)) return;
  pages_->setTabVisible(index, false);
  static const char* const fallback[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4",  "TabSheet6",
                                         "TabSheet7", "TabSheet8", "TabSheet9", "TabSheet10", "TabSheet11"};
  for (const char* name : fallback) {
    const int i = pages_->indexOf(fields_.find(QString::fromLatin1(name)));
    if (i >= 0 && pages_->isTabVisible(i)) {
      pages_->setCurrentIndex(i);
      return;
    }
  }
}

void TForm1::giveCloseButton(int index) {
  QTabBar* bar = pages_->tabBar();
  const QTabBar::ButtonPosition side = TabCloseButton::closeSide(bar);
  if (bar->tabButton(index, side)) return;
  auto* button = new TabCloseButton(bar);
  connect(button, &QAbstractButton::clicked, this, [this, bar, button, side] {
    // Pressing a tab's close button acts on that tab as the active one.
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabButton(i, side) == button) {
        pages_->setCurrentIndex(i);
        CloseActiveTab();
        return;
      }
  });
  bar->setTabButton(index, side, button);
}

void TForm1::connectHandlers() {
  auto button = [this](const char* name) {
    return qobject_cast<QPushButton*>(fields_.find(QString::fromLatin1(name)));
  };
  connect(button("btn44"), &QPushButton::clicked, this, &TForm1::btn44Click);
  connect(button("btn51"), &QPushButton::clicked, this, &TForm1::btn51Click);
  connect(button("Button2"), &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::btn44Click() {
  if (comm_) comm_->TogglePort();
}

void TForm1::btn51Click() {
  if (comm_) comm_->command<Slot::password>()->Execute();
}

void TForm1::Button2Click() {
  if (!comm_) return;
  if (!comm_->dialogs.askOkCancel(captions_(Txt::AskLanguage))) return;
  comm_->LockUi();
  // The window is painted once, with every caption in the new language, not
  // after each step of the pass.
  setUpdatesEnabled(false);
  chinese_captions = !chinese_captions;
  captions_.setLang(chinese_captions ? Lang::Chinese : Lang::English);
  ApplyCaptions(captions_.lang());
  ShowEditStartCaption();
  fields_.processEvents();
  RefreshTitleAndStatus();
  if (portOpen()) fields_.setText(QStringLiteral("btn44"), captions_(Txt::TxtClosePort));
  setUpdatesEnabled(true);
  fields_.processEvents();
  comm_->UnlockUi();
}

}  // namespace gx
