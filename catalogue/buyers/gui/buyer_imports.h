#pragma once
// The two buyer imports as complete runs: the 航信 text export and the 百望 XML export into
// KHXX, with the buyer catalogue's dialog and box texts (see imports::run).

#include "core/brannic_export.h"

#include <QString>
#include <functional>

class QWidget;

namespace buyers {

// The 航信 text export ("txt Files(*.txt)"); the no-data box carries the warning picture.
// `refresh` reloads the buyer table after a committed import. True when it committed.
BRANNIC_EXPORT bool from_hx_text(QWidget *window, const QString &startDir, const std::function<void()> &refresh);

// The 百望 XML export ("XML Files(*.xml)"); the no-data box carries the information picture. A
// file that is no well-formed XML, or holds a DOCTYPE, ends with the no-data box.
BRANNIC_EXPORT bool from_bw_xml(QWidget *window, const QString &startDir, const std::function<void()> &refresh);

} // namespace buyers
