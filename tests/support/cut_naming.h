#pragma once
// An invoice export killed while it names its files, made on purpose: the set is written by a
// child process that the kernel kills (SIGKILL) at a chosen rename. For the tests of the
// finishing of such sets; link tests/support/cut_naming.cpp into the test.

#include "export/xml/invoice_files.h"

#include <QString>
#include <QVector>

// Writes `files` into `folder` (xml::write_files) in a child process that is killed as it is
// about to give a name after the first `named` files got theirs. Returns whether the child died
// of that kill.
bool kill_while_naming(const QString &folder, const QVector<xml::InvoiceFile> &files, int named);

// Sets the last change of every hidden file of `folder` `seconds` into the past.
void age_hidden_files(const QString &folder, int seconds);
