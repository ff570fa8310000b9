/*
 * Lists the text of each of a page's text runs in item order, skipping every other primitive.
 */
#include "report/Document.h"

namespace irvalta::report {

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem &item : items) {
        if (const auto *text = std::get_if<TextRun>(&item.primitive))
            out.append(text->text);
    }
    return out;
}

} // namespace irvalta::report
