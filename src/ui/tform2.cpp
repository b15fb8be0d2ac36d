/*
 * Builds the hidden communication form from the engine's state: four MemoViews over the engine's
 * logs mmo1 to mmo4, then a line edit and a label seeded with edt2 and lbl1. The engine's
 * labelsChanged callback rewrites those two from the engine whenever it fires, and the destructor
 * clears that callback.
 */
#include "ui/tform2.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "engine/commform.h"
#include "ui/controls.h"

namespace gx {

TForm2::TForm2(CommForm& comm, QWidget* parent) : QWidget(parent), comm_(comm) {
  setObjectName(QStringLiteral("TForm2"));
  auto* col = new QVBoxLayout(this);
  MemoLog* logs[] = {&comm.mmo1, &comm.mmo2, &comm.mmo3, &comm.mmo4};
  for (int i = 0; i < 4; ++i) {
    auto* m = new MemoView(*logs[i]);
    m->setObjectName(QStringLiteral("mmo%1").arg(i + 1));
    col->addWidget(m);
  }
  edt2_ = new QLineEdit(comm.edt2);
  edt2_->setObjectName(QStringLiteral("edt2"));
  lbl1_ = new QLabel(comm.lbl1);
  lbl1_->setObjectName(QStringLiteral("lbl1"));
  col->addWidget(edt2_);
  col->addWidget(lbl1_);
  // Only this is captured, so the callback reads the texts through comm_; it stays installed until
  // the destructor clears it.
  comm.labelsChanged = [this] {
    edt2_->setText(comm_.edt2);
    lbl1_->setText(comm_.lbl1);
  };
}

// The engine outlives the form: it must not tell a form that is gone.
TForm2::~TForm2() { comm_.labelsChanged = nullptr; }

QWidget* TForm2::find(const QString& name) const { return findChild<QWidget*>(name); }

}  // namespace gx
