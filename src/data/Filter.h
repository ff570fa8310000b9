#pragma once

#include "data/Cell.h"
#include "data/DataError.h"
#include "data/ParadoxFile.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace irvalta::data {

// The filter language of the tables.
//
//   filter     := empty | expression
//   expression := conjunct { "or" conjunct }
//   conjunct   := term { "and" term }
//   term       := "(" expression ")" | field operator value
//   operator   := "=" | "<>" | "<" | ">" | "<=" | ">="
//   value      := integer | decimal | 'text' | True | False
//
// - Blanks, tabs and line breaks separate tokens and are otherwise ignored.
// - Field names and the words and, or, True, False are matched without regard
//   to case. A field name is a letter or "_" followed by letters, digits, "_".
// - Numbers are written in decimal, with an optional leading "-" and an
//   optional "." fraction: 12, -1, 1234.5.
// - A text is written between single quotes; a single quote inside it is
//   written twice ('O''Brien'), so no text can end the quotes early and add
//   to the filter. Callers put database or user text into a filter only
//   through quoteFilterText().
// - Against a date field a quoted text must be a date "dd/mm/yyyy"; the
//   comparison is by calendar day, so '05/03/2024' matches any time that day.
// - Against a number field a quoted text must spell a number; against a text
//   field a number is compared as the text it is written with.
// - An empty field compares as the zero of its kind (Cell.h): the empty
//   text, 0, or false; an empty date is earlier than any date.
// - Texts compare by character code, case mattering.
//
// A text that does not parse, or that names a field the table lacks, throws
// FilterError with the text and the 0-based position of the fault.

// 'text' with every quote doubled, ready to stand as a value in a filter.
QString quoteFilterText(const QString &text);
// 'dd/mm/yyyy' of a day count (days since 30/12/1899).
QString quoteFilterDate(double days);

// A filter parsed and bound to the column positions of one table layout.
class CompiledFilter {
public:
    // An equality "field = value" that every matching row satisfies; the
    // cursor answers it from a hash index instead of a scan.
    struct Equality {
        int column = -1;
        bool isText = false;
        double number = 0.0; // cell::numberKey of the value when !isText
        QString text;
    };

    // Throws FilterError. `fields` is the table's layout.
    static CompiledFilter compile(const QString &text, const QList<FieldDef> &fields);

    const QString &text() const { return m_text; }
    // The empty filter lets every row through.
    bool isEmpty() const { return m_root < 0; }
    bool matches(const QList<QVariant> &row) const;
    // The equalities standing alone in the top-level "and" chain.
    const std::vector<Equality> &requiredEqualities() const { return m_equalities; }
    // True when the filter is nothing but those equalities joined by "and":
    // the rows having all of them are exactly the rows that match.
    bool isOnlyEqualities() const { return m_root >= 0 && m_onlyEqualities; }

    // One node of the expression tree; public for the parser in Filter.cpp.
    enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
    enum class NodeKind { And, Or, Compare };
    struct Node {
        NodeKind kind = NodeKind::Compare;
        int left = -1, right = -1; // And, Or
        int column = -1;           // Compare
        cell::Category category = cell::Category::Number;
        Op op = Op::Equal;
        double number = 0.0; // Number, Day (a calendar day), Logical (0/1)
        QString text;        // Text
    };

private:
    bool eval(int node, const QList<QVariant> &row) const;
    bool compare(const Node &node, const QVariant &cell) const;

    QString m_text;
    std::vector<Node> m_nodes;
    int m_root = -1;
    std::vector<Equality> m_equalities;
    bool m_onlyEqualities = false;
};

} // namespace irvalta::data
