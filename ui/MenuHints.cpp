// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MenuHints.h"

#include <QAction>
#include <QMenu>

namespace lcdbench {

void AddNoDisplayTypesHint(QMenu& menu) {
  // Names the command below it as the menu shows it.
  QAction* hint =
      menu.addAction(QString::fromUtf8("Keine Displaytypen: „Neuer Displaytyp...“ legt einen an"));
  hint->setObjectName(QStringLiteral("KeineDisplaytypen1"));
  hint->setData(-1);  // no index into DisplayTypes
  hint->setEnabled(false);
}

}  // namespace lcdbench
