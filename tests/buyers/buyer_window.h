#pragma once
// The main window for the buyer-tab tests: the catalogue tests' window (tests/codes/
// code_window.h) over the buyer fixture databases.

#include "../codes/code_window.h"
#include "buyer_fixture.h"

namespace buyerwin {

using codewin::column0;
using codewin::items_in;
using codewin::make;
using codewin::reset;
using codewin::row_of;

} // namespace buyerwin
