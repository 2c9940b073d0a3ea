#pragma once
// The two product-code imports as complete runs: the 航信 text export and the 百望 XML export
// into SPXX, with the product-code catalogue's dialog and box texts (see imports::run).

#include "core/brannic_export.h"

#include <QString>
#include <functional>

class QWidget;

namespace codes {

// The 航信 text export ("txt Files(*.txt)"). `refresh` sets up the product-code table again and
// rebuilds the lookup lists, after the completion box of a committed import. True when it
// committed.
BRANNIC_EXPORT bool from_hx_text(QWidget *window, const QString &startDir, const std::function<void()> &refresh);

// The 百望 XML export ("XML Files(*.xml)"). A file that is no well-formed XML, holds a DOCTYPE
// or has no SPXX group ends with the no-records box.
BRANNIC_EXPORT bool from_bw_xml(QWidget *window, const QString &startDir, const std::function<void()> &refresh);

} // namespace codes
