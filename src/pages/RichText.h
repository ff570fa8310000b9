#pragma once

#include <QByteArray>
#include <QString>

// Rich text (RTF) as the office's administration program stores notes,
// reduced to the plain text a reader sees.
namespace irvalta::pages::richtext {

// Whether `bytes` are rich text: they open with "{\rtf" (after blanks).
bool isRichText(const QByteArray &bytes);

// The plain text of `bytes`. Rich text is interpreted and its markup dropped:
// control words and symbols, groups, the font, colour and style-sheet tables
// and the other destinations (those marked "\*" included) are skipped; \'hh
// bytes are decoded in the document's code page (\ansicpg, Windows-1252 when
// absent); \uN gives its character and skips the \ucN fallback characters
// after it; \par and \line end a line, \tab gives a tab. Anything else is
// plain Windows-1252 text and passes unchanged.
//
// A pure function of its input, safe on any bytes: it reads each byte at most
// a bounded number of times, never past the end, and gives up quietly on
// markup cut short.
QString plainTextOf(const QByteArray &bytes);

} // namespace irvalta::pages::richtext
