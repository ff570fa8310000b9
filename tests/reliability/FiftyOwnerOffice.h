#pragma once

#include "util/Result.h"

#include <QString>

// The run tests' office with building 27 grown to fifty owners, 27001 to
// 27050, built by makedb into `folder`.
constexpr int kOwners = 50;
irvalta::Status fiftyOwnerOffice(const QString &folder);

// Whether pdfinfo reads the file as a whole PDF.
bool isCompletePdf(const QString &path);
