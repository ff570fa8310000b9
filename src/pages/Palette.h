#pragma once

#include <QColor>

// The colours of the report pages and the roles they play.
namespace irvalta::pages::palette {

inline QColor teal()
{
    return QColor(0x40, 0x80, 0x80);
} // banners, totals strips, the cover
inline QColor darkTeal()
{
    return QColor(0x0D, 0x8D, 0x93);
} // the ordinary account's apportionment banner
inline QColor beige()
{
    return QColor(0xEA, 0xE1, 0xD8);
} // title, column-header and detail backgrounds
inline QColor lightGrey()
{
    return QColor(0xF0, 0xF0, 0xF0);
} // alternate rows
inline QColor summaryGrey()
{
    return QColor(0xB7, 0xBF, 0xBF);
} // summary strips, the consumer notice
inline QColor silver()
{
    return QColor(0xC0, 0xC0, 0xC0);
} // the notes' consumer notice
inline QColor ruleGrey()
{
    return QColor(0x80, 0x80, 0x80);
} // thin rules, the footer's credit line

} // namespace irvalta::pages::palette
