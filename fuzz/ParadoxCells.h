#pragma once

#include "data/ParadoxFile.h"

namespace irvalta::fuzz {

// Reads a table as the program does and turns every cell it gave into the
// texts and amounts the documents print.
void readEveryCell(const QString &path);

} // namespace irvalta::fuzz
